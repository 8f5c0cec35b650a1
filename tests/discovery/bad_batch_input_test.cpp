// Batch files out of the ordinary, handled in-process: several megabytes of
// CLP_PATH settings, very long lines, and paths of 300 characters, as data
// folder, as the folder's place on disk and as the batch file's own name.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "conversion/public_space_types.h"
#include "discovery/batch_paths.h"
#include "discovery/batch_processing.h"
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
using test::RawTable;

constexpr const char* kLog = "C:\\RIREZODO\\BATCH.LOG";

std::string logged(std::string_view utf8) { return run::HU852(cp852(utf8)); }

std::size_t occurrences(std::string_view text, std::string_view part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A folder name of `length` characters made of `unit` names of up to 60
// characters ("\SUB0123456...\SUB1...").
std::string nested(std::size_t length) {
  std::string out;
  for (int i = 0; out.size() < length; ++i) {
    std::string name = "\\SUB" + std::to_string(i) + std::string(56, 'N');
    out += name.substr(0, std::min(name.size(), length - out.size()));
  }
  if (out.back() == '\\') out.back() = 'N';
  return out;
}

// A batch text of several megabytes: a real folder first, then thousands of
// settings naming folders that do not exist, all under one long common
// folder, the real folder again every tenth line, and now and then a line
// of 20,000 characters with a setting in the middle.
struct BigBatch {
  std::string text;
  std::vector<std::string> paths;  // what the collection must give, in order
};

BigBatch big_batch() {
  BigBatch b;
  const std::string common = "D:\\NOWHERE" + nested(200);
  b.text = "@echo off\r\nSET CLP_PATH=D:\\DATA\r\n";
  b.paths.push_back("D:\\DATA");
  for (int i = 1; i <= 16000; ++i) {
    if (i % 10 == 0) {
      b.text += "SET CLP_PATH=D:\\DATA\\\r\n";
    } else if (i % 1000 == 1) {
      const std::string path = "D:\\LONG" + std::to_string(i);
      b.text += "REM " + std::string(10000, '=') + " CLP_PATH=" + path + "\r\n";
      b.text += std::string(20000, '-') + "\r\n";
      b.paths.push_back(path);
    } else {
      const std::string path = common + "\\F" + std::to_string(i);
      b.text += "SET CLP_PATH=" + path + "\r\n";
      b.paths.push_back(path);
    }
    if (i % 3 == 0) b.text += "SET CLP_PATH=" + b.paths[b.paths.size() / 2] + "\r\n";  // repeated
  }
  b.text += "ortex.exe\r\n";
  return b;
}

class BadBatchInput : public ::testing::Test {
 protected:
  // A folder the run can prepare: one invoice, one customer.
  void folder(const std::string& path) {
    RawTable invoices({{"SZ_VEVO", 'C', 5}, {"SZ_OSSZ", 'N', 10, 2}});
    invoices.row({"K  12", "100.00"});
    RawTable customers({{"S_VEVOS", 'N', 5}, {"S_VENEV", 'C', 20}, {"S_VECI2", 'C', 40}});
    customers.row({"12", "Kiss Bt.", cp852("Petőfi utca 12")});
    h.drives.write_file(path + "\\I_SZAMF.DBF", invoices.bytes());
    h.drives.write_file(path + "\\I_TVEVO.DBF", customers.bytes());
  }

  // Runs FKONVERTAL on `dir`\`file` holding `text`; the log lines go to `log_`.
  bool process(std::string_view text, const std::string& file = "START.BAT",
               const std::string& dir = "D:\\TQEXE") {
    h.drives.write_file(dir + "\\" + file, text);
    run::create_log(h.run, kLog);
    const bool result = FKONVERTAL(h.run, file, dir, AKTJELLEG_);
    run::close_log(h.run);
    log_ = test::mask_times(h.drives.read_file(kLog));
    return result;
  }

  bool logs(std::string_view utf8) const { return log_.find(logged(utf8)) != std::string::npos; }

  void expect_back_home() {
    EXPECT_EQ(platform::current_drive(), 'C');
    EXPECT_EQ(DIRNAME(), "\\RIREZODO");
    EXPECT_FALSE(h.db.USED());
  }

  test::RunHarness h{"CD", 'C', "\\RIREZODO"};
  const conversion::PublicSpaceTable AKTJELLEG_ = conversion::FKOZTERULETEK();
  std::string log_;
};

// ---- size ----------------------------------------------------------------------

TEST(BigBatchText, EveryPathIsCollectedOnceInTheOrderOfItsFirstSetting) {
  const BigBatch b = big_batch();
  ASSERT_GT(b.text.size(), 4u * 1024 * 1024);
  EXPECT_EQ(collect_clp_paths(batch_text(b.text)), b.paths);
}

// The first folder is prepared; the second does not exist and ends the
// batch file, whatever follows it.
TEST_F(BadBatchInput, ABatchFileOfSeveralMegabytesEndsAtItsFirstMissingFolder) {
  folder("D:\\DATA");
  h.device.push_key('n');  // no marking
  const BigBatch b = big_batch();
  EXPECT_FALSE(process(b.text));
  EXPECT_EQ(occurrences(log_, logged("könyvtárat kezelem")), 2u) << log_.substr(0, 4000);
  EXPECT_TRUE(logs("A 'D:\\DATA' mappa NAV-os előkészítése ...")) << log_.substr(0, 4000);
  EXPECT_TRUE(logs("'" + b.paths[1] + "\\I_SZAMF*.*'-ban nincs! (Nem lehet számlázás)")) << log_.substr(0, 4000);
  EXPECT_NE(h.drives.read_file("D:\\DATA\\I_TVEVO.DBF").find("S_KTNEV"), std::string::npos);
  expect_back_home();
}

// A setting whose value runs for a megabyte names a folder no file system
// holds: its line is written whole, the listing finds nothing.
TEST_F(BadBatchInput, AValueOfAMegabyteIsReportedAsAFolderWithoutInvoices) {
  const std::string value = "D:\\" + std::string(1 << 20, 'V');
  EXPECT_FALSE(process("SET CLP_PATH=" + value + "\r\nSET CLP_PATH=D:\\DATA\r\n"));
  EXPECT_TRUE(logs("A '" + value + "' könyvtárat kezelem"));
  EXPECT_TRUE(logs("'" + value + "\\I_SZAMF*.*'-ban nincs! (Nem lehet számlázás)"));
  EXPECT_EQ(log_.find("D:\\DATA"), std::string::npos);
  expect_back_home();
}

// ---- paths of 300 characters ---------------------------------------------------

// A path longer than the system takes (259 characters) names no folder it
// can reach, even where the file system holds one: the folder is reported
// as one without invoices, and its tables stay as they were.
TEST_F(BadBatchInput, ADataFolderPathOf300CharactersIsAFolderWithoutInvoices) {
  const std::string deep = "D:" + nested(300);
  ASSERT_EQ(deep.size(), 302u);
#ifndef _WIN32
  // The folder exists on disk (a Linux file system takes such paths).
  const std::filesystem::path host = h.drives.host(deep);
  std::filesystem::create_directories(host);
  RawTable customers({{"S_VEVOS", 'N', 5}, {"S_VECI2", 'C', 40}});
  customers.row({"1", cp852("Fő utca 1")});
  const std::string bytes = customers.bytes();
  for (const char* name : {"I_SZAMF.DBF", "I_TVEVO.DBF"}) {
    std::ofstream(host / name, std::ios::binary) << bytes;
  }
#endif
  folder("D:\\DATA");
  EXPECT_FALSE(process("SET CLP_PATH=" + deep + "\\\r\nSET CLP_PATH=D:\\DATA\r\n"));
  EXPECT_TRUE(logs("A '" + deep + "' könyvtárat kezelem")) << log_;
  EXPECT_TRUE(logs("NewDrive='D'  NewPATH='" + deep.substr(2) + "'")) << log_;
  EXPECT_TRUE(logs("'" + deep + "\\I_SZAMF*.*'-ban nincs! (Nem lehet számlázás)")) << log_;
  EXPECT_FALSE(logs("A 'D:\\DATA' könyvtárat kezelem")) << log_;
  EXPECT_TRUE(h.errors.asked.empty());
  // The summary says why in words.
  ASSERT_EQ(h.run.summary.folders_left.size(), 2u);
  EXPECT_EQ(h.run.summary.folders_left[0].what, deep);
  EXPECT_EQ(h.run.summary.folders_left[0].reason, cp852("nincs I_SZAMF: túl hosszú az útvonal (206)"));
  EXPECT_EQ(h.run.summary.folders_left[1].what, "D:\\DATA");
#ifndef _WIN32
  std::ifstream in(host / "I_TVEVO.DBF", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
#endif
  expect_back_home();
}

// Paths right at the limit are tried where the drive folders can hold them:
// under Windows the test's drive folders lie deep in the temporary folder,
// and the host path of a 250-character path is longer than the file system
// takes there.
#ifdef _WIN32
#define SKIP_WHERE_DRIVE_FOLDERS_ARE_DEEP() \
  GTEST_SKIP() << "the test's drive folders lie too deep for paths at the limit"
#else
#define SKIP_WHERE_DRIVE_FOLDERS_ARE_DEEP() (void)0
#endif

// A batch file in a control directory with a long path and a long name of its
// own is read like any other while the whole path stays within the limit;
// beyond it, the file cannot be read and counts as empty.
TEST_F(BadBatchInput, ALongBatchFileNameAndPlace) {
  SKIP_WHERE_DRIVE_FOLDERS_ARE_DEEP();
  folder("D:\\DATA");
  const std::string dir = "D:" + nested(200);
  const std::string name = std::string(40, 'B') + ".BAT";
  ASSERT_EQ((dir + "\\" + name).size(), 247u);
  h.device.push_key('n');
  EXPECT_TRUE(process("SET CLP_PATH=D:\\DATA\r\n", name, dir));
  EXPECT_TRUE(logs(dir + "\\" + name + " parancsfájl kezelése")) << log_;
  EXPECT_TRUE(logs("A 'D:\\DATA' mappa NAV-os előkészítése ...")) << log_;
  expect_back_home();

  const std::string too_long = std::string(60, 'L') + ".BAT";
  ASSERT_GT((dir + "\\" + too_long).size(), 259u);
  EXPECT_FALSE(process("SET CLP_PATH=D:\\DATA\r\n", too_long, dir));
  EXPECT_EQ(log_, "\r\n" + logged(dir + "\\" + too_long + " parancsfájl kezelése"));
  expect_back_home();
}

// A folder whose path leaves room for the listing pattern but not for the
// table names in it: the invoice table cannot be opened (DOS error 206,
// name too long), and after Default the batch file ends there.
TEST_F(BadBatchInput, AFolderWhoseTablesNamesPassTheLimit) {
  SKIP_WHERE_DRIVE_FOLDERS_ARE_DEEP();
  const std::string deep = "D:" + nested(246);
  ASSERT_EQ((deep + "\\i_szamf*.*").size(), 259u);
  folder(deep);
  EXPECT_FALSE(process("SET CLP_PATH=" + deep + "\r\n"));
  ASSERT_EQ(h.errors.asked.size(), 1u) << log_;
  const RuntimeError& e = h.errors.asked[0];
  EXPECT_EQ(e.layer + "/" + std::to_string(e.number) + " " + e.description + ": " + e.subject,
            "DBFNTX/1001 Open error: i_szamf.dbf");
  EXPECT_EQ(e.os_error, 206);
  EXPECT_TRUE(logs("I_SZAMF.DBF     yyyy.mm.dd ")) << log_;
  EXPECT_TRUE(logs("Nem tudtam megnyitni (olvasásra) az I_SZAMF.DBF fájlt !!?? " + deep)) << log_;
  ASSERT_EQ(h.run.summary.folders_left.size(), 1u);
  EXPECT_EQ(h.run.summary.folders_left[0].reason,
            cp852("az I_SZAMF.DBF nem nyitható meg (túl hosszú az útvonal (206))"));
  expect_back_home();
}

// A folder whose tables are within the limit but whose backup's names are
// not: the folder is left alone with the reason in words, and nothing is
// made in it, not even the backup folder.
TEST_F(BadBatchInput, AFolderTooDeepForItsBackupIsLeftWithoutAnEmptyBackupFolder) {
  SKIP_WHERE_DRIVE_FOLDERS_ARE_DEEP();
  const std::string deep = "D:" + nested(242);
  ASSERT_LE((deep + "\\RIREZODO.BAK").size(), 259u);  // the backup folder itself would fit
  folder(deep);
  const std::string table = h.drives.read_file(deep + "\\I_TVEVO.DBF");
  EXPECT_TRUE(process("SET CLP_PATH=" + deep + "\r\n"));
  EXPECT_TRUE(logs("'" + deep + "\\RIREZODO.BAK' mentése nem sikerült: túl hosszú az útvonal (206), "
                   "a mappa kimarad!!"))
      << log_;
  EXPECT_FALSE(h.drives.exists(deep + "\\RIREZODO.BAK"));
  EXPECT_EQ(h.drives.read_file(deep + "\\I_TVEVO.DBF"), table);
  ASSERT_EQ(h.run.summary.folders_left.size(), 1u);
  EXPECT_EQ(h.run.summary.folders_left[0].reason,
            cp852("'" + deep + "\\RIREZODO.BAK' mentése nem sikerült: túl hosszú az útvonal (206)"));
  expect_back_home();
}

}  // namespace
}  // namespace rz::discovery
