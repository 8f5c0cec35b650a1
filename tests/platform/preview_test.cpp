// A preview's private copies at the platform level: every change seen
// through every way of reading, none of it on the drives, the files named
// real written for real, other programs' holds refused alike, and the
// copies gone when the preview ends.
#include "platform/preview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/fs.h"
#include "platform/testing.h"
#include "support/temp_drives.h"

namespace rz::platform {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kLongAgo = 1500000000;  // 2017-07-14

std::vector<std::string> names_in(std::string_view pattern, bool dirs = false) {
  std::vector<std::string> names;
  for (const DirEntry& e : list_dir(pattern, dirs)) names.push_back(e.name);
  std::sort(names.begin(), names.end());
  return names;
}

std::string read_all(std::string_view path) {
  std::string data;
  return read_file(path, data) ? data : "<unreadable>";
}

std::string read_opened(std::string_view path) {
  OpenResult r = open_file(path, Share::shared, Access::read_only);
  if (!r.file) return "<error " + std::to_string(r.error) + ">";
  std::string data(static_cast<std::size_t>(r.file->length()), '\0');
  data.resize(r.file->read_at(0, data.data(), data.size()));
  return data;
}

Date date_of(std::string_view path) {
  Date d;
  int h = 0, m = 0, s = 0;
  return file_time(path, d, h, m, s) ? d : Date{};
}

class PreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drives.write_file("C:\\APP\\A.DBF", "alpha");
    drives.write_file("C:\\APP\\B.NTX", "beta");
    drives.write_file("C:\\APP\\RUN.LOG", "the last run");
    drives.write_file("D:\\DATA\\C.TXT", "gamma");
    for (const auto& e : fs::recursive_directory_iterator(drives.base())) {
      if (e.is_regular_file()) fs::last_write_time(e.path(), test::file_time_at(kLongAgo));
    }
    long_ago = date_of("C:\\APP\\A.DBF");
    ASSERT_FALSE(long_ago.empty());
    before = test::host_tree(drives);
    std::string error;
    preview = start_preview({"C:\\APP\\RUN.LOG"}, error);
    ASSERT_TRUE(preview) << error;
  }
  void TearDown() override { preview.reset(); }

  // The drives as they were, but for the file that stays real.
  void expect_drives_untouched() {
    const std::string real = fs::relative(drives.host("C:\\APP\\RUN.LOG"), drives.base()).generic_string();
    auto now = test::host_tree(drives);
    ASSERT_EQ(now.erase(real), 1u);
    auto was = before;
    was.erase(real);
    EXPECT_EQ(now, was);
  }

  test::TempDrives drives{"CD", 'C', "\\APP"};
  std::map<std::string, test::HostEntry> before;
  Date long_ago;
  std::unique_ptr<Preview> preview;
};

