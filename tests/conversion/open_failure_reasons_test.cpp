// A customer table that cannot be opened for the extension is left as it
// was, and the progress line and the summary say why in words: held by
// another program, read-only, corrupt (naming the check that failed), not
// found, path too long; and why its extension failed (no space). An error
// window for the table names its folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/runtime_error.h"
#include "console/screen.h"
#include "conversion/partner_table.h"
#include "conversion/public_space_types.h"
#include "platform/fs.h"
#include "platform/headless/headless_device.h"
#include "run/log_code_page.h"
#include "run/progress_log.h"
#include "run/run.h"
#include "support/cp852_text.h"
#include "support/scripted_error_prompt.h"
#include "support/table_builder.h"
#include "support/temp_drives.h"
#include "tables/workspace.h"

namespace rz::conversion {
namespace {

namespace fs = std::filesystem;
using test::cp852;
using test::RawTable;

const char* const kDir = "C:\\DATA";
const char* const kTable = "C:\\DATA\\I_TVEVO.DBF";

std::string customers() {
  RawTable t({{"S_VEVOS", 'N', 6, 0}, {"S_VECI2", 'C', 40, 0}});
  t.row({"12", cp852("Petőfi utca 12")}).row({"13", cp852("Fő tér 1")});
  return t.bytes();
}

// The table with one byte changed.
std::string with_byte(std::size_t at, char value) {
  std::string t = customers();
  t[at] = value;
  return t;
}

class OpenFailureReasons : public ::testing::Test {
 protected:
  OpenFailureReasons() {
    drives_.make_dir(kDir);
    db_.set_default_dir(kDir);
    run::create_log(run_, "C:\\RUN.LOG");
  }
  ~OpenFailureReasons() override { run::close_log(run_); }

  // Runs the extension on the table as it stands; the last progress line
  // (back in code page 852) and the reason the summary gives.
  void extend(std::string& line, std::string& reason) {
    EXPECT_TRUE(FVEVOPARTNSTRUK(run_, "I_TVEVO", AKTJELLEG_));
    const std::string log = drives_.read_file("C:\\RUN.LOG");
    line = log.substr(log.rfind("\r\n") + 2);
    ASSERT_EQ(run_.summary.tables_left.size(), 1u);
    EXPECT_EQ(run_.summary.tables_left[0].what, "C:\\DATA\\I_TVEVO");
    reason = run_.summary.tables_left[0].reason;
  }

