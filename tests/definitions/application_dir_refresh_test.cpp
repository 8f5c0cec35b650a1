// The refresh of an application directory, end to end on temporary drives:
// an application directory C:\TQEXE with a start-up batch file, a start
// directory, a run on the headless console whose progress lines go to a log
// file, and definition tables built with the project's own table and index
// code.
#include "definitions/application_dir_refresh.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/runtime_error.h"
#include "console/screen.h"
#include "run/log_code_page.h"
#include "run/progress_log.h"
#include "run/run.h"
#include "platform/fs.h"
#include "platform/headless/headless_device.h"
#include "support/read_only_place.h"
#include "support/scripted_error_prompt.h"
#include "support/temp_drives.h"
#include "tables/ntx/ntx_check.h"
#include "base/value.h"
#include "tables/workspace.h"

namespace rz::definitions {
namespace {


// One record of a test definition table: CSOP C(4), SOR N(3), SZOV C(12).
struct Row {
  // group, line and text hold CSOP, SOR and SZOV. deleted carries the record's deletion mark, so
  // rows read back from a file can be compared with deleted records included.
  std::string group;
  int line = 0;
  std::string text;
  bool deleted = false;
  // The defaulted equality compares all four members, so a vector comparison also checks the
  // deletion marks.
  friend bool operator==(const Row&, const Row&) = default;
};

// Used by gtest in failure messages, e.g. {'AA' 1 'regi a1' deleted}.
std::ostream& operator<<(std::ostream& os, const Row& r) {
  return os << "{'" << r.group << "' " << r.line << " '" << r.text << "'" << (r.deleted ? " deleted" : "")
            << "}";
}

// The widths here are the ones the key helpers pad to: CSOP 4 and SOR 3.
const std::vector<FieldDesc> kFields = {{"CSOP", 'C', 4, 0}, {"SOR", 'N', 3, 0}, {"SZOV", 'C', 12, 0}};

// The usual key of the test tables: group, then the line number.
constexpr std::string_view kKey = "CSOP+STR(SOR,3)";

// Pads with spaces or cuts to `width`, as a character field stores text; "AA" at width 4 gives "AA
// ".
std::string padded(std::string s, std::size_t width) {
  s.resize(width, ' ');
  return s;
}

// The STR(n,width) form, e.g. 5 at width 3 gives "  5"; n must have no more digits than width.
std::string right_aligned(int n, std::size_t width) {
  std::string s = std::to_string(n);
  return std::string(width - s.size(), ' ') + s;
}

// The stored key of a record under kKey.
std::string usual_key(const Row& r) { return padded(r.group, 4) + right_aligned(r.line, 3); }
// The stored key of a record under "LEFT(CSOP,2)".
std::string left2_key(const Row& r) { return padded(r.group, 4).substr(0, 2); }

// Strips only trailing spaces, undoing the field padding when records are read back.
std::string rtrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// A line starts after each CR LF and runs to the next one or to the end of the log. Text before
// the first CR LF is dropped, and a log ending in CR LF would add an empty last line. E.g.
// "\r\nA\r\nB" gives {"A","B"}.
std::vector<std::string> split_lines(const std::string& log) {
  // Every line is CR LF followed by the line.
  std::vector<std::string> lines;
  std::size_t at = 0;
  while ((at = log.find("\r\n", at)) != std::string::npos) {
    at += 2;
    const std::size_t end = log.find("\r\n", at);
    lines.push_back(log.substr(at, end == std::string::npos ? std::string::npos : end - at));
  }
  return lines;
}

// Sets up drives C and D, with the start directory on C and the run's progress log on D:\RUN.LOG.
// It stays apart from ::testing::Test so that a derived fixture can pass the start directory to
// its constructor.
class RefreshFixture {
 public:
  // start_dir_ is the start directory with its drive, e.g. "C:\UTIL", and it becomes CTELEPDIR.
  // The workspace's default directory gets the same directory without the drive. The log is
  // created only once this run state is set.
  explicit RefreshFixture(std::string_view start_dir)
      : start_dir_("C:" + std::string(start_dir)), drives_("CD", 'C', start_dir) {
    drives_.make_dir("C:\\TQEXE");
    drives_.write_file("C:\\TQEXE\\START.BAT", "SET CLP_PATH=C:\\DATA\r\n");
    run_.state.CTELEPDIR = start_dir_;
    db_.set_default_dir(start_dir);
    run::create_log(run_, "D:\\RUN.LOG");
  }
  // Closes every area and then the log while the temporary drives still exist, since members are
  // destroyed after this body runs.
  ~RefreshFixture() {
    db_.DBCLOSEALL();
    run::close_log(run_);
  }
  RefreshFixture(const RefreshFixture&) = delete;
  RefreshFixture& operator=(const RefreshFixture&) = delete;

