// Two spellings of one folder: names compared as the file system compares
// them, the accented letters of code page 852 folded too, on both systems.
#include <gtest/gtest.h>

#include <string>

#include "platform/fs.h"
#include "support/cp852_text.h"
#include "support/temp_drives.h"

namespace rz::platform {
namespace {

using test::cp852;

TEST(FoldName, FoldsEveryLetterPairOfCodePage852) {
  // The Hungarian letters and a few of the code page's others, each lower
  // case letter against its capital.
  const char* pairs[][2] = {{"á", "Á"}, {"é", "É"}, {"í", "Í"}, {"ó", "Ó"}, {"ö", "Ö"}, {"ő", "Ő"},
                            {"ú", "Ú"}, {"ü", "Ü"}, {"ű", "Ű"}, {"a", "A"}, {"z", "Z"}};
  for (const auto& p : pairs) {
    EXPECT_EQ(fold_name(cp852(p[0])), cp852(p[1])) << p[0];
    EXPECT_EQ(fold_name(cp852(p[1])), cp852(p[1])) << p[1];
  }
  // Not letters: left as they are (the frame characters, digits, signs).
  EXPECT_EQ(fold_name("\xCD\xBA 1_$."), "\xCD\xBA 1_$.");
}

TEST(SamePath, SpellingsOfOneFolder) {
  test::TempDrives drives("CD", 'D', "\\");
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"d:\\cégek\\árvíz\\", "\\CÉGEK\\ÁRVÍZ", true},         // the current drive is D:
      {"D:\\CéGEK\\áRVíZ", "D:\\CÉGEK\\ÁRVÍZ", true},          // as a batch text has it (a-z only upper)
      {"D:\\CÉGEK\\.\\ÁRVÍZ", "D:\\CÉGEK\\X\\..\\ÁRVÍZ", true},
      {"D:\\CÉGEK\\ÁRVÍZ.", "D:\\CÉGEK\\ÁRVÍZ", true},         // trailing dot dropped
      {"D:\\CÉGEK\\ÁRVÍZ", "C:\\CÉGEK\\ÁRVÍZ", false},         // another drive
      {"D:\\CÉGEK\\ÁRVÍZ", "D:\\CÉGEK\\ARVIZ", false},         // an accent is no letter case
      {"D:\\CÉGEK\\ŐR", "D:\\CÉGEK\\ÖR", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(same_path(cp852(c.a), cp852(c.b)), c.same) << c.a << " vs " << c.b;
    EXPECT_EQ(same_path(cp852(c.b), cp852(c.a)), c.same) << c.b << " vs " << c.a;
  }
}

TEST(FullPath, AbsoluteFoldersOfFilesAndTheirErrors) {
  test::TempDrives drives("CD", 'D', "\\ADAT");
  EXPECT_EQ(full_path("CEG2"), "D:\\ADAT\\CEG2");
  EXPECT_EQ(full_path("c:\\x\\..\\Y\\"), "C:\\Y");
  EXPECT_EQ(folder_of("\\ADAT\\CEG2\\I_TVEVO.DBF"), "D:\\ADAT\\CEG2");
  EXPECT_EQ(folder_of("I_TVEVO.DBF"), "D:\\ADAT");
  EXPECT_EQ(folder_of("C:\\IO.SYS"), "C:\\");
  EXPECT_EQ(path_error("D:\\ADAT\\I_SZAMF.DBF"), 0);
  EXPECT_EQ(path_error("D:\\" + std::string(300, 'A')), 206);
  EXPECT_EQ(path_error("D:\\ADAT\\A|B"), 123);
  EXPECT_EQ(full_path("D:\\" + std::string(300, 'A')), "");
}

}  // namespace
}  // namespace rz::platform
