// Work areas: selection, opening (modes, failures, aliases), structure and
// field positions, queries and commands on a free area, closing.
#include <gtest/gtest.h>

#include <functional>

#include "platform/fs.h"
#include "tables/workarea_fixture.h"

namespace rz::test {
namespace {


// A prompt that runs a step (say, repairs a file) before answering.
class ActingPrompt final : public ErrorPrompt {
 public:
  std::function<Choice(const RuntimeError&)> act;
  std::vector<RuntimeError> asked;
  Choice ask(const RuntimeError& e) override {
    asked.push_back(e);
    Choice c = act(e);
    if (c == Choice::quit) throw ProgramExit{1};
    return c;
  }
};

RawTable two_rows() {
  RawTable t = customers();
  t.row({"1", "Alma", "20240517", "T"}).row({"2", "Korte", "", "F"});
  return t;
}

class OpenTest : public AreaTest {};

TEST_F(OpenTest, OpensByBareNameInTheDefaultDirectoryAndStandsOnTheFirstRecord) {
  put("CUST.DBF", two_rows());
  ASSERT_TRUE(db.DBUSEAREA(true, "cust"));
  EXPECT_TRUE(db.USED());
  EXPECT_EQ(db.ALIAS(), "CUST");
  EXPECT_EQ(db.SELECT(), 1);
  EXPECT_EQ(db.LASTREC(), 2u);
  EXPECT_EQ(db.RECNO(), 1u);
  EXPECT_FALSE(db.BOF());
  EXPECT_FALSE(db.EOF_());
  EXPECT_EQ(number("CODE"), 1);
  EXPECT_EQ(text("name"), "Alma      ");
  EXPECT_EQ(db.FIELDGET("BORN").date, (platform::Date{2024, 5, 17}));
  EXPECT_TRUE(db.FIELDGET("OK").logical);
  EXPECT_TRUE(prompt.asked.empty());
}

TEST_F(OpenTest, EmptyTableWithAndWithoutEndMarkStandsAtRecordOneWithBofAndEof) {
  for (bool mark : {false, true}) {
    RawTable t = customers();
    t.end_mark = mark;
    put("EMPTY.DBF", t);
    ASSERT_TRUE(db.DBUSEAREA(false, "EMPTY"));
    EXPECT_EQ(db.LASTREC(), 0u);
    EXPECT_EQ(db.RECNO(), 1u);
    EXPECT_TRUE(db.BOF());
    EXPECT_TRUE(db.EOF_());
    EXPECT_EQ(text("NAME"), std::string(10, ' '));
    db.DBCLOSEAREA();
  }
}

TEST_F(OpenTest, FileLengthWinsOverTheHeaderCountAndATornRecordIsNotCounted) {
  RawTable t = two_rows();
  t.stated_count = 9;
  t.end_mark = false;
  t.trailer = " 3   Torn";  // part of a third record
  put("T.DBF", t);
  ASSERT_TRUE(db.DBUSEAREA(true, "T"));
  EXPECT_EQ(db.LASTREC(), 2u);
  db.DBSKIP(2);
  EXPECT_TRUE(db.EOF_());
  EXPECT_EQ(db.RECNO(), 3u);
}

TEST_F(OpenTest, RecordsStartAtTheStatedHeaderLength) {
  RawTable t = two_rows();
  t.header_padding = 263;  // room some writers leave after the terminator
  t.version = 0x30;
  put("PAD.DBF", t);
  ASSERT_TRUE(db.DBUSEAREA(true, "PAD"));
  EXPECT_EQ(db.LASTREC(), 2u);
  EXPECT_EQ(text("NAME"), "Alma      ");
}

TEST_F(OpenTest, MissingFileIsAnOpenErrorWithRetryAndDefault) {
  ASSERT_FALSE(db.DBUSEAREA(true, "NOPE"));
  ASSERT_EQ(prompt.asked.size(), 1u);
  const auto& e = prompt.asked[0];
  EXPECT_EQ(e.text(), "Error DBFNTX/1001  Open error: NOPE.dbf");
  EXPECT_EQ(e.os_error, platform::kErrFileNotFound);
  EXPECT_TRUE(e.can_retry);
  EXPECT_TRUE(e.can_default);
  EXPECT_FALSE(db.USED());
  EXPECT_FALSE(db.NETERR());
}

TEST(OpenRetry, RetryOpensTheFileOnceItIsThere) {
  TempDrives drives("C", 'C', "");
  ActingPrompt prompt;
  tables::Workspace db(prompt);
  prompt.act = [&](const RuntimeError&) {
    drives.write_file("C:\\LATE.DBF", customers().bytes());
    return Choice::retry;
  };
  EXPECT_TRUE(db.DBUSEAREA(true, "C:\\LATE"));
  EXPECT_EQ(prompt.asked.size(), 1u);
  EXPECT_TRUE(db.USED());
}

TEST_F(OpenTest, FileHeldByAnotherOpenerFailsQuietlyAndSetsTheNetworkErrorFlag) {
  put("HELD.DBF", two_rows());
  platform::OpenResult other =
      platform::open_file("C:\\DATA\\HELD.DBF", platform::Share::exclusive, platform::Access::read_write);
  ASSERT_TRUE(other.file);
  EXPECT_FALSE(db.DBUSEAREA(true, "HELD"));
  EXPECT_TRUE(db.NETERR());
  EXPECT_FALSE(db.USED());
  EXPECT_TRUE(prompt.asked.empty());
  other.file.reset();
  EXPECT_TRUE(db.DBUSEAREA(true, "HELD"));
  EXPECT_FALSE(db.NETERR());
}

TEST_F(OpenTest, ExclusiveOpenKeepsOthersOutAndSharedOpensCoexist) {
  put("T.DBF", two_rows());
  ASSERT_TRUE(db.DBUSEAREA(true, "T", "ONE", false));
  EXPECT_TRUE(platform::open_file("C:\\DATA\\T.DBF", platform::Share::shared, platform::Access::read_only)
                  .sharing_violation);
  db.DBCLOSEALL();
  ASSERT_TRUE(db.DBUSEAREA(true, "T", "ONE", true, true));
  ASSERT_TRUE(db.DBUSEAREA(true, "T", "TWO"));
  EXPECT_EQ(db.SELECT(), 2);
  EXPECT_EQ(db.LASTREC(), 2u);
}

TEST_F(OpenTest, CorruptHeaderOffersRetryAndDefaultAndLeavesTheAreaFree) {
  struct Case { const char* what; std::string bytes; };
  RawTable bad_version = two_rows();
  bad_version.version = 0x04;
  std::string short_descriptors = two_rows().bytes().substr(0, 70);
  const std::vector<Case> cases = {{"short header", std::string(20, '\x03')},
                                   {"unknown version", bad_version.bytes()},
                                   {"short descriptors", short_descriptors}};
  for (const Case& c : cases) {
    put("BAD.DBF", c.bytes);
    prompt.asked.clear();
    EXPECT_FALSE(db.DBUSEAREA(false, "BAD")) << c.what;
    ASSERT_EQ(prompt.asked.size(), 1u) << c.what;
    EXPECT_EQ(prompt.asked[0].text(), "Error DBFNTX/1012  Corruption detected: BAD.dbf");
    EXPECT_TRUE(prompt.asked[0].can_retry);
    EXPECT_TRUE(prompt.asked[0].can_default);
    EXPECT_FALSE(db.USED());
  }
}

// A header longer than the file is a header cut short, in every open mode.
TEST_F(OpenTest, HeaderLengthPastTheFileIsCorruption) {
  std::string bytes = two_rows().bytes();
  const auto past = static_cast<std::uint32_t>(bytes.size() + 1);
  bytes[8] = static_cast<char>(past & 0xFF);
  bytes[9] = static_cast<char>(past >> 8);
  put("CUT.DBF", bytes);
  for (bool shared : {true, false}) {
    prompt.asked.clear();
    EXPECT_FALSE(db.DBUSEAREA(false, "CUT", {}, shared, shared));
    EXPECT_EQ(asked(), std::vector<std::string>{"DBFNTX/1012: CUT.dbf"});
    EXPECT_FALSE(db.USED());
  }
}

// Opened exclusively for writing, a table whose file does not agree with its
// header is refused as corrupt: a rewrite keeps only what the reader counts,
// so it would lose a torn record for good. Opened to be read, the same file
// reads as the file length says.
TEST_F(OpenTest, ATableToBeChangedMustAgreeWithItsHeader) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  const auto with16 = [](std::string b, std::size_t at, int delta) {
    const int v = static_cast<std::uint8_t>(b[at]) + 256 * static_cast<std::uint8_t>(b[at + 1]) + delta;
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
    return b;
  };
  RawTable torn = two_rows();
  torn.end_mark = false;
  torn.trailer = " 3   Torn";
  RawTable counted = two_rows();
  counted.stated_count = 3;
  const std::string plain = two_rows().bytes();
  const std::vector<Case> cases = {
      {"torn last record", torn.bytes()},
      {"count above the records held", counted.bytes()},
      {"record length not the fields'", with16(plain, 10, 1)},
      {"header length inside the descriptors", with16(plain, 8, -32)},
      {"no terminator inside the header", with16(plain, 8, -2)},
  };
  for (const Case& c : cases) {
    put("BAD.DBF", c.bytes);
    prompt.asked.clear();
    EXPECT_FALSE(db.DBUSEAREA(false, "BAD", {}, false, false)) << c.what;
    EXPECT_EQ(asked(), std::vector<std::string>{"DBFNTX/1012: BAD.dbf"}) << c.what;
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_TRUE(prompt.asked[0].can_retry);
    EXPECT_TRUE(prompt.asked[0].can_default);
    EXPECT_FALSE(db.USED());
    EXPECT_EQ(file("BAD.DBF"), c.bytes) << c.what;
  }
  // Read-only or shared, the torn file opens; the torn record is not counted.
  for (bool shared : {true, false}) {
    put("BAD.DBF", torn.bytes());
    prompt.asked.clear();
    ASSERT_TRUE(db.DBUSEAREA(false, "BAD", {}, shared, true));
    EXPECT_EQ(db.LASTREC(), 2u);
    EXPECT_TRUE(prompt.asked.empty());
    db.DBCLOSEAREA();
  }
}

// What the check lets through: a file with fewer records counted than it
// holds (a header not yet rewritten after appends), bytes after the end
// mark, the terminator as the header's last byte, room after the terminator.
TEST_F(OpenTest, WholeTablesOpenForChangeWhateverTheirHeaderLeavesUnsaid) {
  RawTable behind = two_rows();
  behind.stated_count = 1;
  RawTable junk = two_rows();
  junk.trailer = "junk";
  RawTable padded = two_rows();
  padded.header_padding = 263;
  RawTable no_mark = two_rows();
  no_mark.end_mark = false;
  std::string terminator_last = two_rows().bytes();
  // Header length one byte short: the 0x00 after the terminator becomes the
  // first byte of the records, which then need one byte less at the end.
  terminator_last[8] = static_cast<char>(static_cast<std::uint8_t>(terminator_last[8]) - 1);
  terminator_last.erase(static_cast<std::size_t>(two_rows().header_length()) - 1, 1);
  for (const auto& [what, bytes] : std::vector<std::pair<const char*, std::string>>{
           {"count behind", behind.bytes()},
           {"junk after the mark", junk.bytes()},
           {"room after the terminator", padded.bytes()},
           {"no end mark", no_mark.bytes()},
           {"terminator last", terminator_last}}) {
    put("OK.DBF", bytes);
    prompt.asked.clear();
    ASSERT_TRUE(db.DBUSEAREA(false, "OK", {}, false, false)) << what;
    EXPECT_EQ(db.LASTREC(), 2u) << what;
    EXPECT_EQ(text("NAME"), "Alma      ") << what;
    EXPECT_TRUE(prompt.asked.empty()) << what;
    db.DBCLOSEAREA();
  }
}

TEST_F(OpenTest, UnknownFieldTypeIsCorruptionWithoutRetry) {
  RawTable t({{"NAME", 'C', 5}, {"NOTES", 'M', 10}});
  put("MEMO.DBF", t);
  EXPECT_FALSE(db.DBUSEAREA(true, "MEMO"));
  ASSERT_EQ(prompt.asked.size(), 1u);
  EXPECT_EQ(prompt.asked[0].number, 1012);
  EXPECT_FALSE(prompt.asked[0].can_retry);
  EXPECT_TRUE(prompt.asked[0].can_default);
  EXPECT_FALSE(db.USED());
}

TEST(OpenRetry, RetryAfterCorruptionReadsTheHeaderAgain) {
  TempDrives drives("C", 'C', "");
  ActingPrompt prompt;
  tables::Workspace db(prompt);
  RawTable bad = customers();
  bad.version = 0x02;
  drives.write_file("C:\\FIX.DBF", bad.bytes());
  prompt.act = [&](const RuntimeError&) {
    drives.write_file("C:\\FIX.DBF", customers().bytes());
    return Choice::retry;
  };
  EXPECT_TRUE(db.DBUSEAREA(true, "C:\\FIX.DBF"));
  EXPECT_EQ(prompt.asked.size(), 1u);
}

TEST_F(OpenTest, OpeningInTheCurrentAreaClosesItsTableEvenWhenTheNewOpenFails) {
  put("A1.DBF", two_rows());
  ASSERT_TRUE(db.DBUSEAREA(false, "A1"));
  EXPECT_FALSE(db.DBUSEAREA(false, "MISSING"));
  EXPECT_FALSE(db.USED());
  EXPECT_EQ(db.area_of("A1"), 0);
  EXPECT_EQ(db.SELECT(), 1);
}

// ---- aliases ----

TEST_F(OpenTest, AliasRules) {
  put("T.DBF", two_rows());
  struct Case { const char* alias; bool legal; };
  for (const Case& c : {Case{"tvevo", true}, Case{"_x1", true}, Case{"AppAlias  ", true}, Case{"L", true},
                        Case{"1abc", false}, Case{"a-b", false}, Case{"A", false}, Case{"k", false},
                        Case{"M", false}, Case{"\xA0rv", false}}) {
    prompt.asked.clear();
    EXPECT_EQ(db.DBUSEAREA(false, "T", c.alias), c.legal) << c.alias;
    if (!c.legal) {
      ASSERT_EQ(prompt.asked.size(), 1u);
      EXPECT_EQ(prompt.asked[0].layer, "DBCMD");
      EXPECT_EQ(prompt.asked[0].number, 1010);
      EXPECT_EQ(prompt.asked[0].description, "Illegal characters in alias");
      EXPECT_FALSE(prompt.asked[0].can_retry);
      EXPECT_TRUE(prompt.asked[0].can_default);
      EXPECT_FALSE(db.USED());
    }
    db.DBCLOSEAREA();
  }
}

TEST_F(OpenTest, AliasInUseInAnyCaseIsRefusedAndTheTableClosed) {
  put("T.DBF", two_rows());
  put("U.DBF", two_rows());
  ASSERT_TRUE(db.DBUSEAREA(true, "T", "tvevo", false));
  EXPECT_FALSE(db.DBUSEAREA(true, "U", "TVEVO", false));
  EXPECT_EQ(asked(), std::vector<std::string>{"DBCMD/1011: TVEVO"});
  EXPECT_FALSE(db.USED());
  EXPECT_EQ(db.SELECT(), 2);
  // The refused table is closed: it can be opened exclusively again.
  EXPECT_TRUE(db.DBUSEAREA(true, "U", "other", false));
}

TEST_F(OpenTest, DefaultAliasIsTheFileNameInUpperCase) {
  put("i_szamf.dbf", two_rows());
  ASSERT_TRUE(db.DBUSEAREA(true, "C:\\DATA\\i_szamf.dbf"));
  EXPECT_EQ(db.ALIAS(), "I_SZAMF");
  EXPECT_EQ(db.area_of("i_SzAmF"), 1);
}

// ---- selection ----

TEST_F(OpenTest, SelectionByNumberLetterAndText) {
  put("T.DBF", two_rows());
  struct Case { const char* text; int area; };
  for (const Case& c : {Case{"3", 3}, Case{"  12abc", 12}, Case{"b", 2}, Case{"K", 11}, Case{"A", 1},
                        Case{"65534", 65534}, Case{"65535", 1}, Case{"0", 1}, Case{"M", 1}}) {
    db.DBSELECTAREA(c.text);
    EXPECT_EQ(db.SELECT(), c.area) << c.text;
  }
  db.DBSELECTAREA(0);
  EXPECT_EQ(db.SELECT(), 1);
  db.DBSELECTAREA(-4);
  EXPECT_EQ(db.SELECT(), 1);
  db.DBSELECTAREA(7);
  EXPECT_EQ(db.SELECT(), 7);
}

TEST_F(OpenTest, ZeroSelectsTheLowestFreeAreaTheSameTwiceUntilSomethingOpens) {
  put("T.DBF", two_rows());
  db.DBSELECTAREA(1);
  ASSERT_TRUE(db.DBUSEAREA(false, "T", "ONE"));
  db.DBSELECTAREA(3);
  ASSERT_TRUE(db.DBUSEAREA(false, "T", "THREE"));
  db.DBSELECTAREA("0");
  EXPECT_EQ(db.SELECT(), 2);
  db.DBSELECTAREA("0");
  EXPECT_EQ(db.SELECT(), 2);
  ASSERT_TRUE(db.DBUSEAREA(false, "T", "TWO"));
  db.DBSELECTAREA("0");
  EXPECT_EQ(db.SELECT(), 4);
  db.DBSELECTAREA("three");
  EXPECT_EQ(db.SELECT(), 3);
  EXPECT_EQ(db.ALIAS(), "THREE");
}

TEST(SelectAlias, UnknownAliasAsksWithRetryUntilItExists) {
  TempDrives drives("C", 'C', "");
  drives.write_file("C:\\T.DBF", customers().bytes());
  ActingPrompt prompt;
  tables::Workspace db(prompt);
  prompt.act = [&](const RuntimeError& e) {
    EXPECT_EQ(e.text(), "Error BASE/1002  Alias does not exist: szamf");
    EXPECT_TRUE(e.can_retry);
    EXPECT_FALSE(e.can_default);
    db.DBSELECTAREA(5);
    db.DBUSEAREA(false, "C:\\T", "SZAMF");
    db.DBSELECTAREA(1);
    return Choice::retry;
  };
  db.DBSELECTAREA("szamf");
  EXPECT_EQ(db.SELECT(), 5);
  EXPECT_EQ(prompt.asked.size(), 1u);
}

TEST_F(OpenTest, UnknownAliasWithQuitEndsTheProgram) {
  prompt.answers = {Choice::quit};
  EXPECT_THROW(db.DBSELECTAREA("nosuch"), ProgramExit);
}

// ---- structure ----

TEST_F(OpenTest, StructureAndFieldPositions) {
  RawTable t({{"NAME", 'C', 300}, {"PRICE", 'F', 9, 2}, {"BORN", 'D', 8}, {"OK", 'L', 1}});
  put("S.DBF", t);
  ASSERT_TRUE(db.DBUSEAREA(true, "S"));
  EXPECT_EQ(db.DBSTRUCT(), (std::vector<FieldDesc>{{"NAME", 'C', 300, 0}, {"PRICE", 'N', 9, 2},
                                                   {"BORN", 'D', 8, 0}, {"OK", 'L', 1, 0}}));
  struct Case { const char* name; int pos; };
  for (const Case& c : {Case{"NAME", 1}, Case{"price", 2}, Case{" \t\r\nborn  ", 3}, Case{"OK", 4},
                        Case{"O", 0}, Case{"OKAY", 0}, Case{"", 0}, Case{"NAME X", 0}})
    EXPECT_EQ(db.FIELDPOS(c.name), c.pos) << c.name;
  EXPECT_EQ(db.FCOUNT(), 4);
  EXPECT_EQ(db.FIELDNAME(2), "PRICE");
  EXPECT_EQ(db.FIELDNAME(5), "");
}

// ---- free areas ----

TEST_F(OpenTest, QueriesOnAFreeAreaDoNotFail) {
  db.DBSELECTAREA(9);
  EXPECT_FALSE(db.USED());
  EXPECT_TRUE(db.EOF_());
  EXPECT_TRUE(db.BOF());
  EXPECT_FALSE(db.FOUND());
  EXPECT_FALSE(db.DELETED());
  EXPECT_EQ(db.RECNO(), 0u);
  EXPECT_EQ(db.LASTREC(), 0u);
  EXPECT_EQ(db.FIELDPOS("X"), 0);
  EXPECT_TRUE(db.DBSTRUCT().empty());
  EXPECT_EQ(db.INDEXKEY(0), "");
  db.DBCLOSEAREA();
  EXPECT_TRUE(prompt.asked.empty());
}

TEST_F(OpenTest, CommandsOnAFreeAreaReportWorkareaNotInUse) {
  const std::vector<std::pair<const char*, std::function<void()>>> commands = {
      {"DBGOTOP", [&] { db.DBGOTOP(); }},
      {"DBSKIP", [&] { db.DBSKIP(1); }},
      {"DBDELETE", [&] { db.DBDELETE(); }},
      {"DBSEEK", [&] { db.DBSEEK(Value::Text("x")); }},
      {"DBEVAL", [&] { db.DBEVAL([] {}, [] { return true; }); }},
      {"__DBPACK", [&] { db.DBPACK(); }},
      {"APPEND FROM", [&] { db.DBAPP("X"); }},
      {"ORDLISTADD", [&] { db.ORDLISTADD("X"); }},
      {"ORDLISTCLEAR", [&] { db.ORDLISTCLEAR(); }},
      {"ORDLISTREBUILD", [&] { db.ORDLISTREBUILD(); }},
      {"ORDCREATE", [&] { db.DBCREATEINDEX("X", "NAME"); }},
  };
  for (const auto& [name, run] : commands) {
    prompt.asked.clear();
    EXPECT_THROW(run(), ProgramExit) << name;
    ASSERT_EQ(prompt.asked.size(), 1u) << name;
    EXPECT_EQ(prompt.asked[0].text(), std::string("Error DBCMD/2001  Workarea not in use: ") + name);
    EXPECT_FALSE(prompt.asked[0].can_retry);
    EXPECT_FALSE(prompt.asked[0].can_default);
  }
}

TEST_F(OpenTest, ReadingANameThatIsNotAFieldAsksWithRetry) {
  put("T.DBF", two_rows());
  ASSERT_TRUE(db.DBUSEAREA(true, "T"));
  prompt.answers = {Choice::quit};
  EXPECT_THROW(db.FIELDGET("NOSUCH"), ProgramExit);
  ASSERT_EQ(prompt.asked.size(), 1u);
  EXPECT_EQ(prompt.asked[0].text(), "Error BASE/1003  Variable does not exist: NOSUCH");
  EXPECT_TRUE(prompt.asked[0].can_retry);
  EXPECT_FALSE(prompt.asked[0].can_default);
  db.DBSELECTAREA(2);
  prompt.answers = {Choice::quit};
  EXPECT_THROW(db.FIELDPUT("NAME", Value::Text("x")), ProgramExit);
  EXPECT_EQ(prompt.asked.back().number, 1003);
}

TEST_F(OpenTest, AliasedReadsLeaveTheCurrentAreaAlone) {
  put("T.DBF", two_rows());
  ASSERT_TRUE(db.DBUSEAREA(true, "T", "tvevo"));
  db.DBSKIP(1);
  db.DBSELECTAREA(4);
  EXPECT_EQ(db.FIELDGET("tvevo->NAME").text, "Korte     ");
  EXPECT_EQ(db.FIELDGET("TVEVO", "code").number, 2);
  EXPECT_EQ(db.SELECT(), 4);
  EXPECT_EQ(db.in_area("tvevo", [&] { return db.RECNO(); }), 2u);
  EXPECT_EQ(db.SELECT(), 4);
  ASSERT_NE(db.context("TvEvO"), nullptr);
  EXPECT_EQ(db.context("TvEvO")->recno(), 2u);
  EXPECT_EQ(db.context("nosuch"), nullptr);
}

// ---- closing ----

TEST_F(OpenTest, CloseAllFreesEveryAreaAndMakesAreaOneCurrent) {
  put("T.DBF", two_rows());
  db.DBSELECTAREA(2);
  ASSERT_TRUE(db.DBUSEAREA(false, "T", "X2"));
  db.DBSELECTAREA(5);
  ASSERT_TRUE(db.DBUSEAREA(false, "T", "X5"));
  db.DBCLOSEALL();
  EXPECT_EQ(db.SELECT(), 1);
  EXPECT_FALSE(db.USED());
  for (int n : {2, 5}) EXPECT_EQ(db.area(n), nullptr);
  EXPECT_EQ(db.area_of("X2"), 0);
  // The aliases are free again.
  ASSERT_TRUE(db.DBUSEAREA(true, "T", "X5"));
}

}  // namespace
}  // namespace rz::test
