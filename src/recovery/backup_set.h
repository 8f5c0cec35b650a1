// The backups of one run. Before the run first changes a file of a folder,
// every file there that the run may change is copied, byte for byte with its
// time stamps, into "<folder>\RIREZODO.BAK\<yyyymmdd-hhmmss>\" (one stamp
// per run), beside a manifest of what was saved. While the run works, the
// manifest records each change before it is made (the contents a file is
// given, or that a file is being changed in place); when the run is over, it
// records what the run left in their place. So an undo can tell the run's
// own changes from later work in the application, also when the run was
// cut short.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "recovery/manifest.h"

namespace rz::recovery {

inline constexpr std::string_view kBackupDir = "RIREZODO.BAK";
// Room kept free beyond the saved files (the manifest, the file system's
// own bookkeeping).
inline constexpr std::uint64_t kSpaceReserve = 1 << 20;

// A file the run is about to give the contents of another (a staged file,
// a file to copy).
struct Replacing {
  std::string target;
  std::string content;
  // The content's size and SHA-256 when the caller took them as it last
  // read the file (empty: read from `content` here).
  std::uint64_t size = 0;
  std::string sha256{};
};

struct Protection {
  enum class Outcome {
    saved,        // every matching file is in the backup folder, but those
                  // another program holds (which the run cannot change)
    off,          // backups are turned off: nothing saved
    short_space,  // too little free space: nothing saved, the folder stays untouched
    failed,       // a file could not be saved: the folder stays untouched
  };
  Outcome outcome = Outcome::off;
  std::uint64_t needed = 0;  // short_space: bytes needed and bytes free
  std::uint64_t free = 0;
  std::string file;          // failed: the file (or folder) concerned
  int error = 0;             //         and the error number
  std::string backup_dir;    // saved: "<folder>\RIREZODO.BAK\<stamp>"
  std::vector<std::string> held;  // saved: files passed over, held by another program
};

class BackupSet {
 public:
  // A set is reachable by record_replacing (below) while it exists.
  BackupSet();
  ~BackupSet();
  BackupSet(const BackupSet&) = delete;
  BackupSet& operator=(const BackupSet&) = delete;

  void set_enabled(bool on) { enabled_ = on; }
  // The run's stamp ("20261216-195400"), fixed at the first backup.
  const std::string& stamp() const { return stamp_; }

  // Saves the plain files of `folder` matching any of `patterns` that are
  // not saved yet in this run. The first call for a folder checks the free
  // space first. Everything saved is flushed before this returns.
  Protection protect(std::string_view folder, const std::vector<std::string>& patterns);

  // What the run is about to do to files (paths as the table layer takes
  // them) of folders this set protects, recorded in each folder's manifest
  // and flushed before the change is made (one write per folder and call).
  // A file of the folder that is not saved yet (no pattern named it) is
  // saved first. Each returns 0 or the error number, and then the change
  // must not be made. Files of folders this set does not protect are not
  // recorded.
  //  - each target is to get the contents of its file `content` (a
  //    replacement or a copy; the target may be new);
  int record_replacing(const std::vector<Replacing>& files);
  //  - the files are to be changed in place, from now until record_changed;
  int record_changing(const std::vector<std::string>& paths);
  //  - the changes in place are over: the files' contents now.
  int record_changed(const std::vector<std::string>& paths);
  // True when the file lies in a folder this set protects.
  bool protects(std::string_view path);

  // Completes every manifest with what the run left in place. Call once,
  // when every table is closed.
  void finish();

  // The backup folders made so far.
  std::vector<std::string> backup_dirs() const;

 private:
  struct Folder {
    std::string path;        // as first given
    std::string backup_dir;  // "<path>\RIREZODO.BAK\<stamp>"
    Manifest manifest;
  };
  Folder* find(std::string_view folder);
  // The protected folder a file lies in (null when none), and the file's
  // name in it (as listed when it is there).
  Folder* folder_of(std::string_view path, std::string& name);
  std::string make_backup_dir(std::string_view folder, int& error);
  // Copies one file of the folder into the backup and lists it as saved
  // (the manifest is not written). 0 or the error number.
  static int save(Folder& f, const std::string& name);
  // Saves a file the run is about to change, unless it is saved already,
  // the run made it, or it is not there.
  static int save_before_change(Folder& f, const std::string& name);
  // Writes the manifest of each folder in `changed` once, flushed.
  static int write_records(const std::vector<Folder*>& changed);

  bool enabled_ = true;
  std::string stamp_;
  std::vector<Folder> folders_;
};

// The plain files of `folder` matching any of `patterns`, each name once
// (compared without letter case), in the order found.
std::vector<std::string> matching_files(std::string_view folder, const std::vector<std::string>& patterns);
// Writes a manifest beside its files: to a temporary name, flushed, then put
// in place, and the folder flushed. 0 or the error number.
int write_manifest(std::string_view backup_dir, const Manifest& m);

// BackupSet::record_replacing of the sets that protect the targets'
// folders (a target no set protects is not recorded): for the file steps
// that know only paths (the replacement journal, file copies), so that every
// replacement a run makes is recorded however it is reached.
int record_replacing(const std::vector<Replacing>& files);

}  // namespace rz::recovery
