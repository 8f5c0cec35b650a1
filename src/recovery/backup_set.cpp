#include "recovery/backup_set.h"

#include <algorithm>
#include <cstdio>

#include "recovery/undo.h"
#include "base/path_join.h"
#include "base/sha256.h"
#include "base/text_rules.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/volume.h"

namespace rz::recovery {
namespace {

bool contains_name(const std::vector<std::string>& names, std::string_view name) {
  for (const auto& n : names) {
    if (equal_ignoring_case(n, name)) return true;
  }
  return false;
}

// The sets that exist now, the newest last: record_replacing asks each.
std::vector<BackupSet*>& live_sets() {
  static std::vector<BackupSet*> sets;
  return sets;
}

bool lists_name(const std::vector<FileSum>& sums, std::string_view name) {
  return std::any_of(sums.begin(), sums.end(), [name](const FileSum& s) { return equal_ignoring_case(s.name, name); });
}

bool is_saved(const Manifest& m, std::string_view name) { return lists_name(m.saved, name); }

// A file this run wrote that was not there before it.
bool made_by_run(const Manifest& m, std::string_view name) {
  if (is_saved(m, name)) return false;
  return contains_name(m.changing, name) || lists_name(m.written, name);
}

// A file another program holds cannot be saved, nor changed by the run (it
// opens what it changes exclusively): its change fails on its own, and it
// is not recorded (an undo would take an unsaved file the run changed for
// one it made).
bool held(int error) { return error == platform::kErrSharingViolation || error == platform::kErrLockViolation; }

// Flushes a file's contents to the device (as far as it can be opened for
// that).
void flush_file(const std::string& path) {
  platform::OpenResult r = platform::open_file(path, platform::Share::shared, platform::Access::read_write);
  if (r.file) r.file->sync();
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
  if (const int err = platform::write_file_atomic(join_path(backup_dir, kManifestName), format_manifest(m)); err != 0)
    return err;
  // The manifest's new name reaches the disk before the change it records.
  return platform::flush_dir(backup_dir);
}

int record_replacing(const std::vector<Replacing>& files) {
  const std::vector<BackupSet*>& sets = live_sets();
  std::vector<bool> taken(files.size(), false);
  for (auto it = sets.rbegin(); it != sets.rend(); ++it) {
    std::vector<Replacing> mine;
    for (std::size_t i = 0; i < files.size(); ++i) {
      if (!taken[i] && (*it)->protects(files[i].target)) {
        taken[i] = true;
        mine.push_back(files[i]);
      }
    }
    if (mine.empty()) continue;
    if (const int err = (*it)->record_replacing(mine); err != 0) return err;
  }
  return 0;
}

BackupSet::BackupSet() { live_sets().push_back(this); }

BackupSet::~BackupSet() { std::erase(live_sets(), this); }

BackupSet::Folder* BackupSet::find(std::string_view folder) {
  // One backup per real folder, however a batch file spells it.
  for (auto& f : folders_) {
    if (platform::same_path(f.path, folder)) return &f;
  }
  return nullptr;
}

bool BackupSet::protects(std::string_view path) {
  std::string name;
  return folder_of(path, name) != nullptr;
}

BackupSet::Folder* BackupSet::folder_of(std::string_view path, std::string& name) {
  if (folders_.empty()) return nullptr;
  // The table layer names files relative to the current directory.
  const std::string full = platform::full_path(path);
  if (full.empty()) return nullptr;
  const std::size_t cut = full.rfind('\\');
  Folder* f = find(platform::folder_of(full));
  if (f == nullptr) return nullptr;
  name = full.substr(cut + 1);
  for (const auto& e : platform::list_dir(full, false)) name = e.name;
  return f;
}

int BackupSet::save(Folder& f, const std::string& name) {
  // The original is read once: hashed as it is copied.
  Sha256 sha;
  if (const int error = platform::copy_file(join_path(f.path, name), join_path(f.backup_dir, name),
                                            [&sha](const char* p, std::size_t n) { sha.update(p, n); });
      error != 0)
    return error;
  const FileSum sum{name, sha.size(), sha.hex()};
  // The copy is read back: what the manifest names must be what was saved.
  FileSum copied{name, 0, {}};
  if (!sha256_file(join_path(f.backup_dir, name), copied.size, copied.sha256) || !(copied == sum))
    return 30;  // read fault
  f.manifest.saved.push_back(sum);
  return 0;
}

int BackupSet::save_before_change(Folder& f, const std::string& name) {
  if (is_saved(f.manifest, name) || made_by_run(f.manifest, name)) return 0;
  if (!platform::file_exists(join_path(f.path, name))) return 0;
  return save(f, name);
}

int BackupSet::write_records(const std::vector<Folder*>& changed) {
  for (const Folder* f : changed) {
    if (const int err = write_manifest(f->backup_dir, f->manifest); err != 0) return err;
  }
  return 0;
}

int BackupSet::record_replacing(const std::vector<Replacing>& files) {
  std::vector<Folder*> changed;
  for (const Replacing& r : files) {
    std::string name;
    Folder* f = folder_of(r.target, name);
    if (f == nullptr) continue;
    if (const int err = save_before_change(*f, name); held(err)) {
      continue;
    } else if (err != 0) {
      return err;
    }
    FileSum sum{name, r.size, r.sha256};
    if (sum.sha256.empty() && !sha256_file(r.content, sum.size, sum.sha256)) return 30;  // read fault
    std::vector<FileSum>& written = f->manifest.written;
    if (std::find(written.begin(), written.end(), sum) != written.end()) continue;
    written.push_back(sum);
    if (std::find(changed.begin(), changed.end(), f) == changed.end()) changed.push_back(f);
  }
  return write_records(changed);
}

int BackupSet::record_changing(const std::vector<std::string>& paths) {
  std::vector<Folder*> changed;
  for (const std::string& path : paths) {
    std::string name;
    Folder* f = folder_of(path, name);
    if (f == nullptr) continue;
    if (const int err = save_before_change(*f, name); held(err)) {
      continue;
    } else if (err != 0) {
      return err;
    }
    if (contains_name(f->manifest.changing, name)) continue;
    f->manifest.changing.push_back(name);
    if (std::find(changed.begin(), changed.end(), f) == changed.end()) changed.push_back(f);
  }
  return write_records(changed);
}

int BackupSet::record_changed(const std::vector<std::string>& paths) {
  std::vector<Folder*> changed;
  for (const std::string& path : paths) {
    std::string name;
    Folder* f = folder_of(path, name);
    if (f == nullptr) continue;
    // Only what was recorded as being changed (not a held file).
    if (!contains_name(f->manifest.changing, name)) continue;
    FileSum sum{name, 0, {}};
    // A file that cannot be read now stays "being changed": whatever it
    // holds, it is the run's doing.
    if (!sha256_file(join_path(f->path, name), sum.size, sum.sha256)) continue;
    std::erase_if(f->manifest.changing, [&name](const std::string& n) { return equal_ignoring_case(n, name); });
    std::vector<FileSum>& written = f->manifest.written;
    if (std::find(written.begin(), written.end(), sum) == written.end()) written.push_back(sum);
    if (std::find(changed.begin(), changed.end(), f) == changed.end()) changed.push_back(f);
  }
  return write_records(changed);
}

std::string BackupSet::make_backup_dir(std::string_view folder, int& error) {
  const std::string parent = join_path(folder, kBackupDir);
  if ((error = platform::make_dir(parent)) != 0) return parent;
  // Another run in the same second left its folder (or an undo set it
  // aside under the undone name): this run takes a name of its own beside
  // it, so that its own undo can set it aside too.
  const auto taken = [](const std::string& dir) {
    const std::string undone = dir + std::string(kUndoneSuffix);
    return platform::dir_exists(dir) || platform::file_exists(dir) || platform::dir_exists(undone) ||
           platform::file_exists(undone);
  };
  std::string dir = join_path(parent, stamp_);
  for (int n = 2; taken(dir); ++n) dir = join_path(parent, stamp_ + "-" + std::to_string(n));
  error = platform::make_dir(dir);
  return dir;
}

Protection BackupSet::protect(std::string_view folder, const std::vector<std::string>& patterns) {
  Protection result;
  if (!enabled_) return result;
  Folder* known = find(folder);
  std::vector<std::string> names;
  for (const auto& name : matching_files(folder, patterns)) {
    // Saved already, or made by this run (no original to keep).
    if (known == nullptr || !(is_saved(known->manifest, name) || made_by_run(known->manifest, name)))
      names.push_back(name);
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
    const int error = save(*known, name);
    // A file another program holds cannot be changed by this run either
    // (it opens what it changes exclusively): it is passed over, and the
    // run reports it when it gets there.
    if (held(error)) {
      result.held.push_back(name);
      continue;
    }
    if (error != 0) {
      result.outcome = Protection::Outcome::failed;
      result.file = join_path(folder, name);
      result.error = error;
      return result;
    }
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
    std::vector<std::string> now = matching_files(f.path, m.patterns);
    // Files the run wrote that no pattern names.
    for (const auto& w : m.written) {
      if (!contains_name(now, w.name) && platform::file_exists(join_path(f.path, w.name))) now.push_back(w.name);
    }
    for (const auto& name : m.changing) {
      if (!contains_name(now, name) && platform::file_exists(join_path(f.path, name))) now.push_back(name);
    }
    // What the record names must be what the disk holds: the tables are
    // written without a flush of their own.
    for (const auto& name : now) flush_file(join_path(f.path, name));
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
      FileSum sum{name, 0, {}};
      if (!is_saved(m, name) && sha256_file(join_path(f.path, name), sum.size, sum.sha256)) m.created.push_back(sum);
    }
    m.written.clear();
    m.changing.clear();
    m.complete = true;
    write_manifest(f.backup_dir, m);
  }
}

std::vector<std::string> BackupSet::backup_dirs() const {
  std::vector<std::string> out;
  for (const auto& f : folders_) out.push_back(f.backup_dir);
  return out;
}

}  // namespace rz::recovery
