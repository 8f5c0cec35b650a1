// Undo: puts a folder back as the newest backup of it found it, when
// nothing there changed since the run that made the backup, whether that
// run finished or was cut short.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rz::recovery {

// The name a backup folder gets once it has been restored, so that a later
// undo passes it over: "<stamp>" + kUndoneSuffix.
inline constexpr std::string_view kUndoneSuffix = ".VISSZAVONVA";

struct UndoResult {
  enum class Outcome {
    none,        // no backup to restore (none made, or all undone already)
    restored,    // every saved file is back, every created file gone
    would,       // a dry run: `restored` and `erased` say what would happen
    untouched,   // the run stopped while it saved the files, before it
                 // changed any: nothing to put back (a real undo sets the
                 // backup aside all the same)
    changed,     // refused: `file` is neither what the run found nor what
                 // it wrote there
    unreadable,  // refused: the manifest `file` cannot be read
    failed,      // a file could not be put back (`file`, `error`); the
                 // backup stays as it was, so the undo can be repeated
  };
  Outcome outcome = Outcome::none;
  std::string backup_dir;            // the backup concerned
  std::vector<std::string> restored;  // names put back (or to be)
  std::vector<std::string> erased;    // names of created files removed (or to be)
  std::string file;
  int error = 0;
};

// The newest backup folder of `folder` that is not undone yet ("" when none).
std::string newest_backup(std::string_view folder);

// Restores the newest backup of `folder`. A dry run checks the same and
// changes nothing. The backup of a run that was cut short is restored from
// what its manifest recorded before each change (a file may hold what was
// saved or any contents the run wrote there; one it was changing in place,
// anything); the temporary files such a run leaves go too. The folder's
// replacement journal is the caller's to settle first.
UndoResult undo_folder(std::string_view folder, bool dry_run);

}  // namespace rz::recovery
