// Damaged tables and index files met while a data folder is prepared: the
// whole preparation runs in-process (FKONVERTAL on a batch file naming
// D:\DATA), and every case must end in a progress line or a run-time error
// prompt, with the damaged files byte for byte as they were.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "conversion/kozterulet_table.h"
#include "discovery/batch_processing.h"
#include "driver/hu852.h"
#include "driver/progress_log.h"
#include "platform/fs.h"
#include "support/cp852_text.h"
#include "support/run_harness.h"
#include "support/table_builder.h"

namespace rz::discovery {
namespace {

using console::Choice;
using test::cp852;
using test::RawTable;

constexpr const char* kLog = "C:\\RIREZODO\\BAD.LOG";
constexpr const char* kCustomers = "D:\\DATA\\I_TVEVO.DBF";
constexpr const char* kInvoices = "D:\\DATA\\I_SZAMF.DBF";
constexpr const char* kInvoiceIndex = "D:\\DATA\\I_SZAMFV.NTX";
constexpr const char* kPartners = "D:\\DATA\\I_PARTN.DBF";
constexpr std::uint32_t kBlock = 1024;

// A progress line as the log holds it.
std::string logged(const char* utf8) { return driver::HU852(cp852(utf8)); }

std::uint32_t get16(const std::string& b, std::size_t at) {
  return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 1]) << 8);
}
void put16(std::string& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& b, std::size_t at, std::uint32_t v) {
  put16(b, at, v & 0xFFFF);
  put16(b, at + 2, v >> 16);
}

RawTable customer_layout() {
  return RawTable({{"S_VEVOS", 'N', 5}, {"S_VENEV", 'C', 20}, {"S_VECI2", 'C', 40}});
}

// `n` customers with codes 1..n, each on a street of its own.
RawTable customers(int n) {
  RawTable t = customer_layout();
  for (int i = 1; i <= n; ++i)
    t.row({std::to_string(i), "Vevo " + std::to_string(1000 + i), cp852("Petőfi utca ") + std::to_string(i)});
  return t;
}

// One invoice per customer code of `codes`, keyed "K" + the code in 4.
RawTable invoices(const std::vector<int>& codes) {
  RawTable t({{"SZ_VEVO", 'C', 5}, {"SZ_OSSZ", 'N', 10, 2}});
  for (int code : codes) {
    std::string c = std::to_string(code);
    t.row({"K" + std::string(4 - c.size(), ' ') + c, "100.00"});
  }
  return t;
}

std::vector<int> codes(int from, int to) {
  std::vector<int> out;
  for (int i = from; i <= to; ++i) out.push_back(i);
  return out;
}

// Every file of the folder, by upper-case name, as it is on disk.
using Snapshot = std::map<std::string, std::string>;

class BadTables : public ::testing::Test {
 protected:
  BadTables() { conversion::FKOZTERULETEK(h.run.state); }

  void put(const std::string& path, const std::string& bytes) { h.drives.write_file(path, bytes); }
  std::string get(const std::string& path) const { return h.drives.read_file(path); }

  // Builds the index `file` of the table `table` from `key` with the table
  // layer, as the application would have it.
  void make_index(const std::string& table, const std::string& file, const std::string& key) {
    ASSERT_TRUE(h.db.DBUSEAREA(true, table, "MAKE", false, false));
    ASSERT_TRUE(h.db.DBCREATEINDEX(file, key));
    h.db.DBCLOSEALL();
    ASSERT_TRUE(h.errors.asked.empty());
  }

  // A folder the run can work on: customers with two index files, invoices
  // for customers 1..`invoiced` with their index I_SZAMFV.
  void folder(int customer_count, int invoiced) {
    put(kCustomers, customers(customer_count).bytes());
    make_index(kCustomers, "D:\\DATA\\I_TVEVO1.NTX", "S_VEVOS");
    make_index(kCustomers, "D:\\DATA\\I_TVEVO2.NTX", "UPPER(S_VENEV)");
    put(kInvoices, invoices(codes(1, invoiced)).bytes());
    make_index(kInvoices, kInvoiceIndex, "SZ_VEVO");
  }

  Snapshot snapshot() const {
    Snapshot s;
    for (const auto& e : platform::list_dir("D:\\DATA\\*.*", false)) {
      std::string name = e.name;
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      s[name] = get("D:\\DATA\\" + e.name);
    }
    return s;
  }

