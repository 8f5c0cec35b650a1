#include "base/path_join.h"

#include <gtest/gtest.h>

#include <string_view>

namespace rz {
namespace {

TEST(PathJoin, OneBackslashBetweenDirectoryAndName) {
  struct Case {
    std::string_view dir, name, path;
  };
  const Case cases[] = {
      {"C:\\ORTEX\\CEG1", "I_PARTN.DBF", "C:\\ORTEX\\CEG1\\I_PARTN.DBF"},
      {"\\ORTEX", "tvevo.dbf", "\\ORTEX\\tvevo.dbf"},
      {"C:\\", "I_TVEVO*.NTX", "C:\\I_TVEVO*.NTX"},  // a drive root keeps its one backslash
      {"\\", "X.DBF", "\\X.DBF"},
      {"D:", "X.DBF", "D:X.DBF"},  // the drive's current directory
      {"ORTEX", "X.DBF", "ORTEX\\X.DBF"},
      {"", "X.DBF", "X.DBF"},  // the current directory
  };
  for (const Case& c : cases) EXPECT_EQ(join_path(c.dir, c.name), c.path) << c.dir << " + " << c.name;
}

}  // namespace
}  // namespace rz
