/*
 * A process-wide stack of operation names: each CallFrame pushes its pointer (not a copy) on
 * construction and pops on destruction.
 */
#include "base/call_chain.h"

#include <string>
#include <vector>

namespace rz {

namespace {
std::vector<const char*>& frames() {
  static std::vector<const char*> f;
  return f;
}
}  // namespace

CallFrame::CallFrame(const char* name) { frames().push_back(name); }
CallFrame::~CallFrame() { frames().pop_back(); }

std::string CallFrame::chain() {
  std::string out;
  // Walks from the newest frame, so the innermost operation comes first.
  for (auto it = frames().rbegin(); it != frames().rend(); ++it) {
    if (!out.empty()) out += " < ";
    out += *it;
  }
  return out;
}

}  // namespace rz
