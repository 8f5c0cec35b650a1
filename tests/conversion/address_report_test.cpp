#include "conversion/address_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/runtime_error.h"
#include "console/screen.h"
#include "conversion/public_space_types.h"
#include "conversion/partner_table.h"
#include "run/run.h"
#include "platform/cp852.h"
#include "platform/fs.h"
#include "platform/headless/headless_device.h"
#include "support/cp852_text.h"
#include "support/scripted_error_prompt.h"
#include "support/table_builder.h"
#include "support/temp_drives.h"
#include "tables/workspace.h"

namespace rz::conversion {
namespace {

using test::cp852;
using test::RawTable;

TEST(ReviewReasons, EachReasonAndTheirOrder) {
  const PartWidths w{30, 20, 10};
  struct Case {
    const char* address;
    AddressParts stored;
    AddressParts split;
    const char* reasons;
  };
  const std::string long_name(31, 'N');
  const Case cases[] = {
      {"Fő utca 1", {"Fő", "utca", "1"}, {"Fő", "utca", "1"}, ""},
      {"", {"", "", ""}, {"", "", ""}, "üres cím"},
      {"   ", {"", "", ""}, {"", "", ""}, "üres cím"},
      {"Budapest", {"Budapest", "", ""}, {"Budapest", "", ""}, "nincs közterület-jelleg"},
      {"utca 5", {"", "utca", "5"}, {"", "utca", "5"}, "üres közterület-név"},
      {"x", {long_name.substr(0, 30), "utca", "1"}, {long_name, "utca", "1"}, "levágva: név"},
      {"x", {"A", std::string(20, 'J'), "1"}, {"A", std::string(21, 'J'), "1"}, "levágva: jelleg"},
      {"x", {"A", "utca", "174. 3. em"}, {"A", "utca", "174. 3. em. 12."}, "levágva: házszám"},
      // Trailing blanks of a part do not count as cut.
      {"x", {"A", "utca", "1"}, {"A", "utca", "1" + std::string(12, ' ')}, ""},
      {"x", {long_name.substr(0, 30), "", "1234567890"}, {long_name, "", "12345678901"},
       "nincs közterület-jelleg, levágva: név, levágva: házszám"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(review_reasons(cp852(c.address), c.stored, c.split, w), c.reasons) << c.address;
  }
}

TEST(ReviewReportCsv, HeaderQuotingLineEndsAndCodePage) {
  test::TempDrives drives;
  run::ReviewRows rows;
  int replaced = 0;
  rows.add(review_report_line({"C:\\ADAT", "I_TVEVO", 7, "12", cp852("Kert;\"B\" 7"), cp852("Kert;\"B\""), "",
                               "", "nincs közterület-jelleg", "BKR3ZT7M"},
                              &replaced),
           0);
  EXPECT_EQ(replaced, 0);
  rows.add(review_report_line({cp852("D:\\ÉVES"), "I_PARTN", 3, "", cp852("Őrház\r\n3"), cp852("Őrház"), "",
                               std::string("3\x01", 2), "nincs közterület-jelleg, levágva: házszám", "ZX2R8M0D"},
                              &replaced),
           1);
  EXPECT_EQ(replaced, 1);
  ASSERT_EQ(write_review_report("C:\\R.CSV", rows), 0);
  EXPECT_EQ(drives.read_file("C:\\R.CSV"),
            "\xEF\xBB\xBF"
            "Mappa;Tábla;Rekord;Kód;Eredeti cím;Közterület neve;Jellege;Házszám;Ok;Ellenőrző\r\n"
            "C:\\ADAT;I_TVEVO;=\"7\";=\"12\";\"=\"\"Kert;\"\"\"\"B\"\"\"\" 7\"\"\";\"Kert;\"\"B\"\"\";;;"
            "nincs közterület-jelleg;BKR3ZT7M\r\n"
            // A blank code is an empty cell.
            "D:\\ÉVES;I_PARTN;=\"3\";;\"=\"\"Őrház\r\n"
            "3\"\"\";Őrház;;=\"3\xEF\xBF\xBD\";\"nincs közterület-jelleg, levágva: házszám\";ZX2R8M0D\r\n");
  EXPECT_EQ(rows.replaced_bytes(), 1);
}

TEST(ReviewReportCsv, CellsASpreadsheetWouldConvertAreFormulas) {
  struct Case {
    const char* text;
    const char* cell;
  };
  const std::string long_text = "Hosszú 1 " + std::string(300, 'x');
  const Case cases[] = {
      // House numbers that Excel or LibreOffice turn into dates or numbers.
      {"5/2", "=\"5/2\""},
      {"1-3", "=\"1-3\""},
      {"0012", "=\"0012\""},
      {"12", "=\"12\""},
      {"2026.05.02", "=\"2026.05.02\""},
      {"12/A", "=\"12/A\""},
      // A Hungarian LibreOffice takes "Május 1." for the first of May.
      {"Május 1.", "=\"Május 1.\""},
      // Formulas and logical values.
      {"-", "=\"-\""},
      {"=A1", "=\"=A1\""},
      {"+36", "=\"+36\""},
      {"@x", "=\"@x\""},
      {"IGAZ", "=\"IGAZ\""},
      {"false", "=\"false\""},
      // Plain words stay as they are; the check column's form too.
      {"Fő", "Fő"},
      {"utca", "utca"},
      {"", ""},
      // A comma, a semicolon, a tab or a quote makes the cell quoted, also
      // around a formula.
      {"Kossuth, Lajos", "\"Kossuth, Lajos\""},
      {"Vörösmarty tér 7, 2. emelet", "\"=\"\"Vörösmarty tér 7, 2. emelet\"\"\""},
      {"a\tb", "\"a\tb\""},
      {"1;2", "\"=\"\"1;2\"\"\""},
      {"\"5\"", "\"=\"\"\"\"\"\"5\"\"\"\"\"\"\""},
  };
  for (const auto& c : cases) {
    std::string line;
    append_report_cell(line, c.text);
    EXPECT_EQ(line, c.cell) << c.text;
  }
  // Past 255 characters a text is neither a number nor a date, and Excel
  // would not take it in a formula.
  std::string line;
  append_report_cell(line, long_text);
  EXPECT_EQ(line, long_text);
}

TEST(ReviewReportCsv, NoRowsIsTheHeaderAlone) {
  test::TempDrives drives;
  ASSERT_EQ(write_review_report("C:\\R.CSV", run::ReviewRows{}), 0);
  EXPECT_EQ(drives.read_file("C:\\R.CSV"),
            "\xEF\xBB\xBFMappa;Tábla;Rekord;Kód;Eredeti cím;Közterület neve;Jellege;Házszám;Ok;Ellenőrző\r\n");
}

// Whole tables through the extension: which records are listed, with what.
class AddressReportTable : public ::testing::Test {
 protected:
  AddressReportTable() {
    drives_.make_dir("C:\\DATA");
    platform::change_dir("C:\\DATA");
    db_.set_default_dir("C:\\DATA");
  }

  static RawTable customers() {
    RawTable t({{"S_VEVOS", 'N', 6, 0}, {"S_VECI2", 'C', 80, 0}});
    t.row({"11", cp852("Petőfi Sándor utca 12")});
    t.row({"12", "Budapest"}, /*deleted=*/true);
    t.row({"13", "Budapest"});
    t.row({"14", ""});
    t.row({"15", cp852("Nagyon hosszú nevű közterület neve itt u. 12345/6789-B")});
    t.row({"16", cp852("Kert;\"B\" 7")});
    t.row({"17", cp852("Őrház 3")});
    t.row({"18", cp852("Fő tér 174. 3. em. 12.")});
    return t;
  }

  // The report's lines noted, without their line ends and their check.
  std::vector<std::string> rows() const {
    std::vector<std::string> out = lines();
    for (std::string& line : out) line.resize(line.rfind(';'));
    return out;
  }

  // The check of every row is the one of its record in the table as written.
  void checks_match(const char* table) {
    ASSERT_TRUE(db_.DBUSEAREA(true, table, {}, false, true));
    const RecordFields fields = record_fields(db_, partner_fields(table));
    for (const std::string& line : lines()) {
      const std::size_t record_at = line.find(";=\"", line.find(';') + 1) + 3;
      db_.DBGOTO(static_cast<std::uint32_t>(std::stoul(line.substr(record_at))));
      EXPECT_EQ(line.substr(line.rfind(';') + 1), review_check(record_texts(db_, fields))) << line;
    }
    db_.DBCLOSEAREA();
  }

  std::vector<std::string> lines() const {
    std::string all;
    run_.summary.review_rows.each_piece([&all](std::string_view piece) {
      all += piece;
      return 0;
    });
    std::vector<std::string> out;
    for (std::size_t at = 0, end; (end = all.find("\r\n", at)) != std::string::npos; at = end + 2) {
      out.push_back(all.substr(at, end - at));
    }
    EXPECT_EQ(out.size(), run_.summary.review_rows.size());
    return out;
  }

  test::TempDrives drives_{"C", 'C', ""};
  platform::HeadlessDevice device_;
  console::Screen screen_{device_};
  test::ScriptedErrorPrompt errors_;
  tables::Workspace db_{errors_};
  run::Run run_{screen_, errors_, db_};
  const PublicSpaceTable AKTJELLEG_ = FKOZTERULETEK();
};

// The rows without their check, which AddressReportTable::checks_match
// compares with the records.
const std::vector<std::string> kExpectedRows = {
    // Record numbers of the written table: the deleted record is gone.
    "C:\\DATA;I_TVEVO;=\"2\";=\"13\";Budapest;Budapest;;;nincs közterület-jelleg",
    "C:\\DATA;I_TVEVO;=\"3\";=\"14\";;;;;üres cím",
    "C:\\DATA;I_TVEVO;=\"4\";=\"15\";=\"Nagyon hosszú nevű közterület neve itt u. 12345/6789-B\";Nagyon hosszú nevű közterület;utca;=\"12345/6789\";\"levágva: név, levágva: házszám\"",
    "C:\\DATA;I_TVEVO;=\"5\";=\"16\";\"=\"\"Kert;\"\"\"\"B\"\"\"\" 7\"\"\";\"=\"\"Kert;\"\"\"\"B\"\"\"\" 7\"\"\";;;nincs közterület-jelleg",
    "C:\\DATA;I_TVEVO;=\"6\";=\"17\";=\"Őrház 3\";=\"Őrház 3\";;;nincs közterület-jelleg",
    "C:\\DATA;I_TVEVO;=\"7\";=\"18\";=\"Fő tér 174. 3. em. 12.\";Fő;tér;=\"174. 3. em\";levágva: házszám",
};

TEST_F(AddressReportTable, TheExtensionListsWhatNeedsALook) {
  drives_.write_file("C:\\DATA\\I_TVEVO.DBF", customers().bytes());
  ASSERT_TRUE(FVEVOPARTNSTRUK(run_, "I_TVEVO", AKTJELLEG_));
  EXPECT_EQ(rows(), kExpectedRows);
  checks_match("I_TVEVO");
  EXPECT_EQ(run_.summary.tables_extended, 1);
}

TEST_F(AddressReportTable, AnAlreadySplitTableIsJudgedTheSameWay) {
  drives_.write_file("C:\\DATA\\I_TVEVO.DBF", customers().bytes());
  ASSERT_TRUE(FVEVOPARTNSTRUK(run_, "I_TVEVO", AKTJELLEG_));
  const std::string after_first = drives_.read_file("C:\\DATA\\I_TVEVO.DBF");
  run_.summary = {};
  ASSERT_TRUE(FVEVOPARTNSTRUK(run_, "I_TVEVO", AKTJELLEG_));
  EXPECT_EQ(rows(), kExpectedRows);
  checks_match("I_TVEVO");
  EXPECT_EQ(run_.summary.tables_already_split, 1);
  EXPECT_EQ(run_.summary.tables_extended, 0);
  // Judging reads only.
  EXPECT_EQ(drives_.read_file("C:\\DATA\\I_TVEVO.DBF"), after_first);
}

// Parts set by hand or by an apply: a record is listed only while its name
// or type is empty; records whose parts are still the split's as before.
TEST_F(AddressReportTable, PartsSetOtherwiseAreListedOnlyWithoutNameOrType) {
  drives_.write_file("C:\\DATA\\I_TVEVO.DBF", customers().bytes());
  ASSERT_TRUE(FVEVOPARTNSTRUK(run_, "I_TVEVO", AKTJELLEG_));
  ASSERT_TRUE(db_.DBUSEAREA(true, "I_TVEVO", {}, false, false));
  const auto set = [this](std::uint32_t record, const char* field, const char* value) {
    db_.DBGOTO(record);
    db_.FIELDPUT(field, Value::Text(cp852(value)));
  };
  set(1, "S_KTJEL", "");         // Petőfi Sándor utca 12: the type taken away
  set(2, "S_HAZSZ", "5");        // Budapest: a house number, still no type
  set(3, "S_KTNEV", "Fő");       // no address: parts given in full
  set(3, "S_KTJEL", "utca");
  set(4, "S_SZINT", "3");        // a floor added, name and type as split
  set(5, "S_KTNEV", "");         // Kert: a type but no name
  set(5, "S_KTJEL", "tér");
  set(6, "S_KTNEV", "Őrház");    // Őrház 3: fixed
  set(6, "S_KTJEL", "köz");
  set(6, "S_HAZSZ", "3");
  db_.DBCLOSEAREA();
  run_.summary = {};
  ASSERT_TRUE(FVEVOPARTNSTRUK(run_, "I_TVEVO", AKTJELLEG_));
  EXPECT_EQ(rows(), (std::vector<std::string>{
                        "C:\\DATA;I_TVEVO;=\"1\";=\"11\";=\"Petőfi Sándor utca 12\";Petőfi Sándor;;=\"12\";nincs közterület-jelleg",
                        "C:\\DATA;I_TVEVO;=\"2\";=\"13\";Budapest;Budapest;;=\"5\";nincs közterület-jelleg",
                        "C:\\DATA;I_TVEVO;=\"5\";=\"16\";\"=\"\"Kert;\"\"\"\"B\"\"\"\" 7\"\"\";;tér;;üres közterület-név",
                        "C:\\DATA;I_TVEVO;=\"7\";=\"18\";=\"Fő tér 174. 3. em. 12.\";Fő;tér;=\"174. 3. em\";levágva: házszám",
                    }));
  checks_match("I_TVEVO");
}

TEST_F(AddressReportTable, ABlankCodeIsAnEmptyCell) {
  // The new fields there and empty: the table is split in a copy of itself,
  // its bytes kept, the blank code too.
  RawTable t({{"S_VEVOS", 'N', 6, 0}, {"S_VECI2", 'C', 40, 0}, {"S_KERUL", 'C', 6, 0}, {"S_KTNEV", 'C', 30, 0},
              {"S_KTJEL", 'C', 20, 0}, {"S_HAZSZ", 'C', 10, 0}, {"S_EPLET", 'C', 10, 0}, {"S_LPHAZ", 'C', 10, 0},
              {"S_SZINT", 'C', 15, 0}, {"S_AJTOS", 'C', 10, 0}});
  t.row({"", "Budapest", "", "", "", "", "", "", "", ""});
  t.row({"0", "Szeged", "", "", "", "", "", "", "", ""});
  drives_.write_file("C:\\DATA\\I_TVEVO.DBF", t.bytes());
  ASSERT_TRUE(FVEVOPARTNSTRUK(run_, "I_TVEVO", AKTJELLEG_));
  EXPECT_EQ(rows(), (std::vector<std::string>{
                        "C:\\DATA;I_TVEVO;=\"1\";;Budapest;Budapest;;;nincs közterület-jelleg",
                        "C:\\DATA;I_TVEVO;=\"2\";=\"0\";Szeged;Szeged;;;nincs közterület-jelleg",
                    }));
  checks_match("I_TVEVO");
}

TEST_F(AddressReportTable, ATableLeftAsItWasListsNothing) {
  RawTable t({{"S_VEVOS", 'N', 6, 0}, {"S_CIM", 'C', 40, 0}});
  t.row({"1", "Budapest"});
  drives_.write_file("C:\\DATA\\I_TVEVO.DBF", t.bytes());
  ASSERT_TRUE(FVEVOPARTNSTRUK(run_, "I_TVEVO", AKTJELLEG_));
  EXPECT_TRUE(run_.summary.review_rows.empty());
  ASSERT_EQ(run_.summary.tables_left.size(), 1u);
  EXPECT_EQ(run_.summary.tables_left[0].what, "C:\\DATA\\I_TVEVO");
}

}  // namespace
}  // namespace rz::conversion
