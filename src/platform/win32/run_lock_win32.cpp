#include <windows.h>

#include "platform/drives_internal.h"
#include "platform/run_lock.h"

namespace rz::platform {

namespace {

class HeldFile final : public RunLock {
 public:
  explicit HeldFile(HANDLE h) : h_(h) {}
  ~HeldFile() override { CloseHandle(h_); }

 private:
  HANDLE h_;
};

}  // namespace

RunLockResult lock_for_run(std::string_view dir) {
  const detail::HostPath hp = detail::resolve(dir);
  if (hp.error != 0 || !hp.exists || !detail::os_is_dir(hp.host)) return {};
  std::string path = hp.host;
  if (!path.empty() && path.back() != '\\') path += '\\';
  path += "RIREZODO.LCK";
  // No sharing at all: a second run's open fails with a sharing violation
  // for as long as this handle lives; the file goes with the handle.
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD err = GetLastError();
    const bool held = err == ERROR_SHARING_VIOLATION || err == ERROR_ACCESS_DENIED;
    return {nullptr, held ? LockOutcome::held_elsewhere : LockOutcome::failed};
  }
  return {std::make_unique<HeldFile>(h), LockOutcome::taken};
}

}  // namespace rz::platform
