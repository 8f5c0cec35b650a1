/*
 * Tests FERINTETTSEG, which asks in a screen window whether to go on and, on a yes, marks each
 * customer in the open tvevo area that has at least one undeleted invoice in I_SZAMF by putting a
 * star mark in front of its S_KERUL text, then logs how many customers carry the mark.
 * invoice_seek_key builds the customer part of the invoice index key. The fixture writes both
 * tables raw and builds the invoice index through the workspace. It opens the customers in area 0
 * as the caller would and queues keystrokes on the headless device. Results are read back from the
 * table's bytes and the run log.
 */
#include "conversion/invoice_marking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/runtime_error.h"
#include "console/screen.h"
#include "run/log_code_page.h"
#include "run/progress_log.h"
#include "run/run.h"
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

const char* const kDir = "C:\\DATA";
std::string at(std::string_view name) { return std::string(kDir) + "\\" + std::string(name); }

// The code is right-aligned in four characters after a K: 12 gives "K  12". A code needing five
// characters, like 12345, becomes four stars, and -12 keeps its sign within the four. This is the
// same form as the start of the index key built in write_tables.
TEST(InvoiceSeekKey, CodeRightAlignedInFourOrStars) {
  EXPECT_EQ(invoice_seek_key(12), "K  12");
  EXPECT_EQ(invoice_seek_key(0), "K   0");
  EXPECT_EQ(invoice_seek_key(9999), "K9999");
  EXPECT_EQ(invoice_seek_key(12345), "K****");
  EXPECT_EQ(invoice_seek_key(-12), "K -12");
}

class InvoiceMarkingTest : public ::testing::Test {
 protected:
  // The DATA folder becomes the workspace's default, so tables open by bare name, and a fresh run
  // log is started for last_line to read.
  InvoiceMarkingTest() {
    drives_.make_dir(kDir);
    db_.set_default_dir(kDir);
    run::create_log(run_, "C:\\RUN.LOG");
  }
  ~InvoiceMarkingTest() override { run::close_log(run_); }

  // Customer rows carry a code and the existing S_KERUL text. The invoices are fixed: customer 12
  // has two visible invoices, 13 only a deleted one and 1234 one, while no invoice names 14 or
  // 12345. The index is built in area 0 and the area is closed again.
  void write_tables(const std::vector<std::pair<std::string, std::string>>& customers) {
    RawTable tvevo({{"S_VEVOS", 'N', 6, 0}, {"S_NEV", 'C', 20, 0}, {"S_KERUL", 'C', 6, 0}});
    for (const auto& [code, kerul] : customers) tvevo.row({code, "x", kerul});
    drives_.write_file(at("I_TVEVO.DBF"), tvevo.bytes());
    RawTable szamf({{"SZ_SZAM", 'C', 8, 0}, {"SZ_VEVOS", 'N', 6, 0}});
    szamf.row({"A1", "12"});
    szamf.row({"A2", "13"}, /*deleted=*/true);  // customer 13's only invoice
    szamf.row({"A3", "1234"});
    szamf.row({"A4", "12"});
    drives_.write_file(at("I_SZAMF.DBF"), szamf.bytes());
    db_.DBSELECTAREA(0);
    ASSERT_TRUE(db_.DBUSEAREA(false, "I_SZAMF", "MK", false));
    // For customer 12 and invoice A1 the key is "K  12" followed by SZ_SZAM padded to eight bytes.
    ASSERT_TRUE(db_.DBCREATEINDEX("I_SZAMFV", "'K'+STR(SZ_VEVOS,4)+SZ_SZAM"));
    db_.DBCLOSEAREA();
  }

  // Opens the customers as the folder step leaves them, then marks.
  void mark(std::initializer_list<int> keys) {
    db_.DBSELECTAREA(0);
    ASSERT_TRUE(db_.DBUSEAREA(false, "I_TVEVO", "tvevo", false));
    // The keys are queued before the call because the question reads them from the headless device
    // while FERINTETTSEG runs.
    for (int k : keys) device_.push_key(k);
    FERINTETTSEG(run_);
  }

  std::vector<std::string> kerul() {
    // Field index 2 is S_KERUL; each value comes back as its raw six bytes.
    const auto v = test::read_raw(drives_.read_file(at("I_TVEVO.DBF")));
    std::vector<std::string> out;
    for (std::size_t r = 0; r < v.records.size(); ++r) out.push_back(test::field_bytes(v, r, 2));
    return out;
  }

  // The count line is expected as the text after the log's last CRLF; a log with no CRLF at all
  // gives an empty string.
  std::string last_line() {
    const std::string text = drives_.read_file("C:\\RUN.LOG");
    const std::size_t pos = text.rfind("\r\n");
    return pos == std::string::npos ? "" : text.substr(pos + 2);
  }
  // Expected text goes through code page 852 and then the log's own conversion, so it compares
  // byte for byte with the log.
  static std::string logged(std::string_view utf8) { return run::HU852(cp852(utf8)); }

  test::TempDrives drives_{"C", 'C', ""};
  platform::HeadlessDevice device_;
  console::Screen screen_{device_};
  test::ScriptedErrorPrompt errors_;
  tables::Workspace db_{errors_};
  // run_ is declared last because its constructor takes the screen, the error prompt and the
  // workspace, and members are built in declaration order.
  run::Run run_{screen_, errors_, db_};
};

