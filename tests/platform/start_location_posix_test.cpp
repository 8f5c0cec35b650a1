// Where the program starts on Linux: DOSDRIVES and the working directory
// decide the drives and the current drive and directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/fs.h"

namespace rz::platform {
namespace {

namespace fs = std::filesystem;

// Fixture: under a fresh temp folder it builds a drives folder where c:, d: and e: are symlinks to
// folders and f: is a plain file, then points DOSDRIVES at it. Each test picks its own working
// directory before calling init; the destructor puts the environment back.
class StartLocation : public ::testing::Test {
 protected:
  // The working directory is taken before any test changes it, so the destructor can return to it.
  StartLocation() : old_cwd_(fs::current_path()) {
    const char* v = std::getenv("DOSDRIVES");
    if (v != nullptr) old_env_ = v;
    // Kept apart from old_env_ because an unset variable and an empty one differ: the destructor
    // unsets DOSDRIVES only when it was unset at the start.
    had_env_ = v != nullptr;
    // A random suffix keeps repeated or parallel runs from sharing folders.
    base_ = fs::temp_directory_path() / ("rzstart-" + std::to_string(std::random_device{}()));
    fs::create_directories(base_ / "drives");
    fs::create_directories(base_ / "c" / "UTIL");
    fs::create_directories(base_ / "d" / "DATA" / "CEG1");
    fs::create_directories(base_ / "outside");
    fs::create_directory_symlink(base_ / "c", base_ / "drives" / "c:");
    fs::create_directory_symlink(base_ / "d", base_ / "drives" / "d:");
    // E: lies inside D:, so D:\DATA and E:\ are the same folder.
    fs::create_directory_symlink(base_ / "d" / "DATA", base_ / "drives" / "e:");
    // A regular file named like a drive, so a test can check that an entry which is no folder
    // gives no drive.
    std::ofstream(base_ / "drives" / "f:") << "not a folder";
    setenv("DOSDRIVES", (base_ / "drives").c_str(), 1);
  }
  ~StartLocation() override {
    // The working directory and DOSDRIVES are restored before init runs again. This rebuilds the
    // drive state from the old environment before base_ and every drive folder in it are removed;
    // its result is ignored.
    fs::current_path(old_cwd_);
    if (had_env_) setenv("DOSDRIVES", old_env_.c_str(), 1);
    else unsetenv("DOSDRIVES");
    std::string ignored;
    init(ignored);
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    std::error_code ec;
    fs::remove_all(base_, ec);
  }

