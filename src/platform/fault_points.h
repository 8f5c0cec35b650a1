// Internal to the platform implementations: the counting side of fault
// injection and the crash model (fs.h). Every operation of a kind calls
// fault_hit once; every write, flush, rename and delete also calls
// crash_point once, before it happens. Fault injection exists only in builds
// with tests (RZ_FAULT_INJECTION=1); in the shipped programs these are
// constants and no operation can be made to fail on purpose.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/fs.h"

namespace rz::platform::detail {

// Error numbers an injected fault reports, per kind.
inline constexpr int kErrWriteFault = 29;
inline constexpr int kErrOpenFailed = 110;
inline constexpr int kErrDiskFull = 112;

#if RZ_FAULT_INJECTION
// Counts one operation of `kind`; true when it is the one armed to fail, or
// when the process has crashed.
bool fault_hit(Fault kind);
// The injected free space, when a test set one.
bool injected_free_space(std::uint64_t& bytes);
#else
constexpr bool fault_hit(Fault) { return false; }
constexpr bool injected_free_space(std::uint64_t&) { return false; }
#endif
// The error number an injected fault of `kind` reports.
constexpr int fault_error(Fault kind) {
  switch (kind) {
    case Fault::open: return kErrOpenFailed;
    case Fault::write: return kErrDiskFull;
    case Fault::flush: return kErrWriteFault;
    case Fault::rename: return kErrAccessDenied;
    case Fault::lock: return kErrLockViolation;
    case Fault::crash: return kErrWriteFault;
  }
  return kErrWriteFault;
}

#if RZ_FAULT_INJECTION
// True while a crash is armed (files opened now are followed).
bool crash_armed();
// Counts one write, flush, rename or delete toward an armed crash; at the
// armed one undoes the unflushed writes and throws Crash. True when the
// operation must not happen (the process has crashed).
bool crash_point();
// While a crash is armed, wraps a file opened at `host` so that its writes
// since its last flush can be undone; otherwise returns `file` as it is.
std::unique_ptr<File> crash_tracked(std::unique_ptr<File> file, const std::string& host);
// The file at `host` was flushed through another handle.
void crash_flushed(const std::string& host);
// The file at `from` now has the name `to` (a file there before is gone).
void crash_renamed(const std::string& from, const std::string& to);
// The file at `host` was deleted.
void crash_erased(const std::string& host);
// The followed files' unflushed writes undone (at the crash), and all
// following forgotten (clear_faults).
void crash_undo_unflushed();
void crash_forget_files();
// Undoing writes at the crash: the file at `host` opened for writing past
// any share mode, or null.
std::unique_ptr<File> open_for_undo(const std::string& host);

#else
constexpr bool crash_armed() { return false; }
constexpr bool crash_point() { return false; }
inline std::unique_ptr<File> crash_tracked(std::unique_ptr<File> file, const std::string&) { return file; }
inline void crash_flushed(const std::string&) {}
inline void crash_renamed(const std::string&, const std::string&) {}
inline void crash_erased(const std::string&) {}
#endif

}  // namespace rz::platform::detail
