// Writing tables: field assignment and its errors, the record buffer's
// write-back, the header-rewrite rules, appending, create, append-from, pack,
// read-only and memo tables.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/fs.h"
#include "tables/workarea_fixture.h"

namespace rz::test {
namespace {


class WriteTest : public AreaTest {
 protected:
  void open(const std::string& name, const RawTable& t, bool shared = false) {
    put(name, t);
    ASSERT_TRUE(db.DBUSEAREA(false, name, {}, shared));
  }
};

RawTable two_customers() {
  RawTable t = customers();
  t.row({"1", "Alma", "20240517", "T"}).row({"2", "Korte", "", "F"});
  return t;
}

TEST_F(WriteTest, AssignmentsReachTheFileOnlyWhenTheAreaMoves) {
  open("CU.DBF", two_customers(), true);  // shared: the file can be read meanwhile
  const std::string before = file("CU.DBF");
  ASSERT_TRUE(db.FIELDPUT("NAME", Value::Text("Szilva")));
  EXPECT_EQ(text("NAME"), "Szilva    ");
  EXPECT_EQ(file("CU.DBF"), before);
  db.DBSKIP(1);
  EXPECT_EQ(field_bytes(view("CU.DBF"), 0, 1), "Szilva    ");
}

TEST_F(WriteTest, FieldsByPositionAreTheFieldsByName) {
  open("CU.DBF", two_customers());
  const int name = db.FIELDPOS("name");
  ASSERT_GT(name, 0);
  for (int pos = 1; pos <= db.FCOUNT(); ++pos) {
    SCOPED_TRACE(pos);
    const Value by_pos = db.FIELDGET(pos), by_name = db.FIELDGET(db.FIELDNAME(pos));
    EXPECT_EQ(by_pos.kind, by_name.kind);
    EXPECT_EQ(by_pos.text, by_name.text);
    EXPECT_EQ(by_pos.number, by_name.number);
  }
  ASSERT_TRUE(db.FIELDPUT(name, Value::Text("Szilva")));
  EXPECT_EQ(text("NAME"), "Szilva    ");
  // Outside the fields: nil, and nothing assigned.
  std::vector<std::string> before;
  for (int pos = 1; pos <= db.FCOUNT(); ++pos) before.push_back(db.FIELDGET(pos).text);
  for (int pos : {0, -1, db.FCOUNT() + 1}) {
    SCOPED_TRACE(pos);
    EXPECT_EQ(db.FIELDGET(pos).kind, Value::Kind::nil);
    EXPECT_FALSE(db.FIELDPUT(pos, Value::Text("X")));
  }
  for (int pos = 1; pos <= db.FCOUNT(); ++pos) EXPECT_EQ(db.FIELDGET(pos).text, before[pos - 1]);
  // Read back once closed: an exclusively open table is not readable by
  // others on Windows.
  db.DBCLOSEAREA();
  EXPECT_EQ(field_bytes(view("CU.DBF"), 0, 1), "Szilva    ");
  EXPECT_TRUE(prompt.asked.empty());
}

TEST_F(WriteTest, ChangingExistingRecordsKeepsTheHeaderAsItWas) {
  const std::string before = two_customers().bytes();
  open("CU.DBF", two_customers());
  db.FIELDPUT("CODE", Value::Number(9, 10, 0));
  db.FIELDPUT("BORN", Value::DateV({1999, 12, 31}));
  db.FIELDPUT("OK", Value::Logical(false));
  db.DBSKIP(1);
  db.DBDELETE();
  db.DBCLOSEAREA();
  const std::string after = file("CU.DBF");
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after.substr(0, 32), before.substr(0, 32));
  const RawView v = read_raw(after);
  EXPECT_EQ(v.records[0], "    9Alma      19991231F");
  EXPECT_EQ(v.records[1][0], '*');
  EXPECT_EQ(v.tail, "\x1A");
}

TEST_F(WriteTest, CharacterValuesAreCutWithoutAnError) {
  open("CU.DBF", two_customers());
  db.FIELDPUT("NAME", Value::Text("* " + std::string("ABCDEFGHIJKL")));
  EXPECT_EQ(text("NAME"), "* ABCDEFGH");
  EXPECT_TRUE(prompt.asked.empty());
}

TEST_F(WriteTest, WrongKindIsADataTypeErrorAndLeavesTheField) {
  open("CU.DBF", two_customers());
  EXPECT_FALSE(db.FIELDPUT("NAME", Value::Number(5, 10, 0)));
  EXPECT_EQ(asked(), std::vector<std::string>{"DBFNTX/1020: NAME"});
  EXPECT_FALSE(prompt.asked[0].can_retry);
  EXPECT_TRUE(prompt.asked[0].can_default);
  EXPECT_EQ(text("NAME"), "Alma      ");
  prompt.answers = {Choice::quit};
  EXPECT_THROW(db.FIELDPUT("CODE", Value::Text("5")), ProgramExit);
}

TEST_F(WriteTest, TooWideNumberLeavesStarsAndIsADataWidthError) {
  open("CU.DBF", two_customers());
  EXPECT_FALSE(db.FIELDPUT("CODE", Value::Number(12345, 10, 0)));
  EXPECT_EQ(asked(), std::vector<std::string>{"DBFNTX/1021: CODE"});
  EXPECT_TRUE(prompt.asked[0].can_default);
  db.DBCLOSEAREA();
  EXPECT_EQ(field_bytes(view("CU.DBF"), 0, 0), "****");
}

TEST_F(WriteTest, NothingHappensAtTheEndPosition) {
  const std::string before = two_customers().bytes();
  open("CU.DBF", two_customers());
  db.DBSKIP(5);
  ASSERT_TRUE(db.EOF_());
  EXPECT_TRUE(db.FIELDPUT("NAME", Value::Text("ghost")));
  db.DBDELETE();
  EXPECT_FALSE(db.DELETED());
  EXPECT_EQ(text("NAME"), std::string(10, ' '));
  db.DBCLOSEAREA();
  EXPECT_EQ(file("CU.DBF"), before);
  EXPECT_TRUE(prompt.asked.empty());
}

TEST_F(WriteTest, DeletedRecordStaysCurrentUntilTheNextMove) {
  open("CU.DBF", two_customers());
  db.DBDELETE();
  EXPECT_TRUE(db.DELETED());
  EXPECT_EQ(db.RECNO(), 1u);
  db.DBGOTOP();
  EXPECT_EQ(db.RECNO(), 2u);
}

TEST_F(WriteTest, AppendRewritesTheHeaderAndEndsTheFileWithTheMark) {
  RawTable t = two_customers();
  t.trailer = "junk";  // less than a record after the end mark
  open("CU.DBF", t);
  db.DBAPPEND();
  EXPECT_EQ(db.RECNO(), 3u);
  EXPECT_EQ(text("NAME"), std::string(10, ' '));
  db.FIELDPUT("NAME", Value::Text("Uj"));
  db.DBCLOSEAREA();
  const RawView v = view("CU.DBF");
  const platform::Date today = platform::now().date;
  EXPECT_EQ(v.stated_count, 3u);
  EXPECT_EQ(v.year, today.year);
  EXPECT_EQ(v.month, today.month);
  EXPECT_EQ(v.day, today.day);
  EXPECT_EQ(v.version, 0x03);
  EXPECT_EQ(v.record_length, 24u);
  ASSERT_EQ(v.records.size(), 3u);
  EXPECT_EQ(v.records[2], "     Uj                 ");
  EXPECT_EQ(v.tail, "\x1A");
}

TEST_F(WriteTest, AppendedBlankRecordIsWrittenEvenWithoutAssignments) {
  open("CU.DBF", two_customers());
  db.DBAPPEND();
  db.DBAPPEND();
  db.DBCLOSEAREA();
  const RawView v = view("CU.DBF");
  ASSERT_EQ(v.records.size(), 4u);
  EXPECT_EQ(v.records[3], std::string(24, ' '));
}

TEST_F(WriteTest, ReadOnlyTableRefusesChanges) {
  put("CU.DBF", two_customers());
  ASSERT_TRUE(db.DBUSEAREA(true, "CU", {}, false, true));
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"assign", [&] { db.FIELDPUT("NAME", Value::Text("x")); }},
      {"delete", [&] { db.DBDELETE(); }},
      {"append", [&] { db.DBAPPEND(); }},
      {"pack", [&] { db.DBPACK(); }},
  };
  for (const auto& [what, run] : changes) {
    prompt.asked.clear();
    EXPECT_THROW(run(), ProgramExit) << what;
    EXPECT_EQ(asked(), std::vector<std::string>{"DBFNTX/1025: "}) << what;
    EXPECT_EQ(prompt.asked[0].description, "Write not allowed");
  }
}

