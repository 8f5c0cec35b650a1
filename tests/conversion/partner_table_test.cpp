/*
 * Tests FVEVOPARTNSTRUK, which adds eight address fields to a customer or partner table, copies
 * its undeleted records into the wider table, splits the old address field into the new name, type
 * and house-number fields, and rebuilds the table's index files. Tables are built raw in a temp
 * drive and read back as raw bytes, so each test checks the file itself. The run log is read line
 * by line to see what was reported. Further tests cover a second run, tables already partly or
 * fully extended, tables or indexes that cannot be opened, and injected write, flush and rename
 * faults. After a fault, the old table and index must either stay byte for byte or be fully
 * replaced.
 */
#include "conversion/partner_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/runtime_error.h"
#include "console/screen.h"
#include "conversion/address_splitter.h"
#include "conversion/public_space_types.h"
#include "base/text_rules.h"
#include "run/log_code_page.h"
#include "run/progress_log.h"
#include "run/run.h"
#include "platform/fs.h"
#include "platform/headless/headless_device.h"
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

const char* const kDir = "C:\\DATA";

// Gives the path of a file in the data folder: at("I_TVEVO.DBF") is C:\DATA\I_TVEVO.DBF.
std::string at(std::string_view name) { return std::string(kDir) + "\\" + std::string(name); }

// The fields a customer table of the application has before the extension.
std::vector<test::RawField> customer_fields() {
  // The six fields cover four types, including a numeric with two decimals, a logical and a date,
  // so the copy into the wider table is seen for each kind. S_VECI2 is the address that gets
  // split.
  return {{"S_VEVOS", 'N', 6, 0}, {"S_NEV", 'C', 30, 0},   {"S_VECI2", 'C', 40, 0},
          {"S_EGYENL", 'N', 10, 2}, {"S_AKTIV", 'L', 1, 0}, {"S_DATUM", 'D', 8, 0}};
}

// Record 13 is deleted and must not reach the extended table. Record 14 has an abbreviated type
// ("krt.") and a house number with floor and door. Record 15 has a one-word address, a negative
// amount and a false logical.
RawTable customers() {
  RawTable t(customer_fields());
  t.row({"12", cp852("Kovács János"), cp852("Petőfi Sándor utca 12"), "1500.50", "T", "20240131"});
  t.row({"13", cp852("Törölt Tóni"), cp852("Fő út 1"), "", "", ""}, /*deleted=*/true);
  t.row({"14", cp852("Szabó Éva"), cp852("Margit krt. 5. II/4"), "", "", ""});
  t.row({"15", cp852("Nagy Béla"), "Budapest", "-20", "F", "19991231"});
  return t;
}

class PartnerTableTest : public ::testing::Test {
 protected:
  PartnerTableTest() {
    drives_.make_dir(kDir);
    db_.set_default_dir(kDir);
    run::create_log(run_, "C:\\RUN.LOG");
  }
  ~PartnerTableTest() override { run::close_log(run_); }

  // The progress lines logged so far, back in code page 852 terms: the
  // expected lines go through the same conversion as the log.
  std::vector<std::string> log_lines() {
    // Returns each piece that follows a CRLF, up to the next CRLF or the end, so text before the
    // first CRLF is never a line. For example, "A\r\nB\r\nC" gives B and C, and a trailing CRLF
    // adds an empty last line.
    const std::string text = drives_.read_file("C:\\RUN.LOG");
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while ((pos = text.find("\r\n", pos)) != std::string::npos) {
      pos += 2;
      const std::size_t end = std::min(text.find("\r\n", pos), text.size());
      lines.push_back(text.substr(pos, end - pos));
    }
    return lines;
  }
  static std::string logged(std::string_view utf8) { return run::HU852(cp852(utf8)); }

  // Creates an index file of the table with the workspace.
  void make_index(std::string_view table, std::string_view file, std::string_view key) {
    // The table is opened under the alias MK only to build the index and is then closed, so the
    // code under test finds no area in use.
    db_.DBSELECTAREA(0);
    ASSERT_TRUE(db_.DBUSEAREA(false, table, "MK", false));
    ASSERT_TRUE(db_.DBCREATEINDEX(file, key));
    db_.DBCLOSEAREA();
  }

  // Rewrites the stored key text (and unique flag) of an index file, as the
  // application may have created it.
  void patch_index(std::string_view file, std::string_view key, bool unique) {
    // Bytes 22 to 277 of the index header hold the key text. They are cleared before the new key
    // is copied in, so a key must fit in 256 bytes. Byte 278 is the unique flag.
    std::string bytes = drives_.read_file(at(file));
    ASSERT_GE(bytes.size(), 1024u);
    std::fill(bytes.begin() + 22, bytes.begin() + 278, '\0');
    std::copy(key.begin(), key.end(), bytes.begin() + 22);
    bytes[278] = unique ? 1 : 0;
    drives_.write_file(at(file), bytes);
  }

