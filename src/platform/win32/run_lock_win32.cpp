#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/drives_internal.h"
#include "platform/fs.h"
#include "platform/preview.h"
#include "platform/run_lock.h"
#include "platform/win32/names_win32.h"

namespace rz::platform {

namespace {

// The handles that make the lock; each goes with this object.
class HeldHandles final : public RunLock {
 public:
  HeldHandles(HANDLE mutex, HANDLE file) : mutex_(mutex), file_(file) {}
  ~HeldHandles() override {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    CloseHandle(mutex_);
  }

 private:
  HANDLE mutex_;
  HANDLE file_;
};

// The name of the directory's lock among the machine's named objects, for
// every session: the folder's path on the host with its letters folded
// (fold_name, the rule every name comparison uses), hashed into a name of
// fixed length (a path may be longer than a name may be).
std::wstring lock_name(std::string_view folder_key) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : folder_key) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  static const wchar_t kDigits[] = L"0123456789ABCDEF";
  std::wstring name = L"Global\\RIREZODO.LCK-";
  for (int shift = 60; shift >= 0; shift -= 4) name += kDigits[(hash >> shift) & 0xF];
  return name;
}

// The machine-wide half of the lock. Null when another process holds it.
HANDLE take_named_lock(std::string_view folder_key, LockOutcome& outcome) {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, lock_name(folder_key).c_str());
  if (mutex == nullptr) {
    // Made by another user's run, which this user may not open.
    outcome = GetLastError() == ERROR_ACCESS_DENIED ? LockOutcome::held_elsewhere : LockOutcome::failed;
    return nullptr;
  }
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    outcome = LockOutcome::held_elsewhere;
    return nullptr;
  }
  return mutex;
}

bool held_against(DWORD error) { return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED; }

}  // namespace

RunLockResult lock_for_run(std::string_view dir) {
  const detail::HostPath hp = detail::resolve(dir);
  if (hp.error != 0 || !hp.exists || !detail::os_is_dir(hp.host)) return {};
  std::string host = hp.host;
  while (!host.empty() && host.back() == '\\') host.pop_back();
  const std::wstring folder = detail::wide(host);
  const std::wstring file = folder + L"\\RIREZODO.LCK";

  LockOutcome outcome = LockOutcome::failed;
  HANDLE mutex = take_named_lock(fold_name(host), outcome);
  if (mutex == nullptr) return {nullptr, outcome};

  if (preview_on()) {
    // A preview writes nothing into the directory, not even a lock file,
    // which would change the directory's time stamp. A run on another
    // machine shows by its lock file, held open unshared.
    HANDLE probe = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) {
      if (held_against(GetLastError())) {
        CloseHandle(mutex);
        return {nullptr, LockOutcome::held_elsewhere};
      }
    } else {
      CloseHandle(probe);
    }
    return {std::make_unique<HeldHandles>(mutex, INVALID_HANDLE_VALUE), LockOutcome::taken};
  }

  // No sharing at all: a second run's open fails with a sharing violation
  // for as long as this handle lives; the file goes with the handle. It
  // reaches runs on other machines that work on a shared folder.
  HANDLE h = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD err = GetLastError();
    CloseHandle(mutex);
    return {nullptr, held_against(err) ? LockOutcome::held_elsewhere : LockOutcome::failed};
  }
  return {std::make_unique<HeldHandles>(mutex, h), LockOutcome::taken};
}

}  // namespace rz::platform
