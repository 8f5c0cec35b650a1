// A console device in memory, for tests and for runs without a console:
// cells in memory, a scripted key queue whose keys may arrive at a virtual
// time, a virtual clock that moves only in waits and tones (so timeouts and
// tones pass without real waiting), and a record of the tones sounded and
// of every rectangle written.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console_device.h"

namespace rz::platform {

// Thrown by a wait without limit when no key is scripted any more: a test
// that expects more keys than it gave fails instead of hanging.
struct HeadlessOutOfKeys : std::runtime_error {
  HeadlessOutOfKeys() : std::runtime_error("headless console: waiting for a key, none scripted") {}
};

class HeadlessDevice final : public ConsoleDevice {
 public:
  struct Tone {
    int freq;
    std::int64_t ms;
    std::int64_t at_ms;  // virtual time when it started
    friend bool operator==(const Tone&, const Tone&) = default;
  };
  struct Write {
    int top, left, bottom, right;
  };

  // A device of rows x cols blank cells; set_size grants at most max_rows x
  // max_cols.
  explicit HeadlessDevice(int rows = 25, int cols = 80, int max_rows = 25, int max_cols = 80);
  HeadlessDevice(const HeadlessDevice&) = delete;
  HeadlessDevice& operator=(const HeadlessDevice&) = delete;

  // ---- script ----
  // A key that arrives at virtual time `at_ms` (now when omitted or past).
  void push_key(int code, std::int64_t at_ms = 0);
  // Every byte of `text` as one key (code page 852 byte values), arriving now.
  void push_text(std::string_view text);
  // A cancel request (Ctrl+Break, window closed) at virtual time `at_ms`.
  void request_cancel(std::int64_t at_ms = 0);
  // Keys scripted but not yet taken.
  std::size_t keys_left() const { return keys_.size(); }
  // Moves the virtual clock forward.
  void advance(std::int64_t ms) { now_ += ms; }
  // Real time instead of the virtual clock (tests of the screen's timer).
  // REQUIRES: called before a Screen is made on the device.
  void use_real_time() { real_time_ = true; }

  // ---- what the screen did ----
  const Cell& shown(int row, int col) const;
  std::string shown_row(int row) const;
  void set_shown(int row, int col, Cell c);
  const std::vector<Tone>& tones() const { return tones_; }
  const std::vector<Write>& writes() const { return writes_; }
  int cursor_row() const { return cursor_row_; }
  int cursor_col() const { return cursor_col_; }
  int cursor_shape() const { return cursor_shape_; }
  bool restored() const { return restored_; }
  // Total virtual time spent waiting for keys (not in tones).
  std::int64_t waited_ms() const { return waited_ms_; }

  // ---- ConsoleDevice ----
  int rows() const override { return rows_; }
  int cols() const override { return cols_; }
  bool set_size(int rows, int cols) override;
  void read_cells(Cell* cells, int rows, int cols) override;
  void write_cells(int top, int left, int bottom, int right, const Cell* cells) override;
  void set_cursor(int row, int col, int shape) override;
  void flush() override {}
  int poll_key() override;
  void wait_input(int ms) override;
  bool cancel_requested() override;
  void tone(int freq, std::int64_t ms) override;
  std::int64_t clock_ms() override;
  bool real_time() const override { return real_time_; }
  void restore() override { restored_ = true; }

 private:
  struct Scripted {
    int code;
    std::int64_t at_ms;
  };
  int rows_, cols_, max_rows_, max_cols_;
  std::vector<Cell> cells_;
  std::vector<Scripted> keys_;  // in order of arrival time, then of scripting
  std::int64_t cancel_at_ = -1;
  std::int64_t now_ = 0;
  std::int64_t waited_ms_ = 0;
  std::vector<Tone> tones_;
  std::vector<Write> writes_;
  int cursor_row_ = 0, cursor_col_ = 0, cursor_shape_ = 1;
  bool restored_ = false;
  bool real_time_ = false;
};

}  // namespace rz::platform
