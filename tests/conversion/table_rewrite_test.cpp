/*
 * Tests rewrite_table and key_names_field against a three-record table I_TVEVO. The table has one
 * deleted record and two index files, one on S_VEVOS and one on UPPER(S_KTNEV). The fixture builds
 * the table fresh on a temporary C drive for each test, and its shout callback changes S_KTNEV in
 * every record the open area still reaches. The tests check three things. A finished rewrite keeps
 * record order and deletion marks, and rebuilds only the indexes whose key names the changed
 * field. An abandoned or faulted rewrite leaves the table and index bytes as they were. No
 * tvevo.dbf, tvevo1.ntx or tvevo.jnl is left behind.
 */
#include "conversion/table_rewrite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/runtime_error.h"
#include "console/screen.h"
#include "platform/fs.h"
#include "platform/headless/headless_device.h"
#include "run/run.h"
#include "support/scripted_error_prompt.h"
#include "support/table_builder.h"
#include "support/temp_drives.h"
#include "tables/ntx/ntx_check.h"
#include "tables/ntx_table_check.h"
#include "tables/workspace.h"

namespace rz::conversion {
namespace {

// Directory that holds every file of these tests; it is also the workspace's default directory.
const char* const kDir = "C:\\DATA";

// Full path of a file under kDir, e.g. at("I_TVEVO.DBF") gives "C:\DATA\I_TVEVO.DBF".
std::string at(std::string_view name) { return std::string(kDir) + "\\" + std::string(name); }

// A key names a field only when the name stands as a whole word, in any case, alone, inside a call
// or behind an alias arrow. "S_KTNEV2" and "XS_KTNEV" show that a letter or digit joined on either
// side spoils the match, and the empty key names nothing.
TEST(KeyNamesField, WholeFieldNamesInAnyCaseAndBehindAnAlias) {
  const std::vector<std::string> parts{"S_KTNEV", "S_HAZSZ"};
  struct Case {
    const char* key;
    bool names;
  } cases[] = {
      {"S_KTNEV", true},
      {"upper(s_ktnev)+STR(S_VEVOS,6)", true},
      {"tvevo->S_HAZSZ", true},
      {"S_VEVOS", false},
      {"S_KTNEV2", false},    // another field that begins alike
      {"XS_KTNEV", false},
      {"UPPER(S_NEV)", false},
      {"", false},
  };
  // The key is streamed into the expectation so that a failure shows which case broke.
  for (const Case& c : cases) EXPECT_EQ(key_names_field(c.key, parts), c.names) << c.key;
}

class TableRewriteTest : public ::testing::Test {
 protected:
  // The table is written as raw bytes in this order: "Petofi" (3), "Arany" (1, marked deleted),
  // "Kossuth" (2). Both index files are made afterwards through the workspace, so they match those
  // records from the start.
  TableRewriteTest() {
    drives_.make_dir(kDir);
    db_.set_default_dir(kDir);
    test::RawTable t({{"S_VEVOS", 'N', 6, 0}, {"S_KTNEV", 'C', 30, 0}});
    t.row({"3", "Petofi"});
    t.row({"1", "Arany"}, /*deleted=*/true);
    t.row({"2", "Kossuth"});
    drives_.write_file(at("I_TVEVO.DBF"), t.bytes());
    make_index("I_TVEVO1", "S_VEVOS");
    make_index("I_TVEVO2", "UPPER(S_KTNEV)");
  }

  // Opens I_TVEVO in area 0 under alias MK, creates the index file on `key` and closes the area,
  // so no test starts with the table held open. A failed ASSERT here returns only from this
  // helper.
  void make_index(std::string_view file, std::string_view key) {
    db_.DBSELECTAREA(0);
    ASSERT_TRUE(db_.DBUSEAREA(false, "I_TVEVO", "MK", false));
    ASSERT_TRUE(db_.DBCREATEINDEX(file, key));
    db_.DBCLOSEAREA();
  }

