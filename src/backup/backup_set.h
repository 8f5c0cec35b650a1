// The backups of one run. Before the run first changes a file of a folder,
// every file there that the run may change is copied, byte for byte with its
// time stamps, into "<folder>\RIREZODO.BAK\<yyyymmdd-hhmmss>\" (one stamp
// per run), beside a manifest of what was saved. When the run is over, the
// manifest also records what the run left in their place, so that an undo
// can tell whether the folder was used since.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "backup/manifest.h"

namespace rz::backup {

inline constexpr std::string_view kBackupDir = "RIREZODO.BAK";
// Room kept free beyond the saved files (the manifest, the file system's
// own bookkeeping).
inline constexpr std::uint64_t kSpaceReserve = 1 << 20;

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
  BackupSet() = default;
  BackupSet(const BackupSet&) = delete;
  BackupSet& operator=(const BackupSet&) = delete;

  void set_enabled(bool on) { enabled_ = on; }
  bool enabled() const { return enabled_; }
  // The run's stamp ("20261216-195400"), fixed at the first backup.
  const std::string& stamp() const { return stamp_; }

  // Saves the plain files of `folder` matching any of `patterns` that are
  // not saved yet in this run. The first call for a folder checks the free
  // space first. Everything saved is flushed before this returns.
  Protection protect(std::string_view folder, const std::vector<std::string>& patterns);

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
  std::string make_backup_dir(std::string_view folder, int& error);

  bool enabled_ = true;
  std::string stamp_;
  std::vector<Folder> folders_;
};

// The plain files of `folder` matching any of `patterns`, each name once
// (compared without letter case), in the order found.
std::vector<std::string> matching_files(std::string_view folder, const std::vector<std::string>& patterns);
// Writes a manifest beside its files: to a temporary name, flushed, then put
// in place. 0 or the error number.
int write_manifest(std::string_view backup_dir, const Manifest& m);

}  // namespace rz::backup