  // Gives C:\TQEXE the form that marks an application directory.
  void mark_application_dir() { drives_.write_file("C:\\TQEXE\\I_VEFOM.FRM", "application form"); }

  // Builds a table (path without extension) from rows, with its index file
  // of the same name on `key` unless `key` is empty.
  void make_table(const std::string& path, const std::vector<Row>& rows, std::string_view key = kKey) {
    // Rows are appended in vector order, so file order matches it, and deleted rows are appended
    // and then marked. The index is made only after all the rows are in.
    ASSERT_TRUE(db_.DBCREATE(path + ".DBF", kFields)) << path;
    db_.DBSELECTAREA(0);
    ASSERT_TRUE(db_.DBUSEAREA(false, path + ".DBF", "MAKE", false, false)) << path;
    for (const Row& r : rows) {
      db_.DBAPPEND();
      db_.FIELDPUT("CSOP", Value::Text(r.group));
      db_.FIELDPUT("SOR", Value::Number(r.line, 3, 0));
      db_.FIELDPUT("SZOV", Value::Text(r.text));
      if (r.deleted) db_.DBDELETE();
    }
    if (!key.empty()) {
      EXPECT_TRUE(db_.DBCREATEINDEX(path + ".NTX", key)) << path;
    }
    db_.DBCLOSEAREA();
  }

  // The application's table and its source, with the same rows.
  void make_pair(std::string_view app, std::string_view source, const std::vector<Row>& app_rows,
                 const std::vector<Row>& source_rows, std::string_view key = kKey) {
    make_table("C:\\TQEXE\\" + std::string(app), app_rows, key);
    // The source table gets no index file.
    make_table(start_dir_ + "\\" + std::string(source), source_rows, "");
  }

  // Every definition table of C:\TQEXE and its source, one group each, so
  // that a refresh has nothing to ask.
  void make_all_tables() {
    // Each source has one ZZ group that replaces the application's only group, so after a refresh
    // every table holds just "uj <name>".
    make_pair("I_ANDEF", "ANDEF", {{"ZZ", 1, "regi"}}, {{"ZZ", 1, "uj ANDEF"}});
    make_pair("I_TRDEF", "TRDEF", {{"ZZ", 1, "regi"}}, {{"ZZ", 1, "uj TRDEF"}});
    make_pair("I_TPDEF", "TPDEF", {{"ZZ", 1, "regi"}}, {{"ZZ", 1, "uj TPDEF"}});
    make_pair("I_OPDEF", "OPDEF", {{"ZZ", 1, "regi"}}, {{"ZZ", 1, "uj OPDEF"}});
  }

  // The records of a table in file order, deleted ones included.
  std::vector<Row> rows_of(const std::string& path) {
    // Turns the deleted filter off so DBGOTO reaches deleted records too, and puts the old setting
    // back afterwards. Records are read by number from 1 to LASTREC, i.e. in file order. A table
    // that cannot be opened gives an empty result.
    std::vector<Row> rows;
    const bool filter = db_.set_deleted_filter(false);
    db_.DBSELECTAREA(0);
    if (db_.DBUSEAREA(false, path + ".DBF", "LOOK", true, true)) {
      for (std::uint32_t recno = 1; recno <= db_.LASTREC(); ++recno) {
        db_.DBGOTO(recno);
        rows.push_back({rtrim(db_.FIELDGET("CSOP").text), static_cast<int>(db_.FIELDGET("SOR").number),
                        rtrim(db_.FIELDGET("SZOV").text), db_.DELETED()});
      }
      db_.DBCLOSEAREA();
    }
    db_.set_deleted_filter(filter);
    return rows;
  }

