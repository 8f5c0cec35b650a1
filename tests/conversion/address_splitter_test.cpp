#include "conversion/address_splitter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "console/screen.h"
#include "conversion/hungarian_text.h"
#include "conversion/public_space_types.h"
#include "run/run_state.h"
#include "support/cp852_text.h"
#include "platform/headless/headless_device.h"

namespace rz::conversion {
namespace {

// Expected bytes come from the test converter, not from the code under test.
std::string cp(std::string_view utf8) { return test::cp852(utf8); }

struct Parts {
  std::string name, type, rest;
  friend bool operator==(const Parts&, const Parts&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Parts& p) {
    return os << "'" << p.name << "' '" << p.type << "' '" << p.rest << "'";
  }
};

class SplitterTest : public ::testing::Test {
 protected:
  SplitterTest() { FKOZTERULETEK(state_); }

  // Prints the address on row 22 from column 1, as the table step does, and
  // splits it with `reused`, or with a splitter made for this call.
  Parts split(std::string_view address, AddressSplitter* reused = nullptr) {
    screen_.SCROLL(kEchoRow, 1, kEchoRow, 79);
    screen_.DEVPOS(kEchoRow, 1);
    screen_.DEVOUT(address);
    AddressSplitter fresh(screen_, state_);
    const std::string& result = (reused ? *reused : fresh).FBONT(address);
    EXPECT_EQ(&result, &state_.CUTCANEVE);
    return {state_.CUTCANEVE, state_.CKOZTERJELLEG, state_.CHAZSZAM};
  }

