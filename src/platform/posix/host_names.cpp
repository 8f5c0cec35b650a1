/*
 * Converts names between the host's UTF-8 and code page 852, either one name at a time or a whole
 * slash-separated host path, which is split and rejoined with backslashes.
 */
#include "platform/posix/host_names.h"

#include "platform/cp852.h"

namespace rz::platform::detail {

std::string host_name(std::string_view name) { return cp852_to_utf8(name); }

std::string name_of_host(std::string_view host) {
  std::string name;
  if (utf8_to_cp852(host, name)) return name;
  return std::string(host);
}

std::string names_of_host_path(std::string_view host_rest) {
  std::string out;
  // Example: "DATA/CÉGEK/" gives "DATA", then "CÉGEK", then stops, so the result is "DATA\CÉGEK".
  while (!host_rest.empty()) {
    const std::size_t slash = host_rest.find('/');
    if (!out.empty()) out += '\\';
    out += name_of_host(host_rest.substr(0, slash));
    if (slash == std::string_view::npos) break;
    host_rest.remove_prefix(slash + 1);
  }
  return out;
}

}  // namespace rz::platform::detail