TEST_F(WriteTest, MemoTableCanBeReadButIsNeverWritten) {
  RawTable t = two_customers();
  t.version = 0x83;
  open("MT.DBF", t);
  EXPECT_EQ(text("NAME"), "Alma      ");
  EXPECT_EQ(db.LASTREC(), 2u);
  EXPECT_THROW(db.FIELDPUT("NAME", Value::Text("x")), ProgramExit);
  EXPECT_EQ(asked(), std::vector<std::string>{"DBFNTX/1025: "});
  db.DBCLOSEALL();
  EXPECT_EQ(file("MT.DBF"), t.bytes());
}

// ---- create ----

TEST_F(WriteTest, CreateWritesAnEmptyTableAndStructureRoundTrips) {
  const std::vector<FieldDesc> in = {{" \tname  ", 'c', 300, 4}, {"qty", 'F', 7, 2},  {"BORN", 'd', 3, 1},
                                     {"OK", 'L', 9, 9},           {"ELEVENCHARS", 'C', 2, 0}, {"NEG", 'N', -3, -1}};
  ASSERT_TRUE(db.DBCREATE("new", in));
  EXPECT_FALSE(db.USED());
  const RawView v = view("new.dbf");
  EXPECT_EQ(v.header_length, 32u * 7 + 2);
  EXPECT_EQ(v.stated_count, 0u);
  EXPECT_EQ(v.records.size(), 0u);
  EXPECT_EQ(v.tail, "\x1A");
  const std::string bytes = file("new.dbf");
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[32 + 16]), 0x2C);
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[32 + 17]), 0x01);
  ASSERT_TRUE(db.DBUSEAREA(true, "new"));
  EXPECT_EQ(db.DBSTRUCT(), (std::vector<FieldDesc>{{"NAME", 'C', 300, 0},
                                                   {"QTY", 'N', 7, 2},
                                                   {"BORN", 'D', 8, 0},
                                                   {"OK", 'L', 1, 0},
                                                   {"ELEVENCHAR", 'C', 2, 0},
                                                   {"NEG", 'N', 0, 0}}));
  // And a copy of that structure creates the same table.
  ASSERT_TRUE(db.DBCREATE("copy", db.DBSTRUCT()));
  EXPECT_EQ(file("copy.dbf").substr(32), bytes.substr(32));
}

