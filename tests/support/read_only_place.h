// A folder or file of the host made read-only for the test process, also
// when the tests run as root, whom permission bits do not stop: as root it
// gets a read-only bind mount of itself (in a mount namespace of the test
// process's own, so nothing outside the process sees it); otherwise its
// write permissions are taken away. Undone when the object goes, which must
// be before the folder is removed.
//
//   rz::test::ReadOnlyPlace ro(drives.host("C:\\RIREZODO"));
//   if (!ro.made()) GTEST_SKIP() << ro.why_not();
#pragma once

#include <filesystem>
#include <string>

namespace rz::test {

class ReadOnlyPlace {
 public:
  explicit ReadOnlyPlace(const std::filesystem::path& host);
  ~ReadOnlyPlace();
  ReadOnlyPlace(const ReadOnlyPlace&) = delete;
  ReadOnlyPlace& operator=(const ReadOnlyPlace&) = delete;

  // False when the place could not be made read-only here (Windows, or a
  // root without the right to mount); why_not() says why.
  bool made() const { return mounted_ || chmodded_; }
  const std::string& why_not() const { return why_not_; }
  // True when writes are refused as on a read-only medium (the mount), false
  // when they are refused as a missing right (the permissions).
  bool read_only_medium() const { return mounted_; }

 private:
  std::filesystem::path host_;
  bool mounted_ = false;
  bool chmodded_ = false;
  unsigned old_mode_ = 0;
  std::string why_not_;
};

}  // namespace rz::test
