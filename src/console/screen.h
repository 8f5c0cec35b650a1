// The screen and keyboard layer: one 25 x 80 screen of cells in memory, a
// cursor, the keyboard with its type-ahead queue, and the tone. Every screen
// output and key read of the system goes through a Screen; the device only
// shows it (platform/console_device.h).
//
// Coordinates are (row, column) from (0, 0). Output never wraps: what falls
// right of column 79 is dropped, and the cursor column goes on counting.
//
// The model changes at once with every operation. The device is brought up
// to date at most about sixty times a second (a timer catches up with the
// last change), and always before a key wait, a tone and at shutdown, so a
// burst of hundreds of operations costs one device update.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/cp852_text.h"
#include "platform/console_device.h"
#include "platform/fs.h"

namespace rz::console {

// Frame texts for DISPBOX: the corners and edges clockwise from the top
// left, then the fill, if any.
inline constexpr std::string_view kSingleFrame = "┌─┐│┘─└│"_cp852;
inline constexpr std::string_view kDoubleFrame = "╔═╗║╝═╚║"_cp852;
// The double frame with a blank fill: every window and the error window.
inline constexpr std::string_view kWindowFrame = "╔═╗║╝═╚║ "_cp852;

using platform::Cell;

// Key codes the system reacts to.
namespace key {
inline constexpr int kCtrlA = 1, kHome = 1, kCtrlRight = 2, kPgDn = 3, kRight = 4, kUp = 5,
                     kEnd = 6, kDel = 7, kBackspace = 8, kTab = 9, kEnter = 13, kPgUp = 18,
                     kLeft = 19, kCtrlT = 20, kCtrlU = 21, kIns = 22, kCtrlW = 23, kCtrlEnd = 23,
                     kDown = 24, kCtrlY = 25, kCtrlLeft = 26, kEsc = 27, kCtrlHome = 29,
                     kCtrlBackspace = 127, kShiftTab = 271, kAltC = 302;
}

// Thrown out of a key read when the run is cancelled (Alt+C, Ctrl+Break,
// closing the window). "Cancelled at: ..." is already on standard error and
// the console given back; main() closes everything and exits 1.
struct Cancelled {};

class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;
  // Least time between two device updates (about 60 per second).
  static constexpr std::int64_t kRefreshMs = 16;

  // Takes over the device: reads its cells into the model.
  explicit Screen(platform::ConsoleDevice& device);
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;
  // Shuts down (see shutdown()).
  ~Screen();

  // Asks the device for rows x cols; the model starts from what it then shows.
  bool SETMODE(int rows, int cols);
  // All arguments optional: pass kDefault for an omitted one.
  static constexpr int kDefault = INT32_MIN;
  // Clears the region (rows 0) or moves it up by `rows` (down when negative).
  void SCROLL(int top = kDefault, int left = kDefault, int bottom = kDefault,
              int right = kDefault, int rows = 0);
  // Sets the cursor position, even outside the screen.
  void SETPOS(int row, int col);
  void DEVPOS(int row, int col) { SETPOS(row, col); }
  int ROW() const { return row_; }
  int COL() const { return col_; }
  // Writes the text at the cursor in the standard colour; the cursor column
  // moves by the full length even past column 79.
  void DEVOUT(std::string_view text);
  // Writes a date in the run's date format ("yyyy.mm.dd").
  void DEVOUT(const platform::Date& date);
  // DEVPOS(row, col), DEVOUT(text), DEVPOS(row, cursor_col) as one change of
  // the model: one lock and one device update request instead of three, for
  // output that is written many thousand times a second (the splitter's echo).
  void print_at(int row, int col, std::string_view text, int cursor_col);
  // Frame 2: the double-line frame without fill (1: single line); otherwise a
  // frame text of up to nine characters. The cursor ends at (top+1, left+1).
  void DISPBOX(int top, int left, int bottom, int right, std::string_view frame);
  void DISPBOX(int top, int left, int bottom, int right, int frame);
  // Character byte, attribute byte per cell, row by row (clamped, swapped).
  std::string SAVESCREEN(int top, int left, int bottom, int right) const;
  // Writes a SAVESCREEN string back; a short string restores what it holds.
  void RESTSCREEN(int top, int left, int bottom, int right, std::string_view saved);
  // Returns the previous shape; shape outside 0..4 only queries.
  int SETCURSOR(int shape = -1);
  // Returns whether the cursor was visible; `visible` -1 only queries.
  bool CSETCURS(int visible = -1);
  // Replaces the colour setting and returns the previous one ("" queries).
  std::string SETCOLOR(std::string_view colours = {});
  // Sounds `frequency` Hz (silence below 37) for `duration` ticks of 1/18.2 s.
  void TONE(double frequency, double duration = 1);
  // seconds < 0: do not wait; under 0.01 (0 included): wait without limit;
  // else at most that long. Returns the key, 0 when none came.
  // Throws Cancelled on Alt+C or a cancel request of the device, and from a
  // wait without limit after shutdown().
  int INKEY(double seconds = -1);
  int LASTKEY() const { return last_key_; }

