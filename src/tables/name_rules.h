// Names of the table layer: field names and aliases compare without regard
// to letter case (a to z only: equal_ignoring_case of base/text_rules.h)
// and are trimmed by the same text rules.
#pragma once

#include <string>
#include <string_view>

namespace rz::tables {

// A legal alias: a letter or "_", then letters, digits or "_" (trailing
// blanks ignored); never a single letter A to K or M, which name areas.
bool alias_legal(std::string_view alias);

}  // namespace rz::tables
