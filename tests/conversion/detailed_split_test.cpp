// The detailed split (--detailed) of whole tables: all seven parts written,
// the review report's four more columns, rows only for what still needs a
// look, the counts of the summary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen.h"
#include "conversion/address_report.h"
#include "conversion/partner_table.h"
#include "conversion/review_check.h"
#include "conversion/public_space_types.h"
#include "platform/fs.h"
#include "platform/headless/headless_device.h"
#include "run/run.h"
#include "support/cp852_text.h"
#include "support/scripted_error_prompt.h"
#include "support/table_builder.h"
#include "support/temp_drives.h"
#include "tables/ntx/ntx_check.h"
#include "tables/ntx_table_check.h"
#include "tables/workspace.h"

namespace rz::conversion {
namespace {

using test::RawTable;
using test::RawView;
using test::cp852;

class DetailedSplit : public ::testing::Test {
 protected:
  DetailedSplit() {
    drives_.make_dir("C:\\DATA");
    platform::change_dir("C:\\DATA");
    db_.set_default_dir("C:\\DATA");
    run_.settings.detailed = true;
  }

  static RawTable customers() {
    RawTable t({{"S_VEVOS", 'N', 6, 0}, {"S_VECI2", 'C', 60, 0}});
    t.row({"11", cp852("Margit krt. 5. II/4")});
    t.row({"12", cp852("Petőfi ltp. B épület")});
    t.row({"13", cp852("Pf. 781")});
    t.row({"14", cp852("Béke 79")});
    t.row({"15", cp852("Erzsébet krt. 9 / Dob u. sarok")});
    t.row({"16", cp852("Fő u.3")}, /*deleted=*/true);
    t.row({"17", cp852("Hrsz. 1491")});
    t.row({"18", cp852("Dankó utca 53/B fsz. 2")});
    t.row({"19", ""});
    t.row({"20", cp852("Kossuth tér 1. lépcsőház 12 magasföldszint 3")});
    return t;
  }

  RawView table_view() { return test::read_raw(drives_.read_file("C:\\DATA\\I_TVEVO.DBF")); }

  // The parts of record `r` (0-based, as written), trimmed.
  std::vector<std::string> parts(const RawView& v, std::size_t r) {
    std::vector<std::string> out;
    for (const char* name : {"S_KTNEV", "S_KTJEL", "S_HAZSZ", "S_EPLET", "S_LPHAZ", "S_SZINT", "S_AJTOS"}) {
      std::string text;
      for (std::size_t i = 0; i < v.fields.size(); ++i) {
        if (v.fields[i].name == name) text = test::field_bytes(v, r, i);
      }
      while (!text.empty() && text.back() == ' ') text.pop_back();
      out.push_back(text);
    }
    return out;
  }

  // The rows without their check, which checks_match compares with the
  // records.
  std::vector<std::string> rows() const {
    std::vector<std::string> out = lines();
    for (std::string& line : out) line.resize(line.rfind(';'));
    return out;
  }

  // The check of every row is the one of its record in the table as written.
  void checks_match() {
    ASSERT_TRUE(db_.DBUSEAREA(true, "I_TVEVO", {}, false, true));
    const RecordFields fields = record_fields(db_, partner_fields("I_TVEVO"));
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
    return out;
  }

  std::vector<std::string> cp(std::vector<std::string> utf8) {
    for (std::string& s : utf8) s = cp852(s);
    return utf8;
  }

