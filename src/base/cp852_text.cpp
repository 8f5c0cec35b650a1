/*
 * Converts at run time into a buffer of the input's size, then trims it to the byte count.
 */
#include "base/cp852_text.h"

#include <string>
#include <string_view>

namespace rz {

std::string cp852_from_utf8(std::string_view utf8) {
  std::string out(utf8.size(), '\0');
  out.resize(utf8_to_cp852(utf8, out.data()));
  return out;
}

}  // namespace rz
