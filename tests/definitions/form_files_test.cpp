// The form-file families: plain files copied by name from the start
// directory into the application directory, whatever the directory names hold.
#include "definitions/form_files.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fs.h"
#include "support/temp_drives.h"

namespace rz::definitions {
namespace {

class FormFamilyTest : public ::testing::TestWithParam<const char*> {
 protected:
  // The parameter is the start directory without a drive. It is the temporary drives' start
  // directory and, prefixed with "C:", the source of every copy.
  FormFamilyTest() : from_(std::string("C:") + GetParam()), drives_("C", 'C', GetParam()) {
    drives_.make_dir("C:\\TQEXE");
  }
  void copy_all() {
    // Copies each of the three families with the pattern "*.*" into C:\TQEXE.
    for (const char* family : {"I_VEFOM", "I_KONTO", "I_TRFOM"}) copy_file_family(from_, family, "*.*", "C:\\TQEXE");
  }
  std::string from(const char* name) const { return from_ + "\\" + name; }

  std::string from_;
  test::TempDrives drives_;
};

TEST_P(FormFamilyTest, FamiliesReplaceAndJoinTheApplicationsFiles) {
  // The length is given so that the string keeps the bytes after the NUL. The copy must reproduce
  // these bytes exactly.
  const std::string binary("\x00\x1A\r\n\xFF form", 10);
  drives_.write_file(from("I_VEFOM.FRM"), binary);
  drives_.write_file(from("I_VEFOM2.LST"), "new list");
  drives_.write_file(from("I_KONTO.DBF"), "new konto");
  // Family membership goes by the name's beginning, in any case, with or without an extension, and
  // by files only. XI_VEFOM.FRM, OTHER.FRM and the I_TRFOM.DIR directory are not members.
  drives_.write_file(from("I_KONTO"), "no extension");
  drives_.write_file(from("i_trfom.txt"), "lower case");
  drives_.write_file(from("OTHER.FRM"), "not a family");
  drives_.write_file(from("XI_VEFOM.FRM"), "not a family");
  drives_.make_dir(from("I_TRFOM.DIR"));
  // The existing file is longer than the new one, so a copy that left its tail would fail the
  // comparison.
  drives_.write_file("C:\\TQEXE\\I_VEFOM.FRM", "application form, longer than the new one");
  drives_.write_file("C:\\TQEXE\\I_KONTO.DBF", "old konto");
  // No source file has this name, so it must survive the copy.
  drives_.write_file("C:\\TQEXE\\I_TRFOM.OLD", "kept");

  copy_all();

  EXPECT_EQ(drives_.read_file("C:\\TQEXE\\I_VEFOM.FRM"), binary);
  EXPECT_EQ(drives_.read_file("C:\\TQEXE\\I_VEFOM2.LST"), "new list");
  EXPECT_EQ(drives_.read_file("C:\\TQEXE\\I_KONTO.DBF"), "new konto");
  EXPECT_EQ(drives_.read_file("C:\\TQEXE\\I_KONTO"), "no extension");
  EXPECT_EQ(drives_.read_file("C:\\TQEXE\\i_trfom.txt"), "lower case");
  EXPECT_EQ(drives_.read_file("C:\\TQEXE\\I_TRFOM.OLD"), "kept");
  EXPECT_FALSE(drives_.exists("C:\\TQEXE\\OTHER.FRM"));
  EXPECT_FALSE(drives_.exists("C:\\TQEXE\\XI_VEFOM.FRM"));
  EXPECT_FALSE(drives_.exists("C:\\TQEXE\\I_TRFOM.DIR"));
  // The source files are only read.
  EXPECT_EQ(drives_.read_file(from("I_KONTO.DBF")), "new konto");
}

// Characters a command interpreter would act on change nothing.
INSTANTIATE_TEST_SUITE_P(StartDirectories, FormFamilyTest,
                         ::testing::Values("\\UTIL", "\\UTIL\\A%PATH%^&B", "\\50% & ^more",
                                           "\\it's (a) !b! && x"));

// The held destination file is skipped without an error, and the rest of the family is still
// copied.
TEST(FormFamilies, AFileThatCannotBeCopiedIsPassedOverSilently) {
  test::TempDrives drives("C", 'C', "\\UTIL");
  drives.write_file("C:\\UTIL\\I_VEFOM.FRM", "new form");
  drives.write_file("C:\\UTIL\\I_VEFOM2.FRM", "new form 2");
  drives.write_file("C:\\TQEXE\\I_VEFOM.FRM", "held form");
  platform::OpenResult held =
      platform::open_file("C:\\TQEXE\\I_VEFOM.FRM", platform::Share::exclusive, platform::Access::read_write);
  ASSERT_TRUE(held.file);

  copy_file_family("C:\\UTIL", "I_VEFOM", "*.*", "C:\\TQEXE");
  held.file->close();

  EXPECT_EQ(drives.read_file("C:\\TQEXE\\I_VEFOM.FRM"), "held form");
  EXPECT_EQ(drives.read_file("C:\\TQEXE\\I_VEFOM2.FRM"), "new form 2");
}

// Source and destination are the same directory. A copy that emptied the destination before
// reading the source would lose the contents.
TEST(FormFamilies, CopiedOntoThemselvesTheFilesStayWhole) {
  test::TempDrives drives("C", 'C', "\\TQEXE");
  drives.write_file("C:\\TQEXE\\I_KONTO.DBF", "konto");

  copy_file_family("C:\\TQEXE", "I_KONTO", "*.*", "C:\\TQEXE");

  EXPECT_EQ(drives.read_file("C:\\TQEXE\\I_KONTO.DBF"), "konto");
}

// The source is a drive root written with its trailing backslash, and the destination is on
// another drive.
TEST(FormFamilies, FromADriveRoot) {
  test::TempDrives drives("CD", 'C', "");
  drives.write_file("C:\\I_TRFOM.FRM", "root form");
  drives.make_dir("D:\\TQEXE");

  copy_file_family("C:\\", "I_TRFOM", "*.*", "D:\\TQEXE");

  EXPECT_EQ(drives.read_file("D:\\TQEXE\\I_TRFOM.FRM"), "root form");
}

}  // namespace
}  // namespace rz::definitions
