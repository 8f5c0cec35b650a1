// Renaming a directory on temporary drives: the same answers on Linux and
// on Windows, and nothing already there is ever replaced.
#include "platform/volume.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fs.h"
#include "support/read_only_place.h"
#include "support/temp_drives.h"

namespace rz::platform {
namespace {

TEST(RenameDir, MovesTheDirectoryWithItsFiles) {
  test::TempDrives drives("C", 'C', "\\UTIL");
  drives.write_file("C:\\DATA\\RIREZODO.BAK\\A\\X.DBF", "x");
  ASSERT_EQ(rename_dir("C:\\DATA\\RIREZODO.BAK\\A", "C:\\DATA\\RIREZODO.BAK\\A-UNDONE"), 0);
  EXPECT_FALSE(drives.exists("C:\\DATA\\RIREZODO.BAK\\A"));
  EXPECT_EQ(drives.read_file("C:\\DATA\\RIREZODO.BAK\\A-UNDONE\\X.DBF"), "x");
}

TEST(RenameDir, RefusesWhatItCannotDoAndReplacesNothing) {
  test::TempDrives drives("C", 'C', "\\UTIL");
  drives.write_file("C:\\DATA\\OLD\\X.DBF", "old");
  drives.write_file("C:\\DATA\\TAKEN\\Y.DBF", "taken");
  drives.write_file("C:\\DATA\\FILE.TXT", "file");
  struct Case {
    const char* from;
    const char* to;
    int error;
  };
  const Case cases[] = {
      {"C:\\DATA\\MISSING", "C:\\DATA\\NEW", kErrPathNotFound},
      {"C:\\DATA\\FILE.TXT", "C:\\DATA\\NEW", kErrPathNotFound},  // a file is no directory
      {"C:\\DATA\\OLD", "C:\\DATA\\TAKEN", kErrFileExists},
      {"C:\\DATA\\OLD", "C:\\DATA\\taken", kErrFileExists},  // names compare without case
      {"C:\\DATA\\OLD", "C:\\DATA\\FILE.TXT", kErrFileExists},
      {"C:\\DATA\\OLD", "C:\\", kErrAccessDenied},  // a drive root
      {"C:\\DATA\\OLD", "C:\\DATA\\BAD|NAME", 123},
      {"C:\\DATA\\BAD|NAME", "C:\\DATA\\NEW", 123},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rename_dir(c.from, c.to), c.error) << c.from << " -> " << c.to;
  }
  EXPECT_EQ(drives.read_file("C:\\DATA\\OLD\\X.DBF"), "old");
  EXPECT_EQ(drives.read_file("C:\\DATA\\TAKEN\\Y.DBF"), "taken");
  EXPECT_EQ(drives.read_file("C:\\DATA\\FILE.TXT"), "file");
  EXPECT_FALSE(drives.exists("C:\\DATA\\NEW"));
}

// A refused write told apart: a read-only mount is a read-only volume, for
// the folder and for what lies in it; an ordinary folder or a missing one is
// not.
TEST(ReadOnlyVolume, ToldByTheVolumeOfThePlace) {
  test::TempDrives drives("C", 'C', "\\UTIL");
  drives.write_file("C:\\RO\\X.DBF", "x");
  drives.write_file("C:\\RW\\Y.DBF", "y");
  EXPECT_FALSE(read_only_volume("C:\\RW"));
  EXPECT_FALSE(read_only_volume("C:\\RW\\Y.DBF"));
  EXPECT_FALSE(read_only_volume("C:\\MISSING"));
  test::ReadOnlyPlace read_only(drives.host("C:\\RO"));
  if (!read_only.read_only_medium()) GTEST_SKIP() << "no read-only mount here: " << read_only.why_not();
  EXPECT_TRUE(read_only_volume("C:\\RO"));
  EXPECT_TRUE(read_only_volume("C:\\RO\\X.DBF"));
  EXPECT_FALSE(read_only_volume("C:\\RW"));
}

}  // namespace
}  // namespace rz::platform
