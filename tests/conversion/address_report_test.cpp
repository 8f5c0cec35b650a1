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
  rows.add(review_report_line({"C:\\ADAT", "I_TVEVO", 7, "12", cp852("Kert;\"B\" 7"), cp852("Kert;\"B\" 7"), "",
                               "", "nincs közterület-jelleg"},
                              &replaced),
           0);
  EXPECT_EQ(replaced, 0);
  rows.add(review_report_line({cp852("D:\\ÉVES"), "I_PARTN", 3, "4", cp852("Őrház\r\n3"), cp852("Őrház"), "",
                               std::string("3\x01", 2), "nincs közterület-jelleg"},
                              &replaced),
           1);
  EXPECT_EQ(replaced, 1);
  ASSERT_EQ(write_review_report("C:\\R.CSV", rows), 0);
  EXPECT_EQ(drives.read_file("C:\\R.CSV"),
            "\xEF\xBB\xBF"
            "Mappa;Tábla;Rekord;Kód;Eredeti cím;Közterület neve;Jellege;Házszám;Ok\r\n"
            "C:\\ADAT;I_TVEVO;7;12;\"Kert;\"\"B\"\" 7\";\"Kert;\"\"B\"\" 7\";;;nincs közterület-jelleg\r\n"
            "D:\\ÉVES;I_PARTN;3;4;\"Őrház\r\n"
            "3\";Őrház;;3\xEF\xBF\xBD;nincs közterület-jelleg\r\n");
  EXPECT_EQ(rows.replaced_bytes(), 1);
}

TEST(ReviewReportCsv, NoRowsIsTheHeaderAlone) {
  test::TempDrives drives;
  ASSERT_EQ(write_review_report("C:\\R.CSV", run::ReviewRows{}), 0);
  EXPECT_EQ(drives.read_file("C:\\R.CSV"),
            "\xEF\xBB\xBFMappa;Tábla;Rekord;Kód;Eredeti cím;Közterület neve;Jellege;Házszám;Ok\r\n");
}

// Whole tables through the extension: which records are listed, with what.
class AddressReportTable : public ::testing::Test {
 protected:
  AddressReportTable() {
    FKOZTERULETEK(run_.state);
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

  // The report's lines noted, without their line ends.
  std::vector<std::string> rows() const {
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
};

const std::vector<std::string> kExpectedRows = {
    // Record numbers of the written table: the deleted record is gone.
    "C:\\DATA;I_TVEVO;2;13;Budapest;Budapest;;;nincs közterület-jelleg",
    "C:\\DATA;I_TVEVO;3;14;;;;;üres cím",
    "C:\\DATA;I_TVEVO;4;15;Nagyon hosszú nevű közterület neve itt u. 12345/6789-B;Nagyon hosszú nevű közterület;utca;12345/6789;levágva: név, levágva: házszám",
    "C:\\DATA;I_TVEVO;5;16;\"Kert;\"\"B\"\" 7\";\"Kert;\"\"B\"\" 7\";;;nincs közterület-jelleg",
    "C:\\DATA;I_TVEVO;6;17;Őrház 3;Őrház 3;;;nincs közterület-jelleg",
    "C:\\DATA;I_TVEVO;7;18;Fő tér 174. 3. em. 12.;Fő;tér;174. 3. em;levágva: házszám",
};

TEST_F(AddressReportTable, TheExtensionListsWhatNeedsALook) {
  drives_.write_file("C:\\DATA\\I_TVEVO.DBF", customers().bytes());
  ASSERT_TRUE(FVEVOPARTNSTRUK(run_, "I_TVEVO"));
  EXPECT_EQ(rows(), kExpectedRows);
  EXPECT_EQ(run_.summary.tables_extended, 1);
}

TEST_F(AddressReportTable, AnAlreadySplitTableIsJudgedTheSameWay) {
  drives_.write_file("C:\\DATA\\I_TVEVO.DBF", customers().bytes());
  ASSERT_TRUE(FVEVOPARTNSTRUK(run_, "I_TVEVO"));
  const std::string after_first = drives_.read_file("C:\\DATA\\I_TVEVO.DBF");
  run_.summary = {};
  ASSERT_TRUE(FVEVOPARTNSTRUK(run_, "I_TVEVO"));
  EXPECT_EQ(rows(), kExpectedRows);
  EXPECT_EQ(run_.summary.tables_already_split, 1);
  EXPECT_EQ(run_.summary.tables_extended, 0);
  // Judging reads only.
  EXPECT_EQ(drives_.read_file("C:\\DATA\\I_TVEVO.DBF"), after_first);
}

TEST_F(AddressReportTable, ATableLeftAsItWasListsNothing) {
  RawTable t({{"S_VEVOS", 'N', 6, 0}, {"S_CIM", 'C', 40, 0}});
  t.row({"1", "Budapest"});
  drives_.write_file("C:\\DATA\\I_TVEVO.DBF", t.bytes());
  ASSERT_TRUE(FVEVOPARTNSTRUK(run_, "I_TVEVO"));
  EXPECT_TRUE(run_.summary.review_rows.empty());
  ASSERT_EQ(run_.summary.tables_left.size(), 1u);
  EXPECT_EQ(run_.summary.tables_left[0].what, "C:\\DATA\\I_TVEVO");
}

}  // namespace
}  // namespace rz::conversion
