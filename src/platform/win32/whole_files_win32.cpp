// Whole-file operations: read, write, erase, rename, copy, replace, and the
// existence and time queries.
#include <windows.h>

#include <memory>

#include "platform/files_internal.h"
#include "platform/overlay_internal.h"
#include "platform/fault_points.h"
#include "platform/win32/win32_file.h"
#include "platform/win32/names_win32.h"

namespace rz::platform {
namespace {

// Large enough for few system calls, small enough to stay in the cache
// for whoever looks at each block on the way.
constexpr DWORD kCopyBlock = 1 << 18;

struct Handle {
  HANDLE h = INVALID_HANDLE_VALUE;
  ~Handle() {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};

}  // namespace

int erase_file(std::string_view path) {
  detail::HostPath hp;
  int err = detail::resolve_file(path, hp);
  if (err != 0) return err;
  if (detail::crash_point()) return kErrAccessDenied;
  // A preview hides the drive's file instead, once it is sure that the file
  // could be erased: not held by another program without leave to delete.
  if (detail::kept_real(hp)) {
    Handle probe{CreateFileW(detail::wide(hp.host).c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (probe.h == INVALID_HANDLE_VALUE) return detail::last_error();
  } else {
    if (!DeleteFileW(detail::wide(hp.host).c_str())) return detail::last_error();
    detail::crash_erased(hp.host);
  }
  detail::note_gone(hp.abs);
  return 0;
}

int rename_file(std::string_view from, std::string_view to) {
  detail::HostPath src, dst;
  if (const int err = detail::resolve_rename(from, to, src, dst); err != 0) return err;
  if (dst.exists && detail::names_equal(dst.host, src.host)) {
    // Only the letter case changes: not every file system renames that in
    // one step, so go through a passing name.
    if (dst.host == src.host) return 0;
    std::string passing = src.host + ".~rz" + std::to_string(GetCurrentProcessId());
    if (!MoveFileExW(detail::wide(src.host).c_str(), detail::wide(passing).c_str(), 0)) return detail::last_error();
    if (!MoveFileExW(detail::wide(passing).c_str(), detail::wide(dst.host).c_str(), 0)) {
      int e = detail::last_error();
      MoveFileExW(detail::wide(passing).c_str(), detail::wide(src.host).c_str(), 0);
      return e;
    }
    detail::crash_renamed(src.host, dst.host);
    return 0;
  }
  if (!MoveFileExW(detail::wide(src.host).c_str(), detail::wide(dst.host).c_str(), MOVEFILE_COPY_ALLOWED)) return detail::last_error();
  detail::crash_renamed(src.host, dst.host);
  detail::note_gone(src.abs);
  return 0;
}

int copy_file(std::string_view from, std::string_view to,
              const std::function<void(const char*, std::size_t)>& each_block) {
  detail::HostPath src;
  int err = detail::resolve_file(from, src);
  if (err != 0) return err;
  if (detail::fault_hit(Fault::open)) return detail::fault_error(Fault::open);
  Handle in{CreateFileW(detail::wide(src.host).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr)};
  if (in.h == INVALID_HANDLE_VALUE) return detail::last_error();
  FILETIME written{};
  GetFileTime(in.h, nullptr, nullptr, &written);
  detail::HostPath dst = detail::resolve(to);
  if (dst.error != 0) return dst.error;
  if (dst.abs.names.empty() || (dst.exists && detail::os_is_dir(dst.host))) return kErrAccessDenied;
  if (dst.exists && detail::names_equal(dst.host, src.host)) return kErrSharingViolation;
  if (dst.exists) {
    // The target must be free to be replaced: a held target fails now,
    // before anything is written.
    Handle probe{CreateFileW(detail::wide(dst.host).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (probe.h == INVALID_HANDLE_VALUE) return detail::last_error();
  }
  if (err = detail::set_aside(dst, detail::Aside::name_only); err != 0) return err;

  // Written beside the target and moved over it (the target is always
  // either the old file or the whole new one), streamed in blocks: a table
  // of any size is copied in bounded memory.
  return detail::write_file_atomic_with(
      to,
      [&in, &each_block, &written](File& out) {
        std::unique_ptr<char[]> buf(new char[kCopyBlock]);
        for (std::uint64_t at = 0;;) {
          DWORD got = 0;
          if (!ReadFile(in.h, buf.get(), kCopyBlock, &got, nullptr)) return detail::last_error();
          if (got == 0) {
            // Another program wrote the source meanwhile: the copy is no
            // picture of it.
            FILETIME now{};
            LARGE_INTEGER size{};
            if (!GetFileTime(in.h, nullptr, nullptr, &now) || now.dwLowDateTime != written.dwLowDateTime ||
                now.dwHighDateTime != written.dwHighDateTime ||
                !GetFileSizeEx(in.h, &size) || static_cast<std::uint64_t>(size.QuadPart) != at)
              return kErrSharingViolation;
            return 0;
          }
          if (out.write_at(at, buf.get(), got) != got) return out.last_error();
          if (each_block) each_block(buf.get(), got);
          at += got;
        }
      },
      [&written](std::string_view temp) {
        const detail::HostPath hp = detail::resolve(temp);
        if (hp.error != 0) return hp.error;
        Handle f{CreateFileW(detail::wide(hp.host).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr)};
        if (f.h == INVALID_HANDLE_VALUE) return detail::last_error();
        SetFileTime(f.h, nullptr, nullptr, &written);  // a copy keeps the last-write time
        return 0;
      });
}

bool file_exists(std::string_view path) {
  detail::HostPath hp = detail::resolve(path);
  return hp.error == 0 && hp.exists && !hp.abs.names.empty() && !detail::os_is_dir(hp.host);
}

bool dir_exists(std::string_view path) {
  detail::HostPath hp = detail::resolve(path);
  return hp.error == 0 && hp.exists && detail::os_is_dir(hp.host);
}

int flush_dir(std::string_view path) {
  detail::HostPath hp;
  if (int err = detail::resolve_dir(path, hp); err != 0) return err;
  if (detail::crash_point() || detail::fault_hit(Fault::flush)) return detail::fault_error(Fault::flush);
  // A folder opened for writing can be flushed on NTFS; where the file
  // system refuses that (FAT), its entries are written through already.
  Handle d{CreateFileW(detail::wide(hp.host).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)};
  if (d.h != INVALID_HANDLE_VALUE) FlushFileBuffers(d.h);
  return 0;
}

bool file_time(std::string_view path, Date& date, int& hour, int& minute, int& second) {
  detail::HostPath hp = detail::resolve(path);
  if (hp.error != 0 || !hp.exists) return false;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(detail::wide(hp.host).c_str(), GetFileExInfoStandard, &data)) return false;
  detail::local_time_of(data.ftLastWriteTime, date, hour, minute, second);
  return !date.empty();
}

std::string program_path() {
  wchar_t buf[MAX_PATH + 1];
  DWORD n = GetModuleFileNameW(nullptr, buf, MAX_PATH + 1);
  if (n == 0 || n > MAX_PATH) return {};
  std::string path;
  detail::narrow(std::wstring_view(buf, n), path);  // shown as it is, '?' for what the code page lacks
  return path;
}

}  // namespace rz::platform

namespace rz::platform::detail {

bool os_same_file(const std::string& a, const std::string& b) { return names_equal(a, b); }

bool os_held_against_rename(const std::string&) { return false; }

int os_flush_host_file(const std::string& host) {
  Handle f{CreateFileW(wide(host).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (f.h == INVALID_HANDLE_VALUE) return last_error();
  if (!FlushFileBuffers(f.h)) return last_error();
  return 0;
}

int os_rename_over(const std::string& from, const std::string& to) {
  if (!MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return last_error();
  return 0;
}

}  // namespace rz::platform::detail
