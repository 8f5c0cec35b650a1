// Internal to the platform implementations: the counting side of fault
// injection (fs.h). Every operation of a kind calls fault_hit once.
// Fault injection exists only in builds with tests (RZ_FAULT_INJECTION=1);
// in the shipped programs fault_hit is a constant false and no operation
// can be made to fail on purpose.
#pragma once

#include "platform/fs.h"

namespace rz::platform::detail {

// Error numbers an injected fault reports, per kind.
inline constexpr int kErrWriteFault = 29;
inline constexpr int kErrOpenFailed = 110;
inline constexpr int kErrDiskFull = 112;

#if RZ_FAULT_INJECTION
// Counts one operation of `kind`; true when it is the one armed to fail.
bool fault_hit(Fault kind);
#else
constexpr bool fault_hit(Fault) { return false; }
#endif

// The error number an injected fault of `kind` reports.
constexpr int fault_error(Fault kind) {
  switch (kind) {
    case Fault::open: return kErrOpenFailed;
    case Fault::write: return kErrDiskFull;
    case Fault::flush: return kErrWriteFault;
    case Fault::rename: return kErrAccessDenied;
    case Fault::lock: return kErrLockViolation;
  }
  return kErrWriteFault;
}

}  // namespace rz::platform::detail