TEST_F(WriteTest, CreateReplacesAnExistingTableAndLeavesTheCurrentAreaAlone) {
  open("CU.DBF", two_customers());
  put("OLD.DBF", two_customers());
  ASSERT_TRUE(db.DBCREATE("OLD.DBF", {{"X", 'C', 1, 0}}));
  EXPECT_EQ(view("OLD.DBF").records.size(), 0u);
  EXPECT_EQ(db.ALIAS(), "CU");
  EXPECT_EQ(db.RECNO(), 1u);
}

TEST_F(WriteTest, CreateArgumentErrors) {
  struct Case { FieldDesc f; };
  for (const FieldDesc& f : {FieldDesc{"X", 'M', 10, 0}, FieldDesc{"X", '?', 1, 0}, FieldDesc{"X", 'N', 256, 0},
                             FieldDesc{"X", 'C', 65536, 0}}) {
    prompt.asked.clear();
    EXPECT_THROW(db.DBCREATE("BAD", {{"A", 'C', 1, 0}, f}), ProgramExit) << f.type << f.length;
    EXPECT_EQ(asked(), std::vector<std::string>{"DBCMD/1014: "});
    EXPECT_EQ(prompt.asked[0].description, "Argument error");
    EXPECT_FALSE(prompt.asked[0].can_default);
  }
  EXPECT_FALSE(drives.exists("C:\\DATA\\BAD.dbf"));
  prompt.asked.clear();
  EXPECT_FALSE(db.DBCREATE("BAD", {{"A", 'C', 1, 0}, {" \t ", 'C', 1, 0}}));
  EXPECT_TRUE(prompt.asked.empty());
  EXPECT_FALSE(drives.exists("C:\\DATA\\BAD.dbf"));
}

