/*
 * Table-driven tests of the DOS path helpers: wildcard matching, splitting a pattern into its
 * directory and mask, making a path absolute, and comparing names without case. Each test walks
 * its rows and streams the input with every failure, so the failing row is named. make_absolute is
 * given the default drive 'C' and a lambda that returns each drive's current directory, so its
 * results depend on those two inputs alone.
 */
#include "platform/windows_path.h"

#include <gtest/gtest.h>

namespace rz::platform::detail {
namespace {

// One row: whether mask should match name.
struct MatchCase {
  const char* mask;
  const char* name;
  bool match;
};

TEST(WildcardMatch, FollowsDosRules) {
  const MatchCase cases[] = {
      {"*.*", "README", true},          // "*.*" also takes names without a dot
      {"*.*", "A.B.C", true},
      {"*.BAT", "start.bat", true},     // letter case does not matter
      {"*.BAT", "START.BATCH", false},
      {"*.BAT", "X.BAT.OLD", false},
      {"*.bat", "a.b.bat", true},
      {"*.BAT", "BAT", false},
      {"I_SZAMF*.*", "I_SZAMF.DBF", true},
      {"I_SZAMF*.*", "i_szamfv.ntx", true},
      {"I_SZAMF*.*", "I_SZAMX.DBF", false},
      {"i_tvevo*.NTX", "I_TVEVO1.NTX", true},
      {"i_tvevo*.NTX", "I_TVEVO.DBF", false},
      {"*", "anything.at.all", true},
      {"?", "A", true},
      {"?", "AB", false},
      {"A?", "A", true},                // ? before the end may match nothing
      {"A?.TXT", "A.TXT", true},        // ... and before a dot
      {"A?.TXT", "AB.TXT", true},
      {"A?.TXT", "ABC.TXT", false},
      {"*.", "NODOT", true},            // a trailing dot: names without extension
      {"*.", "HAS.DOT", false},
      {"ABC", "abc", true},
      {"ABC", "ABCD", false},
      {"\xA0*", "\xB5LOM", true},       // accented letters fold too (á / Á)
  };
  for (const auto& c : cases) EXPECT_EQ(wildcard_match(c.mask, c.name), c.match) << c.mask << " vs " << c.name;
}

// The split comes after the last backslash, slash or drive colon; dir keeps that separator, and a
// pattern ending in one gives an empty mask.
TEST(SplitPattern, SeparatesDirectoryAndMask) {
  struct Case {
    const char* pattern;
    const char* dir;
    const char* mask;
  } cases[] = {
      {"C:\\TQEXE\\*.BAT", "C:\\TQEXE\\", "*.BAT"},
      {"D:*.*", "D:", "*.*"},
      {"*.DBF", "", "*.DBF"},
      {"C:\\", "C:\\", ""},
      {"a/b\\c", "a/b\\", "c"},
  };
  for (const auto& c : cases) {
    std::string_view dir, mask;
    split_pattern(c.pattern, dir, mask);
    EXPECT_EQ(dir, c.dir) << c.pattern;
    EXPECT_EQ(mask, c.mask) << c.pattern;
  }
}

TEST(MakeAbsolute, ResolvesAgainstTheDrivesCurrentDirectory) {
  // C:'s current directory is UTIL\SUB, D:'s is DATA, and every other drive is at its root.
  auto dirs = [](char d) -> std::string { return d == 'C' ? "UTIL\\SUB" : (d == 'D' ? "DATA" : ""); };
  struct Case {
    const char* path;
    char drive;
    const char* dir;
  } cases[] = {
      {"X.DBF", 'C', "UTIL\\SUB\\X.DBF"},
      {"\\X.DBF", 'C', "X.DBF"},
      {"d:ceg1", 'D', "DATA\\ceg1"},
      {"D:\\DATA\\CEG1\\", 'D', "DATA\\CEG1"},
      {"..\\..\\..\\X", 'C', "X"},           // ".." stops at the root
      {"C:\\A\\.\\B\\..\\C", 'C', "A\\C"},
      {"C:/A//B", 'C', "A\\B"},
      {"C:\\NAME. ", 'C', "NAME"},           // trailing dots and blanks go
      {"E:", 'E', ""},
  };
  for (const auto& c : cases) {
    AbsPath abs;
    // A path without a drive letter takes 'C'; a lower-case letter such as "d:" comes back as 'D'.
    // From UTIL\SUB, three ".." steps reach the root after two, and the third stays there.
    ASSERT_EQ(make_absolute(c.path, 'C', dirs, abs), 0) << c.path;
    EXPECT_EQ(abs.drive, c.drive) << c.path;
    EXPECT_EQ(abs.dir_text(), c.dir) << c.path;
  }
}

TEST(MakeAbsolute, RefusesBadInputWithAnErrorNumber) {
  // Every drive is at its root here, so only the path itself decides each error.
  auto dirs = [](char) { return std::string(); };
  struct Case {
    std::string path;
    int error;
  } cases[] = {
      {"", 3},
      {"   ", 3},
      {"\\\\SERVER\\SHARE\\X", 3},
      {"1:\\X", kErrInvalidName},
      {"C:\\A<B", kErrInvalidName},
      {"C:\\A|B", kErrInvalidName},
      {"C:\\A*", kErrInvalidName},
      {"C:\\A:B", kErrInvalidName},
      {std::string("C:\\A\x01"), kErrInvalidName},
      {std::string("C:\\A") + '\0' + "B", kErrInvalidName},
      {"C:\\" + std::string(300, 'A'), kErrFilenameTooLong},
      {"C:\\" + std::string(256, 'A'), kErrFilenameTooLong},
  };
  for (const auto& c : cases) {
    AbsPath abs;
    // The message shows the size rather than the path, because some rows hold a NUL or hundreds of
    // characters.
    EXPECT_EQ(make_absolute(c.path, 'C', dirs, abs), c.error) << c.path.size();
  }
}

// The limit holds for the path made absolute: a short name in a deep current
// directory, or a path without its drive, can pass it.
TEST(MakeAbsolute, TheLimitIsThatOfTheWholePath) {
  // 200 + 1 + 47 = 248 characters.
  const std::string deep = std::string(200, 'A') + "\\" + std::string(47, 'B');  // 248 characters
  auto dirs = [&deep](char) { return deep; };
  AbsPath abs;
  EXPECT_EQ(make_absolute("I_SZAMF.DBF", 'C', dirs, abs), kErrFilenameTooLong);
  // 1 + 248 + 9 = 258 characters; with the drive prefix the whole path is 260, which is refused.
  EXPECT_EQ(make_absolute("\\" + deep + "\\CEG1.DBF", 'C', dirs, abs), kErrFilenameTooLong);  // 258 + C:
  EXPECT_EQ(make_absolute("CEG.DBF", 'C', dirs, abs), 0);  // C:\ + 248 + \CEG.DBF: 259
  EXPECT_EQ(abs.dir_text(), deep + "\\CEG.DBF");
}

// Names of different length are never equal, even when one is a prefix of the other.
TEST(NamesEqual, FoldsAsciiAndCodePage852Letters) {
  EXPECT_TRUE(names_equal("i_tvevo.dbf", "I_TVEVO.DBF"));
  EXPECT_TRUE(names_equal("\x8B", "\x8A"));  // ő / Ő
  EXPECT_FALSE(names_equal("\x8B", "\x94"));  // ő / ö
  EXPECT_FALSE(names_equal("A", "AA"));
}

}  // namespace
}  // namespace rz::platform::detail
