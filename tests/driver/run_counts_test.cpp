// Whole runs in-process whose batch files reach one data folder more than
// once: the folder keeps its visits, in the batch files' order, but gets one
// backup, its review rows once and one count in the summary; a folder one
// batch file prepared is not listed as skipped because another stopped
// before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/program.h"
#include "run/log_code_page.h"
#include "support/cp852_text.h"
#include "support/run_harness.h"
#include "support/table_builder.h"
#include "support/two_folder_installation.h"

namespace rz::driver {
namespace {

namespace fs = std::filesystem;
using test::cp852;
using test::RawTable;

constexpr const char* kLog = "C:\\RIREZODO\\VevOdedivozeRuvaviriro.LOG";
constexpr const char* kReport = "C:\\RIREZODO\\RIREZODO_CIMEK.CSV";

std::string logged(std::string_view utf8) { return run::HU852(cp852(utf8)); }

// The lines of a log as the program reported them (code page 1250).
std::vector<std::string> log_lines(const std::string& log) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while ((pos = log.find("\r\n", pos)) != std::string::npos) {
    pos += 2;
    const std::size_t end = std::min(log.find("\r\n", pos), log.size());
    lines.push_back(log.substr(pos, end - pos));
  }
  return lines;
}

int count_of(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

RawTable customers() {
  RawTable t({{"S_VEVOS", 'N', 5}, {"S_VENEV", 'C', 20}, {"S_VECI2", 'C', 40}});
  t.row({"12", "Kiss Bt.", cp852("Petőfi utca 12")})
      .row({"13", "Nagy Kft.", "Budapest"})  // no public-space type: a review row
      .row({"14", cp852("Szabó Éva"), cp852("Fő tér 1")});
  return t;
}

class RunCounts : public ::testing::Test {
 protected:
  RunCounts() {
    h.run.settings.unattended = true;
    h.run.settings.mark = 'I';
  }
  std::vector<std::string> run_lines() {
    EXPECT_EQ(run_program(h.run), expected_code);
    return log_lines(h.drives.read_file(kLog));
  }
  int expected_code = 0;
  test::RunHarness h{"CD", 'C', "\\RIREZODO"};
};

TEST_F(RunCounts, AFolderReachedByTwoSpellingsIsPreparedOnceOverInTheSummary) {
  const std::string folder = cp852("D:\\CÉGEK\\ÁRVÍZ");
  h.drives.write_file("C:\\IO.SYS", "x");
  h.drives.write_file("D:\\README.TXT", "x");
  h.drives.make_dir("C:\\temp");
  // Two batch files: one spelled as a user types it, one relative to the
  // control directory's drive, in capitals.
  h.drives.write_file("D:\\TQEXE\\A.BAT", cp852("@echo off\r\nset clp_path=d:\\cégek\\árvíz\\\r\nortex\r\n"));
  h.drives.write_file("D:\\TQEXE\\B.BAT", cp852("SET CLP_PATH=\\CÉGEK\\ÁRVÍZ\r\nORTEX\r\n"));
  RawTable invoices({{"SZ_VEVO", 'C', 5}, {"SZ_OSSZ", 'N', 10, 2}});
  invoices.row({"K  12", "100.00"}).row({"K  14", "5.00"});
  h.drives.write_file(folder + "\\I_TVEVO.DBF", customers().bytes());
  h.drives.write_file(folder + "\\I_SZAMF.DBF", invoices.bytes());
  ASSERT_TRUE(h.db.DBUSEAREA(true, folder + "\\I_SZAMF.DBF", "MAKE", false, false));
  ASSERT_TRUE(h.db.DBCREATEINDEX(folder + "\\I_SZAMFV.NTX", "SZ_VEVO"));
  h.db.DBCLOSEALL();

  const auto lines = run_lines();
  EXPECT_TRUE(h.errors.asked.empty());
  // Both visits, as the batch files name the folder (a-z upper-cased only).
  EXPECT_EQ(count_of(lines, logged("A 'D:\\CéGEK\\áRVíZ' könyvtárat kezelem")), 1);
  EXPECT_EQ(count_of(lines, logged("A 'D:\\CÉGEK\\ÁRVÍZ' könyvtárat kezelem")), 1);
  EXPECT_EQ(count_of(lines, logged("2 darab vevő számlával érintettségét találtam!")), 2);
  // ... and one of everything else.
  EXPECT_EQ(count_of(lines, logged("Előkészített adatkönyvtárak: 1, kihagyva: 0")), 1);
  EXPECT_EQ(count_of(lines, logged("Bővített táblák: 1, bontott: 1, már bontott: 0, kihagyva: 0")), 1);
  EXPECT_EQ(count_of(lines, logged("Újraépített indexfájlok: 0, megjelölt vevők: 2")), 1);
  EXPECT_EQ(count_of(lines, logged("Ellenőrizendő címek: 1 sor, C:\\RIREZODO\\RIREZODO_CIMEK.CSV")), 1);
  EXPECT_EQ(lines.back(), logged("Eredmény: minden adatkönyvtár elkészült (kilépési kód 0)"));
  // One backup folder, named in the summary.
  std::vector<std::string> backups;
  for (const auto& e : fs::directory_iterator(h.drives.host(folder + "\\RIREZODO.BAK"))) {
    backups.push_back(e.path().filename().string());
  }
  ASSERT_EQ(backups.size(), 1u);
  const auto mentesek = std::find(lines.begin(), lines.end(), logged("Mentések:"));
  ASSERT_NE(mentesek, lines.end());
  ASSERT_EQ(lines.end() - mentesek, 3);  // the folder, then the outcome
  // Named as the first visit spelled it (the batch files come in the
  // directory's order).
  const std::string made = *(mentesek + 1);
  EXPECT_TRUE(made == logged("  D:\\CéGEK\\áRVíZ\\RIREZODO.BAK\\") + backups[0] ||
              made == logged("  D:\\CÉGEK\\ÁRVÍZ\\RIREZODO.BAK\\") + backups[0])
      << made;
  // The review report holds the folder's row once.
  const std::string report = h.drives.read_file(kReport);
  EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 2) << report;
}

TEST_F(RunCounts, AFolderPreparedByOneBatchFileIsNotSkippedBecauseAnotherStoppedBeforeIt) {
  ASSERT_TRUE(test::write_two_folder_installation(h.drives, h.db, customers(),
                                                  RawTable({{"R_KOD", 'N', 5}, {"R_UTCAN", 'C', 40}})));
  // START.BAT names D:\DATA, then D:\LEER (an empty invoice table); this
  // one D:\LEER first, which the answer N ends the batch file at.
  h.drives.write_file("D:\\TQEXE\\LEER.BAT", "SET CLP_PATH=D:\\LEER\r\nSET CLP_PATH=D:\\DATA\r\n");
  h.run.settings.empty_invoices = 'N';
  expected_code = 2;
  const auto lines = run_lines();
  const auto summary = std::find(lines.begin(), lines.end(), logged("*** Összesítés ***"));
  ASSERT_NE(summary, lines.end());
  const std::vector<std::string> counted(summary + 2, summary + 5);
  EXPECT_EQ(counted, (std::vector<std::string>{
                         logged("Előkészített adatkönyvtárak: 1, kihagyva: 1"),
                         logged("  D:\\LEER: nincs számla, a válasz N"),
                         logged("Bővített táblák: 2, bontott: 2, már bontott: 0, kihagyva: 0")}));
  // Both answers N are recorded.
  EXPECT_EQ(count_of(lines, logged("  D:\\LEER mappában fog majd számlázni? (I/N) N")), 2);
}

}  // namespace
}  // namespace rz::driver
