/*
 * Keeps one open table in a work area. A record buffer is changed by assignments and stored by
 * write_back, and record-number navigation skips deleted records when the workspace filter asks.
 * Reads go through a cache, filled either as a read-ahead block on sequential access or, during a
 * run of seeks, as a small aligned window that is trusted only for a limited time. Writes to an
 * exclusive file collect into a write-behind run of consecutive records, while a shared file is
 * written through. The index hooks before_change and update_indexes are called from the buffer
 * methods. File failures go to the workspace error prompt and then raise ProgramExit.
 */
#include "tables/work_area.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "base/cp852_text.h"
#include "base/text_rules.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "tables/area_index.h"
#include "tables/dbf/dbf_field.h"
#include "tables/name_rules.h"
#include "tables/ntx/ntx_pager.h"
#include "tables/workspace.h"

namespace rz::tables {

namespace {

// Reads ahead and writes behind in blocks of this many bytes.
constexpr std::size_t kBlockBytes = 65536;
// The records around a seek's hit read with it.
constexpr std::size_t kWindowBytes = 4096;
// How long a window read during a run of seeks is trusted: as long as the
// index keeps its read lock between seeks.
constexpr int kWindowHoldMs = NtxPager::kReadHoldMs;

}  // namespace

WorkArea::WorkArea(Workspace& ws, int number, TableFile args)
    : ws_(ws),
      number_(number),
      path_(std::move(args.path)),
      display_(std::move(args.display)),
      alias_(std::move(args.alias)),
      file_(std::move(args.file)),
      shared_(args.shared),
      read_only_(args.read_only),
      memo_(dbf::version_has_memo(args.header.version)),
      header_(args.header),
      fields_(std::move(args.fields)),
      record_length_(dbf::record_length(fields_)) {
  // The blank record is all spaces, flag byte included. It serves as the buffer at the end
  // position and as the start of every appended record.
  blank_.assign(record_length_, ' ');
  buffer_ = blank_;
  // The record count comes from the file length, not from the header's count field.
  count_ = dbf::count_from_length(file_->length(), header_.header_length, record_length_);
  // A new area stands at the end position, one past the last record, with eof_ and bof_ still at
  // their initial true.
  recno_ = count_ + 1;
}

WorkArea::~WorkArea() = default;

WorkArea::ReadResult WorkArea::read_layout(platform::File& file, dbf::Header& header,
                                           std::vector<FieldInfo>& fields, bool for_change,
                                           std::string* fault) {
  // Stores the name of the failed check in fault when one was asked for, and returns the result,
  // which is corrupt unless told otherwise.
  const auto corrupt = [fault](const char* check, ReadResult result = ReadResult::corrupt) {
    if (fault != nullptr) *fault = check;
    return result;
  };
  std::uint8_t head[dbf::kHeaderSize];
  if (file.read_at(0, head, sizeof head) != sizeof head) return corrupt("a fejléc csonka"_cp852);
  if (!dbf::parse_header(head, header)) return corrupt("ismeretlen a verziója"_cp852);
  // Records must start after the header proper, or writing one would
  // overwrite it.
  if (header.header_length < dbf::kHeaderSize) return corrupt("hibás a fejléc hossza"_cp852);
  // A header longer than the file is a header cut short.
  const std::uint64_t length = file.length();
  if (header.header_length > length) return corrupt("a fejléc hosszabb a fájlnál"_cp852);
  // The descriptor area, whose size follows from header_length, is read in a single call. An empty
  // area skips the read.
  const std::size_t slots = dbf::descriptor_slots(header.header_length);
  std::vector<std::uint8_t> desc(slots * dbf::kDescriptorSize);
  if (!desc.empty() && file.read_at(dbf::kHeaderSize, desc.data(), desc.size()) != desc.size())
    return corrupt("a mezőleírások csonkák"_cp852);
  if (dbf::parse_descriptors(desc.data(), desc.size(), fields) != dbf::DescriptorResult::ok)
    return corrupt("ismeretlen mezőtípus"_cp852, ReadResult::unknown_type);
  // A plain open stops here. Only an open for change goes on to check the bytes around the fields
  // and the records.
  if (!for_change) return ReadResult::ok;

  dbf::FileEdges edges;
  edges.length = length;
  const std::uint64_t after_fields = dbf::kHeaderSize + fields.size() * dbf::kDescriptorSize;
  if (after_fields < header.header_length) {
    // Fewer parsed fields than slots means parsing stopped at the terminator, so its value is
    // known. When every slot held a field yet the header runs on, the byte after the last
    // descriptor is read to see what it is.
    if (fields.size() < slots) {
      edges.terminator = dbf::kTerminator;  // the slot the descriptors stopped at
    } else if (file.read_at(after_fields, &edges.terminator, 1) != 1) {
      return corrupt("a fejléc csonka"_cp852);
    }
  }
  const std::uint32_t rec_length = dbf::record_length(fields);
  // Example: after a 258-byte header, with 21 whole records of 50 bytes, records end at 258 + 21 *
  // 50 = 1308.
  const std::uint64_t end_of_records =
      header.header_length + static_cast<std::uint64_t>(dbf::count_from_length(length, header.header_length,
                                                                              rec_length)) * rec_length;
  // The byte after the last whole record is read only when the file goes on past it. Otherwise
  // after_records keeps its default.
  if (end_of_records < length && file.read_at(end_of_records, &edges.after_records, 1) != 1)
    return corrupt("a rekordok nem olvashatók"_cp852);
  const char* why = nullptr;
  if (dbf::whole_for_change(header, fields, edges, &why)) return ReadResult::ok;
  return corrupt(why);
}

ErrorPrompt& WorkArea::errors() { return ws_.errors(); }

void WorkArea::fatal(int number, const char* description, const std::string& subject,
                     int os_error) {
  RuntimeError e;
  e.layer = "DBFNTX";
  e.number = number;
  e.description = description;
  e.subject = subject;
  e.os_error = os_error;
  // The folder of the table's path goes into the error.
  e.folder = platform::folder_of(path_);
  errors().ask(e);
  // Because of this throw, no caller continues after a fatal error; the declaration is
  // [[noreturn]].
  throw ProgramExit{1};
}

void WorkArea::require_writable() {
  // A table with a memo file is never written: a rewrite could not keep the
  // memo file in step with it.
  if (read_only_ || memo_) fatal(1025, "Write not allowed", {});
}

// ---- raw file access --------------------------------------------------------

std::uint64_t WorkArea::record_offset(std::uint32_t recno) const {
  // Record numbers start at 1. With header_length 258 and record_length_ 50, record 3 starts at
  // 258 + 2 * 50 = 358.
  return header_.header_length + static_cast<std::uint64_t>(recno - 1) * record_length_;
}

void WorkArea::refresh_count() {
  // Only a shared file can change length through others, so an exclusive area's count_ is already
  // exact.
  if (!shared_) return;
  flush_pending();
  const std::uint32_t n = dbf::count_from_length(file_->length(), header_.header_length, record_length_);
  // Our own appended record may not be on disk yet.
  count_ = std::max(n, appended_ ? recno_ : 0u);
}

std::uint32_t WorkArea::count() {
  refresh_count();
  return count_;
}

// Forgets both the cached records and the last read. The next read therefore goes to the file and
// does not count as sequential.
void WorkArea::drop_cache() {
  cache_count_ = 0;
  last_read_ = 0;
  window_ = false;
}

bool WorkArea::in_cache(std::uint32_t recno) const {
  if (cache_count_ == 0 || recno < cache_first_ || recno - cache_first_ >= cache_count_) return false;
  // A seek window expires at window_until_. A read-ahead block stays valid until it is dropped.
  return !window_ || std::chrono::steady_clock::now() < window_until_;
}

void WorkArea::fill_cache(std::uint32_t first, std::size_t records) {
  cache_.resize(records * record_length_);
  const std::size_t got = file_->read_at(record_offset(first), cache_.data(), cache_.size());
  cache_first_ = first;
  // Near the end of the file the read may return fewer bytes than asked for. Only whole records
  // count, and reading none is fatal.
  cache_count_ = static_cast<std::uint32_t>(got / record_length_);
  window_ = false;
  if (cache_count_ == 0) fatal(1010, "Read error", display_, file_->last_error());
}

void WorkArea::read_record(std::uint32_t recno, std::uint8_t* out) {
  // Records waiting in the write-behind run are newer than the cache and the file, so they are
  // looked up first.
  if (pending_count_ > 0 && recno >= pending_first_ && recno - pending_first_ < pending_count_) {
    std::memcpy(out, pending_.data() + static_cast<std::size_t>(recno - pending_first_) * record_length_,
                record_length_);
    return;
  }
  if (in_cache(recno)) {
    std::memcpy(out, cache_.data() + static_cast<std::size_t>(recno - cache_first_) * record_length_,
                record_length_);
    last_read_ = recno;
    return;
  }
  // Pending records are written out before the file is read, so the read sees them.
  flush_pending();
  const bool sequential = last_read_ != 0 && recno == last_read_ + 1;
  // With 100-byte records, a block holds 655 records and a window holds 40. With records longer
  // than 4096 bytes the window size is 1, which turns window caching off.
  const std::size_t per_block = std::max<std::size_t>(1, kBlockBytes / record_length_);
  const std::size_t per_window = std::max<std::size_t>(1, kWindowBytes / record_length_);
  const auto left_from = [this](std::uint32_t first) {
    // The number of records from first through count_, but at least 1.
    return count_ >= first ? static_cast<std::size_t>(count_ - first + 1) : std::size_t{1};
  };
  if (sequential && per_block > 1) {
    fill_cache(recno, std::min(per_block, left_from(recno)));
  } else if (seek_runs_ > 0 && per_window > 1) {
    // The records seeks land on are read in small aligned windows: hits
    // near each other then cost one read. What a window holds is trusted
    // as long as the index's read lock may be kept; then it is read again.
    const auto first = static_cast<std::uint32_t>((recno - 1) / per_window * per_window + 1);
    // With a window of 40, recno 95 gives first = (94 / 40) * 40 + 1 = 81, so records 81 to 120
    // are read, or fewer near the end.
    fill_cache(first, std::min(per_window, left_from(first)));
    // A short read can end before recno, and then the hit is not in the window.
    if (recno - cache_first_ >= cache_count_) fatal(1010, "Read error", display_, file_->last_error());
    window_ = true;
    window_until_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWindowHoldMs);
  } else {
    // Random access outside a seek run reads the single record straight into out, without caching.
    if (file_->read_at(record_offset(recno), out, record_length_) != record_length_)
      fatal(1010, "Read error", display_, file_->last_error());
    last_read_ = recno;
    return;
  }
  std::memcpy(out, cache_.data() + static_cast<std::size_t>(recno - cache_first_) * record_length_,
              record_length_);
  last_read_ = recno;
}

