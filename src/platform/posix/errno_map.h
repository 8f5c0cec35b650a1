// errno values turned into the nearest Windows error numbers.
#pragma once

namespace rz::platform::detail {

// The Windows error number closest to `err` (an errno value).
int windows_error(int err);

}  // namespace rz::platform::detail
