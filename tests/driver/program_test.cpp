// Whole runs in-process: the headless console with scripted keys, temporary
// drive folders, and the scripted run-time error prompt.
#include "driver/program.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "console/screen.h"
#include "base/clock_text.h"
#include "driver/control_dir_prompt.h"
#include "driver/start_guards.h"
#include "run/log_code_page.h"
#include "run/progress_log.h"
#include "platform/fs.h"
#include "support/cp852_text.h"
#include "support/hold_file_child.h"
#include "support/run_harness.h"
#include "support/table_builder.h"

namespace rz::driver {
namespace {

using test::cp852;
using test::mask_times;
using run::HU852;
using run::RunSummary;

constexpr int kEnter = 13, kEsc = 27;
// The final key press, long after the drive scan's pauses (which use up any
// key typed before them).
constexpr std::int64_t kLate = 10'000'000;
constexpr const char* kLog = "C:\\RIREZODO\\VevOdedivozeRuvaviriro.LOG";
constexpr const char* kTempCopy = "C:\\temp\\VevOdedivozeRuvaviriro.LOG";

// Log lines written in UTF-8 here, as the log holds them (converted).
std::string lines(std::initializer_list<const char*> utf8) {
  std::string out;
  for (const char* l : utf8) out += "\r\n" + run::HU852(cp852(l));
  return out;
}

// The three header lines of a run, dates and times masked.
std::string header() {
  platform::Date date;
  int h = 0, m = 0, s = 0;
  const std::string exe = platform::program_path();
  platform::file_time(exe, date, h, m, s);
  return lines({"Ortex számlázás NAV-os előkészítése * yyyy.mm.dd/hh:mm:ss *"}) + "\r\n" +
         mask_times(exe + " " + date_text(date) + "/" + time_text(h, m)) + "\r\n";
}

// The closing lines and the summary after them.
std::string closing(const RunSummary& summary) {
  std::string out = lines({"", "Az előkészítés befejezve! <ENTER>", "*** yyyy.mm.dd/hh:mm:ss ***"});
  const std::vector<std::string> shown = summary.lines();
  for (std::size_t i = 0; i + 1 < shown.size(); ++i) out += "\r\n" + HU852(shown[i]);
  for (const std::string& line : summary.record_lines()) out += "\r\n" + HU852(line);
  return out + "\r\n" + HU852(shown.back());
}

RunSummary counted(int drives, int batch_files) {
  RunSummary s;
  s.drives = drives;
  s.batch_files = batch_files;
  s.report_path = "C:\\RIREZODO\\RIREZODO_CIMEK.CSV";
  s.answers = {cp852("A vezérlő könyvtár neve: TQEXE")};  // the default taken with Enter
  return s;
}

class Rirezodo : public ::testing::Test {
 protected:
  Rirezodo() { h.drives.write_file("C:\\IO.SYS", "x"); }
  // Runs with `keys` typed at once and, unless the run ends at the prompt,
  // a key for the final wait.
  int run(std::initializer_list<int> keys, bool final_key = true) {
    for (int k : keys) h.device.push_key(k);
    if (final_key) h.device.push_key(' ', kLate);
    return run_program(h.run);
  }
  void type(std::string_view text) { h.device.push_text(text); }
  std::string log() const { return mask_times(h.drives.read_file(kLog)); }
  test::RunHarness h{"C", 'C', "\\RIREZODO"};
};

// No drive has the control directory: the run finishes, says so in its
// summary, and ends with exit code 2.
TEST_F(Rirezodo, NoDriveQualifies) {
  h.drives.make_dir("C:\\temp");
  EXPECT_EQ(run({kEnter}), 2);
  const std::string expected =
      header() + lines({"'C'-on 1 elemet látok!",
                        "Directory( \"C:\\TQEXE\\*.BAT\",\"D\" ) parancs BATCH-eket keres",
                        "'C:\\TQEXE\\*.BAT' Ennyi parancsot találtam=0 / ''",
                        "A vizsgálandó Drive-ok: '' 0 darab", "", "",
                        "Az előkészítés befejezve! <ENTER>", "*** yyyy.mm.dd/hh:mm:ss ***", "",
                        "*** Összesítés ***",
                        "Megvizsgált drive-ok: 0, beolvasott parancsfájlok: 0",
                        "Előkészített adatkönyvtárak: 0, kihagyva: 0",
                        "Bővített táblák: 0, bontott: 0, már bontott: 0, kihagyva: 0",
                        "Újraépített indexfájlok: 0, megjelölt vevők: 0",
                        "Frissített definíciós táblák: 0",
                        "Ellenőrizendő címek: 0 sor, C:\\RIREZODO\\RIREZODO_CIMEK.CSV",
                        "Válaszok:", "  A vezérlő könyvtár neve: TQEXE",
                        "Eredmény: a futás végigért, de valami elmaradt (kilépési kód 2)"});
  EXPECT_EQ(log(), expected);
  EXPECT_EQ(h.drives.read_file(kTempCopy), h.drives.read_file(kLog));
  // The review report has its header row, nothing else.
  EXPECT_EQ(h.drives.read_file("C:\\RIREZODO\\RIREZODO_CIMEK.CSV"),
            "\xEF\xBB\xBFMappa;Tábla;Rekord;Kód;Eredeti cím;Közterület neve;Jellege;Házszám;Ok;Ellenőrző\r\n");
  // The summary's last line, the outcome, is on the end screen, right after
  // the report's line: the record of answers is in the log only.
  EXPECT_EQ(h.screen.row_text(22).substr(0, 63),
            cp852("Eredmény: a futás végigért, de valami elmaradt (kilépési kód 2)"));
  EXPECT_EQ(h.screen.row_text(21).substr(0, 58),
            cp852("Ellenőrizendő címek: 0 sor, C:\\RIREZODO\\RIREZODO_CIMEK.CSV"));
  EXPECT_TRUE(h.errors.asked.empty());
  ASSERT_EQ(h.device.tones().size(), 1u);
  EXPECT_EQ(h.device.tones()[0].freq, 650);
  EXPECT_EQ(h.device.tones()[0].ms, 164);
  EXPECT_EQ(h.device.keys_left(), 0u);
}

TEST_F(Rirezodo, FrameOfTheScreen) {
  EXPECT_EQ(run({kEsc}, false), 0);
  const std::string title = cp852("Ortex számlázás NAV-os előkészítése");
  EXPECT_EQ(h.screen.row_text(1).substr(0, title.size()), title);
  EXPECT_EQ(h.screen.row_text(1).substr(title.size(), 70 - title.size()),
            std::string(70 - title.size(), ' '));
  EXPECT_EQ(h.screen.row_text(1).substr(70), today_text());
  EXPECT_EQ(h.screen.row_text(2), std::string(80, '\xCD'));
  EXPECT_EQ(h.screen.row_text(23), std::string(80, '\xCD'));
  // The prompt's window is gone again.
  for (int row = 10; row <= 14; ++row) EXPECT_EQ(h.screen.row_text(row), std::string(80, ' '));
}

TEST_F(Rirezodo, PromptWindowFieldAndShadow) {
  // Without a key the prompt's key wait gives up, with the window shown.
  DriverState d = start_run_state(h.run.state);
  EXPECT_THROW(ask_control_directory(h.run, d.CCSEREEXEDIR), platform::HeadlessOutOfKeys);
  const console::Screen& s = h.screen;
  EXPECT_EQ(s.cell(10, 2).ch, 0xC9);
  EXPECT_EQ(s.cell(10, 77).ch, 0xBB);
  EXPECT_EQ(s.cell(13, 2).ch, 0xC8);
  EXPECT_EQ(s.cell(13, 77).ch, 0xBC);
  EXPECT_EQ(s.row_text(11).substr(4, 35), cp852("Hol keressem az indító parancsokat?"));
  EXPECT_EQ(s.row_text(12).substr(4, 35), cp852("          (A vezérlő könyvtár neve)"));
  EXPECT_EQ(s.row_text(12).substr(40, 30), "TQEXE" + std::string(25, ' '));
  for (int col = 40; col < 70; ++col) EXPECT_EQ(s.cell(12, col).attr, 0x70) << col;
  EXPECT_EQ(s.cell(12, 70).ch, ' ');
  for (int col = 3; col <= 78; ++col) EXPECT_EQ(s.cell(14, col).attr, 0x17) << col;
  for (int row = 11; row <= 14; ++row) EXPECT_EQ(s.cell(row, 78).attr, 0x17) << row;
  EXPECT_EQ(s.cell(14, 2).attr, 0x07);
  EXPECT_EQ(s.cell(10, 78).attr, 0x07);
}

TEST_F(Rirezodo, EscAtThePromptWritesNothing) {
  h.drives.write_file(kLog, "an earlier run's log");
  h.drives.make_dir("C:\\temp");
  EXPECT_EQ(run({kEsc}, false), 0);
  EXPECT_EQ(h.drives.read_file(kLog), "an earlier run's log");
  EXPECT_FALSE(h.drives.exists(kTempCopy));
  EXPECT_TRUE(h.device.tones().empty());
  EXPECT_EQ(h.run.state.NLOGFNBR, 0);
}

TEST_F(Rirezodo, EscWithoutAnEarlierLogCreatesNone) {
  EXPECT_EQ(run({kEsc}, false), 0);
  EXPECT_FALSE(h.drives.exists(kLog));
}

TEST_F(Rirezodo, BlankAndBackslashNamesAreRefusedAndTheFieldStays) {
  h.drives.make_dir("C:\\temp");
  type(" ");
  h.device.push_key(kEnter);
  type("TQEXE\\SUB");
  h.device.push_key(kEnter);
  type("XYZ");
  h.device.push_key(kEnter);
  h.device.push_key(' ', kLate);
  EXPECT_EQ(run_program(h.run), 2);
  EXPECT_EQ(h.run.summary.answers.front(), cp852("A vezérlő könyvtár neve: XYZ"));
  EXPECT_NE(log().find("Directory( \"C:\\XYZ\\*.BAT\",\"D\" )"), std::string::npos) << log();
}

TEST_F(Rirezodo, LeadingBlanksOfTheNameStay) {
  h.drives.make_dir("C:\\temp");
  type("  TQ");
  h.device.push_key(kEnter);
  h.device.push_key(' ', kLate);
  EXPECT_EQ(run_program(h.run), 2);
  EXPECT_EQ(h.run.summary.answers.front(), cp852("A vezérlő könyvtár neve:   TQ"));
  EXPECT_NE(log().find("'C:\\  TQ\\*.BAT' Ennyi"), std::string::npos) << log();
}

TEST_F(Rirezodo, MissingTempFolderGoesToTheErrorPromptDefaultGoesOn) {
  h.errors.answers = {Choice::default_};
  EXPECT_EQ(run({kEnter}), 2);
  ASSERT_EQ(h.errors.asked.size(), 1u);
  const auto& e = h.errors.asked[0];
  EXPECT_EQ(e.subject, "c:\\temp\\VevOdedivozeRuvaviriro.LOG");
  EXPECT_EQ(e.description, "Create error");
  EXPECT_NE(e.os_error, 0);
  EXPECT_TRUE(e.can_retry);
  EXPECT_TRUE(e.can_default);
  EXPECT_EQ(h.device.tones().size(), 1u);
  EXPECT_EQ(h.device.keys_left(), 0u);
  EXPECT_NE(log().find("Az el"), std::string::npos);
}

TEST_F(Rirezodo, MissingTempFolderQuitEndsWithoutToneOrKey) {
  h.errors.answers = {Choice::quit};
  EXPECT_EQ(run({kEnter}), 1);
  EXPECT_EQ(h.errors.asked.size(), 1u);
  EXPECT_TRUE(h.device.tones().empty());
  EXPECT_EQ(h.device.keys_left(), 1u);
  // The log was complete and closed before the copy.
  EXPECT_NE(log().find("*** yyyy.mm.dd/hh:mm:ss ***"), std::string::npos);
}

// Retry repeats the copy: the prompt makes the folder, as an operator would.
class MakeFolderThenRetry final : public ErrorPrompt {
 public:
  explicit MakeFolderThenRetry(const test::TempDrives& d) : drives_(d) {}
  Choice ask(const RuntimeError&) override {
    ++asked;
    drives_.make_dir("C:\\temp");
    return Choice::retry;
  }
  int asked = 0;

