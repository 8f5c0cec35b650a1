// Splits 100,000 generated street addresses the way the table step does
// (address printed on row 22, splitter echo after it on the headless screen)
// and reports addresses per second, for a realistic mix and for the worst
// case (no type word, so every entry and variant is tried and echoed).
#include <chrono>
#include <ctime>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/cp852_text.h"
#include "console/screen.h"
#include "conversion/address_splitter.h"
#include "conversion/hungarian_text.h"
#include "conversion/public_space_types.h"
#include "platform/headless/headless_device.h"

namespace {

using rz::cp852_from_utf8;

struct Lcg {
  std::uint64_t s = 0x2545F4914F6CDD1DULL;
  std::size_t next(std::size_t n) {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::size_t>((s >> 33) % n);
  }
};

std::vector<std::string> make_addresses(std::size_t count, bool worst) {
  const char* names[] = {"Petőfi Sándor", "Kossuth Lajos", "Arany János", "Rákóczi", "Béke",
                         "Dózsa György", "Széchenyi", "Fő", "Ady Endre", "Jókai Mór",
                         "Bartók Béla", "Hunyadi", "Szabadság", "Deák Ferenc", "Váci"};
  // Type words weighted roughly as they occur in customer registers.
  const char* types[] = {"utca", "utca", "utca", "utca", "utca", "utca", "u.", "u.", "út", "út",
                         "út", "tér", "tér", "krt.", "körút", "köz", "sor", "tere", "sétány",
                         "lakótelep", "part", "tanya", "Utca"};
  const char* rests[] = {"12", "5.", "3/A", "12. II/4", "3/A fsz. 2", "45-47.", "1", "101"};
  Lcg rng;
  std::vector<std::string> out;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::string a;
    if (worst) {
      a = std::string(names[rng.next(15)]) + "tér " + rests[rng.next(8)];
    } else {
      a = std::string(names[rng.next(15)]) + " " + types[rng.next(23)] + " " + rests[rng.next(8)];
    }
    out.push_back(cp852_from_utf8(a));
  }
  return out;
}

void run(const char* label, const std::vector<std::string>& addresses) {
  rz::platform::HeadlessDevice device;
  rz::console::Screen screen(device);
  const rz::conversion::PublicSpaceTable AKTJELLEG = rz::conversion::FKOZTERULETEK();
  rz::conversion::AddressSplitter splitter(screen, AKTJELLEG);
  std::size_t typed = 0;
  const auto t0 = std::chrono::steady_clock::now();
  const std::clock_t c0 = std::clock();
  for (const std::string& a : addresses) {
    screen.SCROLL(rz::conversion::kEchoRow, 1, rz::conversion::kEchoRow, 79);
    screen.DEVPOS(rz::conversion::kEchoRow, 1);
    screen.DEVOUT(a);
    if (!splitter.FBONT(a).type.empty()) ++typed;
  }
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const double cpu = static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
  // CPU time as well: on a shared, loaded machine the wall clock mostly
  // measures waiting for a processor.
  const double n = static_cast<double>(addresses.size());
  std::printf("%-26s %zu addresses (%zu with a type word): %.3f s wall, %.0f/s; %.3f s CPU, %.0f/s\n",
              label, addresses.size(), typed, s, n / s, cpu, n / cpu);
}

}  // namespace

int main() {
  run("mixed register", make_addresses(100000, false));
  run("no type word (worst case)", make_addresses(100000, true));
  return 0;
}
