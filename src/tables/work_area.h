// One open table in a work area: its file, fields, record count, position
// (record number, BOF, EOF, found), the record buffer with its write-back,
// navigation with the deleted filter, and its open index files.
//
// The record buffer holds the current record; assignments and the deleted
// mark change only the buffer, which is written back when the area moves,
// appends, flushes or closes. The header is rewritten only after an append,
// a pack or a create.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/runtime_error.h"
#include "platform/fs.h"
#include "tables/dbf/dbf_layout.h"
#include "tables/dbf/record_context.h"
#include "base/value.h"

namespace rz::tables {

class Workspace;
class AreaIndex;

// An open table file with its layout read, ready for a work area.
struct TableFile {
  std::string path;         // resolved file name
  std::string display;      // file name for error texts ("I_SZAMF.dbf")
  std::string alias;
  std::unique_ptr<platform::File> file;
  bool shared = true;
  bool read_only = false;
  dbf::Header header;
  std::vector<FieldInfo> fields;
};

class WorkArea final : public RecordContext {
 public:
  // Takes over an open table file. REQUIRES: header and fields already read.
  WorkArea(Workspace& ws, int number, TableFile table);
  // Closes without prompting (errors are lost); use close() first.
  ~WorkArea() override;
  WorkArea(const WorkArea&) = delete;
  WorkArea& operator=(const WorkArea&) = delete;

  // Reads the header and descriptors of an open file. On failure the error
  // (1012) to put to the prompt; Retry reads again. With `for_change` (an
  // exclusive, writable open) the file must also agree with its header in
  // every respect, since a rewrite would carry over only what the reader
  // sees (see dbf::whole_for_change).
  // `fault` (if given) receives the check that failed, in words (code page
  // 852), for the summary.
  enum class ReadResult { ok, corrupt, unknown_type };
  static ReadResult read_layout(platform::File& file, dbf::Header& header,
                                std::vector<FieldInfo>& fields, bool for_change = false,
                                std::string* fault = nullptr);

  int number() const { return number_; }
  const std::string& alias() const { return alias_; }
  const std::string& path() const { return path_; }
  bool shared() const { return shared_; }
  bool read_only() const { return read_only_; }
  const std::vector<FieldInfo>& fields() const { return fields_; }
  // The header as read when the table was opened.
  const dbf::Header& header() const { return header_; }

  // ---- position ----
  bool eof() const { return eof_; }
  bool bof() const { return bof_; }
  bool found() const { return found_; }
  // The record count (a shared area re-reads the file length).
  std::uint32_t count();
  // True when the current record is marked deleted (false at the end).
  bool deleted();

  void go_top();
  void go_bottom();
  void skip(long n);
  // To a record number regardless of the filter; outside 1..count: the end.
  void go_to(std::uint32_t recno);
  // The end position: record count + 1, EOF, blank record.
  void go_end();

  // ---- fields and records ----
  // Value of a field (0-based); blank at the end position.
  Value get(int index);
  // Assigns a field. False when given up (Default after 1020/1021).
  bool put(int index, const Value& value);
  // Copies a whole record (flag byte first) into the buffer of a new record.
  void put_raw(const std::uint8_t* record);
  void mark_deleted();
  // Appends a blank record and stands on it.
  void append_blank();
  void pack();
  // Writes back the record buffer when changed.
  void write_back();
  // Writes back the record and a pending header.
  void flush();
  // Flushes and closes the index files and the table file (the area stays
  // registered; the Workspace frees it). Errors go to the prompt.
  void close();

  // ---- index files (work_area_index.cpp) ----
  void index_open(std::string_view file);
  std::string index_key() const;
  void index_clear();
  bool seek(const Value& key, bool soft);
  bool create_index(std::string_view file, std::string_view key_text);
  void rebuild_indexes();
  bool has_order() const;
  // A run of seeks with nothing else in between: the controlling index keeps
  // its read lock from one to the next (see NtxIndex::begin_reads). Nests.
  void begin_seeks();
  void end_seeks();

