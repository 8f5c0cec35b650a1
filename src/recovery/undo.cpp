#include "recovery/undo.h"

#include "recovery/backup_set.h"
#include "recovery/manifest.h"
#include "base/sha256.h"
#include "base/path_join.h"
#include "base/text_rules.h"
#include "platform/fs.h"
#include "platform/volume.h"

namespace rz::recovery {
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

const FileSum* listed(const std::vector<FileSum>& sums, std::string_view name) {
  for (const FileSum& s : sums) {
    if (equal_ignoring_case(s.name, name)) return &s;
  }
  return nullptr;
}

bool refuse(UndoResult& r, std::string_view name) {
  r.outcome = UndoResult::Outcome::changed;
  r.file = std::string(name);
  return false;
}

// A finished run: every file as the run left it (or as saved: put back by
// an undo that stopped half way); the created files are erased.
bool check_finished(std::string_view folder, const Manifest& m, UndoResult& r) {
  const auto restored_already = [&](const std::string& path, std::string_view name) {
    const FileSum* saved = listed(m.saved, name);
    return saved != nullptr && unchanged(path, *saved);
  };
  for (const FileSum& after : m.after) {
    const std::string path = join_path(folder, after.name);
    if (!unchanged(path, after) && !restored_already(path, after.name)) return refuse(r, after.name);
  }
  for (const std::string& name : m.removed) {
    const std::string path = join_path(folder, name);
    if (platform::file_exists(path) && !restored_already(path, name)) return refuse(r, name);
  }
  for (const FileSum& created : m.created) {
    const std::string path = join_path(folder, created.name);
    if (platform::file_exists(path) && !unchanged(path, created)) return refuse(r, created.name);
  }
  for (const FileSum& created : m.created) {
    if (platform::file_exists(join_path(folder, created.name))) r.erased.push_back(created.name);
  }
  return true;
}

// A run cut short: its manifest recorded each change before it was made.
// Every saved file holds what was saved or contents the run wrote there;
// a file the run made holds contents it wrote and is erased; a file it was
// changing in place may hold anything (its change may have stopped half
// way), and so may a run-made one.
bool check_cut_short(std::string_view folder, const Manifest& m, UndoResult& r) {
  const auto written_there = [&](const std::string& path, std::string_view name) {
    for (const FileSum& w : m.written) {
      if (equal_ignoring_case(w.name, name) && unchanged(path, w)) return true;
    }
    return false;
  };
  const auto changing = [&](std::string_view name) {
    for (const std::string& n : m.changing) {
      if (equal_ignoring_case(n, name)) return true;
    }
    return false;
  };
  for (const FileSum& saved : m.saved) {
    const std::string path = join_path(folder, saved.name);
    if (changing(saved.name)) continue;
    if (!platform::file_exists(path) || !(unchanged(path, saved) || written_there(path, saved.name)))
      return refuse(r, saved.name);
  }
  std::vector<std::string> made;
  for (const FileSum& w : m.written) made.push_back(w.name);
  for (const std::string& n : m.changing) made.push_back(n);
  for (const std::string& name : made) {
    const std::string path = join_path(folder, name);
    if (listed(m.saved, name) != nullptr || !platform::file_exists(path)) continue;
    bool known = false;
    for (const std::string& e : r.erased) known = known || equal_ignoring_case(e, name);
    if (known) continue;
    if (!changing(name) && !written_there(path, name)) return refuse(r, name);
    r.erased.push_back(name);
  }
  return true;
}

// Renames the backup folder so that a later undo passes it over.
bool set_aside(UndoResult& r) {
  if (const int err = platform::rename_dir(r.backup_dir, r.backup_dir + std::string(kUndoneSuffix)); err != 0) {
    r.outcome = UndoResult::Outcome::failed;
    r.file = r.backup_dir;
    r.error = err;
    return false;
  }
  return true;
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
  if (!platform::file_exists(manifest_path)) {
    // The first manifest is written once every file is saved, and nothing
    // is changed before: the run stopped while it saved.
    r.outcome = UndoResult::Outcome::untouched;
    if (!dry_run) set_aside(r);
    return r;
  }
  if (!platform::read_file(manifest_path, text) || !parse_manifest(text, m)) {
    r.outcome = UndoResult::Outcome::unreadable;
    r.file = manifest_path;
    return r;
  }

  // Everything is checked before anything is touched: the folder as the run
  // left it, and the saved copies as they were saved.
  if (!(m.complete ? check_finished(folder, m, r) : check_cut_short(folder, m, r))) return r;
  for (const FileSum& saved : m.saved) {
    if (!unchanged(join_path(r.backup_dir, saved.name), saved)) {
      r.outcome = UndoResult::Outcome::failed;
      r.file = join_path(r.backup_dir, saved.name);
      r.error = 13;  // the data is invalid
      return r;
    }
  }

  for (const FileSum& saved : m.saved) r.restored.push_back(saved.name);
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
  // A run cut short may have left the temporary files of a copy or an
  // index build.
  if (!m.complete) platform::erase_leftover_temp_files(folder);
  if (set_aside(r)) r.outcome = UndoResult::Outcome::restored;
  return r;
}

}  // namespace rz::recovery
