// Drives on Linux: the folder named by DOSDRIVES holds one entry per drive
// ("c:", "d:", ... a directory or a link to one); without DOSDRIVES the only
// drive is C:, the file system root. The folder is taken once, at start: a
// relative one is made absolute from the directory the program started in,
// since the process's own directory follows the current drive later on.
#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "platform/drives_internal.h"
#include "platform/posix/host_names.h"

namespace rz::platform::detail {
namespace {

// DOSDRIVES as taken at start: absolute, "" when it is not set.
struct DrivesFolder {
  bool taken = false;
  std::string path;
};

DrivesFolder& drives_setting() {
  static DrivesFolder folder;
  return folder;
}

std::string working_directory() {
  char buf[PATH_MAX];
  return getcwd(buf, sizeof buf) != nullptr ? std::string(buf) : std::string();
}

// Takes DOSDRIVES from the environment. False with a message (UTF-8, naming
// the variable and the folder) when it is set but empty, names no folder, or
// names a file: the drives would then be some other folder's, or none.
bool take_drives_folder(std::string& error) {
  DrivesFolder& folder = drives_setting();
  folder = {true, {}};
  const char* v = getenv("DOSDRIVES");
  if (v == nullptr) return true;
  const std::string given = v;
  if (given.empty()) {
    error = "A DOSDRIVES környezeti változó üres / DOSDRIVES is set but empty "
            "(a meghajtók mappáját kell megadnia / it must name the folder of the drives)";
    return false;
  }
  folder.path = given.front() == '/' ? given : working_directory() + "/" + given;
  struct stat st {};
  if (stat(folder.path.c_str(), &st) != 0) {
    error = "A DOSDRIVES mappája nem létezik / the folder of DOSDRIVES does not exist: DOSDRIVES=" + given +
            (given == folder.path ? std::string() : " (" + folder.path + ")");
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    error = "A DOSDRIVES nem mappát nevez meg / DOSDRIVES names no folder: DOSDRIVES=" + given +
            (given == folder.path ? std::string() : " (" + folder.path + ")");
    return false;
  }
  return true;
}

std::string drives_folder() {
  DrivesFolder& folder = drives_setting();
  if (!folder.taken) {
    std::string ignored;
    take_drives_folder(ignored);
  }
  return folder.path;
}

std::string join(const std::string& dir, const std::string& name) {
  if (!dir.empty() && dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

bool entry_exists(const std::string& host) {
  struct stat st {};
  return lstat(host.c_str(), &st) == 0;
}

// The entry of `dir` whose name equals `name` (code page 852) without regard
// to case.
bool find_folded(const std::string& dir, const std::string& name, std::string& found) {
  std::unique_ptr<DIR, int (*)(DIR*)> d(opendir(dir.c_str()), closedir);
  if (!d) return false;
  while (dirent* e = readdir(d.get())) {
    if (names_equal(name_of_host(e->d_name), name)) {
      found = e->d_name;
      return true;
    }
  }
  return false;
}

std::string real_path(const std::string& p) {
  char buf[PATH_MAX];
  if (realpath(p.c_str(), buf) == nullptr) return {};
  return buf;
}

}  // namespace

bool os_is_dir(const std::string& host) {
  struct stat st {};
  return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool os_drive_root(char letter, std::string& root) {
  std::string folder = drives_folder();
  std::string candidate;
  if (folder.empty()) {
    if (letter != 'C') return false;
    candidate = "/";
  } else {
    candidate = join(folder, std::string(1, static_cast<char>(letter + 32)) + ":");
  }
  if (!os_is_dir(candidate)) return false;
  root = candidate;
  return true;
}

int os_walk(const std::string& root, const std::vector<std::string>& names, std::string& host, bool& exists) {
  std::string cur = root;
  exists = true;
  for (std::size_t i = 0; i < names.size(); ++i) {
    bool last = i + 1 == names.size();
    std::string next = join(cur, host_name(names[i]));
    if (!entry_exists(next)) {
      std::string found;
      if (find_folded(cur, names[i], found)) {
        next = join(cur, found);
      } else if (last) {
        exists = false;
      } else {
        return 3;
      }
    }
    if (!last && !os_is_dir(next)) return 3;
    cur = std::move(next);
  }
  host = cur;
  return 0;
}

bool os_start_location(char& drive, std::string& dir, std::string& error) {
  if (!take_drives_folder(error)) return false;
  std::string cwd = real_path(".");
  if (cwd.empty()) {
    error = "The working directory cannot be read.";
    return false;
  }
  std::size_t best_len = 0;
  bool found = false;
  for (char l = 'C'; l <= 'Z'; ++l) {
    std::string root;
    if (!os_drive_root(l, root)) continue;
    std::string real = real_path(root);
    if (real.empty()) continue;
    if (real != "/" && real.back() == '/') real.pop_back();
    bool inside = real == "/" || cwd == real ||
                  (cwd.size() > real.size() && cwd.compare(0, real.size(), real) == 0 && cwd[real.size()] == '/');
    if (inside && (!found || real.size() > best_len)) {
      found = true;
      best_len = real.size();
      drive = l;
      dir = names_of_host_path(real == "/" ? cwd.substr(1) : cwd.substr(std::min(cwd.size(), real.size() + 1)));
    }
  }
  if (!found) {
    std::string folder = drives_folder();
    error = "The working directory " + cwd + " lies on no drive" +
            (folder.empty() ? std::string(".") : " of DOSDRIVES (" + folder + ").");
    return false;
  }
  return true;
}

void os_set_process_dir(const std::string& host) {
  if (chdir(host.c_str()) != 0) {
    // Only children started later see the process directory; the drive
    // table stays the truth for this program.
  }
}

}  // namespace rz::platform::detail