  // Checks the index file of a table against its records (`key_of` gives a
  // record's stored key) and seeks every visible record by its key.
  void expect_index_sound(const std::string& path, std::string (*key_of)(const Row&)) {
    // The rows are read first; record number n maps to rows[n-1], and record_count tells the check
    // how many records exist.
    const std::vector<Row> rows = rows_of(path);
    {
      // The index file is closed at the end of this block, before the table opens it again for the
      // seeks.
      platform::OpenResult index = platform::open_file(path + ".NTX", platform::Share::shared,
                                                       platform::Access::read_only);
      ASSERT_TRUE(index.file) << path;
      tables::NtxCheckOptions options;
      options.record_count = static_cast<std::uint32_t>(rows.size());
      options.key_of = [&](std::uint32_t recno, std::string& key) {
        key = key_of(rows.at(recno - 1));
        return true;
      };
      const tables::NtxCheckResult checked = tables::check_ntx(*index.file, options);
      std::string problems;
      for (const auto& p : checked.problems) problems += p + "\n";
      EXPECT_TRUE(checked.ok()) << path << "\n" << problems;
    }
    db_.DBSELECTAREA(0);
    ASSERT_TRUE(db_.DBUSEAREA(false, path + ".DBF", "LOOK", true, true));
    db_.ORDLISTADD(path + ".NTX");
    // Every visible record must be found by its own key, and the found record's group is compared.
    // Deleted records are not sought.
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].deleted) continue;
      EXPECT_TRUE(db_.DBSEEK(Value::Text(key_of(rows[i])))) << rows[i];
      EXPECT_EQ(rtrim(db_.FIELDGET("CSOP").text), rows[i].group);
    }
    db_.DBCLOSEAREA();
  }

  std::vector<std::string> log_lines() const { return split_lines(drives_.read_file("D:\\RUN.LOG")); }

  // The drive and the directory go in separately. The result is the refreshed directory, or ""
  // when the directory is not an application directory.
  std::string refresh() { return FEXEDIRMODOSITO(run_, "C", "\\TQEXE"); }

  // The location the refresh must leave as it found it.
  std::string location() const {
    // Current drive and directory as "C:\...", used to check that the refresh puts the run back
    // where it was.
    return std::string(1, platform::current_drive()) + ":\\" + platform::current_dir(platform::current_drive());
  }

  std::string start_dir_;
  test::TempDrives drives_;
  platform::HeadlessDevice device_;
  console::Screen screen_{device_};
  test::ScriptedErrorPrompt prompt_;
  tables::Workspace db_{prompt_};
  run::Run run_{screen_, prompt_, db_};
};

// RefreshFixture comes first, so it is built before ::testing::Test; the start directory is \UTIL.
class ExedirRefreshTest : public RefreshFixture, public ::testing::Test {
 protected:
  ExedirRefreshTest() : RefreshFixture("\\UTIL") {}

  // What was put to the run-time error prompt, as "LAYER/NUMBER NAME.EXT"
  // (the subject's file name without its directory, in capitals).
  std::vector<std::string> asked() const {
    std::vector<std::string> out;
    for (const auto& e : prompt_.asked) {
      // The subject is cut after its last backslash (the whole text if there is none, since npos +
      // 1 is 0) and put in capitals. E.g. subject "C:\TQEXE\i_trdef.dbf" with layer DBFNTX and
      // number 1001 gives "DBFNTX/1001 I_TRDEF.DBF".
      std::string name = e.subject.substr(e.subject.find_last_of('\\') + 1);
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      out.push_back(e.layer + "/" + std::to_string(e.number) + " " + name);
    }
    return out;
  }
};

// ---- which directories are refreshed ------------------------------------------

