/*
 * Turns a Manifest into its CR LF text and back. `format_manifest` writes the header, folder,
 * patterns and saved files, then either the in-progress IRVA and VALTOZIK lines or, once
 * `complete` is set, the UTANA, HIANYZIK and UJ lines followed by KESZ. `parse_manifest` reads the
 * text line by line and rejects it on a wrong header, an unknown tag, a wrong field count, a bad
 * size or digest, or any line after KESZ.
 */
#include "recovery/manifest.h"

#include <charconv>

namespace rz::recovery {
namespace {

constexpr std::string_view kHeader = "RIREZODO-MENTES\t1";

void add_line(std::string& out, std::string_view line) {
  out.append(line);
  out.append("\r\n");
}

std::string sum_line(std::string_view tag, const FileSum& f) {
  return std::string(tag) + "\t" + std::to_string(f.size) + "\t" + f.sha256 + "\t" + f.name;
}

// At most `max_fields - 1` tabs are split, so the last field keeps any further tabs:
// "MENTVE\t5\t<digest>\ta\tb" with 4 fields gives the name "a\tb". A line with no tab yields one
// field.
std::vector<std::string_view> split_tabs(std::string_view line, std::size_t max_fields) {
  std::vector<std::string_view> fields;
  while (fields.size() + 1 < max_fields) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) break;
    fields.push_back(line.substr(0, tab));
    line.remove_prefix(tab + 1);
  }
  fields.push_back(line);
  return fields;
}

bool is_digest(std::string_view s) {
  if (s.size() != 64) return false;
  for (const char c : s) {
    // Only lowercase hex digits pass, so an uppercase digest fails the whole manifest.
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

bool parse_sum(const std::vector<std::string_view>& f, FileSum& out) {
  if (f.size() != 4 || f[3].empty() || !is_digest(f[2])) return false;
  const auto [end, ec] = std::from_chars(f[1].data(), f[1].data() + f[1].size(), out.size);
  // The end check rejects trailing text such as "12x", and the empty check rejects an empty field;
  // a value too big for 64 bits fails through `ec`.
  if (ec != std::errc() || end != f[1].data() + f[1].size() || f[1].empty()) return false;
  out.sha256 = std::string(f[2]);
  out.name = std::string(f[3]);
  return true;
}

}  // namespace

std::string format_manifest(const Manifest& m) {
  std::string out;
  add_line(out, kHeader);
  add_line(out, "MAPPA\t" + m.folder);
  for (const auto& p : m.patterns) add_line(out, "MINTA\t" + p);
  for (const auto& f : m.saved) add_line(out, sum_line("MENTVE", f));
  // A complete manifest drops `written` and `changing` even when they hold entries, and an
  // incomplete one drops `after`, `removed` and `created`.
  if (!m.complete) {
    for (const auto& f : m.written) add_line(out, sum_line("IRVA", f));
    for (const auto& n : m.changing) add_line(out, "VALTOZIK\t" + n);
  } else {
    for (const auto& f : m.after) add_line(out, sum_line("UTANA", f));
    for (const auto& n : m.removed) add_line(out, "HIANYZIK\t" + n);
    for (const auto& f : m.created) add_line(out, sum_line("UJ", f));
    add_line(out, "KESZ");
  }
  return out;
}

bool parse_manifest(std::string_view text, Manifest& m) {
  // The output is reset first so nothing from an earlier parse mixes in; on false it may still
  // hold the lines read before the failure.
  m = Manifest{};
  bool first = true;
  while (!text.empty()) {
    const std::size_t end = text.find("\r\n");
    // An unterminated last line fails the whole text, since it may have been torn while being
    // written.
    if (end == std::string_view::npos) return false;  // every line ends in CR LF
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 2);
    if (first) {
      if (line != kHeader) return false;
      first = false;
      continue;
    }
    // KESZ must be the last line.
    if (m.complete) return false;  // nothing follows the end mark
    const auto f = split_tabs(line, 4);
    const std::string_view tag = f[0];
    FileSum sum;
    if (tag == "MAPPA" && f.size() == 2) {
      m.folder = std::string(f[1]);
    } else if (tag == "MINTA" && f.size() == 2) {
      m.patterns.emplace_back(f[1]);
    } else if (tag == "MENTVE" && parse_sum(f, sum)) {
      m.saved.push_back(sum);
    } else if (tag == "IRVA" && parse_sum(f, sum)) {
      m.written.push_back(sum);
    } else if (tag == "VALTOZIK" && f.size() == 2 && !f[1].empty()) {
      m.changing.emplace_back(f[1]);
    } else if (tag == "UTANA" && parse_sum(f, sum)) {
      m.after.push_back(sum);
    } else if (tag == "HIANYZIK" && f.size() == 2) {
      m.removed.emplace_back(f[1]);
    } else if (tag == "UJ" && parse_sum(f, sum)) {
      m.created.push_back(sum);
    } else if (tag == "KESZ" && f.size() == 1) {
      m.complete = true;
    } else {
      return false;
    }
  }
  // Empty text gives false, because the header line was never seen.
  return !first;
}

}  // namespace rz::recovery
