// The chain of running operations, for "Cancelled at: " and the text the
// run-time error prompt writes on Quit. Each system operation that matters
// puts a frame on it while it runs.
#pragma once

#include <string>

namespace rz {

class CallFrame {
 public:
  explicit CallFrame(const char* name);
  ~CallFrame();
  CallFrame(const CallFrame&) = delete;
  CallFrame& operator=(const CallFrame&) = delete;
  // "FKONVERTAL < RIREZODO" style, innermost first.
  static std::string chain();
};

}  // namespace rz