TEST_F(PreviewTest, EveryChangeIsSeenAndNoneReachesTheDrives) {
  EXPECT_TRUE(preview_on());

  // Whole files written, a random-access file changed and cut.
  ASSERT_EQ(write_file("C:\\APP\\A.DBF", "ALPHA, rewritten"), 0);
  {
    OpenResult r = open_file("c:\\app\\b.ntx", Share::exclusive, Access::read_write);
    ASSERT_TRUE(r.file) << r.error;
    char got[4] = {};
    ASSERT_EQ(r.file->read_at(0, got, 4), 4u);
    EXPECT_EQ(std::string(got, 4), "beta");  // the copy starts as the original
    ASSERT_EQ(r.file->write_at(0, "BE", 2), 2u);
    ASSERT_EQ(r.file->truncate(3), 0);
    EXPECT_EQ(r.file->length(), 3u);
    EXPECT_EQ(r.file->close(), 0);
  }
  // Opened for writing but left as it was: the copy keeps the time stamp.
  {
    OpenResult r = open_file("D:\\DATA\\C.TXT", Share::shared, Access::read_write);
    ASSERT_TRUE(r.file) << r.error;
  }
  // Created, renamed, then renamed over an existing file.
  ASSERT_EQ(write_file("C:\\APP\\NEW.DBF", "new"), 0);
  ASSERT_EQ(rename_file("C:\\APP\\NEW.DBF", "C:\\APP\\NEW2.DBF"), 0);
  ASSERT_EQ(replace_file("C:\\APP\\NEW2.DBF", "C:\\APP\\B.NTX"), 0);
  // A temporary file beside the tables, then given a table's name.
  TempFile t = create_temp_file("C:\\APP");
  ASSERT_TRUE(t.file) << t.error;
  ASSERT_EQ(t.file->write_at(0, "temp", 4), 4u);
  ASSERT_EQ(t.file->close(), 0);
  ASSERT_EQ(rename_file(t.path, "C:\\APP\\T.DBF"), 0);
  // Erased; a folder made, a copy put into it.
  ASSERT_EQ(erase_file("D:\\DATA\\C.TXT"), 0);
  ASSERT_EQ(make_dir("D:\\DATA\\NEW"), 0);
  ASSERT_EQ(copy_file("C:\\APP\\A.DBF", "D:\\DATA\\NEW\\A.CPY"), 0);
  // The file named real is written on the drive.
  ASSERT_EQ(write_file("C:\\APP\\RUN.LOG", "the preview"), 0);

  // Seen through every way of reading.
  EXPECT_EQ(read_all("C:\\APP\\A.DBF"), "ALPHA, rewritten");
  EXPECT_EQ(read_opened("C:\\APP\\A.DBF"), "ALPHA, rewritten");
  EXPECT_EQ(read_all("C:\\APP\\B.NTX"), "new");
  EXPECT_EQ(read_all("C:\\APP\\T.DBF"), "temp");
  EXPECT_EQ(read_all("D:\\DATA\\NEW\\A.CPY"), "ALPHA, rewritten");
  EXPECT_FALSE(file_exists("C:\\APP\\NEW.DBF"));
  EXPECT_FALSE(file_exists("C:\\APP\\NEW2.DBF"));
  EXPECT_FALSE(file_exists("D:\\DATA\\C.TXT"));
  EXPECT_EQ(open_file("D:\\DATA\\C.TXT", Share::shared, Access::read_only).error, kErrFileNotFound);
  EXPECT_TRUE(dir_exists("D:\\DATA\\NEW"));
  EXPECT_TRUE(file_exists("C:\\APP\\T.DBF"));
  EXPECT_EQ(names_in("C:\\APP\\*.*"), (std::vector<std::string>{"A.DBF", "B.NTX", "RUN.LOG", "T.DBF"}));
  EXPECT_EQ(names_in("D:\\DATA\\*.*", true), (std::vector<std::string>{"NEW"}));
  EXPECT_EQ(names_in("D:\\DATA\\NEW\\*.CPY"), (std::vector<std::string>{"A.CPY"}));
  for (const DirEntry& e : list_dir("C:\\APP\\*.*", false)) {
    if (e.name == "A.DBF") {
      EXPECT_EQ(e.size, 16u);
    } else if (e.name == "RUN.LOG") {
      EXPECT_EQ(e.size, 11u);
    }
  }
  // A copy made to be written keeps the original's time; a copy too.
  EXPECT_EQ(date_of("D:\\DATA\\NEW\\A.CPY"), date_of("C:\\APP\\A.DBF"));

  // Erased, then made again: the new file is seen.
  ASSERT_EQ(write_file("D:\\DATA\\C.TXT", "again"), 0);
  EXPECT_EQ(read_all("d:\\data\\c.txt"), "again");
  EXPECT_EQ(names_in("D:\\DATA\\*.TXT"), (std::vector<std::string>{"C.TXT"}));

  // Nothing of it is on the drives, but the real file.
  expect_drives_untouched();
  EXPECT_EQ(drives.read_file("C:\\APP\\RUN.LOG"), "the preview");

  // Ended: the copies are gone and the drives are seen as they are.
  const std::string folder = preview->folder();
  EXPECT_TRUE(fs::exists(folder));
  preview.reset();
  EXPECT_FALSE(preview_on());
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_EQ(read_all("C:\\APP\\A.DBF"), "alpha");
  EXPECT_EQ(read_all("D:\\DATA\\C.TXT"), "gamma");
  EXPECT_FALSE(file_exists("C:\\APP\\T.DBF"));
  EXPECT_EQ(date_of("C:\\APP\\B.NTX"), long_ago);
  expect_drives_untouched();
}

TEST_F(PreviewTest, ACopyOpenedButNotWrittenKeepsItsTimeStamp) {
  {
    OpenResult r = open_file("D:\\DATA\\C.TXT", Share::shared, Access::read_write);
    ASSERT_TRUE(r.file) << r.error;
  }
  EXPECT_EQ(date_of("D:\\DATA\\C.TXT"), long_ago);
  EXPECT_EQ(list_dir("D:\\DATA\\C.TXT", false).at(0).date, long_ago);
}

TEST_F(PreviewTest, AFileHeldElsewhereIsRefusedAsInARealRun) {
  // The hold is taken on the drive's file itself, as another program would.
  preview.reset();
  OpenResult holder = open_file("C:\\APP\\A.DBF", Share::exclusive, Access::read_only);
  ASSERT_TRUE(holder.file);
  std::string error;
  preview = start_preview({}, error);
  ASSERT_TRUE(preview) << error;
  OpenResult r = open_file("C:\\APP\\A.DBF", Share::shared, Access::read_write);
  EXPECT_FALSE(r.file);
  EXPECT_TRUE(r.sharing_violation);
  holder.file.reset();
  r = open_file("C:\\APP\\A.DBF", Share::shared, Access::read_write);
  EXPECT_TRUE(r.file) << r.error;
}

TEST_F(PreviewTest, FoldersStayTheDrivesOwnForLocksAndSpace) {
  ASSERT_EQ(write_file("C:\\APP\\A.DBF", "changed"), 0);
  const fs::path real_app = drives.root('C') / "APP";
  EXPECT_TRUE(fs::equivalent(testing::host_path("C:\\APP"), real_app));
  // A folder made in the preview lies among the copies.
  ASSERT_EQ(make_dir("C:\\APP\\SUB"), 0);
  EXPECT_FALSE(fs::exists(real_app / "SUB"));
  EXPECT_TRUE(dir_exists("C:\\APP\\SUB"));
}

TEST_F(PreviewTest, OnlyOnePreviewAtATime) {
  std::string error;
  EXPECT_FALSE(start_preview({}, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace rz::platform
