// Cost of screen operations: one million DEVOUT and one million SCROLL of
// the message area, on the headless device and on this platform's console
// (run it in a terminal, e.g. inside tmux, for the second figure).
//   console_bench [headless|terminal] [RESULT_FILE]
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "platform/console_device.h"
#include "platform/headless/headless_device.h"

namespace {

struct Result {
  double devout_ns, scroll_ns, mixed_ns;
};

double per_op_ns(std::chrono::steady_clock::duration d, long n) {
  return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count()) /
         static_cast<double>(n);
}

Result measure(rz::console::Screen& s) {
  constexpr long kOps = 1000000;
  const std::string_view line = "Kozterulet: Petofi Sandor utca 12. II/3";
  using clock = std::chrono::steady_clock;
  Result r{};
  s.DEVPOS(22, 0);
  auto t0 = clock::now();
  for (long i = 0; i < kOps; ++i) {
    if ((i & 63) == 0) s.DEVPOS(22, 0);
    s.DEVOUT(line.substr(0, static_cast<std::size_t>(1 + i % 39)));
  }
  s.refresh();
  r.devout_ns = per_op_ns(clock::now() - t0, kOps);
  t0 = clock::now();
  for (long i = 0; i < kOps; ++i) s.SCROLL(3, 0, 22, 79, 1);
  s.refresh();
  r.scroll_ns = per_op_ns(clock::now() - t0, kOps);
  // The message area as the run uses it: scroll, position, write.
  t0 = clock::now();
  for (long i = 0; i < kOps; ++i) {
    s.SCROLL(3, 0, 22, 79, 1);
    s.DEVPOS(22, 0);
    s.DEVOUT(line);
  }
  s.refresh();
  r.mixed_ns = per_op_ns(clock::now() - t0, kOps);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "headless";
  std::unique_ptr<rz::platform::ConsoleDevice> device;
  if (mode == "terminal") {
    std::string error;
    device = rz::platform::open_system_console(error);
    if (!device) {
      std::fprintf(stderr, "no console: %s\n", error.c_str());
      return 1;
    }
  } else {
    device = std::make_unique<rz::platform::HeadlessDevice>();
  }
  Result r{};
  {
    rz::console::Screen s(*device);
    r = measure(s);
  }
  device->restore();
  char text[256];
  std::snprintf(text, sizeof text,
                "%s: DEVOUT %.1f ns/op, SCROLL %.1f ns/op, SCROLL+DEVPOS+DEVOUT %.1f ns/line\n",
                mode.c_str(), r.devout_ns, r.scroll_ns, r.mixed_ns);
  std::fputs(text, stdout);
  if (argc > 2) {
    if (std::FILE* f = std::fopen(argv[2], "w")) {
      std::fputs(text, f);
      std::fclose(f);
    }
  }
  return 0;
}