  platform::HeadlessDevice device_;
  console::Screen screen_{device_};
  run::RunState state_;
};

struct Case {
  const char* address;  // UTF-8
  const char* name;
  const char* type;
  const char* rest;
};

TEST_F(SplitterTest, DocumentedExamples) {
  const Case cases[] = {
      {"Petőfi utca 12", "Petőfi", "utca", "12"},
      {"PETŐFI UTCA 12", "PETŐFI", "utca", "12"},        // copy matched, stored type given
      {"Petőfi Utca 12", "Petőfi Utca 12", "", ""},      // mixed case is in no entry
      {"Kossuth Út 5", "Kossuth Út 5", "", ""},
      {"Nagykörút 5", "Nagykörút 5", "", ""},
      {"Petőfi utca", "Petőfi utca", "", ""},            // no closing blank after the type
      {"Fő u. 3", "Fő", "utca", "3"},
      {"Fő u.", "Fő", "utca", ""},
      {" út 5", "", "út", "5"},
      {"krt 5", "", "körút", "5"},
      {"Tó űdűlőtelep 5", "Tó", "üdülő", "telep 5"},    // entry 157 before 159
      {"Petőfi  utca 3", "Petőfi ", "utca", "3"},
      {"Út utca Kis utca 2", "Út", "utca", "Kis utca 2"},
      {"Alsó sor utca 4", "Alsó sor", "utca", "4"},      // entry 3 before entry 22
      {"5", "5", "", ""},
      {"", "", "", ""},
      {"Budapest   ", "Budapest", "", ""},               // no match: trailing blanks go
      {"  Fő utca 1", "  Fő", "utca", "1"},              // the name keeps leading blanks
      {"Fő utca \t5\t ", "Fő", "utca", "5\t"},           // rest: blank-only right trim
      {"Fő utca \r\n 7", "Fő", "utca", "7"},
      {"Szabadság tér", "Szabadság tér", "", ""},
      {"VÁCI Ú. 3", "VÁCI", "út", "3"},
      {"Bajcsy-Zs.u.12", "Bajcsy-Zs", "utca", "12"},     // ".u." has no blanks
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(split(cp(c.address)), (Parts{cp(c.name), cp(c.type), cp(c.rest)}));
  }
}

TEST_F(SplitterTest, EveryOutputIsReassignedOnEachCall) {
  EXPECT_EQ(split(cp("Fő u. 3")), (Parts{cp("Fő"), "utca", "3"}));
  EXPECT_EQ(split("Budapest"), (Parts{"Budapest", "", ""}));
  EXPECT_EQ(split(cp("Váci út 9")), (Parts{cp("Váci"), cp("út"), "9"}));
  EXPECT_EQ(split(""), (Parts{"", "", ""}));
}

// The address corpus: realistic addresses with their parts worked out by hand.
TEST_F(SplitterTest, AddressCorpus) {
  std::ifstream in(RZ_SOURCE_DIR "/tests/conversion/data/addresses.txt", std::ios::binary);
  ASSERT_TRUE(in) << "corpus missing";
  AddressSplitter splitter(screen_, state_);  // one for all, as for a table
  std::string line;
  int lines = 0, typed = 0, untyped = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f;
    std::size_t start = 0;
    for (std::size_t bar; (bar = line.find('|', start)) != std::string::npos; start = bar + 1) {
      f.push_back(line.substr(start, bar - start));
    }
    f.push_back(line.substr(start));
    ASSERT_EQ(f.size(), 4u) << line;
    ++lines;
    (f[2].empty() ? untyped : typed)++;
    SCOPED_TRACE(line);
    EXPECT_EQ(split(cp(f[0]), &splitter), (Parts{cp(f[1]), cp(f[2]), cp(f[3])}));
  }
  // A corpus that failed to load would pass vacuously.
  EXPECT_GE(lines, 300);
  EXPECT_GE(untyped, 20);
  EXPECT_GE(typed, 250);
}

// ---- the echo on row 22 ------------------------------------------------------

std::string padded(std::string s) {
  s.resize(80, ' ');
  return s;
}

TEST_F(SplitterTest, EchoShowsTheWinningEntryAndVariant) {
  screen_.DEVPOS(kEchoRow, 0);
  screen_.DEVOUT("X");
  const std::string address = cp("Petőfi utca 12");
  split(address);
  const std::string entry3 = state_.AKTJELLEG[2];
  ASSERT_EQ(entry3.size(), 46u);
  // Address from column 1, entry at column 16, variant at 16 + 46 + 1.
  EXPECT_EQ(screen_.row_text(kEchoRow), padded("X" + address + " " + entry3 + " = utca ="));
  EXPECT_EQ(screen_.ROW(), kEchoRow);
  EXPECT_EQ(screen_.COL(), 71);
}

TEST_F(SplitterTest, EchoAfterNoMatchShowsTheLastEntryAndItsLastVariant) {
  split("Budapest");
  // Longer entries tried before (entry 7 reaches the right edge) leave nothing.
  EXPECT_EQ(screen_.row_text(kEchoRow), padded(" Budapest  zug | ZUG | = ZUG ="));
  EXPECT_EQ(screen_.COL(), 30);
}

TEST_F(SplitterTest, EchoPastTheRightEdgeClearsOnlyTheLastColumn) {
  // Echo column 72: " zug | ZUG |" is cut at column 79; the variant column
  // (85) lies beyond the edge, so each variant's clear blanks column 79.
  const std::string address(70, 'X');
  split(address);
  EXPECT_EQ(screen_.row_text(kEchoRow), " " + address + "  zug |  ");
  EXPECT_EQ(screen_.COL(), 92);

  // Echo column beyond the edge: only column 79 is ever cleared.
  const std::string longer(85, 'Y');
  split(longer);
  EXPECT_EQ(screen_.row_text(kEchoRow), " " + longer.substr(0, 78) + " ");
  EXPECT_EQ(screen_.COL(), 87 + 12 + 1 + 7);
}

// The echo written out operation by operation, for comparison: per entry a
// clear from the echo column and the entry, per variant a clear from the
// variant column and "=variant=".
void reference_echo(console::Screen& screen, const std::vector<std::string>& table,
                    std::string_view address) {
  const int echo_col = screen.COL() + 1;
  for (const std::string& entry : table) {
    screen.SCROLL(kEchoRow, echo_col, kEchoRow, 79);
    screen.DEVPOS(kEchoRow, echo_col);
    screen.DEVOUT(entry);
    const int variant_col = screen.COL() + 1;
    bool found = false;
    std::size_t pos = 0;
    while (pos < entry.size() && !found) {
      const std::size_t bar = std::min(entry.find('|', pos), entry.size());
      const std::string v = entry.substr(pos, bar - pos);
      pos = bar + 1;
      if (v.empty()) continue;
      screen.SCROLL(kEchoRow, variant_col, kEchoRow, 79);
      screen.DEVPOS(kEchoRow, variant_col);
      screen.DEVOUT("=" + v + "=");
      found = address.find(v) != std::string_view::npos;
    }
    if (found) return;
  }
}

TEST_F(SplitterTest, EchoLeavesTheScreenAsTheStepByStepEchoDoes) {
  platform::HeadlessDevice other_device;
  console::Screen reference(other_device);
  const std::vector<std::string> addresses = {
      cp("Petőfi utca 12"), "Budapest", cp("Hegyi dűlőút 3"), cp("Kis zug 2"),
      cp("Tó űdűlőtelep 5"), std::string(40, 'Q') + " sor 1", std::string(60, 'Q'),
      std::string(66, 'Q') + cp(" tér 2"), std::string(78, 'Q'), std::string(79, 'Q'),
      std::string(120, 'Q'), ""};
  for (const std::string& a : addresses) {
    SCOPED_TRACE(a);
    for (console::Screen* s : {&screen_, &reference}) {
      s->DEVPOS(kEchoRow, 0);
      s->DEVOUT(std::string(80, '#'));  // leftovers of a previous record
      s->SCROLL(kEchoRow, 1, kEchoRow, 79);
      s->DEVPOS(kEchoRow, 1);
      s->DEVOUT(a);
    }
    AddressSplitter splitter(screen_, state_);
    splitter.FBONT(a);
    reference_echo(reference, state_.AKTJELLEG, a);
    EXPECT_EQ(screen_.row_text(kEchoRow), reference.row_text(kEchoRow));
    for (int c = 0; c < 80; ++c) EXPECT_EQ(screen_.cell(kEchoRow, c), reference.cell(kEchoRow, c));
    EXPECT_EQ(screen_.COL(), reference.COL());
    EXPECT_EQ(screen_.ROW(), reference.ROW());
  }
}

TEST_F(SplitterTest, EchoLeavesOtherRowsAlone) {
  screen_.DEVPOS(21, 0);
  screen_.DEVOUT("previous line");
  screen_.DEVPOS(23, 5);
  screen_.DEVOUT("frame");
  split(cp("Kossuth tér 1"));
  EXPECT_EQ(screen_.row_text(21), padded("previous line"));
  EXPECT_EQ(screen_.row_text(23), padded("     frame"));
}

}  // namespace
}  // namespace rz::conversion