TEST_F(ExedirRefreshTest, DirectoryWithoutVefomEntryIsLeftAloneWithoutALine) {
  // C:\TQEXE has only I_VEFOMX.FRM, which is not the mark. So the tables stay byte for byte, no
  // log line is written and the start directory's I_KONTO.FRM is not copied.
  make_all_tables();
  drives_.write_file("C:\\UTIL\\I_KONTO.FRM", "konto");
  drives_.write_file("C:\\TQEXE\\I_VEFOMX.FRM", "not the mark");
  const std::string dbf = drives_.read_file("C:\\TQEXE\\I_ANDEF.DBF");
  const std::string ntx = drives_.read_file("C:\\TQEXE\\I_ANDEF.NTX");
  const std::string before = location();

  EXPECT_EQ(refresh(), "");

  EXPECT_TRUE(log_lines().empty());
  EXPECT_EQ(drives_.read_file("C:\\TQEXE\\I_ANDEF.DBF"), dbf);
  EXPECT_EQ(drives_.read_file("C:\\TQEXE\\I_ANDEF.NTX"), ntx);
  EXPECT_FALSE(drives_.exists("C:\\TQEXE\\I_KONTO.FRM"));
  EXPECT_EQ(location(), before);
}

TEST_F(ExedirRefreshTest, AnyEntryNamedIVefomMarksTheApplicationDirectory) {
  struct Case {
    const char* name;
    bool is_dir;
  } const cases[] = {{"i_vefom.frm", false}, {"I_VEFOM", false}, {"I_VEFOM.D", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = std::string("C:\\TQEXE\\") + c.name;
    if (c.is_dir) {
      drives_.make_dir(path);
    } else {
      drives_.write_file(path, "form");
    }
    EXPECT_EQ(refresh(), "C:\\TQEXE");
    // Removes the entry through its host path, so the next case starts without a mark.
    std::filesystem::remove_all(drives_.host(path));
  }
}

// ---- the record refresh --------------------------------------------------------

struct GroupCase {
  const char* title;
  std::string_view key;
  std::string (*key_of)(const Row&);
  std::vector<Row> app;
  std::vector<Row> source;
  // key is the application index's key, and key_of gives a record's stored key under it.
  std::vector<Row> expected;  // the application's table afterwards, file order
};

// Taking each case's rows as given, every application record whose group the source has is
// dropped, the rest keep their order, and the source's visible records follow in source order. In
// the first case AA and BB go. CC and CCC stay, since "CCC " does not begin with "CC  ". With
// LEFT(CSOP,2) the whole key is the group, so source group "AA" removes both AA01 and AA02.
const GroupCase kGroupCases[] = {
    {"groups of the source replace the application's, the others stay",
     kKey, usual_key,
     {{"AA", 1, "regi a1"}, {"AA", 2, "regi a2"}, {"BB", 1, "regi b1"}, {"CC", 1, "marad c1"},
      {"BB", 2, "regi b2"}, {"AA", 3, "regi a3"}, {"CCC", 1, "marad ccc"}},
     {{"BB", 1, "uj b1"}, {"BB", 2, "uj b2"}, {"BB", 3, "uj b3"}, {"DD", 1, "uj d1"}, {"AA", 1, "uj a1"}},
     {{"CC", 1, "marad c1"}, {"CCC", 1, "marad ccc"}, {"BB", 1, "uj b1"}, {"BB", 2, "uj b2"},
      {"BB", 3, "uj b3"}, {"DD", 1, "uj d1"}, {"AA", 1, "uj a1"}}},
    {"records deleted beforehand are gone, in every group",
     kKey, usual_key,
     {{"AA", 1, "torolt", true}, {"CC", 1, "marad c1"}, {"CC", 2, "torolt", true}, {"EE", 1, "marad e1"}},
     {{"AA", 1, "uj a1"}},
     {{"CC", 1, "marad c1"}, {"EE", 1, "marad e1"}, {"AA", 1, "uj a1"}}},
    {"a group in two runs of the source is installed whole",
     kKey, usual_key,
     {{"AA", 5, "regi a5"}, {"BB", 5, "regi b5"}, {"CC", 5, "marad c5"}},
     {{"AA", 1, "uj a1"}, {"BB", 1, "uj b1"}, {"AA", 2, "uj a2"}},
     {{"CC", 5, "marad c5"}, {"AA", 1, "uj a1"}, {"BB", 1, "uj b1"}, {"AA", 2, "uj a2"}}},
    {"a key without '+' groups by the whole key",
     "LEFT(CSOP,2)", left2_key,
     {{"AA01", 1, "regi aa01"}, {"AB01", 1, "marad ab01"}, {"AA02", 1, "regi aa02"}, {"BB01", 1, "marad bb01"}},
     {{"AA09", 1, "uj aa09"}},
     {{"AB01", 1, "marad ab01"}, {"BB01", 1, "marad bb01"}, {"AA09", 1, "uj aa09"}}},
    {"deleted source records are neither a group nor installed",
     kKey, usual_key,
     {{"AA", 1, "marad a1"}, {"BB", 1, "regi b1"}},
     {{"AA", 1, "torolt", true}, {"BB", 1, "uj b1"}},
     {{"AA", 1, "marad a1"}, {"BB", 1, "uj b1"}}},
};

TEST_F(ExedirRefreshTest, EachSourceGroupEndsWithExactlyTheSourcesRecords) {
  mark_application_dir();
  make_all_tables();
  for (const GroupCase& c : kGroupCases) {
    SCOPED_TRACE(c.title);
    // Only I_ANDEF and ANDEF are rebuilt for each case; the other tables keep what make_all_tables
    // gave them.
    make_pair("I_ANDEF", "ANDEF", c.app, c.source, c.key);
    const std::string source_bytes = drives_.read_file("C:\\UTIL\\ANDEF.DBF");

    EXPECT_EQ(refresh(), "C:\\TQEXE");

    EXPECT_EQ(rows_of("C:\\TQEXE\\I_ANDEF"), c.expected);
    expect_index_sound("C:\\TQEXE\\I_ANDEF", c.key_of);
    // The source is only read, so its bytes must be unchanged.
    EXPECT_EQ(drives_.read_file("C:\\UTIL\\ANDEF.DBF"), source_bytes);
  }
  EXPECT_TRUE(asked().empty()) << testing::PrintToString(asked());
}

TEST_F(ExedirRefreshTest, EveryDefinitionTableIsRefreshedFromItsOwnSourceAndTheRunGoesBackWhereItWas) {
  mark_application_dir();
  make_all_tables();
  const std::string before = location();

  EXPECT_EQ(refresh(), "C:\\TQEXE");

  for (const char* name : {"ANDEF", "TRDEF", "TPDEF", "OPDEF"}) {
    const std::string app = std::string("C:\\TQEXE\\I_") + name;
    EXPECT_EQ(rows_of(app), (std::vector<Row>{{"ZZ", 1, std::string("uj ") + name}})) << name;
    expect_index_sound(app, usual_key);
  }
  // The log holds a start line naming the application and start directories, then the closing
  // line.
  EXPECT_EQ(log_lines(), (std::vector<std::string>{"FEXEDIRMODOSITO / C:\\TQEXE T=C:\\UTIL",
                                                   "FEXEDIRMODOSITO befejezve!"}));
  EXPECT_TRUE(asked().empty()) << testing::PrintToString(asked());
  EXPECT_EQ(location(), before);
  // The default directory is back to the start directory, and neither alias DEF nor AppAlias is
  // still in use.
  EXPECT_EQ(db_.default_dir(), "\\UTIL");
  EXPECT_EQ(db_.area_of("DEF"), 0);
  EXPECT_EQ(db_.area_of("AppAlias"), 0);
}

// The start directory's tables are only read: a read-only start directory
// (or share) serves them as well as any.
TEST_F(ExedirRefreshTest, AReadOnlyStartDirectoryServesItsTables) {
  mark_application_dir();
  make_all_tables();
  // Makes the host directory behind C:\UTIL read-only; the test is skipped where that cannot be
  // done.
  test::ReadOnlyPlace read_only(drives_.host("C:\\UTIL"));
  if (!read_only.made()) GTEST_SKIP() << read_only.why_not();

  EXPECT_EQ(refresh(), "C:\\TQEXE");

  for (const char* name : {"ANDEF", "TRDEF", "TPDEF", "OPDEF"}) {
    EXPECT_EQ(rows_of(std::string("C:\\TQEXE\\I_") + name),
              (std::vector<Row>{{"ZZ", 1, std::string("uj ") + name}}))
        << name;
  }
  EXPECT_TRUE(asked().empty()) << testing::PrintToString(asked());
  EXPECT_EQ(log_lines(), (std::vector<std::string>{"FEXEDIRMODOSITO / C:\\TQEXE T=C:\\UTIL",
                                                   "FEXEDIRMODOSITO befejezve!"}));
}

TEST_F(ExedirRefreshTest, SourceWithoutVisibleRecordsChangesNothing) {
  mark_application_dir();
  make_all_tables();
  const std::vector<Row> app = {{"", 1, "ures csoport"}, {"AA", 1, "marad"}, {"BB", 1, "torolt", true}};
  // The three sources are empty, one deleted AA record, and one deleted blank-group record. The
  // blank group would match every application record, since every text begins with the empty text.
  // So a counted deleted record would empty the table, but none may change the files.
  const std::vector<std::vector<Row>> sources = {{}, {{"AA", 1, "torolt", true}}, {{"", 1, "torolt", true}}};
  for (const auto& source : sources) {
    make_pair("I_ANDEF", "ANDEF", app, source);
    const std::string dbf = drives_.read_file("C:\\TQEXE\\I_ANDEF.DBF");
    const std::string ntx = drives_.read_file("C:\\TQEXE\\I_ANDEF.NTX");

    EXPECT_EQ(refresh(), "C:\\TQEXE");

    EXPECT_EQ(drives_.read_file("C:\\TQEXE\\I_ANDEF.DBF"), dbf) << source.size();
    EXPECT_EQ(drives_.read_file("C:\\TQEXE\\I_ANDEF.NTX"), ntx) << source.size();
    // The tables after it are refreshed all the same.
    EXPECT_EQ(rows_of("C:\\TQEXE\\I_OPDEF"), (std::vector<Row>{{"ZZ", 1, "uj OPDEF"}}));
  }
}

// ---- tables that cannot be opened -----------------------------------------------

TEST_F(ExedirRefreshTest, TablesThatCannotBeOpenedAreReportedAndTheOthersRefreshed) {
  mark_application_dir();
  make_all_tables();
  // The cases are a missing application table, a missing application index and a missing source
  // table. Each gets one prompt and one log line, and the default answer gives up only that table.
  platform::erase_file("C:\\TQEXE\\I_TRDEF.DBF");
  platform::erase_file("C:\\TQEXE\\I_TPDEF.NTX");
  platform::erase_file("C:\\UTIL\\OPDEF.DBF");
  const std::string tpdef = drives_.read_file("C:\\TQEXE\\I_TPDEF.DBF");
  const std::string opdef = drives_.read_file("C:\\TQEXE\\I_OPDEF.DBF");

  EXPECT_EQ(refresh(), "C:\\TQEXE");

  // Default at each prompt gives that table up.
  EXPECT_EQ(asked(), (std::vector<std::string>{"DBFNTX/1001 I_TRDEF.DBF", "DBFNTX/1003 I_TPDEF.NTX",
                                               "DBFNTX/1001 OPDEF.DBF"}));
  EXPECT_EQ(log_lines(),
            (std::vector<std::string>{
                "FEXEDIRMODOSITO / C:\\TQEXE T=C:\\UTIL",
                run::HU852("Nem tudtam megnyitni (kiz\xA0r\xA2lagosan) az I_TRDEF.DBF f\xA0jlt !!?? C:\\TQEXE"),
                run::HU852("Nem tudtam megnyitni az I_TPDEF.NTX f\xA0jlt !!?? C:\\TQEXE"),
                run::HU852("Nem tudtam megnyitni (olvas\xA0sra) az OPDEF.DBF f\xA0jlt !!?? C:\\UTIL"),
                "FEXEDIRMODOSITO befejezve!"}));
  EXPECT_EQ(rows_of("C:\\TQEXE\\I_ANDEF"), (std::vector<Row>{{"ZZ", 1, "uj ANDEF"}}));
  // I_TPDEF stays as it was because its index is missing, and I_OPDEF stays because its source is
  // missing.
  EXPECT_EQ(drives_.read_file("C:\\TQEXE\\I_TPDEF.DBF"), tpdef);
  EXPECT_EQ(drives_.read_file("C:\\TQEXE\\I_OPDEF.DBF"), opdef);
  EXPECT_EQ(db_.area_of("DEF"), 0);
  EXPECT_EQ(db_.area_of("AppAlias"), 0);
}

TEST_F(ExedirRefreshTest, TableHeldByAnotherProgramIsReportedWithoutAPrompt) {
  mark_application_dir();
  make_all_tables();
  const std::string dbf = drives_.read_file("C:\\TQEXE\\I_ANDEF.DBF");
  // Held exclusively from outside the workspace, so the refresh cannot open it. It must log the
  // failure without a prompt and leave the bytes alone.
  platform::OpenResult held = platform::open_file("C:\\TQEXE\\I_ANDEF.DBF", platform::Share::exclusive,
                                                  platform::Access::read_write);
  ASSERT_TRUE(held.file);

  EXPECT_EQ(refresh(), "C:\\TQEXE");
  held.file->close();

  EXPECT_TRUE(asked().empty()) << testing::PrintToString(asked());
  const std::vector<std::string> lines = log_lines();
  // The start line, the one failure line and the closing line.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1],
            run::HU852("Nem tudtam megnyitni (kiz\xA0r\xA2lagosan) az I_ANDEF.DBF f\xA0jlt !!?? C:\\TQEXE"));
  EXPECT_EQ(drives_.read_file("C:\\TQEXE\\I_ANDEF.DBF"), dbf);
  EXPECT_EQ(rows_of("C:\\TQEXE\\I_TRDEF"), (std::vector<Row>{{"ZZ", 1, "uj TRDEF"}}));
}

