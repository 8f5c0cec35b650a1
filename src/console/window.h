// Framed windows with shadows, opened over whatever the screen shows and
// closed again in reverse order: PUSH_SCR saves the rectangle and draws the
// window, POP_SCR puts the last saved rectangle back.
//
// The window stack and its two settings belong to the run state (AWINDOWS,
// M_ABLAK, M_ATTR); a Windows object only works on them:
//
//   console::Windows w(screen, state.AWINDOWS, state.M_ABLAK, state.M_ATTR);
//   w.PUSH_SCR(10, 2, 14, 78);  ...  w.POP_SCR();
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"

namespace rz::console {

// One entry of the window stack: its rectangle and SAVESCREEN of it.
struct SavedWindow {
  int top = 0, left = 0, bottom = 0, right = 0;
  std::string cells;  // character byte, attribute byte per cell, row by row
};

// The shade character of shadows drawn without a depth.
inline constexpr char kShade = '\xB1';

class Windows {
 public:
  // Works on the given stack and settings; they must outlive this object.
  Windows(Screen& screen, std::vector<SavedWindow>& stack, const bool& grow,
          const std::string& shadow_colour)
      : screen_(screen), AWINDOWS_(stack), M_ABLAK_(grow), M_ATTR_(shadow_colour) {}
  Windows(const Windows&) = delete;
  Windows& operator=(const Windows&) = delete;

  // Saves the rectangle, then draws the window on it without its last row
  // and column, which take the shadow. Always true.
  bool PUSH_SCR(int top, int left, int bottom, int right);
  // Restores the most recent window's rectangle and drops its entry.
  // REQUIRES: a window is open (does nothing otherwise).
  void POP_SCR();
  // Draws a framed window cleared inside, and its shadow: recoloured bands
  // `depth` wide, or shade characters when depth is kNoDepth. Always true.
  static constexpr int kNoDepth = -1;
  bool ABLAK(int top, int left, int bottom, int right, int depth = kNoDepth);
  // Recolours the rectangle (COLORWIN). Always true.
  bool ATTRIB(int top, int left, int bottom, int right, std::string_view colour);
  // Gives every cell of the rectangle the shadow attribute, keeping its
  // character.
  void COLORWIN(int top, int left, int bottom, int right, std::string_view colour);

 private:
  Screen& screen_;
  std::vector<SavedWindow>& AWINDOWS_;
  const bool& M_ABLAK_;
  const std::string& M_ATTR_;
};

// The attribute byte COLORWIN makes of a colour text: foreground code + 16 +
// background code ("W/N" gives 23: grey on blue), 128 when the foreground
// is not a colour letter or digit.
std::uint8_t colorwin_attr(std::string_view colour);

// Rounds to a whole number, halves away from zero.
long long KEREK(double number);

}  // namespace rz::console