  // Checks an index file on its own and against the table: every record in
  // it once, with the key its record gives now.
  tables::NtxCheckResult check_index(std::string_view table, std::string_view file) {
    // The index is opened shared and read-only. If it cannot be opened, the test fails and an
    // empty result is returned to the caller.
    auto opened = platform::open_file(at(file), platform::Share::shared, platform::Access::read_only);
    EXPECT_TRUE(opened.file) << file;
    if (!opened.file) return {};
    const tables::NtxTableCheck checked =
        tables::check_ntx_with_table(*opened.file, db_, at(std::string(table) + ".DBF"));
    EXPECT_EQ(checked.error, "") << file;
    // Each problem the check finds becomes its own failure, so one broken index reports all of
    // them.
    for (const std::string& p : checked.result.problems) ADD_FAILURE() << file << ": " << p;
    return checked.result;
  }

  // The file's bytes are parsed directly, not read through the workspace.
  RawView table_view(std::string_view file) { return test::read_raw(drives_.read_file(at(file))); }

  // Fields are looked up by name. An unknown name fails the test and yields an empty string, so
  // the comparison that follows fails too.
  std::string field(const RawView& v, std::size_t record, std::string_view name) {
    for (std::size_t i = 0; i < v.fields.size(); ++i) {
      if (v.fields[i].name == name) return test::field_bytes(v, record, i);
    }
    ADD_FAILURE() << "no field " << name;
    return {};
  }

  test::TempDrives drives_{"C", 'C', ""};
  platform::HeadlessDevice device_;
  console::Screen screen_{device_};
  test::ScriptedErrorPrompt errors_;
  tables::Workspace db_{errors_};
  run::Run run_{screen_, errors_, db_};
  const PublicSpaceTable AKTJELLEG_ = FKOZTERULETEK();
};