void WorkArea::write_record(std::uint32_t recno, const std::uint8_t* data) {
  // Keeps any cached copy in step, so later reads from the cache see the new bytes.
  if (cache_count_ > 0 && recno >= cache_first_ && recno - cache_first_ < cache_count_)
    std::memcpy(cache_.data() + static_cast<std::size_t>(recno - cache_first_) * record_length_, data,
                record_length_);
  if (shared_) {
    // Others may read the file at any time: write through, and keep the
    // end-of-file mark behind a record that lengthens the file.
    std::vector<std::uint8_t> out(data, data + record_length_);
    // On a shared file, a freshly appended last record carries the end-of-file mark right behind
    // it in the same write.
    if (recno == count_ && appended_) out.push_back(dbf::kEndOfFile);
    if (file_->write_at(record_offset(recno), out.data(), out.size()) != out.size())
      fatal(1011, "Write error", display_, file_->last_error());
    return;
  }
  if (pending_count_ > 0 && recno >= pending_first_ && recno - pending_first_ < pending_count_) {
    std::memcpy(pending_.data() + static_cast<std::size_t>(recno - pending_first_) * record_length_, data,
                record_length_);
    return;
  }
  // The run must stay consecutive. With a run of 10 to 12, writing 13 extends it, while writing 20
  // flushes 10 to 12 and starts a new run at 20.
  if (pending_count_ > 0 && recno != pending_first_ + pending_count_) flush_pending();
  if (pending_count_ == 0) pending_first_ = recno;
  pending_.resize(static_cast<std::size_t>(pending_count_ + 1) * record_length_);
  std::memcpy(pending_.data() + static_cast<std::size_t>(pending_count_) * record_length_, data,
              record_length_);
  ++pending_count_;
  // The run is written out once it reaches one block of bytes.
  if (pending_.size() >= kBlockBytes) flush_pending();
}