  // Every record of the table in its index file once, with the key it gives now.
  void expect_index_matches(std::string_view file) {
    // The index is opened shared and read-only. check_ntx_with_table compares its entries with the
    // keys the table's records give now, so an empty error and no problems mean the index is
    // sound.
    auto opened = platform::open_file(at(file), platform::Share::shared, platform::Access::read_only);
    ASSERT_TRUE(opened.file) << file;
    const tables::NtxTableCheck checked = tables::check_ntx_with_table(*opened.file, db_, at("I_TVEVO.DBF"));
    EXPECT_EQ(checked.error, "") << file;
    for (const std::string& p : checked.result.problems) ADD_FAILURE() << file << ": " << p;
  }

  // Renames every visible record's S_KTNEV to upper case.
  bool shout() {
    // Walks from the current record to EOF and relies on rewrite_table having placed the area on
    // its first record. Each name becomes "X" plus its ASCII upper case ('a'..'z' less 32), so
    // "Petofi" becomes "XPETOFI" and every reached record really changes. It always returns true,
    // so the rewrite is never abandoned by it.
    while (!db_.EOF_()) {
      const std::string name = db_.FIELDGET("S_KTNEV").text;
      std::string upper;
      for (char c : name) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
      db_.FIELDPUT("S_KTNEV", Value::Text("X" + upper));
      db_.DBSKIP(1);
    }
    return true;
  }

  // Reads the table file straight from the drive, past the workspace, so the result is what is on
  // disk.
  test::RawView table() { return test::read_raw(drives_.read_file(at("I_TVEVO.DBF"))); }