// Pads with spaces to n bytes, or cuts a longer string to n, the way fixed-width character fields
// are stored.
std::string pad(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

TEST_F(PartnerTableTest, FirstRunExtendsReindexesAndSplits) {
  drives_.write_file(at("I_TVEVO.DBF"), customers().bytes());
  // One index on a plain field and one on an expression; both must be rebuilt for the new record
  // positions.
  make_index("I_TVEVO", "I_TVEVO1", "S_VEVOS");
  make_index("I_TVEVO", "I_TVEVO2", "UPPER(S_NEV)+STR(S_VEVOS,6)");
  // Only lines logged after this count belong to the extension.
  const auto before_lines = log_lines().size();

  EXPECT_TRUE(FVEVOPARTNSTRUK(run_, "I_TVEVO", AKTJELLEG_));

  const RawView v = table_view("I_TVEVO.DBF");
  std::vector<std::string> names;
  for (const auto& f : v.fields) names.push_back(f.name);
  // The eight new fields follow the six old ones, in this order.
  EXPECT_EQ(names, (std::vector<std::string>{"S_VEVOS", "S_NEV", "S_VECI2", "S_EGYENL", "S_AKTIV",
                                             "S_DATUM", "S_KERUL", "S_KTNEV", "S_KTJEL", "S_HAZSZ",
                                             "S_EPLET", "S_LPHAZ", "S_SZINT", "S_AJTOS"}));
  // These are the widths of the eight added character fields. S_KTNEV 30, S_KTJEL 20 and S_HAZSZ
  // 10 are the limits the split parts are cut to.
  const int lengths[] = {6, 30, 20, 10, 10, 10, 15, 10};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(v.fields[6 + i].type, 'C');
    EXPECT_EQ(v.fields[6 + i].length, lengths[i]);
  }
  // The deleted record is gone, the others follow each other.
  ASSERT_EQ(v.records.size(), 3u);
  // The header's record count matches the records present, and every record starts with a blank
  // delete flag.
  EXPECT_EQ(v.stated_count, 3u);
  // Customers 12, 14 and 15 sit at positions 0 to 2 because deleted 13 was dropped.
  EXPECT_EQ(field(v, 0, "S_VEVOS"), "    12");
  EXPECT_EQ(field(v, 1, "S_VEVOS"), "    14");
  EXPECT_EQ(field(v, 2, "S_VEVOS"), "    15");
  for (const auto& r : v.records) EXPECT_EQ(r[0], ' ');
  // Carried over field by field: a blank number becomes 0, a blank logical F.
  EXPECT_EQ(field(v, 0, "S_EGYENL"), "   1500.50");
  EXPECT_EQ(field(v, 1, "S_EGYENL"), "      0.00");
  EXPECT_EQ(field(v, 1, "S_AKTIV"), "F");
  // A blank date is copied as eight blanks, unlike the blank number and logical above.
  EXPECT_EQ(field(v, 1, "S_DATUM"), "        ");
  EXPECT_EQ(field(v, 2, "S_DATUM"), "19991231");
  EXPECT_EQ(field(v, 0, "S_NEV"), pad(cp852("Kovács János"), 30));
  // Split addresses.
  EXPECT_EQ(field(v, 0, "S_KTNEV"), pad(cp852("Petőfi Sándor"), 30));
  EXPECT_EQ(field(v, 0, "S_KTJEL"), pad("utca", 20));
  EXPECT_EQ(field(v, 0, "S_HAZSZ"), pad("12", 10));
  // "krt." is written out as "körút" through the public-space type table passed in, and "5. II/4"
  // stays whole as the house number.
  EXPECT_EQ(field(v, 1, "S_KTNEV"), pad("Margit", 30));
  EXPECT_EQ(field(v, 1, "S_KTJEL"), pad(cp852("körút"), 20));
  EXPECT_EQ(field(v, 1, "S_HAZSZ"), pad("5. II/4", 10));
  // A single word with no type stays the name, leaving type and house number blank.
  EXPECT_EQ(field(v, 2, "S_KTNEV"), pad("Budapest", 30));
  EXPECT_EQ(field(v, 2, "S_KTJEL"), pad("", 20));
  for (std::size_t r = 0; r < 3; ++r) {
    // S_KERUL and the last four added fields are not filled by the split.
    for (const char* untouched : {"S_KERUL", "S_EPLET", "S_LPHAZ", "S_SZINT", "S_AJTOS"}) {
      EXPECT_EQ(EMPTY(field(v, r, untouched)), true) << untouched;
    }
  }

  // After the erase, only the lines logged by this call remain.
  std::vector<std::string> lines = log_lines();
  lines.erase(lines.begin(), lines.begin() + static_cast<long>(before_lines));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], logged("I_TVEVO.DBF struktúra bővítése 8 darab mezővel ..."));
  EXPECT_EQ(lines[1], logged("Struktúra bővítés kész!"));
  // The two rebuild lines are sorted, so the test does not depend on which index is rebuilt first.
  std::vector<std::string> rebuilt(lines.begin() + 2, lines.end());
  std::sort(rebuilt.begin(), rebuilt.end());
  EXPECT_EQ(rebuilt[0], logged("I_TVEVO.DBF -> I_TVEVO1.ntx újra építése (S_VEVOS)"));
  EXPECT_EQ(rebuilt[1],
            logged("I_TVEVO.DBF -> I_TVEVO2.ntx újra építése (UPPER(S_NEV)+STR(S_VEVOS,6))"));

  // Each rebuilt index holds the three remaining records, keyed by their new positions.
  EXPECT_EQ(check_index("I_TVEVO", "I_TVEVO1.ntx").keys, 3u);
  EXPECT_EQ(check_index("I_TVEVO", "I_TVEVO2.ntx").keys, 3u);
  // The working copy tvevo.dbf is gone, no error window was shown, and no area or alias is left
  // open.
  EXPECT_FALSE(drives_.exists(at("tvevo.dbf")));
  EXPECT_TRUE(errors_.asked.empty());
  EXPECT_FALSE(db_.USED());
  EXPECT_EQ(db_.area_of("tvevo"), 0);
  // The progress row 22 is cleared and the cursor is left at its start.
  EXPECT_EQ(screen_.row_text(22), std::string(80, ' '));
  EXPECT_EQ(screen_.ROW(), 22);
  EXPECT_EQ(screen_.COL(), 0);
}

// A table that was already extended is left byte for byte, as are its index and the log; the first
// call's outcome is not checked here.
TEST_F(PartnerTableTest, SecondRunChangesNothing) {
  drives_.write_file(at("I_TVEVO.DBF"), customers().bytes());
  make_index("I_TVEVO", "I_TVEVO1", "S_VEVOS");
  FVEVOPARTNSTRUK(run_, "I_TVEVO", AKTJELLEG_);
  const std::string table = drives_.read_file(at("I_TVEVO.DBF"));
  const std::string index = drives_.read_file(at("I_TVEVO1.ntx"));
  const auto lines = log_lines().size();

  EXPECT_TRUE(FVEVOPARTNSTRUK(run_, "I_TVEVO", AKTJELLEG_));
  EXPECT_EQ(drives_.read_file(at("I_TVEVO.DBF")), table);
  EXPECT_EQ(drives_.read_file(at("I_TVEVO1.ntx")), index);
  EXPECT_EQ(log_lines().size(), lines);
  EXPECT_FALSE(db_.USED());
}

