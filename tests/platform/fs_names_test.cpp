// Names in code page 852 (as batch files, the prompt and the tables hold
// them) on the host's file system: stored as the host spells the same
// letters, found without regard to case, listed, renamed, copied and
// replaced under their own names. The names below hold every accented
// letter of Hungarian, upper and lower case.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/fs.h"
#include "support/cp852_text.h"
#include "support/temp_drives.h"

namespace rz::platform {
namespace {

namespace fs = std::filesystem;
using test::cp852;

// The names stored in a host folder, in UTF-8.
std::vector<std::string> stored_utf8(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::u8string n = e.path().filename().u8string();
    names.emplace_back(n.begin(), n.end());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> listed(std::string_view pattern, bool include_dirs) {
  std::vector<std::string> names;
  for (const DirEntry& e : list_dir(pattern, include_dirs)) names.push_back(e.name);
  std::sort(names.begin(), names.end());
  return names;
}

// A host path from UTF-8 text (the names a host program would write).
fs::path utf8_path(const fs::path& dir, std::string_view utf8) {
  return dir / fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// Each name with the letters it covers: together all 18.
constexpr const char* kNames[] = {
    "ÁRVÍZTŰRŐ.DBF",  // Á Í Ű Ő
    "TÜKÖRFÚRÓ.NTX",  // Ü Ö Ú Ó
    "árvíztűrő.dbf",  // á í ű ő
    "tükörfúró.ntx",  // ü ö ú ó
    "Élő és ÉG.TXT",  // É é
};

class HungarianNames : public ::testing::Test {
 protected:
  HungarianNames() : drives_("CD", 'C', "\\RIREZODO") {}
  const std::string folder_ = cp852("D:\\CÉGEK\\ÁRVÍZ");
  fs::path host_folder() const { return utf8_path(drives_.root('D'), "CÉGEK") / utf8_path({}, "ÁRVÍZ"); }
  test::TempDrives drives_;
};

TEST_F(HungarianNames, AreStoredAsTheHostSpellsThemAndListedAsWritten) {
  ASSERT_EQ(make_dir(cp852("D:\\CÉGEK")), 0);
  ASSERT_EQ(make_dir(folder_), 0);
  std::vector<std::string> utf8_names, cp852_names;
  for (const char* n : kNames) {
    // Upper and lower case spellings of a name are one file here; only
    // the first of a pair is written.
    const std::string name = cp852(n);
    const std::string path = folder_ + "\\" + name;
    if (!file_exists(path)) {
      ASSERT_EQ(write_file(path, n), 0) << n;
      utf8_names.emplace_back(n);
      cp852_names.push_back(name);
    }
    std::string got;
    ASSERT_TRUE(read_file(path, got)) << n;
  }
  std::sort(utf8_names.begin(), utf8_names.end());
  std::sort(cp852_names.begin(), cp852_names.end());
  ASSERT_EQ(utf8_names.size(), 3u);  // the lower-case names found the upper-case files

  EXPECT_EQ(stored_utf8(drives_.root('D')), std::vector<std::string>{"CÉGEK"});
  EXPECT_EQ(stored_utf8(host_folder()), utf8_names);
  EXPECT_EQ(listed(folder_ + "\\*.*", false), cp852_names);
  EXPECT_EQ(listed(cp852("D:\\*.*"), true), std::vector<std::string>{cp852("CÉGEK")});
  EXPECT_EQ(listed(cp852("d:\\cégek\\árvíz\\t*.ntx"), false), std::vector<std::string>{cp852("TÜKÖRFÚRÓ.NTX")});
  EXPECT_TRUE(dir_exists(cp852("d:\\cégek\\árvíz")));

  std::string got;
  ASSERT_TRUE(read_file(cp852("D:\\CÉGEK\\ÁRVÍZ\\élő ÉS ég.txt"), got));
  EXPECT_EQ(got, "Élő és ÉG.TXT");
}

TEST_F(HungarianNames, NamesWrittenByTheHostAreFoundAndListed) {
  fs::create_directories(host_folder());
  for (const char* n : {"ÁRVÍZTŰRŐ.DBF", "tükörfúró.ntx", "Élő.TXT"})
    std::ofstream(utf8_path(host_folder(), n)) << n;

  EXPECT_EQ(listed(folder_ + "\\*.*", false),
            (std::vector<std::string>{cp852("tükörfúró.ntx"), cp852("Élő.TXT"), cp852("ÁRVÍZTŰRŐ.DBF")}));
  std::string got;
  for (const char* n : kNames) {
    if (std::string_view(n).starts_with("Élő")) continue;
    ASSERT_TRUE(read_file(folder_ + "\\" + cp852(n), got)) << n;
  }
  ASSERT_TRUE(read_file(cp852("d:\\CÉGEK\\árvíz\\ÉLŐ.txt"), got));
  EXPECT_EQ(got, "Élő.TXT");
  OpenResult r = open_file(cp852("D:\\cégek\\ÁRVÍZ\\árvíztűrő.dbf"), Share::exclusive, Access::read_write);
  ASSERT_TRUE(r.file) << r.error;
  Date date;
  int h = 0, m = 0, s = 0;
  EXPECT_TRUE(file_time(cp852("D:\\CÉGEK\\ÁRVÍZ\\ÉLŐ.TXT"), date, h, m, s));
}

TEST_F(HungarianNames, CurrentDirectoryRenameCopyReplaceEraseAndTemporaryFiles) {
  fs::create_directories(host_folder());
  ASSERT_EQ(change_dir(cp852("D:\\cégek\\ÁRVÍZ")), 0);
  EXPECT_EQ(current_dir('D'), cp852("cégek\\ÁRVÍZ"));  // kept as given
  ASSERT_TRUE(change_drive('D'));

  ASSERT_EQ(write_file("A.DBF", "a"), 0);
  ASSERT_EQ(rename_file("A.DBF", cp852("ÁRVÍZTŰRŐ.DBF")), 0);
  ASSERT_EQ(copy_file(cp852("árvíztűrő.dbf"), cp852("TÜKÖRFÚRÓ.DBF")), 0);
  ASSERT_EQ(copy_file(cp852("ÁRVÍZTŰRŐ.DBF"), cp852("C:\\ÉLŐ.DBF")), 0);
  ASSERT_EQ(write_file("NEW.TMP", "new"), 0);
  ASSERT_EQ(replace_file("NEW.TMP", cp852("tükörfúró.dbf")), 0);
  EXPECT_EQ(stored_utf8(host_folder()), (std::vector<std::string>{"TÜKÖRFÚRÓ.DBF", "ÁRVÍZTŰRŐ.DBF"}));
  EXPECT_EQ(stored_utf8(drives_.root('C')), (std::vector<std::string>{"RIREZODO", "ÉLŐ.DBF"}));
  EXPECT_EQ(drives_.read_file(cp852("D:\\CÉGEK\\ÁRVÍZ\\TÜKÖRFÚRÓ.DBF")), "new");

  // Only the letter case changes: the new spelling is stored.
  ASSERT_EQ(rename_file(cp852("ÁRVÍZTŰRŐ.DBF"), cp852("árvíztűrő.dbf")), 0);
  EXPECT_EQ(stored_utf8(host_folder()), (std::vector<std::string>{"TÜKÖRFÚRÓ.DBF", "árvíztűrő.dbf"}));

  TempFile t = create_temp_file(folder_);
  ASSERT_TRUE(t.file) << t.error;
  EXPECT_EQ(t.path.substr(0, folder_.size() + 1), folder_ + "\\");
  t.file->close();
  EXPECT_EQ(erase_file(t.path), 0);
  EXPECT_EQ(erase_file(cp852("TÜKÖRFÚRÓ.DBF")), 0);
  EXPECT_EQ(make_dir(cp852("ŐSZ")), 0);
  EXPECT_EQ(stored_utf8(host_folder()), (std::vector<std::string>{"árvíztűrő.dbf", "ŐSZ"}));
}

}  // namespace
}  // namespace rz::platform
