/*
 * Checks a proposed alias. Trailing blanks are trimmed first, so "a " counts as "a" and is refused
 * like "A", while "L" and "AB" pass; a text of only blanks is refused.
 */
#include "tables/name_rules.h"

#include "base/text_rules.h"

namespace rz::tables {

namespace {

bool letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool alias_legal(std::string_view alias) {
  alias = RTRIM(alias);
  if (alias.empty() || !(letter(alias[0]) || alias[0] == '_')) return false;
  for (char c : alias)
    if (!(letter(c) || digit(c) || c == '_')) return false;
  if (alias.size() == 1) {
    const char c = ascii_upper(alias[0]);
    if ((c >= 'A' && c <= 'K') || c == 'M') return false;
  }
  return true;
}

}  // namespace rz::tables