  // ---- RecordContext ----
  int field_index(std::string_view name) const override;
  int field_count() const override { return static_cast<int>(fields_.size()); }
  const FieldInfo& field(int index) const override { return fields_[static_cast<std::size_t>(index)]; }
  const std::uint8_t* record() override;
  RecordContext* by_alias(std::string_view alias) override;
  std::uint32_t recno() override { return recno_; }
  std::uint32_t last_rec(const Value& key) override;

  std::uint32_t current_recno() const { return recno_; }

 private:
  ErrorPrompt& errors();
  // Fails with DBFNTX/1025 (Quit) unless the table may be written.
  void require_writable();
  [[noreturn]] void fatal(int number, const char* description, const std::string& subject,
                          int os_error = 0);

  // Record number order moves (the filter applied by the callers).
  void load(std::uint32_t recno);
  bool visible() const;
  void natural_top();
  void natural_bottom();
  void natural_skip(long n);

  // Raw file access with a read-ahead block (or, during a run of seeks, a
  // small window around the hit) and a write-behind run of consecutive
  // records.
  void read_record(std::uint32_t recno, std::uint8_t* out);
  void write_record(std::uint32_t recno, const std::uint8_t* data);
  void flush_pending();
  void drop_cache();
  bool in_cache(std::uint32_t recno) const;
  // Reads `records` records from `first` on into the cache.
  void fill_cache(std::uint32_t first, std::size_t records);
  void write_header();
  std::uint64_t record_offset(std::uint32_t recno) const;
  void refresh_count();

  // Called before the first change of a clean buffer (keys are captured).
  void before_change();
  // Called when a changed record is written back (keys brought up to date).
  void update_indexes();
  // Writes changed index pages; closes the index files.
  void flush_indexes();
  void close_indexes();
  // Index-order moves (work_area_index.cpp).
  AreaIndex& order();
  void ordered_top();
  void ordered_bottom();
  void ordered_skip(long n);
  // Loads the record the controlling index stands on (the end when none).
  void load_key_record();
  // Puts the controlling index on the current record's key; false when the
  // record is not in it (the index then stands on the next key).
  bool sync_order();
  // Fills an index file anew from every record of the table.
  void build(AreaIndex& ix);

  Workspace& ws_;
  int number_;
  std::string path_;
  std::string display_;
  std::string alias_;
  std::unique_ptr<platform::File> file_;
  bool shared_;
  bool read_only_;
  bool memo_;  // the version byte announces a memo file: never rewritten
  dbf::Header header_;
  std::vector<FieldInfo> fields_;
  std::uint32_t record_length_;

  std::uint32_t count_ = 0;
  std::uint32_t recno_ = 0;
  bool eof_ = true;
  bool bof_ = true;
  bool found_ = false;

  std::vector<std::uint8_t> buffer_;
  std::vector<std::uint8_t> blank_;
  bool dirty_ = false;
  bool appended_ = false;
  bool header_dirty_ = false;

  // Read-ahead: records [cache_first_, cache_first_ + cache_count_).
  std::vector<std::uint8_t> cache_;
  std::uint32_t cache_first_ = 0;
  std::uint32_t cache_count_ = 0;
  std::uint32_t last_read_ = 0;
  // The cache holds a window around a seek's hit, trusted until window_until_.
  bool window_ = false;
  std::chrono::steady_clock::time_point window_until_;
  int seek_runs_ = 0;
  // Write-behind: records [pending_first_, pending_first_ + pending_count_).
  std::vector<std::uint8_t> pending_;
  std::uint32_t pending_first_ = 0;
  std::uint32_t pending_count_ = 0;

  std::vector<std::unique_ptr<AreaIndex>> indexes_;
  int order_ = -1;  // controlling index, -1 none
};

}  // namespace rz::tables
