#include "backup/undo.h"

#include "backup/backup_set.h"
#include "backup/manifest.h"
#include "backup/sha256.h"
#include "base/path_join.h"
#include "platform/fs.h"
#include "platform/volume.h"

namespace rz::backup {
namespace {

// "yyyymmdd-hhmmss", optionally followed by "-n" (a second run in the same
// second).
bool is_stamp(std::string_view name) {
  if (name.size() < 15 || name[8] != '-') return false;
  for (std::size_t i = 0; i < 15; ++i) {
    if (i != 8 && (name[i] < '0' || name[i] > '9')) return false;
  }
  if (name.size() == 15) return true;
  if (name[15] != '-' || name.size() == 16) return false;
  for (std::size_t i = 16; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
  }
  return true;
}

// Orders stamps by time, and runs of one second by their number.
bool newer(std::string_view a, std::string_view b) {
  if (a.substr(0, 15) != b.substr(0, 15)) return a.substr(0, 15) > b.substr(0, 15);
  const auto number = [](std::string_view s) { return s.size() > 16 ? std::stoul(std::string(s.substr(16))) : 1ul; };
  return number(a) > number(b);
}

// True when the file is there with exactly this size and checksum.
bool unchanged(std::string_view path, const FileSum& expected) {
  FileSum now{expected.name, 0, {}};
  return sha256_file(path, now.size, now.sha256) && now.size == expected.size && now.sha256 == expected.sha256;
}

}  // namespace

std::string newest_backup(std::string_view folder) {
  const std::string parent = join_path(folder, kBackupDir);
  std::string best;
  for (const auto& e : platform::list_dir(join_path(parent, "*"), true)) {
    if (!e.is_dir || !is_stamp(e.name)) continue;
    if (best.empty() || newer(e.name, best)) best = e.name;
  }
  return best.empty() ? std::string() : join_path(parent, best);
}

UndoResult undo_folder(std::string_view folder, bool dry_run) {
  UndoResult r;
  r.backup_dir = newest_backup(folder);
  if (r.backup_dir.empty()) return r;

  std::string text;
  Manifest m;
  const std::string manifest_path = join_path(r.backup_dir, kManifestName);
  if (!platform::read_file(manifest_path, text) || !parse_manifest(text, m) || !m.complete) {
    r.outcome = UndoResult::Outcome::incomplete;
    r.file = manifest_path;
    return r;
  }

  // Everything is checked before anything is touched: the folder as the run
  // left it, and the saved copies as they were saved. A file already put
  // back by an undo that stopped half way counts as unchanged.
  const auto saved_as = [&m](std::string_view name) -> const FileSum* {
    for (const FileSum& s : m.saved) {
      if (s.name == name) return &s;
    }
    return nullptr;
  };
  const auto restored_already = [&](const std::string& path, std::string_view name) {
    const FileSum* saved = saved_as(name);
    return saved != nullptr && unchanged(path, *saved);
  };
  for (const FileSum& after : m.after) {
    const std::string path = join_path(folder, after.name);
    if (!unchanged(path, after) && !restored_already(path, after.name)) {
      r.outcome = UndoResult::Outcome::changed;
      r.file = after.name;
      return r;
    }
  }
  for (const std::string& name : m.removed) {
    const std::string path = join_path(folder, name);
    if (platform::file_exists(path) && !restored_already(path, name)) {
      r.outcome = UndoResult::Outcome::changed;
      r.file = name;
      return r;
    }
  }
  for (const FileSum& created : m.created) {
    const std::string path = join_path(folder, created.name);
    if (platform::file_exists(path) && !unchanged(path, created)) {
      r.outcome = UndoResult::Outcome::changed;
      r.file = created.name;
      return r;
    }
  }
  for (const FileSum& saved : m.saved) {
    if (!unchanged(join_path(r.backup_dir, saved.name), saved)) {
      r.outcome = UndoResult::Outcome::failed;
      r.file = join_path(r.backup_dir, saved.name);
      r.error = 13;  // the data is invalid
      return r;
    }
  }

  for (const FileSum& saved : m.saved) r.restored.push_back(saved.name);
  for (const FileSum& created : m.created) {
    if (platform::file_exists(join_path(folder, created.name))) r.erased.push_back(created.name);
  }
  if (dry_run) {
    r.outcome = UndoResult::Outcome::would;
    return r;
  }

  // Each file is put back in one step (the old or the whole saved file),
  // with the time stamps it had.
  for (const FileSum& saved : m.saved) {
    if (const int err = platform::copy_file(join_path(r.backup_dir, saved.name), join_path(folder, saved.name));
        err != 0) {
      r.outcome = UndoResult::Outcome::failed;
      r.file = saved.name;
      r.error = err;
      return r;
    }
  }
  for (const std::string& name : r.erased) {
    if (const int err = platform::erase_file(join_path(folder, name)); err != 0) {
      r.outcome = UndoResult::Outcome::failed;
      r.file = name;
      r.error = err;
      return r;
    }
  }
  if (const int err = platform::rename_dir(r.backup_dir, std::string(r.backup_dir) + std::string(kUndoneSuffix));
      err != 0) {
    r.outcome = UndoResult::Outcome::failed;
    r.file = r.backup_dir;
    r.error = err;
    return r;
  }
  r.outcome = UndoResult::Outcome::restored;
  return r;
}

}  // namespace rz::backup
