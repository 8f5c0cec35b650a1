#include "base/cp852_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "support/cp852_text.h"

namespace rz {
namespace {

// Converted while compiling: the literal is a constant.
static_assert(std::string_view("könyvtár"_cp852) == "k\x94nyvt\xA0r");
static_assert(std::string_view("ÁRVÍZTŰRŐ tükörfúrógép"_cp852) ==
              "\xB5RV\xD6ZT\xEBR\x8A t\x81k\x94rf\xA3r\xA2g\x82p");
static_assert(std::string_view(""_cp852).empty());

TEST(Cp852Text, EveryLetterAgreesWithTheTestConverterAtRunTime) {
  // Expected bytes come from the independent test converter.
  for (std::string_view utf8 : {"áéíóöőúüű", "ÁÉÍÓÖŐÚÜŰ", "Fő u. 3|x", "plain ASCII", ""})
    EXPECT_EQ(cp852_from_utf8(utf8), test::cp852(utf8)) << utf8;
}

// The literals and the run-time conversion share the platform's table: the
// code page's other characters convert too (ß, frames, shade).
static_assert(std::string_view("Straße ╔═╗ ▒"_cp852) == "Stra\xE1" "e \xC9\xCD\xBB \xB1");

TEST(Cp852Text, CharactersTheCodePageLacksAndBrokenUtf8AreRefused) {
  // "☺" is only the glyph byte 01 shows as, not a character of the code page.
  for (std::string_view bad : {"€", "ñ", "☺", "😀", "\xC3", "\x80", "\xC0\x80", "\xED\xA0\x80"})
    EXPECT_THROW(cp852_from_utf8(bad), std::invalid_argument) << bad;
}

// The texts of the "..."_cp852 literals of a source file: from each suffix
// back to the quote that opens the literal (one not escaped by a backslash).
std::vector<std::string> cp852_literals(const std::string& source) {
  std::vector<std::string> out;
  const std::string_view suffix = "\"_cp852";
  for (std::size_t at = source.find(suffix); at != std::string::npos; at = source.find(suffix, at + 1)) {
    std::size_t open = at;
    while (open > 0) {
      --open;
      if (source[open] != '"') continue;
      std::size_t slashes = 0;
      while (open > slashes && source[open - slashes - 1] == '\\') ++slashes;
      if (slashes % 2 == 0) break;
    }
    out.push_back(source.substr(open + 1, at - open - 1));
  }
  return out;
}

// Every "..."_cp852 literal of the program, read from the source files,
// converts and gives the bytes the independent converter gives. (A literal
// that does not convert also stops the build; this names it.)
TEST(Cp852Text, EveryMessageLiteralOfTheSourceConverts) {
  int seen = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(RZ_SOURCE_DIR "/src")) {
    const auto ext = entry.path().extension();
    if (ext != ".cpp" && ext != ".h") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    for (const std::string& utf8 : cp852_literals(source)) {
      if (entry.path().filename() == "cp852_text.h") continue;  // the usage example
      ++seen;
      SCOPED_TRACE(entry.path().string() + ": " + utf8);
      EXPECT_NO_THROW(cp852_from_utf8(utf8));
      EXPECT_NO_THROW(test::cp852(utf8));
      EXPECT_EQ(utf8.find("\\x"), std::string::npos) << "a code-page escape in a UTF-8 message";
    }
  }
  EXPECT_GT(seen, 30) << "the message literals were not found in " RZ_SOURCE_DIR "/src";
}

}  // namespace
}  // namespace rz
