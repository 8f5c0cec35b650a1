// Index files at the work-area level: creating, opening, the controlling
// index and navigation in key order with the deleted filter, seeking (exact,
// prefix, soft, deleted records in the way), keys kept current on writes,
// rebuild and pack.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <thread>

#include "tables/keyexpr/keyexpr.h"
#include "tables/ntx/ntx_pager.h"
#include "tables/workarea_fixture.h"

namespace rz::test {
namespace {


// Invoices: KEY C(5) like "K  12", AMOUNT N(6), with some deleted.
RawTable invoices() {
  RawTable t({{"KEY", 'C', 5}, {"AMOUNT", 'N', 6}});
  t.row({"K  30", "1"})
      .row({"K  12", "2"})
      .row({"K   7", "3"}, true)
      .row({"K  12", "4"})
      .row({"A   1", "5"})
      .row({"K  20", "6"}, true)
      .row({"K  20", "7"})
      .row({"K  99", "8"}, true);
  return t;
}

class IndexTest : public AreaTest {
 protected:
  void open_indexed(bool shared = false) {
    put("INV.DBF", invoices());
    ASSERT_TRUE(db.DBUSEAREA(true, "INV", "szamf", shared));
    if (!shared) {
      ASSERT_TRUE(db.DBCREATEINDEX("INVK", "KEY"));
    }
  }
  std::vector<std::uint32_t> walk() {
    std::vector<std::uint32_t> out;
    for (db.DBGOTOP(); !db.EOF_(); db.DBSKIP()) out.push_back(db.RECNO());
    return out;
  }
  std::vector<std::uint32_t> walk_back() {
    std::vector<std::uint32_t> out;
    for (db.DBGOBOTTOM(); !db.BOF(); db.DBSKIP(-1)) out.push_back(db.RECNO());
    return out;
  }
};

// A run of seeks reads the records it lands on in small windows: every hit
// is still judged by its own deleted flag, at the table's end too, and a
// record another program marks deleted is seen as such once the window's
// time is up.
TEST_F(AreaTest, ARunOfSeeksSeesEveryHitsOwnDeletedFlag) {
  RawTable t({{"KEY", 'C', 5}, {"PAD", 'C', 40}});
  constexpr int kRecords = 1000;  // 24 windows, the last one short
  constexpr int kCustomers = 301;
  for (int i = 1; i <= kRecords; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "K%4d", i * 13 % kCustomers);
    t.row({key, "x"}, i % 5 == 0 || i % 11 == 0);
  }
  put("INV.DBF", t);
  ASSERT_TRUE(db.DBUSEAREA(true, "INV", "szamf", false));
  ASSERT_TRUE(db.DBCREATEINDEX("INVK", "KEY"));
  db.DBCLOSEAREA();
  ASSERT_TRUE(db.DBUSEAREA(true, "INV", "szamf", true));
  db.ORDLISTADD("INVK");
  // The first visible record of each customer, as the table says.
  const auto expected = [](const std::set<int>& deleted, int customer) {
    for (int i = 1; i <= kRecords; ++i)
      if (i * 13 % kCustomers == customer && !deleted.contains(i)) return static_cast<std::uint32_t>(i);
    return static_cast<std::uint32_t>(kRecords + 1);
  };
  std::set<int> deleted;
  for (int i = 1; i <= kRecords; ++i)
    if (i % 5 == 0 || i % 11 == 0) deleted.insert(i);
  const auto seek = [this](int customer) {
    char key[16];
    std::snprintf(key, sizeof key, "K%4d", customer);
    db.DBSEEK(Value::Text(key));
    return db.RECNO();
  };
  db.begin_seek_run();
  for (int c = kCustomers - 1; c >= 0; c -= 3) EXPECT_EQ(seek(c), expected(deleted, c)) << c;
  for (int c = 0; c < kCustomers; ++c) EXPECT_EQ(seek(c), expected(deleted, c)) << c;

