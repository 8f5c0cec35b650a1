/*
 * Implements Win32File over a Windows handle, plus helpers that write a whole buffer, reopen a
 * file for undo and convert file times to local time. Positional reads, writes and locks pass
 * their offset in an OVERLAPPED structure rather than moving the file pointer, and split large
 * requests into chunks of at most kMaxChunk bytes. Failures are kept in last_error_ through
 * fail(), so a caller given a short count can ask why; fault points let tests make writes, flushes
 * and locks fail.
 */
#include "platform/win32/win32_file.h"
#include "platform/win32/names_win32.h"

#include "platform/fault_points.h"

namespace rz::platform::detail {
namespace {

// One gigabyte per call keeps each request inside a DWORD count, so a larger size_t length is done
// in several calls.
constexpr DWORD kMaxChunk = 1u << 30;

OVERLAPPED at(std::uint64_t offset) {
  OVERLAPPED ov{};
  // For example, offset 0x100000010 gives OffsetHigh 1 and Offset 0x10.
  ov.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  ov.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return ov;
}

}  // namespace

Win32File::~Win32File() { close(); }

std::size_t Win32File::read_at(std::uint64_t offset, void* buf, std::size_t n) {
  if (h_ == INVALID_HANDLE_VALUE) { last_error_ = ERROR_INVALID_HANDLE; return 0; }
  std::size_t done = 0;
  auto* p = static_cast<char*>(buf);
  while (done < n) {
    OVERLAPPED ov = at(offset + done);
    DWORD want = static_cast<DWORD>(std::min<std::size_t>(n - done, kMaxChunk)), got = 0;
    if (!ReadFile(h_, p + done, want, &got, &ov)) {
      // End of file is a short read, not an error: last_error_ is left as it was and the bytes
      // read so far are returned.
      if (GetLastError() != ERROR_HANDLE_EOF) fail();
      break;
    }
    if (got == 0) break;
    done += got;
  }
  return done;
}

std::size_t Win32File::write_at(std::uint64_t offset, const void* buf, std::size_t n) {
  if (h_ == INVALID_HANDLE_VALUE) { last_error_ = ERROR_INVALID_HANDLE; return 0; }
  if (fault_hit(Fault::write)) { last_error_ = fault_error(Fault::write); return 0; }
  std::size_t done = 0;
  const auto* p = static_cast<const char*>(buf);
  while (done < n) {
    OVERLAPPED ov = at(offset + done);
    DWORD want = static_cast<DWORD>(std::min<std::size_t>(n - done, kMaxChunk)), put = 0;
    if (!WriteFile(h_, p + done, want, &put, &ov)) { fail(); break; }
    // A write that takes no bytes without failing is reported as a full disk, so the loop cannot
    // spin.
    if (put == 0) { last_error_ = ERROR_DISK_FULL; break; }
    done += put;
  }
  return done;
}

std::uint64_t Win32File::length() {
  LARGE_INTEGER size{};
  // On failure the length reads as 0; only last_error() tells that apart from an empty file.
  if (h_ == INVALID_HANDLE_VALUE || !GetFileSizeEx(h_, &size)) { fail(); return 0; }
  return static_cast<std::uint64_t>(size.QuadPart);
}

int Win32File::truncate(std::uint64_t len) {
  if (h_ == INVALID_HANDLE_VALUE) return last_error_ = ERROR_INVALID_HANDLE;
  LARGE_INTEGER pos{};
  pos.QuadPart = static_cast<LONGLONG>(len);
  // This moves the handle's file pointer, which read_at and write_at ignore since they pass their
  // own offsets.
  if (!SetFilePointerEx(h_, pos, nullptr, FILE_BEGIN) || !SetEndOfFile(h_)) return fail();
  return 0;
}

int Win32File::sync() {
  if (h_ == INVALID_HANDLE_VALUE) return last_error_ = ERROR_INVALID_HANDLE;
  if (fault_hit(Fault::flush)) return last_error_ = fault_error(Fault::flush);
  if (!FlushFileBuffers(h_)) {
    // A handle opened for reading only has nothing to flush.
    if (GetLastError() == ERROR_ACCESS_DENIED) return 0;
    return fail();
  }
  return 0;
}

int Win32File::range_lock(std::uint64_t offset, std::uint64_t len, bool exclusive, bool wait) {
  if (h_ == INVALID_HANDLE_VALUE) return last_error_ = ERROR_INVALID_HANDLE;
  // A zero-length range is refused before it reaches LockFileEx.
  if (len == 0) return last_error_ = ERROR_INVALID_PARAMETER;
  OVERLAPPED ov = at(offset);
  DWORD flags = (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0) | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
  if (LockFileEx(h_, flags, 0, static_cast<DWORD>(len & 0xFFFFFFFFu), static_cast<DWORD>(len >> 32), &ov)) return 0;
  int e = fail();
  // A lock that would have to wait asynchronously is reported as a lock violation.
  return e == ERROR_IO_PENDING ? (last_error_ = kErrLockViolation) : e;
}

int Win32File::lock(std::uint64_t offset, std::uint64_t len, bool exclusive) {
  if (fault_hit(Fault::lock)) return last_error_ = fault_error(Fault::lock);
  return range_lock(offset, len, exclusive, true);
}

int Win32File::try_lock(std::uint64_t offset, std::uint64_t len, bool exclusive) {
  if (fault_hit(Fault::lock)) return last_error_ = fault_error(Fault::lock);
  return range_lock(offset, len, exclusive, false);
}

int Win32File::unlock(std::uint64_t offset, std::uint64_t len) {
  if (h_ == INVALID_HANDLE_VALUE) return last_error_ = ERROR_INVALID_HANDLE;
  OVERLAPPED ov = at(offset);
  if (!UnlockFileEx(h_, 0, static_cast<DWORD>(len & 0xFFFFFFFFu), static_cast<DWORD>(len >> 32), &ov)) {
    if (GetLastError() == ERROR_NOT_LOCKED) return 0;  // as on Linux: nothing to give back
    return fail();
  }
  return 0;
}

int Win32File::close() {
  if (h_ == INVALID_HANDLE_VALUE) return 0;
  BOOL ok = CloseHandle(h_);
  // The handle is marked closed even when CloseHandle fails, so a later close or the destructor
  // never closes it twice.
  h_ = INVALID_HANDLE_VALUE;
  return ok ? 0 : fail();
}

int write_all(HANDLE h, const void* data, std::size_t n) {
  // Unlike the positional writes, this one writes at the handle's current file pointer.
  if (crash_point() || fault_hit(Fault::write)) return fault_error(Fault::write);
  const auto* p = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < n) {
    DWORD want = static_cast<DWORD>(std::min<std::size_t>(n - done, kMaxChunk)), put = 0;
    if (!WriteFile(h, p + done, want, &put, nullptr)) return last_error();
    if (put == 0) return ERROR_DISK_FULL;
    done += put;
  }
  return 0;
}

std::unique_ptr<File> open_for_undo(const std::string& host) {
  // Opened without delete sharing; any open failure yields nullptr rather than an error number.
  HANDLE h = CreateFileW(detail::wide(host).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<Win32File>(h);
}

void local_time_of(const FILETIME& ft, Date& date, int& hour, int& minute, int& second) {
  FILETIME local{};
  SYSTEMTIME st{};
  // If either conversion fails, every output is zeroed, leaving an empty Date that callers can
  // test.
  if (!FileTimeToLocalFileTime(&ft, &local) || !FileTimeToSystemTime(&local, &st)) {
    date = Date{};
    hour = minute = second = 0;
    return;
  }
  date = Date{st.wYear, st.wMonth, st.wDay};
  hour = st.wHour;
  minute = st.wMinute;
  second = st.wSecond;
}

}  // namespace rz::platform::detail
