#include "discovery/batch_paths.h"

#include <gtest/gtest.h>

namespace rz::discovery {
namespace {

using Paths = std::vector<std::string>;

// The folders a batch file names once completed, for a batch file in D:\TQEXE.
Paths folders(std::string_view raw_file) {
  char drive = 'D';
  Paths out;
  for (const auto& p : collect_clp_paths(batch_text(raw_file))) out.push_back(complete_path(p, drive));
  return out;
}

TEST(BatchText, UpperCasesAsciiLettersOnlyAndDropsOneEndOfFileByte) {
  EXPECT_EQ(batch_text("set clp_path=c:\\data\x82\r\n\x1A"), "SET CLP_PATH=C:\\DATA\x82\r\n");
  EXPECT_EQ(batch_text("a\x1A\x1A"), "A\x1A");
  EXPECT_EQ(batch_text("\x1A" "a"), "\x1A" "A");
  EXPECT_EQ(batch_text(""), "");
}

TEST(BatchPaths, FoldersOfTheBatchLineTable) {
  struct Case {
    const char* name;
    std::string file;
    Paths expected;
  };
  const Case cases[] = {
      {"lower case", "set clp_path=c:\\data\\ceg1\r\n", {"C:\\DATA\\CEG1"}},
      {"trailing backslash", "SET CLP_PATH=C:\\DATA\\\r\n", {"C:\\DATA"}},
      {"root-relative", "SET CLP_PATH=\\DATA\r\n", {"D:\\DATA"}},
      {"relative", "SET CLP_PATH=DATA\r\n", {"D:\\DATA"}},
      {"completion drive moves", "SET CLP_PATH=E:\\X\r\nSET CLP_PATH=DATA\r\n",
       {"E:\\X", "E:\\DATA"}},
      {"argument", "SET CLP_PATH=%1\r\n", {}},
      {"variable", "SET CLP_PATH=%CLP_PATH%\r\n", {}},
      {"REM line counts", "REM SET CLP_PATH=C:\\OLD\r\n", {"C:\\OLD"}},
      {"empty first value", "SET CLP_PATH=\r\nSET CLP_PATH=C:\\X\r\n", {"D:\\", "C:\\X"}},
      {"last line without line end", "@ECHO OFF\r\nSET CLP_PATH=C:\\DATA", {"C:\\DATA"}},
      {"end-of-file byte after the value", "SET CLP_PATH=C:\\DATA\x1A", {"C:\\DATA"}},
      {"ECHO line counts", "ECHO CLP_PATH=C:\\A\r\n", {"C:\\A"}},
      {"two blanks still hold CLP_PATH=", "SET  CLP_PATH=C:\\A\r\n", {"C:\\A"}},
  };
  for (const auto& c : cases) EXPECT_EQ(folders(c.file), c.expected) << c.name;
}

TEST(BatchPaths, RepeatedAndLeadingPartValuesAreSkipped) {
  // A repeat and a value a listed path begins with are skipped; a longer
  // path after a shorter one is kept.
  EXPECT_EQ(collect_clp_paths("SET CLP_PATH=D:\\DATA\\CEG1\r\nSET CLP_PATH=D:\\DATA\r\n"
                              "SET CLP_PATH=D:\\DATA\\CEG1\r\n"),
            (Paths{"D:\\DATA\\CEG1"}));
  EXPECT_EQ(collect_clp_paths("SET CLP_PATH=D:\\DATA\r\nSET CLP_PATH=D:\\DATA\\CEG1\r\n"),
            (Paths{"D:\\DATA", "D:\\DATA\\CEG1"}));
  // The empty value is kept only as the first one.
  EXPECT_EQ(collect_clp_paths("SET CLP_PATH=C:\\A\r\nSET CLP_PATH=\r\n"), (Paths{"C:\\A"}));
  // The trailing backslash goes before the comparison.
  EXPECT_EQ(collect_clp_paths("SET CLP_PATH=C:\\A\\\r\nSET CLP_PATH=C:\\A\r\n"), (Paths{"C:\\A"}));
}

TEST(BatchPaths, ValueRunsToTheLineEndWithBlanksKept) {
  EXPECT_EQ(collect_clp_paths("SET CLP_PATH=C:\\MY DATA \r\n"), (Paths{"C:\\MY DATA "}));
  // Several settings on the line of one: the value is the rest of the line.
  EXPECT_EQ(collect_clp_paths("X CLP_PATH=C:\\A CLP_PATH=C:\\B\r\n"),
            (Paths{"C:\\A CLP_PATH=C:\\B"}));
}

TEST(BatchPaths, SearchResumesAtTheSecondCharacterOfTheNextLine) {
  // After CR LF the search goes on at the next line's second character: a
  // setting at the very start of a line right after a value is passed over,
  // but not when a trailing backslash was removed from that value.
  EXPECT_EQ(collect_clp_paths("SET CLP_PATH=C:\\A\r\nCLP_PATH=C:\\B\r\nX CLP_PATH=C:\\C\r\n"),
            (Paths{"C:\\A", "C:\\C"}));
  EXPECT_EQ(collect_clp_paths("SET CLP_PATH=C:\\A\\\r\nCLP_PATH=C:\\B\r\n"),
            (Paths{"C:\\A", "C:\\B"}));
}

TEST(BatchPaths, BareLineFeedEndsAValue) {
  EXPECT_EQ(collect_clp_paths("SET CLP_PATH=C:\\A\nSET CLP_PATH=C:\\B\nCLP_PATH=C:\\C"),
            (Paths{"C:\\A", "C:\\B", "C:\\C"}));
}

TEST(BatchPaths, NothingWithoutASetting) {
  EXPECT_TRUE(collect_clp_paths("").empty());
  EXPECT_TRUE(collect_clp_paths("@ECHO OFF\r\nSET PATH=C:\\\r\nCLP_PATH\r\n").empty());
  EXPECT_EQ(collect_clp_paths("CLP_PATH="), (Paths{""}));
}

TEST(CompletePath, DriveRootAndRelativeForms) {
  struct Case {
    const char* path;
    char drive;
    const char* full;
  };
  const Case cases[] = {
      {"C:\\DATA", 'D', "C:\\DATA"}, {"\\DATA", 'D', "D:\\DATA"}, {"DATA", 'D', "D:\\DATA"},
      {"", 'D', "D:\\"},             {"D:", 'E', "D:"},           {"X", 'E', "E:\\X"},
  };
  for (const auto& c : cases) {
    char drive = c.drive;
    const std::string full = complete_path(c.path, drive);
    EXPECT_EQ(full, c.full) << c.path;
    EXPECT_EQ(drive, c.full[0]) << c.path;
  }
}

}  // namespace
}  // namespace rz::discovery