// All fourteen fields exist already, so the structure is not rewritten. Only the split fields are
// filled: S_KERUL keeps "XIII", a blank address stays blank, and the index and log are untouched.
TEST_F(PartnerTableTest, ExtendedButEmptyTableIsSplitWithoutRebuild) {
  std::vector<test::RawField> f = customer_fields();
  // added_fields gives the eight names with the prefix put in front, along with their lengths.
  for (const auto& added : added_fields("S_")) f.push_back({added.name, 'C', added.length, 0});
  RawTable t(f);
  t.row({"12", "A", cp852("Kossuth tér 5/A"), "", "", "", "XIII", "", "", "", "", "", "", ""});
  t.row({"13", "B", "", "", "", "", "", "", "", "", "", "", "", ""});
  drives_.write_file(at("I_TVEVO.DBF"), t.bytes());
  make_index("I_TVEVO", "I_TVEVO1", "S_VEVOS");
  const std::string index = drives_.read_file(at("I_TVEVO1.ntx"));
  const auto lines = log_lines().size();

  EXPECT_TRUE(FVEVOPARTNSTRUK(run_, "I_TVEVO", AKTJELLEG_));
  const RawView v = table_view("I_TVEVO.DBF");
  EXPECT_EQ(v.fields.size(), 14u);
  EXPECT_EQ(field(v, 0, "S_KTNEV"), pad("Kossuth", 30));
  EXPECT_EQ(field(v, 0, "S_KTJEL"), pad(cp852("tér"), 20));
  EXPECT_EQ(field(v, 0, "S_HAZSZ"), pad("5/A", 10));
  EXPECT_EQ(field(v, 0, "S_KERUL"), "XIII  ");
  EXPECT_EQ(field(v, 1, "S_KTNEV"), pad("", 30));
  EXPECT_EQ(drives_.read_file(at("I_TVEVO1.ntx")), index);
  EXPECT_EQ(log_lines().size(), lines);
}

// The added names take the prefix of the table's own fields. I_PARTN gets R_ fields after its two
// originals and its address is split. The customers afterwards still get S_, so the prefix is
// chosen per call.
TEST_F(PartnerTableTest, PartnerTableGetsItsOwnPrefixThenCustomersAgainTheirs) {
  RawTable partners({{"R_KOD", 'N', 5, 0}, {"R_UTCAN", 'C', 35, 0}});
  partners.row({"1", cp852("Váci út 12")});
  drives_.write_file(at("I_PARTN.DBF"), partners.bytes());
  drives_.write_file(at("I_TVEVO.DBF"), customers().bytes());

  EXPECT_TRUE(FVEVOPARTNSTRUK(run_, "I_PARTN", AKTJELLEG_));
  const RawView p = table_view("I_PARTN.DBF");
  ASSERT_EQ(p.fields.size(), 10u);
  EXPECT_EQ(p.fields[2].name, "R_KERUL");
  EXPECT_EQ(p.fields[9].name, "R_AJTOS");
  EXPECT_EQ(field(p, 0, "R_KTNEV"), pad(cp852("Váci"), 30));
  EXPECT_EQ(field(p, 0, "R_KTJEL"), pad(cp852("út"), 20));
  EXPECT_EQ(field(p, 0, "R_HAZSZ"), pad("12", 10));

  EXPECT_TRUE(FVEVOPARTNSTRUK(run_, "I_TVEVO", AKTJELLEG_));
  const RawView c = table_view("I_TVEVO.DBF");
  EXPECT_EQ(c.fields.size(), 14u);
  EXPECT_EQ(c.fields[6].name, "S_KERUL");
  EXPECT_EQ(c.fields[13].name, "S_AJTOS");
  const auto lines = log_lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      logged("I_PARTN.DBF struktúra bővítése 8 darab mezővel ...")),
            lines.end());
}