void WorkArea::flush_pending() {
  if (pending_count_ == 0) return;
  const std::size_t n = static_cast<std::size_t>(pending_count_) * record_length_;
  const std::uint64_t at = record_offset(pending_first_);
  // The run counts as empty before the write is attempted, so a failed write is not tried again by
  // a later flush.
  pending_count_ = 0;
  if (file_->write_at(at, pending_.data(), n) != n)
    fatal(1011, "Write error", display_, file_->last_error());
}

void WorkArea::write_header() {
  flush_pending();
  // Truncating drops whatever lay beyond the records, for example the tail left by a pack. A
  // shared file is left uncut here; for appends, write_record places the mark.
  if (!shared_) {
    // The end-of-file mark right after the last record, and nothing after it.
    const std::uint64_t end = record_offset(count_ + 1);
    const std::uint8_t eof = dbf::kEndOfFile;
    if (file_->write_at(end, &eof, 1) != 1) fatal(1011, "Write error", display_, file_->last_error());
    if (int err = file_->truncate(end + 1); err != 0) fatal(1011, "Write error", display_, err);
  }
  std::uint8_t head[dbf::kHeaderSize];
  // The header is stamped with today's date, count_ and record_length_.
  dbf::write_header(header_, platform::now().date, count_, record_length_, head);
  if (file_->write_at(0, head, sizeof head) != sizeof head)
    fatal(1011, "Write error", display_, file_->last_error());
  header_dirty_ = false;
}

