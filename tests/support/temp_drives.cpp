/*
 * Builds a temporary set of drive folders on the host, points the platform's drive table at them,
 * and maps Windows-style paths onto them. The constructor creates a uniquely named base folder,
 * one drive folder per letter and the starting directory. apply() then hands every root to the
 * platform together with the current drive and directory. host() is the single translation from a
 * drive path to a host path, and every file helper goes through it. The destructor gives the
 * platform its own drives back before deleting the folders.
 */
#include "support/temp_drives.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/cp852.h"
#include "platform/fs.h"
#include "platform/testing.h"

namespace rz::test {
namespace {

// Only ASCII letters are changed; every other byte, code page 852 letters included, comes back as
// it was.
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

std::filesystem::path fresh_folder() {
  std::random_device rd;
  std::filesystem::path tmp = std::filesystem::temp_directory_path();
  // create_directory returns false when the random name already exists, so up to 100 names are
  // tried before throwing.
  for (int i = 0; i < 100; ++i) {
    std::filesystem::path p = tmp / ("rzdrives-" + std::to_string(rd()));
    if (std::filesystem::create_directory(p)) return p;
  }
  throw std::runtime_error("cannot create a temporary folder in " + tmp.string());
}

// The host form of a name in code page 852, as the platform stores it.
std::filesystem::path host_name(const std::string& name) {
  // The name is converted to UTF-8 and given to the path as a UTF-8 string, which fixes how the
  // host spells it.
  const std::string utf8 = platform::cp852_to_utf8(name);
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace

std::filesystem::file_time_type file_time_at(std::int64_t unix_seconds) {
  // The seconds are taken on the system clock, whose epoch is 1970, and from_sys converts them to
  // the file clock.
  return std::filesystem::file_time_type::clock::from_sys(
      std::chrono::sys_seconds{std::chrono::seconds{unix_seconds}});
}

std::map<std::string, HostEntry> host_tree(const TempDrives& drives) {
  std::map<std::string, HostEntry> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(drives.base())) {
    HostEntry entry;
    entry.is_dir = e.is_directory();
    // Folders get no bytes and the default time, so two trees compare equal on a folder by its
    // presence alone.
    if (!entry.is_dir) {
      std::ifstream in(e.path(), std::ios::binary);
      entry.bytes.assign(std::istreambuf_iterator<char>(in), {});
      entry.written = std::filesystem::last_write_time(e.path());
    }
    // Keys are relative to base(), use forward slashes and begin with the drive folder's name, as
    // in "drive_d/DATA/I_TVEVO.DBF".
    out[std::filesystem::relative(e.path(), drives.base()).generic_string()] = std::move(entry);
  }
  return out;
}

TempDrives::TempDrives(std::string_view letters, char current, std::string_view dir) : base_(fresh_folder()) {
  // Here the letters are only recorded and their folders made: applied_ is still false, so the
  // platform learns of them all at once in apply().
  for (char c : letters) add_drive(c);
  // The path carries its drive and starts with a separator, so host() consults neither the
  // platform's current drive nor its directory, which are not set yet. A dir of "\RIREZODO" gives
  // a doubled separator, whose empty name is skipped.
  make_dir(std::string(1, upper(current)) + ":\\" + std::string(dir));
  apply(upper(current), dir);
}

TempDrives::~TempDrives() {
  // The platform is pointed back at its own drives before the folders go. The error_code form of
  // remove_all keeps the destructor from throwing.
  platform::testing::reset_drives();
  std::error_code ec;
  std::filesystem::remove_all(base_, ec);
}

std::filesystem::path TempDrives::root(char letter) const {
  // upper() followed by +32 gives the lower-case letter, so 'c' and 'C' both map to
  // base()/drive_c.
  return base_ / (std::string("drive_") + static_cast<char>(upper(letter) + 32));
}

std::filesystem::path TempDrives::host(std::string_view path) const {
  char drive = platform::current_drive();
  std::string_view rest = path;
  // A leading "X:" picks the drive; without it, the platform's current drive is used.
  if (path.size() >= 2 && path[1] == ':') {
    drive = upper(path[0]);
    rest.remove_prefix(2);
  }
  std::filesystem::path p = root(drive);
  // Relative paths, and a bare "C:", start from the platform's current directory of that drive,
  // split on backslashes. With C:\UTIL current, "C:DATA\T.DBF" becomes drive_c/UTIL/DATA/T.DBF.
  if (rest.empty() || (rest.front() != '\\' && rest.front() != '/')) {
    std::string cur = platform::current_dir(drive);
    std::stringstream ss(cur);
    for (std::string name; std::getline(ss, name, '\\');)
      if (!name.empty()) p /= host_name(name);
  }
  std::string name;
  // Both separators split names and empty names are dropped, so doubled or trailing separators add
  // nothing; "." and ".." pass through as ordinary names.
  for (char c : rest) {
    if (c == '\\' || c == '/') {
      if (!name.empty()) p /= host_name(name);
      name.clear();
    } else {
      name += c;
    }
  }
  if (!name.empty()) p /= host_name(name);
  return p;
}

void TempDrives::make_dir(std::string_view path) const { std::filesystem::create_directories(host(path)); }

void TempDrives::write_file(std::string_view path, std::string_view bytes) const {
  std::filesystem::path p = host(path);
  // Parents are created first. trunc replaces an existing file, and a failed open or write leaves
  // the stream failed, which throws below.
  std::filesystem::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!f) throw std::runtime_error("cannot write " + p.string());
}

std::string TempDrives::read_file(std::string_view path) const {
  std::ifstream f(host(path), std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

bool TempDrives::exists(std::string_view path) const { return std::filesystem::exists(host(path)); }

void TempDrives::add_drive(char letter) {
  char l = upper(letter);
  std::filesystem::create_directories(root(l));
  // A letter already present is not added twice, though its folder is still created.
  if (letters_.find(l) == std::string::npos) letters_ += l;
  // Before apply() has run, the letter reaches the platform later, with all the rest, in the
  // constructor's apply().
  if (applied_) platform::testing::add_drive(l, root(l).string());
}

void TempDrives::reset_location(char drive, std::string_view dir) { apply(upper(drive), dir); }

void TempDrives::apply(char drive, std::string_view dir) {
  std::vector<std::pair<char, std::string>> roots;
  // Every known letter is passed with its root, so the platform's table is replaced as a whole. On
  // refusal, the platform's error text goes into the exception.
  for (char l : letters_) roots.emplace_back(l, root(l).string());
  std::string error;
  if (!platform::testing::set_drives(roots, drive, dir, &error))
    throw std::runtime_error("temporary drives: " + error);
  applied_ = true;
}

}  // namespace rz::test
