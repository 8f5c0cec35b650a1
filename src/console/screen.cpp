/*
 * Keeps an in-memory model of the screen cells, the cursor position and the cursor shape, and
 * mirrors it onto a console device. Each drawing call changes cells under mu_, grows a dirty
 * rectangle through touch() and calls changed(). For a real-time device, changed() wakes a
 * background thread that pushes updates at most once per kRefreshMs; for any other device it
 * pushes directly once the interval has passed. refresh(), which INKEY and TONE call, forces out
 * whatever is pending. Device access is serialised by dev_mu_, taken after mu_ whenever both are
 * held, and shutdown() makes a final push, stops the thread and restores the device.
 */
#include "base/call_chain.h"
#include "console/screen.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "base/runtime_error.h"
#include "platform/cp852.h"
#include "platform/standard_streams.h"

namespace rz::console {

namespace {

// Clamps into the model's rows 0..kRows-1 and columns 0..kCols-1.
int clamp_row(int r) { return std::clamp(r, 0, Screen::kRows - 1); }
int clamp_col(int c) { return std::clamp(c, 0, Screen::kCols - 1); }

// Brings a rectangle into the screen and puts its corners in order.
void normalise(int& top, int& left, int& bottom, int& right) {
  top = clamp_row(top);
  bottom = clamp_row(bottom);
  left = clamp_col(left);
  right = clamp_col(right);
  if (top > bottom) std::swap(top, bottom);
  if (left > right) std::swap(left, right);
}

}  // namespace

Screen::Screen(platform::ConsoleDevice& device) : device_(device) {
  error_out_ = [](std::string_view t) {
    platform::write_text(platform::Stream::error, platform::cp852_to_utf8(t));
  };
  // Seeds the model from what the device already shows, so a later RESTSCREEN or SAVESCREEN sees
  // the real screen.
  read_device();
  // Only a real-time device gets the background flusher; without it, changes reach the device from
  // changed() or refresh().
  if (device_.real_time()) flusher_ = std::thread([this] { flusher_loop(); });
}

Screen::~Screen() { shutdown(); }

void Screen::read_device() {
  const int rows = device_.rows(), cols = device_.cols();
  // A device reporting no size leaves the model as it is.
  if (rows <= 0 || cols <= 0) return;
  std::vector<Cell> cells(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
  device_.read_cells(cells.data(), rows, cols);
  // Copies only the part that the device and the model share; model cells beyond the device keep
  // their old content.
  for (int r = 0; r < std::min(rows, kRows); ++r)
    for (int c = 0; c < std::min(cols, kCols); ++c)
      cells_[r * kCols + c] = cells[static_cast<std::size_t>(r * cols + c)];
}

bool Screen::SETMODE(int rows, int cols) {
  std::lock_guard lock(mu_);
  // After shutdown the device is not touched, and the call reports failure.
  if (!live_) return false;
  bool ok = false;
  {
    std::lock_guard dev(dev_mu_);
    ok = device_.set_size(rows, cols);
    read_device();
  }
  // Whatever the device now shows is the model: nothing is pending.
  dirty_top_ = kRows, dirty_left_ = kCols, dirty_bottom_ = -1, dirty_right_ = -1;
  cursor_dirty_ = true;
  changed();
  return ok;
}

void Screen::put(int row, int col, std::uint8_t ch, std::uint8_t attr) {
  // Has no bounds check; callers clip to the model first.
  cells_[row * kCols + col] = Cell{ch, attr};
}

void Screen::touch(int top, int left, int bottom, int right) {
  // Keeps one bounding rectangle, so two small changes in opposite corners mark everything between
  // them.
  dirty_top_ = std::min(dirty_top_, top);
  dirty_left_ = std::min(dirty_left_, left);
  dirty_bottom_ = std::max(dirty_bottom_, bottom);
  dirty_right_ = std::max(dirty_right_, right);
}

void Screen::SCROLL(int top, int left, int bottom, int right, int rows) {
  // kDefault edges mean the full screen.
  if (top == kDefault) top = 0;
  if (left == kDefault) left = 0;
  if (bottom == kDefault) bottom = kRows - 1;
  if (right == kDefault) right = kCols - 1;
  top = clamp_row(top);
  left = clamp_col(left);
  bottom = clamp_row(bottom);
  right = clamp_col(right);
  if (top > bottom || left > right) return;
  std::lock_guard lock(mu_);
  const int height = bottom - top + 1;
  const Cell blank{' ', std_attr_};
  const std::size_t width = static_cast<std::size_t>(right - left + 1);
  auto row_at = [&](int r) { return cells_ + r * kCols + left; };
  if (rows == kDefault) rows = 0;
  // A positive count moves the content up, a negative count moves it down, and zero or a count at
  // least the height blanks the region. Example: rows 0..9 scrolled by 3 copy rows 3..9 into 0..6
  // and blank 7..9.
  if (rows >= height || rows <= -height || rows == 0) {
    for (int r = top; r <= bottom; ++r) std::fill_n(row_at(r), width, blank);
  } else if (rows > 0) {
    for (int r = top; r <= bottom - rows; ++r) std::copy_n(row_at(r + rows), width, row_at(r));
    for (int r = bottom - rows + 1; r <= bottom; ++r) std::fill_n(row_at(r), width, blank);
  } else {
    const int n = -rows;
    // Copies from the bottom upward so that no source row is overwritten before it is read.
    for (int r = bottom; r >= top + n; --r) std::copy_n(row_at(r - n), width, row_at(r));
    for (int r = top; r < top + n; ++r) std::fill_n(row_at(r), width, blank);
  }
  touch(top, left, bottom, right);
  changed();
}

void Screen::SETPOS(int row, int col) {
  std::lock_guard lock(mu_);
  // The position is stored without clamping; out-of-screen positions reach the device as they are.
  row_ = row;
  col_ = col;
  cursor_dirty_ = true;
  changed();
}

void Screen::DEVOUT(std::string_view text) {
  std::lock_guard lock(mu_);
  put_text(text);
  changed();
}

void Screen::print_at(int row, int col, std::string_view text, int cursor_col) {
  std::lock_guard lock(mu_);
  row_ = row;
  col_ = col;
  put_text(text);
  // Only the column is reset after the text, so the cursor stays on the written row.
  col_ = cursor_col;
  changed();
}

void Screen::put_text(std::string_view text) {
  const int row = row_, start = col_;
  if (row >= 0 && row < kRows && start < kCols) {
    // Bytes left of column 0 are skipped; the first one past column 79 stops.
    const long long first = std::max<long long>(0, -static_cast<long long>(start));
    const long long last = std::min<long long>(static_cast<long long>(text.size()),
                                               static_cast<long long>(kCols) - start);
    if (first < last) {
      Cell* out = cells_ + row * kCols + start;
      for (long long i = first; i < last; ++i)
        out[i] = Cell{static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]), std_attr_};
      touch(row, static_cast<int>(start + first), row, static_cast<int>(start + last - 1));
    }
  }
  // The column goes on counting; saturate rather than overflow.
  const long long end = static_cast<long long>(start) + static_cast<long long>(text.size());
  col_ = static_cast<int>(std::min<long long>(end, INT32_MAX));
  cursor_dirty_ = true;
}

