// Test helper run as a child process: prints the program's own path as the
// system names it, then "1" when its last-write date can be read through
// that name and "0" when not, each on a line of its own.
#include <cstdio>
#include <string>

#include "platform/fs.h"

int main() {
  const std::string path = rz::platform::program_path();
  rz::platform::Date date;
  int hour = 0, minute = 0, second = 0;
  const bool dated = rz::platform::file_time(path, date, hour, minute, second);
  std::fwrite(path.data(), 1, path.size(), stdout);
  std::printf("\n%d\n", dated ? 1 : 0);
  return 0;
}
