#include "conversion/address_splitter.h"

#include <algorithm>

#include "console/screen.h"
#include "base/text_rules.h"

namespace rz::conversion {
namespace {

constexpr int kLastCol = console::Screen::kCols - 1;

// Clears row 22 from `col` to the right edge and writes `text` at `col`,
// leaving the cursor right after the text. `padded` is `text` followed by at
// least a screen width of blanks: writing it instead of clearing first
// leaves the same cells with one pass over the row instead of two.
void echo_at(console::Screen& screen, int col, std::string_view text, std::string_view padded) {
  const int end = col + static_cast<int>(text.size());
  if (col <= kLastCol) {
    const std::size_t to_edge = static_cast<std::size_t>(kLastCol + 1 - col);
    screen.print_at(kEchoRow, col, padded.substr(0, std::max(text.size(), to_edge)), end);
  } else {
    // Past the edge the clear reaches column 79 only and the text shows nothing.
    screen.SCROLL(kEchoRow, col, kEchoRow, kLastCol);
    screen.DEVPOS(kEchoRow, col);
    screen.DEVOUT(text);
  }
}

}  // namespace

// Variants are the maximal runs between "|": repeated, leading and closing
// separators give no empty variant.
std::vector<AddressSplitter::Entry> AddressSplitter::split_table(const std::vector<std::string>& table) {
  std::vector<Entry> entries;
  entries.reserve(table.size());
  for (const std::string& text : table) {
    Entry entry;
    entry.text = text;
    entry.padded = text + std::string(console::Screen::kCols, ' ');
    const std::string_view all(text);
    entry.canonical = std::string(ALLTRIM(all.substr(0, all.find('|'))));
    std::size_t pos = 0;
    while (pos < all.size()) {
      const std::size_t bar = all.find('|', pos);
      const std::size_t end = bar == std::string_view::npos ? all.size() : bar;
      if (end > pos) {
        std::string v(all.substr(pos, end - pos));
        std::string echo = "=" + v + "=";
        entry.variants.push_back(Variant{v, echo, echo + std::string(console::Screen::kCols, ' ')});
      }
      pos = end + 1;
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::vector<std::string> AddressSplitter::ranked_variants(const std::vector<Entry>& entries) {
  std::vector<std::string> ranked;
  for (const Entry& entry : entries)
    for (const Variant& v : entry.variants) ranked.push_back(v.text);
  return ranked;
}

AddressSplitter::AddressSplitter(console::Screen& screen, const PublicSpaceTable& AKTJELLEG)
    : screen_(screen),
      entries_(split_table(AKTJELLEG)),
      matcher_(ranked_variants(entries_)) {
  for (std::size_t e = 0; e < entries_.size(); ++e)
    for (std::size_t v = 0; v < entries_[e].variants.size(); ++v) places_.push_back({e, v});
}

AddressParts AddressSplitter::FBONT(std::string_view address) {
  const int echo_col = screen_.COL() + 1;

  // The first entry in table order with a variant in the address, its first
  // such variant, that variant's first occurrence.
  const VariantMatcher::Match match = matcher_.find(address);

  // The echo of the last entry and variant tried: the one found, or the
  // last entry of the table with its last variant.
  if (!entries_.empty()) {
    const bool found = match.rank != VariantMatcher::kNone;
    const Entry& entry = entries_[found ? places_[match.rank].entry : entries_.size() - 1];
    echo_at(screen_, echo_col, entry.text, entry.padded);
    if (!entry.variants.empty()) {
      const Variant& v = entry.variants[found ? places_[match.rank].variant : entry.variants.size() - 1];
      echo_at(screen_, screen_.COL() + 1, v.echo, v.padded_echo);
    }
  }

  if (match.rank == VariantMatcher::kNone) return {std::string(RTRIM(address)), {}, {}};
  const Place& at = places_[match.rank];
  const std::size_t found_len = entries_[at.entry].variants[at.variant].text.size();
  return {std::string(address.substr(0, match.pos)), entries_[at.entry].canonical,
          std::string(LTRIM(RTRIM(address.substr(match.pos + found_len))))};
}

AddressParts FBONT(console::Screen& screen, const PublicSpaceTable& AKTJELLEG, std::string_view address) {
  AddressSplitter splitter(screen, AKTJELLEG);
  return splitter.FBONT(address);
}

}  // namespace rz::conversion
