// HUNGKEY: the Hungarian collation key used inside the application's index
// key expressions. Under plain byte comparison it puts Hungarian letters in
// alphabetical order: each byte of a 70-letter alphabet becomes 163 + its
// position (164 to 233), every other byte stays. The alphabet is part of the
// index key format: another one gives indexes the application cannot use.
#pragma once

#include <string>
#include <string_view>

namespace rz::tables {

// Writes HUNGKEY(text) into `out` (assigned, its capacity reused): "" for a
// text of zero length or only blanks, tabs, carriage returns and line feeds;
// otherwise a text of the same length.
void hungkey(std::string_view text, std::string& out);

// The same, in place.
void hungkey_in_place(std::string& text);

// The same, returning the key.
std::string hungkey(std::string_view text);

}  // namespace rz::tables
