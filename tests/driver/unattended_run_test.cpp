// Whole runs without an operator, in-process: the answers given beforehand,
// no key waited for, every progress line echoed as it is logged, errors
// answered Default where that leaves the file as it was and otherwise ended
// as with Quit; the same files and log as an operator's run with the same
// answers; backups of every folder changed, and undo back to the original
// bytes and time stamps.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "recovery/undo.h"
#include "base/runtime_error.h"
#include "console/unattended_error_prompt.h"
#include "console/screen.h"
#include "run/log_code_page.h"
#include "driver/program.h"
#include "driver/undo_run.h"
#include "platform/fs.h"
#include "platform/testing.h"
#include "platform/headless/headless_device.h"
#include "support/cp852_text.h"
#include "support/hold_file_child.h"
#include "support/run_harness.h"
#include "support/table_builder.h"
#include "support/temp_drives.h"
#include "support/two_folder_installation.h"
#include "tables/workspace.h"

namespace rz::driver {
namespace {

namespace fs = std::filesystem;
using test::cp852;
using test::RawTable;

constexpr const char* kLog = "C:\\RIREZODO\\VevOdedivozeRuvaviriro.LOG";
constexpr int kEnter = 13;

// A run of the program without an operator, wired as main() wires one.
struct UnattendedHarness {
  UnattendedHarness() {
    run.settings.unattended = true;
    run.settings.echo = [this](std::string_view line) { echoed.emplace_back(line); };
  }
  test::TempDrives drives{"CD", 'C', "\\RIREZODO"};
  platform::HeadlessDevice device;
  console::Screen screen{device};
  std::vector<std::string> reported;
  console::UnattendedErrorPrompt errors{[this](const std::string& text) {
    reported.push_back(text);
    run.FTCMOZI(text);
  }};
  tables::Workspace db{errors};
  run::Run run{screen, errors, db};
  std::vector<std::string> echoed;
};

// The two-folder installation: D:\DATA has customers (one deleted) and one
// partner; D:\LEER has an empty invoice table.
void write_installation(const test::TempDrives& drives, tables::Workspace& db) {
  RawTable customers({{"S_VEVOS", 'N', 5}, {"S_VENEV", 'C', 20}, {"S_VECI2", 'C', 40}});
  customers.row({"12", "Kiss Bt.", cp852("Petőfi utca 12")})
      .row({"14", cp852("Régi Kft."), cp852("Ady Endre út 3")}, /*deleted=*/true)
      .row({"13", "Nagy Kft.", cp852("Fő tér 1")});
  RawTable partners({{"R_KOD", 'N', 5}, {"R_UTCAN", 'C', 40}});
  partners.row({"1", cp852("Kossuth tér 1")});
  EXPECT_TRUE(test::write_two_folder_installation(drives, db, customers, partners));
  test::stamp_files_long_ago(drives);
}

// Every file under the drives but the backups, the logs and the reports.
std::map<std::string, test::HostEntry> files_of(const test::TempDrives& drives) {
  auto files = test::host_tree(drives);
  std::erase_if(files, [](const auto& e) {
    const std::string& rel = e.first;
    return e.second.is_dir || rel.find("RIREZODO.BAK") != std::string::npos || rel.ends_with(".LOG") ||
           rel.ends_with(".CSV");
  });
  return files;
}

// The key of a Windows path in files_of.
std::string key_of(const test::TempDrives& drives, std::string_view path) {
  return fs::relative(drives.host(path), drives.base()).generic_string();
}

std::map<std::string, std::string> bytes_of(const std::map<std::string, test::HostEntry>& files) {
  std::map<std::string, std::string> out;
  for (const auto& [name, state] : files) out[name] = state.bytes;
  return out;
}

std::string logged(const char* utf8) { return run::HU852(cp852(utf8)); }

// The log's lines (after the leading CR LF).
std::vector<std::string> log_lines(const std::string& log) {
  std::vector<std::string> out;
  std::size_t at = 2;
  while (at <= log.size()) {
    const std::size_t end = log.find("\r\n", at);
    out.push_back(log.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 2;
  }
  return out;
}

TEST(UnattendedRun, SameFilesAndLogAsAnOperatorsRunWithTheSameAnswers) {
  std::map<std::string, std::string> operator_files;
  std::string operator_log;
  {
    test::RunHarness h("CD", 'C', "\\RIREZODO");
    write_installation(h.drives, h.db);
    // Enter at the prompt; "I" for the empty invoice table of D:\LEER would
    // come second: the operator answers "I" to marking D:\DATA, then "N" to
    // the empty table (which ends the batch file), then the final key.
    h.device.push_key(kEnter);
    h.device.push_key('I', 100'000);
    h.device.push_key('N', 200'000);
    h.device.push_key(' ', 10'000'000);
    // D:\LEER is left alone: something undone.
    ASSERT_EQ(run_program(h.run), 2);
    EXPECT_EQ(h.device.keys_left(), 0u);
    operator_files = bytes_of(files_of(h.drives));
    operator_log = test::mask_times(h.drives.read_file(kLog));
  }
  UnattendedHarness u;
  write_installation(u.drives, u.db);
  ASSERT_EQ(run_program(u.run), 2);
  EXPECT_EQ(u.device.tones().size(), 0u);
  EXPECT_EQ(bytes_of(files_of(u.drives)), operator_files);
  const std::string log = u.drives.read_file(kLog);
  EXPECT_EQ(test::mask_times(log), operator_log);
  EXPECT_NE(log.find(logged("1 darab vevő számlával érintettségét találtam!")), std::string::npos) << log;
  EXPECT_EQ(log.find(logged("A 'D:\\LEER' mappa NAV-os előkészítése ...")), std::string::npos) << log;
  // Each line echoed as the log took it: the same lines, in the same order
  // (the log holds converted lines in code page 1250).
  const auto lines = log_lines(log);
  ASSERT_EQ(u.echoed.size(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_TRUE(lines[i] == run::HU852(u.echoed[i]) || lines[i] == u.echoed[i]) << i << ": " << lines[i];
  }
  EXPECT_TRUE(u.reported.empty());
}

TEST(UnattendedRun, AnswersGivenBeforehand) {
  struct Case {
    std::string control_dir;
    char empty_invoices, mark;
    bool leer_prepared;
    const char* count_line;
  };
  for (const Case& c : {Case{"TQEXE", 'N', 'I', false, "1 darab vevő számlával érintettségét találtam!"},
                        Case{"TQEXE", 'I', 'N', true, "0 darab vevő számlával érintettségét találtam!"},
                        Case{"TQEXE", 'I', 'I', true, "1 darab vevő számlával érintettségét találtam!"},
                        Case{"MASIK", 'N', 'I', false, nullptr}}) {
    UnattendedHarness u;
    write_installation(u.drives, u.db);
    u.run.settings.control_dir = c.control_dir;
    u.run.settings.empty_invoices = c.empty_invoices;
    u.run.settings.mark = c.mark;
    // Without the empty table's folder, or without a drive, something is undone.
    ASSERT_EQ(run_program(u.run), c.leer_prepared ? 0 : 2) << c.control_dir << c.empty_invoices << c.mark;
    const std::string log = u.drives.read_file(kLog);
    const std::string where = c.control_dir + c.empty_invoices + c.mark;
    EXPECT_NE(log.find(logged(("A vizsgálandó Drive-ok: '" + std::string(c.count_line ? "D" : "") + "'").c_str())),
              std::string::npos)
        << where;
    EXPECT_EQ(log.find(logged("A 'D:\\LEER' mappa NAV-os előkészítése ...")) != std::string::npos, c.leer_prepared)
        << where;
    if (c.count_line != nullptr) {
      EXPECT_NE(log.find(logged(c.count_line)), std::string::npos) << where;
    }
    EXPECT_EQ(u.device.keys_left(), 0u);
  }
}

TEST(UnattendedRun, LogFolderGivenBeforehand) {
  UnattendedHarness u;
  write_installation(u.drives, u.db);
  u.run.settings.log_dir = "D:\\NAPLOK";
  ASSERT_EQ(run_program(u.run), 2);  // D:\LEER is left alone
  EXPECT_FALSE(u.drives.exists(kLog));
  const std::string log = u.drives.read_file("D:\\NAPLOK\\VevOdedivozeRuvaviriro.LOG");
  EXPECT_NE(log.find(logged("Az előkészítés befejezve! <ENTER>")), std::string::npos);
}

TEST(UnattendedRun, ACorruptTableIsLoggedAnsweredDefaultAndLeftAsItWas) {
  UnattendedHarness u;
  write_installation(u.drives, u.db);
  // The customer table's header claims more records than the file holds.
  std::string table = u.drives.read_file("D:\\DATA\\I_TVEVO.DBF");
  table[4] = 99;
  u.drives.write_file("D:\\DATA\\I_TVEVO.DBF", table);
  const auto before = files_of(u.drives);
  const int code = run_program(u.run);
  ASSERT_FALSE(u.reported.empty());
  EXPECT_NE(u.reported[0].find("Corruption detected"), std::string::npos) << u.reported[0];
  // Each error is reported with a line of the answer taken after it.
  ASSERT_GE(u.reported.size(), 2u);
  EXPECT_EQ(u.reported[1], cp852("  Válasz: Default (mappa: D:\\DATA)"));
  EXPECT_EQ(u.errors.defaults_taken(), static_cast<int>(u.reported.size()) / 2);
  EXPECT_EQ(code, 2);  // an error answered Default leaves something undone
  const std::string log = u.drives.read_file(kLog);
  EXPECT_NE(log.find(u.reported[0]), std::string::npos) << log;
  const auto after = files_of(u.drives);
  for (const char* path : {"D:\\DATA\\I_TVEVO.DBF", "D:\\DATA\\I_TVEVO1.NTX"}) {
    EXPECT_EQ(after.at(key_of(u.drives, path)), before.at(key_of(u.drives, path))) << path;
  }
}

TEST(UnattendedRun, AnErrorWithoutDefaultEndsTheRunAsQuitWithNothingLost) {
  UnattendedHarness u;
  write_installation(u.drives, u.db);
  // An index of the customer table whose key names a field the table does
  // not have: evaluating it offers no Default.
  u.drives.write_file("D:\\OTHER\\O.DBF", RawTable({{"S_NOPE", 'C', 5}}).bytes());
  ASSERT_TRUE(u.db.DBUSEAREA(true, "D:\\OTHER\\O.DBF", "MAKE", false, false));
  ASSERT_TRUE(u.db.DBCREATEINDEX("D:\\DATA\\I_TVEVO9.NTX", "S_NOPE"));
  u.db.DBCLOSEALL();
  const auto before = files_of(u.drives);
  EXPECT_EQ(run_program(u.run), 1);
  ASSERT_GE(u.reported.size(), 2u);
  EXPECT_EQ(u.errors.defaults_taken(), static_cast<int>(u.reported.size()) / 2 - 1);
  EXPECT_EQ(u.reported.back().substr(0, 14), cp852("  Válasz: Quit"));
  const auto after = files_of(u.drives);
  for (const char* path : {"D:\\DATA\\I_TVEVO.DBF", "D:\\DATA\\I_TVEVO1.NTX", "D:\\DATA\\I_TVEVO9.NTX"}) {
    EXPECT_EQ(after.at(key_of(u.drives, path)), before.at(key_of(u.drives, path))) << path;
  }
  EXPECT_FALSE(u.drives.exists("D:\\DATA\\tvevo.dbf"));
  // The log holds the error's full text and was closed.
  EXPECT_NE(u.drives.read_file(kLog).find(u.reported[u.reported.size() - 2]), std::string::npos);
  EXPECT_EQ(u.run.state.NLOGFNBR, 0);
}

TEST(UnattendedRun, ATableHeldByAnotherProcessIsLeftAsItWasAndTheRunEnds) {
  UnattendedHarness u;
  write_installation(u.drives, u.db);
  const auto before = files_of(u.drives);
  test::HoldFileChild holder({"open", u.drives.host("D:\\DATA\\I_TVEVO.DBF").string(), "exclusive"},
                             u.drives.base());
  ASSERT_TRUE(holder.wait_ready());
  EXPECT_EQ(run_program(u.run), 2);  // the held table is left alone
  holder.release();
  EXPECT_EQ(holder.wait(), 0) << "the helper did not hold the table";
  // The held table and its index are as they were; the partner table of the
  // folder was prepared, and saved first.
  const auto after = files_of(u.drives);
  for (const char* path : {"D:\\DATA\\I_TVEVO.DBF", "D:\\DATA\\I_TVEVO1.NTX"}) {
    EXPECT_EQ(after.at(key_of(u.drives, path)).bytes, before.at(key_of(u.drives, path)).bytes) << path;
  }
  const std::string log = u.drives.read_file(kLog);
  EXPECT_NE(log.find(logged("I_TVEVO.DBF nem nyitható meg (egy másik program használja (32)), kimarad!!")),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(logged("I_PARTN.DBF struktúra bővítése 8 darab mezővel ...")), std::string::npos) << log;
  const std::string backup = recovery::newest_backup("D:\\DATA");
  ASSERT_FALSE(backup.empty());
  EXPECT_EQ(u.drives.read_file(backup + "\\I_PARTN.DBF"), before.at(key_of(u.drives, "D:\\DATA\\I_PARTN.DBF")).bytes);
  EXPECT_FALSE(u.drives.exists(backup + "\\I_TVEVO.DBF"));
  // Saved in full: D:\DATA is not left alone for want of a backup.
  EXPECT_EQ(log.find(logged("mentése nem sikerült")), std::string::npos) << log;
  EXPECT_EQ(log.find(logged("kevés a szabad hely a mentéshez")), std::string::npos) << log;
}

TEST(Backups, TooLittleSpaceLeavesEveryFolderAloneWithALine) {
  UnattendedHarness u;
  write_installation(u.drives, u.db);
  const auto before = files_of(u.drives);
  platform::testing::inject_free_space(1000);
  const int code = run_program(u.run);
  platform::testing::inject_free_space(-1);
  EXPECT_EQ(code, 2);
  EXPECT_EQ(files_of(u.drives), before);
  const std::string log = u.drives.read_file(kLog);
  EXPECT_NE(log.find(logged("'D:\\DATA' mappában kevés a szabad hely a mentéshez (")), std::string::npos) << log;
  EXPECT_NE(log.find(logged(" van), a mappa kimarad!!")), std::string::npos) << log;
  ASSERT_FALSE(u.run.summary.folders_left.empty());
  EXPECT_EQ(u.run.summary.folders_left[0].what, "D:\\DATA");
  EXPECT_FALSE(u.drives.exists("D:\\DATA\\RIREZODO.BAK"));
}

TEST(Backups, TurnedOffTheRunMakesNone) {
  UnattendedHarness u;
  write_installation(u.drives, u.db);
  u.run.backups.set_enabled(false);
  ASSERT_EQ(run_program(u.run), 2);  // D:\LEER is left alone
  EXPECT_FALSE(u.drives.exists("D:\\DATA\\RIREZODO.BAK"));
  EXPECT_NE(u.drives.read_file("D:\\DATA\\I_TVEVO.DBF").find("S_KTNEV"), std::string::npos);
}

// A run, then the undo: every file as before, byte for byte and with its
// time stamp; a folder changed since is refused while the others are
// restored; a second undo restores nothing and says so (exit code 2).
class RunAndUndo : public ::testing::Test {
 protected:
  RunAndUndo() {
    write_installation(u.drives, u.db);
    u.run.settings.empty_invoices = 'I';  // both folders are prepared
    original = files_of(u.drives);
    EXPECT_EQ(run_program(u.run), 0);
    EXPECT_NE(files_of(u.drives), original);
  }
  // A second run context on the same drives: the undo.
  int undo(bool dry_run, std::vector<std::string>* echoed = nullptr) {
    platform::HeadlessDevice device;
    console::Screen screen{device};
    console::UnattendedErrorPrompt errors{nullptr};
    tables::Workspace db{errors};
    run::Run run{screen, errors, db};
    run.settings.unattended = true;
    if (echoed != nullptr) run.settings.echo = [echoed](std::string_view l) { echoed->emplace_back(l); };
    u.drives.reset_location('C', "\\RIREZODO");
    return run_undo_program(run, dry_run);
  }
  UnattendedHarness u;
  std::map<std::string, test::HostEntry> original;
};

TEST_F(RunAndUndo, EveryFileComesBackWithItsTimeStamp) {
  const auto after_run = files_of(u.drives);
  std::vector<std::string> trial;
  EXPECT_EQ(undo(true, &trial), 0);
  EXPECT_EQ(files_of(u.drives), after_run);
  EXPECT_TRUE(u.drives.exists("C:\\RIREZODO\\RIREZODO_VISSZA_PROBA.LOG"));
  bool listed = false;
  for (const auto& l : trial) listed = listed || l == cp852("   I_TVEVO.DBF visszaállna");
  EXPECT_TRUE(listed);

  EXPECT_EQ(undo(false), 0);
  EXPECT_EQ(files_of(u.drives), original);
  const std::string log = u.drives.read_file("C:\\RIREZODO\\RIREZODO_VISSZA.LOG");
  EXPECT_NE(log.find(logged("'D:\\DATA' visszaállítva (D:\\DATA\\RIREZODO.BAK\\")), std::string::npos) << log;
  EXPECT_NE(log.find(logged("'D:\\LEER' visszaállítva (")), std::string::npos) << log;
  EXPECT_NE(log.find(logged("2 mappa visszaállítva, 0 kimaradt")), std::string::npos) << log;

  // A second undo has nothing left to restore, and says so.
  EXPECT_EQ(undo(false), 2);
  EXPECT_EQ(files_of(u.drives), original);
  const std::string second = u.drives.read_file("C:\\RIREZODO\\RIREZODO_VISSZA.LOG");
  EXPECT_NE(second.find(logged("'D:\\DATA': nincs visszaállítható mentés")), std::string::npos) << second;
  EXPECT_NE(second.find(logged("Nincs mit visszavonni: egyik mappában sincs visszaállítható mentés.")),
            std::string::npos)
      << second;
  EXPECT_NE(second.find(logged("0 mappa visszaállítva, 0 kimaradt")), std::string::npos) << second;
}

TEST_F(RunAndUndo, AFolderUsedSinceIsRefusedAndTheOthersRestored) {
  // The application wrote to a customer table after the run.
  std::string table = u.drives.read_file("D:\\DATA\\I_TVEVO.DBF");
  table[table.size() - 2] = 'Q';
  u.drives.write_file("D:\\DATA\\I_TVEVO.DBF", table);
  EXPECT_EQ(undo(false), 2);
  const std::string log = u.drives.read_file("C:\\RIREZODO\\RIREZODO_VISSZA.LOG");
  EXPECT_NE(log.find(logged("'D:\\DATA\\I_TVEVO.DBF' megváltozott a futás óta, a mappa nincs visszaállítva!!")),
            std::string::npos)
      << log;
  EXPECT_EQ(u.drives.read_file("D:\\DATA\\I_TVEVO.DBF"), table);
  const auto now = files_of(u.drives);
  const std::string leer = key_of(u.drives, "D:\\LEER") + "/";
  for (const auto& [name, state] : original) {
    if (name.starts_with(leer)) {
      EXPECT_EQ(now.at(name), state) << name;
    }
  }
}

}  // namespace
}  // namespace rz::driver
