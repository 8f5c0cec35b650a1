// The Linux terminal as the console, through ncursesw: code page 852 bytes
// shown as their Unicode characters, typed characters turned back into code
// page 852 bytes, special keys into the system's key codes, the attribute
// byte as terminal colours. SIGHUP, SIGTERM and SIGINT become the cancel
// request; the terminal is put back on every way out (restore(), exit, and
// fatal signals).
#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#include <curses.h>
#include <langinfo.h>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <deque>
#include <memory>
#include <string>

#include "platform/console_device.h"
#include "platform/code_page_852.h"

namespace rz::platform {

namespace {

volatile std::sig_atomic_t g_cancel = 0;
std::atomic<bool> g_active{false};
struct termios g_saved_termios;
bool g_have_termios = false;

// Key codes of the system (Tab arrives as its own byte, 9).
constexpr int kHome = 1, kCtrlRight = 2, kPgDn = 3, kRight = 4, kUp = 5, kEnd = 6, kDel = 7,
              kBackspace = 8, kEnter = 13, kPgUp = 18, kLeft = 19, kIns = 22,
              kCtrlEnd = 23, kDown = 24, kCtrlLeft = 26, kEsc = 27, kCtrlHome = 29,
              kShiftTab = 271, kAltC = 302;

// The cancel signals also write a byte here, so that a key wait in any
// thread wakes up.
int g_wake[2] = {-1, -1};

void on_cancel_signal(int) {
  g_cancel = 1;
  if (g_wake[1] >= 0) {
    const char b = 1;
    ssize_t ignored = write(g_wake[1], &b, 1);
    (void)ignored;
  }
}

// Last resort for fatal signals: put the terminal back with what is safe in
// a signal handler, then die of the signal as before.
void on_fatal_signal(int sig) {
  if (g_active.exchange(false)) {
    static const char reset[] = "\033[0m\033[?25h\033[?1049l\r\n";
    ssize_t ignored = write(STDOUT_FILENO, reset, sizeof reset - 1);
    (void)ignored;
    if (g_have_termios) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_termios);
  }
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void at_exit_restore() {
  if (g_active.exchange(false)) endwin();
}

// ncurses colour numbers of the attribute's colour bits (1 blue, 2 green,
// 4 red, 8 bright).
short curses_colour(int c, bool sixteen) {
  short v = static_cast<short>(((c & 1) ? COLOR_BLUE : 0) | ((c & 2) ? COLOR_GREEN : 0) |
                               ((c & 4) ? COLOR_RED : 0));
  if ((c & 8) && sixteen) v = static_cast<short>(v + 8);
  return v;
}

class TerminalDevice final : public ConsoleDevice {
 public:
  TerminalDevice(SCREEN* screen) : screen_(screen) {
    set_term(screen_);
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    meta(stdscr, TRUE);
    set_escdelay(25);
    scrollok(stdscr, FALSE);
    idlok(stdscr, FALSE);
    leaveok(stdscr, FALSE);
    if (has_colors()) {
      start_color();
      colours_ = true;
      sixteen_ = COLORS >= 16;
    }
    ctrl_left_ = key_code("kLFT5");
    ctrl_right_ = key_code("kRIT5");
    ctrl_home_ = key_code("kHOM5");
    ctrl_end_ = key_code("kEND5");
    std::memset(pairs_, 0, sizeof pairs_);
    g_active = true;
  }
  TerminalDevice(const TerminalDevice&) = delete;
  TerminalDevice& operator=(const TerminalDevice&) = delete;
  ~TerminalDevice() override { restore(); }

  int rows() const override { return LINES; }
  int cols() const override { return COLS; }

  // A terminal's size is the user's: the screen uses its top left 25 x 80.
  bool set_size(int r, int c) override { return LINES == r && COLS == c; }

  void read_cells(Cell* cells, int r, int c) override {
    // A terminal cannot be read back; it starts blank.
    for (int i = 0; i < r * c; ++i) cells[i] = Cell{};
    if (!restored_) {
      clear();
      refresh();
    }
  }

  void write_cells(int top, int left, int bottom, int right, const Cell* cells) override {
    if (restored_) return;
    const int w = right - left + 1;
    cchar_t line[256];
    for (int r = top; r <= bottom && r < LINES; ++r) {
      int n = 0;
      for (int c = left; c <= right && c < COLS && n < 256; ++c, ++n) {
        const Cell& cell = cells[(r - top) * w + (c - left)];
        wchar_t wc[2] = {static_cast<wchar_t>(cp852_to_unicode(cell.ch)), 0};
        if (wcwidth(wc[0]) != 1) wc[0] = L'?';
        attr_t a = A_NORMAL;
        const short pair = pair_of(cell.attr, a);
        setcchar(&line[n], wc, a, pair, nullptr);
      }
      // Writes in place: no wrapping, no scrolling, even at the last cell.
      mvadd_wchnstr(r, left, line, n);
    }
  }

  void set_cursor(int row, int col, int shape) override {
    if (restored_) return;
    const bool on_screen = row >= 0 && row < LINES && col >= 0 && col < COLS;
    const int visibility = (!on_screen || shape == 0) ? 0 : shape == 1 ? 1 : 2;
    if (visibility != cursor_visibility_) {
      curs_set(visibility);
      cursor_visibility_ = visibility;
    }
    if (on_screen) move(row, col);
  }

  void flush() override {
    if (!restored_) refresh();
  }

  int poll_key() override {
    if (restored_) return 0;
    for (;;) {
      wint_t ch = 0;
      const int kind = get_wch(&ch);
      if (kind == ERR) return 0;
      const int code = kind == KEY_CODE_YES ? special_key(static_cast<int>(ch)) : char_key(ch);
      if (code != 0) return code;
    }
  }

