/*
 * Builds the one-line error text, adding ": " and the subject only when a subject is given.
 */
#include "base/runtime_error.h"

#include <string>

namespace rz {

std::string RuntimeError::text() const {
  std::string t = "Error " + layer + "/" + std::to_string(number) + "  " + description;
  if (!subject.empty()) t += ": " + subject;
  return t;
}

}  // namespace rz