  // Another program marks a customer's first visible record deleted; the
  // customer has another one behind it.
  int customer = 0;
  std::uint32_t hit = 0;
  for (;; ++customer) {
    ASSERT_LT(customer, kCustomers);
    hit = seek(customer);
    std::set<int> without = deleted;
    without.insert(static_cast<int>(hit));
    if (hit <= kRecords && expected(without, customer) <= kRecords) break;
  }
  const RawView v = view("INV.DBF");
  {
    std::fstream f(drives.host("C:\\DATA\\INV.DBF"), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(v.header_length + (hit - 1) * v.record_length);
    f.put('*');
  }
  deleted.insert(static_cast<int>(hit));
  std::this_thread::sleep_for(std::chrono::milliseconds(tables::NtxPager::kReadHoldMs + 10));
  EXPECT_EQ(seek(customer), expected(deleted, customer));
  db.end_seek_run();
  EXPECT_TRUE(asked().empty());
}

TEST_F(IndexTest, CreatedIndexIsControllingAndOrdersTheVisibleRecords) {
  open_indexed();
  EXPECT_EQ(db.INDEXKEY(0), "KEY");
  EXPECT_EQ(db.RECNO(), 5u);  // the top in key order
  EXPECT_EQ(walk(), (std::vector<std::uint32_t>{5, 2, 4, 7, 1}));
  EXPECT_EQ(walk_back(), (std::vector<std::uint32_t>{1, 7, 4, 2, 5}));
  EXPECT_TRUE(drives.exists("C:\\DATA\\INVK.ntx"));
}

TEST_F(IndexTest, SkipBackFromTheEndAndBeforeTheFirst) {
  open_indexed();
  db.DBSKIP(100);
  EXPECT_TRUE(db.EOF_());
  db.DBSKIP(-1);
  EXPECT_EQ(db.RECNO(), 1u);
  EXPECT_FALSE(db.EOF_());
  db.DBSKIP(-100);
  EXPECT_TRUE(db.BOF());
  EXPECT_EQ(db.RECNO(), 5u);
}

TEST_F(IndexTest, SeekExactPrefixAndMissing) {
  open_indexed();
  struct Case { const char* key; bool found; std::uint32_t recno; };
  for (const Case& c : {Case{"K  12", true, 2}, Case{"K  2", true, 7}, Case{"K", true, 2}, Case{"A", true, 5},
                        Case{"K  13", false, 9}, Case{"Z", false, 9}, Case{"K  99", false, 9},
                        Case{"K   7", false, 9}}) {
    EXPECT_EQ(db.DBSEEK(Value::Text(c.key)), c.found) << c.key;
    EXPECT_EQ(db.FOUND(), c.found) << c.key;
    EXPECT_EQ(db.RECNO(), c.recno) << c.key;
    EXPECT_EQ(db.EOF_(), !c.found) << c.key;
  }
}

TEST_F(IndexTest, SeekPassesDeletedRecordsWithTheSameKey) {
  // K  20 is held by deleted record 6 first and visible record 7 after it.
  open_indexed();
  EXPECT_TRUE(db.DBSEEK(Value::Text("K  20")));
  EXPECT_EQ(db.RECNO(), 7u);
  // Only deleted records hold K  99 and K   7: not found.
  EXPECT_FALSE(db.DBSEEK(Value::Text("K  99")));
  EXPECT_TRUE(db.EOF_());
  EXPECT_FALSE(db.DBSEEK(Value::Text("K   7")));
  EXPECT_TRUE(db.EOF_());
}

TEST_F(IndexTest, SoftSeekStandsOnTheNextGreaterVisibleKey) {
  open_indexed();
  db.set_softseek(true);
  struct Case { const char* key; bool found; std::uint32_t recno; bool eof; };
  for (const Case& c : {Case{"K  13", false, 7, false}, Case{"K   7", false, 2, false}, Case{"K  12", true, 2, false},
                        Case{"K  99", false, 9, true}, Case{"ZZ", false, 9, true}, Case{"0", false, 5, false}}) {
    EXPECT_EQ(db.DBSEEK(Value::Text(c.key)), c.found) << c.key;
    EXPECT_EQ(db.RECNO(), c.recno) << c.key;
    EXPECT_EQ(db.EOF_(), c.eof) << c.key;
  }
  // The setting can be overridden per seek.
  EXPECT_FALSE(db.DBSEEK(Value::Text("K  13"), false));
  EXPECT_TRUE(db.EOF_());
}

TEST_F(IndexTest, SeekWithoutControllingIndexIsWorkareaNotIndexed) {
  put("INV.DBF", invoices());
  ASSERT_TRUE(db.DBUSEAREA(true, "INV"));
  EXPECT_FALSE(db.DBSEEK(Value::Text("K")));
  EXPECT_EQ(asked(), std::vector<std::string>{"DBFNTX/1201: "});
  EXPECT_EQ(prompt.asked[0].description, "Workarea not indexed");
  EXPECT_TRUE(prompt.asked[0].can_default);
}

TEST_F(IndexTest, ReopenedIndexGivesTheSameOrderAndItsKeyText) {
  open_indexed();
  db.DBCLOSEAREA();
  ASSERT_TRUE(db.DBUSEAREA(true, "INV", "szamf", true));
  db.ORDLISTADD("invk");
  EXPECT_EQ(db.INDEXKEY(0), "KEY");
  EXPECT_EQ(walk(), (std::vector<std::uint32_t>{5, 2, 4, 7, 1}));
  EXPECT_TRUE(db.DBSEEK(Value::Text("K  12")));
  db.ORDLISTCLEAR();
  EXPECT_EQ(db.INDEXKEY(0), "");
  EXPECT_EQ(db.RECNO(), 2u);  // the position stays
  EXPECT_EQ(walk(), (std::vector<std::uint32_t>{1, 2, 4, 5, 7}));
  EXPECT_TRUE(prompt.asked.empty());
}

TEST_F(IndexTest, MissingIndexFileIsAnOpenError) {
  put("INV.DBF", invoices());
  ASSERT_TRUE(db.DBUSEAREA(true, "INV"));
  db.ORDLISTADD("NOIDX");
  ASSERT_EQ(prompt.asked.size(), 1u);
  EXPECT_EQ(prompt.asked[0].layer, "DBFNTX");
  EXPECT_EQ(prompt.asked[0].number, 1003);
  EXPECT_TRUE(prompt.asked[0].can_retry);
  EXPECT_TRUE(prompt.asked[0].can_default);
  EXPECT_EQ(db.INDEXKEY(0), "");
}

TEST_F(IndexTest, ChangedKeysMoveTheRecordAndAppendedRecordsAreAdded) {
  open_indexed();
  db.DBGOTO(1);  // K  30
  db.FIELDPUT("KEY", Value::Text("B   1"));
  db.DBAPPEND();
  db.FIELDPUT("KEY", Value::Text("K  15"));
  db.DBGOTO(2);
  db.DBDELETE();  // a deleted mark leaves the key where it is
  db.DBGOTOP();
  EXPECT_EQ(walk(), (std::vector<std::uint32_t>{5, 1, 4, 9, 7}));
  db.DBCLOSEAREA();
  // The file holds the same after closing and opening again.
  ASSERT_TRUE(db.DBUSEAREA(true, "INV", "szamf", false));
  db.ORDLISTADD("INVK");
  EXPECT_EQ(walk(), (std::vector<std::uint32_t>{5, 1, 4, 9, 7}));
  db.set_deleted_filter(false);
  EXPECT_EQ(walk(), (std::vector<std::uint32_t>{5, 1, 3, 2, 4, 9, 6, 7, 8}));
}

TEST_F(IndexTest, AppendFromKeepsTheIndexCurrent) {
  open_indexed();
  RawTable more({{"KEY", 'C', 5}, {"AMOUNT", 'N', 6}});
  more.row({"K  11", "10"}).row({"K  50", "11"}, true).row({"A   0", "12"});
  put("MORE.DBF", more);
  ASSERT_TRUE(db.DBAPP("MORE"));
  EXPECT_EQ(walk(), (std::vector<std::uint32_t>{10, 5, 9, 2, 4, 7, 1}));
}

TEST_F(IndexTest, PackRebuildsTheIndex) {
  open_indexed();
  db.DBPACK();
  EXPECT_EQ(db.LASTREC(), 5u);
  db.set_deleted_filter(false);
  // Records 1..5 now hold K  30, K  12, K  12, A   1, K  20.
  EXPECT_EQ(walk(), (std::vector<std::uint32_t>{4, 2, 3, 5, 1}));
  EXPECT_TRUE(db.DBSEEK(Value::Text("K  20")));
  EXPECT_EQ(db.RECNO(), 5u);
}

TEST_F(IndexTest, CreatingOnAnEmptyTableGivesHeaderAndOneEmptyPage) {
  RawTable t({{"KEY", 'C', 5}});
  put("EMPTY.DBF", t);
  ASSERT_TRUE(db.DBUSEAREA(true, "EMPTY", {}, false));
  ASSERT_TRUE(db.DBCREATEINDEX("EMPTYK", "KEY"));
  EXPECT_TRUE(db.EOF_());
  EXPECT_FALSE(db.DBSEEK(Value::Text("X")));
  db.DBCLOSEAREA();
  EXPECT_EQ(file("EMPTYK.ntx").size(), 2048u);
}

TEST_F(IndexTest, NumericKeysOrderNegativesFirst) {
  RawTable t({{"N", 'N', 6, 2}});
  for (const char* n : {"12.5", "-3", "0", "-12.25", "7"}) t.row({n});
  put("NUM.DBF", t);
  ASSERT_TRUE(db.DBUSEAREA(true, "NUM", {}, false));
  ASSERT_TRUE(db.DBCREATEINDEX("NUMK", "N"));
  EXPECT_EQ(walk(), (std::vector<std::uint32_t>{4, 2, 3, 5, 1}));
  EXPECT_TRUE(db.DBSEEK(Value::Number(7, 6, 2)));
  EXPECT_EQ(db.RECNO(), 5u);
  EXPECT_TRUE(db.DBSEEK(Value::Number(-3, 10, 0)));
  EXPECT_EQ(db.RECNO(), 2u);
}

TEST_F(IndexTest, KeyOfLengthZeroOnTheBlankRecordIsADataWidthError) {
  put("INV.DBF", invoices());
  ASSERT_TRUE(db.DBUSEAREA(true, "INV", {}, false));
  EXPECT_THROW(db.DBCREATEINDEX("BAD", "TRIM(KEY)"), ProgramExit);
  EXPECT_EQ(asked(), std::vector<std::string>{"DBFNTX/1026: "});
  EXPECT_EQ(prompt.asked[0].description, "Data width error");
  EXPECT_FALSE(drives.exists("C:\\DATA\\BAD.ntx"));
}

TEST_F(IndexTest, RebuildNeedsAnExclusiveTable) {
  open_indexed(true);
  EXPECT_THROW(db.ORDLISTREBUILD(), ProgramExit);
  EXPECT_EQ(asked(), std::vector<std::string>{"DBFNTX/1023: INV.dbf"});
}

TEST_F(IndexTest, RebuildKeepsTheControllingIndexAndTheOrder) {
  open_indexed();
  db.ORDLISTREBUILD();
  EXPECT_EQ(db.RECNO(), 5u);
  EXPECT_EQ(walk(), (std::vector<std::uint32_t>{5, 2, 4, 7, 1}));
  EXPECT_EQ(db.INDEXKEY(0), "KEY");
}

TEST_F(IndexTest, CreatingAnIndexClosesTheOthers) {
  open_indexed();
  ASSERT_TRUE(db.DBCREATEINDEX("INVA", "STR(AMOUNT, 6)"));
  EXPECT_EQ(db.INDEXKEY(0), "STR(AMOUNT, 6)");
  EXPECT_EQ(walk(), (std::vector<std::uint32_t>{1, 2, 4, 5, 7}));
  // The other file is no longer kept current: a change leaves it alone.
  const std::string before = file("INVK.ntx");
  db.DBGOTO(1);
  db.FIELDPUT("KEY", Value::Text("A   0"));
  db.DBCLOSEAREA();
  EXPECT_EQ(file("INVK.ntx"), before);
}

TEST_F(IndexTest, LongWalkOverAManyPageIndex) {
  RawTable t({{"KEY", 'C', 10}, {"N", 'N', 6}});
  for (int i = 0; i < 3000; ++i) {
    char key[11];
    std::snprintf(key, sizeof key, "%010d", (i * 7919) % 3000);
    t.row({key, std::to_string(i + 1)}, i % 11 == 0);
  }
  put("BIG.DBF", t);
  ASSERT_TRUE(db.DBUSEAREA(true, "BIG", {}, false));
  ASSERT_TRUE(db.DBCREATEINDEX("BIGK", "KEY"));
  std::string previous;
  int seen = 0;
  for (db.DBGOTOP(); !db.EOF_(); db.DBSKIP()) {
    const std::string key = text("KEY");
    EXPECT_LT(previous, key);
    EXPECT_FALSE(db.DELETED());
    previous = key;
    ++seen;
  }
  EXPECT_EQ(seen, 3000 - 273);
  char key[11];
  std::snprintf(key, sizeof key, "%010d", (5 * 7919) % 3000);
  EXPECT_TRUE(db.DBSEEK(Value::Text(key)));
  EXPECT_EQ(db.RECNO(), 6u);
}

}  // namespace
}  // namespace rz::test

namespace rz::test {
namespace {

TEST_F(IndexTest, LastRecFindsTheLastRecordOfAKeyAndTurnsSoftSeekOff) {
  open_indexed();
  db.set_softseek(true);
  std::unique_ptr<tables::KeyExpr> expr = tables::KeyExpr::compile("LAST_REC(\"K  12\")");
  ASSERT_NE(expr, nullptr);
  // "K  12" becomes "K  13": the soft seek lands on K  20 (record 7), one
  // record back is the last K  12 (record 4).
  EXPECT_EQ(expr->evaluate(*db.context(), prompt).number, 4);
  EXPECT_FALSE(db.softseek());
  EXPECT_EQ(db.RECNO(), 4u);
}

}  // namespace
}  // namespace rz::test
