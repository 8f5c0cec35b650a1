// The drive table: current drive, per-drive current directory, test
// mappings of drives to folders, and path resolution on top of them.
#include <array>
#include <optional>

#include "platform/drives_internal.h"
#include "platform/fs.h"
#include "platform/overlay_internal.h"
#include "platform/testing.h"
#include "platform/windows_path.h"

namespace rz::platform {
namespace {

// Process-wide drive state, made on first use by table(). started says whether the start location
// has been taken, and roots holds each letter's host folder only while mapped is set.
struct DriveTable {
  bool started = false;
  char current = 'C';
  std::array<std::string, 26> dirs;  // per drive, "A\B" form
  bool mapped = false;               // set_drives is in force
  // Indexed by slot(letter). Under a test mapping an empty entry means the drive does not exist.
  std::array<std::optional<std::string>, 26> roots;
};

DriveTable& table() {
  static DriveTable t;
  return t;
}

// Gives 0 for 'A' through 25 for 'Z'. Callers check valid_letter first, since any other character
// gives an index outside the arrays.
std::size_t slot(char upper) { return static_cast<std::size_t>(upper - 'A'); }

bool valid_letter(char c) { return c >= 'A' && c <= 'Z'; }

// Only ASCII a-z are raised, by 32, the distance to A-Z. Every other byte comes back unchanged, so
// valid_letter rejects it afterwards.
char upper_letter(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 32);
  return c;
}

// Takes the start location the first time anything asks for it.
DriveTable& started_table(std::string* error = nullptr) {
  DriveTable& t = table();
  if (!t.started) {
    t.started = true;
    // Every drive's directory starts at the root; only the start drive gets a directory from the
    // system.
    t.dirs.fill({});
    char drive = 'C';
    std::string dir, message;
    if (detail::os_start_location(drive, dir, message)) {
      t.current = drive;
      t.dirs[slot(drive)] = dir;
    } else if (error != nullptr) {
      *error = message;
      // With an error pointer the failure is reported and started is cleared, so a later call
      // tries again. Without one the table counts as started, with drive C: at its root.
      t.started = false;
    }
  }
  return t;
}

}  // namespace

// Clearing started makes the start location be taken again, even after earlier use; the result is
// whether that succeeded.
bool init(std::string& error) {
  DriveTable& t = table();
  t.started = false;
  error.clear();
  started_table(&error);
  return t.started;
}

namespace detail {

bool drive_root(char letter, std::string& root) {
  DriveTable& t = started_table();
  char l = upper_letter(letter);
  if (!valid_letter(l)) return false;
  // Under a test mapping only the listed letters exist, and each only while its folder is a
  // directory on the host.
  if (t.mapped) {
    if (!t.roots[slot(l)]) return false;
    root = *t.roots[slot(l)];
    return os_is_dir(root);
  }
  return os_drive_root(l, root);
}

HostPath resolve(std::string_view path) {
  DriveTable& t = started_table();
  HostPath hp;
  // Relative paths are completed with the current drive and that drive's stored directory. A
  // letter outside A-Z yields no directory.
  hp.error = make_absolute(path, t.current,
                           [&t](char d) { return valid_letter(d) ? t.dirs[slot(d)] : std::string(); }, hp.abs);
  if (hp.error != 0) return hp;
  std::string root;
  // A path on a drive that does not exist reports 3, the same as a missing directory on the way.
  if (!drive_root(hp.abs.drive, root)) {
    hp.error = kErrPathNotFound;
    return hp;
  }
  std::string host;
  bool exists = false;
  // On a nonzero error, host and exists keep their defaults, so the result names nothing.
  hp.error = os_walk(root, hp.abs.names, host, exists);
  if (hp.error == 0) {
    hp.host = std::move(host);
    hp.exists = exists;
  }
  // In a preview the changes made so far are seen.
  return overlay_view(std::move(hp));
}

}  // namespace detail

char current_drive() { return started_table().current; }

bool drive_exists(char letter) {
  std::string root;
  return detail::drive_root(letter, root);
}

namespace {

// Outside tests the process's own working directory follows the current
// drive and directory, so that programs it starts begin there too.
void follow_with_process_dir() {
  DriveTable& t = started_table();
  if (t.mapped) return;
  // "X:." names the current directory of drive X, so this turns the stored current directory into
  // its host folder.
  detail::HostPath hp = detail::resolve(std::string(1, t.current) + ":.");
  if (hp.error == 0 && hp.exists) detail::os_set_process_dir(hp.host);
}

}  // namespace

bool change_drive(char letter) {
  char l = upper_letter(letter);
  if (!drive_exists(l)) return false;
  // drive_exists has already started the table, so taking the start location cannot overwrite this
  // letter afterwards.
  started_table().current = l;
  follow_with_process_dir();
  return true;
}