TEST_F(ExedirRefreshTest, IndexKeyThatCannotBeReadAsAGroupKeyLeavesTheTable) {
  mark_application_dir();
  make_all_tables();
  // Cut before its "+", this key is no expression.
  make_pair("I_ANDEF", "ANDEF", {{"AA", 1, "regi"}}, {{"AA", 1, "uj"}}, "UPPER(CSOP+SZOV)");
  const std::string dbf = drives_.read_file("C:\\TQEXE\\I_ANDEF.DBF");

  EXPECT_EQ(refresh(), "C:\\TQEXE");

  const std::vector<std::string> lines = log_lines();
  ASSERT_EQ(lines.size(), 3u);
  // The log shows the key as cut before its first "+".
  EXPECT_EQ(lines[1], run::HU852("Nem \x82rtelmezhet\x8B az I_ANDEF.NTX kulcsa: 'UPPER(CSOP' !!?? C:\\TQEXE"));
  EXPECT_EQ(drives_.read_file("C:\\TQEXE\\I_ANDEF.DBF"), dbf);
  EXPECT_EQ(rows_of("C:\\TQEXE\\I_TRDEF"), (std::vector<Row>{{"ZZ", 1, "uj TRDEF"}}));
}

// ---- the form-file families --------------------------------------------------

