/*
 * Screen helpers built on Screen's cursor, colour, output, tone and key calls.
 */
#include "console/helpers.h"

#include <string>

namespace rz::console {

bool CENTR(Screen& screen, bool grow, int row, std::string_view text,
           std::optional<std::string_view> colour) {
  std::string old_colours;
  if (colour) old_colours = screen.SETCOLOR(*colour);
  // Hides the cursor while printing; the visibility returned here is restored at the end.
  const bool visible = screen.CSETCURS(false);
  std::string t(text);
  if (t.size() % 2 != 0) t.push_back(' ');
  const int len = static_cast<int>(t.size());
  // Example: "ABC" padded to 4 starts at column (80 - 4) / 2 + 1 = 39.
  const int start = (80 - len) / 2 + 1;
  if (!grow) {
    screen.DEVPOS(row, start);
    screen.DEVOUT(t);
  } else {
    // The ends appear first next to the middle and move outwards.
    const int half = len / 2;
    // Step i prints the first and last i characters side by side at column start + half - i, and
    // the last step prints the whole text at start. For "ABC " that is "A " at 40, then "ABC " at
    // 39.
    for (int i = 1; i <= half; ++i) {
      const auto n = static_cast<std::size_t>(i);
      screen.DEVPOS(row, start + half - i);
      screen.DEVOUT(t.substr(0, n) + t.substr(t.size() - n));
    }
  }
  screen.CSETCURS(visible ? 1 : 0);
  if (colour) screen.SETCOLOR(old_colours);
  return true;
}

void HIBAHANG(Screen& screen) { screen.TONE(50, 2); }

void KIIR(Screen& screen, std::string_view text) {
  // Moves to column 0 of the row below the cursor row that ROW() reports.
  screen.DEVPOS(screen.ROW() + 1, 0);
  screen.DEVOUT(text);
  screen.INKEY(0);
}

}  // namespace rz::console