// ---- record buffer ----------------------------------------------------------

const std::uint8_t* WorkArea::record() { return buffer_.data(); }

void WorkArea::write_back() {
  if (!dirty_) return;
  // The indexes are updated before the record is stored. update_indexes relies on appended_ to
  // tell adding from moving, so appended_ is cleared only afterwards.
  update_indexes();
  write_record(recno_, buffer_.data());
  dirty_ = false;
  appended_ = false;
}

Value WorkArea::get(int index) { return dbf::decode_field(field(index), buffer_.data()); }

bool WorkArea::put(int index, const Value& value) {
  // At the end position there is no record, so an assignment is ignored and reported as done.
  if (eof_) return true;
  require_writable();
  // Runs before the buffer changes, so the indexes can capture the record's old keys.
  before_change();
  const FieldInfo& f = field(index);
  switch (dbf::encode_field(f, value, buffer_.data())) {
    case dbf::EncodeResult::ok:
      dirty_ = true;
      return true;
    case dbf::EncodeResult::wrong_kind: {
      RuntimeError e{"DBFNTX", 1020, "Data type error", f.desc.name, 0, false, true};
      errors().ask(e);
      return false;
    }
    case dbf::EncodeResult::too_wide: {
      // A value that is too wide still counts as a change to the buffer, and the width error is
      // reported as well.
      dirty_ = true;
      RuntimeError e{"DBFNTX", 1021, "Data width error", f.desc.name, 0, false, true};
      errors().ask(e);
      return false;
    }
  }
  return false;
}

void WorkArea::put_raw(const std::uint8_t* data) {
  if (eof_) return;
  require_writable();
  before_change();
  std::memcpy(buffer_.data(), data, record_length_);
  dirty_ = true;
}

void WorkArea::mark_deleted() {
  if (eof_) return;
  require_writable();
  before_change();
  buffer_[0] = dbf::kDeleted;
  dirty_ = true;
}

bool WorkArea::deleted() { return !eof_ && buffer_[0] == dbf::kDeleted; }

// The current record is written back first. A shared file's count is refreshed so the new record
// goes after records others appended. header_dirty_ makes flush carry the new count into the
// header.
void WorkArea::append_blank() {
  require_writable();
  write_back();
  refresh_count();
  ++count_;
  recno_ = count_;
  buffer_ = blank_;
  eof_ = bof_ = false;
  dirty_ = true;
  appended_ = true;
  header_dirty_ = true;
}

void WorkArea::flush() {
  // The order matters: the buffer goes into the write-behind run, the run goes to the file, and
  // only then does the header write place the end mark and truncate by count_.
  write_back();
  flush_pending();
  if (header_dirty_) write_header();
  flush_indexes();
}

void WorkArea::close() {
  // A second close finds file_ reset and does nothing.
  if (!file_) return;
  flush();
  close_indexes();
  file_->close();
  file_.reset();
}

// ---- navigation in record order ---------------------------------------------

bool WorkArea::visible() const { return !ws_.deleted_filter() || buffer_[0] != dbf::kDeleted; }

void WorkArea::go_end() {
  recno_ = count_ + 1;
  eof_ = true;
  buffer_ = blank_;
}

