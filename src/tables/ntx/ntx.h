// One open index file: a B-tree of fixed-length keys with record numbers
// (layout in ntx_format.h, key encoding and order in ntx_key.h).
//
// This layer knows files, pages and keys, not work areas: the caller
// computes keys from records, applies the deleted filter and moves the
// area. Failures of the file go to the run-time error prompt:
//   DBFNTX/1003 Open error        (Quit, Retry, Default)
//   DBFNTX/1006 Create error      (Quit, Retry, Default)
//   DBFNTX/1010 Read error        (Quit)  short read of a block
//   DBFNTX/1011 Write error       (Quit)  short write of a block
//   DBFNTX/1012 Corruption detected (Quit) a header or page that cannot be
//               right: every malformed file ends here or in 1010.
// Quit throws ProgramExit; the index then writes nothing more.
//
// In a shared index every read takes a shared lock on the byte at
// 1,000,000,000 (exclusive for changes), nested locks only count, and block
// 0 is read again after the lock is taken: a changed counter, type or root
// drops every cached page. An exclusive index takes no locks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/runtime_error.h"
#include "platform/fs.h"
#include "tables/ntx/ntx_format.h"
#include "tables/ntx/ntx_key.h"
#include "tables/ntx/ntx_pager.h"

namespace rz::tables {

class ExternalSorter;

// What a new index file is made of.
struct NtxCreateOptions {
  std::string key_text;  // the key expression text (at most 256 bytes kept)
  KeyFormat key;         // type, length (1..256), decimals; ascending
  bool unique = false;
};

// Ends the program on a broken invariant of the index layer (a page cache
// inconsistency, a failing temporary sort file): the message goes to
// standard error and ProgramExit{1} is thrown.
[[noreturn]] void ntx_internal_error(std::string_view message);

class NtxIndex {
 public:
  ~NtxIndex();
  NtxIndex(const NtxIndex&) = delete;
  NtxIndex& operator=(const NtxIndex&) = delete;

  // Opens an existing index file and reads its header. Returns null when
  // the operator chose Default, or silently (with *sharing_violation set)
  // when another program holds the file.
  static std::unique_ptr<NtxIndex> open(const std::string& path, platform::Share share,
                                        platform::Access access, ErrorPrompt& errors,
                                        bool* sharing_violation = nullptr);
  // Creates the file (replacing one that exists) with an empty tree and no
  // header yet; build it with NtxBuilder. Null when the operator chose
  // Default. REQUIRES: 1 <= options.key.length <= kMaxKeyLength.
  static std::unique_ptr<NtxIndex> create(const std::string& path, platform::Share share,
                                          const NtxCreateOptions& options,
                                          ErrorPrompt& errors);

  // The same two on a file that is already open (an in-memory file in
  // tests and the fuzz target). `path` names it in messages.
  static std::unique_ptr<NtxIndex> attach(std::unique_ptr<platform::File> file,
                                          const std::string& path, platform::Share share,
                                          platform::Access access, ErrorPrompt& errors);
  // REQUIRES: the file is empty and open read-write.
  static std::unique_ptr<NtxIndex> attach_new(std::unique_ptr<platform::File> file,
                                              const std::string& path, platform::Share share,
                                              const NtxCreateOptions& options,
                                              ErrorPrompt& errors);

  // ---- what the header says ----
  const std::string& path() const { return pager_.path(); }
  // The stored name, or the file name without directory and extension.
  const std::string& name() const { return name_; }
  // The key expression text exactly as stored (up to 256 bytes).
  const std::string& key_text() const { return header_.key_text; }
  // The condition text when the index has one in force, else "".
  std::string condition() const;
  const KeyFormat& key_format() const { return key_; }
  int key_length() const { return key_.length; }
  int max_keys() const { return header_.max_keys; }
  bool unique() const { return header_.unique; }
  bool descending() const { return header_.descending; }
  bool custom() const { return header_.custom; }
  std::uint16_t update_counter() const { return header_.counter; }
  std::uint32_t root() const { return header_.root; }
  std::uint32_t free_page() const { return header_.free_page; }
  bool shared() const { return pager_.shared(); }
  bool read_only() const { return access_ == platform::Access::read_only; }
  // The header the file has just told (for tests and the checker).
  const ntx::Header& header() const { return header_; }
  // Sets the key type found by evaluating the key expression once (the
  // header does not store it; character until set).
  void set_key_type(KeyType type) { key_.type = type; }
  // Reports DBFNTX/1012 Corruption detected for this file (Quit only), for
  // a key expression that does not compile.
  [[noreturn]] void report_corruption();

  // ---- position in key order ----
  // Goes to the first key; false (at the end) when the index is empty.
  bool first();
  // Goes to the last key; false (at the end) when the index is empty.
  bool last();
  // Moves to the next key; false, at the end, past the last key. From the
  // end it stays there.
  bool next();
  // Moves to the previous key; from the end to the last key. False, with
  // the position unchanged, when there is no previous key.
  bool prev();
  // Goes to the first key not less than `search` over the search's length
  // (a shorter text matches every key it begins). *found tells whether that
  // key equals the search. A search longer than the key is cut to the key
  // length. False (at the end) when no key follows.
  bool seek(std::string_view search, bool* found);
  // Goes to the stored pair (key, recno). False when it is not in the
  // index; the position is then the first key not less than `key`.
  // REQUIRES: key.size() == key_length().
  bool locate(std::string_view key, std::uint32_t recno);
  // True when the position is on a key (not at the end, not unset).
  bool positioned() const { return pos_state_ == PosState::key; }
  // The current key and record number. REQUIRES: positioned().
  std::string_view key() const { return cur_key_; }
  std::uint32_t recno() const { return cur_recno_; }