  // Attribute of the standard pair of the colour setting.
  std::uint8_t standard_attr() const { return std_attr_; }
  // Attribute of the enhanced / unselected pair (field prompts).
  std::uint8_t enhanced_attr() const;
  std::uint8_t unselected_attr() const;
  // Writes text at (row, col) with an explicit attribute, clipped like
  // DEVOUT; the cursor does not move.
  void write_attr(int row, int col, std::string_view text, std::uint8_t attr);

  // Insert mode of the field prompts: one switch for the whole run.
  bool insert_mode() const { return insert_mode_; }
  void set_insert_mode(bool on) { insert_mode_ = on; }

  // The cells of the model.
  // REQUIRES: 0 <= row < kRows, 0 <= col < kCols.
  const Cell& cell(int row, int col) const { return cells_[row * kCols + col]; }
  // The characters of one row as a string (tests).
  std::string row_text(int row) const;
  int cursor_shape() const { return shape_; }
  // False after shutdown().
  bool live() const { return live_; }
  // Brings the device up to date now.
  void refresh();
  // Final update, then gives the console back; later operations change only
  // the model. Idempotent.
  void shutdown();
  // Writes newline, "Cancelled at: " and the call chain to the error output,
  // gives the console back and throws Cancelled.
  [[noreturn]] void cancel();
  // Where cancel and Quit texts go (standard error unless replaced).
  void set_error_output(std::function<void(std::string_view)> out) { error_out_ = std::move(out); }
  void write_error(std::string_view text);
  // Called after every operation that changed the model (tests take
  // snapshots of every step with it).
  void set_observer(std::function<void(const Screen&)> obs) { observer_ = std::move(obs); }
  platform::ConsoleDevice& device() { return device_; }

 private:
  void put(int row, int col, std::uint8_t ch, std::uint8_t attr);
  // DEVOUT's change of the model. REQUIRES: mu_ held.
  void put_text(std::string_view text);
  void touch(int top, int left, int bottom, int right);
  // Called with mu_ held at the end of each model-changing operation.
  void changed();
  // Brings the device up to date; REQUIRES: mu_ held (kept throughout).
  void push_locked();
  // The same with dev_mu_ held too.
  void push_to_device();
  // The same, writing to the device with mu_ let go meanwhile.
  // REQUIRES: `lock` holds mu_ (held again on return).
  void push_unlocked(std::unique_lock<std::mutex>& lock);
  void flusher_loop();
  void read_device();
  int next_key();

  platform::ConsoleDevice& device_;
  Cell cells_[kRows * kCols];
  int row_ = 0, col_ = 0;
  int shape_ = 1;
  int last_key_ = 0;
  bool insert_mode_ = false;
  std::string colours_ = "W/N,N/W,N/N,N/N,N/W";
  std::uint8_t std_attr_ = 0x07;
  std::deque<int> typeahead_;
  std::function<void(std::string_view)> error_out_;
  std::function<void(const Screen&)> observer_;

  // A device update taken from the model.
  struct Update {
    int top = 0, left = 0, bottom = -1, right = -1;
    std::vector<Cell> cells;
    int row = 0, col = 0, shape = 1;
  };
  // Model and update state, shared with the timer thread under mu_; every
  // device call under dev_mu_ (taken after mu_ when both are needed).
  mutable std::mutex mu_;
  std::mutex dev_mu_;
  std::condition_variable cv_;
  std::thread flusher_;
  bool stop_ = false;
  bool pending_ = false;
  bool live_ = true;  // false after shutdown()
  int dirty_top_ = kRows, dirty_left_ = kCols, dirty_bottom_ = -1, dirty_right_ = -1;
  bool cursor_dirty_ = true;
  std::int64_t last_refresh_ms_ = INT64_MIN / 2;
};

// Parses a colour pair ("W/N", "N/W", "W+/R", "7/0") into background x 16 +
// foreground; "+" brightens the foreground, "*" the background.
std::uint8_t colour_pair_attr(std::string_view pair);
// The n-th (0-based) pair of a colour setting ("" when it has none).
std::string_view colour_setting_pair(std::string_view setting, int n);

}  // namespace rz::console
