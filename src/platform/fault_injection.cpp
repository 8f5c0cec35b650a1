#include <array>
#include <mutex>

#include "platform/fault_points.h"

namespace rz::platform {
namespace {

constexpr std::size_t kKinds = 5;

struct FaultState {
  std::mutex mu;
  std::array<int, kKinds> count{};
  std::array<int, kKinds> armed_at{};  // count value that fails; 0 = none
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
}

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

}  // namespace detail
}  // namespace rz::platform