// An existing S_KERUL keeps its place and its content. Only the seven missing fields are appended
// after it, and "u." is written out as "utca".
TEST_F(PartnerTableTest, TableWithKerulOnlyGainsTheSevenMissingFields) {
  std::vector<test::RawField> f = customer_fields();
  f.push_back({"S_KERUL", 'C', 6, 0});
  RawTable t(f);
  t.row({"12", "A", cp852("Fő u. 3"), "", "", "", "XIII"});
  drives_.write_file(at("I_TVEVO.DBF"), t.bytes());

  EXPECT_TRUE(FVEVOPARTNSTRUK(run_, "I_TVEVO", AKTJELLEG_));
  const RawView v = table_view("I_TVEVO.DBF");
  ASSERT_EQ(v.fields.size(), 14u);
  EXPECT_EQ(v.fields[6].name, "S_KERUL");
  EXPECT_EQ(v.fields[7].name, "S_KTNEV");
  EXPECT_EQ(field(v, 0, "S_KERUL"), "XIII  ");
  EXPECT_EQ(field(v, 0, "S_KTNEV"), pad(cp852("Fő"), 30));
  EXPECT_EQ(field(v, 0, "S_KTJEL"), pad("utca", 20));
}

// Month 13, day 0, 30 February, all zeros, a leap day and a blank date are all copied byte for
// byte rather than checked. An index keyed on DTOS of the date still holds one key per record.
TEST_F(PartnerTableTest, TheExtensionCarriesDatesOverAsStored) {
  RawTable t(customer_fields());
  const char* const days[] = {"20241300", "20240015", "20230230", "00000000", "20240229", ""};
  for (const char* day : days) t.row({"1", "A", cp852("Fő u. 3"), "", "", day});
  drives_.write_file(at("I_TVEVO.DBF"), t.bytes());
  make_index("I_TVEVO", "I_TVEVO1", "DTOS(S_DATUM)+STR(S_VEVOS,6)");

  EXPECT_TRUE(FVEVOPARTNSTRUK(run_, "I_TVEVO", AKTJELLEG_));
  const RawView v = table_view("I_TVEVO.DBF");
  ASSERT_EQ(v.fields.size(), 14u);
  ASSERT_EQ(v.records.size(), std::size(days));
  for (std::size_t r = 0; r < std::size(days); ++r) EXPECT_EQ(field(v, r, "S_DATUM"), pad(days[r], 8));
  EXPECT_EQ(check_index("I_TVEVO", "I_TVEVO1.ntx").keys, std::size(days));
  EXPECT_TRUE(errors_.asked.empty());
}

TEST_F(PartnerTableTest, TheExtensionKeepsTheHeadersCodePageMarkAndReservedBytes) {
  std::string bytes = customers().bytes();
  // Bytes 12 to 27 get distinct values and bytes 29 to 31 are set, so the comparison below shows
  // that the new header copies them from the old one.
  for (std::size_t i = 12; i < 28; ++i) bytes[i] = static_cast<char>(0x40 + i);
  bytes[29] = '\x64';  // code page 852
  bytes[30] = '\x5A';
  bytes[31] = '\xA5';
  drives_.write_file(at("I_TVEVO.DBF"), bytes);

  EXPECT_TRUE(FVEVOPARTNSTRUK(run_, "I_TVEVO", AKTJELLEG_));
  const std::string after = drives_.read_file(at("I_TVEVO.DBF"));
  ASSERT_EQ(table_view("I_TVEVO.DBF").fields.size(), 14u);
  EXPECT_EQ(after.substr(12, 16), bytes.substr(12, 16));
  EXPECT_EQ(after.substr(29, 3), bytes.substr(29, 3));
}

// The widened record is refused with a create error before any file appears. The table, the index
// and the folder's file count stay the same, and the failure line is logged.
TEST_F(PartnerTableTest, ARecordTooLongAfterTheExtensionIsRefusedBeforeAnyFileIsWritten) {
  // 1 + 6 + 40 + 65,400 bytes now; the eight fields would add 121.
  RawTable t({{"S_VEVOS", 'N', 6, 0}, {"S_VECI2", 'C', 40, 0}, {"S_MEGJ", 'C', 65400, 0}});
  t.row({"1", cp852("Fő u. 3"), "x"});
  drives_.write_file(at("I_TVEVO.DBF"), t.bytes());
  make_index("I_TVEVO", "I_TVEVO1", "S_VEVOS");
  const std::string index = drives_.read_file(at("I_TVEVO1.ntx"));
  // Counting every file in the folder reveals any leftover working or index file.
  const auto before = platform::list_dir(at("*.*"), true).size();

  EXPECT_TRUE(FVEVOPARTNSTRUK(run_, "I_TVEVO", AKTJELLEG_));
  ASSERT_EQ(errors_.asked.size(), 1u);
  EXPECT_EQ(errors_.asked[0].text(), "Error DBFNTX/1004  Create error: I_TVEVO.DBF");
  // An OS error of 0 shows the refusal comes from the record length, not from the file system.
  EXPECT_EQ(errors_.asked[0].os_error, 0);
  EXPECT_EQ(drives_.read_file(at("I_TVEVO.DBF")), t.bytes());
  EXPECT_EQ(drives_.read_file(at("I_TVEVO1.ntx")), index);
  EXPECT_EQ(platform::list_dir(at("*.*"), true).size(), before);
  EXPECT_EQ(log_lines().back(), logged("I_TVEVO.DBF struktúra bővítése nem sikerült, a tábla változatlan!"));
  EXPECT_FALSE(db_.USED());
}

