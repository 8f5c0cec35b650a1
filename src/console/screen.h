// The screen and keyboard layer: one 25 x 80 screen of cells in memory, a
// cursor, the keyboard with its type-ahead queue, and the tone. Every screen
// output and key read of the system goes through a Screen; the device only
// shows it (platform/console_device.h).
//
// Coordinates are (row, column) from (0, 0). Output never wraps: what falls
// right of column 79 is dropped, and the cursor column goes on counting.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console_device.h"
#include "platform/fs.h"

namespace rz::console {

using platform::Cell;

// Key codes the system reacts to.
namespace key {
inline constexpr int kCtrlA = 1, kHome = 1, kCtrlRight = 2, kPgDn = 3, kRight = 4, kUp = 5,
                     kEnd = 6, kDel = 7, kBackspace = 8, kTab = 9, kEnter = 13, kPgUp = 18,
                     kLeft = 19, kCtrlT = 20, kCtrlU = 21, kIns = 22, kCtrlW = 23, kCtrlEnd = 23,
                     kDown = 24, kCtrlY = 25, kCtrlLeft = 26, kEsc = 27, kCtrlHome = 29,
                     kCtrlBackspace = 127, kShiftTab = 271, kAltC = 302;
}

// Thrown out of a key wait when the run is cancelled (Alt+C, Ctrl+Break,
// closing the window). main() catches it, closes everything and exits 1.
struct Cancelled {};

class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  explicit Screen(platform::ConsoleDevice& device);
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;
  ~Screen();

  bool SETMODE(int rows, int cols);
  // All arguments optional: pass kDefault for an omitted one.
  static constexpr int kDefault = INT32_MIN;
  void SCROLL(int top = kDefault, int left = kDefault, int bottom = kDefault,
              int right = kDefault, int rows = 0);
  void SETPOS(int row, int col);
  void DEVPOS(int row, int col) { SETPOS(row, col); }
  int ROW() const { return row_; }
  int COL() const { return col_; }
  // Writes the text at the cursor in the standard colour.
  void DEVOUT(std::string_view text);
  // Writes a date in the run's date format ("yyyy.mm.dd").
  void DEVOUT(const platform::Date& date);
  // Frame 2: the double-line frame without fill; otherwise a frame text.
  void DISPBOX(int top, int left, int bottom, int right, std::string_view frame);
  void DISPBOX(int top, int left, int bottom, int right, int frame);
  std::string SAVESCREEN(int top, int left, int bottom, int right) const;
  void RESTSCREEN(int top, int left, int bottom, int right, std::string_view saved);
  // Returns the previous shape; shape outside 0..4 only queries.
  int SETCURSOR(int shape = -1);
  // Returns whether the cursor was visible; `visible` -1 only queries.
  bool CSETCURS(int visible = -1);
  // Replaces the colour setting and returns the previous one ("" queries).
  std::string SETCOLOR(std::string_view colours = {});
  void TONE(double frequency, double duration = 1);
  // seconds < 0: do not wait; 0 (or < 0.01): wait without limit; else at most.
  int INKEY(double seconds = -1);
  int LASTKEY() const { return last_key_; }

  // Attribute of the standard pair of the colour setting.
  std::uint8_t standard_attr() const { return std_attr_; }
  // Attribute of the enhanced / unselected pair (for field prompts).
  std::uint8_t enhanced_attr() const;
  std::uint8_t unselected_attr() const;
  // Writes text with an explicit attribute (field prompts, error prompt).
  void write_attr(int row, int col, std::string_view text, std::uint8_t attr);

  // The cells of the model, for tests and the device.
  const Cell& cell(int row, int col) const { return cells_[row * kCols + col]; }
  // The characters of one row as a string (tests).
  std::string row_text(int row) const;
  // Brings the device up to date now (before waits, tones and the end).
  void refresh();
  platform::ConsoleDevice& device() { return device_; }

 private:
  void touch(int top, int left, int bottom, int right);
  void maybe_refresh();

  platform::ConsoleDevice& device_;
  Cell cells_[kRows * kCols];
  int row_ = 0, col_ = 0;
  int shape_ = 1;
  int last_key_ = 0;
  std::string colours_ = "W/N,N/W,N/N,N/N,N/W";
  std::uint8_t std_attr_ = 0x07;
  // Dirty rectangle since the last device update.
  int dirty_top_ = kRows, dirty_left_ = kCols, dirty_bottom_ = -1, dirty_right_ = -1;
  std::int64_t last_refresh_ms_ = 0;
  bool cursor_dirty_ = true;
};

// Parses a colour pair ("W/N", "N/W", "W+/R") into an attribute byte.
std::uint8_t colour_pair_attr(std::string_view pair);

}  // namespace rz::console