std::string current_dir(char drive) {
  char l = upper_letter(drive);
  // An empty string stands both for a missing drive and for a drive at its root.
  if (!drive_exists(l)) return {};
  return started_table().dirs[slot(l)];
}

int change_dir(std::string_view path) {
  detail::HostPath hp = detail::resolve(path);
  if (hp.error != 0) return hp.error;
  if (!hp.exists) return kErrFileNotFound;
  if (!detail::os_is_dir(hp.host)) return kErrDirectory;
  DriveTable& t = started_table();
  // Stored in "A\B" form, with no drive and no outer backslashes. A path on another drive updates
  // that drive's entry, and the current drive stays.
  t.dirs[slot(hp.abs.drive)] = hp.abs.dir_text();
  // The process directory tracks only the current drive, so changing another drive's directory
  // leaves it alone.
  if (hp.abs.drive == t.current) follow_with_process_dir();
  return 0;
}

namespace {

int absolute(std::string_view path, detail::AbsPath& abs) {
  DriveTable& t = started_table();
  return detail::make_absolute(path, t.current,
                               [&t](char d) { return valid_letter(d) ? t.dirs[slot(d)] : std::string(); }, abs);
}

}  // namespace

std::string fold_name(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = static_cast<char>(detail::fold_name_char(static_cast<unsigned char>(c)));
  return out;
}

std::string full_path(std::string_view path) {
  detail::AbsPath abs;
  if (absolute(path, abs) != 0) return {};
  // For example, "\ADAT\CEG2" on drive D gives "D:\" followed by "ADAT\CEG2".
  return std::string{abs.drive, ':', '\\'} + abs.dir_text();
}

std::string folder_of(std::string_view path) {
  detail::AbsPath abs;
  if (absolute(path, abs) != 0) return {};
  // Dropping the last name gives the containing folder. A root has no names and stays the root,
  // "D:\".
  if (!abs.names.empty()) abs.names.pop_back();
  return std::string{abs.drive, ':', '\\'} + abs.dir_text();
}

int path_error(std::string_view path) {
  detail::AbsPath abs;
  return absolute(path, abs);
}

std::string path_key(std::string_view path) {
  const std::string full = full_path(path);
  // A malformed path has no full path, so its own spelling is folded instead.
  return fold_name(full.empty() ? path : full);
}

bool same_path(std::string_view a, std::string_view b) { return path_key(a) == path_key(b); }

namespace testing {
namespace {
std::optional<DriveTable> saved_table;
}

bool set_drives(const std::vector<std::pair<char, std::string>>& roots, char drive,
                std::string_view dir, std::string* error) {
  DriveTable& t = started_table();
  // Only the first call saves, so after several set_drives calls reset_drives still returns to the
  // table as it was before any mapping.
  if (!saved_table) saved_table = t;
#if RZ_FAULT_INJECTION
  clear_faults();
#endif
  DriveTable next;
  next.started = true;
  next.mapped = true;
  for (const auto& [letter, root] : roots) {
    char l = upper_letter(letter);
    // Letters outside A-Z are dropped, and a repeated letter keeps its last root.
    if (valid_letter(l)) next.roots[slot(l)] = root;
  }
  next.current = upper_letter(drive);
  // The new table is installed before the checks because drive_exists and change_dir read it; if a
  // check below fails, the new table stays in force.
  t = next;
  if (!drive_exists(next.current)) {
    if (error != nullptr) *error = std::string("drive ") + next.current + ": does not exist";
    return false;
  }
  while (!dir.empty() && (dir.front() == '\\' || dir.front() == '/')) dir.remove_prefix(1);
  // change_dir also rejects a missing or non-directory path. Under the mapping it does not move
  // the process directory.
  int err = change_dir(std::string(1, next.current) + ":\\" + std::string(dir));
  if (err != 0) {
    if (error != nullptr) *error = "cannot enter " + std::string(dir) + " (error " + std::to_string(err) + ")";
    return false;
  }
  return true;
}

void add_drive(char letter, const std::string& root) {
  DriveTable& t = started_table();
  char l = upper_letter(letter);
  // Does nothing unless a mapping from set_drives is in force.
  if (!t.mapped || !valid_letter(l)) return;
  t.roots[slot(l)] = root;
  // The added drive's current directory starts at its root.
  t.dirs[slot(l)].clear();
}

void reset_drives() {
  // Without a saved table the drive table stays as it is.
  if (saved_table) {
    table() = *saved_table;
    saved_table.reset();
  }
#if RZ_FAULT_INJECTION
  clear_faults();
#endif
}

// Empty when the path cannot be resolved.
std::string host_path(std::string_view path) { return detail::resolve(path).host; }

}  // namespace testing
}  // namespace rz::platform