  test::TempDrives drives_{"C", 'C', ""};
  platform::HeadlessDevice device_;
  console::Screen screen_{device_};
  test::ScriptedErrorPrompt errors_;
  tables::Workspace db_{errors_};
  run::Run run_{screen_, errors_, db_};
  const PublicSpaceTable AKTJELLEG_ = FKOZTERULETEK();
};

// Rows of the report for the customers above: no type, a post-office box,
// a rest not understood (also cut to the house number's ten places), an
// empty address. The lot number has no name and needs no look.
const std::vector<std::string> kExpectedRows = {
    "C:\\DATA;I_TVEVO;=\"3\";=\"13\";=\"Pf. 781\";=\"Pf. 781\";;;;;;;postafiók",
    "C:\\DATA;I_TVEVO;=\"4\";=\"14\";=\"Béke 79\";=\"Béke 79\";;;;;;;nincs közterület-jelleg",
    "C:\\DATA;I_TVEVO;=\"5\";=\"15\";=\"Erzsébet krt. 9 / Dob u. sarok\";Erzsébet;körút;=\"9 / Dob u.\";;;;;"
    "\"=\"\"levágva: házszám, nem értelmezett: 9 / Dob u. sarok\"\"\"",
    "C:\\DATA;I_TVEVO;=\"8\";=\"19\";;;;;;;;;üres cím",
};

TEST_F(DetailedSplit, TheExtensionWritesEverySevenPartsAndListsWhatNeedsALook) {
  drives_.write_file("C:\\DATA\\I_TVEVO.DBF", customers().bytes());
  ASSERT_TRUE(FVEVOPARTNSTRUK(run_, "I_TVEVO", AKTJELLEG_));
  const RawView v = table_view();
  ASSERT_EQ(v.records.size(), 9u);  // the deleted record is not carried over
  EXPECT_EQ(parts(v, 0), cp({"Margit", "körút", "5", "", "", "II", "4"}));
  EXPECT_EQ(parts(v, 1), cp({"Petőfi", "lakótelep", "", "B", "", "", ""}));
  EXPECT_EQ(parts(v, 2), cp({"Pf. 781", "", "", "", "", "", ""}));
  EXPECT_EQ(parts(v, 3), cp({"Béke 79", "", "", "", "", "", ""}));
  EXPECT_EQ(parts(v, 4), cp({"Erzsébet", "körút", "9 / Dob u.", "", "", "", ""}));
  EXPECT_EQ(parts(v, 5), cp({"", "hrsz.", "1491", "", "", "", ""}));
  EXPECT_EQ(parts(v, 6), cp({"Dankó", "utca", "53/B", "", "", "földszint", "2"}));
  EXPECT_EQ(parts(v, 7), cp({"", "", "", "", "", "", ""}));
  EXPECT_EQ(parts(v, 8), cp({"Kossuth", "tér", "1", "", "12", "magasföldszint", "3"}));

  EXPECT_EQ(rows(), kExpectedRows);
  checks_match();
  EXPECT_EQ(run_.summary.addresses_detailed, 9);
  EXPECT_EQ(run_.summary.addresses_detailed_to_check, 4);
  EXPECT_TRUE(errors_.asked.empty());
  // Row 22 is left blank, the cursor at its start, as after the plain split.
  EXPECT_EQ(screen_.row_text(22), std::string(80, ' '));
  EXPECT_EQ(screen_.COL(), 0);
}

// A table extended earlier whose parts are all empty is split in detail in
// its copy, deleted records and record numbers kept.
TEST_F(DetailedSplit, AnExtendedEmptyTableIsSplitInDetail) {
  drives_.write_file("C:\\DATA\\I_TVEVO.DBF", customers().bytes());
  run_.settings.detailed = false;
  ASSERT_TRUE(FVEVOPARTNSTRUK(run_, "I_TVEVO", AKTJELLEG_));
  // Empty the parts again, as a table extended but never split has them.
  RawView v = table_view();
  RawTable empty(v.fields);
  for (std::size_t r = 0; r < v.records.size(); ++r) {
    std::vector<std::string> values;
    for (std::size_t i = 0; i < v.fields.size(); ++i) {
      const bool added = v.fields[i].name != "S_VEVOS" && v.fields[i].name != "S_VECI2";
      values.push_back(added ? "" : test::field_bytes(v, r, i));
    }
    empty.row(values, r == 1);
  }
  drives_.write_file("C:\\DATA\\I_TVEVO.DBF", empty.bytes());
  run_.summary = {};
  run_.settings.detailed = true;

  ASSERT_TRUE(FVEVOPARTNSTRUK(run_, "I_TVEVO", AKTJELLEG_));
  v = table_view();
  ASSERT_EQ(v.records.size(), 9u);
  EXPECT_EQ(parts(v, 0), cp({"Margit", "körút", "5", "", "", "II", "4"}));
  EXPECT_EQ(parts(v, 1), cp({"", "", "", "", "", "", ""}));  // deleted: not split
  EXPECT_EQ(parts(v, 6), cp({"Dankó", "utca", "53/B", "", "", "földszint", "2"}));
  EXPECT_EQ(run_.summary.tables_split, 1);
  EXPECT_EQ(run_.summary.addresses_detailed, 8);
}

// ---- tables an earlier run split ------------------------------------------

class SplitEarlier : public DetailedSplit {
 protected:
  // The customers split by a run without the option, with two index files:
  // one over the house number, one over the code.
  SplitEarlier() {
    drives_.write_file("C:\\DATA\\I_TVEVO.DBF", customers().bytes());
    run_.settings.detailed = false;
    EXPECT_TRUE(FVEVOPARTNSTRUK(run_, "I_TVEVO", AKTJELLEG_));
    make_index("I_TVEVO1", "S_HAZSZ+STR(S_VEVOS,6)");
    make_index("I_TVEVO2", "STR(S_VEVOS,6)");
    run_.summary = {};
    run_.settings.detailed = true;
  }

