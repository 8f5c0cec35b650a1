// Tables and indexes the system writes through a temporary file (creating a
// table, copying, replacing) get the ordinary permissions of new files in
// their folder, not the private ones of a scratch file: other users of a
// shared installation must still be able to read them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/fs.h"
#include "support/temp_drives.h"

namespace rz::platform {
namespace {

namespace fs = std::filesystem;

class FileMode : public ::testing::Test {
 protected:
  FileMode() : old_mask_(::umask(022)) {}
  ~FileMode() override { ::umask(old_mask_); }
  static fs::perms perms_of(const fs::path& p) { return fs::status(p).permissions(); }
  mode_t old_mask_;
  test::TempDrives drives_{"C", 'C', "\\DATA"};
};

TEST_F(FileMode, NamedTemporaryFileIsReadableByOthers) {
  TempFile t = create_temp_file("C:\\DATA");
  ASSERT_NE(t.file, nullptr);
  const fs::perms p = perms_of(drives_.host(t.path));
  EXPECT_NE(p & fs::perms::group_read, fs::perms::none);
  EXPECT_NE(p & fs::perms::others_read, fs::perms::none);
  t.file->close();
  EXPECT_EQ(erase_file(t.path), 0);
}

TEST_F(FileMode, CopiedAndReplacedFilesKeepOrdinaryPermissions) {
  drives_.write_file("C:\\DATA\\A.DBF", "abc");
  ASSERT_EQ(copy_file("C:\\DATA\\A.DBF", "C:\\DATA\\B.DBF"), 0);
  EXPECT_NE(perms_of(drives_.host("C:\\DATA\\B.DBF")) & fs::perms::others_read, fs::perms::none);
  drives_.write_file("C:\\DATA\\NEW.DBF", "new");
  ASSERT_EQ(replace_file("C:\\DATA\\NEW.DBF", "C:\\DATA\\A.DBF"), 0);
  EXPECT_NE(perms_of(drives_.host("C:\\DATA\\A.DBF")) & fs::perms::others_read, fs::perms::none);
  EXPECT_EQ(drives_.read_file("C:\\DATA\\A.DBF"), "new");
}

}  // namespace
}  // namespace rz::platform
