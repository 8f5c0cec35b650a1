// What the log records beyond the progress lines: a run cut short says so
// as its last line, with the time; a run without an operator logs every
// error it met with the answer taken, also one met after the log was
// closed (while it is copied), as well as writing it to standard output.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/program.h"
#include "driver/without_console.h"
#include "run/log_code_page.h"
#include "support/cp852_text.h"
#include "support/run_harness.h"
#include "support/table_builder.h"
#include "support/two_folder_installation.h"

namespace rz::driver {
namespace {

using test::cp852;
using test::RawTable;

constexpr const char* kLog = "C:\\RIREZODO\\VevOdedivozeRuvaviriro.LOG";
constexpr int kEnter = 13;
constexpr int kAltC = 302;
// Keys after the drive scan's pauses (which use up any key typed before them).
constexpr std::int64_t kLate = 10'000'000;

std::string logged(std::string_view utf8) { return run::HU852(cp852(utf8)); }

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

RawTable customers() {
  RawTable t({{"S_VEVOS", 'N', 5}, {"S_VENEV", 'C', 20}, {"S_VECI2", 'C', 40}});
  t.row({"12", "Kiss Bt.", cp852("Petőfi utca 12")});
  return t;
}
RawTable partners() {
  RawTable t({{"R_KOD", 'N', 5}, {"R_UTCAN", 'C', 40}});
  t.row({"1", cp852("Kossuth tér 1")});
  return t;
}

TEST(RunRecord, ARunEndedEarlySaysHowAsItsLogsLastLine) {
  struct Case {
    const char* what;
    bool cancel;  // Alt+C at the marking question; else Quit at an error
    const char* last_line;
  } cases[] = {
      {"Alt+C", true,
       "*** A futást megszakították (Alt+C, Ctrl+Break vagy az ablak bezárása): yyyy.mm.dd/hh:mm:ss ***"},
      {"Quit", false, "*** A futás a hibaüzenetnél Quit választással véget ért: yyyy.mm.dd/hh:mm:ss ***"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::RunHarness h("CD", 'C', "\\RIREZODO");
    ASSERT_TRUE(test::write_two_folder_installation(h.drives, h.db, customers(), partners()));
    if (!c.cancel) {
      // The customer table's header is cut short: the error window comes
      // up, and the answer is Quit.
      h.drives.write_file("D:\\DATA\\I_TVEVO.DBF", "short");
      h.errors.answers = {Choice::quit};
    }
    h.device.push_key(kEnter);
    h.device.push_key(kAltC, kLate);
    EXPECT_EQ(run_program(h.run), 1);
    const auto lines = log_lines(test::mask_times(h.drives.read_file(kLog)));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), logged(c.last_line));
    EXPECT_EQ(h.run.state.NLOGFNBR, 0);  // and the log was closed
  }
}

TEST(RunRecord, ErrorsWithoutAnOperatorAreLoggedWithTheAnswerAlsoAfterTheLogWasClosed) {
  test::RunHarness h("CD", 'C', "\\RIREZODO");
  ASSERT_TRUE(test::write_two_folder_installation(h.drives, h.db, customers(), partners()));
  // The customer table is corrupt; and c:\temp, where the log is copied
  // when no application directory was refreshed, is missing.
  h.drives.write_file("D:\\DATA\\I_TVEVO.DBF", "short");
  std::filesystem::remove(h.drives.host("C:\\temp"));
  run::RunSettings settings;
  settings.empty_invoices = 'N';
  testing::internal::CaptureStdout();
  const int code = run_without_console(settings, true, Work::prepare);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 2);

  const auto lines = log_lines(h.drives.read_file(kLog));
  const std::vector<std::string> corrupt = {"Error DBFNTX/1012  Corruption detected: I_TVEVO.dbf",
                                            logged("  Válasz: Default (mappa: D:\\DATA)")};
  const auto at = std::search(lines.begin(), lines.end(), corrupt.begin(), corrupt.end());
  EXPECT_NE(at, lines.end());
  // The copy's error comes after the summary's outcome line: the log's last.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[lines.size() - 3], logged("Eredmény: a futás végigért, de valami elmaradt (kilépési kód 2)"));
  EXPECT_EQ(lines[lines.size() - 2],
            "Error BASE/2012  Create error: c:\\temp\\VevOdedivozeRuvaviriro.LOG (DOS Error 3)");
  EXPECT_EQ(lines.back(), logged("  Válasz: Default"));
  // Standard output has the same lines, in order (in the console's code
  // page and with its line ends: only their ASCII parts are looked for).
  std::size_t from = 0;
  for (const char* piece : {"Error DBFNTX/1012  Corruption detected: I_TVEVO.dbf", ": Default (mappa: D:\\DATA)",
                            "Error BASE/2012  Create error: c:\\temp\\VevOdedivozeRuvaviriro.LOG (DOS Error 3)",
                            ": Default"}) {
    const std::size_t at_piece = out.find(piece, from);
    EXPECT_NE(at_piece, std::string::npos) << piece << "\nin:\n" << out;
    if (at_piece != std::string::npos) from = at_piece + std::string_view(piece).size();
  }
}

}  // namespace
}  // namespace rz::driver
