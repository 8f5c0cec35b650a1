// Names of the table layer: field names and aliases compare without regard
// to letter case (a to z only; accented letters are not folded). They are
// trimmed by the text rules of base/text_rules.h.
#pragma once

#include <string>
#include <string_view>

namespace rz::tables {

// Equal without regard to letter case.
bool names_equal(std::string_view a, std::string_view b);
// A legal alias: a letter or "_", then letters, digits or "_" (trailing
// blanks ignored); never a single letter A to K or M, which name areas.
bool alias_legal(std::string_view alias);

}  // namespace rz::tables
