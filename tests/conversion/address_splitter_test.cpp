#include "conversion/address_splitter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "console/screen.h"
#include "conversion/hungarian_text.h"
#include "conversion/public_space_types.h"
#include "conversion/variant_matcher.h"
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
  SplitterTest() : AKTJELLEG_(FKOZTERULETEK()) {}

  // Prints the address on row 22 from column 1, as the table step does, and
  // splits it with `reused`, or with a splitter made for this call.
  Parts split(std::string_view address, AddressSplitter* reused = nullptr) {
    screen_.SCROLL(kEchoRow, 1, kEchoRow, 79);
    screen_.DEVPOS(kEchoRow, 1);
    screen_.DEVOUT(address);
    AddressSplitter fresh(screen_, AKTJELLEG_);
    const AddressParts result = (reused ? *reused : fresh).FBONT(address);
    return {result.name, result.type, result.house};
  }

  platform::HeadlessDevice device_;
  console::Screen screen_{device_};
  const PublicSpaceTable AKTJELLEG_;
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
  AddressSplitter splitter(screen_, AKTJELLEG_);  // one for all, as for a table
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
  const std::string entry3 = AKTJELLEG_[2];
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
    AddressSplitter splitter(screen_, AKTJELLEG_);
    splitter.FBONT(a);
    reference_echo(reference, AKTJELLEG_, a);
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


// ---- one-pass matching against the search entry by entry ------------------

// The variants of one table entry: the runs between "|", empty ones skipped.
std::vector<std::string> variants_of(const std::string& entry) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  while (pos < entry.size()) {
    const std::size_t bar = std::min(entry.find('|', pos), entry.size());
    if (bar > pos) out.push_back(entry.substr(pos, bar - pos));
    pos = bar + 1;
  }
  return out;
}

// The straightforward search: entries in table order, each entry's variants
// in order, the first one found anywhere in the address wins.
struct Found {
  std::size_t entry = std::string::npos, variant = 0, pos = 0;
  friend bool operator==(const Found&, const Found&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Found& f) {
    return os << "entry " << f.entry << " variant " << f.variant << " at " << f.pos;
  }
};
Found search_entry_by_entry(const std::vector<std::string>& table, std::string_view address) {
  for (std::size_t e = 0; e < table.size(); ++e) {
    const std::vector<std::string> vs = variants_of(table[e]);
    for (std::size_t v = 0; v < vs.size(); ++v)
      if (const std::size_t at = address.find(vs[v]); at != std::string_view::npos) return {e, v, at};
  }
  return {};
}

// Addresses of the corpus file (first field of each line), code page 852.
std::vector<std::string> corpus_addresses() {
  std::ifstream in(RZ_SOURCE_DIR "/tests/conversion/data/addresses.txt", std::ios::binary);
  std::vector<std::string> out;
  std::string line;
  while (std::getline(in, line))
    if (!line.empty() && line[0] != '#') out.push_back(cp(line.substr(0, line.find('|'))));
  return out;
}

// Texts built from whole variants, pieces of variants, bytes the table holds
// and bytes it does not, short and long (past the screen edge).
std::vector<std::string> random_addresses(const std::vector<std::string>& table, int count) {
  std::vector<std::string> variants;
  std::string bytes;
  for (const std::string& e : table) {
    for (const std::string& v : variants_of(e)) variants.push_back(v);
    bytes += e;
  }
  std::mt19937 rng(20261216);
  const auto pick = [&rng](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) {
    std::string text;
    const std::size_t pieces = pick(i % 10 == 0 ? 40 : 6);
    for (std::size_t p = 0; p < pieces; ++p) {
      const std::string& v = variants[pick(variants.size())];
      switch (pick(5)) {
        case 0: text += v; break;
        case 1: {
          const std::size_t from = pick(v.size());
          text += v.substr(from, 1 + pick(v.size() - from));
          break;
        }
        case 2: text += bytes[pick(bytes.size())]; break;
        case 3: text += static_cast<char>(pick(256)); break;
        default: text += std::string(1 + pick(3), ' ') + std::to_string(pick(200)); break;
      }
    }
    out.push_back(text);
  }
  return out;
}