  // Prepares D:\DATA through a batch file, with `keys` for the questions.
  // A Quit at the error prompt ends the run as in main(): every table is
  // closed. The log lines are left in `log_`.
  void prepare(std::initializer_list<int> keys) {
    for (int k : keys) h.device.push_key(k);
    put("D:\\TQEXE\\START.BAT", "SET CLP_PATH=D:\\DATA\r\n");
    driver::create_log(h.run, kLog);
    quit_ = false;
    try {
      FKONVERTAL(h.run, "START.BAT", "D:\\TQEXE");
    } catch (const console::ProgramExit& e) {
      quit_ = true;
      EXPECT_EQ(e.code, 1);
      h.db.DBCLOSEALL();
    }
    driver::close_log(h.run);
    log_ = test::mask_times(get(kLog));
    EXPECT_FALSE(h.db.USED());
    EXPECT_FALSE(h.drives.exists("D:\\DATA\\tvevo.dbf"));
  }

  bool logs(const char* utf8) const { return log_.find(logged(utf8)) != std::string::npos; }

  // "LAYER/NUMBER Description: subject" for every prompt asked.
  std::vector<std::string> asked() const {
    std::vector<std::string> out;
    for (const auto& e : h.errors.asked)
      out.push_back(e.layer + "/" + std::to_string(e.number) + " " + e.description + ": " + e.subject);
    return out;
  }

  test::RunHarness h{"CD", 'C', "\\RIREZODO"};
  std::string log_;
  bool quit_ = false;
};

// ---- the customer table ------------------------------------------------------

// How a customer table of three records is damaged.
struct CustomerDamage {
  const char* name;
  void (*damage)(std::string& bytes);
};

void torn_last_record(std::string& b) {
  // The file ends inside the third record (no end mark after it).
  b.resize(b.size() - 1 - 30);
}
void count_too_large(std::string& b) { put32(b, 4, 7); }
void record_length_wrong(std::string& b) { put16(b, 10, get16(b, 10) + 4); }
void header_length_short_of_the_descriptors(std::string& b) { put16(b, 8, get16(b, 8) - 32); }
void header_length_past_the_file(std::string& b) { put16(b, 8, static_cast<std::uint32_t>(b.size()) + 64); }

void PrintTo(const CustomerDamage& d, std::ostream* os) { *os << d.name; }

class DamagedCustomerTable : public BadTables, public ::testing::WithParamInterface<CustomerDamage> {};

// The customer table is left alone: the table layer reports it as corrupt
// when the extension and again when the marking want it for writing, each
// refusal gives its progress line, and the partner table of the same folder
// is still extended.
TEST_P(DamagedCustomerTable, IsReportedAndLeftAsItWas) {
  folder(3, 3);
  std::string bytes = customers(3).bytes();
  GetParam().damage(bytes);
  put(kCustomers, bytes);
  RawTable partners({{"R_KOD", 'N', 5}, {"R_UTCAN", 'C', 40}});
  partners.row({"1", cp852("Kossuth tér 1")});
  put(kPartners, partners.bytes());
  const Snapshot before = snapshot();

  prepare({'i'});

  EXPECT_FALSE(quit_);
  EXPECT_EQ(asked(), (std::vector<std::string>{"DBFNTX/1012 Corruption detected: I_TVEVO.dbf",
                                               "DBFNTX/1012 Corruption detected: i_tvevo.dbf"}))
      << log_;
  for (const auto& e : h.errors.asked) {
    EXPECT_TRUE(e.can_retry);
    EXPECT_TRUE(e.can_default);
  }
  EXPECT_TRUE(logs("I_TVEVO.DBF nem nyitható meg, kimarad!!")) << log_;
  EXPECT_TRUE(logs("Nem tudtam megnyitni (írásra) az I_TVEVO.DBF fájlt !!?? D:\\DATA")) << log_;
  EXPECT_FALSE(logs("darab vevő")) << log_;  // no marking without the customers
  EXPECT_EQ(h.device.keys_left(), 1u);
  EXPECT_EQ(get(kCustomers), bytes);
  Snapshot after = snapshot();
  after.erase("I_PARTN.DBF");
  Snapshot expected = before;
  expected.erase("I_PARTN.DBF");
  EXPECT_TRUE(after == expected) << "customer table, its index files or the invoices changed";
  EXPECT_NE(get(kPartners).find("R_KTNEV"), std::string::npos) << "partner table not extended";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedCustomerTable,
    ::testing::Values(CustomerDamage{"TornLastRecord", torn_last_record},
                      CustomerDamage{"CountLargerThanTheFileHolds", count_too_large},
                      CustomerDamage{"RecordLengthNotTheFields", record_length_wrong},
                      CustomerDamage{"HeaderLengthShortOfTheDescriptors", header_length_short_of_the_descriptors},
                      CustomerDamage{"HeaderLengthPastTheFile", header_length_past_the_file}),
    [](const ::testing::TestParamInfo<CustomerDamage>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace rz::discovery
