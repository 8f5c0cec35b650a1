// Where the program starts on Windows: the process's current directory,
// whose names reach the system in code page 852 whatever the code page of
// the ANSI functions.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "platform/cp852.h"
#include "platform/fs.h"

namespace rz::platform {
namespace {

namespace fs = std::filesystem;

TEST(StartLocation, TakesAccentedFolderNamesInCodePage852) {
  const fs::path old_cwd = fs::current_path();
  const fs::path base = fs::temp_directory_path() / ("rzstart-" + std::to_string(std::random_device{}()));
  const fs::path dir = base / fs::path(u8"CÉGEK") / fs::path(u8"ÁRVÍZTŰRŐ");
  fs::create_directories(dir);
  fs::current_path(dir);

  std::string error;
  const bool started = init(error);
  const std::u8string full = fs::current_path().u8string();
  std::string expected;
  const bool spelled = utf8_to_cp852(std::string(full.begin(), full.end()), expected);
  const char drive = current_drive();
  const std::string got = current_dir(drive);
  const bool seen = dir_exists(std::string(1, drive) + ":\\" + got);

  fs::current_path(old_cwd);
  std::string ignored;
  init(ignored);
  fs::remove_all(base);

  ASSERT_TRUE(started) << error;
  ASSERT_TRUE(spelled);
  EXPECT_EQ(std::string(1, drive) + ":\\" + got, expected);
  ASSERT_GE(got.size(), 15u);
  EXPECT_EQ(got.substr(got.size() - 15), "C\x90GEK\\\xB5RV\xD6ZT\xEBR\x8A");  // CÉGEK\ÁRVÍZTŰRŐ
  EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace rz::platform