// The 80-byte address yields parts longer than their fields. The name is cut to 30 bytes in
// mid-text, and "12345/6789-B" is cut to its first 10 bytes.
TEST_F(PartnerTableTest, LongPartsAreCutToTheirFields) {
  RawTable t({{"S_VEVOS", 'N', 6, 0}, {"S_VECI2", 'C', 80, 0}});
  t.row({"1", cp852("Nagyon hosszú nevű közterület neve itt u. 12345/6789-B")});
  drives_.write_file(at("I_TVEVO.DBF"), t.bytes());
  EXPECT_TRUE(FVEVOPARTNSTRUK(run_, "I_TVEVO", AKTJELLEG_));
  const RawView v = table_view("I_TVEVO.DBF");
  EXPECT_EQ(field(v, 0, "S_KTNEV"), cp852("Nagyon hosszú nevű közterület "));
  EXPECT_EQ(field(v, 0, "S_KTJEL"), pad("utca", 20));
  EXPECT_EQ(field(v, 0, "S_HAZSZ"), "12345/6789");
}

// These indexes carry key texts patched in after creation. The rebuild keeps the stored key text
// and unique flag and gives 30-byte keys, S_NEV's width. No line reports an index as left out.
TEST_F(PartnerTableTest, HungkeyAndBlankKeyIndexesAreRebuiltNotLeftBehind) {
  drives_.write_file(at("I_TVEVO.DBF"), customers().bytes());
  // The application's own indexes: a collation key (unique), and a key that
  // is empty on a blank record.
  make_index("I_TVEVO", "I_TVEVOH", "S_NEV");
  patch_index("I_TVEVOH.ntx", "HungKey(S_NEV)", /*unique=*/true);
  make_index("I_TVEVO", "I_TVEVOT", "S_NEV");
  patch_index("I_TVEVOT.ntx", "TRIM(S_NEV)", false);
  const auto before = log_lines().size();

  EXPECT_TRUE(FVEVOPARTNSTRUK(run_, "I_TVEVO", AKTJELLEG_));
  // If a window was shown, its text is printed with the failure.
  EXPECT_TRUE(errors_.asked.empty()) << errors_.asked.front().text();
  const auto h = check_index("I_TVEVO", "I_TVEVOH.ntx");
  EXPECT_EQ(h.keys, 3u);
  EXPECT_EQ(h.header.key_text, "HungKey(S_NEV)");
  EXPECT_TRUE(h.header.unique);
  EXPECT_EQ(h.header.key_length, 30);
  const auto t = check_index("I_TVEVO", "I_TVEVOT.ntx");
  EXPECT_EQ(t.keys, 3u);
  EXPECT_EQ(t.header.key_length, 30);

  std::vector<std::string> lines = log_lines();
  lines.erase(lines.begin(), lines.begin() + static_cast<long>(before));
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      logged("I_TVEVO.DBF -> I_TVEVOH.ntx újra építése (HungKey(S_NEV))")),
            lines.end());
  for (const auto& l : lines) EXPECT_EQ(l.find("kimarad"), std::string::npos) << l;
}

// FBONT is given the screen, so the cursor is placed on the progress row before the call.
TEST_F(PartnerTableTest, OneCallSplitterReturnsTheThreeParts) {
  screen_.DEVPOS(22, 1);
  const AddressParts split = FBONT(screen_, AKTJELLEG_, cp852("Fő u. 3"));
  EXPECT_EQ(split.name, cp852("Fő"));
  EXPECT_EQ(split.type, "utca");
  EXPECT_EQ(split.house, "3");
  const AddressParts unsplit = FBONT(screen_, AKTJELLEG_, "Budapest");
  EXPECT_EQ(unsplit.name, "Budapest");
  EXPECT_EQ(unsplit.type, "");
  EXPECT_EQ(unsplit.house, "");
}

