// Batch texts of any bytes: the path collection must end, and what it
// collects must keep its promises.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "discovery/batch_paths.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  const std::string text = rz::discovery::batch_text(raw);
  const auto paths = rz::discovery::collect_clp_paths(text);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const auto& p = paths[i];
    if (!p.empty() && p[0] == '%') std::abort();
    if (p.find_first_of("\r\n") != std::string::npos) std::abort();
    if (text.find(p) == std::string::npos) std::abort();
    // No listed path begins with a later one.
    for (std::size_t j = 0; j < i; ++j) {
      if (paths[j].compare(0, p.size(), p) == 0) std::abort();
    }
    char drive = 'D';
    const auto full = rz::discovery::complete_path(p, drive);
    if (full.size() < 2 || full[1] != ':' || drive != full[0]) std::abort();
  }
  return 0;
}
