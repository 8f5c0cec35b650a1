// The work areas of the run: numbered slots 1..65534, each holding at most one
// open table under a unique alias (compared without regard to letter case).
// One area is current and receives every unqualified operation. Tables are
// DBF files (dbf_layout.h), their index files NTX (ntx.h).
//
// Run-wide settings live here too: the deleted filter (on: records marked
// deleted are invisible to go top, skip, seek, DBEVAL and append-from), the
// default share mode for opens (shared), soft seek (off), and the default
// directory for table and index files named without a path.
//
// Failures of table and file operations go to the run-time error prompt
// (base/runtime_error.h). Quit there throws ProgramExit{1}; the
// caller lets it pass up to main(), which calls DBCLOSEALL (or destroys the
// Workspace) so that every table is written back and closed.
//
// Queries on a free area never fail (EOF/BOF true, RECNO/LASTREC/FIELDPOS 0,
// DBSTRUCT empty, USED false, FOUND false, INDEXKEY ""). Commands on a free
// area report DBCMD/2001 "Workarea not in use" (Quit only).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/path_join.h"
#include "base/runtime_error.h"
#include "base/value.h"
#include "tables/dbf/dbf_layout.h"
#include "tables/dbf/record_context.h"

namespace rz::tables {

class WorkArea;
struct TableFile;

inline constexpr int kMaxArea = 65534;

class Workspace {
 public:
  explicit Workspace(ErrorPrompt& errors);
  // Closes every area; a prompt's Quit during that is swallowed.
  ~Workspace();
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  // ---- settings ---------------------------------------------------------------

  // Directory for file names without a directory part ("" = current directory).
  // Set by the working-location switch; may be "\DATA\CEG1" (current drive).
  void set_default_dir(std::string_view dir);
  const std::string& default_dir() const { return default_dir_; }
  // The path of a file name in the default directory (the name alone when
  // none is set).
  std::string in_default_dir(std::string_view name) const { return join_path(default_dir_, name); }
  // Deleted filter (on by default). Returns the previous setting.
  bool set_deleted_filter(bool on);
  bool deleted_filter() const { return deleted_filter_; }
  // Soft seek (off by default). Returns the previous setting.
  bool set_softseek(bool on);
  bool softseek() const { return softseek_; }
  // The prompt every table failure is put to.
  ErrorPrompt& errors() { return errors_; }

  // ---- areas ------------------------------------------------------------------

  // Selects an area by number; 0 or a number outside 1..65534 selects the
  // lowest-numbered free area.
  void DBSELECTAREA(int area);
  // Selects by text: leading digits are an area number ("0" = lowest free),
  // a single letter A..K is area 1..11, M the lowest free area; anything else
  // is an alias (BASE/1002 "Alias does not exist", Quit/Retry).
  void DBSELECTAREA(std::string_view area_or_alias);
  // Number of the current area (1..65534).
  int SELECT() const { return current_; }
  // Number of the area holding an alias (any case); 0 when none.
  int area_of(std::string_view alias) const;
  // Alias of the current area; "" when free.
  std::string ALIAS() const;

  // Opens a table. new_area: use the lowest free area, else close the current
  // area's table first. shared defaults to the run's setting. Returns USED().
  // A sharing violation sets NETERR and leaves the area free, without prompt.
  bool DBUSEAREA(bool new_area, std::string_view file, std::string_view alias = {},
                 std::optional<bool> shared = std::nullopt, bool read_only = false);
  // True when the current area holds an open table.
  bool USED() const;
  // True when the last open failed because another program holds the file.
  bool NETERR() const { return neterr_; }
  // Why the last open or create of a table failed, in words (code page 852,
  // base/error_words.h): "egy másik program használja (32)", "csak olvasható
  // (5)", "sérült: a fejléc csonka", ...; empty once one succeeded.
  const std::string& failure() const { return failure_; }
  // Structure list of the current table (empty when free).
  std::vector<FieldDesc> DBSTRUCT() const;
  // 1-based position of a field (leading white space skipped, any case); 0 when none.
  int FIELDPOS(std::string_view name) const;
  // The header of the current table as read; null when free.
  const dbf::Header* table_header() const;
  // Number of fields of the current table (0 when free).
  int FCOUNT() const;
  // Name of the 1-based field position; "" when out of range or free.
  std::string FIELDNAME(int pos) const;

  // A table made to take the place of another one (the old table extended
  // by fields): it starts with the header bytes a table keeps through every
  // rewrite (reserved bytes, code page mark), and its create errors name the
  // table it replaces, the one the user knows, not the file being written.
  struct Replacing {
    std::string name;    // as reported, for example "I_TVEVO.DBF"
    dbf::Header header;  // as read from the table replaced
  };

  // Creates a table file (replacing one of that name) from a structure list,
  // without touching any area. True when created. A structure whose record
  // would pass 65,535 bytes is a create error (Quit, Default); nothing is
  // written.
  bool DBCREATE(std::string_view file, const std::vector<FieldDesc>& structure,
                const Replacing* replacing = nullptr);

  // Appends the visible records of another table, fields matched by name.
  // False when no field matches or the source could not be opened.
  // (The append-from command, `__DBAPP`.)
  bool DBAPP(std::string_view source_file);
  // Appends one blank record and stands on it.
  void DBAPPEND();

  // ---- navigation (index order when a controlling index is set) --------------