TEST_F(WriteTest, CreateInAMissingDirectoryIsACreateError) {
  EXPECT_FALSE(db.DBCREATE("C:\\NOWHERE\\T", {{"A", 'C', 1, 0}}));
  ASSERT_EQ(prompt.asked.size(), 1u);
  EXPECT_EQ(prompt.asked[0].text(), "Error DBFNTX/1004  Create error: C:\\NOWHERE\\T.dbf");
  EXPECT_TRUE(prompt.asked[0].can_retry);
  EXPECT_TRUE(prompt.asked[0].can_default);
  EXPECT_NE(prompt.asked[0].os_error, 0);
}

TEST_F(WriteTest, CreateRefusesARecordLongerThanTheHeaderCanState) {
  // 65,536 bytes with the flag byte.
  EXPECT_FALSE(db.DBCREATE("WIDE", {{"A", 'C', 65000, 0}, {"B", 'C', 535, 0}}));
  ASSERT_EQ(asked(), std::vector<std::string>{"DBFNTX/1004: WIDE.dbf"});
  EXPECT_EQ(prompt.asked[0].description, "Create error");
  EXPECT_FALSE(prompt.asked[0].can_retry);
  EXPECT_TRUE(prompt.asked[0].can_default);
  EXPECT_FALSE(drives.exists("C:\\DATA\\WIDE.dbf"));
  EXPECT_TRUE(std::filesystem::is_empty(drives.host("C:\\DATA")));
  // 65,535 bytes fit.
  prompt.asked.clear();
  ASSERT_TRUE(db.DBCREATE("WIDE", {{"A", 'C', 65000, 0}, {"B", 'C', 534, 0}}));
  EXPECT_EQ(view("WIDE.dbf").record_length, 65535u);
  EXPECT_TRUE(prompt.asked.empty());
}

TEST_F(WriteTest, CreateNeverReplacesATableThatHasAMemoFile) {
  RawTable t = two_customers();
  t.version = 0xF5;
  put("MEMO.DBF", t);
  EXPECT_FALSE(db.DBCREATE("MEMO", {{"A", 'C', 1, 0}}));
  EXPECT_EQ(asked(), std::vector<std::string>{"DBFNTX/1004: MEMO.dbf"});
  EXPECT_EQ(file("MEMO.DBF"), t.bytes());
}

// ---- append from ----

TEST_F(WriteTest, AppendFromSameStructureCopiesVisibleRecordsWhole) {
  RawTable src = customers();
  src.row({"1", "A\x81", "20240101", "T"}).row({"2", "gone", "", "F"}, true).row({"3", "C", "", "?"});
  put("SRC.DBF", src);
  open("DST.DBF", two_customers());
  ASSERT_TRUE(db.DBAPP("SRC"));
  EXPECT_EQ(db.RECNO(), 4u);
  EXPECT_EQ(db.LASTREC(), 4u);
  db.DBCLOSEAREA();
  const RawView v = view("DST.DBF");
  const RawView s = read_raw(src.bytes());
  ASSERT_EQ(v.records.size(), 4u);
  EXPECT_EQ(v.records[2], s.records[0]);
  EXPECT_EQ(v.records[3], s.records[2]);  // raw: the unknown logical stays "?"
  EXPECT_EQ(v.stated_count, 4u);
  EXPECT_EQ(v.tail, "\x1A");
}

