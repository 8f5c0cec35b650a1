// Names on the Linux host are UTF-8; the system's own names (from batch
// files, the prompt, tables) are code page 852. Every name crosses here.
#pragma once

#include <string>
#include <string_view>

namespace rz::platform::detail {

// The host form of one code page 852 name.
std::string host_name(std::string_view name);

// The code page 852 form of one host name: converted when it is UTF-8 of
// characters the code page has; otherwise its bytes as they stand (a name
// some program stored in code page 852 unconverted stays reachable).
std::string name_of_host(std::string_view host);

// A host path below a drive folder ("DATA/CÉGEK") as the names below the
// drive's root ("DATA\CÉGEK" in code page 852).
std::string names_of_host_path(std::string_view host_rest);

}  // namespace rz::platform::detail