void Screen::DEVOUT(const platform::Date& date) {
  if (date.empty()) {
    // An empty date prints a template of the same ten cells as a full date.
    DEVOUT("    .  .  ");
    return;
  }
  char buf[16];
  // Each field is taken modulo its width, so the text is always ten characters.
  std::snprintf(buf, sizeof buf, "%04d.%02d.%02d", date.year % 10000, date.month % 100,
                date.day % 100);
  DEVOUT(std::string_view(buf));
}

void Screen::DISPBOX(int top, int left, int bottom, int right, int frame) {
  // 1 selects the single frame; any other value selects the double one.
  DISPBOX(top, left, bottom, right, frame == 1 ? kSingleFrame : kDoubleFrame);
}

void Screen::DISPBOX(int top, int left, int bottom, int right, std::string_view frame) {
  if (top > bottom) std::swap(top, bottom);
  if (left > right) std::swap(left, right);
  std::lock_guard lock(mu_);
  if (!(top > kRows - 1 || left > kCols - 1 || bottom < 0 || right < 0)) {
    std::uint8_t f[9];
    const std::size_t n = std::min<std::size_t>(frame.size(), 9);
    for (std::size_t i = 0; i < n; ++i) f[i] = static_cast<std::uint8_t>(frame[i]);
    // Frame order: top-left, top, top-right, right, bottom-right, bottom, bottom-left, left, fill.
    // A shorter frame repeats its last character up to the eighth ("ab" gives a then seven b's),
    // an empty one gives blanks, and only a ninth character fills the inside.
    const std::uint8_t pad = n == 0 ? ' ' : f[std::min<std::size_t>(n, 8) - 1];
    for (std::size_t i = n; i < 8; ++i) f[i] = pad;
    const bool has_fill = n == 9;
    const std::uint8_t a = std_attr_;
    auto on = [](int r, int c) { return r >= 0 && r < kRows && c >= 0 && c < kCols; };
    const int c0 = std::max(left, 0), c1 = std::min(right, kCols - 1);
    const int r0 = std::max(top, 0), r1 = std::min(bottom, kRows - 1);
    // A one-row box uses only the top character, and a one-column box only the right-side
    // character.
    if (top == bottom) {
      for (int c = c0; c <= c1; ++c) put(top, c, f[1], a);
    } else if (left == right) {
      for (int r = r0; r <= r1; ++r) put(r, left, f[3], a);
    } else {
      if (on(top, left)) put(top, left, f[0], a);
      if (top >= 0)
        for (int c = std::max(left + 1, 0); c <= std::min(right - 1, kCols - 1); ++c)
          put(top, c, f[1], a);
      if (on(top, right)) put(top, right, f[2], a);
      for (int r = std::max(top + 1, 0); r <= std::min(bottom - 1, kRows - 1); ++r) {
        if (on(r, left)) put(r, left, f[7], a);
        if (has_fill)
          for (int c = std::max(left + 1, 0); c <= std::min(right - 1, kCols - 1); ++c)
            put(r, c, f[8], a);
        if (on(r, right)) put(r, right, f[3], a);
      }
      if (on(bottom, left)) put(bottom, left, f[6], a);
      if (bottom < kRows)
        for (int c = std::max(left + 1, 0); c <= std::min(right - 1, kCols - 1); ++c)
          put(bottom, c, f[5], a);
      if (on(bottom, right)) put(bottom, right, f[4], a);
    }
    touch(r0, c0, r1, c1);
  }
  // The cursor goes inside the box's top-left corner even when the box lies wholly off the screen.
  row_ = top + 1;
  col_ = left + 1;
  cursor_dirty_ = true;
  changed();
}

