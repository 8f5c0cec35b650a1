// A console device: where the screen model of src/console is shown and where
// keys, the cancel request and tones come from. Three devices exist: the
// Windows console, a Linux terminal (ncursesw), and a headless device in
// memory for tests (platform/headless/headless_device.h).
//
// The screen model owns the cells; a device only shows what it is given and
// turns the platform's key events into the system's key codes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace rz::platform {

struct Cell {
  std::uint8_t ch = ' ';    // code page 852 byte
  std::uint8_t attr = 0x07; // foreground bits 0-3, background bits 4-7
  friend bool operator==(const Cell&, const Cell&) = default;
};

class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;

  // The device's size in cells right now.
  virtual int rows() const = 0;
  virtual int cols() const = 0;
  // Asks for rows x cols (limited to what the device allows); true when the
  // device took exactly that size.
  virtual bool set_size(int rows, int cols) = 0;
  // Reads the cells the device shows (for the screen model's start):
  // rows x cols cells row by row; cells the device does not have are blank.
  virtual void read_cells(Cell* cells, int rows, int cols) = 0;

  // Shows one rectangle of cells: `cells` holds (bottom-top+1) x (right-left+1)
  // cells row by row. Coordinates lie inside the device.
  virtual void write_cells(int top, int left, int bottom, int right, const Cell* cells) = 0;
  // Cursor position (may lie outside the device: then it is not shown) and
  // shape (0 hidden, 1 normal underline, 2..4 blocks).
  virtual void set_cursor(int row, int col, int shape) = 0;
  // Pushes everything written so far to the real display.
  virtual void flush() = 0;

  // Takes one key if one is waiting; returns 0 when none is. Key codes are
  // the system's (Enter 13, Esc 27, Left 19, ..., Alt+C 302).
  virtual int poll_key() = 0;
  // Waits until a key may be waiting or `ms` milliseconds passed (ms < 0:
  // without limit). Gives up the processor meanwhile.
  virtual void wait_input(int ms) = 0;
  // True once Ctrl+Break, closing the window (or SIGHUP/SIGTERM) was seen.
  virtual bool cancel_requested() = 0;

  // Sounds a tone (freq 0 = silence) for `ms` and returns when it ends.
  virtual void tone(int freq, std::int64_t ms) = 0;
  // The device's clock in milliseconds (headless: a virtual clock).
  virtual std::int64_t clock_ms() = 0;
  // True when clock_ms() is real time, so that the screen may bring the
  // device up to date from a timer (false for the headless device, whose
  // time only moves in waits and tones).
  virtual bool real_time() const { return true; }
  // Gives the platform console back as it was before the run. Idempotent;
  // afterwards the device ignores output.
  virtual void restore() = 0;
};

// The console of this platform (terminal or Windows console). On failure
// returns null and sets `error` to the text after "Unrecoverable error
// 10001: " ("Can't allocate console", "... (output)", "... (input)").
std::unique_ptr<ConsoleDevice> open_system_console(std::string& error);

}  // namespace rz::platform