  // ---- changes ----
  // Adds a key after every equal key. False, with nothing added, when the
  // index is unique and holds an equal key already.
  // REQUIRES: key.size() == key_length(), not read_only().
  bool add(std::string_view key, std::uint32_t recno);
  // Removes the pair (key, recno). False when it is not in the index.
  // REQUIRES: key.size() == key_length(), not read_only().
  bool remove(std::string_view key, std::uint32_t recno);
  // Groups several changes under one write lock; the changed pages and the
  // header are written by the matching end_update. Nests.
  void begin_update();
  void end_update();
  // Lets a run of reads (seeks, moves) of a shared index keep its read lock
  // from one read to the next instead of locking and reading the header
  // each time. Other programs' writers wait for the lock, so it is let go
  // and taken anew by the first read after it has been held kReadHoldMs;
  // the caller does nothing in between that waits (for a person, another
  // lock). Nests.
  static constexpr int kReadHoldMs = NtxPager::kReadHoldMs;
  void begin_reads();
  void end_reads();
  // Writes changed pages and header (also done by end_update and close).
  void flush();
  // Flushes and closes the file. Errors go to the prompt.
  void close();

 private:
  friend class NtxBuilder;
  using Page = NtxPage;
  struct PathStep {
    std::uint32_t page;  // as the file refers to it
    int slot;
  };
  enum class PosState { none, key, end };

  NtxIndex(std::string path, std::unique_ptr<platform::File> file, platform::Share share,
           platform::Access access, ErrorPrompt& errors);

  // header
  void read_header_block();
  void write_header_whole();
  void write_header_prefix();

  // locks (the pager's, with the header read again when one is taken anew)
  void lock_read();
  void unlock_read();
  void lock_write();
  void unlock_write();
  // After taking a lock: the header again (others may have changed the
  // tree); writers also need the file's length, where new pages go.
  void refresh_after_lock(bool writing);
  template <typename F>
  auto with_read_lock(F&& f);

  // pages
  Page& load(std::uint32_t ref) { return pager_.load(ref); }
  Page& allocate();
  void release(Page& page);
  void mark_dirty(Page& page) { pager_.mark_dirty(page); }
  void abandon_update();

  // tree walks
  void check_depth(std::size_t depth);
  bool descend_first(std::uint32_t ref);
  bool descend_last(std::uint32_t ref);
  bool settle_forward();
  bool settle_backward();
  bool step_next();
  bool step_prev();
  bool set_from_path();
  bool restore_path();
  bool seek_path(std::string_view search, bool after_equal, bool* found);
  bool locate_path(std::string_view key, std::uint32_t recno);
  // True when a walk of `steps` moves cannot be a walk of this file's keys
  // (the length is read again first: others may have grown the file).
  bool past_possible_keys(std::uint64_t steps);
  void count_step(std::string_view before, bool forward);

  // changes
  bool add_locked(std::string_view key, std::uint32_t recno);
  bool remove_locked(std::string_view key, std::uint32_t recno);
  void insert_up(std::vector<PathStep>& path, std::size_t level, std::uint32_t child,
                 std::uint32_t recno, const std::uint8_t* key);
  bool share_with_neighbour(std::vector<PathStep>& path, std::size_t level,
                            const std::vector<std::uint8_t>& item);
  std::vector<std::uint8_t> split(Page& page, int slot, const std::vector<std::uint8_t>& item);
  void grow_root(Page& old_root, const std::vector<std::uint8_t>& sep);
  void fix_underflow(std::vector<PathStep>& path, std::size_t level);
  void tree_changed();

  // building (NtxBuilder)
  void build_reset();
  void build_from(ExternalSorter& sorted);
  void build_rebalance_right_edge();

  std::string name_;
  platform::Access access_;
  NtxPager pager_;
  ntx::Header header_;
  KeyFormat key_;
  int item_size_ = 0;
  bool header_on_disk_ = false;  // false for a new file until built
  bool header_dirty_ = false;    // root or free chain changed since the last write
  bool changed_ = false;         // keys changed in the running update
  bool broken_ = false;          // an update was cut short: write nothing more
  bool closed_ = false;
  int updates_ = 0;

  std::unordered_set<std::uint32_t> taken_from_free_;
  std::vector<std::uint8_t> split_key_;  // separator carried up a split

  // The position: the path of (page, slot) from the root, valid while
  // path_generation_ == generation_; the key and record number it stands on.
  PosState pos_state_ = PosState::none;
  std::vector<PathStep> path_steps_;
  std::uint64_t generation_ = 0;
  std::uint64_t path_generation_ = 0;
  std::string cur_key_;
  std::uint32_t cur_recno_ = 0;
  std::uint64_t walk_steps_ = 0;  // moves since the last positioning (loop guard)
};

// Builds an index's tree bottom-up from (key, record number) pairs, read in
// record order: sorted in bounded memory runs (a temporary file holds them
// when there is more than one), merged stably, filtered for unique
// indexes, then written page by page from offset 1024. Replaces whatever
// tree the file held; the header is written whole with counter 1.
class NtxBuilder {
 public:
  // REQUIRES: the index is open read-write and no update is in progress.
  // `expected_pairs` (the record count) sizes the sort runs.
  NtxBuilder(NtxIndex& index, std::uint64_t expected_pairs);
  ~NtxBuilder();
  NtxBuilder(const NtxBuilder&) = delete;
  NtxBuilder& operator=(const NtxBuilder&) = delete;

  // Takes one pair. REQUIRES: key.size() == index.key_length().
  void add(std::string_view key, std::uint32_t recno);
  // Sorts, writes the tree and the header. REQUIRES: called once.
  void finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace rz::tables
