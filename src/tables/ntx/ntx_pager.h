// The pages of one open index file, under the tree: a cache of its blocks
// by file offset (changed ones written back in offset order), new pages at
// the end of the file, the header block, and the file's lock. The tree asks
// it for pages and never touches the file or the lock itself.
//
// Failures of the file go to the run-time error prompt as DBFNTX errors
// (Quit only, see ntx.h): 1010 Read error, 1011 Write error, 1012
// Corruption detected.
//
// Locks (a shared index only; an exclusive one takes none): a shared lock on
// the byte at 1,000,000,000 for reads, an exclusive one for changes, nested
// locks only counted. Taking a lock anew tells the caller so, who then reads
// the header again: others may have changed the tree meanwhile.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/runtime_error.h"
#include "platform/fs.h"
#include "tables/ntx/ntx_format.h"

namespace rz::tables {

// A page as the pager keeps it.
struct NtxPage {
  std::uint32_t ref = 0;  // as the file refers to it
  bool dirty = false;     // changed since read or last written
  std::array<std::uint8_t, ntx::kBlockSize> bytes{};
};

class NtxPager {
 public:
  NtxPager(std::string path, std::unique_ptr<platform::File> file, platform::Share share,
           ErrorPrompt& errors);

  const std::string& path() const { return path_; }
  bool shared() const { return share_ == platform::Share::shared; }

  // ---- failures (Quit only: ProgramExit is thrown) ----
  [[noreturn]] void fail_read();
  [[noreturn]] void fail_write();
  [[noreturn]] void report_corruption();

  // The shape of the pages, from the header: how they are checked when
  // read and how a page's reference turns into its offset.
  void set_layout(int max_keys, int key_length, bool large_file);

  // ---- the header block ----
  // Reads block 0 whole into `block` (kBlockSize bytes).
  void read_header(std::uint8_t* block);
  // Writes `n` bytes of the header at `at`.
  void write_header(std::size_t at, const std::uint8_t* bytes, std::size_t n);

  // ---- pages through the cache ----
  // The page `ref` names, read and checked on first use.
  NtxPage& load(std::uint32_t ref);
  // A new page at the end of the file (contents unset, not yet dirty).
  NtxPage& append();
  void mark_dirty(NtxPage& page);
  // Writes the changed pages, in offset order.
  void write_dirty();
  // Forgets the changes not yet written (the pages stay cached).
  void forget_changes();
  // Drops every cached page. REQUIRES: none changed and unwritten.
  void drop();
  // Drops every cached page, changed or not.
  void clear();
  // Drops the clean pages when the cache has grown past its limit.
  void trim();

  // ---- pages written past the cache (a build writes a new tree) ----
  // The offset of a new page at the end of the file; 0 when the file can
  // hold no more.
  std::uint32_t reserve_end();
  // Writes `count` consecutive pages at `offset`. False on a short write.
  bool write_pages(std::uint32_t offset, const std::uint8_t* pages, std::size_t count);
  // New pages go from block 1 on again; with `cut`, the file is first cut
  // back to its header block.
  void start_over(bool cut);
  // How the file refers to the page at `offset`.
  std::uint32_t page_ref(std::uint32_t offset) const;

  // ---- the file's length ----
  // Blocks the file holds, as far as this index knows.
  std::uint64_t blocks() const { return end_offset_ / ntx::kBlockSize; }
  // Takes the file's length again: others may have grown it.
  void grow_to_file_length();

  // ---- locks ----
  // Each returns true when the lock was taken anew (the caller then reads
  // the header again); false when it was held already or none is needed.
  bool lock_read();
  void unlock_read();
  bool lock_write();
  // True when a read lock held under the write lock was taken again.
  bool unlock_write();
  // A run of reads keeps the read lock from one read to the next for at
  // most hold_ms (see NtxIndex::begin_reads). Nests.
  void begin_reads();
  void end_reads();
  // After a change cut short: lets go of the read and write locks at once.
  void abandon_locks();

  // Lets go of every lock, drops the cache and closes the file.
  void close();

  static constexpr int kReadHoldMs = 20;

 private:
  [[noreturn]] void fail_quit(int number, const char* description, int os_error);
  std::uint32_t page_offset(std::uint32_t ref) const;
  void let_go_kept_lock();

  std::string path_;
  std::unique_ptr<platform::File> file_;
  platform::Share share_;
  ErrorPrompt& errors_;
  int max_keys_ = 0;
  int key_length_ = 0;
  bool large_file_ = false;
  std::uint64_t end_offset_ = ntx::kBlockSize;  // where the next new page goes

  std::unordered_map<std::uint32_t, std::unique_ptr<NtxPage>> cache_;  // by file offset
  std::vector<std::uint32_t> dirty_pages_;  // offsets of changed cached pages

  int read_locks_ = 0;
  int write_locks_ = 0;
  int read_runs_ = 0;       // begin_reads nesting
  bool lock_kept_ = false;  // the read lock is held between reads of a run
  std::chrono::steady_clock::time_point locked_at_;
};

}  // namespace rz::tables