  test::TempDrives drives_{"C", 'C', "\\DATA"};  // the current folder, as in a run
  platform::HeadlessDevice device_;
  console::Screen screen_{device_};
  test::ScriptedErrorPrompt errors_;
  tables::Workspace db_{errors_};
  run::Run run_{screen_, errors_, db_};
  const PublicSpaceTable AKTJELLEG_ = FKOZTERULETEK();
};

TEST_F(OpenFailureReasons, EachFailureInWords) {
  const std::string good = customers();
  struct Case {
    const char* what;
    std::string bytes;  // the table file
    const char* words;  // the reason after "nem nyitható meg"
  } cases[] = {
      {"not a table", "not a table", "sérült: a fejléc csonka"},
      {"unknown version", with_byte(0, '\x7F'), "sérült: ismeretlen a verziója"},
      {"header length below 32", with_byte(8, 10) , "sérült: hibás a fejléc hossza"},
      {"header past the end", with_byte(9, '\x7F'), "sérült: a fejléc hosszabb a fájlnál"},
      {"fewer records than counted", with_byte(4, 9), "sérült: kevesebb rekord van benne, mint amennyit a fejléc mond"},
      {"a torn last record", good.substr(0, good.size() - 1) + " 14", "sérült: csonka az utolsó rekord"},
      {"unknown field type", with_byte(32 + 11, 'X'), "sérült: ismeretlen mezőtípus"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    run_.summary = run::RunSummary{};
    errors_.asked.clear();
    drives_.write_file(kTable, c.bytes);
    std::string line, reason;
    extend(line, reason);
    EXPECT_EQ(reason, cp852("nem nyitható meg (") + cp852(c.words) + ")");
    EXPECT_EQ(line, run::HU852(cp852("I_TVEVO.DBF nem nyitható meg (") + cp852(c.words) + "), kimarad!!"));
    EXPECT_EQ(drives_.read_file(kTable), c.bytes);  // left as it was
    // The error window named the table's folder.
    ASSERT_EQ(errors_.asked.size(), 1u);
    EXPECT_EQ(errors_.asked[0].number, 1012);
    EXPECT_EQ(errors_.asked[0].folder, "C:\\DATA");
  }
}

TEST_F(OpenFailureReasons, HeldByAnotherProgram) {
  drives_.write_file(kTable, customers());
  auto held = platform::open_file(kTable, platform::Share::shared, platform::Access::read_only);
  ASSERT_TRUE(held.file);
  std::string line, reason;
  extend(line, reason);
  EXPECT_EQ(reason, cp852("nem nyitható meg (egy másik program használja (32))"));
  EXPECT_EQ(line, run::HU852(cp852("I_TVEVO.DBF nem nyitható meg (egy másik program használja (32)), kimarad!!")));
  EXPECT_TRUE(errors_.asked.empty());  // no window for a table held elsewhere
}

TEST_F(OpenFailureReasons, NotFoundAndAPathTooLong) {
  std::string line, reason;
  extend(line, reason);
  EXPECT_EQ(reason, cp852("nem nyitható meg (nem található (2))"));
  ASSERT_EQ(errors_.asked.size(), 1u);
  EXPECT_EQ(errors_.asked[0].text(), "Error DBFNTX/1001  Open error: I_TVEVO.dbf");
  EXPECT_EQ(errors_.asked[0].folder, "C:\\DATA");

  run_.summary = run::RunSummary{};
  db_.set_default_dir("C:\\" + std::string(250, 'A'));
  EXPECT_TRUE(FVEVOPARTNSTRUK(run_, "I_TVEVO", AKTJELLEG_));
  ASSERT_EQ(run_.summary.tables_left.size(), 1u);
  EXPECT_EQ(run_.summary.tables_left[0].reason, cp852("nem nyitható meg (túl hosszú az útvonal (206))"));
}

TEST_F(OpenFailureReasons, NoSpaceForTheExtendedTable) {
  drives_.write_file(kTable, customers());
  const std::string before = drives_.read_file(kTable);
  run::close_log(run_);  // no log lines: the first write is the extension's own
  platform::inject_fault(platform::Fault::write, 1);  // the disk is full from the first write on
  EXPECT_TRUE(FVEVOPARTNSTRUK(run_, "I_TVEVO", AKTJELLEG_));
  platform::clear_faults();
  ASSERT_EQ(run_.summary.tables_left.size(), 1u);
  EXPECT_EQ(run_.summary.tables_left[0].reason, cp852("a bővítés nem sikerült (nincs elég hely (112))"));
  EXPECT_EQ(drives_.read_file(kTable), before);
  EXPECT_FALSE(drives_.exists("C:\\DATA\\tvevo.dbf"));
}

TEST_F(OpenFailureReasons, ReadOnly) {
  drives_.write_file(kTable, customers());
  const fs::path host = drives_.host(kTable);
  fs::permissions(host, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  if (std::fstream(host, std::ios::in | std::ios::out)) {
    fs::permissions(host, fs::perms::owner_all);
    GTEST_SKIP() << "this user may write a read-only file (an administrator's account)";
  }
  std::string line, reason;
  extend(line, reason);
  fs::permissions(host, fs::perms::owner_all);
  EXPECT_EQ(reason, cp852("nem nyitható meg (csak olvasható (5))"));
  EXPECT_TRUE(errors_.asked.empty());
}

}  // namespace
}  // namespace rz::conversion
