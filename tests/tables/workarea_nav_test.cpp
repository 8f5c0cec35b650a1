// Navigation in record order with the deleted filter: go top, skip both ways,
// BOF and EOF, the end position and its blank record, the record count of a
// shared area that another program appends to.
#include <gtest/gtest.h>

#include "platform/fs.h"
#include "tables/workarea_fixture.h"

namespace rz::test {
namespace {


// Records 1..n named R1..Rn; `deleted` lists the deleted record numbers.
RawTable numbered(int n, std::vector<int> deleted = {}) {
  // QTY holds the record number, so later tests can check sums and conditions against record
  // numbers.
  RawTable t({{"NAME", 'C', 4}, {"QTY", 'N', 3}});
  for (int i = 1; i <= n; ++i)
    t.row({"R" + std::to_string(i), std::to_string(i)},
          std::find(deleted.begin(), deleted.end(), i) != deleted.end());
  return t;
}

class NavTest : public AreaTest {
 protected:
  void open(const RawTable& t) {
    put("T.DBF", t);
    ASSERT_TRUE(db.DBUSEAREA(false, "T", {}, false));
  }
  // Records visited from the top to the end.
  std::vector<std::uint32_t> walk() {
    std::vector<std::uint32_t> out;
    for (db.DBGOTOP(); !db.EOF_(); db.DBSKIP()) out.push_back(db.RECNO());
    return out;
  }
};

TEST_F(NavTest, DeletedRecordsAreInvisibleButCounted) {
  open(numbered(6, {1, 3, 4, 6}));
  EXPECT_EQ(walk(), (std::vector<std::uint32_t>{2, 5}));
  EXPECT_EQ(db.LASTREC(), 6u);
  db.DBGOTOP();
  EXPECT_EQ(db.RECNO(), 2u);
  EXPECT_FALSE(db.BOF());
  db.DBSKIP(1);
  EXPECT_EQ(db.RECNO(), 5u);
  db.DBSKIP(1);
  EXPECT_TRUE(db.EOF_());
  // The end position is one past the last record, LASTREC + 1 = 7, even though the last visible
  // record is 5.
  EXPECT_EQ(db.RECNO(), 7u);
}

TEST_F(NavTest, EveryRecordDeletedLeavesGoTopAtTheEndWithBofAndEof) {
  open(numbered(3, {1, 2, 3}));
  EXPECT_TRUE(db.EOF_());
  EXPECT_TRUE(db.BOF());
  // Going top finds no visible record, so the area stands on the end position 4 with both flags
  // set.
  EXPECT_EQ(db.RECNO(), 4u);
  EXPECT_EQ(db.LASTREC(), 3u);
  db.DBSKIP(-1);
  EXPECT_TRUE(db.BOF());
  EXPECT_TRUE(db.EOF_());
}

TEST_F(NavTest, SkippingPastTheEndStopsTheRepetition) {
  open(numbered(4, {3}));
  db.DBGOTOP();
  db.DBSKIP(10);
  EXPECT_TRUE(db.EOF_());
  EXPECT_FALSE(db.BOF());
  // From record 1, the visible records are 1, 2 and 4; the skip stops at the end position 5
  // instead of counting on.
  EXPECT_EQ(db.RECNO(), 5u);
  db.DBSKIP(1);  // stays at the end
  EXPECT_EQ(db.RECNO(), 5u);
}

TEST_F(NavTest, BackwardFromTheEndLandsOnTheLastVisibleRecord) {
  open(numbered(5, {5, 4}));
  db.DBSKIP(10);
  db.DBSKIP(-1);
  EXPECT_EQ(db.RECNO(), 3u);
  EXPECT_FALSE(db.EOF_());
  EXPECT_FALSE(db.BOF());
  db.DBSKIP(10);
  // The skip -1 from the end lands on 3 and the second lands on 2, because the deleted records 4
  // and 5 are passed over.
  db.DBSKIP(-2);
  EXPECT_EQ(db.RECNO(), 2u);
}

TEST_F(NavTest, BackwardBeforeTheFirstVisibleRecordGoesToTheTopWithBof) {
  open(numbered(5, {1, 2}));
  db.DBGOTO(5);
  db.DBSKIP(-10);
  // Records 3, 4 and 5 are visible, so the backward skip stops on 3, the top record, with BOF set.
  EXPECT_EQ(db.RECNO(), 3u);
  EXPECT_TRUE(db.BOF());
  EXPECT_FALSE(db.EOF_());
  db.DBSKIP(1);
  // The next forward move clears BOF.
  EXPECT_EQ(db.RECNO(), 4u);
  EXPECT_FALSE(db.BOF());
}

TEST_F(NavTest, EndPositionReadsBlankFields) {
  RawTable t = customers();
  t.row({"7", "Alma", "20240101", "T"});
  put("CU.DBF", t);
  ASSERT_TRUE(db.DBUSEAREA(true, "CU"));
  db.DBSKIP(1);
  ASSERT_TRUE(db.EOF_());
  // The end position is LASTREC + 1 = 2; every field reads as its blank value for its type.
  EXPECT_EQ(db.RECNO(), 2u);
  EXPECT_EQ(text("NAME"), std::string(10, ' '));
  EXPECT_EQ(number("CODE"), 0);
  EXPECT_TRUE(db.FIELDGET("BORN").date.empty());
  EXPECT_FALSE(db.FIELDGET("OK").logical);
}

TEST_F(NavTest, SkipZeroReReadsTheRecord) {
  put("T.DBF", numbered(2));
  ASSERT_TRUE(db.DBUSEAREA(false, "T", {}, true));  // shared: another writer changes it
  db.DBSKIP(1);
  drives.write_file("C:\\DATA\\T.DBF", [&] {
    std::string b = file("T.DBF");
    const RawView v = read_raw(b);
    // Byte 0 of a record is the deleted flag, so this is the first NAME byte of record 2, turning
    // "R2  " into "Z2  ".
    b[v.header_length + v.record_length + 1] = 'Z';
    return b;
  }());
  db.DBSKIP(0);
  EXPECT_EQ(text("NAME"), "Z2  ");
  EXPECT_EQ(db.RECNO(), 2u);
}

TEST_F(NavTest, GotoIgnoresTheFilterAndAnOutOfRangeNumberGivesTheEnd) {
  open(numbered(3, {2}));
  db.DBGOTO(2);
  EXPECT_EQ(db.RECNO(), 2u);
  EXPECT_TRUE(db.DELETED());
  db.DBGOTO(9);
  EXPECT_TRUE(db.EOF_());
  // A number past LASTREC (3) gives the end position 4, and record 0 also gives EOF.
  EXPECT_EQ(db.RECNO(), 4u);
  db.DBGOTO(0);
  EXPECT_TRUE(db.EOF_());
}

TEST_F(NavTest, FilterOffShowsDeletedRecords) {
  open(numbered(3, {2}));
  db.set_deleted_filter(false);
  EXPECT_EQ(walk(), (std::vector<std::uint32_t>{1, 2, 3}));
  db.set_deleted_filter(true);
  EXPECT_EQ(walk(), (std::vector<std::uint32_t>{1, 3}));
}

TEST_F(NavTest, LongWalkAcrossReadAheadBlocksSeesEveryRecord) {
  // The wide NAME field makes each record 257 bytes (flag, 250, 6), so 1000 records span many
  // reads.
  RawTable t({{"NAME", 'C', 250}, {"QTY", 'N', 6}});
  std::vector<int> deleted;
  for (int i = 1; i <= 1000; ++i) {
    t.row({"R" + std::to_string(i), std::to_string(i)}, i % 7 == 0);
    if (i % 7 == 0) deleted.push_back(i);
  }
  put("BIG.DBF", t);
  ASSERT_TRUE(db.DBUSEAREA(true, "BIG"));
  int seen = 0;
  double sum = 0;
  for (db.DBGOTOP(); !db.EOF_(); db.DBSKIP()) {
    ++seen;
    sum += number("QTY");
    // Record 12 holds "R12" padded, so its first five bytes are "R12  ".
    EXPECT_EQ(text("NAME").substr(0, 5), ("R" + std::to_string(db.RECNO()) + "    ").substr(0, 5));
  }
  EXPECT_EQ(seen, 1000 - static_cast<int>(deleted.size()));
  // 1 + 2 + ... + 1000 = 500500; the QTY of each deleted record, which equals its number, is taken
  // out.
  double expected = 500500;
  for (int d : deleted) expected -= d;
  EXPECT_DOUBLE_EQ(sum, expected);
  // And backwards.
  int back = 0;
  for (db.DBGOBOTTOM(); !db.BOF(); db.DBSKIP(-1)) ++back;
  EXPECT_EQ(back, seen);
}

TEST_F(NavTest, SharedAreaSeesRecordsAnotherProgramAppends) {
  put("T.DBF", numbered(2));
  ASSERT_TRUE(db.DBUSEAREA(true, "T", {}, true, true));
  EXPECT_EQ(db.LASTREC(), 2u);
  // Another program appends a record in place of the end mark.
  platform::OpenResult other =
      platform::open_file("C:\\DATA\\T.DBF", platform::Share::shared, platform::Access::read_write);
  ASSERT_TRUE(other.file);
  const RawView v = view("T.DBF");
  const std::string rec = " R3    3\x1A";
  // The bytes are a blank deleted flag, NAME "R3  ", QTY "  3" and a new end mark; the table
  // header is not rewritten.
  other.file->write_at(v.header_length + 2 * v.record_length, rec.data(), rec.size());
  // The shared area counts the appended record without being reopened.
  EXPECT_EQ(db.LASTREC(), 3u);
  db.DBGOTOP();
  db.DBSKIP(2);
  EXPECT_FALSE(db.EOF_());
  EXPECT_EQ(text("NAME"), "R3  ");
}

TEST_F(NavTest, ExclusiveAreaKeepsItsOwnCount) {
  open(numbered(2));
  EXPECT_EQ(db.LASTREC(), 2u);
  db.DBAPPEND();
  EXPECT_EQ(db.LASTREC(), 3u);
  // The exclusive area moves to the appended record, so it is not at the end position.
  EXPECT_EQ(db.RECNO(), 3u);
  EXPECT_FALSE(db.EOF_());
}

TEST_F(NavTest, DbevalRunsWhileTheConditionHoldsFromTheCurrentRecord) {
  open(numbered(6, {4}));
  db.DBGOTO(2);
  std::vector<std::uint32_t> seen;
  db.DBEVAL([&] { seen.push_back(db.RECNO()); }, [&] { return number("QTY") < 6; });
  // Record 4 is deleted and skipped; record 6 has QTY 6, fails the condition, and stops the run
  // without being visited.
  EXPECT_EQ(seen, (std::vector<std::uint32_t>{2, 3, 5}));
  EXPECT_EQ(db.RECNO(), 6u);
  seen.clear();
  db.DBEVAL([&] { seen.push_back(db.RECNO()); });  // no condition: from the top
  EXPECT_EQ(seen, (std::vector<std::uint32_t>{1, 2, 3, 5, 6}));
  EXPECT_TRUE(db.EOF_());
}

TEST_F(NavTest, DbevalActionMayWriteTheRecords) {
  open(numbered(3));
  db.DBGOTOP();
  db.DBEVAL([&] { db.FIELDPUT("QTY", Value::Number(number("QTY") * 10, 10, 0)); }, [] { return true; });
  db.DBCLOSEALL();
  const RawView v = view("T.DBF");
  EXPECT_EQ(field_bytes(v, 0, 1), " 10");
  // Each QTY is multiplied by ten and stored right-aligned in the three-byte field.
  EXPECT_EQ(field_bytes(v, 2, 1), " 30");
}

}  // namespace
}  // namespace rz::test
