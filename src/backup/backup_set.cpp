#include "backup/backup_set.h"

#include <cstdio>

#include "backup/sha256.h"
#include "base/path_join.h"
#include "base/text_rules.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/volume.h"

namespace rz::backup {
namespace {

bool contains_name(const std::vector<std::string>& names, std::string_view name) {
  for (const auto& n : names) {
    if (equal_ignoring_case(n, name)) return true;
  }
  return false;
}

std::string stamp_now() {
  const platform::LocalTime t = platform::now();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d", t.date.year, t.date.month, t.date.day, t.hour,
                t.minute, t.second);
  return buf;
}

}  // namespace

std::vector<std::string> matching_files(std::string_view folder, const std::vector<std::string>& patterns) {
  std::vector<std::string> names;
  for (const auto& pattern : patterns) {
    for (const auto& entry : platform::list_dir(join_path(folder, pattern), false)) {
      if (!contains_name(names, entry.name)) names.push_back(entry.name);
    }
  }
  return names;
}

int write_manifest(std::string_view backup_dir, const Manifest& m) {
  return platform::write_file_atomic(join_path(backup_dir, kManifestName), format_manifest(m));
}

BackupSet::Folder* BackupSet::find(std::string_view folder) {
  // One backup per real folder, however a batch file spells it.
  for (auto& f : folders_) {
    if (platform::same_path(f.path, folder)) return &f;
  }
  return nullptr;
}

std::string BackupSet::make_backup_dir(std::string_view folder, int& error) {
  const std::string parent = join_path(folder, kBackupDir);
  if ((error = platform::make_dir(parent)) != 0) return parent;
  // Another run in the same second left its folder: this run takes a name
  // of its own beside it.
  std::string dir = join_path(parent, stamp_);
  for (int n = 2; platform::dir_exists(dir) || platform::file_exists(dir); ++n) {
    dir = join_path(parent, stamp_ + "-" + std::to_string(n));
  }
  error = platform::make_dir(dir);
  return dir;
}

Protection BackupSet::protect(std::string_view folder, const std::vector<std::string>& patterns) {
  Protection result;
  if (!enabled_) return result;
  Folder* known = find(folder);
  std::vector<std::string> names;
  for (const auto& name : matching_files(folder, patterns)) {
    bool saved = false;
    if (known != nullptr) {
      for (const auto& s : known->manifest.saved) saved = saved || equal_ignoring_case(s.name, name);
    }
    if (!saved) names.push_back(name);
  }

  if (known == nullptr) {
    std::uint64_t needed = kSpaceReserve;
    for (const auto& name : names) {
      for (const auto& e : platform::list_dir(join_path(folder, name), false)) needed += e.size;
    }
    std::uint64_t free = 0;
    if (platform::free_space(folder, free) && free < needed) {
      result.outcome = Protection::Outcome::short_space;
      result.needed = needed;
      result.free = free;
      return result;
    }
    // A folder too deep for the backup's own names gets nothing made in
    // it, not even an empty backup folder: its longest name is checked
    // before the first folder is made.
    std::string longest(kManifestName);
    for (const auto& name : names) {
      if (name.size() > longest.size()) longest = name;
    }
    const std::string deepest =
        join_path(join_path(join_path(folder, kBackupDir), "yyyymmdd-hhmmss-99"), longest);
    if (const int error = platform::path_error(deepest); error != 0) {
      result.outcome = Protection::Outcome::failed;
      result.file = join_path(folder, kBackupDir);
      result.error = error;
      return result;
    }
    if (stamp_.empty()) stamp_ = stamp_now();
    Folder f;
    f.path = std::string(folder);
    f.manifest.folder = f.path;
    int error = 0;
    f.backup_dir = make_backup_dir(folder, error);
    if (error != 0) {
      result.outcome = Protection::Outcome::failed;
      result.file = f.backup_dir;
      result.error = error;
      return result;
    }
    folders_.push_back(std::move(f));
    known = &folders_.back();
  }

  for (const auto& p : patterns) {
    if (!contains_name(known->manifest.patterns, p)) known->manifest.patterns.push_back(p);
  }
  for (const auto& name : names) {
    const std::string source = join_path(folder, name);
    const std::string copy = join_path(known->backup_dir, name);
    FileSum sum{name, 0, {}};
    int error = platform::copy_file(source, copy);
    // A file another program holds cannot be changed by this run either
    // (it opens what it changes exclusively): it is passed over, and the
    // run reports it when it gets there.
    if (error == platform::kErrSharingViolation || error == platform::kErrLockViolation) {
      result.held.push_back(name);
      continue;
    }
    // What was saved is read back: the manifest holds the copy's checksum,
    // and it must be the original's.
    FileSum original{name, 0, {}};
    if (error == 0 && (!sha256_file(copy, sum.size, sum.sha256) ||
                       !sha256_file(source, original.size, original.sha256) || !(sum == original))) {
      error = 30;  // read fault
    }
    if (error != 0) {
      result.outcome = Protection::Outcome::failed;
      result.file = source;
      result.error = error;
      return result;
    }
    known->manifest.saved.push_back(sum);
  }
  if (const int error = write_manifest(known->backup_dir, known->manifest); error != 0) {
    result.outcome = Protection::Outcome::failed;
    result.file = join_path(known->backup_dir, kManifestName);
    result.error = error;
    return result;
  }
  result.outcome = Protection::Outcome::saved;
  result.backup_dir = known->backup_dir;
  return result;
}

void BackupSet::finish() {
  for (auto& f : folders_) {
    Manifest& m = f.manifest;
    if (m.complete) continue;
    m.after.clear();
    m.removed.clear();
    m.created.clear();
    const std::vector<std::string> now = matching_files(f.path, m.patterns);
    for (const auto& s : m.saved) {
      FileSum sum{s.name, 0, {}};
      if (!contains_name(now, s.name)) {
        m.removed.push_back(s.name);
        continue;
      }
      // A file that cannot be read now gets a checksum no file has, so that
      // an undo never takes it for what the run left.
      if (!sha256_file(join_path(f.path, s.name), sum.size, sum.sha256)) sum.sha256 = std::string(64, '0');
      m.after.push_back(sum);
    }
    for (const auto& name : now) {
      bool saved = false;
      for (const auto& s : m.saved) saved = saved || equal_ignoring_case(s.name, name);
      FileSum sum{name, 0, {}};
      if (!saved && sha256_file(join_path(f.path, name), sum.size, sum.sha256)) m.created.push_back(sum);
    }
    m.complete = true;
    write_manifest(f.backup_dir, m);
  }
}

std::vector<std::string> BackupSet::backup_dirs() const {
  std::vector<std::string> out;
  for (const auto& f : folders_) out.push_back(f.backup_dir);
  return out;
}

}  // namespace rz::backup