TEST_F(ExedirRefreshTest, TheThreeFamiliesAreCopiedIntoTheApplicationDirectory) {
  mark_application_dir();
  make_all_tables();
  // Only the I_VEFOM, I_KONTO and I_TRFOM families are copied. The new I_VEFOM.FRM replaces the
  // marking form, and I_OTHER.FRM stays behind.
  drives_.write_file("C:\\UTIL\\I_VEFOM.FRM", "new form");
  drives_.write_file("C:\\UTIL\\I_KONTO.FRM", "konto");
  drives_.write_file("C:\\UTIL\\I_TRFOM.FRM", "trfom");
  drives_.write_file("C:\\UTIL\\I_OTHER.FRM", "other");

  EXPECT_EQ(refresh(), "C:\\TQEXE");

  EXPECT_EQ(drives_.read_file("C:\\TQEXE\\I_VEFOM.FRM"), "new form");
  EXPECT_EQ(drives_.read_file("C:\\TQEXE\\I_KONTO.FRM"), "konto");
  EXPECT_EQ(drives_.read_file("C:\\TQEXE\\I_TRFOM.FRM"), "trfom");
  EXPECT_FALSE(drives_.exists("C:\\TQEXE\\I_OTHER.FRM"));
}

}  // namespace
}  // namespace rz::definitions