std::string Screen::SAVESCREEN(int top, int left, int bottom, int right) const {
  normalise(top, left, bottom, right);
  std::string out;
  // Two bytes per cell, character then attribute, row by row; RESTSCREEN reads them back in that
  // order.
  out.reserve(static_cast<std::size_t>(2 * (bottom - top + 1) * (right - left + 1)));
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) {
      const Cell& cl = cells_[r * kCols + c];
      out.push_back(static_cast<char>(cl.ch));
      out.push_back(static_cast<char>(cl.attr));
    }
  return out;
}

void Screen::RESTSCREEN(int top, int left, int bottom, int right, std::string_view saved) {
  normalise(top, left, bottom, right);
  std::lock_guard lock(mu_);
  std::size_t i = 0;
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) {
      // Extra bytes are ignored, and a trailing odd byte is dropped. The whole rectangle is marked
      // dirty either way.
      if (i + 1 >= saved.size()) goto done;  // a short string restores what it holds
      put(r, c, static_cast<std::uint8_t>(saved[i]), static_cast<std::uint8_t>(saved[i + 1]));
      i += 2;
    }
done:
  touch(top, left, bottom, right);
  changed();
}

int Screen::SETCURSOR(int shape) {
  std::lock_guard lock(mu_);
  const int old = shape_;
  // Shapes 0..4 are accepted; any other value, such as -1, only returns the current shape.
  if (shape >= 0 && shape <= 4 && shape != shape_) {
    shape_ = shape;
    cursor_dirty_ = true;
    changed();
  }
  return old;
}

bool Screen::CSETCURS(int visible) {
  const bool was = shape_ != 0;
  // A negative argument only queries. Any non-zero value selects shape 1, and the result says
  // whether the shape was non-zero before.
  if (visible >= 0) SETCURSOR(visible ? 1 : 0);
  return was;
}

std::string Screen::SETCOLOR(std::string_view colours) {
  std::string old = colours_;
  // An empty argument only returns the setting. A new one changes the attribute for later writes;
  // cells already drawn keep theirs.
  if (!colours.empty()) {
    std::lock_guard lock(mu_);
    colours_ = std::string(colours);
    std_attr_ = colour_pair_attr(colour_setting_pair(colours_, 0));
  }
  return old;
}

std::uint8_t Screen::enhanced_attr() const {
  return colour_pair_attr(colour_setting_pair(colours_, 1));
}

std::uint8_t Screen::unselected_attr() const {
  std::string_view p = colour_setting_pair(colours_, 4);
  // Without an unselected pair fields show in the enhanced one.
  return p.empty() ? enhanced_attr() : colour_pair_attr(p);
}

