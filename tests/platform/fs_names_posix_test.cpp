// Names on Linux that are not UTF-8: a folder copied from an old system may
// hold names in code page 852 bytes unconverted. They stay reachable under
// those bytes, beside names stored in UTF-8.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "platform/fs.h"
#include "support/cp852_text.h"
#include "support/temp_drives.h"

namespace rz::platform {
namespace {

using test::cp852;

TEST(UnconvertedNames, AreListedAndFoundByTheirBytes) {
  test::TempDrives drives("C", 'C', "\\DATA");
  const std::filesystem::path dir = drives.root('C') / "DATA";
  std::ofstream(dir / cp852("ÁRVÍZ.DBF")) << "raw";                 // code page 852 bytes
  std::ofstream(dir / std::filesystem::path(u8"TŰRŐ.DBF")) << "utf8";  // UTF-8
  std::ofstream(dir / "\xC3\x28.DBF") << "broken";                  // neither: taken as bytes

  std::vector<std::string> names;
  for (const DirEntry& e : list_dir("C:\\DATA\\*.DBF", false)) names.push_back(e.name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{cp852("TŰRŐ.DBF"), cp852("ÁRVÍZ.DBF"), "\xC3\x28.DBF"}));

  std::string got;
  ASSERT_TRUE(read_file(cp852("C:\\DATA\\árvíz.dbf"), got));
  EXPECT_EQ(got, "raw");
  ASSERT_TRUE(read_file(cp852("C:\\DATA\\tűrő.dbf"), got));
  EXPECT_EQ(got, "utf8");
  ASSERT_TRUE(read_file("C:\\DATA\\\xC3\x28.DBF", got));
  EXPECT_EQ(got, "broken");
}

}  // namespace
}  // namespace rz::platform