  void wait_input(int ms) override {
    if (restored_ || g_cancel) return;
    pollfd p[2] = {{STDIN_FILENO, POLLIN, 0}, {g_wake[0], POLLIN, 0}};
    // A signal ends the wait early (EINTR or the wake byte); the caller
    // looks again.
    poll(p, g_wake[0] >= 0 ? 2 : 1, ms < 0 ? -1 : ms);
  }

  bool cancel_requested() override { return g_cancel != 0; }

  void tone(int freq, std::int64_t ms) override {
    if (freq > 0 && !restored_) beep();
    timespec t{static_cast<time_t>(ms / 1000), static_cast<long>((ms % 1000) * 1000000)};
    while (nanosleep(&t, &t) == -1 && errno == EINTR) {
    }
  }

  std::int64_t clock_ms() override {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
  }

  void restore() override {
    if (restored_) return;
    restored_ = true;
    if (g_active.exchange(false)) {
      curs_set(1);
      endwin();
    }
    delscreen(screen_);
    std::signal(SIGHUP, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
  }

 private:
  static int key_code(const char* name) {
    const int k = key_defined(name);
    return k > 0 ? k : -1;
  }

  int special_key(int k) const {
    switch (k) {
      case KEY_UP: return kUp;
      case KEY_DOWN: return kDown;
      case KEY_LEFT: return kLeft;
      case KEY_RIGHT: return kRight;
      case KEY_HOME: return kHome;
      case KEY_END: return kEnd;
      case KEY_PPAGE: return kPgUp;
      case KEY_NPAGE: return kPgDn;
      case KEY_IC: return kIns;
      case KEY_DC: return kDel;
      case KEY_BACKSPACE: return kBackspace;
      case KEY_BTAB: return kShiftTab;
      case KEY_ENTER: return kEnter;
      default: break;
    }
    if (k == ctrl_left_) return kCtrlLeft;
    if (k == ctrl_right_) return kCtrlRight;
    if (k == ctrl_home_) return kCtrlHome;
    if (k == ctrl_end_) return kCtrlEnd;
    return 0;  // keys the system does not react to
  }

  int char_key(wint_t ch) {
    if (ch == 27) {
      // Esc alone, or Alt+key as Esc followed at once by the key.
      wint_t next = 0;
      const int kind = get_wch(&next);
      if (kind == ERR) return kEsc;
      if (kind == OK && (next == 'c' || next == 'C')) return kAltC;
      return 0;  // other Alt combinations mean nothing to the system
    }
    if (ch == 127) return kBackspace;  // what most terminals send for it
    if (ch == '\n') return kEnter;
    if (ch < 32) return static_cast<int>(ch);
    const int b = unicode_to_cp852(static_cast<char32_t>(ch));
    return b < 0 ? 0 : b;
  }

  short pair_of(std::uint8_t attr, attr_t& extra) {
    if (!colours_) {
      extra = (attr & 0x70) ? A_REVERSE : A_NORMAL;
      return 0;
    }
    int fg = attr & 0x0F, bg = (attr >> 4) & 0x0F;
    if (!sixteen_) {
      if (fg & 8) extra |= A_BOLD;
      fg &= 7;
      bg &= 7;
    }
    short& p = pairs_[(bg << 4) | fg];
    if (p == 0 && next_pair_ < COLOR_PAIRS) {
      p = next_pair_++;
      init_pair(p, curses_colour(fg, sixteen_), curses_colour(bg, sixteen_));
    }
    return p;
  }

  SCREEN* screen_;
  bool restored_ = false;
  bool colours_ = false;
  bool sixteen_ = false;
  short pairs_[256];
  short next_pair_ = 1;
  int cursor_visibility_ = -1;
  int ctrl_left_ = -1, ctrl_right_ = -1, ctrl_home_ = -1, ctrl_end_ = -1;
};

bool utf8_locale() {
  const char* cs = nl_langinfo(CODESET);
  return cs != nullptr && (std::strcmp(cs, "UTF-8") == 0 || std::strcmp(cs, "utf8") == 0);
}

}  // namespace

std::unique_ptr<ConsoleDevice> open_system_console(std::string& error) {
  if (!isatty(STDOUT_FILENO)) {
    error = "Can't allocate console (output)";
    return nullptr;
  }
  if (!isatty(STDIN_FILENO)) {
    error = "Can't allocate console (input)";
    return nullptr;
  }
  // Only the character type: numbers and texts elsewhere stay as they are.
  std::setlocale(LC_CTYPE, "");
  if (!utf8_locale()) std::setlocale(LC_CTYPE, "C.UTF-8");
  g_have_termios = tcgetattr(STDIN_FILENO, &g_saved_termios) == 0;
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    error = "Can't allocate console";
    return nullptr;
  }
  auto device = std::make_unique<TerminalDevice>(screen);
  if (g_wake[0] < 0 && pipe(g_wake) == 0) {
    for (int fd : g_wake) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
  struct sigaction cancel {};
  cancel.sa_handler = on_cancel_signal;
  sigemptyset(&cancel.sa_mask);
  for (int sig : {SIGHUP, SIGTERM, SIGINT}) sigaction(sig, &cancel, nullptr);
  struct sigaction fatal {};
  fatal.sa_handler = on_fatal_signal;
  sigemptyset(&fatal.sa_mask);
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(sig, &fatal, nullptr);
  static bool registered = false;
  if (!registered) {
    std::atexit(at_exit_restore);
    registered = true;
  }
  return device;
}

}  // namespace rz::platform
