// Date fields whose bytes are no calendar date ("20241300", "00000000"):
// the table layer and key expressions read them alike, assignments and
// appends carry them over byte for byte, and an index keys them as stored.
// Real dates and blank dates keep their meaning.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "support/ntx_util.h"
#include "tables/keyexpr/keyexpr.h"
#include "tables/workarea_fixture.h"

namespace rz::test {
namespace {

using tables::KeyExpr;

// The bytes of the DAY field, record by record.
const std::vector<std::string> kDays = {"20240229", "        ", "20241300", "20240015",
                                        "20230230", "00000000", "99999999", "2024 5 7"};

RawTable dates() {
  RawTable t({{"CODE", 'N', 2}, {"DAY", 'D', 8}});
  for (std::size_t i = 0; i < kDays.size(); ++i) t.row({std::to_string(i + 1), kDays[i]});
  return t;
}

class StoredDateTest : public AreaTest {
 protected:
  void SetUp() override { put("DATES.DBF", dates()); }

  Value eval(std::string_view text) {
    const auto expr = KeyExpr::compile(text);
    EXPECT_TRUE(expr) << text;
    if (!expr) return {};
    return expr->evaluate(*db.context(), prompt);
  }
};

TEST_F(StoredDateTest, TableLayerAndExpressionsReadTheSameValue) {
  ASSERT_TRUE(db.DBUSEAREA(true, "DATES"));
  for (std::size_t i = 0; i < kDays.size(); ++i) {
    SCOPED_TRACE(kDays[i]);
    db.DBGOTO(static_cast<std::uint32_t>(i + 1));
    const Value read = db.FIELDGET("DAY");
    const Value evaluated = eval("DAY");
    ASSERT_TRUE(read.is_date());
    ASSERT_TRUE(evaluated.is_date());
    EXPECT_EQ(read.date, evaluated.date);
    EXPECT_EQ(read.text, evaluated.text);
    // What the bytes say, through every text form of a date.
    EXPECT_EQ(eval("DTOS(DAY)").text, kDays[i]);
    EXPECT_EQ(eval("DTOC(DAY)").text, kDays[i].substr(0, 4) + "." + kDays[i].substr(4, 2) + "." +
                                          kDays[i].substr(6, 2));
    EXPECT_EQ(eval("EMPTY(DAY)").logical, kDays[i] == "        ");
  }
  EXPECT_TRUE(prompt.asked.empty());
}

TEST_F(StoredDateTest, RealAndBlankDatesKeepTheirMeaning) {
  ASSERT_TRUE(db.DBUSEAREA(true, "DATES"));
  db.DBGOTO(1);
  EXPECT_EQ(db.FIELDGET("DAY").date, (Date{2024, 2, 29}));
  EXPECT_EQ(eval("DAY + 1").date, (Date{2024, 3, 1}));
  EXPECT_EQ(eval("YEAR(DAY)").number, 2024);
  db.DBGOTO(2);
  EXPECT_TRUE(db.FIELDGET("DAY").date.empty());
  EXPECT_EQ(eval("DTOC(DAY)").text, "    .  .  ");
  // A date that is no calendar date has no day number: it counts as empty
  // in arithmetic and in its parts.
  db.DBGOTO(3);
  EXPECT_TRUE(db.FIELDGET("DAY").date.empty());
  EXPECT_EQ(eval("MONTH(DAY)").number, 0);
  EXPECT_EQ(eval("DTOS(DAY + 1)").text, "        ");
}

TEST_F(StoredDateTest, AssignmentsAndAppendsCarryTheBytesOver) {
  // A different structure: the append goes field by field.
  ASSERT_TRUE(db.DBCREATE("COPY", {{"NOTE", 'C', 3, 0}, {"DAY", 'D', 8, 0}, {"CODE", 'N', 4, 0},
                                    {"LATER", 'D', 8, 0}}));
  ASSERT_TRUE(db.DBUSEAREA(true, "COPY", {}, false));
  ASSERT_TRUE(db.DBAPP("DATES"));
  // And by assignment of the value read.
  for (db.DBGOTOP(); !db.EOF_(); db.DBSKIP()) db.FIELDPUT("LATER", db.FIELDGET("DAY"));
  db.DBCLOSEALL();

  const RawView v = view("COPY.dbf");
  ASSERT_EQ(v.records.size(), kDays.size());
  for (std::size_t i = 0; i < kDays.size(); ++i) {
    EXPECT_EQ(field_bytes(v, i, 1), kDays[i]);
    EXPECT_EQ(field_bytes(v, i, 3), kDays[i]);
  }
  EXPECT_TRUE(prompt.asked.empty());
}

TEST_F(StoredDateTest, AnIndexKeysTheStoredBytesAndSeeksThem) {
  ASSERT_TRUE(db.DBUSEAREA(true, "DATES", {}, false));
  ASSERT_TRUE(db.DBCREATEINDEX("DATESK", "DAY"));
  // The index file is read as bytes once closed: an exclusively open file is
  // not readable by others on Windows.
  db.DBCLOSEAREA();

  std::vector<KeyRec> expected;
  for (std::size_t i = 0; i < kDays.size(); ++i) expected.emplace_back(kDays[i], static_cast<std::uint32_t>(i + 1));
  std::sort(expected.begin(), expected.end());
  const auto bytes = std::make_shared<std::string>(file("DATESK.ntx"));
  const auto index = open_memory_index(bytes, prompt, platform::Share::shared, platform::Access::read_only);
  ASSERT_TRUE(index);
  EXPECT_EQ(walk_forward(*index), expected);

  ASSERT_TRUE(db.DBUSEAREA(true, "DATES", {}, false));
  db.ORDLISTADD("DATESK");
  // Seeking the value a record reads finds that record.
  for (std::uint32_t recno = 1; recno <= kDays.size(); ++recno) {
    SCOPED_TRACE(kDays[recno - 1]);
    db.DBGOTO(recno);
    const Value day = db.FIELDGET("DAY");
    db.DBGOTOP();
    EXPECT_TRUE(db.DBSEEK(day));
    EXPECT_EQ(db.RECNO(), recno);
  }
  // The last record keyed at most "20241300" (record 3), before "99999999".
  db.DBGOTO(3);
  EXPECT_EQ(eval("LAST_REC(DAY)").number, 3);
  EXPECT_TRUE(prompt.asked.empty());
}

}  // namespace
}  // namespace rz::test