TEST_F(WriteTest, AppendFromDifferentStructureCopiesFieldByFieldByName) {
  RawTable src({{"NAME", 'C', 6}, {"SKIPPED", 'C', 3}, {"code", 'N', 6, 2}});
  src.row({"Alma", "xxx", "  12.50"}).row({"Dead", "", "1"}, true).row({"Korte", "", ""});
  put("SRC.DBF", src);
  RawTable dst({{"CODE", 'N', 5, 1}, {"NAME", 'C', 4}, {"EXTRA", 'C', 3}, {"FLAG", 'L', 1},
                {"NUM", 'N', 4}, {"DAY", 'D', 8}});
  open("DST.DBF", dst);
  ASSERT_TRUE(db.DBAPP("SRC.DBF"));
  db.DBCLOSEAREA();
  const RawView v = view("DST.DBF");
  ASSERT_EQ(v.records.size(), 2u);
  // Numbers written anew in the target's width; a blank source number is 0;
  // texts cut; unmatched target fields blank.
  EXPECT_EQ(v.records[0], "  12.5Alma" + std::string(16, ' '));
  EXPECT_EQ(v.records[1], "   0.0Kort" + std::string(16, ' '));
}

TEST_F(WriteTest, AppendFromFillsMissingLogicalsAndNumbersWhenTheirSourcesAreBlank) {
  RawTable src({{"NAME", 'C', 3}, {"FLAG", 'L', 1}, {"NUM", 'N', 4}, {"DAY", 'D', 8}});
  src.row({"a", "", "", ""}).row({"b", "y", "7", "20200202"});
  put("SRC.DBF", src);
  RawTable dst({{"NAME", 'C', 3}, {"FLAG", 'L', 1}, {"NUM", 'N', 4}, {"DAY", 'D', 8}, {"MORE", 'C', 2}});
  open("DST.DBF", dst);
  ASSERT_TRUE(db.DBAPP("SRC"));
  db.DBCLOSEAREA();
  const RawView v = view("DST.DBF");
  ASSERT_EQ(v.records.size(), 2u);
  EXPECT_EQ(v.records[0], " a  F   0          ");
  EXPECT_EQ(v.records[1], " b  T   720200202  ");
}

TEST_F(WriteTest, AppendFromWithoutACommonFieldAppendsNothing) {
  RawTable src({{"OTHER", 'C', 3}});
  src.row({"x"});
  put("SRC.DBF", src);
  const std::string before = two_customers().bytes();
  open("DST.DBF", two_customers());
  EXPECT_FALSE(db.DBAPP("SRC"));
  EXPECT_TRUE(prompt.asked.empty());
  EXPECT_EQ(db.LASTREC(), 2u);
  db.DBCLOSEAREA();
  EXPECT_EQ(file("DST.DBF"), before);
}

TEST_F(WriteTest, AppendFromAMissingSourceReportsAndFails) {
  open("DST.DBF", two_customers());
  EXPECT_FALSE(db.DBAPP("NOSRC"));
  EXPECT_EQ(asked(), std::vector<std::string>{"DBFNTX/1001: NOSRC.dbf"});
  EXPECT_EQ(db.LASTREC(), 2u);
}

TEST_F(WriteTest, AppendFromMarksARecordThatCouldNotBeFilledDeleted) {
  RawTable src({{"NAME", 'C', 3}, {"NUM", 'N', 6}});
  src.row({"ok", "12"}).row({"big", "123456"});
  put("SRC.DBF", src);
  RawTable dst({{"NAME", 'C', 3}, {"NUM", 'N', 3}});
  open("DST.DBF", dst);
  ASSERT_TRUE(db.DBAPP("SRC"));  // Default on the width error
  EXPECT_EQ(asked(), std::vector<std::string>{"DBFNTX/1021: NUM"});
  db.DBCLOSEAREA();
  const RawView v = view("DST.DBF");
  ASSERT_EQ(v.records.size(), 2u);
  EXPECT_EQ(v.records[0], " ok  12");
  EXPECT_EQ(v.records[1], "*big***");
}

TEST_F(WriteTest, AppendFromASourceHeldExclusivelyElsewhereSetsTheNetworkError) {
  put("SRC.DBF", two_customers());
  platform::OpenResult other =
      platform::open_file("C:\\DATA\\SRC.DBF", platform::Share::exclusive, platform::Access::read_write);
  open("DST.DBF", two_customers());
  EXPECT_FALSE(db.DBAPP("SRC"));
  EXPECT_TRUE(db.NETERR());
  EXPECT_TRUE(prompt.asked.empty());
}

// ---- pack ----

