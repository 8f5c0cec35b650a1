/*
 * Stands in for a real console in memory so the screen code can run without one. Keys are scripted
 * with arrival times, and poll_key hands each one out only once the virtual clock has reached it.
 * The clock moves only through wait_input, tone and advance, so timeouts and tones take no real
 * time. Every rectangle written, every tone sounded and the cursor are recorded so tests can
 * inspect them.
 */
#include "platform/headless/headless_device.h"

#include <algorithm>
#include <chrono>

namespace rz::platform {

HeadlessDevice::HeadlessDevice(int rows, int cols, int max_rows, int max_cols)
    : rows_(rows), cols_(cols), max_rows_(max_rows), max_cols_(max_cols),
      cells_(static_cast<std::size_t>(rows * cols)) {}

void HeadlessDevice::push_key(int code, std::int64_t at_ms) {
  // A time already passed counts as now. Without this, a key could sort in front of keys that were
  // already due.
  at_ms = std::max(at_ms, now_);
  // Keep arrival order: after every key due no later than this one.
  auto pos = std::upper_bound(keys_.begin(), keys_.end(), at_ms,
                              [](std::int64_t t, const Scripted& s) { return t < s.at_ms; });
  // upper_bound puts the new key after every key with the same time. Scripting keys at 5 and then
  // 5 again returns them in that order.
  keys_.insert(pos, Scripted{code, at_ms});
}

void HeadlessDevice::push_text(std::string_view text) {
  // The unsigned char cast makes a byte above 0x7F arrive as a code from 128 to 255 rather than a
  // negative one.
  for (char ch : text) push_key(static_cast<unsigned char>(ch));
}

void HeadlessDevice::request_cancel(std::int64_t at_ms) { cancel_at_ = std::max(at_ms, now_); }

const Cell& HeadlessDevice::shown(int row, int col) const {
  return cells_[static_cast<std::size_t>(row * cols_ + col)];
}

std::string HeadlessDevice::shown_row(int row) const {
  std::string s;
  for (int c = 0; c < cols_; ++c) s.push_back(static_cast<char>(shown(row, c).ch));
  return s;
}

void HeadlessDevice::set_shown(int row, int col, Cell c) {
  cells_[static_cast<std::size_t>(row * cols_ + col)] = c;
}

bool HeadlessDevice::set_size(int rows, int cols) {
  // The request is clamped to between 1 and the maximum. With a maximum of 25x80, asking for
  // 50x132 gives 25x80 and returns false.
  const int r = std::clamp(rows, 1, max_rows_), c = std::clamp(cols, 1, max_cols_);
  std::vector<Cell> next(static_cast<std::size_t>(r * c));
  // Only the part that the old and new sizes share is copied over; new cells start blank.
  for (int i = 0; i < std::min(r, rows_); ++i)
    for (int j = 0; j < std::min(c, cols_); ++j)
      next[static_cast<std::size_t>(i * c + j)] = shown(i, j);
  cells_ = std::move(next);
  rows_ = r;
  cols_ = c;
  return r == rows && c == cols;
}

void HeadlessDevice::read_cells(Cell* cells, int rows, int cols) {
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j)
      cells[i * cols + j] = (i < rows_ && j < cols_) ? shown(i, j) : Cell{};
}

void HeadlessDevice::write_cells(int top, int left, int bottom, int right, const Cell* cells) {
  // Once restore has run, writes are dropped and not recorded.
  if (restored_) return;
  writes_.push_back(Write{top, left, bottom, right});
  // The bounds are inclusive, so `cells` holds (bottom-top+1) rows of w cells each, row by row.
  const int w = right - left + 1;
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) set_shown(r, c, cells[(r - top) * w + (c - left)]);
}

void HeadlessDevice::set_cursor(int row, int col, int shape) {
  cursor_row_ = row;
  cursor_col_ = col;
  cursor_shape_ = shape;
}

int HeadlessDevice::poll_key() {
  // 0 means that no key is due yet.
  if (keys_.empty() || keys_.front().at_ms > now_) return 0;
  const int k = keys_.front().code;
  keys_.erase(keys_.begin());
  return k;
}

void HeadlessDevice::wait_input(int ms) {
  // A negative ms means wait with no limit.
  std::int64_t until = ms < 0 ? INT64_MAX : now_ + ms;
  if (!keys_.empty()) until = std::min(until, keys_.front().at_ms);
  if (cancel_at_ >= 0) until = std::min(until, cancel_at_);
  // Nothing can end an unlimited wait: no key, no cancel and no timeout.
  if (until == INT64_MAX) throw HeadlessOutOfKeys();
  // A key that was already due ends the wait at once. At now 100 with a key at 120 and a timeout
  // of 50, the clock moves to 120 and waited_ms grows by 20.
  until = std::max(until, now_);
  waited_ms_ += until - now_;
  now_ = until;
}

std::int64_t HeadlessDevice::clock_ms() {
  if (!real_time_) return now_;
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool HeadlessDevice::cancel_requested() { return cancel_at_ >= 0 && cancel_at_ <= now_; }

void HeadlessDevice::tone(int freq, std::int64_t ms) {
  tones_.push_back(Tone{freq, ms, now_});
  // Tone time moves the clock but is not counted in waited_ms.
  now_ += ms;
}

}  // namespace rz::platform
