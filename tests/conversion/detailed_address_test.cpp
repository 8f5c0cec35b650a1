// The detailed address split: the corpus of addresses with every part as a
// person reads it (tests/conversion/data/detailed_addresses.txt), every type
// word of the repository's word lists in every letter case and without its
// accents, and the rules that are easy to get wrong.
#include "conversion/detailed_address.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "conversion/hungarian_text.h"
#include "conversion/public_space_types.h"
#include "platform/cp852.h"
#include "support/cp852_text.h"

namespace rz::conversion {
namespace {

using test::cp852;

std::string trimmed(std::string s) {
  while (!s.empty() && s.front() == ' ') s.erase(0, 1);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::vector<std::string> lines_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    lines.push_back(line);
  }
  return lines;
}

// An expected split written in UTF-8.
struct Expected {
  std::string name, type, house, building, staircase, floor, door;
  bool po_box = false, lot = false, not_understood = false;
};

DetailedAddress as_split(const Expected& e) {
  DetailedAddress d;
  d.name = cp852(e.name);
  d.type = cp852(e.type);
  d.house = cp852(e.house);
  d.building = cp852(e.building);
  d.staircase = cp852(e.staircase);
  d.floor = cp852(e.floor);
  d.door = cp852(e.door);
  d.post_office_box = e.po_box;
  d.lot_number = e.lot;
  if (e.not_understood) d.not_understood = d.house;
  return d;
}

// "address | name | type | house | ép=B em=2 ajtó=5 ?"
bool parse_line(const std::string& line, std::string& address, Expected& e, std::string& error) {
  std::vector<std::string> f;
  std::size_t start = 0;
  for (std::size_t bar; (bar = line.find('|', start)) != std::string::npos; start = bar + 1)
    f.push_back(line.substr(start, bar - start));
  f.push_back(line.substr(start));
  if (f.size() != 5) {
    error = "not five fields";
    return false;
  }
  address = f[0];
  if (!address.empty() && address.back() == ' ') address.pop_back();
  e.name = trimmed(f[1]);
  e.type = trimmed(f[2]);
  e.house = trimmed(f[3]);
  std::istringstream extras(f[4]);
  for (std::string item; extras >> item;) {
    const std::size_t eq = item.find('=');
    const std::string key = item.substr(0, eq), value = eq == std::string::npos ? "" : item.substr(eq + 1);
    if (item == "pf") e.po_box = true;
    else if (item == "hrsz") e.lot = true;
    else if (item == "?") e.not_understood = true;
    else if (item == "-") {}
    else if (key == "ép") e.building = value;
    else if (key == "lph") e.staircase = value;
    else if (key == "em") e.floor = value;
    else if (key == "ajtó") e.door = value;
    else {
      error = "unknown part " + item;
      return false;
    }
  }
  return true;
}

std::string show(const DetailedAddress& d) {
  std::string s = "[" + d.name + "|" + d.type + "|" + d.house + "|ép " + d.building + "|lph " + d.staircase +
                  "|em " + d.floor + "|ajtó " + d.door + "]";
  if (d.post_office_box) s += " pf";
  if (d.lot_number) s += " hrsz";
  if (!d.not_understood.empty()) s += " ?(" + d.not_understood + ")";
  return platform::cp852_to_utf8(s);
}

TEST(DetailedAddress, CorpusAsAPersonReadsIt) {
  const auto lines = lines_of(RZ_SOURCE_DIR "/tests/conversion/data/detailed_addresses.txt");
  int checked = 0, failed = 0, no_type = 0, parts = 0, lots = 0, boxes = 0, unread = 0;
  for (const std::string& line : lines) {
    std::string address, error;
    Expected e;
    ASSERT_TRUE(parse_line(line, address, e, error)) << error << ": " << line;
    const DetailedAddress want = as_split(e);
    const DetailedAddress got = split_detailed(cp852(address));
    ++checked;
    if (got != want) {
      ++failed;
      ADD_FAILURE() << "'" << address << "'\n  want " << show(want) << "\n  got  " << show(got);
    }
    no_type += e.type.empty() ? 1 : 0;
    parts += (e.building + e.staircase + e.floor + e.door).empty() ? 0 : 1;
    lots += e.lot ? 1 : 0;
    boxes += e.po_box ? 1 : 0;
    unread += e.not_understood ? 1 : 0;
  }
  // A corpus that failed to load, or lost a section, would pass vacuously.
  EXPECT_GE(checked, 400);
  EXPECT_GE(no_type, 25);
  EXPECT_GE(parts, 100);
  EXPECT_GE(lots, 15);
  EXPECT_GE(boxes, 10);
  EXPECT_GE(unread, 10);
  EXPECT_EQ(failed, 0);
}

// UTF-8 without the Hungarian accents.
std::string without_accents(const std::string& utf8) {
  static const std::pair<const char*, const char*> kLetters[] = {
      {"á", "a"}, {"é", "e"}, {"í", "i"}, {"ó", "o"}, {"ö", "o"}, {"ő", "o"}, {"ú", "u"}, {"ü", "u"}, {"ű", "u"},
      {"Á", "A"}, {"É", "E"}, {"Í", "I"}, {"Ó", "O"}, {"Ö", "O"}, {"Ő", "O"}, {"Ú", "U"}, {"Ü", "U"}, {"Ű", "U"}};
  std::string s = utf8;
  for (const auto& [from, to] : kLetters) {
    for (std::size_t at; (at = s.find(from)) != std::string::npos;) s.replace(at, std::string(from).size(), to);
  }
  return s;
}

// Every type of NAV's list, as the repository keeps it, is found in capitals,
// in lower case and without its accents, and written out as NAV spells it.
TEST(DetailedAddress, EveryNavTypeInEveryCase) {
  const auto words = lines_of(RZ_SOURCE_DIR "/src/conversion/data/nav-public-space-types.txt");
  ASSERT_EQ(words.size(), 179u);
  for (const std::string& word : words) {
    if (word == "hrsz.") continue;  // the lot-number marker, below
    const std::string type = cp852(word);
    for (const std::string& written : {type, hungarian_upper(type), cp852(without_accents(word))}) {
      const DetailedAddress d = split_detailed("Nagy " + written + " 5/A");
      EXPECT_EQ(d.name, "Nagy") << word;
      EXPECT_EQ(d.type, type) << written;
      EXPECT_EQ(d.house, "5/A") << written;
      // At the end of the address, with no house number.
      EXPECT_EQ(split_detailed("Nagy " + written).type, type) << written;
    }
  }
}

// The type table's own spellings and the abbreviations of the spellings
// file: each with and without a period, before a blank, a comma, a digit or
// the end.
TEST(DetailedAddress, EverySpellingAndAbbreviation) {
  const auto lines = lines_of(RZ_SOURCE_DIR "/src/conversion/data/public-space-spellings.txt");
  ASSERT_GE(lines.size(), 25u);
  for (const std::string& line : lines) {
    const std::size_t eq = line.find(" = ");
    ASSERT_NE(eq, std::string::npos) << line;
    const std::string spelling = cp852(line.substr(0, eq)), type = cp852(line.substr(eq + 3));
    for (const std::string tail : {" 5", ", 5", "5", ""}) {
      for (const std::string dot : {"", "."}) {
        if (tail == "5" && dot.empty()) continue;  // "Nagy u5" is one word
        const std::string address = "Nagy " + spelling + dot + tail;
        const DetailedAddress d = split_detailed(address);
        EXPECT_EQ(d.type, type) << address;
        EXPECT_EQ(d.name, "Nagy") << address;
        EXPECT_EQ(d.house, tail.empty() ? "" : "5") << address;
      }
    }
  }
}

// Every spelling of the plain split's type table (its entries' variants,
// blanks and a closing period or comma aside) is found, and every variant
// of an entry gives the type its first one gives.
TEST(DetailedAddress, EverySpellingOfTheTypeTable) {
  for (const std::string& entry : stored_public_space_types()) {
    std::vector<std::string> variants;
    for (std::size_t at = 0, bar; (bar = entry.find('|', at)) != std::string::npos; at = bar + 1) {
      std::string v = trimmed(entry.substr(at, bar - at));
      while (!v.empty() && (v.back() == '.' || v.back() == ',')) v.pop_back();
      while (!v.empty() && v.front() == '.') v.erase(0, 1);
      if (!v.empty()) variants.push_back(v);
    }
    ASSERT_FALSE(variants.empty());
    if (variants.front() == "hrsz") continue;  // the lot-number marker
    const std::string type = split_detailed("Nagy " + variants.front() + " 5").type;
    EXPECT_FALSE(type.empty()) << platform::cp852_to_utf8(variants.front());
    for (const std::string& v : variants) {
      const DetailedAddress d = split_detailed("Nagy " + v + " 5");
      EXPECT_EQ(d.type, type) << platform::cp852_to_utf8(v);
      EXPECT_EQ(d.name, "Nagy") << platform::cp852_to_utf8(v);
      EXPECT_EQ(d.house, "5") << platform::cp852_to_utf8(v);
    }
  }
}

// ---- rules that are easy to get wrong ----------------------------------------

struct Case {
  const char* address;
  const char* name;
  const char* type;
  const char* house;
};

TEST(DetailedAddress, TypeWordsCountOnlyAsWholeWords) {
  const Case cases[] = {
      {"Nagykörút 5", "Nagykörút 5", "", ""},
      {"Kertész utca 5", "Kertész", "utca", "5"},
      {"Utcai sor 4", "Utcai", "sor", "4"},
      {"Tó űdűlőtelep 5", "Tó", "üdülő-telep", "5"},  // not "üdülő" and "telep 5"
      {"Petőfi  utca 3", "Petőfi", "utca", "3"},
      {"krt 5", "krt 5", "", ""},  // a type needs a name before it
      {"Malom 12", "Malom 12", "", ""},
  };
  for (const Case& c : cases) {
    const DetailedAddress d = split_detailed(cp852(c.address));
    EXPECT_EQ(d.name, cp852(c.name)) << c.address;
    EXPECT_EQ(d.type, cp852(c.type)) << c.address;
    EXPECT_EQ(d.house, cp852(c.house)) << c.address;
  }
}

TEST(DetailedAddress, InitialsBelongToTheNameButUBeforeANumberIsUtca) {
  const Case cases[] = {
      {"Kossuth L. u. 6", "Kossuth L.", "utca", "6"},
      {"Kossuth L.u. 6", "Kossuth L.", "utca", "6"},
      {"Nagy U. Kálmán utca 2", "Nagy U. Kálmán", "utca", "2"},
      {"DEÁK FERENC U. 5", "DEÁK FERENC", "utca", "5"},
      {"Deák U.", "Deák", "utca", ""},
      {"Rákóczi Ú. 5", "Rákóczi Ú. 5", "", ""},  // "Ú." is an initial
      {"Rákóczi ú. 5", "Rákóczi", "út", "5"},    // "ú." is út, not utca
  };
  for (const Case& c : cases) {
    const DetailedAddress d = split_detailed(cp852(c.address));
    EXPECT_EQ(d.name, cp852(c.name)) << c.address;
    EXPECT_EQ(d.type, cp852(c.type)) << c.address;
    EXPECT_EQ(d.house, cp852(c.house)) << c.address;
  }
}

// Apart from blanks, commas and the markers the fields stand for, every
// character of the address is in one of the fields.
TEST(DetailedAddress, NothingIsLost) {
  const char* addresses[] = {"Erzsébet krt. 9 / Dob u. sarok", "Fő utca 12 (udvarban)",
                             "Kossuth tér, Budapest", "Ipartelep hrsz. 2345/6 B ép. x",
                             "Fő utca 10. A ép. 2. lph. 3. em. 11.", "Váci út 12, mellette"};
  for (const char* a : addresses) {
    const DetailedAddress d = split_detailed(cp852(a));
    const std::string all = d.name + " " + d.house + " " + d.building + " " + d.staircase + " " +
                            d.floor + " " + d.door;
    for (const char* piece : {"9 / Dob u. sarok", "(udvarban)", "Budapest", "2345/6", "x", "11", "mellette"}) {
      if (std::string(a).find(piece) != std::string::npos) {
        EXPECT_NE(all.find(cp852(piece)), std::string::npos) << a << ": " << piece;
      }
    }
  }
  const DetailedAddress lot = split_detailed(cp852("Ipartelep hrsz. 2345/6 B ép. x"));
  EXPECT_EQ(lot.not_understood, cp852("B ép. x")) << show(lot);
}

TEST(DetailedAddress, EmptyAndBlankAddresses) {
  EXPECT_EQ(split_detailed(""), DetailedAddress{});
  EXPECT_EQ(split_detailed("   "), DetailedAddress{});
  const DetailedAddress comma = split_detailed(",");
  EXPECT_EQ(comma.name, ",");
  EXPECT_EQ(comma.type, "");
}

}  // namespace
}  // namespace rz::conversion
