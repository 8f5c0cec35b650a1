// Tables written by this system read back the same with an independent DBF
// reader (Debian's python3-dbfread).
#include <gtest/gtest.h>

#include "support/dbfread.h"
#include "tables/workarea_fixture.h"

namespace rz::test {
namespace {


// Skips every test when the external reader is missing; the workspace and drives come from
// AreaTest.
class DbfreadTest : public AreaTest {
 protected:
  void SetUp() override {
    if (!dbfread_available()) GTEST_SKIP() << "python3-dbfread is not installed";
  }

  void write_sample() {
    // NAME is 300 long, past 255, so its length needs both descriptor bytes. The other fields
    // cover number, date and logical encodings.
    ASSERT_TRUE(db.DBCREATE("chk", {{"NAME", 'C', 300, 0}, {"QTY", 'N', 8, 2}, {"BORN", 'D', 8, 0},
                                    {"OK", 'L', 1, 0}, {"CODE", 'N', 4, 0}}));
    ASSERT_TRUE(db.DBUSEAREA(true, "chk", {}, false));
    struct Row { std::string name; double qty; platform::Date born; bool ok; double code; };
    // The first name holds non-ASCII bytes. The second row has an empty date and zeros. The third
    // fills NAME exactly and puts the widest values in QTY (8 characters) and CODE (4).
    const std::vector<Row> rows = {{"\xB5rv\xA1zt\xFBr\x8B t\x81k\x94rf\xA3r\xA2g\x82p", 12.5, {2024, 5, 17}, true, 12},
                                   {"Korte", -3.25, {}, false, 0},
                                   {std::string(299, 'x') + "y", 99999.99, {1999, 12, 31}, true, -999}};
    for (const Row& r : rows) {
      db.DBAPPEND();
      db.FIELDPUT("NAME", Value::Text(r.name));
      db.FIELDPUT("QTY", Value::Number(r.qty, 10, 2));
      db.FIELDPUT("BORN", Value::DateV(r.born));
      db.FIELDPUT("OK", Value::Logical(r.ok));
      db.FIELDPUT("CODE", Value::Number(r.code, 10, 0));
    }
    // The second record is marked deleted, so the listing shows only the first and third rows and
    // counts one deleted.
    db.DBGOTO(2);
    db.DBDELETE();
  }
};

const char* kFields = "fields NAME:C:300:0 QTY:N:8:2 BORN:D:8:0 OK:L:1:0 CODE:N:4:0\n";
const char* kFirst =
    "NAME='\\xc1rv\\xedzt\\u0171r\\u0151 t\\xfck\\xf6rf\\xfar\\xf3g\\xe9p'|QTY=12.5|BORN=datetime.date(2024, 5, 17)"
    "|OK=True|CODE=12\n";

std::string third() {
  return "NAME='" + std::string(299, 'x') + "y'|QTY=99999.99|BORN=datetime.date(1999, 12, 31)|OK=True|CODE=-999\n";
}

TEST_F(DbfreadTest, WrittenTableReadsBackTheSame) {
  write_sample();
  // All areas are closed so the file is complete on disk before the outside reader opens it.
  db.DBCLOSEALL();
  const std::string out = dbfread_listing(drives.host("C:\\DATA\\chk.dbf").string(), drives.base());
  EXPECT_EQ(out, std::string("count 3 version 3\n") + kFields + kFirst + third() + "deleted 1\n");
}

TEST_F(DbfreadTest, PackedTableReadsBackTheSame) {
  write_sample();
  // Packing removes the deleted record: the count falls to 2, while the remaining rows read back
  // unchanged.
  db.DBPACK();
  db.DBCLOSEALL();
  const std::string out = dbfread_listing(drives.host("C:\\DATA\\chk.dbf").string(), drives.base());
  EXPECT_EQ(out, std::string("count 2 version 3\n") + kFields + kFirst + third() + "deleted 0\n");
}

}  // namespace
}  // namespace rz::test