TEST_F(SplitterTest, OnePassMatchingFindsWhatTheEntryByEntrySearchFinds) {
  const std::vector<std::string>& table = AKTJELLEG_;
  std::vector<std::string> ranked;
  std::vector<std::pair<std::size_t, std::size_t>> place;
  for (std::size_t e = 0; e < table.size(); ++e) {
    const std::vector<std::string> vs = variants_of(table[e]);
    for (std::size_t v = 0; v < vs.size(); ++v) {
      ranked.push_back(vs[v]);
      place.emplace_back(e, v);
    }
  }
  const VariantMatcher matcher(ranked);
  std::vector<std::string> texts = corpus_addresses();
  ASSERT_GE(texts.size(), 300u);
  const std::vector<std::string> random = random_addresses(table, 30000);
  texts.insert(texts.end(), random.begin(), random.end());

  platform::HeadlessDevice other_device;
  console::Screen reference(other_device);
  AddressSplitter splitter(screen_, AKTJELLEG_);
  int matched = 0;
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const Found expected = search_entry_by_entry(table, text);
    const VariantMatcher::Match m = matcher.find(text);
    Found got;
    if (m.rank != VariantMatcher::kNone) got = {place[m.rank].first, place[m.rank].second, m.pos};
    ASSERT_EQ(got, expected);
    if (expected.entry != std::string::npos) ++matched;

    // The splitter's parts and echo follow from the same find.
    for (console::Screen* sc : {&screen_, &reference}) {
      sc->SCROLL(kEchoRow, 0, kEchoRow, 79);
      sc->DEVPOS(kEchoRow, 1);
      sc->DEVOUT(text);
    }
    const AddressParts got_parts = splitter.FBONT(text);
    reference_echo(reference, table, text);
    ASSERT_EQ(screen_.row_text(kEchoRow), reference.row_text(kEchoRow));
    ASSERT_EQ(screen_.COL(), reference.COL());
    if (expected.entry == std::string::npos) {
      EXPECT_EQ(got_parts.type, "");
      EXPECT_EQ(got_parts.house, "");
      EXPECT_EQ(got_parts.name, text.substr(0, text.find_last_not_of(' ') + 1));
    } else {
      const std::string& entry = table[expected.entry];
      const std::string v = variants_of(entry)[expected.variant];
      std::string type = entry.substr(0, entry.find('|'));
      type.erase(0, type.find_first_not_of(' '));
      type.erase(type.find_last_not_of(' ') + 1);
      std::string rest = text.substr(expected.pos + v.size());
      rest.erase(rest.find_last_not_of(' ') + 1);
      rest.erase(0, rest.find_first_not_of(" \t\r\n"));
      EXPECT_EQ(got_parts.name, text.substr(0, expected.pos));
      EXPECT_EQ(got_parts.type, type);
      EXPECT_EQ(got_parts.house, rest);
    }
  }
  // Both outcomes must be well represented, or the comparison proves little.
  EXPECT_GT(matched, 10000);
  EXPECT_GT(static_cast<int>(texts.size()) - matched, 3000);
}

TEST(VariantMatcher, LowestRankWinsOverEarlierOrLongerOccurrences) {
  const VariantMatcher m({"abc", "b", "xbcy", "bc", "c", "", "b"});
  struct {
    const char* text;
    std::size_t rank, pos;
  } cases[] = {
      {"zzabcz", 0, 2},              // rank 0 although "b" ends first
      {"xbcy b", 1, 1},              // "b" inside "xbcy" comes before its own rank
      {"c c bc", 1, 4},              // "b" inside "bc" beats "c" that occurs earlier
      {"ccc", 4, 0},                 // first occurrence of the winner
      {"zzz", VariantMatcher::kNone, 0},
      {"", VariantMatcher::kNone, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const VariantMatcher::Match got = m.find(c.text);
    EXPECT_EQ(got.rank, c.rank);
    if (c.rank != VariantMatcher::kNone) {
      EXPECT_EQ(got.pos, c.pos);
    }
  }
}

// A device refresh during a split may only show states the echo of every
// try passes through as well; at the end the row and cursor are the same.
TEST_F(SplitterTest, EveryScreenStateDuringASplitIsOneTheStepByStepEchoReaches) {
  platform::HeadlessDevice other_device;
  console::Screen reference(other_device);
  using State = std::pair<std::string, int>;  // row 22 and cursor column
  std::set<State> reached;
  std::vector<State> seen;
  reference.set_observer([&](const console::Screen& s) { reached.insert({s.row_text(kEchoRow), s.COL()}); });
  screen_.set_observer([&](const console::Screen& s) { seen.push_back({s.row_text(kEchoRow), s.COL()}); });
  for (const std::string& a : {cp("Kossuth tér 1"), std::string("Budapest"), cp("Fő u. 3"),
                               std::string(75, 'Q') + " sor"}) {
    SCOPED_TRACE(a);
    for (console::Screen* s : {&screen_, &reference}) {
      s->SCROLL(kEchoRow, 0, kEchoRow, 79);
      s->DEVPOS(kEchoRow, 1);
      s->DEVOUT(a);
    }
    reached.clear();
    seen.clear();
    AddressSplitter splitter(screen_, AKTJELLEG_);
    splitter.FBONT(a);
    reference_echo(reference, AKTJELLEG_, a);
    ASSERT_FALSE(seen.empty());
    for (const State& st : seen) EXPECT_TRUE(reached.contains(st)) << "'" << st.first << "' " << st.second;
    EXPECT_EQ(seen.back(), (State{reference.row_text(kEchoRow), reference.COL()}));
  }
}

}  // namespace
}  // namespace rz::conversion
