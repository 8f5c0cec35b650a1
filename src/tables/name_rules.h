// Names of the table layer: field names and aliases compare without regard
// to letter case (a to z only; accented letters are not folded).
#pragma once

#include <string>
#include <string_view>

namespace rz::tables {

// Equal without regard to letter case.
bool names_equal(std::string_view a, std::string_view b);
// Leading blanks, tabs, CR and LF removed; trailing blanks removed.
std::string_view trim_name(std::string_view s);
// Without trailing blanks.
std::string_view trim_right(std::string_view s);
// A legal alias: a letter or "_", then letters, digits or "_" (trailing
// blanks ignored); never a single letter A to K or M, which name areas.
bool alias_legal(std::string_view alias);

}  // namespace rz::tables