  fs::path old_cwd_;
  std::string old_env_;
  bool had_env_ = false;
  fs::path base_;
};

TEST_F(StartLocation, TakesTheDriveWhoseFolderHoldsTheWorkingDirectory) {
  fs::current_path(base_ / "c" / "UTIL");
  std::string error;
  ASSERT_TRUE(init(error)) << error;
  EXPECT_EQ(current_drive(), 'C');
  EXPECT_EQ(current_dir('C'), "UTIL");
  EXPECT_EQ(current_dir('D'), "");
  EXPECT_TRUE(drive_exists('D'));
  EXPECT_FALSE(drive_exists('F'));  // an entry that is no folder is no drive
  EXPECT_FALSE(drive_exists('G'));
}

// The working directory lies under both D: (as DATA\CEG1) and E: (as CEG1); the drive whose folder
// is the longer prefix, E:, is expected.
TEST_F(StartLocation, TakesTheDeepestDriveWhenSeveralHoldIt) {
  fs::current_path(base_ / "d" / "DATA" / "CEG1");
  std::string error;
  ASSERT_TRUE(init(error)) << error;
  EXPECT_EQ(current_drive(), 'E');
  EXPECT_EQ(current_dir('E'), "CEG1");
}

// The folders are made from UTF-8 names, and current_dir must give them back in code page 852 with
// backslashes. dir_exists(".") checks that the converted name still reaches the host folder.
TEST_F(StartLocation, TakesAccentedFolderNamesInCodePage852) {
  const fs::path dir = base_ / "d" / fs::path(u8"CÉGEK") / fs::path(u8"ÁRVÍZ");
  fs::create_directories(dir);
  fs::current_path(dir);
  std::string error;
  ASSERT_TRUE(init(error)) << error;
  EXPECT_EQ(current_drive(), 'D');
  EXPECT_EQ(current_dir('D'), "C\x90GEK\\\xB5RV\xD6Z");  // CÉGEK\ÁRVÍZ
  EXPECT_TRUE(dir_exists("."));
}

TEST_F(StartLocation, RefusesAWorkingDirectoryOnNoDrive) {
  fs::current_path(base_ / "outside");
  std::string error;
  EXPECT_FALSE(init(error));
  EXPECT_NE(error.find("outside"), std::string::npos) << error;
  EXPECT_NE(error.find("DOSDRIVES"), std::string::npos) << error;
}

TEST_F(StartLocation, ARelativeDosdrivesIsTakenFromTheStartDirectory) {
  // From C:\UTIL the drives' folder is two levels up.
  fs::current_path(base_ / "c" / "UTIL");
  // The relative value is resolved against the working directory at init, C:\UTIL here, which
  // gives base_/drives.
  setenv("DOSDRIVES", "../../drives", 1);
  std::string error;
  ASSERT_TRUE(init(error)) << error;
  EXPECT_EQ(current_drive(), 'C');
  EXPECT_EQ(current_dir('C'), "UTIL");
  // Changing to another drive moves the process's own directory; the
  // drives stay where they were found at start.
  ASSERT_TRUE(change_drive('D'));
  ASSERT_EQ(change_dir("D:\\DATA\\CEG1"), 0);
  // Both sides go through canonical because the temp path and the drive symlinks can spell one
  // folder in different ways.
  ASSERT_EQ(fs::canonical(fs::current_path()), fs::canonical(base_ / "d" / "DATA" / "CEG1"));
  EXPECT_TRUE(drive_exists('C'));
  EXPECT_TRUE(drive_exists('E'));
  EXPECT_TRUE(dir_exists("C:\\UTIL"));
  EXPECT_TRUE(dir_exists("E:\\CEG1"));
}

// Every value must make init fail with a message naming DOSDRIVES and the folder it tried.
TEST_F(StartLocation, ADosdrivesThatNamesNoFolderIsRefused) {
  struct Case {
    const char* value;
    const char* named;  // in the message besides DOSDRIVES
  };
  fs::current_path(base_ / "c" / "UTIL");
  std::ofstream(base_ / "a-file") << "x";
  const std::string missing = (base_ / "no-such-folder").string();
  const std::string file = (base_ / "a-file").string();
  for (const Case& c : {Case{"", "üres"}, Case{missing.c_str(), "no-such-folder"},
                        Case{"../nowhere", "c/UTIL/../nowhere"}, Case{file.c_str(), "a-file"}}) {
    setenv("DOSDRIVES", c.value, 1);
    std::string error;
    EXPECT_FALSE(init(error)) << "DOSDRIVES=" << c.value;
    EXPECT_NE(error.find("DOSDRIVES"), std::string::npos) << error;
    EXPECT_NE(error.find(c.named), std::string::npos) << error;
  }
}

TEST_F(StartLocation, WithoutDosdrivesTheRootIsDriveC) {
  unsetenv("DOSDRIVES");
  fs::current_path(base_ / "c" / "UTIL");
  std::string error;
  ASSERT_TRUE(init(error)) << error;
  EXPECT_EQ(current_drive(), 'C');
  EXPECT_FALSE(drive_exists('D'));
  // With no DOSDRIVES the host root is drive C:, so the expected directory is the canonical path
  // without its leading slash. For example, /tmp/x/c/UTIL becomes tmp\x\c\UTIL after the loop
  // below.
  std::string expected = fs::canonical(base_ / "c" / "UTIL").string().substr(1);
  for (char& c : expected)
    if (c == '/') c = '\\';
  EXPECT_EQ(current_dir('C'), expected);
  EXPECT_TRUE(dir_exists("C:\\" + expected));
}

}  // namespace
}  // namespace rz::platform
