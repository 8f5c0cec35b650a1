/*
 * Draws framed windows with shadows over the screen and keeps a stack of the rectangles they
 * cover. PUSH_SCR saves a rectangle and has ABLAK draw inside it; POP_SCR writes back the newest
 * one, so windows close in reverse order. COLORWIN makes shadows by rewriting the attribute bytes
 * of a SAVESCREEN string.
 */
#include "console/window.h"

#include "base/text_rules.h"

#include <algorithm>
#include <cmath>

namespace rz::console {

bool Windows::PUSH_SCR(int top, int left, int bottom, int right) {
  AWINDOWS_.push_back(SavedWindow{top, left, bottom, right, screen_.SAVESCREEN(top, left, bottom, right)});
  // The frame stops one row and one column short, so the depth-1 shadow falls on the saved
  // rectangle's last row and column, and POP_SCR undoes it.
  return ABLAK(top, left, bottom - 1, right - 1, 1);
}

void Windows::POP_SCR() {
  if (AWINDOWS_.empty()) return;
  // The entry is moved out before pop_back destroys it.
  const SavedWindow w = std::move(AWINDOWS_.back());
  AWINDOWS_.pop_back();
  screen_.RESTSCREEN(w.top, w.left, w.bottom, w.right, w.cells);
}

bool Windows::ABLAK(int top, int left, int bottom, int right, int depth) {
  // The cursor is hidden while drawing, and its earlier visibility is restored at the end.
  const bool visible = screen_.CSETCURS(false);
  if (!M_ABLAK_) {
    screen_.DISPBOX(top, left, bottom, right, kWindowFrame);
  } else {
    // Grow from the middle, one row and column each way per step.
    const int mid_row = top + static_cast<int>(KEREK((bottom - top) / 2.0));
    const int mid_col = left + static_cast<int>(KEREK((right - left) / 2.0));
    int r1 = mid_row, r2 = mid_row, c1 = mid_col, c2 = mid_col;
    for (;;) {
      screen_.DISPBOX(r1, c1, r2, c2, kWindowFrame);
      if (r1 == top && r2 == bottom && c1 == left && c2 == right) break;
      r1 = std::max(r1 - 1, top);
      c1 = std::max(c1 - 1, left);
      r2 = std::min(r2 + 1, bottom);
      c2 = std::min(c2 + 1, right);
    }
  }
  if (depth != kNoDepth) {
    // The band under the window and the band to its right overlap at the corner, which is
    // recoloured twice.
    ATTRIB(bottom + 1, left + 1, bottom + depth, right + depth, M_ATTR_);
    ATTRIB(top + 1, right + 1, bottom + depth, right + depth, M_ATTR_);
  } else {
    screen_.DEVPOS(bottom + 1, left + 1);
    screen_.DEVOUT(std::string(static_cast<std::size_t>(std::max(right - left + 1, 0)), kShade));
    for (int r = top + 1; r <= bottom + 1; ++r) {
      screen_.DEVPOS(r, right + 1);
      screen_.DEVOUT(std::string_view(&kShade, 1));
    }
  }
  screen_.CSETCURS(visible ? 1 : 0);
  return true;
}

bool Windows::ATTRIB(int top, int left, int bottom, int right, std::string_view colour) {
  COLORWIN(top, left, bottom, right, colour);
  return true;
}

void Windows::COLORWIN(int top, int left, int bottom, int right, std::string_view colour) {
  std::string region = screen_.SAVESCREEN(top, left, bottom, right);
  // The colour given is used only while a P_ATTRIB variable exists; this
  // system has none, so every shadow is worked out from "W/N".
  (void)colour;
  const char attr = static_cast<char>(colorwin_attr("W/N"));
  // Odd positions of a SAVESCREEN string hold the attribute bytes.
  for (std::size_t i = 1; i < region.size(); i += 2) region[i] = attr;
  screen_.RESTSCREEN(top, left, bottom, right, region);
}

namespace {

// Index of the first entry that begins with `part`, or -1.
int find_prefix(std::string_view part, const std::string_view* entries, int n) {
  for (int i = 0; i < n; ++i)
    if (entries[i].substr(0, part.size()) == part) return i;
  return -1;
}

}  // namespace

std::uint8_t colorwin_attr(std::string_view colour) {
  static constexpr std::string_view kLetters[] = {"N", "B", "G", "BG", "R", "RB", "GR", "W"};
  static constexpr std::string_view kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7"};
  std::string upper(colour);
  for (char& ch : upper) ch = ascii_upper(ch);
  const std::size_t slash = upper.find('/');
  const std::string_view text(upper);
  const std::string_view fg = text.substr(0, slash);
  const std::string_view bg = slash == std::string_view::npos ? std::string_view{} : text.substr(slash + 1);
  const std::string_view* table = kLetters;
  int f = find_prefix(fg, kLetters, 8);
  if (f < 0) {
    table = kDigits;
    f = find_prefix(fg, kDigits, 8);
  }
  if (f < 0) return 0x80;
  // A background missing from the same table counts as black.
  const int b = std::max(find_prefix(bg, table, 8), 0);
  return static_cast<std::uint8_t>(f + 16 + b);
}

long long KEREK(double number) { return std::llround(number); }

}  // namespace rz::console