// Without index files, only the two extension lines are logged.
TEST_F(PartnerTableTest, TableWithoutIndexFilesWritesNoRebuildLine) {
  drives_.write_file(at("I_TVEVO.DBF"), customers().bytes());
  const auto before = log_lines().size();
  EXPECT_TRUE(FVEVOPARTNSTRUK(run_, "I_TVEVO", AKTJELLEG_));
  EXPECT_EQ(log_lines().size(), before + 2);
}

// ---- the old table is never lost --------------------------------------------

struct Original {
  // The bytes of the table and its index before a faulty run, compared against afterwards.
  std::string table, index;
};

class PartnerTableFaultTest : public PartnerTableTest {
 protected:
  // The table and index are rebuilt for each step, and a working copy left by a failed step is
  // removed, so every attempt starts from the same files.
  Original prepare() {
    drives_.write_file(at("I_TVEVO.DBF"), customers().bytes());
    make_index("I_TVEVO", "I_TVEVO1", "S_VEVOS");
    if (drives_.exists(at("tvevo.dbf"))) platform::erase_file(at("tvevo.dbf"));
    return {drives_.read_file(at("I_TVEVO.DBF")), drives_.read_file(at("I_TVEVO1.ntx"))};
  }
  // Besides equal bytes, the old table must still open with its index. LASTREC must be 4, counting
  // the deleted record, which an extended copy would not have.
  void expect_intact(const Original& o) {
    EXPECT_EQ(drives_.read_file(at("I_TVEVO.DBF")), o.table);
    EXPECT_EQ(drives_.read_file(at("I_TVEVO1.ntx")), o.index);
    EXPECT_FALSE(drives_.exists(at("tvevo.dbf")));
    db_.DBSELECTAREA(0);
    ASSERT_TRUE(db_.DBUSEAREA(false, "I_TVEVO", "OLD", false));
    db_.ORDLISTADD("I_TVEVO1");
    EXPECT_EQ(db_.INDEXKEY(), "S_VEVOS");
    EXPECT_EQ(db_.LASTREC(), 4u);
    db_.DBCLOSEAREA();
  }
};

// For flush faults and then rename faults, the nth such call is made to fail for n = 1, 2 and so
// on. Each outcome is either the old table intact or the new one with all three visible records. A
// ProgramExit counts as a stop without a report.
TEST_F(PartnerTableFaultTest, AFailedReplacementLeavesTheOldTable) {
  for (platform::Fault kind : {platform::Fault::flush, platform::Fault::rename}) {
    int reported = 0;
    for (int nth = 1;; ++nth) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(kind) << " #" << nth);
      const Original o = prepare();
      const auto before = log_lines().size();
      platform::clear_faults();
      platform::inject_fault(kind, nth);
      bool quit = false;
      try {
        FVEVOPARTNSTRUK(run_, "I_TVEVO", AKTJELLEG_);
      } catch (const ProgramExit&) {
        quit = true;
      }
      // The nth call was reached only if at least nth faults were counted. Once a run ends without
      // reaching it, every position has been tried and the loop stops.
      const bool hit = platform::fault_count(kind) >= nth;
      platform::clear_faults();
      // Areas left open by a stopped run are closed before the files are read back.
      db_.DBCLOSEALL();
      const RawView v = table_view("I_TVEVO.DBF");
      // Six fields means the old structure; any other count means the table was replaced.
      if (v.fields.size() == 6) {
        expect_intact(o);
        if (!quit) {
          const auto lines = log_lines();
          ASSERT_GT(lines.size(), before);
          EXPECT_EQ(lines.back(),
                    logged("I_TVEVO.DBF struktúra bővítése nem sikerült, a tábla változatlan!"));
          ++reported;
        }
      } else {
        // Replaced: with every visible record.
        EXPECT_EQ(v.records.size(), 3u);
      }
      if (!hit) break;
    }
    // At least one run must have failed at the replacement and reported it, which shows the
    // stepping did reach that point.
    EXPECT_GT(reported, 0);  // the replacement itself was made to fail
  }
}

