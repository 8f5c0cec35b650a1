/*
 * Keeps the run's open tables in a map from area number to an owned WorkArea, with a current
 * number that unqualified commands act on, and holds the run-wide settings. DBUSEAREA goes through
 * open_table, which resolves the path, opens the file with retry prompts and reads the layout;
 * only then are the alias checked and the WorkArea installed under the current number. DBCREATE
 * and DBAPP build or fill tables without changing the current area. Commands reach the current
 * area through require, which prompts and throws ProgramExit when it is free, while queries on a
 * free area return neutral values. neterr_ and failure_ describe only the latest open or create.
 */
#include "tables/workspace.h"

#include <algorithm>
#include <utility>

#include "base/cp852_text.h"
#include "base/error_words.h"
#include "base/text_rules.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "tables/dbf/dbf_field.h"
#include "tables/dbf/dbf_layout.h"
#include "tables/name_rules.h"
#include "tables/work_area.h"

namespace rz::tables {

namespace {


// Packs the parts of a RuntimeError in field order; retry and default_ are passed through
// unchanged to the prompt.
RuntimeError error(const char* layer, int number, const char* description, std::string subject,
                   int os_error, bool retry, bool default_) {
  return RuntimeError{layer, number, description, std::move(subject), os_error, retry, default_};
}

// The index just past the last '\', '/' or ':', so a drive prefix counts as a directory part:
// "C:\DATA\A.DBF" gives 8 and "A:X" gives 2, while a bare name gives 0.
std::size_t last_separator(std::string_view path) {
  const std::size_t p = path.find_last_of("\\/:");
  return p == std::string_view::npos ? 0 : p + 1;
}

// Only the name part is searched, so a dot in a directory such as "\DIR.X\FILE" does not count as
// an extension.
bool has_extension(std::string_view path) {
  return path.substr(last_separator(path)).find('.') != std::string_view::npos;
}

// The file's name without directory and extension.
std::string_view base_name(std::string_view path) {
  std::string_view name = path.substr(last_separator(path));
  // The last dot splits off the extension: "A.B.DBF" gives "A.B".
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? name : name.substr(0, dot);
}

// The extension is added only when the name has none: "CUST" becomes "CUST.dbf", while "CUST.OLD"
// stays as it is.
std::string with_extension(std::string_view file, std::string_view extension) {
  std::string out(file);
  if (!has_extension(file)) out += extension;
  return out;
}

}  // namespace

Workspace::Workspace(ErrorPrompt& errors) : errors_(errors) {}

Workspace::~Workspace() {
  // DBCLOSEALL rethrows ProgramExit only after every area is closed; it must not escape a
  // destructor.
  try {
    DBCLOSEALL();
  } catch (const ProgramExit&) {
    // The operator chose Quit during a write-back; the files are closed anyway.
  }
}

void Workspace::set_default_dir(std::string_view dir) { default_dir_ = dir; }

// std::exchange hands back the old value, so a caller can restore the setting afterwards.
bool Workspace::set_deleted_filter(bool on) { return std::exchange(deleted_filter_, on); }

bool Workspace::set_softseek(bool on) { return std::exchange(softseek_, on); }

// A name with any directory or drive part is used as given; a bare name goes into the default
// directory, so "CUST" becomes in_default_dir("CUST.dbf").
std::string Workspace::resolve(std::string_view file, std::string_view extension) const {
  std::string name = with_extension(file, extension);
  if (last_separator(name) != 0) return name;
  return in_default_dir(name);
}

// ---- areas --------------------------------------------------------------------

int Workspace::lowest_free() const {
  // The map iterates in ascending key order, so the first gap in 1, 2, 3... is the lowest free
  // number: areas {1,2,4} give 3, and areas {2} give 1.
  int n = 1;
  for (const auto& [number, area] : areas_) {
    if (number != n) break;
    ++n;
  }
  return n;
}

WorkArea* Workspace::area(int number) {
  auto it = areas_.find(number);
  return it == areas_.end() ? nullptr : it->second.get();
}

WorkArea* Workspace::current() { return area(current_); }

const WorkArea* Workspace::current() const {
  auto it = areas_.find(current_);
  return it == areas_.end() ? nullptr : it->second.get();
}

// The prompt offers neither Retry nor Default; the command is abandoned with ProgramExit{1}
// whatever ask returns.
WorkArea& Workspace::require(const char* operation) {
  if (WorkArea* a = current()) return *a;
  errors_.ask(error("DBCMD", 2001, "Workarea not in use", operation, 0, false, false));
  throw ProgramExit{1};
}

void Workspace::DBSELECTAREA(int number) {
  // Zero and out-of-range numbers fall back to the lowest free area, so 65535 selects it too.
  current_ = number < 1 || number > kMaxArea ? lowest_free() : number;
}

void Workspace::DBSELECTAREA(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  if (!text.empty() && text.front() >= '0' && text.front() <= '9') {
    long n = 0;
    // Digits are accumulated with a cap of kMaxArea+1, so a long digit run cannot overflow and
    // still lands out of range, which the int overload turns into the lowest free area: "12abc"
    // selects 12, "99999" the lowest free area.
    for (std::size_t i = 0; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
      n = std::min<long>(n * 10 + (text[i] - '0'), kMaxArea + 1L);
    DBSELECTAREA(static_cast<int>(n));
    return;
  }
  // Trailing blanks are trimmed only for the letter and alias forms; leading ones were skipped
  // above.
  const std::string_view name = RTRIM(text);
  if (name.size() == 1) {
    const char c = ascii_upper(name)[0];
    // Case is ignored, so "b" selects area 2; any other single letter falls through to the alias
    // search.
    if (c >= 'A' && c <= 'K') {
      DBSELECTAREA(c - 'A' + 1);
      return;
    }
    if (c == 'M') {
      DBSELECTAREA(0);
      return;
    }
  }
  // Returns only once the alias is found: each Retry searches again, and Quit leaves through the
  // prompt's ProgramExit.
  for (;;) {
    if (int n = area_of(name); n != 0) {
      current_ = n;
      return;
    }
    errors_.ask(error("BASE", 1002, "Alias does not exist", std::string(name), 0, true, false));
  }
}

int Workspace::area_of(std::string_view alias) const {
  // Only the searched alias is trimmed. The search is linear over the open areas and compares
  // without regard to case.
  alias = RTRIM(alias);
  for (const auto& [number, area] : areas_)
    if (equal_ignoring_case(area->alias(), alias)) return number;
  return 0;
}

std::string Workspace::ALIAS() const {
  const WorkArea* a = current();
  return a ? a->alias() : std::string();
}

bool Workspace::USED() const { return current() != nullptr; }

// ---- opening ------------------------------------------------------------------

bool Workspace::open_table(std::string_view file, bool shared, bool read_only, TableFile& args) {
  // Reset first so that NETERR and failure describe this open only.
  neterr_ = false;
  failure_.clear();
  // path is what the file is opened by; display is the name as the caller gave it, with the
  // extension, for prompts.
  args.path = resolve(file, ".dbf");
  args.display = with_extension(file, ".dbf");
  args.shared = shared;
  args.read_only = read_only;
  // Every prompt about the table carries the folder of the resolved path.
  const auto on_table = [&args](RuntimeError e) {
    e.folder = platform::folder_of(args.path);
    return e;
  };
  for (;;) {
    platform::OpenResult r =
        platform::open_file(args.path, shared ? platform::Share::shared : platform::Share::exclusive,
                            read_only ? platform::Access::read_only : platform::Access::read_write);
    if (r.file) {
      args.file = std::move(r.file);
      break;
    }
    // A sharing violation returns at once, without a prompt, leaving NETERR set.
    if (r.sharing_violation) {
      neterr_ = true;
      // A refused access may be a file that can only be read.
      const bool readable =
          r.error == platform::kErrAccessDenied && !read_only &&
          platform::open_file(args.path, platform::Share::shared, platform::Access::read_only).file != nullptr;
      failure_ = refused_in_words(r.error, readable);
      return false;
    }
    // Other open failures prompt with Retry and Default; any choice but Retry gives up with
    // failure_ kept.
    failure_ = error_in_words(r.error);
    if (errors_.ask(on_table(error("DBFNTX", 1001, "Open error", args.display, r.error, true, true))) !=
        Choice::retry)
      return false;
  }
  for (;;) {
    // A table opened to be changed must be whole: changing a torn or
    // miscounted file would carry its damage into the new state for good.
    std::string fault;
    const auto result = WorkArea::read_layout(*args.file, args.header, args.fields, !shared && !read_only, &fault);
    // Any result but ok leaves failure_ as a fixed prefix followed by the fault reported by
    // read_layout.
    if (result != WorkArea::ReadResult::ok) failure_ = "sérült: "_cp852 + fault;
    switch (result) {
      case WorkArea::ReadResult::ok:
        failure_.clear();
        return true;
      // A corrupt layout may be retried: the layout is read again from the same open file.
      // unknown_type offers no Retry.
      case WorkArea::ReadResult::corrupt:
        if (errors_.ask(on_table(error("DBFNTX", 1012, "Corruption detected", args.display, 0, true, true))) ==
            Choice::retry)
          continue;
        return false;
      case WorkArea::ReadResult::unknown_type:
        errors_.ask(on_table(error("DBFNTX", 1012, "Corruption detected", args.display, 0, false, true)));
        return false;
    }
  }
}

bool Workspace::DBUSEAREA(bool new_area, std::string_view file, std::string_view alias,
                          std::optional<bool> shared, bool read_only) {
  // Without new_area the current table is closed before the open is tried, so a failed open leaves
  // the area free; with it, current_ has already moved to the free number.
  if (new_area) current_ = lowest_free();
  else DBCLOSEAREA();
  TableFile args;
  if (!open_table(file, shared.value_or(default_shared_), read_only, args)) return false;
  std::string name(RTRIM(alias));
  // The default alias is the upper-cased base name: "data\cust.dbf" gives "CUST".
  if (name.empty()) name = ascii_upper(base_name(file));
  if (!alias_legal(name)) {
    errors_.ask(error("DBCMD", 1010, "Illegal characters in alias", name, 0, false, true));
    return false;
  }
  // area_of ignores case, so "cust" collides with an open "CUST".
  if (area_of(name) != 0) {
    errors_.ask(error("DBCMD", 1011, "Alias already in use", name, 0, false, true));
    return false;
  }
  args.alias = std::move(name);
  auto a = std::make_unique<WorkArea>(*this, current_, std::move(args));
  // The reference is taken before `a` is moved into the map, so go_top can still be called on the
  // installed area.
  WorkArea& opened = *a;
  areas_[current_] = std::move(a);
  opened.go_top();
  return true;
}

// ---- structure ----------------------------------------------------------------

std::vector<FieldDesc> Workspace::DBSTRUCT() const {
  std::vector<FieldDesc> out;
  if (const WorkArea* a = current())
    for (const FieldInfo& f : a->fields()) out.push_back(f.desc);
  return out;
}

int Workspace::FIELDPOS(std::string_view name) const {
  const WorkArea* a = current();
  if (!a) return 0;
  // The name is trimmed on both sides and upper-cased; the result is 1-based, so the first field
  // gives 1.
  const std::string wanted = ascii_upper(ALLTRIM(name));
  const auto& fields = a->fields();
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (equal_ignoring_case(fields[i].desc.name, wanted)) return static_cast<int>(i) + 1;
  return 0;
}

const dbf::Header* Workspace::table_header() const {
  const WorkArea* a = current();
  return a ? &a->header() : nullptr;
}

int Workspace::FCOUNT() const {
  const WorkArea* a = current();
  return a ? static_cast<int>(a->fields().size()) : 0;
}

std::string Workspace::FIELDNAME(int pos) const {
  const WorkArea* a = current();
  // pos is 1-based: pos 1 reads fields()[0].
  if (!a || pos < 1 || pos > static_cast<int>(a->fields().size())) return {};
  return a->fields()[static_cast<std::size_t>(pos - 1)].desc.name;
}

// ---- creating -----------------------------------------------------------------

namespace {

// A field of a new table as the file stores it: name cut to its length and
// upper-cased, the type's own length for dates and logicals. False when
// the type or its size cannot be stored.
bool stored_field(const FieldDesc& in, FieldDesc& f) {
  // The name is trimmed, upper-cased and cut to kMaxNameLength; negative lengths and decimals
  // count as 0.
  f.name = ascii_upper(ALLTRIM(in.name)).substr(0, dbf::kMaxNameLength);
  const int length = std::max(0, in.length);
  const int decimals = std::max(0, in.decimals);
  // The type letter is compared in upper case, so 'n' is accepted and 'F' is stored as 'N'.
  switch (ascii_upper(std::string_view(&in.type, 1))[0]) {
    case 'C':
      f.type = 'C';
      f.length = length;
      // The name is already set when this returns false, so the caller can tell an empty name from
      // a size it cannot store.
      return length <= dbf::kMaxCharLength;
    case 'N': case 'F':
      f.type = 'N';
      f.length = length;
      f.decimals = decimals;
      return length <= dbf::kMaxNumericLength && decimals <= dbf::kMaxNumericLength;
    case 'D':
      f.type = 'D';
      // Dates and logicals get the type's fixed length whatever length was given.
      f.length = 8;
      return true;
    case 'L':
      f.type = 'L';
      f.length = 1;
      return true;
    default:
      // Memo and binary types would need a companion file this system
      // never writes.
      return false;
  }
}

// A table with a memo file is never replaced: the memo file would be left
// behind, belonging to nothing.
bool has_memo_file(const std::string& path) {
  // Reads the first byte of an existing table as its version. A missing file or a failed read
  // counts as no memo file, so the create goes ahead.
  platform::OpenResult old = platform::open_file(path, platform::Share::shared, platform::Access::read_only);
  std::uint8_t version = 0;
  return old.file && old.file->read_at(0, &version, 1) == 1 && dbf::version_has_memo(version);
}

}  // namespace

bool Workspace::DBCREATE(std::string_view file, const std::vector<FieldDesc>& structure,
                         const Replacing* replacing) {
  // Too many fields ends the run through the prompt and ProgramExit.
  if (structure.size() > static_cast<std::size_t>(dbf::kMaxFields)) {
    errors_.ask(error("DBCMD", 1014, "Argument error", "DBCREATE", 0, false, false));
    throw ProgramExit{1};
  }
  std::vector<FieldDesc> fields;
  for (const FieldDesc& in : structure) {
    FieldDesc f;
    const bool storable = stored_field(in, f);
    // A field whose name is empty after trimming makes DBCREATE return false quietly, with nothing
    // written; this is checked before storability, so such a field is never prompted for.
    if (f.name.empty()) return false;
    if (!storable) {
      errors_.ask(error("DBCMD", 1014, "Argument error", {}, 0, false, false));
      throw ProgramExit{1};
    }
    fields.push_back(std::move(f));
  }

  const std::string path = resolve(file, ".dbf");
  // When replacing, prompts name the replaced table rather than the file written.
  const std::string display = replacing ? replacing->name : with_extension(file, ".dbf");
  // The header states the record length in 16 bits: a longer record would
  // be written with its length wrapped, a table no reader can take.
  if (dbf::record_length(fields) > dbf::kMaxRecordLength) {
    errors_.ask(error("DBFNTX", 1004, "Create error", display, 0, false, true));
    return false;
  }
  for (;;) {
    // Starts as access denied, so a table with a memo file goes through the same create-error
    // prompt without anything being written.
    int err = platform::kErrAccessDenied;
    if (!has_memo_file(path)) {
      // The old table stays whole until the new one is complete.
      err = platform::write_file_atomic(
          path, dbf::new_table(fields, platform::now().date, replacing ? &replacing->header : nullptr));
    }
    if (err == 0) {
      failure_.clear();
      return true;
    }
    failure_ = error_in_words(err);
    RuntimeError e = error("DBFNTX", 1004, "Create error", display, err, true, true);
    e.folder = platform::folder_of(path);
    // Retry checks for the memo file again and rewrites the table.
    if (errors_.ask(e) != Choice::retry) return false;
  }
}

// ---- appending ----------------------------------------------------------------

void Workspace::DBAPPEND() { require("DBAPPEND").append_blank(); }

bool Workspace::DBAPP(std::string_view source_file) {
  WorkArea& target = require("APPEND FROM");
  // The target's current record is written back before any records are appended.
  target.write_back();
  TableFile args;
  // The source is opened shared and read-only.
  if (!open_table(source_file, true, true, args)) return false;
  // Opened without an alias: the source is invisible to alias look-ups.
  WorkArea source(*this, 0, std::move(args));
  // Closer closes the source on every way out, including exceptions; a Quit during that close is
  // swallowed, because it happens in a destructor.
  struct Closer {
    WorkArea& a;
    ~Closer() {
      try { a.close(); } catch (const ProgramExit&) {}
    }
  } closer{source};

  // Source field -> target field, each target field matched at most once.
  std::vector<std::pair<int, int>> pairs;
  std::vector<bool> taken(target.fields().size(), false);
  // The first source field of a name wins its target field; unmatched and repeated names are
  // skipped (a negative index means no match).
  for (int i = 0; i < source.field_count(); ++i) {
    const int j = target.field_index(source.field(i).desc.name);
    if (j < 0 || taken[static_cast<std::size_t>(j)]) continue;
    taken[static_cast<std::size_t>(j)] = true;
    pairs.emplace_back(i, j);
  }
  if (pairs.empty()) return false;
  // A raw copy is made only when both tables have the same field count and each pair sits at the
  // same position with an equal descriptor. NAME,AGE into NAME,AGE copies raw; NAME,AGE into
  // AGE,NAME copies field by field.
  bool whole = source.field_count() == target.field_count();
  for (const auto& [i, j] : pairs)
    whole = whole && i == j && source.field(i).desc == target.field(j).desc;

  source.go_top();
  Value v;
  while (!source.eof()) {
    target.append_blank();
    if (whole) {
      target.put_raw(source.record());
    } else {
      bool ok = true;
      for (const auto& [i, j] : pairs) {
        dbf::decode_field(source.field(i), source.record(), v);
        // put is called before `&& ok`, so every field is tried even after one fails.
        ok = target.put(j, v) && ok;
      }
      // A record with any failed assignment is still appended but marked deleted.
      if (!ok) target.mark_deleted();
    }
    // skip follows the workspace's deleted filter, so with the filter on only visible source
    // records are appended.
    source.skip(1);
  }
  return true;
}

// ---- navigation ---------------------------------------------------------------

void Workspace::DBGOTOP() { require("DBGOTOP").go_top(); }
void Workspace::DBGOBOTTOM() { require("DBGOBOTTOM").go_bottom(); }
void Workspace::DBSKIP(long count) { require("DBSKIP").skip(count); }
void Workspace::DBGOTO(std::uint32_t recno) { require("DBGOTO").go_to(recno); }

bool Workspace::EOF_() const {
  const WorkArea* a = current();
  // A free area reports both EOF and BOF as true.
  return a ? a->eof() : true;
}

bool Workspace::BOF() const {
  const WorkArea* a = current();
  return a ? a->bof() : true;
}

std::uint32_t Workspace::RECNO() const {
  const WorkArea* a = current();
  return a ? a->current_recno() : 0;
}

std::uint32_t Workspace::LASTREC() const {
  // A shared area re-reads its file length; that is not a change of the
  // workspace as callers see it.
  WorkArea* a = const_cast<Workspace*>(this)->current();
  return a ? a->count() : 0;
}

// ---- fields -------------------------------------------------------------------

int Workspace::field_of(WorkArea*& area, int area_number, std::string_view name) {
  for (;;) {
    // Area 0 is never open, so it only prompts. The area is looked up again on each Retry, and the
    // name is trimmed on both sides.
    area = area_number == 0 ? nullptr : this->area(area_number);
    if (area) {
      if (int i = area->field_index(ALLTRIM(name)); i >= 0) return i;
    }
    errors_.ask(error("BASE", 1003, "Variable does not exist", std::string(name), 0, true, false));
  }
}

int Workspace::alias_area(std::string_view alias) {
  for (;;) {
    if (int n = area_of(alias); n != 0) return n;
    errors_.ask(error("BASE", 1002, "Alias does not exist", std::string(RTRIM(alias)), 0, true, false));
  }
}

Value Workspace::FIELDGET(std::string_view name) {
  // The text before the first "->" is the alias and the rest the field: "CUST->NAME" reads NAME of
  // CUST.
  if (std::size_t arrow = name.find("->"); arrow != std::string_view::npos)
    return FIELDGET(name.substr(0, arrow), name.substr(arrow + 2));
  WorkArea* a = nullptr;
  const int i = field_of(a, current_, name);
  // field_of returns only with `a` set to an open area.
  return a->get(i);
}

Value Workspace::FIELDGET(std::string_view alias, std::string_view name) {
  WorkArea* a = nullptr;
  // The alias is trimmed, and alias_area prompts until it exists.
  const int i = field_of(a, alias_area(ALLTRIM(alias)), name);
  return a->get(i);
}

bool Workspace::FIELDPUT(std::string_view name, const Value& value) {
  WorkArea* a = nullptr;
  int i = 0;
  if (std::size_t arrow = name.find("->"); arrow != std::string_view::npos)
    i = field_of(a, alias_area(ALLTRIM(name.substr(0, arrow))), name.substr(arrow + 2));
  else
    i = field_of(a, current_, name);
  return a->put(i, value);
}

Value Workspace::FIELDGET(int pos) {
  WorkArea& a = require("FIELDGET");
  // A position out of range reads nil without a prompt.
  if (pos < 1 || pos > a.field_count()) return {};
  return a.get(pos - 1);
}

bool Workspace::FIELDPUT(int pos, const Value& value) {
  WorkArea& a = require("FIELDPUT");
  if (pos < 1 || pos > a.field_count()) return false;
  return a.put(pos - 1, value);
}

// ---- records ------------------------------------------------------------------

void Workspace::DBDELETE() { require("DBDELETE").mark_deleted(); }

bool Workspace::DELETED() const {
  // deleted() is not const, hence the cast.
  WorkArea* a = const_cast<Workspace*>(this)->current();
  return a ? a->deleted() : false;
}

void Workspace::DBPACK() { require("__DBPACK").pack(); }

void Workspace::DBEVAL(const std::function<void()>& action, const std::function<bool()>& while_cond) {
  // The area is kept by number, not by pointer, because `action` may close it; it is looked up
  // again on every turn.
  const int number = require("DBEVAL").number();
  // Without a condition the loop starts at the top; with one, at the current record.
  if (!while_cond) area(number)->go_top();
  for (;;) {
    WorkArea* a = area(number);
    if (!a || a->eof()) return;
    if (while_cond && !while_cond()) return;
    action();
    a = area(number);
    // Ends quietly when `action` closed the area.
    if (!a) return;
    a->skip(1);
  }
}

void Workspace::DBCOMMIT() {
  // A free area is silently ignored here, unlike the commands that use require.
  if (WorkArea* a = current()) a->flush();
}

// ---- closing ------------------------------------------------------------------

void Workspace::DBCLOSEAREA() {
  auto it = areas_.find(current_);
  if (it == areas_.end()) return;
  // The area leaves the map before close, so a ProgramExit thrown by close still leaves it free.
  std::unique_ptr<WorkArea> a = std::move(it->second);
  areas_.erase(it);
  a->close();
}

void Workspace::DBCLOSEALL() {
  bool quit = false;
  while (!areas_.empty()) {
    // The lowest-numbered area is made current so that DBCLOSEAREA acts on it.
    current_ = areas_.begin()->first;
    try {
      DBCLOSEAREA();
    } catch (const ProgramExit&) {
      // A Quit is remembered, the remaining areas are still closed, and ProgramExit is thrown once
      // at the end.
      quit = true;
    }
  }
  current_ = 1;
  if (quit) throw ProgramExit{1};
}

// ---- index files -------------------------------------------------------------

void Workspace::ORDLISTADD(std::string_view index_file) { require("ORDLISTADD").index_open(index_file); }

// The order argument is ignored; the key is always that of the controlling index.
std::string Workspace::INDEXKEY(int) const {
  const WorkArea* a = current();
  return a ? a->index_key() : std::string();
}

void Workspace::ORDLISTCLEAR() { require("ORDLISTCLEAR").index_clear(); }

bool Workspace::DBSEEK(const Value& key, std::optional<bool> soft) {
  // Without `soft` the run's soft seek setting applies.
  return require("DBSEEK").seek(key, soft.value_or(softseek_));
}

void Workspace::begin_seek_run() { require("DBSEEK").begin_seeks(); }

void Workspace::end_seek_run() {
  // A free area is ignored, so ending a run never prompts.
  if (WorkArea* a = current()) a->end_seeks();
}

bool Workspace::FOUND() const {
  const WorkArea* a = current();
  return a ? a->found() : false;
}

bool Workspace::DBCREATEINDEX(std::string_view index_file, std::string_view key_text) {
  // A failure is reported under the operation name ORDCREATE.
  return require("ORDCREATE").create_index(index_file, key_text);
}

void Workspace::ORDLISTREBUILD() { require("ORDLISTREBUILD").rebuild_indexes(); }

// ---- expressions --------------------------------------------------------------

RecordContext* Workspace::context() { return current(); }

RecordContext* Workspace::context(std::string_view alias) {
  // An unknown alias gives null without a prompt, unlike alias_area.
  const int n = area_of(alias);
  return n == 0 ? nullptr : area(n);
}

}  // namespace rz::tables
