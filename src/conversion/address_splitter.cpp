#include "conversion/address_splitter.h"

#include <algorithm>

#include "console/screen.h"
#include "base/text_rules.h"
#include "run/run.h"
#include "run/run_state.h"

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

AddressSplitter::AddressSplitter(console::Screen& screen, run::RunState& state)
    : screen_(screen), state_(state) {
  entries_.reserve(state.AKTJELLEG.size());
  for (const std::string& text : state.AKTJELLEG) {
    Entry entry;
    entry.text = text;
    entry.padded = text + std::string(console::Screen::kCols, ' ');
    const std::string_view all(text);
    entry.canonical = std::string(ALLTRIM(all.substr(0, all.find('|'))));
    // Variants are the maximal runs between "|": repeated, leading and
    // closing separators give no empty variant.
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
    entries_.push_back(std::move(entry));
  }
}

const std::string& AddressSplitter::FBONT(std::string_view address) {
  const int echo_col = screen_.COL() + 1;
  state_.CKOZTERJELLEG.clear();
  state_.CHAZSZAM.clear();
  state_.CUTCANEVE.clear();

  std::size_t found_at = std::string_view::npos;
  std::size_t found_len = 0;
  for (const Entry& entry : entries_) {
    echo_at(screen_, echo_col, entry.text, entry.padded);
    const int variant_col = screen_.COL() + 1;
    for (const Variant& v : entry.variants) {
      echo_at(screen_, variant_col, v.echo, v.padded_echo);
      found_at = address.find(v.text);
      if (found_at != std::string_view::npos) {
        found_len = v.text.size();
        state_.CKOZTERJELLEG = entry.canonical;
        break;
      }
    }
    if (found_at != std::string_view::npos) break;
  }

  if (found_at != std::string_view::npos) {
    state_.CUTCANEVE = std::string(address.substr(0, found_at));
    state_.CHAZSZAM = std::string(LTRIM(RTRIM(address.substr(found_at + found_len))));
  } else {
    state_.CUTCANEVE = std::string(RTRIM(address));
  }
  return state_.CUTCANEVE;
}

std::string FBONT(run::Run& run, std::string_view address) {
  AddressSplitter splitter(run.screen, run.state);
  return splitter.FBONT(address);
}

}  // namespace rz::conversion
