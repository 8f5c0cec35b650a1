// A data folder prepared while another process holds its customer table
// exclusively (the helper program tests/helpers/hold_file.cpp, as the served
// application would): the run reports the table as one it cannot have,
// leaves it and its index files alone, and goes on with the partner table.
#include <gtest/gtest.h>

#include <string>

#include "conversion/public_space_types.h"
#include "discovery/batch_processing.h"
#include "discovery/location.h"
#include "run/log_code_page.h"
#include "run/progress_log.h"
#include "platform/fs.h"
#include "support/cp852_text.h"
#include "support/hold_file_child.h"
#include "support/run_harness.h"
#include "support/table_builder.h"

namespace rz::discovery {
namespace {

using test::cp852;
using test::RawTable;

constexpr const char* kLog = "C:\\RIREZODO\\HELD.LOG";

std::string logged(const char* utf8) { return run::HU852(cp852(utf8)); }

TEST(HeldCustomerTable, AnotherProcessHoldingItLeavesItAndItsIndexFilesAlone) {
  test::RunHarness h{"CD", 'C', "\\RIREZODO"};

  RawTable customers({{"S_VEVOS", 'N', 5}, {"S_VENEV", 'C', 20}, {"S_VECI2", 'C', 40}});
  customers.row({"12", "Kiss Bt.", cp852("Petőfi utca 12")}).row({"13", "Nagy Kft.", cp852("Fő tér 1")});
  RawTable invoices({{"SZ_VEVO", 'C', 5}, {"SZ_OSSZ", 'N', 10, 2}});
  invoices.row({"K  12", "100.00"});
  RawTable partners({{"R_KOD", 'N', 5}, {"R_UTCAN", 'C', 40}});
  partners.row({"1", cp852("Kossuth tér 1")});
  h.drives.write_file("D:\\DATA\\I_TVEVO.DBF", customers.bytes());
  h.drives.write_file("D:\\DATA\\I_SZAMF.DBF", invoices.bytes());
  h.drives.write_file("D:\\DATA\\I_PARTN.DBF", partners.bytes());
  const auto make_index = [&](const char* table, const char* file, const char* key) {
    ASSERT_TRUE(h.db.DBUSEAREA(true, table, "MAKE", false, false));
    ASSERT_TRUE(h.db.DBCREATEINDEX(file, key));
    h.db.DBCLOSEALL();
  };
  make_index("D:\\DATA\\I_TVEVO.DBF", "D:\\DATA\\I_TVEVO1.NTX", "S_VEVOS");
  make_index("D:\\DATA\\I_TVEVO.DBF", "D:\\DATA\\I_TVEVO2.NTX", "PADR(HUNGKEY(S_VENEV),40)");
  make_index("D:\\DATA\\I_SZAMF.DBF", "D:\\DATA\\I_SZAMFV.NTX", "SZ_VEVO");
  ASSERT_TRUE(h.errors.asked.empty());
  const std::string table = h.drives.read_file("D:\\DATA\\I_TVEVO.DBF");
  const std::string index1 = h.drives.read_file("D:\\DATA\\I_TVEVO1.NTX");
  const std::string index2 = h.drives.read_file("D:\\DATA\\I_TVEVO2.NTX");
  h.drives.write_file("D:\\TQEXE\\START.BAT", "SET CLP_PATH=D:\\DATA\r\n");

  test::HoldFileChild holder({"open", h.drives.host("D:\\DATA\\I_TVEVO.DBF").string(), "exclusive"},
                             h.drives.base());
  ASSERT_TRUE(holder.wait_ready());
  h.device.push_key('i');  // would mark, if the table could be had
  run::create_log(h.run, kLog);
  EXPECT_TRUE(FKONVERTAL(h.run, "START.BAT", "D:\\TQEXE", conversion::FKOZTERULETEK()));
  run::close_log(h.run);
  EXPECT_EQ(holder.wait(), 0) << "the helper did not hold the table";

  const std::string log = h.drives.read_file(kLog);
  EXPECT_NE(log.find(logged("I_TVEVO.DBF nem nyitható meg (egy másik program használja (32)), kimarad!!")),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(logged("Nem tudtam megnyitni (írásra) az I_TVEVO.DBF fájlt (egy másik program használja (32)) "
                            "!!?? D:\\DATA")),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find(logged("darab vevő")), std::string::npos) << log;
  EXPECT_EQ(h.device.keys_left(), 1u);  // the marking was not asked
  EXPECT_TRUE(h.errors.asked.empty());  // a table held elsewhere is no prompt
  EXPECT_EQ(h.drives.read_file("D:\\DATA\\I_TVEVO.DBF"), table);
  EXPECT_EQ(h.drives.read_file("D:\\DATA\\I_TVEVO1.NTX"), index1);
  EXPECT_EQ(h.drives.read_file("D:\\DATA\\I_TVEVO2.NTX"), index2);
  EXPECT_FALSE(h.drives.exists("D:\\DATA\\tvevo.dbf"));
  // The partner table of the folder was extended all the same.
  EXPECT_NE(log.find(logged("I_PARTN.DBF struktúra bővítése 8 darab mezővel ...")), std::string::npos) << log;
  EXPECT_NE(h.drives.read_file("D:\\DATA\\I_PARTN.DBF").find("R_KTNEV"), std::string::npos);
  EXPECT_EQ(platform::current_drive(), 'C');
  EXPECT_EQ(DIRNAME(), "\\RIREZODO");
}

}  // namespace
}  // namespace rz::discovery