void Screen::write_attr(int row, int col, std::string_view text, std::uint8_t attr) {
  // Clips like put_text but uses the given attribute and leaves the cursor where it is.
  if (row < 0 || row >= kRows || col >= kCols) return;
  std::lock_guard lock(mu_);
  const long long first = std::max<long long>(0, -static_cast<long long>(col));
  const long long last =
      std::min<long long>(static_cast<long long>(text.size()), static_cast<long long>(kCols) - col);
  if (first >= last) return;
  for (long long i = first; i < last; ++i)
    put(row, static_cast<int>(col + i), static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]),
        attr);
  touch(row, static_cast<int>(col + first), row, static_cast<int>(col + last - 1));
  changed();
}

std::string Screen::row_text(int row) const {
  std::string s(kCols, ' ');
  for (int c = 0; c < kCols; ++c) s[static_cast<std::size_t>(c)] = static_cast<char>(cell(row, c).ch);
  return s;
}

void Screen::TONE(double frequency, double duration) {
  // Frequency 0..32767 whole hertz; duration at least one tick.
  if (!(frequency >= 0)) frequency = 0;
  frequency = std::min(frequency, 32767.0);
  if (!(duration >= 1)) duration = 1;
  duration = std::min(duration, 4294967295.0);
  // Example: duration 1 gives 1000 / 18.2 = 54 ms after truncation.
  const auto ms = static_cast<std::int64_t>(duration * 1000.0 / 18.2);
  const int hz = static_cast<int>(frequency);
  // Pending screen changes are shown before the tone plays. Frequencies below 37 are sent as 0.
  refresh();
  if (!live_) return;
  std::lock_guard dev(dev_mu_);
  device_.tone(hz >= 37 ? hz : 0, ms);
}

int Screen::next_key() {
  // Fetch what the device holds into the type-ahead queue.
  if (device_.cancel_requested()) return key::kAltC;
  for (int k; (k = device_.poll_key()) != 0;) typeahead_.push_back(k);
  if (typeahead_.empty()) return 0;
  const int k = typeahead_.front();
  typeahead_.pop_front();
  return k;
}

int Screen::INKEY(double seconds) {
  const bool waits = seconds >= 0;
  // A negative time polls once; zero, or anything below 0.01 s, waits without limit; otherwise the
  // wait is the time in milliseconds, so 0.5 gives 500.
  const bool limited = waits && seconds * 100 >= 1;
  refresh();
  std::unique_lock lock(dev_mu_);
  if (!live_) {
    // The console is gone: a wait without limit could never end.
    if (waits && !limited) throw Cancelled{};
    return 0;
  }
  const std::int64_t start = device_.clock_ms();
  const std::int64_t limit =
      limited ? static_cast<std::int64_t>(std::llround(std::min(seconds, 1e9) * 1000.0)) : 0;
  for (;;) {
    const int k = next_key();
    if (k == key::kAltC) {
      // cancel() shuts down and needs dev_mu_, so it is released first; cancel() then throws.
      lock.unlock();
      cancel();
    }
    if (k != 0) {
      last_key_ = k;
      return k;
    }
    if (!waits) return 0;
    int wait_ms = -1;
    if (limited) {
      const std::int64_t elapsed = device_.clock_ms() - start;
      if (elapsed >= limit) return 0;
      wait_ms = static_cast<int>(std::min<std::int64_t>(limit - elapsed, INT32_MAX));
    }
    device_.wait_input(wait_ms);
  }
}

void Screen::write_error(std::string_view text) {
  if (error_out_) error_out_(text);
}

void Screen::cancel() {
  // The call chain is taken before shutdown() restores the device, and the message is written
  // after it.
  const std::string chain = CallFrame::chain();
  shutdown();
  write_error("\nCancelled at: " + chain + "\n");
  throw Cancelled{};
}

// ---- device updates ---------------------------------------------------------

void Screen::changed() {
  // The observer runs on every change, even after shutdown. Callers hold mu_.
  if (observer_) observer_(*this);
  if (!live_) return;
  const bool dirty = dirty_bottom_ >= 0 || cursor_dirty_;
  // pending_ avoids repeat wake-ups while an update waits. Without a flusher, a change within
  // kRefreshMs of the last push waits for the next refresh().
  if (!dirty || pending_) return;
  if (flusher_.joinable()) {
    // The timer thread shows it, at once or when the interval is over.
    pending_ = true;
    cv_.notify_one();
  } else if (device_.clock_ms() - last_refresh_ms_ >= kRefreshMs) {
    push_locked();
  }
}

void Screen::push_locked() {
  std::lock_guard dev(dev_mu_);
  push_to_device();
}

