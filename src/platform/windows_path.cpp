#include "platform/windows_path.h"

#include <array>

namespace rz::platform::detail {
namespace {

constexpr int kErrPathNotFoundNum = 3;
constexpr std::size_t kMaxName = 255;

bool is_sep(char c) { return c == '\\' || c == '/'; }

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Characters no Windows file name may hold (wildcards are refused here too:
// only the listing takes them, in its last part).
bool bad_name_char(unsigned char c) {
  return c < 32 || c == '<' || c == '>' || c == '"' || c == '|' || c == '?' || c == '*' || c == ':';
}

// Upper-case partners of the lower-case accented letters of code page 852.
constexpr std::array<std::pair<unsigned char, unsigned char>, 40> kCp852Pairs{{
    {0x81, 0x9A}, {0x82, 0x90}, {0x83, 0xB6}, {0x84, 0x8E}, {0x85, 0xDE}, {0x86, 0x8F},
    {0x87, 0x80}, {0x88, 0x9D}, {0x89, 0xD3}, {0x8B, 0x8A}, {0x8C, 0xD7}, {0x92, 0x91},
    {0x93, 0xE2}, {0x94, 0x99}, {0x96, 0x95}, {0x98, 0x97}, {0x9C, 0x9B}, {0x9F, 0xAC},
    {0xA0, 0xB5}, {0xA1, 0xD6}, {0xA2, 0xE0}, {0xA3, 0xE9}, {0xA5, 0xA4}, {0xA7, 0xA6},
    {0xA9, 0xA8}, {0xAB, 0x8D}, {0xAD, 0xB8}, {0xBE, 0xBD}, {0xC7, 0xC6}, {0xD0, 0xD1},
    {0xD4, 0xD2}, {0xD8, 0xB7}, {0xE4, 0xE3}, {0xE5, 0xD5}, {0xE7, 0xE6}, {0xEA, 0xE8},
    {0xEC, 0xED}, {0xEE, 0xDD}, {0xFB, 0xEB}, {0xFD, 0xFC},
}};

constexpr std::array<unsigned char, 256> make_fold_table() {
  std::array<unsigned char, 256> t{};
  for (int i = 0; i < 256; ++i) t[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i);
  for (int c = 'a'; c <= 'z'; ++c) t[static_cast<std::size_t>(c)] = static_cast<unsigned char>(c - 32);
  for (auto [lower, upper] : kCp852Pairs) t[lower] = upper;
  return t;
}
constexpr auto kFold = make_fold_table();

// Wildcard tokens after the DOS translation of a mask.
enum : char { kStar = 1, kDosStar = 2, kDosQm = 3, kDosDot = 4 };

std::string translate_mask(std::string_view mask) {
  std::string out;
  for (std::size_t i = 0; i < mask.size(); ++i) {
    char c = mask[i];
    char next = i + 1 < mask.size() ? mask[i + 1] : '\0';
    if (c == '*') {
      out += next == '.' ? kDosStar : kStar;
    } else if (c == '?') {
      out += kDosQm;
    } else if (c == '.' && (next == '\0' || next == '*' || next == '?')) {
      out += kDosDot;
    } else {
      out += c;
    }
  }
  return out;
}

bool match_from(std::string_view m, std::size_t mi, std::string_view n, std::size_t ni) {
  while (mi < m.size()) {
    char t = m[mi];
    if (t == kStar) {
      for (std::size_t k = n.size() + 1; k-- > ni;)
        if (match_from(m, mi + 1, n, k)) return true;
      return false;
    }
    if (t == kDosStar) {
      // Any run that stops at or before the name's last dot.
      std::size_t last_dot = n.rfind('.');
      std::size_t limit = (last_dot == std::string_view::npos || last_dot < ni) ? n.size() : last_dot;
      for (std::size_t k = limit + 1; k-- > ni;)
        if (match_from(m, mi + 1, n, k)) return true;
      return false;
    }
    if (t == kDosQm) {
      if (ni == n.size() || n[ni] == '.') {
        while (mi < m.size() && m[mi] == kDosQm) ++mi;  // matches nothing here
        continue;
      }
      ++mi;
      ++ni;
      continue;
    }
    if (t == kDosDot) {
      if (ni == n.size()) { ++mi; continue; }
      if (n[ni] != '.') return false;
      ++mi;
      ++ni;
      continue;
    }
    if (ni == n.size() || fold_name_char(static_cast<unsigned char>(t)) !=
                              fold_name_char(static_cast<unsigned char>(n[ni])))
      return false;
    ++mi;
    ++ni;
  }
  return ni == n.size();
}

// Windows drops trailing dots and blanks of every name but "." and "..".
std::string_view trim_name(std::string_view name) {
  if (name == "." || name == "..") return name;
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.remove_suffix(1);
  return name;
}

int add_names(std::string_view text, std::vector<std::string>& names) {
  std::size_t i = 0;
  while (i <= text.size()) {
    std::size_t j = i;
    while (j < text.size() && !is_sep(text[j])) ++j;
    std::string_view raw = text.substr(i, j - i);
    std::string_view name = trim_name(raw);
    if (name == "..") {
      if (!names.empty()) names.pop_back();
    } else if (!name.empty() && name != ".") {
      if (name.size() > kMaxName) return kErrFilenameTooLong;
      for (unsigned char c : name)
        if (bad_name_char(c)) return kErrInvalidName;
      names.emplace_back(name);
    }
    i = j + 1;
  }
  return 0;
}

}  // namespace

std::string AbsPath::dir_text() const {
  std::string s;
  for (const auto& n : names) {
    if (!s.empty()) s += '\\';
    s += n;
  }
  return s;
}

unsigned char fold_name_char(unsigned char c) { return kFold[c]; }

bool names_equal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (kFold[static_cast<unsigned char>(a[i])] != kFold[static_cast<unsigned char>(b[i])]) return false;
  return true;
}

char path_drive(std::string_view path) {
  if (path.size() >= 2 && path[1] == ':' && is_letter(path[0]))
    return static_cast<char>(kFold[static_cast<unsigned char>(path[0])]);
  return 0;
}

int make_absolute(std::string_view path, char current_drive,
                  const std::function<std::string(char)>& current_dir_of, AbsPath& out) {
  out = AbsPath{};
  // Nothing but blanks names nothing (Windows would take the current
  // directory, which no caller means).
  if (path.find_first_not_of(' ') == std::string_view::npos) return kErrPathNotFoundNum;
  if (path.size() > kMaxPath) return kErrFilenameTooLong;
  std::string_view rest = path;
  char drive = current_drive;
  if (path.size() >= 2 && path[1] == ':') {
    if (!is_letter(path[0])) return kErrInvalidName;
    drive = path_drive(path);
    rest.remove_prefix(2);
  }
  // Network names (\\server\share) are not drives of this system. After a
  // drive letter a doubled backslash is only an empty name, as in
  // "C:\" + "\FILE.LOG": the file in the root.
  if (rest.size() == path.size() && rest.size() >= 2 && is_sep(rest[0]) && is_sep(rest[1]))
    return kErrPathNotFoundNum;
  out.drive = drive;
  if (rest.empty() || !is_sep(rest[0])) {
    int err = add_names(current_dir_of(drive), out.names);
    if (err != 0) return err;
  }
  if (int err = add_names(rest, out.names); err != 0) return err;
  // The limit is that of the whole path, also of one given relative to a
  // current directory.
  if (3 + out.dir_text().size() > kMaxPath) return kErrFilenameTooLong;
  return 0;
}

void split_pattern(std::string_view pattern, std::string_view& dir, std::string_view& mask) {
  std::size_t cut = 0;
  if (pattern.size() >= 2 && pattern[1] == ':') cut = 2;
  for (std::size_t i = cut; i < pattern.size(); ++i)
    if (is_sep(pattern[i])) cut = i + 1;
  dir = pattern.substr(0, cut);
  mask = pattern.substr(cut);
}

bool wildcard_match(std::string_view mask, std::string_view name) { return WildcardMask(mask).matches(name); }

WildcardMask::WildcardMask(std::string_view mask) : tokens_(translate_mask(mask)) {}

bool WildcardMask::matches(std::string_view name) const { return match_from(tokens_, 0, name, 0); }

}  // namespace rz::platform::detail
