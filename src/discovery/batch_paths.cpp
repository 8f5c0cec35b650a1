#include "discovery/batch_paths.h"

#include "base/text_rules.h"

#include <set>

namespace rz::discovery {

std::string batch_text(std::string_view raw) {
  if (!raw.empty() && raw.back() == '\x1A') raw.remove_suffix(1);
  return ascii_upper(raw);
}

namespace {

bool begins_with(std::string_view text, std::string_view head) {
  return text.substr(0, head.size()) == head;
}

}  // namespace

std::vector<std::string> collect_clp_paths(std::string_view text) {
  static constexpr std::string_view kSetting = "CLP_PATH=";
  std::vector<std::string> paths;
  std::set<std::string_view> sorted;  // the listed paths, as parts of `text`
  std::string_view rest = text;
  for (;;) {
    const std::size_t at = rest.find(kSetting);
    if (at == std::string_view::npos) break;
    const std::size_t start = at + kSetting.size();
    // The value runs to the line end. A bare LF ends it as well, so that a
    // file saved with LF line ends does not give values spanning many lines.
    const std::size_t end = rest.find_first_of("\r\n", start);
    std::string_view value = rest.substr(start, end == std::string_view::npos ? end : end - start);
    const std::size_t raw_length = value.size();
    if (!value.empty() && value.back() == '\\') value.remove_suffix(1);

    // The listed paths that begin with `value` follow each other in sorted
    // order, from the first one not less than `value`; so one look-up
    // answers, however many paths a batch file sets.
    const auto first = sorted.lower_bound(value);
    const bool listed = first != sorted.end() && begins_with(*first, value);
    if (!begins_with(value, "%") && !listed) {
      paths.emplace_back(value);
      sorted.insert(value);
    }

    // Resume behind the line end: after CR LF at the second character of the
    // next line (the search only looks for "CLP_PATH=", so nothing is lost
    // there), after a bare LF at the first.
    std::size_t next;
    if (end != std::string_view::npos && rest[end] == '\n') {
      next = start + raw_length + 1;
    } else {
      next = start + value.size() + 3;
    }
    rest = next >= rest.size() ? std::string_view{} : rest.substr(next);
  }
  return paths;
}

std::string complete_path(std::string_view path, char& completion_drive) {
  std::string full;
  if (path.size() >= 2 && path[1] == ':') {
    full = path;
  } else if (!path.empty() && path[0] == '\\') {
    full = std::string{completion_drive, ':'} + std::string(path);
  } else {
    full = std::string{completion_drive, ':', '\\'} + std::string(path);
  }
  completion_drive = full[0];
  return full;
}

}  // namespace rz::discovery
