// Opening and creating the random-access files of tables and index files.
#include <windows.h>

#include "platform/fault_points.h"
#include "platform/files_internal.h"
#include "platform/overlay_internal.h"
#include "platform/win32/win32_file.h"
#include "platform/win32/names_win32.h"

namespace rz::platform {
namespace {

// Shared opens let other handles read and write; otherwise no sharing is allowed, so another open
// of the file fails while this handle lives.
DWORD share_flags(Share share) { return share == Share::shared ? FILE_SHARE_READ | FILE_SHARE_WRITE : 0; }

}  // namespace

using detail::open_failed;

OpenResult open_file(std::string_view path, Share share, Access access) {
  // A fault point set for opening makes the call fail before any path is resolved or file touched.
  if (detail::fault_hit(Fault::open)) return open_failed(detail::fault_error(Fault::open));
  detail::HostPath hp;
  if (int err = detail::resolve_file(path, hp); err != 0) return open_failed(err);
  // Read-only access asks for reading alone; read_write asks for reading and writing.
  DWORD want = access == Access::read_only ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  if (access == Access::read_write && detail::kept_real(hp)) {
    // A preview opens the drive's file as a run would, so that another
    // program's hold refuses it alike, and then works on a copy.
    HANDLE probe = CreateFileW(detail::wide(hp.host).c_str(), want, share_flags(share), nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    // The probe comes first so that a refused open fails before any copy is set aside.
    if (probe == INVALID_HANDLE_VALUE) return open_failed(detail::last_error());
    CloseHandle(probe);
    if (int err = detail::set_aside(hp, detail::Aside::contents); err != 0) return open_failed(err);
  }
  HANDLE h = CreateFileW(detail::wide(hp.host).c_str(), want, share_flags(share), nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return open_failed(detail::last_error());
  OpenResult r;
  r.file = std::make_unique<detail::Win32File>(h);
  // Only writable handles are wrapped by crash_tracked with their host path; read-only handles go
  // back bare.
  if (access == Access::read_write) r.file = detail::crash_tracked(std::move(r.file), hp.host);
  return r;
}

OpenResult create_file(std::string_view path, Share share) {
  if (detail::fault_hit(Fault::open)) return open_failed(detail::fault_error(Fault::open));
  detail::HostPath hp;
  if (int err = detail::resolve_new_file(path, hp); err != 0) return open_failed(err);
  // CREATE_ALWAYS cuts an existing file to zero length, and creates it otherwise.
  HANDLE h = CreateFileW(detail::wide(hp.host).c_str(), GENERIC_READ | GENERIC_WRITE, share_flags(share), nullptr,
                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return open_failed(detail::last_error());
  OpenResult r;
  // Every created file is writable, so every one is crash-tracked.
  r.file = detail::crash_tracked(std::make_unique<detail::Win32File>(h), hp.host);
  return r;
}

TempFile create_temp_file(std::string_view dir) {
  TempFile t;
  detail::HostPath hp;
  std::string win_dir;
  if (t.error = detail::resolve_temp_dir(dir, hp, win_dir); t.error != 0) return t;
  std::wstring host_dir;
  std::string host_dir_cp852;  // the same folder as the crash model names it
  DWORD flags = FILE_ATTRIBUTE_NORMAL;
  // With no folder given the file goes in the system temp folder, is deleted when closed, gets no
  // path back and is not crash-tracked.
  if (dir.empty()) {
    wchar_t buf[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH + 1, buf);
    // A result above MAX_PATH is the buffer size needed; such a temp path is refused.
    if (n == 0 || n > MAX_PATH) {
      t.error = detail::last_error();
      return t;
    }
    host_dir.assign(buf, n);
    flags = FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE;
  } else {
    host_dir = detail::wide(hp.host);
    host_dir_cp852 = hp.host;
    // The trailing backslash lets the name be appended directly for the crash model's path.
    if (host_dir_cp852.back() != '\\') host_dir_cp852 += '\\';
  }
  if (host_dir.back() != L'\\') host_dir += L'\\';
  // CREATE_NEW fails on an existing name, so a clash tries a fresh name; any other error stops at
  // once, and 100 clashes give kErrFileExists.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = detail::temp_file_name();
    HANDLE h = CreateFileW((host_dir + detail::wide(name)).c_str(), GENERIC_READ | GENERIC_WRITE,
                           dir.empty() ? FILE_SHARE_DELETE : 0, nullptr, CREATE_NEW, flags, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      DWORD e = GetLastError();
      if (e == ERROR_FILE_EXISTS || e == ERROR_ALREADY_EXISTS) continue;
      t.error = static_cast<int>(e);
      return t;
    }
    // win_dir is the folder as resolve_temp_dir spelled it, joined directly with the generated
    // name.
    t.path = dir.empty() ? std::string() : win_dir + name;
    t.file = std::make_unique<detail::Win32File>(h);
    if (!dir.empty()) t.file = detail::crash_tracked(std::move(t.file), host_dir_cp852 + name);
    return t;
  }
  t.error = kErrFileExists;
  return t;
}

}  // namespace rz::platform
