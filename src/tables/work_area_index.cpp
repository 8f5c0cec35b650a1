// The index files of a work area: opening them, the controlling index and
// navigation in its key order, seeking, keeping the files current when
// records are written back, creating and rebuilding them.
#include <algorithm>
#include <cstring>

#include "base/text_rules.h"
#include "tables/area_index.h"
#include "tables/name_rules.h"
#include "tables/work_area.h"
#include "tables/workspace.h"

namespace rz::tables {

namespace {

// Creation and rebuild read the table in blocks of this many bytes.
constexpr std::size_t kBuildBlockBytes = 65536;

// A record of a block read straight from the file, seen as the area's
// record by key expressions.
class BlockRecord final : public RecordContext {
 public:
  // Lets key expressions read records from a block loaded in bulk, without moving the area's
  // buffer. Field layout and aliases come from the area. record_ points into the block, so it is
  // valid only until the block is refilled.
  explicit BlockRecord(WorkArea& area) : area_(area) {}
  void set(const std::uint8_t* record, std::uint32_t recno) {
    record_ = record;
    recno_ = recno;
  }
  int field_index(std::string_view name) const override { return area_.field_index(name); }
  int field_count() const override { return area_.field_count(); }
  const FieldInfo& field(int index) const override { return area_.field(index); }
  const std::uint8_t* record() override { return record_; }
  RecordContext* by_alias(std::string_view alias) override { return area_.by_alias(alias); }
  std::uint32_t recno() override { return recno_; }
  std::uint32_t last_rec(const Value& key) override { return area_.last_rec(key); }