void WorkArea::load(std::uint32_t recno) {
  // The count is re-read only past the known last record, so a shared file grown by others is
  // seen. Record 0, or one still beyond the count, means the end position.
  if (recno > count_) refresh_count();
  if (recno == 0 || recno > count_) {
    go_end();
    return;
  }
  read_record(recno, buffer_.data());
  recno_ = recno;
  eof_ = false;
}

void WorkArea::natural_top() {
  // Dropping the cache makes the first record come from the file, and the forward scan after it
  // fills read-ahead blocks.
  drop_cache();
  load(1);
  while (!eof_ && !visible()) load(recno_ + 1);
  // When no record is visible, both BOF and EOF end up set.
  bof_ = eof_;
}

void WorkArea::natural_bottom() {
  refresh_count();
  drop_cache();
  std::uint32_t n = count_;
  // Scans backwards from the last record. With every record hidden, n reaches 0 and the area goes
  // to the end with BOF set too.
  while (n > 0) {
    load(n);
    if (visible()) break;
    --n;
  }
  if (n == 0) {
    go_end();
    bof_ = true;
  } else {
    bof_ = false;
  }
}

void WorkArea::natural_skip(long n) {
  if (n > 0) {
    for (long i = 0; i < n && !eof_; ++i) {
      do load(recno_ + 1);
      while (!eof_ && !visible());
    }
    bof_ = false;
    return;
  }
  // Stepping back from the end position first lands on the last visible record, and that counts as
  // one step.
  for (long i = 0; i < -n; ++i) {
    if (eof_) {
      natural_bottom();
      if (eof_) return;  // nothing visible: BOF and EOF both set
      continue;
    }
    std::uint32_t r = recno_;
    drop_cache();
    bool landed = false;
    while (r > 1) {
      load(--r);
      if (visible()) { landed = true; break; }
    }
    // No visible record lies before the current one, so the area stands on the top record with BOF
    // set.
    if (!landed) {
      natural_top();
      bof_ = true;
      return;
    }
  }
  eof_ = false;
}

void WorkArea::go_top() {
  write_back();
  if (has_order()) ordered_top();
  else natural_top();
}

void WorkArea::go_bottom() {
  write_back();
  if (has_order()) ordered_bottom();
  else natural_bottom();
}

void WorkArea::skip(long n) {
  write_back();
  if (n == 0) {
    // skip(0) re-reads the current record from the file, bypassing the cache, so changes by others
    // show in the buffer.
    if (!eof_) {
      drop_cache();
      load(recno_);
    }
    return;
  }
  if (has_order()) ordered_skip(n);
  else natural_skip(n);
}

void WorkArea::go_to(std::uint32_t recno) {
  write_back();
  // Records read ahead can have changed only when others share the file.
  if (shared_) drop_cache();
  load(recno);
  bof_ = false;
}

// ---- pack ---------------------------------------------------------------------

void WorkArea::pack() {
  // Packing needs exclusive use of the file.
  if (shared_) fatal(1023, "Exclusive required", {});
  require_writable();
  write_back();
  drop_cache();
  std::vector<std::uint8_t> rec(record_length_);
  std::uint32_t kept = 0;
  const std::uint32_t total = count_;
  // Kept records move down in place. Since kept is never larger than n, no record is overwritten
  // before it is read. Example: with records 1 to 5 and record 2 deleted, 3 goes to 2, 4 to 3 and
  // 5 to 4, and the count becomes 4.
  for (std::uint32_t n = 1; n <= total; ++n) {
    read_record(n, rec.data());
    if (rec[0] == dbf::kDeleted) continue;
    ++kept;
    if (kept != n) write_record(kept, rec.data());
  }
  flush_pending();
  drop_cache();
  // The header is written, and the file truncated, only when something was removed.
  if (kept != total) {
    count_ = kept;
    write_header();
  }
  go_to(1);
  rebuild_indexes();
  go_top();
}

// ---- RecordContext ------------------------------------------------------------

int WorkArea::field_index(std::string_view name) const {
  // Names match regardless of case; the first match wins, and -1 means none.
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (equal_ignoring_case(fields_[i].desc.name, name)) return static_cast<int>(i);
  return -1;
}

RecordContext* WorkArea::by_alias(std::string_view alias) { return ws_.context(alias); }

}  // namespace rz::tables