// Customer 12 has two invoices yet is marked once. Customer 13's only invoice is deleted and 14
// has none, so both stay blank. 12345 cannot match, because its seek key is "K****". Customer 1234
// is marked on a blank field, so the count is 2. A lowercase 'i' answers yes.
TEST_F(InvoiceMarkingTest, MarksCustomersWithVisibleInvoicesOnce) {
  write_tables({{"12", "XIII"}, {"13", ""}, {"14", ""}, {"12345", "12345"}, {"1234", ""}});
  mark({'i', console::key::kEnter});
  // A mark is "* " followed by the old content, cut to six bytes: "XIII" gives "* XIII" and a
  // blank field gives "*     ".
  EXPECT_EQ(kerul(), (std::vector<std::string>{"* XIII", "      ", "      ", "12345 ", "*     "}));
  EXPECT_EQ(last_line(), logged("2 darab vevő számlával érintettségét találtam!"));
  // No area is left in use and neither alias exists, so the customers opened by mark are closed as
  // well.
  EXPECT_FALSE(db_.USED());
  EXPECT_EQ(db_.area_of("tvevo"), 0);
  EXPECT_EQ(db_.area_of("szamf"), 0);

  // Next run: the marks stay as they are, and the count still finds them.
  mark({'I', console::key::kEnter});
  EXPECT_EQ(kerul(), (std::vector<std::string>{"* XIII", "      ", "      ", "12345 ", "*     "}));
  EXPECT_EQ(last_line(), logged("2 darab vevő számlával érintettségét találtam!"));
}

// "123456" keeps only its first four characters behind the two-byte mark.
TEST_F(InvoiceMarkingTest, LongContentIsCutToTheField) {
  write_tables({{"12", "123456"}});
  mark({'I', console::key::kEnter});
  EXPECT_EQ(kerul(), (std::vector<std::string>{"* 1234"}));
}

TEST_F(InvoiceMarkingTest, NoOrEscapeMarksNothingButClosesAndReports) {
  write_tables({{"12", "XIII"}});
  const std::string before = drives_.read_file(at("I_TVEVO.DBF"));
  mark({'x', 'n', console::key::kEnter});  // "X" is refused by the condition
  // The whole file is compared with its bytes from before the run, so nothing was written to it,
  // not even the header.
  EXPECT_EQ(drives_.read_file(at("I_TVEVO.DBF")), before);
  EXPECT_EQ(last_line(), logged("0 darab vevő számlával érintettségét találtam!"));
  EXPECT_FALSE(db_.USED());

  // Escape also ends without marking, yet still writes the zero count and closes the customer
  // area.
  mark({console::key::kEsc});
  EXPECT_EQ(drives_.read_file(at("I_TVEVO.DBF")), before);
  EXPECT_EQ(last_line(), logged("0 darab vevő számlával érintettségét találtam!"));
  EXPECT_EQ(db_.area_of("tvevo"), 0);
}

// With no customer records nothing is visited and the count line still says 0.
TEST_F(InvoiceMarkingTest, EmptyCustomerTableReportsZero) {
  write_tables({});
  mark({'I', console::key::kEnter});
  EXPECT_EQ(last_line(), logged("0 darab vevő számlával érintettségét találtam!"));
}

// Every row is filled with its own letter, so any row that the window or the scrolling moves shows
// up in the comparison.
TEST_F(InvoiceMarkingTest, AsksInAWindowAndPutsTheScreenBack) {
  write_tables({{"12", ""}});
  for (int r = 0; r < 25; ++r) {
    screen_.DEVPOS(r, 0);
    screen_.DEVOUT(std::string(80, static_cast<char>('a' + r % 26)));
  }
  const std::string before = screen_.SAVESCREEN(0, 0, 24, 79);
  // The question row as last seen before the window closed.
  std::string asked;
  // The observer keeps the last row 11 seen that holds the question, because by the end the window
  // has been removed.
  screen_.set_observer([&](const console::Screen& s) {
    if (s.row_text(11).find("Mehet?") != std::string::npos) asked = s.row_text(11);
  });
  db_.DBSELECTAREA(0);
  ASSERT_TRUE(db_.DBUSEAREA(false, "I_TVEVO", "tvevo", false));
  device_.push_key('N');
  device_.push_key(console::key::kEnter);
  FERINTETTSEG(run_);
  screen_.set_observer(nullptr);
  // From column 12, 54 bytes: one border byte, a space, the 51-character question (one byte per
  // letter in code page 852) and a space.
  EXPECT_EQ(asked.substr(12, 54), "\xBA " + cp852("Számlázási érintettség ellenőrzése ... Mehet? (I/N)") + " ");
  // The window is gone; the count line then scrolled the message area by one.
  // (Row 0 holds the prompt's insert-mode mark.)
  const std::string after = screen_.SAVESCREEN(0, 0, 24, 79);
  // The saved image has 80 columns at two bytes per cell, so one row is 160 bytes.
  const std::size_t row = 160;
  // Rows 1 and 2 are unchanged.
  EXPECT_EQ(after.substr(row, 2 * row), before.substr(row, 2 * row));
  // Rows 3 to 21 now hold what rows 4 to 22 held, because the area scrolled up one row; row 22 is
  // not compared.
  EXPECT_EQ(after.substr(3 * row, 19 * row), before.substr(4 * row, 19 * row));
  // Rows 23 and 24 are unchanged.
  EXPECT_EQ(after.substr(23 * row), before.substr(23 * row));
}

}  // namespace
}  // namespace rz::conversion