void Screen::push_unlocked(std::unique_lock<std::mutex>& lock) {
  if (!live_) return;
  // Take the changed cells, then write them with the model unlocked, so that
  // a slow terminal does not hold up the next operations. Taking dev_mu_
  // before letting go of mu_ keeps the updates in order.
  Update u;
  if (dirty_bottom_ >= 0) {
    u.top = dirty_top_;
    u.left = dirty_left_;
    u.bottom = dirty_bottom_;
    u.right = dirty_right_;
    // The dirty cells are copied so that the device write can run after mu_ is released.
    const int w = u.right - u.left + 1;
    u.cells.resize(static_cast<std::size_t>(w * (u.bottom - u.top + 1)));
    for (int r = u.top; r <= u.bottom; ++r)
      std::copy_n(cells_ + r * kCols + u.left, w, u.cells.data() + (r - u.top) * w);
    dirty_top_ = kRows, dirty_left_ = kCols, dirty_bottom_ = -1, dirty_right_ = -1;
  }
  u.row = row_;
  u.col = col_;
  u.shape = shape_;
  cursor_dirty_ = false;
  pending_ = false;
  std::unique_lock dev(dev_mu_);
  lock.unlock();
  if (!u.cells.empty()) {
    const int w = u.right - u.left + 1;
    const int bottom = std::min(u.bottom, device_.rows() - 1);
    const int right = std::min(u.right, device_.cols() - 1);
    // Cells beyond the device's current size are clipped off before writing.
    if (u.top <= bottom && u.left <= right) {
      std::vector<Cell> rect(static_cast<std::size_t>((right - u.left + 1) * (bottom - u.top + 1)));
      for (int r = u.top; r <= bottom; ++r)
        std::copy_n(u.cells.data() + (r - u.top) * w, right - u.left + 1,
                    rect.data() + (r - u.top) * (right - u.left + 1));
      device_.write_cells(u.top, u.left, bottom, right, rect.data());
    }
  }
  device_.set_cursor(u.row, u.col, u.shape);
  device_.flush();
  const std::int64_t now = device_.clock_ms();
  dev.unlock();
  // Re-locks mu_ so the caller's lock is held again on return.
  lock.lock();
  last_refresh_ms_ = now;
}

void Screen::push_to_device() {
  if (!live_) return;
  if (dirty_bottom_ >= 0) {
    const int top = dirty_top_, left = dirty_left_;
    const int bottom = std::min(dirty_bottom_, device_.rows() - 1);
    const int right = std::min(dirty_right_, device_.cols() - 1);
    if (top <= bottom && left <= right) {
      const int w = right - left + 1;
      std::vector<Cell> rect(static_cast<std::size_t>(w * (bottom - top + 1)));
      for (int r = top; r <= bottom; ++r)
        std::copy_n(cells_ + r * kCols + left, w, rect.data() + (r - top) * w);
      device_.write_cells(top, left, bottom, right, rect.data());
    }
    dirty_top_ = kRows, dirty_left_ = kCols, dirty_bottom_ = -1, dirty_right_ = -1;
    // Sets the cursor again after writing cells.
    cursor_dirty_ = true;  // writing may have moved the device's cursor
  }
  if (cursor_dirty_) {
    device_.set_cursor(row_, col_, shape_);
    cursor_dirty_ = false;
  }
  device_.flush();
  pending_ = false;
  last_refresh_ms_ = device_.clock_ms();
}

void Screen::refresh() {
  std::unique_lock lock(mu_);
  if (dirty_bottom_ >= 0 || cursor_dirty_ || pending_) push_unlocked(lock);
}

void Screen::flusher_loop() {
  std::unique_lock lock(mu_);
  while (!stop_) {
    // Sleeps until a change is pending or a stop is asked for.
    cv_.wait(lock, [this] { return stop_ || pending_; });
    if (stop_) break;
    const std::int64_t due = last_refresh_ms_ + kRefreshMs;
    const std::int64_t now = device_.clock_ms();
    // Too soon after the last push: waits out the remainder, then re-checks, since a stop may have
    // come meanwhile.
    if (now < due) {
      cv_.wait_for(lock, std::chrono::milliseconds(due - now));
      continue;
    }
    if (pending_) push_unlocked(lock);
  }
}

void Screen::shutdown() {
  {
    std::lock_guard lock(mu_);
    // A second call, such as the destructor after cancel(), returns here.
    if (!live_) return;
    push_locked();
    stop_ = true;
    cv_.notify_all();
  }
  // Joined outside mu_, because the thread needs mu_ to wake and see stop_.
  if (flusher_.joinable()) flusher_.join();
  std::lock_guard lock(mu_);
  std::lock_guard dev(dev_mu_);
  device_.restore();
  live_ = false;
}

}  // namespace rz::console
