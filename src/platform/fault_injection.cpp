/*
 * Keeps the test-only fault counters: one count and one armed value per Fault kind, all behind a
 * single mutex. inject_fault arms a kind at its present count plus n, and fault_hit or crash_point
 * raise the count on each operation and fire once when the count reaches the armed value. A fired
 * crash undoes the unflushed writes, marks the process crashed and throws Crash. From then on both
 * fault_hit and crash_point return true until clear_faults resets everything and forgets the
 * followed files.
 */
#include <array>
#include <cstdint>
#include <exception>
#include <mutex>

#include "platform/fault_points.h"
#include "platform/testing.h"

namespace rz::platform {
namespace {

// One slot per Fault enumerator, indexed by the enumerator's value through index().
constexpr std::size_t kKinds = 6;

struct FaultState {
  std::mutex mu;
  std::array<int, kKinds> count{};
  std::array<int, kKinds> armed_at{};  // count value that fails; 0 = none
  std::int64_t free_space = -1;        // bytes free_space reports; < 0 = none
  bool crashed = false;
  bool crash_keeps_writes = false;  // the crash is a killed process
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
  // The target is relative to the count since the last clear: with count 4 and nth 2, armed_at
  // becomes 6 and the second operation from now fails. An nth of 0 or less disarms.
  s.armed_at[index(kind)] = nth > 0 ? s.count[index(kind)] + nth : 0;
}

void clear_faults() {
  FaultState& s = state();
  {
    std::lock_guard lock(s.mu);
    s.count.fill(0);
    s.armed_at.fill(0);
    s.crashed = false;
    s.crash_keeps_writes = false;
    s.free_space = -1;
  }
  detail::crash_forget_files();
}

namespace testing {
void crash_keeps_writes(bool keep) {
  FaultState& s = state();
  std::lock_guard lock(s.mu);
  s.crash_keeps_writes = keep;
}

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

bool crashed() {
  FaultState& s = state();
  std::lock_guard lock(s.mu);
  return s.crashed;
}

namespace detail {

bool crash_armed() {
  FaultState& s = state();
  std::lock_guard lock(s.mu);
  return s.armed_at[index(Fault::crash)] != 0;
}

bool fault_hit(Fault kind) {
  FaultState& s = state();
  std::lock_guard lock(s.mu);
  // After a crash nothing more is counted and every operation is refused.
  if (s.crashed) return true;
  int n = ++s.count[index(kind)];
  // Firing resets armed_at, so each arming fails exactly one operation.
  if (s.armed_at[index(kind)] != 0 && n == s.armed_at[index(kind)]) {
    s.armed_at[index(kind)] = 0;
    return true;
  }
  return false;
}

bool injected_free_space(std::uint64_t& bytes) {
  FaultState& s = state();
  std::lock_guard lock(s.mu);
  // A negative value means no free space was injected.
  if (s.free_space < 0) return false;
  bytes = static_cast<std::uint64_t>(s.free_space);
  return true;
}

bool crash_point() {
  FaultState& s = state();
  bool keep = false;
  {
    std::lock_guard lock(s.mu);
    if (s.crashed) return true;
    const std::size_t k = index(Fault::crash);
    const int n = ++s.count[k];
    // Not armed, or not yet at the armed count: the operation goes ahead.
    if (s.armed_at[k] == 0 || n != s.armed_at[k]) return false;
    s.armed_at[k] = 0;
    keep = s.crash_keeps_writes;
  }
  // The writes are undone while the files still take writes; then nothing
  // more reaches them.
  if (!keep) crash_undo_unflushed();
  {
    // The undo above runs with the mutex released, and crashed is set only after it, with the
    // mutex taken again.
    std::lock_guard lock(s.mu);
    s.crashed = true;
  }
  // Throwing while another exception unwinds would end the program through std::terminate, so then
  // the crash is only recorded and reported by the return value.
  if (std::uncaught_exceptions() == 0) throw Crash{};
  return true;
}

}  // namespace detail
}  // namespace rz::platform
