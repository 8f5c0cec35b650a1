// SHA-256 throughput on each way of computing its blocks that this
// processor runs (the portable code, the x86 SHA extensions), over a
// message of 64 MB fed in 256 KB pieces as a file copy feeds it. Prints
// MB/s of processor time per way, best of the rounds:
//
//   sha256_bench [--rounds N] [--mb M]
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/sha256.h"

namespace {

double cpu_seconds() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
         static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 5;
  std::size_t mb = 64;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--rounds") {
      rounds = std::atoi(argv[i + 1]);
    } else if (a == "--mb") {
      mb = static_cast<std::size_t>(std::atoi(argv[i + 1]));
    } else {
      std::fprintf(stderr, "usage: sha256_bench [--rounds N] [--mb M]\n");
      return 2;
    }
  }
  std::vector<char> message(mb << 20);
  for (std::size_t i = 0; i < message.size(); ++i) message[i] = static_cast<char>(i * 131 + (i >> 9));
  constexpr std::size_t kPiece = std::size_t{1} << 18;

  struct Way {
    const char* name;
    rz::Sha256Blocks blocks;
  };
  for (const Way& way : {Way{"portable", rz::sha256_blocks_portable}, Way{"sha_ni", rz::sha256_blocks_sha_ni()}}) {
    if (way.blocks == nullptr) {
      std::printf("%-8s not on this processor\n", way.name);
      continue;
    }
    double best = 0;
    std::string digest;
    for (int r = 0; r < rounds; ++r) {
      const double start = cpu_seconds();
      rz::Sha256 sha(way.blocks);
      for (std::size_t at = 0; at < message.size(); at += kPiece) sha.update(message.data() + at, kPiece);
      digest = sha.hex();
      const double s = cpu_seconds() - start;
      if (r == 0 || s < best) best = s;
    }
    std::printf("%-8s %4zu MB in %.3f s cpu: %7.0f MB/s  %s%s\n", way.name, mb, best,
                static_cast<double>(mb) / best, digest.c_str(),
                way.blocks == rz::sha256_blocks_fastest() ? "  (default)" : "");
  }
  return 0;
}
