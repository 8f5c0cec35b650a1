// The preview of a whole run, in-process on a small installation (customers
// with a deleted record and an index file, invoices, partners, definition
// tables and form files to refresh): it asks what the run asks, leaves every
// file and folder under the drives as it was but its own log and report,
// and foresees the real run that follows: the same report byte for byte,
// the same log lines, the same exit code.
#include "driver/preview_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "base/value.h"
#include "console/screen.h"
#include "conversion/address_report.h"
#include "driver/program.h"
#include "platform/headless/headless_device.h"
#include "platform/preview.h"
#include "run/log_code_page.h"
#include "run/progress_log.h"
#include "support/cp852_text.h"
#include "support/run_harness.h"
#include "support/scripted_error_prompt.h"
#include "support/table_builder.h"
#include "support/temp_drives.h"
#include "support/two_folder_installation.h"
#include "tables/workspace.h"

namespace rz::driver {
namespace {

namespace fs = std::filesystem;
using test::cp852;
using test::RawTable;

constexpr const char* kStart = "C:\\RIREZODO\\";
constexpr int kEnter = 13;

// One run on the drives of the test, wired as main() wires one.
using Session = test::RunSession;

void definition_table(tables::Workspace& db, const std::string& path, const std::string& text, bool indexed) {
  const std::vector<FieldDesc> fields = {{"CSOP", 'C', 4, 0}, {"SOR", 'N', 3, 0}, {"SZOV", 'C', 12, 0}};
  ASSERT_TRUE(db.DBCREATE(path + ".DBF", fields)) << path;
  ASSERT_TRUE(db.DBUSEAREA(false, path + ".DBF", "MAKE", false, false)) << path;
  for (const char* group : {"ZZ", "AB"}) {
    db.DBAPPEND();
    db.FIELDPUT("CSOP", Value::Text(group));
    db.FIELDPUT("SOR", Value::Number(1, 3, 0));
    db.FIELDPUT("SZOV", Value::Text(text));
  }
  if (indexed) {
    EXPECT_TRUE(db.DBCREATEINDEX(path + ".NTX", "CSOP+STR(SOR,3)")) << path;
  }
  db.DBCLOSEALL();
}

// Drive D: holds the control and application directory TQEXE (a batch
// file naming D:\DATA and D:\LEER, old definition tables and forms); the
// start directory C:\RIREZODO the new ones. D:\LEER has no invoices.
void write_installation(const test::TempDrives& drives, tables::Workspace& db) {
  drives.write_file("D:\\TQEXE\\I_VEFOM.FRM", "old form");
  drives.write_file("D:\\TQEXE\\I_KONTO.FRM", "old account form");
  for (const char* name : {"ANDEF", "TRDEF", "TPDEF", "OPDEF"}) {
    definition_table(db, std::string("D:\\TQEXE\\I_") + name, "regi", true);
    definition_table(db, std::string(kStart) + name, "uj", false);
  }
  for (const char* name : {"I_VEFOM.FRM", "I_KONTO.FRM", "I_TRFOM.FRM"}) {
    drives.write_file(std::string(kStart) + name, std::string("new ") + name);
  }
  RawTable customers({{"S_VEVOS", 'N', 5}, {"S_VENEV", 'C', 20}, {"S_VECI2", 'C', 40}});
  customers.row({"12", "Kiss Bt.", cp852("Petőfi utca 12")})
      .row({"14", cp852("Régi Kft."), cp852("Ady Endre út 3")}, /*deleted=*/true)
      .row({"13", "Nagy Kft.", cp852("Fő 1; \"hátul\"")})
      .row({"15", "Szabó", ""});
  RawTable partners({{"R_KOD", 'N', 5}, {"R_UTCAN", 'C', 40}});
  partners.row({"1", cp852("Kossuth tér 1")}).row({"2", cp852("Nagyon hosszú nevű közterület útja 174. 3. em. 12.")});
  EXPECT_TRUE(test::write_two_folder_installation(drives, db, customers, partners));
  // Time stamps of long ago: a file the run touched cannot keep one.
  test::stamp_files_long_ago(drives);
}

std::string key_of(const test::TempDrives& drives, std::string_view path) {
  return fs::relative(drives.host(path), drives.base()).generic_string();
}

// The system's temporary folder, where a preview keeps its copies, pointed
// at a folder of the test's own while it lives: previews of other tests
// running at the same time must not be seen.
class OwnTempFolder {
 public:
  OwnTempFolder() : dir_(fs::temp_directory_path() / ("rzpreviewtmp-" + std::to_string(std::random_device{}()))) {
    fs::create_directories(dir_);
    set(dir_.string());
  }
  ~OwnTempFolder() {
    set(old_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  OwnTempFolder(const OwnTempFolder&) = delete;
  OwnTempFolder& operator=(const OwnTempFolder&) = delete;

  // What the folder holds.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
#ifdef _WIN32
  static constexpr const char* kVariable = "TMP";
  static void set(const std::string& value) { _putenv_s(kVariable, value.c_str()); }
#else
  static constexpr const char* kVariable = "TMPDIR";
  static void set(const std::string& value) {
    if (value.empty()) unsetenv(kVariable);
    else setenv(kVariable, value.c_str(), 1);
  }
#endif
  fs::path dir_;
  std::string old_ = std::getenv(kVariable) != nullptr ? std::getenv(kVariable) : "";
};

std::vector<std::string> log_lines(const std::string& log) {
  std::vector<std::string> out;
  for (std::size_t at = 2; at <= log.size();) {
    const std::size_t end = log.find("\r\n", at);
    out.push_back(log.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 2;
  }
  return out;
}

struct Case {
  const char* name;
  bool unattended;
  int exit_code;  // of the preview and of the real run alike
};

// One run: an operator answers (Enter at the prompt, I to marking D:\DATA,
// I to the empty invoice table of D:\LEER and to marking it, a key at the
// end), or nobody
// does and the answers given beforehand leave D:\LEER alone.
int run_once(test::TempDrives& drives, const Case& c, bool preview) {
  Session s;
  drives.reset_location('C', "\\RIREZODO");
  if (c.unattended) {
    s.run.settings.unattended = true;
  } else {
    s.device.push_key(kEnter);
    s.device.push_key('I', 100'000);
    s.device.push_key('I', 200'000);
    s.device.push_key('I', 300'000);
    s.device.push_key(' ', 10'000'000);
  }
  const int code = preview ? run_preview_program(s.run) : run_program(s.run);
  EXPECT_EQ(s.device.keys_left(), 0u) << c.name << (preview ? " preview" : " run");
  EXPECT_TRUE(s.errors.asked.empty()) << c.name;
  return code;
}

TEST(PreviewRun, ChangesNothingOnTheDrivesAndForeseesTheRealRun) {
  for (const Case& c : {Case{"operator", false, 0}, Case{"unattended", true, 2}}) {
    SCOPED_TRACE(c.name);
    test::TempDrives drives("CD", 'C', "\\RIREZODO");
    {
      Session s;
      write_installation(drives, s.db);
    }
    const auto before = test::host_tree(drives);
    const OwnTempFolder temp;

    EXPECT_EQ(run_once(drives, c, true), c.exit_code)
        << drives.read_file(std::string(kStart) + "RIREZODO_PROBA.LOG");
    EXPECT_FALSE(platform::preview_on());
    EXPECT_EQ(temp.entries(), std::vector<std::string>{}) << "the preview's copies are left";
    auto after = test::host_tree(drives);
    const std::string preview_log = drives.read_file(std::string(kStart) + "RIREZODO_PROBA.LOG");
    const std::string preview_report = drives.read_file(std::string(kStart) + "RIREZODO_PROBA_CIMEK.CSV");
    ASSERT_EQ(after.erase(key_of(drives, std::string(kStart) + "RIREZODO_PROBA.LOG")), 1u);
    ASSERT_EQ(after.erase(key_of(drives, std::string(kStart) + "RIREZODO_PROBA_CIMEK.CSV")), 1u);
    EXPECT_TRUE(after == before) << "the preview changed the drives";

    EXPECT_EQ(run_once(drives, c, false), c.exit_code) << drives.read_file(std::string(kStart) + std::string(run::kLogName));
    // The real run changes what the preview left: tables, index files,
    // definition tables, forms, the log's copy in the application directory.
    const auto done = test::host_tree(drives);
    for (const char* path : {"D:\\DATA\\I_TVEVO.DBF", "D:\\DATA\\I_TVEVO1.NTX", "D:\\DATA\\I_PARTN.DBF",
                             "D:\\TQEXE\\I_ANDEF.DBF", "D:\\TQEXE\\I_VEFOM.FRM"}) {
      const std::string key = key_of(drives, path);
      EXPECT_FALSE(done.at(key) == before.at(key)) << path << " unchanged: the case shows nothing";
    }
    EXPECT_EQ(done.count(key_of(drives, "D:\\TQEXE\\I_TRFOM.FRM")), 1u);

    const std::string report = drives.read_file(std::string(kStart) + std::string(conversion::kReportName));
    EXPECT_EQ(preview_report, report);
    EXPECT_GE(std::count(report.begin(), report.end(), '\n'), 3) << "too few rows to compare:\n" << report;

    // The real run's lines, times masked, between the preview's own first
    // and last line; only the report's name differs.
    auto lines = log_lines(test::mask_times(preview_log));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), run::HU852(kPreviewFirstLine));
    EXPECT_EQ(lines.back(), run::HU852(kPreviewLastLine));
    lines.erase(lines.begin());
    lines.pop_back();
    for (std::string& line : lines) {
      const std::size_t at = line.find("RIREZODO_PROBA_CIMEK.CSV");
      if (at != std::string::npos) line.replace(at, 24, "RIREZODO_CIMEK.CSV");
    }
    // A preview makes no backups, so its record names none: the real run's
    // list of backup folders is the one difference.
    auto real = log_lines(test::mask_times(drives.read_file(std::string(kStart) + std::string(run::kLogName))));
    const auto backups = std::find(real.begin(), real.end(), run::HU852(cp852("Mentések:")));
    ASSERT_NE(backups, real.end());
    auto end = backups + 1;
    while (end != real.end() && end->starts_with("  ")) ++end;
    EXPECT_GE(end - backups, 3);  // D:\TQEXE, D:\DATA and, when prepared, D:\LEER
    real.erase(backups, end);
    EXPECT_EQ(lines, real);
  }
}

TEST(PreviewRun, TheLastRealRunsLogAndReportAreKept) {
  test::TempDrives drives("CD", 'C', "\\RIREZODO");
  {
    Session s;
    write_installation(drives, s.db);
  }
  drives.write_file(std::string(kStart) + std::string(run::kLogName), "the last run");
  drives.write_file(std::string(kStart) + std::string(conversion::kReportName), "its report");
  EXPECT_EQ(run_once(drives, {"unattended", true, 2}, true), 2);
  EXPECT_EQ(drives.read_file(std::string(kStart) + std::string(run::kLogName)), "the last run");
  EXPECT_EQ(drives.read_file(std::string(kStart) + std::string(conversion::kReportName)), "its report");
}

}  // namespace
}  // namespace rz::driver
