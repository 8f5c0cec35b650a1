// Start-up batch files in-process: temporary drives, tables written byte by
// byte, the headless console answering the questions.
#include "discovery/batch_processing.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "conversion/public_space_types.h"
#include "discovery/location.h"
#include "run/log_code_page.h"
#include "run/progress_log.h"
#include "platform/fs.h"
#include "support/cp852_text.h"
#include "support/run_harness.h"
#include "support/table_builder.h"

namespace rz::discovery {
namespace {

using test::cp852;
using test::mask_times;
using test::RawTable;

// Each process() call creates this log anew before the run and reads it back after closing it, so
// the exact-equality checks see only the lines of that one run.
constexpr const char* kLog = "C:\\RIREZODO\\BATCH.LOG";
// Key codes pushed to the headless device: 13 is Enter and 27 is Escape.
constexpr int kEnter = 13, kEsc = 27;

// Builds the expected log text the way the log stores it. Every line is preceded by CR LF, not
// followed by it, and each UTF-8 literal is turned into CP852 and then passed through run::HU852.
// For example, the lines a and b give CR LF a CR LF b before conversion.
std::string lines(std::initializer_list<const char*> utf8) {
  std::string out;
  for (const char* l : utf8) out += "\r\n" + run::HU852(cp852(l));
  return out;
}
// A line the log holds unconverted.
std::string raw_line(std::string_view text) { return "\r\n" + std::string(text); }

// Builds an invoice table of count identical records. With 0 records the folder still has
// I_SZAMF.DBF, and that empty table is what brings up the question in the tests below.
RawTable invoices(int count) {
  RawTable t({{"SZ_VEVO", 'C', 5}, {"SZ_OSSZ", 'N', 10, 2}});
  for (int i = 0; i < count; ++i) t.row({"K  12", "100.00"});
  return t;
}

// Holds one customer whose S_VECI2 holds a CP852 street address. The conversion adds S_KTNEV to
// this layout, and the tests look for it in the written table.
RawTable customers() {
  RawTable t({{"S_VEVOS", 'N', 5}, {"S_VENEV", 'C', 20}, {"S_VECI2", 'C', 40}});
  t.row({"12", "Kiss Bt.", cp852("Petőfi utca 12")});
  return t;
}

class BatchProcessing : public ::testing::Test {
 protected:
  // There are no scripted answers to the error prompt by default. Tests that expect a prompt set
  // their own and read what was asked from h.errors.asked.
  BatchProcessing() { h.errors.answers = {}; }
  // Runs FKONVERTAL on D:\TQEXE\<file> holding `text`; returns its result
  // and leaves the log lines in `log_`.
  bool process(std::string_view text, std::string_view file = "START.BAT") {
    h.drives.write_file("D:\\TQEXE\\" + std::string(file), text);
    run::create_log(h.run, kLog);
    // The batch file is looked up by name inside D:\TQEXE. The log must already be open so that
    // the run's lines land in kLog.
    const bool result = FKONVERTAL(h.run, file, "D:\\TQEXE", AKTJELLEG_);
    run::close_log(h.run);
    // mask_times replaces file times, which is why the listing lines in the expectations read
    // yyyy.mm.dd.
    log_ = mask_times(h.drives.read_file(kLog));
    return result;
  }
  // A data folder with an invoice table of `count` records and a customer table.
  void folder(std::string_view path, int count) {
    const std::string p(path);
    // I_SZAMF.DBF is what the run's i_szamf*.* search must find for the folder to be prepared at
    // all.
    h.drives.write_file(p + "\\I_SZAMF.DBF", invoices(count).bytes());
    h.drives.write_file(p + "\\I_TVEVO.DBF", customers().bytes());
  }
  void expect_back_home() {
    // Whatever folder a run changed to, it must end on drive C in \RIREZODO, where the harness
    // starts, with no table left open.
    EXPECT_EQ(platform::current_drive(), 'C');
    EXPECT_EQ(DIRNAME(), "\\RIREZODO");
    EXPECT_FALSE(h.db.USED());
  }
  test::RunHarness h{"CDE", 'C', "\\RIREZODO"};
  const conversion::PublicSpaceTable AKTJELLEG_ = conversion::FKOZTERULETEK();
  std::string log_;
};

TEST_F(BatchProcessing, WithoutTheSettingOnlyTheFirstLine) {
  const std::string first = lines({"D:\\TQEXE\\START.BAT parancsfájl kezelése"});
  // A batch file without any SET CLP_PATH line logs only its heading and returns false.
  EXPECT_FALSE(process("@echo off\r\nortex.exe\r\n"));
  EXPECT_EQ(log_, first);
  // Two blanks or a tab between SET and CLP_PATH fail the test, although
  // the text holds "CLP_PATH=".
  EXPECT_FALSE(process("SET  CLP_PATH=C:\\DATA\r\n"));
  EXPECT_EQ(log_, first);
  EXPECT_FALSE(process("SET\tCLP_PATH=C:\\DATA\r\n"));
  EXPECT_EQ(log_, first);
  expect_back_home();
}

TEST_F(BatchProcessing, AFileThatCannotBeReadCountsAsEmpty) {
  // The batch file's name is taken by a directory, so reading it fails. The run treats it as a
  // batch file with no lines and logs only the heading.
  h.drives.make_dir("D:\\TQEXE\\OLD.BAT");
  run::create_log(h.run, kLog);
  EXPECT_FALSE(FKONVERTAL(h.run, "OLD.BAT", "D:\\TQEXE", AKTJELLEG_));
  run::close_log(h.run);
  EXPECT_EQ(h.drives.read_file(kLog), lines({"D:\\TQEXE\\OLD.BAT parancsfájl kezelése"}));
}

TEST_F(BatchProcessing, ValuesFromVariablesPrepareNothing) {
  // The lowercase set line is recognised too, but both values are variable references, so no
  // folder is handled. Unlike a file with no setting at all, this returns true.
  EXPECT_TRUE(process("set clp_path=%1\r\nSET CLP_PATH=%CLP_PATH%\r\n"));
  EXPECT_EQ(log_, lines({"D:\\TQEXE\\START.BAT parancsfájl kezelése"}));
}

TEST_F(BatchProcessing, AFolderWithoutInvoicesEndsTheBatchFile) {
  h.drives.make_dir("D:\\DATA");
  folder("E:\\CEG2", 1);
  EXPECT_FALSE(process("SET CLP_PATH=\\DATA\\\r\nSET CLP_PATH=E:\\CEG2\r\n"));
  EXPECT_EQ(log_, lines({"D:\\TQEXE\\START.BAT parancsfájl kezelése", "A 'D:\\DATA' könyvtárat kezelem",
                         "NewDrive='D'  NewPATH='\\DATA'"}) +
                      raw_line("aAktDir:=Directory( \"D:\\DATA\\i_szamf*.*\",\"D\" )") +
                      lines({"'D:\\DATA\\I_SZAMF*.*'-ban nincs! (Nem lehet számlázás)"}));
  expect_back_home();
}

TEST_F(BatchProcessing, AnEmptyValueNamesTheDrivesRoot) {
  // An empty value resolves to the root of D, and the search pattern then shows two backslashes
  // after the drive letter.
  EXPECT_FALSE(process("SET CLP_PATH=\r\n"));
  EXPECT_NE(log_.find(run::HU852(cp852("'D:\\\\I_SZAMF*.*'-ban nincs!"))), std::string::npos)
      << log_;
}

TEST_F(BatchProcessing, OnlyAnIndexFileIsNoInvoiceTable) {
  // Only an index file matches i_szamf*.*, so the folder is listed and entered, but opening
  // I_SZAMF.DBF fails. Error 1001 is asked once, answered with the default, and the run ends
  // false.
  h.drives.write_file("D:\\DATA\\I_SZAMFV.NTX", std::string(1024, '\0'));
  h.errors.answers = {Choice::default_};
  EXPECT_FALSE(process("SET CLP_PATH=D:\\DATA\r\n"));
  ASSERT_EQ(h.errors.asked.size(), 1u);
  EXPECT_EQ(h.errors.asked[0].number, 1001);
  EXPECT_EQ(log_, lines({"D:\\TQEXE\\START.BAT parancsfájl kezelése", "A 'D:\\DATA' könyvtárat kezelem",
                         "NewDrive='D'  NewPATH='\\DATA'"}) +
                      raw_line("aAktDir:=Directory( \"D:\\DATA\\i_szamf*.*\",\"D\" )") +
                      raw_line("I_SZAMFV.NTX    yyyy.mm.dd 1024") +
                      lines({"***** D:\\DATA most itt állok!",
                             "Nem tudtam megnyitni (olvasásra) az I_SZAMF.DBF fájlt !!?? D:\\DATA"}));
  expect_back_home();
}

TEST_F(BatchProcessing, ListingLinesCutLongNamesAndPadShortOnes) {
  // A 24-character name is cut to its first 15 characters, I_SZAMF_ARCHIVE. A short name such as
  // I_SZAMF.DBF is padded with blanks to the same width. Each is then followed by one blank and
  // the date.
  h.drives.write_file("D:\\DATA\\I_SZAMF_ARCHIVE_2023.DBF", "0123456789");
  h.errors.answers = {Choice::default_};
  process("SET CLP_PATH=D:\\DATA\r\n");
  EXPECT_NE(log_.find("\r\nI_SZAMF_ARCHIVE yyyy.mm.dd 10\r\n"), std::string::npos) << log_;
  h.drives.write_file("E:\\X\\I_SZAMF.DBF", invoices(1).bytes());
  h.drives.write_file("E:\\X\\I_TVEVO.DBF", customers().bytes());
  h.device.push_key(kEsc);  // the marking question
  process("SET CLP_PATH=E:\\X\r\n");
  EXPECT_NE(log_.find("\r\nI_SZAMF.DBF     yyyy.mm.dd "), std::string::npos) << log_;
}

TEST_F(BatchProcessing, AFolderIsPreparedAndTheRunComesBack) {
  folder("E:\\DATA\\CEG1", 1);
  h.device.push_key('n');  // no marking
  // The lowercase value with a trailing backslash is logged as E:\DATA\CEG1. The n key declines
  // the marking, and the run returns true.
  EXPECT_TRUE(process("@echo off\r\nset clp_path=e:\\data\\ceg1\\\r\nortex\r\n"));
  const std::size_t prep = log_.find(run::HU852(cp852("A 'E:\\DATA\\CEG1' mappa NAV-os előkészítése ...")));
  ASSERT_NE(prep, std::string::npos) << log_;
  EXPECT_NE(log_.find(run::HU852(cp852("***** E:\\DATA\\CEG1 most itt állok!"))), std::string::npos);
  // The search starts from the preparation line, so the count line must come after it.
  EXPECT_NE(log_.find(run::HU852(cp852("0 darab vevő számlával érintettségét találtam!")), prep),
            std::string::npos)
      << log_;
  // The customer table was extended in its folder.
  const std::string table = h.drives.read_file("E:\\DATA\\CEG1\\I_TVEVO.DBF");
  EXPECT_NE(table.find("S_KTNEV"), std::string::npos);
  // The extended table stays under its own name, and no lowercase tvevo.dbf is left beside it.
  EXPECT_FALSE(h.drives.exists("E:\\DATA\\CEG1\\tvevo.dbf"));
  expect_back_home();
  EXPECT_TRUE(h.errors.asked.empty());
}

// Closing the window while a folder is converted cancels the run at the next
// key read (the marking question). What main() then does, closing every
// table, leaves the customer table whole: extended, split, every visible
// record there, and openable.
TEST_F(BatchProcessing, ACancelDuringTheConversionLeavesAWholeTable) {
  RawTable many({{"S_VEVOS", 'N', 5}, {"S_VENEV", 'C', 20}, {"S_VECI2", 'C', 40}});
  // 300 customers with every tenth marked deleted leave 270 visible records.
  for (int i = 1; i <= 300; ++i)
    many.row({std::to_string(i), "Vevo " + std::to_string(i), cp852("Petőfi utca ") + std::to_string(i)},
             /*deleted=*/i % 10 == 0);
  h.drives.write_file("E:\\DATA\\CEG1\\I_SZAMF.DBF", invoices(1).bytes());
  h.drives.write_file("E:\\DATA\\CEG1\\I_TVEVO.DBF", many.bytes());
  std::string cancel_text;
  // Captures the error output, where the cancel message is expected.
  h.screen.set_error_output([&](std::string_view t) { cancel_text += t; });
  h.device.request_cancel(0);
  h.drives.write_file("D:\\TQEXE\\START.BAT", "SET CLP_PATH=E:\\DATA\\CEG1\r\n");
  run::create_log(h.run, kLog);
  EXPECT_THROW(FKONVERTAL(h.run, "START.BAT", "D:\\TQEXE", AKTJELLEG_), console::Cancelled);
  h.db.DBCLOSEALL();  // as main() does on every way out
  run::close_log(h.run);
  EXPECT_NE(cancel_text.find("Cancelled at: "), std::string::npos);

  EXPECT_FALSE(h.drives.exists("E:\\DATA\\CEG1\\tvevo.dbf"));
  ASSERT_TRUE(h.db.DBUSEAREA(true, "E:\\DATA\\CEG1\\I_TVEVO.DBF", "CHECK", false, true));
  // 270 is 300 minus the 30 deleted records, so the table left behind holds only the visible ones.
  EXPECT_EQ(h.db.LASTREC(), 270u);
  EXPECT_GT(h.db.FIELDPOS("S_KTNEV"), 0);
  h.db.DBGOTOP();
  int visible = 0;
  while (!h.db.EOF_()) {
    ++visible;
    // Each address was Petőfi utca N, so the split puts utca at the start of S_KTJEL. Only the
    // first four characters are compared.
    EXPECT_EQ(h.db.FIELDGET("S_KTJEL").text.substr(0, 4), "utca");
    h.db.DBSKIP();
  }
  EXPECT_EQ(visible, 270);
  h.db.DBCLOSEALL();
}

TEST_F(BatchProcessing, ThePartnerTableIsExtendedWhenThere) {
  folder("D:\\DATA", 1);
  // The partner table uses R_ prefixed fields, and the run extends it with R_KTNEV just as the
  // customer table gets S_KTNEV.
  RawTable partners({{"R_KOD", 'N', 5}, {"R_UTCAN", 'C', 40}});
  partners.row({"1", cp852("Kossuth tér 1")});
  h.drives.write_file("D:\\DATA\\I_PARTN.DBF", partners.bytes());
  h.device.push_key('n');
  EXPECT_TRUE(process("SET CLP_PATH=D:\\DATA\r\n"));
  EXPECT_NE(h.drives.read_file("D:\\DATA\\I_PARTN.DBF").find("R_KTNEV"), std::string::npos);
  EXPECT_NE(h.drives.read_file("D:\\DATA\\I_TVEVO.DBF").find("S_KTNEV"), std::string::npos);
  expect_back_home();
}

TEST_F(BatchProcessing, EmptyInvoiceTableAsksAndKeepsThePreviousAnswer) {
  folder("D:\\A", 0);
  folder("D:\\B", 0);
  // First question: "i" (taken as "I"); marking "n". Second question: Enter
  // accepts the "I" kept from the first; marking "n".
  for (int key : {int{'i'}, int{'n'}, kEnter, int{'n'}}) h.device.push_key(key);
  EXPECT_TRUE(process("SET CLP_PATH=D:\\A\r\nSET CLP_PATH=D:\\B\r\n"));
  // All four keys being used up shows that both folders reached the question and the marking.
  EXPECT_EQ(h.device.keys_left(), 0u);
  EXPECT_NE(log_.find(run::HU852(cp852("A 'D:\\B' mappa NAV-os előkészítése ..."))),
            std::string::npos)
      << log_;
  expect_back_home();
}

TEST_F(BatchProcessing, NoOrEscAtTheEmptyTableQuestionEndsTheBatchFile) {
  // Each pass rewrites both folders and the log, so both answers are checked alike. D:\B is never
  // named because the batch file ends at D:\A.
  for (int answer : {int{'N'}, kEsc}) {
    folder("D:\\A", 0);
    folder("D:\\B", 1);
    h.device.push_key(answer);
    EXPECT_FALSE(process("SET CLP_PATH=D:\\A\r\nSET CLP_PATH=D:\\B\r\n"));
    EXPECT_EQ(log_.find("D:\\B"), std::string::npos) << log_;
    EXPECT_EQ(log_.find("NAV-os"), std::string::npos) << log_;
    expect_back_home();
    // The customer table was not touched.
    EXPECT_EQ(h.drives.read_file("D:\\A\\I_TVEVO.DBF"), customers().bytes());
  }
}

TEST_F(BatchProcessing, TheQuestionShowsTheFolderInItsWindow) {
  folder("D:\\A", 0);
  h.drives.write_file("D:\\TQEXE\\START.BAT", "SET CLP_PATH=D:\\A\r\n");
  // No key: the question's key wait gives up with the window on the screen.
  EXPECT_THROW(FKONVERTAL(h.run, "START.BAT", "D:\\TQEXE", AKTJELLEG_), platform::HeadlessOutOfKeys);
  const std::string question = cp852("D:\\A mappában fog majd számlázni? (I/N)");
  EXPECT_EQ(h.screen.row_text(11).substr(14, question.size()), question);
  EXPECT_EQ(h.screen.cell(11, 14 + static_cast<int>(question.size()) + 1).ch, ' ');
  EXPECT_EQ(h.screen.cell(11, 14 + static_cast<int>(question.size()) + 1).attr, 0x70);
  EXPECT_EQ(h.screen.cell(10, 12).ch, 0xC9);
  EXPECT_EQ(h.screen.cell(13, 72).attr, 0x17);
  // Closes the tables and returns to C:\RIREZODO by hand, since the cut-off run did neither.
  h.db.DBCLOSEALL();
  FLIBCHANGE(h.run, "C:\\RIREZODO");
}

TEST_F(BatchProcessing, ACustomerTableHeldElsewhereSkipsTheMarking) {
  folder("D:\\DATA", 1);
  h.device.push_key('i');  // would mark, if the table could be had
  // Another program holds I_TVEVO: the extension reports that it cannot work
  // on it, and the marking, which needs the table alone, is not started.
  auto holder = platform::open_file("D:\\DATA\\I_TVEVO.DBF", platform::Share::exclusive,
                                    platform::Access::read_write);
  ASSERT_TRUE(holder.file != nullptr);
  // The run still returns true. The failed extension is logged with error 32, no count line is
  // written, and the i key is left unread.
  EXPECT_TRUE(process("SET CLP_PATH=D:\\DATA\r\n"));
  holder.file.reset();
  EXPECT_NE(log_.find(run::HU852(cp852("Nem tudtam megnyitni (írásra) az I_TVEVO.DBF fájlt "
                                       "(egy másik program használja (32)) !!?? D:\\DATA"))),
            std::string::npos)
      << log_;
  EXPECT_EQ(log_.find("darab"), std::string::npos) << log_;
  EXPECT_EQ(h.device.keys_left(), 1u);
  expect_back_home();
}

}  // namespace
}  // namespace rz::discovery