// The same stepping is used for writes. Both outcomes must occur: early faults keep the old table,
// and the last step, where the nth write is never reached, runs to the end and replaces it.
TEST_F(PartnerTableFaultTest, AWriteFailureBeforeTheReplacementLeavesTheOldTable) {
  int replaced = 0, kept = 0;
  for (int nth = 1;; ++nth) {
    SCOPED_TRACE(nth);
    const Original o = prepare();
    platform::clear_faults();
    platform::inject_fault(platform::Fault::write, nth);
    try {
      FVEVOPARTNSTRUK(run_, "I_TVEVO", AKTJELLEG_);
    } catch (const ProgramExit&) {
    }
    const bool hit = platform::fault_count(platform::Fault::write) >= nth;
    platform::clear_faults();
    db_.DBCLOSEALL();
    const RawView v = table_view("I_TVEVO.DBF");
    if (v.fields.size() == 6) {
      expect_intact(o);
      ++kept;
    } else {
      EXPECT_EQ(v.records.size(), 3u);  // never fewer records than were visible
      ++replaced;
    }
    if (!hit) break;
  }
  EXPECT_GT(kept, 0);
  EXPECT_GT(replaced, 0);
}

// A folder named like an index is listed with the table's indexes but cannot be opened. The table
// is left before any change and its area is closed.
TEST_F(PartnerTableTest, AnIndexThatCannotBeOpenedStopsTheTableBeforeAnyChange) {
  drives_.write_file(at("I_TVEVO.DBF"), customers().bytes());
  make_index("I_TVEVO", "I_TVEVO1", "S_VEVOS");
  drives_.make_dir(at("I_TVEVOX.NTX"));  // listed, but no index file
  const std::string table = drives_.read_file(at("I_TVEVO.DBF"));
  // The scripted prompt answers the window with its default choice.
  errors_.answers = {Choice::default_};

  EXPECT_TRUE(FVEVOPARTNSTRUK(run_, "I_TVEVO", AKTJELLEG_));
  EXPECT_EQ(drives_.read_file(at("I_TVEVO.DBF")), table);
  EXPECT_EQ(log_lines().back(), logged("I_TVEVO.DBF -> I_TVEVOX.NTX nem nyitható meg, a tábla kimarad!!"));
  EXPECT_FALSE(db_.USED());
  EXPECT_EQ(db_.area_of("tvevo"), 0);
}

// Up to two windows are answered with their defaults. The file keeps its content, and the log
// names the truncated header as the reason.
TEST_F(PartnerTableTest, ATableThatCannotBeOpenedIsReportedAndLeft) {
  drives_.write_file(at("I_TVEVO.DBF"), "not a table");
  errors_.answers = {Choice::default_, Choice::default_};
  EXPECT_TRUE(FVEVOPARTNSTRUK(run_, "I_TVEVO", AKTJELLEG_));
  EXPECT_EQ(drives_.read_file(at("I_TVEVO.DBF")), "not a table");
  EXPECT_EQ(log_lines().back(), logged("I_TVEVO.DBF nem nyitható meg (sérült: a fejléc csonka), kimarad!!"));
  EXPECT_EQ(db_.area_of("tvevo"), 0);
}

// A table opened elsewhere is reported with 32 in the reason and left unchanged, with no error
// window.
TEST_F(PartnerTableTest, ATableHeldByAnotherProgramIsReportedAndLeft) {
  drives_.write_file(at("I_TVEVO.DBF"), customers().bytes());
  const std::string before = drives_.read_file(at("I_TVEVO.DBF"));
  auto held = platform::open_file(at("I_TVEVO.DBF"), platform::Share::shared,
                                  platform::Access::read_only);
  ASSERT_TRUE(held.file);
  EXPECT_TRUE(FVEVOPARTNSTRUK(run_, "I_TVEVO", AKTJELLEG_));
  held.file->close();
  EXPECT_EQ(drives_.read_file(at("I_TVEVO.DBF")), before);
  EXPECT_EQ(log_lines().back(), logged("I_TVEVO.DBF nem nyitható meg (egy másik program használja (32)), kimarad!!"));
  EXPECT_TRUE(errors_.asked.empty());
}

// Without S_VECI2 there is nothing to split, so the table stays byte for byte and the log names
// the missing field.
TEST_F(PartnerTableTest, ATableWithoutTheAddressFieldIsLeftAsItWas) {
  RawTable t({{"S_VEVOS", 'N', 6, 0}, {"S_NEV", 'C', 30, 0}});
  t.row({"1", "A"});
  drives_.write_file(at("I_TVEVO.DBF"), t.bytes());
  const std::string before = drives_.read_file(at("I_TVEVO.DBF"));
  EXPECT_TRUE(FVEVOPARTNSTRUK(run_, "I_TVEVO", AKTJELLEG_));
  EXPECT_EQ(drives_.read_file(at("I_TVEVO.DBF")), before);
  EXPECT_EQ(log_lines().back(), logged("I_TVEVO.DBF-ben nincs S_VECI2 mező, kimarad!!"));
  EXPECT_FALSE(db_.USED());
}

}  // namespace
}  // namespace rz::conversion
