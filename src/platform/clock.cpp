/*
 * Milliseconds from std::chrono::steady_clock for timing waits, and a sleep that returns at once
 * for zero or negative durations.
 */
#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace rz::platform {

std::int64_t monotonic_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void sleep_ms(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace rz::platform
