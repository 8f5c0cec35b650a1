// Runs the console layer on this platform's real console, for the terminal
// tests:
//   terminal_probe draw          frame, Hungarian letters and shade; waits for a key
//   terminal_probe keys FILE     writes every key code to FILE until "Z" is typed
//   terminal_probe prompt FILE   edits "TQEXE" in a 60-byte field shown 30 wide;
//                                writes the result in hex and the last key to FILE
// Exit code 0, or 1 after a cancel; "ready" appears on row 0 once keys are read.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/call_chain.h"
#include "base/runtime_error.h"
#include "console/prompt.h"
#include "console/screen.h"
#include "console/window.h"
#include "platform/console_device.h"

namespace {

using rz::console::Screen;

void draw(Screen& s) {
  s.DISPBOX(10, 2, 13, 77, rz::console::kWindowFrame);
  s.DEVPOS(11, 4);
  // ÁÉÍÓÖŐÚÜŰ áéíóöőúüű ▒
  s.DEVOUT("\xB5\x90\xD6\xE0\x99\x8A\xE9\x9A\xEB \xA0\x82\xA1\xA2\x94\x8B\xA3\x81\xFB \xB1");
  s.DEVPOS(12, 4);
  s.DEVOUT("Hol keressem az ind\xA1t\xA2 parancsokat?");
}

int run(Screen& s, int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "draw";
  rz::CallFrame frame("TERMINAL_PROBE");
  s.SETMODE(25, 80);
  s.SCROLL();
  s.SETPOS(0, 0);
  if (mode == "draw") {
    draw(s);
    s.DEVPOS(0, 0);
    s.DEVOUT("ready");
    s.INKEY(0);
    return 0;
  }
  if (argc < 3) return 2;
  std::FILE* out = std::fopen(argv[2], "w");
  if (out == nullptr) return 2;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(out, std::fclose);
  if (mode == "keys") {
    s.DEVPOS(0, 0);
    s.DEVOUT("ready");
    for (;;) {
      const int k = s.INKEY(0);
      std::fprintf(out, "%d\n", k);
      std::fflush(out);
      if (k == 'Z') return 0;
    }
  }
  if (mode == "prompt") {
    std::string dir = "TQEXE" + std::string(55, ' ');
    std::vector<rz::console::SavedWindow> stack;
    bool grow = false;
    std::string shadow = "W/N";
    rz::console::Windows w(s, stack, grow, shadow);
    w.PUSH_SCR(10, 2, 14, 78);
    s.DEVPOS(12, 4);
    s.DEVOUT("          (A vez\x82rl\x8B k\x94nyvt\xA0r neve)");
    s.SETPOS(s.ROW(), s.COL() + 1);
    rz::console::GetList list;
    list.push_back(rz::console::make_get(s, rz::console::Binding::to(dir), "cCsereExeDIR", "@KS30",
                                      nullptr));
    list.back().DISPLAY();
    s.DEVPOS(0, 0);
    s.DEVOUT("ready");
    rz::console::READMODAL(s, list);
    w.POP_SCR();
    for (unsigned char ch : dir) std::fprintf(out, "%02X", ch);
    std::fprintf(out, "\n%d\n", s.LASTKEY());
    return 0;
  }
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto device = rz::platform::open_system_console(error);
  if (!device) {
    std::fprintf(stderr, "\nUnrecoverable error 10001: %s", error.c_str());
    return 1;
  }
  int code = 0;
  try {
    Screen s(*device);
    code = run(s, argc, argv);
  } catch (const rz::console::Cancelled&) {
    code = 1;
  }
  device->restore();
  return code;
}
