// A customer table extended by this system still reads in a reader that
// decodes its texts by the table's code page mark (python3-dbfread).
#include <gtest/gtest.h>

#include "console/screen.h"
#include "conversion/partner_table.h"
#include "conversion/public_space_types.h"
#include "platform/headless/headless_device.h"
#include "run/run.h"
#include "support/cp852_text.h"
#include "support/dbfread.h"
#include "support/scripted_error_prompt.h"
#include "support/table_builder.h"
#include "support/temp_drives.h"
#include "tables/workspace.h"

namespace rz::conversion {
namespace {

// A one-record table whose header carries a code page mark is listed with python3-dbfread before
// and after the extension. The reader decodes texts by that mark, so the same decoded record both
// times shows that the mark and the text bytes both survived the rewrite.
TEST(PartnerTableDbfread, AnExtendedTableReadsByItsCodePageMark) {
  // The test is skipped, not failed, when the reader is absent.
  if (!test::dbfread_available()) GTEST_SKIP() << "python3-dbfread is not installed";
  test::TempDrives drives{"C", 'C', ""};
  platform::HeadlessDevice device;
  console::Screen screen{device};
  test::ScriptedErrorPrompt errors;
  tables::Workspace db{errors};
  run::Run run{screen, errors, db};
  drives.make_dir("C:\\DATA");
  db.set_default_dir("C:\\DATA");

  test::RawTable t({{"S_VEVOS", 'N', 6, 0}, {"S_NEV", 'C', 20, 0}, {"S_VECI2", 'C', 30, 0}});
  t.row({"7", test::cp852("Árvíztűrő Ödön"), test::cp852("Rákóczi út 5")});
  std::string bytes = t.bytes();
  // Header byte 29 holds the code page mark that the reader decodes by.
  bytes[29] = '\x64';  // code page 852
  drives.write_file("C:\\DATA\\I_TVEVO.DBF", bytes);
  const std::string host = drives.host("C:\\DATA\\I_TVEVO.DBF").string();
  // This is S_NEV as the listing prints it, in the reader's escaped form after decoding.
  const std::string record = "S_VEVOS=7|S_NEV='\\xc1rv\\xedzt\\u0171r\\u0151 \\xd6d\\xf6n'";
  ASSERT_NE(test::dbfread_listing(host, drives.base(), "").find(record), std::string::npos);

  EXPECT_TRUE(FVEVOPARTNSTRUK(run, "I_TVEVO", FKOZTERULETEK()));
  const std::string after = test::dbfread_listing(host, drives.base(), "");
  EXPECT_NE(after.find("count 1 version 3\n"), std::string::npos) << after;
  EXPECT_NE(after.find(record), std::string::npos) << after;
  // The type split out of "Rákóczi út 5" lands in a new field, decoded the same way.
  EXPECT_NE(after.find("S_KTJEL='\\xfat'"), std::string::npos) << after;
  EXPECT_TRUE(errors.asked.empty());
}

}  // namespace
}  // namespace rz::conversion
