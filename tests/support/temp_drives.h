// A fresh temporary folder with drive folders, the platform pointed at them
// in-process, and a chosen current drive and directory. Everything goes away
// with the object. For in-process end-to-end tests:
//
//   rz::test::TempDrives drives("CD", 'C', "\\UTIL");
//   drives.write_file("D:\\DATA\\CEG1\\I_SZAMF.DBF", bytes);
//   ... run the code under test; it sees C:\UTIL as the current location ...
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace rz::test {

// A last-write time given in seconds since 1970. The host file clock has
// an epoch of its own (2174 with this C++ library), so a bare duration
// given to file_time_type is a time far in the future, which the Windows
// run-time library cannot read back.
std::filesystem::file_time_type file_time_at(std::int64_t unix_seconds);

class TempDrives;

// A file or folder under the drives as the host holds it.
struct HostEntry {
  std::string bytes;  // "" for a folder
  std::filesystem::file_time_type written{};
  bool is_dir = false;
  friend bool operator==(const HostEntry&, const HostEntry&) = default;
};
// Every file and folder under the drives, read straight from the host, by
// their paths relative to the drives' folder ("d:/DATA/I_TVEVO.DBF").
std::map<std::string, HostEntry> host_tree(const TempDrives& drives);

class TempDrives {
 public:
  // Makes one drive folder per letter of `letters` ("CDE"), creates `dir`
  // ("\\UTIL", "" for the root) on drive `current` and makes it current.
  // REQUIRES: `current` is one of `letters`.
  explicit TempDrives(std::string_view letters = "C", char current = 'C', std::string_view dir = "");
  // Gives the platform its own drives back and removes the folder.
  ~TempDrives();
  TempDrives(const TempDrives&) = delete;
  TempDrives& operator=(const TempDrives&) = delete;

  // The temporary folder that holds the drive folders.
  const std::filesystem::path& base() const { return base_; }
  // The host folder of a drive of this fixture.
  std::filesystem::path root(char letter) const;
  // The host path of a Windows path on these drives, names taken as given
  // in code page 852 and stored as the host spells them (a path without
  // drive is on the current drive; relative ones are taken against the
  // platform's current directory of that drive).
  std::filesystem::path host(std::string_view path) const;

  // Creates a directory and its parents.
  void make_dir(std::string_view path) const;
  // Creates a file (and its parent directories) holding `bytes`.
  void write_file(std::string_view path, std::string_view bytes) const;
  // The bytes of a file ("" when missing).
  std::string read_file(std::string_view path) const;
  bool exists(std::string_view path) const;

  // Adds a drive (an empty folder) while the fixture is in force.
  void add_drive(char letter);
  // Points the platform at the fixture's drives again, with `drive`:`dir`
  // current (after a test changed drives or directories).
  void reset_location(char drive, std::string_view dir = "");

 private:
  void apply(char drive, std::string_view dir);

  std::filesystem::path base_;
  std::string letters_;
  bool applied_ = false;
};

}  // namespace rz::test