  void DBGOTOP();
  void DBGOBOTTOM();
  void DBSKIP(long count = 1);
  // Goes to a record number regardless of the deleted filter; outside
  // 1..LASTREC() to the end position.
  void DBGOTO(std::uint32_t recno);
  // At end (EOF; the C library claims the plain name as a macro).
  bool EOF_() const;
  bool BOF() const;
  // Current record number (LASTREC()+1 at the end position; 0 when free).
  std::uint32_t RECNO() const;
  // Number of records, deleted ones included (0 when free). A shared area
  // re-reads the file length.
  std::uint32_t LASTREC() const;

  // ---- fields -----------------------------------------------------------------

  // Reads a field of the current area, or "alias->field" of another area
  // (without changing the current area). BASE/1003 "Variable does not exist".
  Value FIELDGET(std::string_view name);
  Value FIELDGET(std::string_view alias, std::string_view name);
  // Assigns a field (cut/padded/formatted). Nothing at the end position.
  // False when the assignment was given up (Default after 1020/1021).
  bool FIELDPUT(std::string_view name, const Value& value);
  // The same by 1-based position (as FIELDPOS gives it) in the current area:
  // loops over many records look the name up once. A position outside the
  // fields reads nil and assigns nothing (false).
  Value FIELDGET(int pos);
  bool FIELDPUT(int pos, const Value& value);

  // ---- records ----------------------------------------------------------------

  // Marks the current record deleted (nothing at the end position).
  void DBDELETE();
  // True when the current record is marked deleted.
  bool DELETED() const;
  // Removes the deleted records (exclusive tables only), rebuilds the open
  // indexes, goes to the top.
  // (The pack command, `__DBPACK`.)
  void DBPACK();
  // From the current record: while `while_cond` holds and not at the end,
  // runs `action` and skips forward. Without a condition starts at the top.
  void DBEVAL(const std::function<void()>& action,
              const std::function<bool()>& while_cond = {});
  // Writes back the current record and a pending header.
  void DBCOMMIT();

  // ---- closing ----------------------------------------------------------------

  // Closes the current area's table (nothing when free).
  void DBCLOSEAREA();
  // Closes every area and makes area 1 current.
  void DBCLOSEALL();

  // ---- index files ------------------------------------------------------------

  // Opens an index file for the current area; the first one becomes the
  // controlling index (and the area goes to the top in its order).
  void ORDLISTADD(std::string_view index_file);
  // Key expression text of the controlling index; "" when none.
  std::string INDEXKEY(int order = 0) const;
  // Closes every index file of the current area (position unchanged).
  void ORDLISTCLEAR();
  // Seeks a key in the controlling index. True when found. `soft` overrides
  // the soft seek setting for this call.
  bool DBSEEK(const Value& key, std::optional<bool> soft = std::nullopt);
  // Result of the last seek of the current area.
  bool FOUND() const;
  // Creates an index file from a key expression text; it becomes the only
  // open index of the area and the controlling one. True when created.
  bool DBCREATEINDEX(std::string_view index_file, std::string_view key_text);
  // Rebuilds every open index file of the area (exclusive tables only).
  void ORDLISTREBUILD();

  // ---- expressions ------------------------------------------------------------

  // The current area as key expressions see it; null when free.
  RecordContext* context();
  // An open area by alias (any case); null when none.
  RecordContext* context(std::string_view alias);
  // Runs `fn` with the area of `alias` current, then reselects the previous
  // area (BASE/1002 when the alias is unknown).
  template <class F>
  auto in_area(std::string_view alias, F&& fn) {
    const int previous = current_;
    DBSELECTAREA(alias);
    struct Back {
      Workspace& ws; int area;
      ~Back() { ws.current_ = area; }
    } back{*this, previous};
    return fn();
  }

  // Brackets a run of DBSEEKs in the current area: its controlling index
  // keeps its read lock from one seek to the next, for at most
  // NtxIndex::kReadHoldMs at a time. Only for runs that do not wait for
  // anything in between. The end is called with the same area current. Nests.
  void begin_seek_run();
  void end_seek_run();

  // The open area with a number; null when free or out of range.
  WorkArea* area(int number);
  // The current area; null when free.
  WorkArea* current();
  const WorkArea* current() const;

 private:
  friend class WorkArea;

  // The current area, or DBCMD/2001 for `operation` (throws ProgramExit).
  WorkArea& require(const char* operation);
  // Opens a table file and reads its layout (Open error, sharing violation,
  // Corruption detected). False when it stays closed.
  bool open_table(std::string_view file, bool shared, bool read_only, TableFile& out);
  // Field number of `name` in area `area_number`, asking BASE/1003 (Retry)
  // until there is one; sets `area`.
  int field_of(WorkArea*& area, int area_number, std::string_view name);
  // Number of the area of an alias, asking BASE/1002 (Retry) until there is one.
  int alias_area(std::string_view alias);
  int lowest_free() const;
  // Full path of a table or index file name (extension added when missing).
  std::string resolve(std::string_view file, std::string_view extension) const;

  ErrorPrompt& errors_;
  std::map<int, std::unique_ptr<WorkArea>> areas_;  // the open areas by number
  int current_ = 1;
  bool neterr_ = false;
  std::string failure_;
  bool deleted_filter_ = true;
  // Share mode used when DBUSEAREA gets no shared flag.
  static constexpr bool default_shared_ = true;
  bool softseek_ = false;
  std::string default_dir_;
};

}  // namespace rz::tables