  void make_index(std::string_view file, std::string_view key) {
    db_.DBSELECTAREA(0);
    ASSERT_TRUE(db_.DBUSEAREA(false, "I_TVEVO", "MK", false));
    ASSERT_TRUE(db_.DBCREATEINDEX(file, key));
    db_.DBCLOSEAREA();
  }

  // Sets one stored part of a record (0-based), as a person fixing it by
  // hand would.
  void edit(std::size_t record, std::string_view field, std::string_view value) {
    db_.DBSELECTAREA(0);
    ASSERT_TRUE(db_.DBUSEAREA(false, "I_TVEVO", "ED", false));
    db_.DBGOTO(static_cast<std::uint32_t>(record + 1));
    db_.FIELDPUT(std::string(field), Value::Text(std::string(value)));
    db_.DBCLOSEAREA();
  }

  std::size_t index_keys(std::string_view file) {
    auto opened = platform::open_file("C:\\DATA\\" + std::string(file), platform::Share::shared,
                                      platform::Access::read_only);
    EXPECT_TRUE(opened.file) << file;
    if (!opened.file) return 0;
    const tables::NtxTableCheck checked = tables::check_ntx_with_table(*opened.file, db_, "C:\\DATA\\I_TVEVO.DBF");
    EXPECT_EQ(checked.error, "") << file;
    for (const std::string& p : checked.result.problems) ADD_FAILURE() << file << ": " << p;
    return static_cast<std::size_t>(checked.result.keys);
  }
};

TEST_F(SplitEarlier, RecordsNobodyEditedAreSplitAgainInDetailEditedOnesKeepTheirParts) {
  edit(0, "S_HAZSZ", "5");                      // Margit krt.: floor and door taken out by hand
  edit(3, "S_KTNEV", "");                       // Béke 79: the name emptied by hand
  edit(3, "S_KTJEL", "utca");
  const std::string by_code = drives_.read_file("C:\\DATA\\I_TVEVO2.ntx");

  ASSERT_TRUE(FVEVOPARTNSTRUK(run_, "I_TVEVO", AKTJELLEG_));
  const RawView v = table_view();
  ASSERT_EQ(v.records.size(), 9u);
  EXPECT_EQ(parts(v, 0), cp({"Margit", "körút", "5", "", "", "", ""}));  // kept
  EXPECT_EQ(parts(v, 1), cp({"Petőfi", "lakótelep", "", "B", "", "", ""}));
  EXPECT_EQ(parts(v, 3), cp({"", "utca", "", "", "", "", ""}));  // kept
  EXPECT_EQ(parts(v, 5), cp({"", "hrsz.", "1491", "", "", "", ""}));
  EXPECT_EQ(parts(v, 6), cp({"Dankó", "utca", "53/B", "", "", "földszint", "2"}));
  EXPECT_EQ(rows(), (std::vector<std::string>{
                        kExpectedRows[0],
                        "C:\\DATA;I_TVEVO;=\"4\";=\"14\";=\"Béke 79\";;utca;;;;;;üres közterület-név",
                        kExpectedRows[2], kExpectedRows[3]}));
  checks_match();
  EXPECT_EQ(run_.summary.tables_already_split, 1);
  EXPECT_EQ(run_.summary.addresses_detailed, 7);  // all but the two edited
  EXPECT_EQ(run_.summary.addresses_detailed_to_check, 4);
  // The index over the house number follows the new parts; the one over the
  // code is left as it was.
  EXPECT_EQ(index_keys("I_TVEVO1.ntx"), 9u);
  EXPECT_EQ(drives_.read_file("C:\\DATA\\I_TVEVO2.ntx"), by_code);
  EXPECT_EQ(run_.summary.indexes_rebuilt, 1);
  EXPECT_TRUE(errors_.asked.empty());
  EXPECT_FALSE(db_.USED());
}

// One rule for parts set by hand, with the option or without: they stay,
// and the record is listed only for no type or an empty name (a lot number
// has none), whatever its address.
TEST_F(SplitEarlier, EditedPartsAreListedOnlyWithoutTypeOrNameInBothSplits) {
  edit(1, "S_KTNEV", "");  // Petőfi ltp. B épület: made a lot number
  edit(1, "S_KTJEL", "hrsz.");
  edit(1, "S_HAZSZ", "12");
  edit(7, "S_KTNEV", cp852("Fő"));  // no address: parts given in full
  edit(7, "S_KTJEL", "utca");
  edit(8, "S_KTJEL", "");  // Kossuth tér: the type taken away
  const auto edited_listed = [this] {
    std::vector<std::uint32_t> out;
    for (const std::string& line : lines()) {
      const std::size_t at = line.find(";=\"", line.find(';') + 1) + 3;
      const auto record = static_cast<std::uint32_t>(std::stoul(line.substr(at)));
      if (record == 2 || record == 8 || record == 9) out.push_back(record);
    }
    return out;
  };
  for (const bool detailed : {false, true}) {
    run_.summary = {};
    run_.settings.detailed = detailed;
    ASSERT_TRUE(FVEVOPARTNSTRUK(run_, "I_TVEVO", AKTJELLEG_));
    EXPECT_EQ(edited_listed(), std::vector<std::uint32_t>{9}) << "detailed: " << detailed;
    checks_match();
  }
  const RawView v = table_view();
  EXPECT_EQ(parts(v, 1), cp({"", "hrsz.", "12", "", "", "", ""}));
  EXPECT_EQ(parts(v, 7), cp({"Fő", "utca", "", "", "", "", ""}));
  EXPECT_EQ(parts(v, 8)[1], "");
}

TEST_F(SplitEarlier, ASecondDetailedRunChangesNothingAndListsTheSame) {
  ASSERT_TRUE(FVEVOPARTNSTRUK(run_, "I_TVEVO", AKTJELLEG_));
  const std::string table = drives_.read_file("C:\\DATA\\I_TVEVO.DBF");
  const std::string index = drives_.read_file("C:\\DATA\\I_TVEVO1.ntx");
  const std::vector<std::string> first = rows();
  run_.summary = {};
  ASSERT_TRUE(FVEVOPARTNSTRUK(run_, "I_TVEVO", AKTJELLEG_));
  EXPECT_EQ(drives_.read_file("C:\\DATA\\I_TVEVO.DBF"), table);
  EXPECT_EQ(drives_.read_file("C:\\DATA\\I_TVEVO1.ntx"), index);
  EXPECT_EQ(rows(), first);
  EXPECT_EQ(run_.summary.indexes_rebuilt, 0);
}

TEST_F(SplitEarlier, WithoutTheOptionAnEarlierSplitIsOnlyJudged) {
  run_.settings.detailed = false;
  const std::string table = drives_.read_file("C:\\DATA\\I_TVEVO.DBF");
  ASSERT_TRUE(FVEVOPARTNSTRUK(run_, "I_TVEVO", AKTJELLEG_));
  EXPECT_EQ(drives_.read_file("C:\\DATA\\I_TVEVO.DBF"), table);
  EXPECT_EQ(run_.summary.addresses_detailed, 0);
}

TEST_F(DetailedSplit, TheSummaryLineCountsTheDetailedSplit) {
  run::RunSummary s;
  const auto has_line = [&s] {
    for (const std::string& line : s.lines()) {
      if (line.starts_with(cp852("Részletesen bontott címek:"))) return line;
    }
    return std::string();
  };
  EXPECT_EQ(has_line(), "");  // not without the option
  s.detailed = true;
  s.addresses_detailed = 84;
  s.addresses_detailed_to_check = 12;
  EXPECT_EQ(has_line(), cp852("Részletesen bontott címek: 84, ebből ellenőrizendő: 12"));
  EXPECT_EQ(s.lines().back(), s.outcome_text());
}

TEST(DetailedReviewReport, FourMoreColumnsAfterTheHouseNumber) {
  test::TempDrives drives;
  run::ReviewRows rows;
  run::ReviewRow row{"C:\\ADAT", "I_TVEVO", 7, "12", cp852("Fő utca 1. A ép. 3. lph. 2/5"), cp852("Fő"), "utca",
                     "1", "nem értelmezett: x", "BKR3ZT7M"};
  row.building = "A";
  row.staircase = "3";
  row.floor = "2";
  row.door = "5";
  int replaced = 0;
  rows.add(review_report_line(row, &replaced, true), 0);
  ASSERT_EQ(write_review_report("C:\\R.CSV", rows, true), 0);
  EXPECT_EQ(drives.read_file("C:\\R.CSV"),
            "\xEF\xBB\xBF"
            "Mappa;Tábla;Rekord;Kód;Eredeti cím;Közterület neve;Jellege;Házszám;Épület;Lépcsőház;Emelet;Ajtó;Ok;"
            "Ellenőrző\r\n"
            "C:\\ADAT;I_TVEVO;=\"7\";=\"12\";=\"Fő utca 1. A ép. 3. lph. 2/5\";Fő;utca;=\"1\";A;=\"3\";=\"2\";=\"5\";"
            "nem értelmezett: x;BKR3ZT7M\r\n");
  // Without the option the same row has the columns of the plain split.
  EXPECT_EQ(review_report_line(row, &replaced),
            "C:\\ADAT;I_TVEVO;=\"7\";=\"12\";=\"Fő utca 1. A ép. 3. lph. 2/5\";Fő;utca;=\"1\";nem értelmezett: x;BKR3ZT7M\r\n");
}

}  // namespace
}  // namespace rz::conversion