 private:
  WorkArea& area_;
  const std::uint8_t* record_ = nullptr;
  std::uint32_t recno_ = 0;
};

// File name and extension of a path, for telling open index files apart.
std::string_view file_part(std::string_view path) {
  // The cut comes after the last backslash, slash or colon, so "C:\DATA\A.NTX" gives "A.NTX".
  const std::size_t p = path.find_last_of("\\/:");
  return p == std::string_view::npos ? path : path.substr(p + 1);
}

bool is_key_kind(const Value& v) { return v.is_text() || v.is_number() || v.is_date() || v.is_logical(); }

}  // namespace

// ---- AreaIndex ------------------------------------------------------------------

AreaIndex::AreaIndex(std::unique_ptr<NtxIndex> file, std::unique_ptr<KeyExpr> key,
                     std::unique_ptr<KeyExpr> condition)
    : file_(std::move(file)), key_(std::move(key)), condition_(std::move(condition)) {}

bool AreaIndex::key_of(RecordContext& ctx, ErrorPrompt& errors, std::string& out) {
  const auto length = static_cast<std::size_t>(format().length);
  // A key that is a plain character field is copied as raw bytes, cut or padded with spaces to the
  // key length. For example, 6 field bytes and a key length of 10 give 4 trailing spaces.
  if (auto bytes = key_->character_field_bytes(ctx)) {
    out.assign(bytes->data(), std::min(length, bytes->size()));
    out.resize(length, ' ');
    return true;
  }
  key_->evaluate(ctx, errors, value_);
  // Otherwise the expression is evaluated and encoded. The result is false when the value is not a
  // text, number, date or logical, or when encoding fails.
  if (!is_key_kind(value_) || !encode_key(value_, format(), out)) return false;
  out.resize(length, ' ');
  return true;
}

bool AreaIndex::admits(RecordContext& ctx, ErrorPrompt& errors) {
  if (!condition_) return true;
  condition_->evaluate(ctx, errors, value_);
  // A condition admits a record only when it yields logical true. A value of any other kind leaves
  // the record out.
  return value_.is_logical() && value_.logical;
}

// ---- the area's list of index files -------------------------------------------

bool WorkArea::has_order() const { return order_ >= 0; }

void WorkArea::begin_seeks() {
  ++seek_runs_;
  // Runs of seeks nest through the counter. The read lock is taken only when an index controls the
  // order.
  if (order_ >= 0) order().file().begin_reads();
}

void WorkArea::end_seeks() {
  if (seek_runs_ == 0) return;
  // When the outermost run ends, a seek window is dropped, since it was trusted only while the
  // lock was held.
  if (--seek_runs_ == 0 && window_) drop_cache();
  if (order_ >= 0) order().file().end_reads();
}

std::string WorkArea::index_key() const {
  return order_ >= 0 ? indexes_[static_cast<std::size_t>(order_)]->file().key_text() : std::string();
}

void WorkArea::flush_indexes() {
  for (auto& ix : indexes_) ix->file().flush();
}

void WorkArea::close_indexes() {
  // Order is given up first, so no index stays controlling while the files are being closed.
  order_ = -1;
  // Every file is closed even when one of them fails (Quit is rethrown).
  bool quit = false;
  for (auto& ix : indexes_) {
    try {
      ix->file().close();
    } catch (const ProgramExit&) {
      quit = true;
    }
  }
  indexes_.clear();
  if (quit) throw ProgramExit{1};
}

void WorkArea::index_clear() {
  write_back();
  close_indexes();
}

void WorkArea::index_open(std::string_view file) {
  write_back();
  const std::string path = ws_.resolve(file, ".ntx");
  for (std::size_t i = 0; i < indexes_.size(); ++i) {
    // A file already open is recognised by its name alone, ignoring folder and case. It becomes
    // the controlling index only when there is none yet.
    if (equal_ignoring_case(file_part(indexes_[i]->file().path()), file_part(path))) {
      if (order_ < 0) {
        order_ = static_cast<int>(i);
        go_top();
      }
      return;
    }
  }
  bool sharing_violation = false;
  std::unique_ptr<NtxIndex> ntx = NtxIndex::open(
      path, shared_ ? platform::Share::shared : platform::Share::exclusive,
      read_only_ ? platform::Access::read_only : platform::Access::read_write, errors(), &sharing_violation);
  if (!ntx) {
    if (sharing_violation) ws_.neterr_ = true;
    return;
  }
  std::unique_ptr<KeyExpr> key = KeyExpr::compile(ntx->key_text());
  if (!key) ntx->report_corruption();
  std::unique_ptr<KeyExpr> condition;
  if (const std::string cond = ntx->condition(); !cond.empty()) {
    condition = KeyExpr::compile(cond);
    if (!condition) ntx->report_corruption();
  }
  // The header does not store the key's type: the expression tells it.
  const Value probe = key->evaluate(*this, errors());
  KeyFormat probe_format;
  if (!key_format_for(probe, probe_format)) ntx->report_corruption();
  ntx->set_key_type(probe_format.type);
  indexes_.push_back(std::make_unique<AreaIndex>(std::move(ntx), std::move(key), std::move(condition)));
  // The first index opened becomes the controlling one, and the area moves to its top.
  if (order_ < 0) {
    order_ = static_cast<int>(indexes_.size()) - 1;
    go_top();
  }
}

// ---- keeping the index files current ---------------------------------------------

void WorkArea::before_change() {
  // Keys are captured only at the first change of a clean record. A freshly appended record has no
  // entry in the indexes yet.
  if (dirty_ || appended_) return;
  for (auto& ix : indexes_) {
    ix->old_admitted = ix->admits(*this, errors());
    // An old key that cannot be encoded is treated as not admitted, so no removal of it is
    // attempted later.
    if (ix->old_admitted && !ix->key_of(*this, errors(), ix->old_key)) ix->old_admitted = false;
    ix->captured = true;
  }
}

void WorkArea::update_indexes() {
  std::string key;
  for (auto& ix : indexes_) {
    bool admitted = ix->admits(*this, errors());
    if (admitted && !ix->key_of(*this, errors(), key)) admitted = false;
    NtxIndex& f = ix->file();
    f.begin_update();
    // A new record is only added. A changed record moves only when its admission or its key
    // differs from what was captured, by removing the old entry and adding the new one. A record
    // with nothing captured leaves the index untouched.
    if (appended_) {
      if (admitted) f.add(key, recno_);
    } else if (ix->captured) {
      const bool moved = admitted != ix->old_admitted || (admitted && key != ix->old_key);
      if (moved) {
        if (ix->old_admitted) f.remove(ix->old_key, recno_);
        if (admitted) f.add(key, recno_);
      }
    }
    f.end_update();
    ix->captured = false;
  }
}

// ---- navigation in key order ------------------------------------------------------

AreaIndex& WorkArea::order() { return *indexes_[static_cast<std::size_t>(order_)]; }

void WorkArea::load_key_record() {
  NtxIndex& f = order().file();
  // Without an index position, the area goes to the end.
  if (f.positioned()) load(f.recno());
  else go_end();
}

void WorkArea::ordered_top() {
  NtxIndex& f = order().file();
  if (f.first()) load(f.recno());
  else go_end();
  while (!eof_ && !visible()) {
    if (f.next()) load(f.recno());
    else go_end();
  }
  // An index with no visible record sets both BOF and EOF.
  bof_ = eof_;
}

void WorkArea::ordered_bottom() {
  NtxIndex& f = order().file();
  if (f.last()) load(f.recno());
  else go_end();
  while (!eof_ && !visible()) {
    if (f.prev()) {
      load(f.recno());
    } else {
      go_end();
      break;
    }
  }
  bof_ = eof_;
}

bool WorkArea::sync_order() {
  AreaIndex& ix = order();
  NtxIndex& f = ix.file();
  // The index may stand elsewhere, after go_to or writes. It is then placed again by the record's
  // key and number.
  if (f.positioned() && f.recno() == recno_) return true;
  std::string key;
  if (!ix.key_of(*this, errors(), key)) return false;
  return f.locate(key, recno_);
}

void WorkArea::ordered_skip(long n) {
  NtxIndex& f = order().file();
  if (n > 0) {
    for (long i = 0; i < n && !eof_; ++i) {
      // When the current record is not in the index (a condition left it
      // out), the search stopped on the key after it: that is the next one.
      const bool in_index = sync_order();
      if (in_index && !f.next()) {
        go_end();
        break;
      }
      load_key_record();
      while (!eof_ && !visible()) {
        if (f.next()) load(f.recno());
        else go_end();
      }
    }
    bof_ = false;
    return;
  }
  for (long i = 0; i < -n; ++i) {
    bool moved = false;
    if (eof_) {
      // Stepping back from the end starts at the last key.
      moved = f.last();
    } else {
      sync_order();
      moved = f.prev();
    }
    // Nothing lies before the current key, so the area stands on the top visible record with BOF
    // set.
    if (!moved) {
      ordered_top();
      bof_ = true;
      return;
    }
    load(f.recno());
    while (!eof_ && !visible()) {
      if (f.prev()) {
        load(f.recno());
      } else {
        ordered_top();
        bof_ = true;
        return;
      }
    }
  }
  eof_ = false;
}

// ---- seeking --------------------------------------------------------------------

bool WorkArea::seek(const Value& value, bool soft) {
  if (order_ < 0) {
    // Without a controlling index, the error is reported and the position stays as it was.
    RuntimeError e{"DBFNTX", 1201, "Workarea not indexed", {}, 0, false, true};
    errors().ask(e);
    return false;
  }
  write_back();
  bof_ = eof_ = found_ = false;
  AreaIndex& ix = order();
  NtxIndex& f = ix.file();
  std::string search;
  bool found = false;
  // The search fails, leaving the area at the end, when the value cannot be encoded, when the
  // index search fails, or when there is no exact hit and soft is off.
  if (!encode_search_key(value, ix.format(), search) || !f.seek(search, &found) ||
      (!found && !soft)) {
    go_end();
    return false;
  }
  const std::uint32_t hit = f.recno();
  load(hit);
  // The hit may be hidden by the deleted filter, in which case the seek moves on to the next
  // visible key.
  while (!eof_ && !visible()) {
    if (f.next()) load(f.recno());
    else go_end();
  }
  // After moving on, the result counts as found only when the new key still compares equal to the
  // search.
  if (found && !eof_ && recno_ != hit) {
    const KeyFormat& fmt = ix.format();
    found = compare_keys(search, f.key(), fmt.type, fmt.descending, false) == 0;
  } else if (eof_) {
    found = false;
  }
  // A soft seek keeps the position on the next key even without a match.
  if (!found && !soft) go_end();
  found_ = found;
  return found;
}

std::uint32_t WorkArea::last_rec(const Value& key) {
  // The soft seek lands on the first key at or after the value, and the step back gives the record
  // before it. The workspace's softseek setting is cleared afterwards.
  seek(key, true);
  ws_.set_softseek(false);
  skip(-1);
  return recno_;
}

// ---- creating and rebuilding -----------------------------------------------------

void WorkArea::build(AreaIndex& ix) {
  // Reads go straight to the file in blocks, bypassing the cache, so pending records are written
  // out first.
  flush_pending();
  NtxBuilder builder(ix.file(), count_);
  BlockRecord rec(*this);
  std::string key;
  const std::size_t per_block = std::max<std::size_t>(1, kBuildBlockBytes / record_length_);
  std::vector<std::uint8_t> block;
  for (std::uint32_t first = 1; first <= count_;) {
    const std::size_t n = std::min<std::size_t>(per_block, count_ - first + 1);
    block.resize(n * record_length_);
    if (file_->read_at(record_offset(first), block.data(), block.size()) != block.size())
      fatal(1010, "Read error", display_, file_->last_error());
    for (std::size_t i = 0; i < n; ++i) {
      const auto recno = static_cast<std::uint32_t>(first + i);
      rec.set(block.data() + i * record_length_, recno);
      // Records the condition leaves out are skipped. A record whose key cannot be encoded is
      // fatal, because the index would be incomplete.
      if (!ix.admits(rec, errors())) continue;
      if (!ix.key_of(rec, errors(), key)) fatal(1026, "Data type error", ix.file().path());
      builder.add(key, recno);
    }
    first += static_cast<std::uint32_t>(n);
  }
  builder.finish();
}

bool WorkArea::create_index(std::string_view file, std::string_view key_text) {
  write_back();
  std::unique_ptr<KeyExpr> key = KeyExpr::compile_reported(key_text, errors());
  if (!key) return false;
  // The key's type and length come from its value on the blank record.
  const std::uint32_t saved = recno_;
  const bool saved_eof = eof_;
  go_end();
  const Value blank = key->evaluate(*this, errors());
  KeyFormat fmt;
  if (!key_format_for(blank, fmt)) fatal(1026, "Data type error", {});
  if (fmt.length == 0) fatal(1026, "Data width error", {});
  if (saved_eof) go_end();
  else go_to(saved);

  const std::string path = ws_.resolve(file, ".ntx");
  // An open index with the same file name is closed and removed before the file is created anew.
  for (std::size_t i = 0; i < indexes_.size(); ++i) {
    if (equal_ignoring_case(file_part(indexes_[i]->file().path()), file_part(path))) {
      std::unique_ptr<AreaIndex> old = std::move(indexes_[i]);
      indexes_.erase(indexes_.begin() + static_cast<std::ptrdiff_t>(i));
      // Positions in indexes_ shift after the erase, so the controlling index is given up.
      order_ = -1;
      old->file().close();
      break;
    }
  }
  NtxCreateOptions options;
  // The key text is cut to what the header can hold.
  options.key_text = std::string(key_text.substr(0, ntx::kKeyTextSize));
  options.key = fmt;
  options.unique = false;
  std::unique_ptr<NtxIndex> ntx = NtxIndex::create(
      path, shared_ ? platform::Share::shared : platform::Share::exclusive, options, errors());
  if (!ntx) return false;
  auto ix = std::make_unique<AreaIndex>(std::move(ntx), std::move(key), nullptr);
  build(*ix);
  // After the build, every other index is closed. The new index becomes the only one and controls
  // the order.
  close_indexes();
  indexes_.push_back(std::move(ix));
  order_ = 0;
  go_top();
  return true;
}

void WorkArea::rebuild_indexes() {
  // A rebuild rewrites every index file, so it needs exclusive use of the file and a writable
  // table without a memo.
  if (shared_) fatal(1023, "Exclusive required", display_);
  if (read_only_ || memo_) fatal(1025, "Write not allowed", display_);
  write_back();
  for (auto& ix : indexes_) build(*ix);
  go_top();
}

}  // namespace rz::tables