 private:
  const test::TempDrives& drives_;
};

TEST_F(Rirezodo, RetryCopiesAgain) {
  MakeFolderThenRetry prompt(h.drives);
  tables::Workspace db(prompt);
  run::Run run_context(h.screen, prompt, db);
  h.device.push_key(kEnter);
  h.device.push_key(' ', kLate);
  EXPECT_EQ(run_program(run_context), 2);
  EXPECT_EQ(prompt.asked, 1);
  EXPECT_EQ(h.drives.read_file(kTempCopy), h.drives.read_file(kLog));
}

TEST_F(Rirezodo, ADirectoryNamedLikeABatchFileIsCountedAndHandled) {
  h.drives.make_dir("C:\\temp");
  h.drives.make_dir("C:\\TQEXE\\OLD.BAT");
  EXPECT_EQ(run({kEnter}), 0);
  const std::string expected =
      header() + lines({"'C'-on 1 elemet látok!",
                        "Directory( \"C:\\TQEXE\\*.BAT\",\"D\" ) parancs BATCH-eket keres",
                        "'C:\\TQEXE\\*.BAT' Ennyi parancsot találtam=1 / 'C'",
                        "A vizsgálandó Drive-ok: 'C' 1 darab", "", "",
                        "C:\\TQEXE-ban a Batchek száma=1",
                        "C:\\TQEXE\\OLD.BAT parancsfájl kezelése", "C:\\TQEXE feldolgozva", ""}) +
      closing(counted(1, 1));
  EXPECT_EQ(log(), expected);
}

TEST_F(Rirezodo, TwoDrivesInDriveOrder) {
  h.drives.add_drive('E');
  h.drives.add_drive('D');
  h.drives.make_dir("C:\\temp");
  h.drives.write_file("E:\\README", "x");
  h.drives.write_file("E:\\TQEXE\\B.BAT", "@echo off\r\n");
  h.drives.write_file("C:\\TQEXE\\A.BAT", "@echo off\r\n");
  h.drives.write_file("D:\\README", "x");
  EXPECT_EQ(run({kEnter}), 0);
  const std::string expected =
      header() +
      lines({"'C'-on 1 elemet látok!", "'D'-on 1 elemet látok!", "'E'-on 1 elemet látok!",
             "Directory( \"C:\\TQEXE\\*.BAT\",\"D\" ) parancs BATCH-eket keres",
             "'C:\\TQEXE\\*.BAT' Ennyi parancsot találtam=1 / 'C'",
             "Directory( \"D:\\TQEXE\\*.BAT\",\"D\" ) parancs BATCH-eket keres",
             "'D:\\TQEXE\\*.BAT' Ennyi parancsot találtam=0 / 'C'",
             "Directory( \"E:\\TQEXE\\*.BAT\",\"D\" ) parancs BATCH-eket keres",
             "'E:\\TQEXE\\*.BAT' Ennyi parancsot találtam=1 / 'CE'",
             "A vizsgálandó Drive-ok: 'CE' 2 darab", "",
             "", "C:\\TQEXE-ban a Batchek száma=1", "C:\\TQEXE\\A.BAT parancsfájl kezelése",
             "C:\\TQEXE feldolgozva", "",
             "", "E:\\TQEXE-ban a Batchek száma=1", "E:\\TQEXE\\B.BAT parancsfájl kezelése",
             "E:\\TQEXE feldolgozva", ""}) +
      closing(counted(2, 2));
  EXPECT_EQ(log(), expected);
  // Between the drives the run stands where it started.
  EXPECT_EQ(platform::current_drive(), 'C');
  EXPECT_EQ(platform::current_dir('C'), "RIREZODO");
}

TEST_F(Rirezodo, ADriveWithoutBatchFiles) {
  h.drives.add_drive('D');
  h.drives.write_file("D:\\TQEXE\\README.TXT", "x");
  DriverState d;
  d.CCSEREEXEDIR = "TQEXE";
  run::create_log(h.run, kLog);
  process_drive(h.run, d, 'D');
  run::close_log(h.run);
  EXPECT_EQ(h.drives.read_file(kLog),
            lines({"", "D:\\TQEXE-ban a Batchek száma=0", "D:\\TQEXE feldolgozva", ""}));
  EXPECT_EQ(d.CDRIVE, "D");
  EXPECT_TRUE(d.ABATCHEK.empty());
  EXPECT_TRUE(d.AEXEDIRKATALOGUS.empty());
}

TEST_F(Rirezodo, KeysPressedDuringTheScanDoNotReachTheFinalWait) {
  h.drives.make_dir("C:\\temp");
  h.device.push_key(kEnter);
  h.device.push_key('x', 500);        // during the drive scan
  h.device.push_key('y', 1000000);    // long after
  EXPECT_EQ(run_program(h.run), 2);
  EXPECT_EQ(h.device.keys_left(), 0u);
  EXPECT_EQ(h.screen.LASTKEY(), 'y');
}

// ---- start-up guards ----

// An application directory to refresh while the start directory lacks what
// the refresh installs.
class MissingDefinitionSources : public Rirezodo {
 protected:
  MissingDefinitionSources() {
    h.drives.write_file("C:\\TQEXE\\START.BAT", "@echo off\r\n");
    h.drives.write_file("C:\\TQEXE\\I_VEFOM.FRM", "form");
    h.drives.write_file("C:\\TQEXE\\I_ANDEF.DBF", "the application's own table");
  }
};

TEST_F(MissingDefinitionSources, TheListNamesWhatIsMissing) {
  h.drives.write_file("C:\\RIREZODO\\TRDEF.DBF", "x");
  h.drives.write_file("C:\\RIREZODO\\I_KONTO1.FRM", "x");
  EXPECT_EQ(missing_definition_sources("C:\\RIREZODO"),
            (std::vector<std::string>{"ANDEF.DBF", "TPDEF.DBF", "OPDEF.DBF", "I_VEFOM*.*",
                                      "I_TRFOM*.*"}));
}

TEST_F(MissingDefinitionSources, NEndsBeforeAnythingIsTouched) {
  h.drives.write_file(kLog, "an earlier run's log");
  EXPECT_EQ(run({kEnter, 'n'}, false), 2);
  EXPECT_EQ(h.drives.read_file(kLog), "an earlier run's log");
  EXPECT_FALSE(h.drives.exists("C:\\RIREZODO\\RIREZODO_CIMEK.CSV"));
  EXPECT_EQ(h.drives.read_file("C:\\TQEXE\\I_ANDEF.DBF"), "the application's own table");
  EXPECT_TRUE(h.errors.asked.empty());
}

TEST_F(MissingDefinitionSources, TheWindowSaysWhatIsMissingAndEscEndsToo) {
  const DriverState d = start_run_state(h.run.state);
  // Without a key the window stays up.
  EXPECT_THROW(confirm_definition_sources(h.run, d.CCSEREEXEDIR), platform::HeadlessOutOfKeys);
  EXPECT_NE(h.screen.row_text(11).find("ANDEF.DBF, TRDEF.DBF"), std::string::npos)
      << h.screen.row_text(11);
  EXPECT_NE(h.screen.row_text(12).find(cp852("frissítése nélkül? (I/N)")), std::string::npos);
  h.device.push_key(kEsc);
  EXPECT_FALSE(confirm_definition_sources(h.run, d.CCSEREEXEDIR));
  EXPECT_TRUE(h.run.refresh_definitions);
}

TEST_F(MissingDefinitionSources, IGoesOnWithoutTheRefreshAndSaysSo) {
  h.drives.make_dir("C:\\temp");
  EXPECT_EQ(run({kEnter, 'i'}), 2);
  // Nothing of the application directory was refreshed, no error was met.
  EXPECT_EQ(h.drives.read_file("C:\\TQEXE\\I_ANDEF.DBF"), "the application's own table");
  EXPECT_TRUE(h.errors.asked.empty());
  EXPECT_TRUE(h.run.summary.definition_sources_missing);
  // The summary names what is missing, and the answer given in the window.
  EXPECT_NE(log().find(HU852(cp852("Frissített definíciós táblák: 0 (a frissítés forrásai hiányoznak: "
                                   "ANDEF.DBF, TRDEF.DBF, TPDEF.DBF, OPDEF.DBF, I_VEFOM*.*, I_KONTO*.*, "
                                   "I_TRFOM*.*)"))),
            std::string::npos)
      << log();
  EXPECT_NE(log().find(HU852(cp852("  Folytassam a definíciós táblák frissítése nélkül? I"))), std::string::npos)
      << log();
}

// Every table source there, a form-file family missing: no question, and the
// refresh copies the families there are.
TEST_F(MissingDefinitionSources, AMissingFormFamilyAloneAsksNothing) {
  h.drives.make_dir("C:\\temp");
  const std::string empty_table = test::RawTable({{"KOD", 'C', 4, 0}}).bytes();
  for (const char* name : {"ANDEF.DBF", "TRDEF.DBF", "TPDEF.DBF", "OPDEF.DBF"}) {
    h.drives.write_file(std::string("C:\\RIREZODO\\") + name, empty_table);
  }
  h.drives.write_file("C:\\RIREZODO\\I_VEFOM.FRM", "new form");
  h.drives.write_file("C:\\RIREZODO\\I_TRFOM1.FRM", "new trfom");
  // Enter at the prompt, then only the final key: a window would take it.
  EXPECT_EQ(run({kEnter}), 2);  // the application's own I_ANDEF is no table
  EXPECT_EQ(h.device.keys_left(), 0u);
  EXPECT_TRUE(h.run.refresh_definitions);
  EXPECT_FALSE(h.run.summary.definition_sources_missing);
  EXPECT_EQ(h.drives.read_file("C:\\TQEXE\\I_VEFOM.FRM"), "new form");
  EXPECT_EQ(h.drives.read_file("C:\\TQEXE\\I_TRFOM1.FRM"), "new trfom");
  EXPECT_NE(log().find("FEXEDIRMODOSITO befejezve!"), std::string::npos) << log();
}

// Another run holds the control directory: this one ends before its log.
TEST_F(Rirezodo, AControlDirectoryHeldByAnotherRunEndsTheRun) {
  h.drives.make_dir("C:\\TQEXE");
  h.drives.write_file(kLog, "the other run's log");
  test::HoldFileChild child({"runlock", h.drives.host("C:\\TQEXE").string(), "-"},
                            h.drives.base());
  ASSERT_TRUE(child.wait_ready());
  EXPECT_EQ(run({kEnter}), 1);
  EXPECT_EQ(h.drives.read_file(kLog), "the other run's log");
  EXPECT_NE(h.screen.row_text(22).find(cp852("C:\\TQEXE könyvtáron már dolgozik egy másik RIREZODO")),
            std::string::npos)
      << h.screen.row_text(22);
  child.release();
  EXPECT_EQ(child.wait(), 0);
}

TEST(RirezodoAtADriveRoot, TheLogPathWithTwoBackslashesIsTheRootFile) {
  test::RunHarness h{"C", 'C', ""};
  h.drives.make_dir("C:\\temp");
  h.device.push_key(kEnter);
  h.device.push_key(' ', kLate);
  EXPECT_EQ(run_program(h.run), 2);
  EXPECT_EQ(h.run.state.CTELEPDIR, "C:\\");
  const std::string log = mask_times(h.drives.read_file("C:\\VevOdedivozeRuvaviriro.LOG"));
  // The log itself, created before the scan, makes C: a candidate.
  EXPECT_NE(log.find(run::HU852(cp852("\r\n'C'-on 1 elemet látok!"))), std::string::npos) << log;
  EXPECT_EQ(h.drives.read_file(kTempCopy), h.drives.read_file("C:\\VevOdedivozeRuvaviriro.LOG"));
}

TEST(RunState, StartUpValues) {
  test::RunHarness h{"CD", 'D', "\\UTIL\\SUB"};
  const DriverState st = start_run_state(h.run.state);
  EXPECT_EQ(st.CCURDRV, "D");
  EXPECT_EQ(h.run.state.CTELEPDIR, "D:\\UTIL\\SUB");
  EXPECT_EQ(st.CMITTELEPIT, cp852("Ortex számlázás NAV-os előkészítése"));
  EXPECT_EQ(st.CEXE, platform::program_path());
#ifndef _WIN32
  // Under the test fixture's drive mapping the Windows program's own file
  // (on a drive the fixture does not map) has no readable date.
  EXPECT_FALSE(st.CEXEDATE.empty());
#endif
  EXPECT_EQ(mask_times(st.CEXETIME), "hh:mm");
  EXPECT_EQ(st.CCSEREEXEDIR, "TQEXE");
  EXPECT_EQ(h.run.state.NLOGFNBR, 0);
  EXPECT_TRUE(st.AEXEDIRKATALOGUS.empty());
}

}  // namespace
}  // namespace rz::driver