  // Declaration order matters: each member is built from the ones declared before it (screen_ from
  // device_, db_ from errors_, run_ from the three before it).
  test::TempDrives drives_{"C", 'C', ""};
  platform::HeadlessDevice device_;
  console::Screen screen_{device_};
  test::ScriptedErrorPrompt errors_;
  tables::Workspace db_{errors_};
  run::Run run_{screen_, errors_, db_};
};

TEST_F(TableRewriteTest, RecordsChangeInPlaceAndOnlyIndexesOverChangedFieldsAreRebuilt) {
  // I_TVEVO1 is keyed on S_VEVOS, which the change never touches, so its bytes must come out
  // identical.
  const std::string untouched_index = drives_.read_file(at("I_TVEVO1.ntx"));

  const Rewrite r = rewrite_table(run_, "I_TVEVO", {"S_KTNEV"}, [&] { return shout(); });

  EXPECT_EQ(r.outcome, Rewrite::Outcome::replaced);
  // Only I_TVEVO2, keyed on UPPER(S_KTNEV), names the changed field.
  EXPECT_EQ(r.indexes_rebuilt, 1);
  EXPECT_TRUE(r.indexes_left.empty());
  const test::RawView v = table();
  ASSERT_EQ(v.records.size(), 3u);
  // Record numbers and the deleted record as they were; the deleted one is
  // not visible to the change.
  EXPECT_EQ(test::field_bytes(v, 0, 1).substr(0, 7), "XPETOFI");
  // The first byte of a DBF record is its deletion flag. Record 2 keeps '*' and its old "Arany"
  // because shout never reaches a deleted record.
  EXPECT_EQ(v.records[1][0], '*');
  EXPECT_EQ(test::field_bytes(v, 1, 1).substr(0, 5), "Arany");
  EXPECT_EQ(test::field_bytes(v, 2, 1).substr(0, 8), "XKOSSUTH");
  EXPECT_EQ(drives_.read_file(at("I_TVEVO1.ntx")), untouched_index);
  expect_index_matches("I_TVEVO1.ntx");
  expect_index_matches("I_TVEVO2.ntx");
  // No leftover tvevo files, no area left in use and no error prompt once the rewrite has
  // finished.
  EXPECT_FALSE(drives_.exists(at("tvevo.dbf")));
  EXPECT_FALSE(drives_.exists(at("tvevo1.ntx")));
  EXPECT_FALSE(drives_.exists(at("tvevo.jnl")));
  EXPECT_FALSE(db_.USED());
  EXPECT_TRUE(errors_.asked.empty());
}

TEST_F(TableRewriteTest, AnAbandonedRewriteLeavesEveryFileAsItWas) {
  const std::string before = drives_.read_file(at("I_TVEVO.DBF"));
  const std::string index = drives_.read_file(at("I_TVEVO2.ntx"));

  // The callback changes the records and then returns false, which asks for the rewrite to be
  // given up.
  const Rewrite r = rewrite_table(run_, "I_TVEVO", {"S_KTNEV"}, [&] {
    shout();
    return false;
  });

  EXPECT_EQ(r.outcome, Rewrite::Outcome::abandoned);
  EXPECT_EQ(drives_.read_file(at("I_TVEVO.DBF")), before);
  EXPECT_EQ(drives_.read_file(at("I_TVEVO2.ntx")), index);
  EXPECT_FALSE(drives_.exists(at("tvevo.dbf")));
  EXPECT_FALSE(drives_.exists(at("tvevo.jnl")));
}

TEST_F(TableRewriteTest, AFailureBeforeTheTableIsInPlaceChangesNothing) {
  const std::string before = drives_.read_file(at("I_TVEVO.DBF"));
  const std::string index = drives_.read_file(at("I_TVEVO2.ntx"));
  int failed = 0, replaced = 0;
  // Each fault kind is injected at its 1st, 2nd, ... occurrence until a run performs fewer
  // operations of that kind than nth. Every try must end either replaced, with the new contents,
  // or fully restored. Both outcomes have to occur at least once over all the tries.
  for (platform::Fault kind : {platform::Fault::write, platform::Fault::flush, platform::Fault::rename}) {
    for (int nth = 1;; ++nth) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(kind) << " #" << nth);
      // Puts the original table and index back before each try.
      drives_.write_file(at("I_TVEVO.DBF"), before);
      drives_.write_file(at("I_TVEVO2.ntx"), index);
      // What an index replacement refused after the table's keeps for the
      // next run goes, so that each try starts alike.
      for (const char* left : {"tvevo.dbf", "tvevo1.ntx", "tvevo2.ntx", "tvevo.jnl"}) {
        if (drives_.exists(at(left))) platform::erase_file(at(left));
      }
      platform::clear_faults();
      platform::inject_fault(kind, nth);
      // If rewrite_table throws ProgramExit, r keeps its default value; any outcome other than
      // replaced is then checked as a full restore.
      Rewrite r;
      try {
        r = rewrite_table(run_, "I_TVEVO", {"S_KTNEV"}, [&] { return shout(); });
      } catch (const ProgramExit&) {
      }
      // Read before clear_faults, which resets the count.
      const bool hit = platform::fault_count(kind) >= nth;
      platform::clear_faults();
      // Closes any area an interrupted rewrite left open before the files are read and the next
      // try starts.
      db_.DBCLOSEALL();
      if (r.outcome == Rewrite::Outcome::replaced) {
        ++replaced;
        // A replaced outcome despite the fault means the fault fell after the table was in place,
        // so the new contents must be there.
        EXPECT_EQ(test::field_bytes(table(), 0, 1).substr(0, 7), "XPETOFI");
      } else {
        ++failed;
        EXPECT_EQ(drives_.read_file(at("I_TVEVO.DBF")), before);
        EXPECT_EQ(drives_.read_file(at("I_TVEVO2.ntx")), index);
        EXPECT_FALSE(drives_.exists(at("tvevo.dbf")));
      }
      if (!hit) break;
    }
  }
  EXPECT_GT(failed, 0);
  EXPECT_GT(replaced, 0);
}

}  // namespace
}  // namespace rz::conversion