TEST_F(WriteTest, PackRemovesDeletedRecordsShortensTheFileAndEndsItWithTheMark) {
  RawTable t = customers();
  for (int i = 1; i <= 6; ++i) t.row({std::to_string(i), "N" + std::to_string(i), "", "T"}, i == 2 || i >= 5);
  t.trailer = "junk";
  open("PK.DBF", t);
  db.DBPACK();
  EXPECT_EQ(db.LASTREC(), 3u);
  EXPECT_EQ(db.RECNO(), 1u);
  EXPECT_FALSE(db.BOF());
  db.DBCLOSEAREA();
  const RawView v = view("PK.DBF");
  ASSERT_EQ(v.records.size(), 3u);
  EXPECT_EQ(field_bytes(v, 0, 0), "   1");
  EXPECT_EQ(field_bytes(v, 1, 0), "   3");
  EXPECT_EQ(field_bytes(v, 2, 0), "   4");
  EXPECT_EQ(v.stated_count, 3u);
  EXPECT_EQ(v.tail, "\x1A");
  EXPECT_EQ(file("PK.DBF").size(), t.header_length() + 3 * t.record_length() + 1);
}

TEST_F(WriteTest, PackWithoutDeletedRecordsLeavesTheFileUntouched) {
  RawTable t = two_customers();
  t.stated_count = 1;  // a header this system did not write (appends not yet counted)
  open("PK.DBF", t);
  db.DBPACK();
  db.DBCLOSEAREA();
  EXPECT_EQ(file("PK.DBF"), t.bytes());
}

TEST_F(WriteTest, PackTakesTheCurrentRecordsPendingChangesIntoAccount) {
  open("PK.DBF", two_customers());
  db.DBDELETE();
  db.DBPACK();
  EXPECT_EQ(db.LASTREC(), 1u);
  EXPECT_EQ(text("NAME"), "Korte     ");
}

TEST_F(WriteTest, PackOfEveryRecordLeavesAnEmptyTable) {
  RawTable t = customers();
  t.row({"1", "a", "", ""}, true).row({"2", "b", "", ""}, true);
  open("PK.DBF", t);
  db.DBPACK();
  EXPECT_EQ(db.LASTREC(), 0u);
  EXPECT_TRUE(db.EOF_());
  EXPECT_TRUE(db.BOF());
  db.DBCLOSEAREA();
  EXPECT_EQ(file("PK.DBF").size(), t.header_length() + 1u);
}

TEST_F(WriteTest, PackNeedsAnExclusiveTable) {
  open("PK.DBF", two_customers(), true);
  EXPECT_THROW(db.DBPACK(), ProgramExit);
  EXPECT_EQ(asked(), std::vector<std::string>{"DBFNTX/1023: "});
  EXPECT_EQ(prompt.asked[0].description, "Exclusive required");
}

TEST_F(WriteTest, LargePackAcrossWriteBehindBlocks) {
  RawTable t({{"NAME", 'C', 200}, {"N", 'N', 6}});
  for (int i = 1; i <= 2000; ++i) t.row({"R" + std::to_string(i), std::to_string(i)}, i % 3 == 0);
  open("BIG.DBF", t);
  db.DBPACK();
  EXPECT_EQ(db.LASTREC(), 1334u);
  db.DBCLOSEAREA();
  const RawView v = view("BIG.DBF");
  ASSERT_EQ(v.records.size(), 1334u);
  int k = 0;
  for (int i = 1; i <= 2000; ++i) {
    if (i % 3 == 0) continue;
    ASSERT_EQ(field_bytes(v, static_cast<std::size_t>(k), 1), std::string(6 - std::to_string(i).size(), ' ') + std::to_string(i));
    ++k;
  }
  EXPECT_EQ(v.tail, "\x1A");
}

// ---- shared writes ----

TEST_F(WriteTest, SharedAppendKeepsTheEndMarkBehindEveryNewRecord) {
  open("SH.DBF", two_customers(), true);
  db.DBAPPEND();
  db.FIELDPUT("NAME", Value::Text("Uj"));
  db.DBCOMMIT();
  const RawView v = view("SH.DBF");
  ASSERT_EQ(v.records.size(), 3u);
  EXPECT_EQ(v.tail, "\x1A");
  EXPECT_EQ(v.stated_count, 3u);
}

}  // namespace
}  // namespace rz::test
