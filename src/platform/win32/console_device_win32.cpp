// The Windows console as the system's console: code page 852 in and out,
// raw single-key input, Ctrl+Break and closing the window as the cancel
// request, and the console's size, modes, code pages and cursor given back
// at the end.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/console_device.h"

namespace rz::platform {

namespace {

// Set by the control handler, which runs on a thread of its own.
std::atomic<bool> g_cancel{false};
// Each Ctrl+C the handler sees adds one here, and poll_key hands each back as one kPgDn before any
// queued key.
std::atomic<int> g_ctrl_c{0};
// Created by the console's constructor before the handler is installed. It is auto-reset, so one
// wait consumes one signal.
HANDLE g_wake = nullptr;  // signalled with the cancel request

// Returning TRUE keeps the system's default handler from running for that event; FALSE passes any
// other event on.
BOOL WINAPI on_control(DWORD type) {
  switch (type) {
    case CTRL_C_EVENT:
      // Ctrl+C is a key (the same code as PgDn) even where the console
      // insists on reporting it here.
      ++g_ctrl_c;
      if (g_wake) SetEvent(g_wake);
      return TRUE;
    case CTRL_BREAK_EVENT:
      g_cancel = true;
      if (g_wake) SetEvent(g_wake);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      g_cancel = true;
      if (g_wake) SetEvent(g_wake);
      // The process ends when this returns: give the run time to close its
      // tables and the log first.
      Sleep(4500);
      // While this sleeps, the handler's thread is blocked, but g_cancel is already set for the
      // run's own thread to see.
      return TRUE;
    default:
      return FALSE;
  }
}

// kShiftTab and kAltC lie above 255, so no character byte can be mistaken for them.
constexpr int kHome = 1, kCtrlRight = 2, kPgDn = 3, kRight = 4, kUp = 5, kEnd = 6, kDel = 7,
              kBackspace = 8, kTab = 9, kEnter = 13, kPgUp = 18, kLeft = 19, kIns = 22,
              kCtrlEnd = 23, kDown = 24, kCtrlLeft = 26, kEsc = 27, kCtrlHome = 29,
              kCtrlBackspace = 127, kShiftTab = 271, kAltC = 302;

// The system's key code of a key-down event, 0 for keys it ignores.
int key_code(const KEY_EVENT_RECORD& k) {
  const DWORD st = k.dwControlKeyState;
  const bool ctrl = (st & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
  const bool alt = (st & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
  const bool shift = (st & SHIFT_PRESSED) != 0;
  switch (k.wVirtualKeyCode) {
    case VK_UP: return kUp;
    case VK_DOWN: return kDown;
    case VK_LEFT: return ctrl ? kCtrlLeft : kLeft;
    case VK_RIGHT: return ctrl ? kCtrlRight : kRight;
    case VK_HOME: return ctrl ? kCtrlHome : kHome;
    case VK_END: return ctrl ? kCtrlEnd : kEnd;
    case VK_PRIOR: return kPgUp;
    case VK_NEXT: return kPgDn;
    case VK_INSERT: return kIns;
    case VK_DELETE: return kDel;
    case VK_ESCAPE: return kEsc;  // some consoles give no character for it
    case VK_RETURN: return kEnter;
    case VK_BACK: return ctrl ? kCtrlBackspace : kBackspace;
    case VK_TAB: return shift ? kShiftTab : kTab;
    default: break;
  }
  // Alt+C (AltGr, which is Ctrl+Alt, types characters instead).
  if (alt && !ctrl && k.wVirtualKeyCode == 'C') return kAltC;
  // The character arrives in the input code page (852, set by the constructor). The cast keeps
  // bytes above 127 as 128 to 255 instead of negative values. Keys with no character give 0 and
  // are dropped by poll_key.
  const auto ch = static_cast<unsigned char>(k.uChar.AsciiChar);
  if (alt && !ctrl) return 0;  // other Alt combinations mean nothing here
  return ch;
}

class WindowsConsole final : public ConsoleDevice {
 public:
  // The code pages, size, cursor and modes are saved before being changed so that restore can put
  // them back. The have_ flags record which reads succeeded, so restore writes back only those.
  WindowsConsole(HANDLE out, HANDLE in) : out_(out), in_(in) {
    old_out_cp_ = GetConsoleOutputCP();
    old_in_cp_ = GetConsoleCP();
    SetConsoleOutputCP(852);
    SetConsoleCP(852);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(out_, &info)) {
      old_buffer_ = info.dwSize;
      old_window_ = info.srWindow;
      have_old_size_ = true;
    }
    GetConsoleCursorInfo(out_, &old_cursor_);
    have_in_mode_ = GetConsoleMode(in_, &old_in_mode_) != 0;
    have_out_mode_ = GetConsoleMode(out_, &old_out_mode_) != 0;
    // Raw single keys: no line editing, no echo, Ctrl+C as a key.
    SetConsoleMode(in_, ENABLE_EXTENDED_FLAGS);
    g_wake = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    SetConsoleCtrlHandler(on_control, TRUE);
    read_size();
  }
  WindowsConsole(const WindowsConsole&) = delete;
  WindowsConsole& operator=(const WindowsConsole&) = delete;
  // restore runs first, while the handles it needs are still open; both handles come from
  // open_system_console and are owned here.
  ~WindowsConsole() override {
    restore();
    CloseHandle(in_);
    CloseHandle(out_);
  }

  int rows() const override { return rows_; }
  int cols() const override { return cols_; }

  // Requests are clamped to the largest window the console allows: 60 by 200 against a largest of
  // 50 by 180 applies 50 by 180 and returns false. A largest size of 0 leaves the request
  // unclamped.
  bool set_size(int rows, int cols) override {
    if (restored_) return false;
    const COORD largest = GetLargestConsoleWindowSize(out_);
    const SHORT r = static_cast<SHORT>(std::clamp(rows, 1, largest.Y > 0 ? static_cast<int>(largest.Y) : rows));
    const SHORT c = static_cast<SHORT>(std::clamp(cols, 1, largest.X > 0 ? static_cast<int>(largest.X) : cols));
    resize(COORD{c, r}, SMALL_RECT{0, 0, static_cast<SHORT>(c - 1), static_cast<SHORT>(r - 1)});
    read_size();
    return rows_ == rows && cols_ == cols;
  }

  // All cells are cleared first, so any part of the request beyond the console window stays blank.
  // Only the overlap is read, from the visible window, into rows of `cols` cells: a request of 25
  // by 80 on a 30 by 100 console reads 25 by 80.
  void read_cells(Cell* cells, int rows, int cols) override {
    for (int i = 0; i < rows * cols; ++i) cells[i] = Cell{};
    const int r = std::min(rows, rows_), c = std::min(cols, cols_);
    if (r <= 0 || c <= 0) return;
    std::vector<CHAR_INFO> buf(static_cast<std::size_t>(r * c));
    SMALL_RECT rect{static_cast<SHORT>(win_left_), static_cast<SHORT>(win_top_),
                    static_cast<SHORT>(win_left_ + c - 1), static_cast<SHORT>(win_top_ + r - 1)};
    if (!ReadConsoleOutputA(out_, buf.data(), COORD{static_cast<SHORT>(c), static_cast<SHORT>(r)},
                            COORD{0, 0}, &rect))
      return;
    for (int i = 0; i < r; ++i)
      for (int j = 0; j < c; ++j) {
        const CHAR_INFO& ci = buf[static_cast<std::size_t>(i * c + j)];
        // Only the low byte of the attributes is kept: the colours.
        cells[i * cols + j] = Cell{static_cast<std::uint8_t>(ci.Char.AsciiChar),
                                   static_cast<std::uint8_t>(ci.Attributes & 0xFF)};
      }
  }

  // Bounds are inclusive and relative to the visible window; cells are row-major, w times h of
  // them. Rows 2 to 3 and columns 0 to 9 take 20 cells. buf_ is reused across calls.
  void write_cells(int top, int left, int bottom, int right, const Cell* cells) override {
    if (restored_) return;
    const int w = right - left + 1, h = bottom - top + 1;
    buf_.resize(static_cast<std::size_t>(w * h));
    for (int i = 0; i < w * h; ++i) {
      buf_[static_cast<std::size_t>(i)].Char.AsciiChar = static_cast<CHAR>(cells[i].ch);
      buf_[static_cast<std::size_t>(i)].Attributes = cells[i].attr;
    }
    SMALL_RECT rect{static_cast<SHORT>(win_left_ + left), static_cast<SHORT>(win_top_ + top),
                    static_cast<SHORT>(win_left_ + right), static_cast<SHORT>(win_top_ + bottom)};
    WriteConsoleOutputA(out_, buf_.data(), COORD{static_cast<SHORT>(w), static_cast<SHORT>(h)},
                        COORD{0, 0}, &rect);
  }

  void set_cursor(int row, int col, int shape) override {
    if (restored_) return;
    // A position outside the window hides the cursor, and so does shape 0.
    const bool on = row >= 0 && row < rows_ && col >= 0 && col < cols_;
    if (on)
      SetConsoleCursorPosition(out_, COORD{static_cast<SHORT>(win_left_ + col),
                                           static_cast<SHORT>(win_top_ + row)});
    // Shapes outside 0 to 4 are clamped to the nearest end of this table.
    static constexpr DWORD kSizes[] = {13, 13, 50, 99, 66};
    CONSOLE_CURSOR_INFO ci{kSizes[std::clamp(shape, 0, 4)], on && shape != 0};
    // cursor_ starts hidden with size 0, so the first visible cursor is always applied; after
    // that, only changes reach the console.
    if (ci.bVisible != cursor_.bVisible || ci.dwSize != cursor_.dwSize) {
      SetConsoleCursorInfo(out_, &ci);
      cursor_ = ci;
    }
  }

  void flush() override {}

  int poll_key() override {
    if (restored_) return 0;
    // A pending Ctrl+C comes before any other key.
    if (g_ctrl_c > 0) {
      --g_ctrl_c;
      return kPgDn;
    }
    // A zero timeout only checks for input without blocking. Records are read 32 at a time, and
    // only while no key is queued.
    while (keys_.empty() && WaitForSingleObject(in_, 0) == WAIT_OBJECT_0) {
      DWORD n = 0;
      if (!GetNumberOfConsoleInputEvents(in_, &n) || n == 0) break;
      INPUT_RECORD rec[32];
      DWORD got = 0;
      if (!ReadConsoleInputA(in_, rec, std::min<DWORD>(n, 32), &got) || got == 0) break;
      for (DWORD i = 0; i < got; ++i) {
        // Key-ups and other events (mouse, focus, size) are dropped here.
        if (rec[i].EventType != KEY_EVENT || !rec[i].Event.KeyEvent.bKeyDown) continue;
        const int code = key_code(rec[i].Event.KeyEvent);
        if (code == 0) continue;
        // A held key reports a repeat count: 3 queues the code three times. A count of 0 is taken
        // as 1.
        for (WORD r = 0; r < std::max<WORD>(rec[i].Event.KeyEvent.wRepeatCount, 1); ++r)
          keys_.push_back(code);
      }
      // Checked after each batch, so rows_, cols_ and the window offsets follow a resize or scroll
      // of the window.
      if (resized()) read_size();
    }
    if (keys_.empty()) return 0;
    const int k = keys_.front();
    keys_.pop_front();
    return k;
  }

  // Returns on any input event, a cancel signal or the timeout; a negative ms waits with no limit.
  // Because non-key events also wake it, poll_key may still return 0 afterwards.
  void wait_input(int ms) override {
    if (restored_ || g_cancel) return;
    HANDLE h[2] = {in_, g_wake};
    WaitForMultipleObjects(g_wake ? 2 : 1, h, FALSE, ms < 0 ? INFINITE : static_cast<DWORD>(ms));
  }

  bool cancel_requested() override { return g_cancel; }

  void tone(int freq, std::int64_t ms) override {
    // The end is fixed before Beep, so the pause below completes the full length whether Beep
    // blocks or not. Frequencies under 37 give silence of the same length.
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(ms);
    if (freq >= 37 && !restored_) Beep(static_cast<DWORD>(freq), static_cast<DWORD>(std::min<std::int64_t>(ms, 0xFFFFFFF0)));
    // Some systems return from Beep at once: the length is kept here.
    for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64())
      Sleep(static_cast<DWORD>(std::min<ULONGLONG>(end - now, 0xFFFFFFF0)));
  }

  std::int64_t clock_ms() override { return static_cast<std::int64_t>(GetTickCount64()); }

  // Runs at most once. After it, most methods do nothing and set_size returns false.
  void restore() override {
    if (restored_) return;
    restored_ = true;
    if (have_old_size_) resize(old_buffer_, old_window_);
    if (have_in_mode_) SetConsoleMode(in_, old_in_mode_);
    if (have_out_mode_) SetConsoleMode(out_, old_out_mode_);
    SetConsoleCursorInfo(out_, &old_cursor_);
    SetConsoleCtrlHandler(on_control, FALSE);
    SetConsoleOutputCP(old_out_cp_);
    SetConsoleCP(old_in_cp_);
  }

 private:
  void read_size() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(out_, &info)) return;
    win_top_ = info.srWindow.Top;
    win_left_ = info.srWindow.Left;
    // Rows and columns come from the visible window, not the buffer: Top 0 and Bottom 24 give 25
    // rows. If the query fails, the old values stay, first 25 by 80.
    rows_ = info.srWindow.Bottom - info.srWindow.Top + 1;
    cols_ = info.srWindow.Right - info.srWindow.Left + 1;
    last_info_ = info.srWindow;
  }
  bool resized() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(out_, &info)) return false;
    return info.srWindow.Top != last_info_.Top || info.srWindow.Left != last_info_.Left ||
           info.srWindow.Bottom != last_info_.Bottom || info.srWindow.Right != last_info_.Right;
  }
  // Shrinking: window first, then buffer; growing: buffer first, then window.
  void resize(COORD buffer, SMALL_RECT window) {
    // The window must always fit inside the buffer. A 120 by 40 window going to an 80 by 25 buffer
    // is first cut to 80 by 25, then the buffer is set, then the wanted window.
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(out_, &info);
    SMALL_RECT small = info.srWindow;
    small.Right = static_cast<SHORT>(std::min<int>(small.Right, small.Left + buffer.X - 1));
    small.Bottom = static_cast<SHORT>(std::min<int>(small.Bottom, small.Top + buffer.Y - 1));
    // A window scrolled so far that it would still overhang the new buffer is moved to the origin.
    if (small.Right + 1 > buffer.X || small.Bottom + 1 > buffer.Y) {
      small = SMALL_RECT{0, 0, static_cast<SHORT>(std::min<int>(buffer.X, small.Right - small.Left + 1) - 1),
                         static_cast<SHORT>(std::min<int>(buffer.Y, small.Bottom - small.Top + 1) - 1)};
    }
    SetConsoleWindowInfo(out_, TRUE, &small);
    SetConsoleScreenBufferSize(out_, buffer);
    SetConsoleWindowInfo(out_, TRUE, &window);
  }

  HANDLE out_, in_;
  UINT old_out_cp_ = 0, old_in_cp_ = 0;
  COORD old_buffer_{};
  SMALL_RECT old_window_{};
  bool have_old_size_ = false;
  CONSOLE_CURSOR_INFO old_cursor_{25, TRUE};
  CONSOLE_CURSOR_INFO cursor_{0, FALSE};
  DWORD old_in_mode_ = 0, old_out_mode_ = 0;
  bool have_in_mode_ = false, have_out_mode_ = false;
  int rows_ = 25, cols_ = 80, win_top_ = 0, win_left_ = 0;
  SMALL_RECT last_info_{};
  std::vector<CHAR_INFO> buf_;
  std::deque<int> keys_;
  bool restored_ = false;
};

// Opened by name for reading and writing, shared, so that other users of the console keep working.
HANDLE open_console_file(const char* name) {
  return CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

}  // namespace

std::unique_ptr<ConsoleDevice> open_system_console(std::string& error) {
  HANDLE out = open_console_file("CONOUT$");
  // CONOUT$ fails when the process has no console; AllocConsole makes one, and the name is tried
  // again.
  if (out == INVALID_HANDLE_VALUE) {
    // No console yet: make one.
    if (!AllocConsole()) {
      error = "Can't allocate console";
      return nullptr;
    }
    out = open_console_file("CONOUT$");
  }
  if (out == INVALID_HANDLE_VALUE) {
    error = "Can't allocate console (output)";
    return nullptr;
  }
  HANDLE in = open_console_file("CONIN$");
  if (in == INVALID_HANDLE_VALUE) {
    // The output handle is closed here because no WindowsConsole exists yet to own it.
    CloseHandle(out);
    error = "Can't allocate console (input)";
    return nullptr;
  }
  return std::make_unique<WindowsConsole>(out, in);
}

}  // namespace rz::platform
