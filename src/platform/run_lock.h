// A lock that says "a run is working here": held by this process on a
// directory (the start directory, an application directory) and refused to
// any other process that asks for the same directory meanwhile. It is an
// operating-system lock, so it goes when the holder ends, however it ends;
// no stale lock file can stop a later run.
#pragma once

#include <memory>
#include <string_view>

namespace rz::platform {

class RunLock {
 public:
  virtual ~RunLock() = default;
  RunLock() = default;
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;
};

enum class LockOutcome { taken, held_elsewhere, failed };

struct RunLockResult {
  std::unique_ptr<RunLock> lock;  // null unless taken
  LockOutcome outcome = LockOutcome::failed;
};

// Takes the run lock of an existing directory. On Linux the directory itself
// is locked (flock), nothing is written. On Windows a named object of the
// machine is held for the directory, and a hidden file "RIREZODO.LCK" held
// open unshared, which disappears when it is closed and keeps out runs of
// other machines on a shared folder; in a preview (preview.h) that file is
// only looked for, not made, so that the directory stays as it was.
RunLockResult lock_for_run(std::string_view dir);

}  // namespace rz::platform
