// The private copies of a preview (preview.h, overlay_internal.h). The
// copies mirror the drives: drive C's file \DATA\A.DBF is kept as
// <folder>/C/DATA/A.DBF, under the real names' spelling, so that resolving
// a path among the copies finds them as the drive would.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/overlay_internal.h"
#include "platform/preview.h"
#include "platform/windows_path.h"

namespace rz::platform {
namespace {

struct OverlayState {
  bool on = false;
  std::string folder;                 // host folder of the copies
  std::set<std::string> real_files;   // keys of the files that stay real
  std::set<std::string> gone;         // keys of real files erased meanwhile
};

OverlayState& state() {
  static OverlayState s;
  return s;
}

// A path's identity: the drive and its names folded, so that two spellings
// of one name meet.
std::string key_of(const detail::AbsPath& abs) {
  std::string key(1, abs.drive);
  for (const std::string& name : abs.names) {
    key += '\\';
    for (char c : name) key += static_cast<char>(detail::fold_name_char(static_cast<unsigned char>(c)));
  }
  return key;
}

std::string key_in(const detail::AbsPath& dir, std::string_view name) {
  detail::AbsPath abs = dir;
  abs.names.emplace_back(name);
  return key_of(abs);
}

bool is_private(const std::string& host) {
  const std::string& f = state().folder;
  return !f.empty() && host.compare(0, f.size(), f) == 0 &&
         (host.size() == f.size() || host[f.size()] == detail::os_separator());
}

std::string private_drive(char letter) {
  return state().folder + detail::os_separator() + std::string(1, letter);
}

// The place among the copies of a real host path on `letter`'s drive.
std::string mirror_of(const std::string& real_host, char letter) {
  std::string root;
  if (!detail::drive_root(letter, root)) return {};
  std::string rest = real_host.size() > root.size() ? real_host.substr(root.size()) : std::string();
  while (!rest.empty() && (rest.front() == '/' || rest.front() == '\\')) rest.erase(0, 1);
  std::string mirror = private_drive(letter);
  if (!rest.empty()) mirror += detail::os_separator() + rest;
  return mirror;
}

// Makes the folders above a place among the copies.
void make_parents(const std::string& mirror) {
  const char sep = detail::os_separator();
  const std::size_t start = state().folder.size() + 1;
  for (std::size_t at = mirror.find(sep, start); at != std::string::npos; at = mirror.find(sep, at + 1)) {
    detail::os_make_host_dir(mirror.substr(0, at));
  }
}

bool named_real(const detail::AbsPath& abs) { return state().real_files.count(key_of(abs)) != 0; }

}  // namespace

namespace detail {

bool stays_real(std::string_view path) {
  if (!state().on) return false;
  const HostPath hp = resolve(path);
  return hp.error == 0 && named_real(hp.abs);
}

HostPath overlay_view(HostPath real) {
  OverlayState& s = state();
  if (!s.on || real.abs.drive == 0 || (real.error != 0 && real.error != kErrPathNotFound)) return real;
  if (named_real(real.abs)) return real;
  const bool real_ok = real.error == 0;
  // A copy, or a folder made in the preview, comes first; a folder that is
  // on the drive as well stays the real one (its lock, its free space).
  std::string own;
  bool own_exists = false;
  const std::string drive = private_drive(real.abs.drive);
  const int own_error = os_is_dir(drive) ? os_walk(drive, real.abs.names, own, own_exists) : kErrPathNotFound;
  if (own_error == 0 && own_exists) {
    if (real_ok && real.exists && os_is_dir(real.host) && os_is_dir(own)) return real;
    HostPath hp = std::move(real);
    hp.error = 0;
    hp.host = std::move(own);
    hp.exists = true;
    return hp;
  }
  if (real_ok && real.exists && s.gone.count(key_of(real.abs)) == 0) return real;
  if (real_ok) {
    // Missing (or erased in the preview): it would be made among the copies.
    HostPath hp = std::move(real);
    hp.host = mirror_of(hp.host, hp.abs.drive);
    hp.exists = false;
    make_parents(hp.host);
    return hp;
  }
  if (own_error == 0) {
    // In a folder that only the preview made.
    HostPath hp = std::move(real);
    hp.error = 0;
    hp.host = std::move(own);
    hp.exists = false;
    return hp;
  }
  return real;
}

bool kept_real(const HostPath& hp) {
  const OverlayState& s = state();
  return s.on && hp.error == 0 && hp.abs.drive != 0 && !is_private(hp.host) && !named_real(hp.abs);
}

int set_aside(HostPath& hp, Aside how) {
  if (!kept_real(hp)) return 0;
  // The copy takes the name the drive stores, as the file keeps it there.
  std::string mirror = mirror_of(hp.exists ? os_stored_spelling(hp.host) : hp.host, hp.abs.drive);
  if (mirror.empty()) return kErrPathNotFound;
  make_parents(mirror);
  int err = 0;
  if (hp.exists && os_is_dir(hp.host)) {
    err = os_make_host_dir(mirror);
  } else if (hp.exists && how == Aside::contents) {
    err = os_copy_host_file(hp.host, mirror);
  }
  if (err == 0) hp.host = std::move(mirror);
  return err;
}

void note_gone(const AbsPath& abs) {
  OverlayState& s = state();
  if (!s.on || abs.drive == 0 || named_real(abs)) return;
  std::string root, host;
  bool exists = false;
  if (drive_root(abs.drive, root) && os_walk(root, abs.names, host, exists) == 0 && exists) {
    s.gone.insert(key_of(abs));
  }
}

void merge_listing(const HostPath& dir, std::string_view mask, bool include_dirs, std::vector<DirEntry>& entries) {
  const OverlayState& s = state();
  if (!s.on || is_private(dir.host)) return;
  std::erase_if(entries, [&](const DirEntry& e) { return s.gone.count(key_in(dir.abs, e.name)) != 0; });
  const std::string mirror = mirror_of(dir.host, dir.abs.drive);
  if (mirror.empty() || !os_is_dir(mirror)) return;
  for (DirEntry& own : os_list(mirror, mask, include_dirs)) {
    bool replaced = false;
    for (DirEntry& e : entries) {
      if (!names_equal(e.name, own.name)) continue;
      // A folder that is on the drive too keeps the drive's entry.
      if (!(e.is_dir && own.is_dir)) e = own;
      replaced = true;
      break;
    }
    if (!replaced) entries.push_back(std::move(own));
  }
}

}  // namespace detail

std::unique_ptr<Preview> start_preview(const std::vector<std::string>& real_files, std::string& error) {
  OverlayState& s = state();
  if (s.on) {
    error = "a preview is already on";
    return nullptr;
  }
  std::set<std::string> keys;
  for (const std::string& path : real_files) {
    const detail::HostPath hp = detail::resolve(path);
    if (hp.abs.drive != 0) keys.insert(key_of(hp.abs));
  }
  std::string folder;
  if (!detail::os_make_private_dir(folder)) {
    error = "the preview's temporary folder cannot be made";
    return nullptr;
  }
  s.folder = folder;
  s.real_files = std::move(keys);
  s.gone.clear();
  s.on = true;
  return std::unique_ptr<Preview>(new Preview(std::move(folder)));
}

Preview::~Preview() {
  OverlayState& s = state();
  s.on = false;
  s.gone.clear();
  s.real_files.clear();
  s.folder.clear();
  detail::os_remove_tree(folder_);
}

bool preview_on() { return state().on; }

}  // namespace rz::platform
