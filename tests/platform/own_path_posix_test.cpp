// The program's own path on Linux when it lies in folders with accented
// names: on a drive and outside every drive, its names come back in code
// page 852 and still name the program's file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "platform/fs.h"
#include "support/cp852_text.h"

namespace rz::platform {
namespace {

namespace fs = std::filesystem;
using test::cp852;

class OwnPath : public ::testing::Test {
 protected:
  OwnPath() : base_(fs::temp_directory_path() / ("rzown-" + std::to_string(std::random_device{}()))) {
    fs::create_directories(base_ / "drives");
    fs::create_directories(base_ / "c" / fs::path(u8"PRÓBA") / fs::path(u8"ŐSZ"));
    fs::create_directory_symlink(base_ / "c", base_ / "drives" / "c:");
    const std::string self = program_path();
    helper_ = fs::path(self).parent_path() / "own_path";
  }
  ~OwnPath() override {
    std::error_code ec;
    fs::remove_all(base_, ec);
  }
  // Copies the helper into `dir` and runs it there; its output.
  std::string run_copy_in(const fs::path& dir) {
    const fs::path copy = dir / "own_path";
    fs::copy_file(helper_, copy, fs::copy_options::overwrite_existing);
    const fs::path out = base_ / "out.txt";
    const std::string cmd = "cd '" + dir.string() + "' && DOSDRIVES='" + (base_ / "drives").string() + "' '" +
                            copy.string() + "' > '" + out.string() + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream f(out, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  fs::path base_;
  fs::path helper_;
};

TEST_F(OwnPath, OnADriveIsAWindowsPathInCodePage852) {
  const fs::path dir = base_ / "c" / fs::path(u8"PRÓBA") / fs::path(u8"ŐSZ");
  EXPECT_EQ(run_copy_in(dir), cp852("C:\\PRÓBA\\ŐSZ\\own_path\n1\n"));
}

TEST_F(OwnPath, OutsideEveryDriveIsTheHostPathInCodePage852) {
  const fs::path dir = base_ / fs::path(u8"KÜLSŐ");
  fs::create_directories(dir);
  const std::string base = fs::canonical(base_).string();
  EXPECT_EQ(run_copy_in(dir), base + cp852("/KÜLSŐ/own_path\n1\n"));
}

}  // namespace
}  // namespace rz::platform
