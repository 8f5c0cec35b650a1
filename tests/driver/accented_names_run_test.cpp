// A whole run in-process where every name the user gives holds accented
// letters: the control directory typed at the prompt, the batch file's name,
// and the data folders its lines name (in code page 852, as the command
// interpreter reads them). The folders are found on the host under the
// host's own spelling, converted, and logged in code page 1250.
#include <gtest/gtest.h>

#include <string>

#include "driver/program.h"
#include "support/cp852_text.h"
#include "support/run_harness.h"
#include "support/table_builder.h"

namespace rz::driver {
namespace {

using test::cp852;
using test::RawTable;

constexpr int kEnter = 13;
// Keys after the drive scan's pauses (which use up any key typed before them).
constexpr std::int64_t kLate = 10'000'000;
constexpr const char* kLog = "C:\\RIREZODO\\VevOdedivozeRuvaviriro.LOG";

RawTable invoices() {
  RawTable t({{"SZ_VEVO", 'C', 5}, {"SZ_OSSZ", 'N', 10, 2}});
  t.row({"K  12", "100.00"});
  return t;
}

RawTable customers() {
  RawTable t({{"S_VEVOS", 'N', 5}, {"S_VENEV", 'C', 20}, {"S_VECI2", 'C', 40}});
  t.row({"12", cp852("Győri Kft."), cp852("Petőfi utca 12")});
  return t;
}

// The text of field `name` of the first record of a table file.
std::string first_value(const std::string& table, std::string_view name) {
  const test::RawView v = test::read_raw(table);
  for (std::size_t i = 0; i < v.fields.size(); ++i)
    if (v.fields[i].name == name) return test::field_bytes(v, 0, i);
  return "(no field " + std::string(name) + ")";
}

TEST(AccentedNamesRun, FoldersNamedInCodePage852AreFoundConvertedAndLogged) {
  test::RunHarness h("CD", 'C', "\\RIREZODO");
  h.drives.write_file("C:\\IO.SYS", "x");
  h.drives.make_dir("C:\\temp");
  // Upper case on the disk; the second line names its folder in lower case.
  const std::string folders[] = {cp852("D:\\CÉGEK\\ÁRVÍZ"), cp852("D:\\CÉGEK\\TÜKÖRFÚRÓ-ÁRVÍZTŰRŐ")};
  for (const std::string& f : folders) {
    h.drives.write_file(f + "\\I_SZAMF.DBF", invoices().bytes());
    h.drives.write_file(f + "\\I_TVEVO.DBF", customers().bytes());
  }
  h.drives.write_file(cp852("C:\\SZÁMLÁZÓ\\ÜGYFÉL.BAT"),
                      cp852("@echo off\r\nSET CLP_PATH=D:\\CÉGEK\\ÁRVÍZ\r\n"
                            "SET CLP_PATH=d:\\cégek\\tükörfúró-árvíztűrő\r\nortex\r\n"));

  h.device.push_text(cp852("SZÁMLÁZÓ"));
  h.device.push_key(kEnter);
  h.device.push_key('n', kLate);  // no marking, for each folder
  h.device.push_key('n', kLate);
  h.device.push_key(' ', 2 * kLate);
  EXPECT_EQ(run_program(h.run), 0);
  EXPECT_TRUE(h.errors.asked.empty());

  for (const std::string& f : folders) {
    const std::string table = h.drives.read_file(f + "\\I_TVEVO.DBF");
    EXPECT_EQ(first_value(table, "S_VENEV"), cp852("Győri Kft.") + std::string(10, ' ')) << f;
    EXPECT_EQ(first_value(table, "S_KTNEV").substr(0, 7), cp852("Petőfi ")) << f;
    EXPECT_FALSE(h.drives.exists(f + "\\tvevo.dbf")) << f;
  }

  // The log is code page 1250: É C9, Á C1, Í CD, Ó D3, Ü DC, á E1, é E9,
  // í ED, ó F3, ö F6, ő F5, ú FA, ü FC, ű FB.
  const std::string log = h.drives.read_file(kLog);
  const char* lines[] = {
      "\r\nC:\\SZ\xC1ML\xC1Z\xD3\\\xDCGYF\xC9L.BAT parancsf\xE1jl kezel\xE9se\r\n",
      "\r\nA 'D:\\C\xC9GEK\\\xC1RV\xCDZ' k\xF6nyvt\xE1rat kezelem\r\n",
      "\r\nNewDrive='D'  NewPATH='\\C\xC9GEK\\\xC1RV\xCDZ'\r\n",
      "\r\n***** D:\\C\xC9GEK\\\xC1RV\xCDZ most itt \xE1llok!\r\n",
      "\r\nA 'D:\\C\xC9GEK\\\xC1RV\xCDZ' mappa NAV-os el\xF5k\xE9sz\xEDt\xE9se ...\r\n",
      // Upper-casing leaves accented letters as they are: the folder stored
      // in upper case was found under this spelling all the same.
      "\r\nA 'D:\\C\xE9GEK\\T\xFCK\xF6RF\xFAR\xF3-\xE1RV\xEDZT\xFBR\xF5' mappa NAV-os el\xF5k\xE9sz\xEDt\xE9se ...\r\n",
  };
  for (const char* line : lines) EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

}  // namespace
}  // namespace rz::driver
