// Internal to the platform implementations: the counting side of fault
// injection (fs.h). Every operation of a kind calls fault_hit once.
#pragma once

#include "platform/fs.h"

namespace rz::platform::detail {

// Error numbers an injected fault reports, per kind.
inline constexpr int kErrWriteFault = 29;
inline constexpr int kErrOpenFailed = 110;
inline constexpr int kErrDiskFull = 112;

// Counts one operation of `kind`; true when it is the one armed to fail.
bool fault_hit(Fault kind);
// The injected free space, when a test set one.
bool injected_free_space(std::uint64_t& bytes);
// The error number an injected fault of `kind` reports.
int fault_error(Fault kind);

}  // namespace rz::platform::detail
