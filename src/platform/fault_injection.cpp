#include <array>
#include <cstdint>
#include <mutex>

#include "platform/fault_points.h"
#include "platform/testing.h"

namespace rz::platform {
namespace {

constexpr std::size_t kKinds = 5;

struct FaultState {
  std::mutex mu;
  std::array<int, kKinds> count{};
  std::array<int, kKinds> armed_at{};  // count value that fails; 0 = none
  std::int64_t free_space = -1;        // bytes free_space reports; < 0 = none
};

FaultState& state() {
  static FaultState s;
  return s;
}

std::size_t index(Fault kind) { return static_cast<std::size_t>(kind); }

}  // namespace

void inject_fault(Fault kind, int nth) {
  FaultState& s = state();
  std::lock_guard lock(s.mu);
  s.armed_at[index(kind)] = nth > 0 ? s.count[index(kind)] + nth : 0;
}

void clear_faults() {
  FaultState& s = state();
  std::lock_guard lock(s.mu);
  s.count.fill(0);
  s.armed_at.fill(0);
  s.free_space = -1;
}

namespace testing {
void inject_free_space(std::int64_t bytes) {
  FaultState& s = state();
  std::lock_guard lock(s.mu);
  s.free_space = bytes;
}
}  // namespace testing

int fault_count(Fault kind) {
  FaultState& s = state();
  std::lock_guard lock(s.mu);
  return s.count[index(kind)];
}

namespace detail {

bool fault_hit(Fault kind) {
  FaultState& s = state();
  std::lock_guard lock(s.mu);
  int n = ++s.count[index(kind)];
  if (s.armed_at[index(kind)] != 0 && n == s.armed_at[index(kind)]) {
    s.armed_at[index(kind)] = 0;
    return true;
  }
  return false;
}

bool injected_free_space(std::uint64_t& bytes) {
  FaultState& s = state();
  std::lock_guard lock(s.mu);
  if (s.free_space < 0) return false;
  bytes = static_cast<std::uint64_t>(s.free_space);
  return true;
}

int fault_error(Fault kind) {
  switch (kind) {
    case Fault::open: return kErrOpenFailed;
    case Fault::write: return kErrDiskFull;
    case Fault::flush: return kErrWriteFault;
    case Fault::rename: return kErrAccessDenied;
    case Fault::lock: return kErrLockViolation;
  }
  return kErrWriteFault;
}

}  // namespace detail
}  // namespace rz::platform
