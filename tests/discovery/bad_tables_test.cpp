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

#include "conversion/public_space_types.h"
#include "discovery/batch_processing.h"
#include "run/log_code_page.h"
#include "run/progress_log.h"
#include "platform/fs.h"
#include "support/cp852_text.h"
#include "support/run_harness.h"
#include "support/table_builder.h"

namespace rz::discovery {
namespace {

using test::cp852;
using test::RawTable;

constexpr const char* kLog = "C:\\RIREZODO\\BAD.LOG";
constexpr const char* kCustomers = "D:\\DATA\\I_TVEVO.DBF";
constexpr const char* kInvoices = "D:\\DATA\\I_SZAMF.DBF";
constexpr const char* kInvoiceIndex = "D:\\DATA\\I_SZAMFV.NTX";
constexpr const char* kPartners = "D:\\DATA\\I_PARTN.DBF";
constexpr std::uint32_t kBlock = 1024;

// A progress line as the log holds it.
std::string logged(const char* utf8) { return run::HU852(cp852(utf8)); }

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
    run::create_log(h.run, kLog);
    quit_ = false;
    try {
      FKONVERTAL(h.run, "START.BAT", "D:\\TQEXE", AKTJELLEG_);
    } catch (const ProgramExit& e) {
      quit_ = true;
      EXPECT_EQ(e.code, 1);
      h.db.DBCLOSEALL();
    }
    run::close_log(h.run);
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
  const conversion::PublicSpaceTable AKTJELLEG_ = conversion::FKOZTERULETEK();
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
void torn_invoice(std::string& b) {
  // The file ends inside the third invoice (no end mark after it).
  b.resize(b.size() - 1 - 6);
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
  // Both lines say it is corrupt (which check failed depends on the damage).
  EXPECT_TRUE(logs("I_TVEVO.DBF nem nyitható meg (sérült: ")) << log_;
  EXPECT_TRUE(logs("Nem tudtam megnyitni (írásra) az I_TVEVO.DBF fájlt (sérült: ")) << log_;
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

// ---- the invoice table -------------------------------------------------------

// The invoice table is only read (opened shared): the reader takes the record
// count from the file length, so a torn last invoice and a header that
// miscounts do not stop the folder. The marking goes by the index, and a key
// whose record the file no longer holds marks nobody.
TEST_F(BadTables, AnInvoiceTableThatMiscountsIsReadAsTheFileLengthSays) {
  struct Case {
    const char* what;
    void (*damage)(std::string&);
    const char* count_line;
  };
  const Case cases[] = {
      {"torn last record", torn_invoice, "2 darab vevő számlával érintettségét találtam!"},
      {"count too large", count_too_large, "3 darab vevő számlával érintettségét találtam!"},
      {"record length not the fields'", record_length_wrong, "3 darab vevő számlával érintettségét találtam!"},
      {"header length short of the descriptors", header_length_short_of_the_descriptors,
       "3 darab vevő számlával érintettségét találtam!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.errors.asked.clear();
    folder(3, 3);
    std::string bytes = get(kInvoices);
    c.damage(bytes);
    put(kInvoices, bytes);
    const std::string index = get(kInvoiceIndex);

    prepare({'i'});

    EXPECT_FALSE(quit_);
    EXPECT_TRUE(asked().empty()) << asked()[0];
    EXPECT_TRUE(logs(c.count_line)) << log_;
    EXPECT_EQ(get(kInvoices), bytes);
    EXPECT_EQ(get(kInvoiceIndex), index);
  }
}

// A header that reaches past the end of the file is a header cut short: the
// prompt reports it, and on Default the folder ends as for an invoice table
// that cannot be opened, before anything was changed.
TEST_F(BadTables, AnInvoiceTableWhoseHeaderIsCutShortEndsTheBatchFile) {
  folder(3, 3);
  std::string bytes = get(kInvoices);
  header_length_past_the_file(bytes);
  put(kInvoices, bytes);
  const Snapshot before = snapshot();

  prepare({'i'});

  EXPECT_FALSE(quit_);
  EXPECT_EQ(asked(), std::vector<std::string>{"DBFNTX/1012 Corruption detected: i_szamf.dbf"});
  EXPECT_TRUE(logs("Nem tudtam megnyitni (olvasásra) az I_SZAMF.DBF fájlt !!?? D:\\DATA")) << log_;
  EXPECT_FALSE(logs("NAV-os")) << log_;
  EXPECT_TRUE(snapshot() == before);
}

// ---- index files ---------------------------------------------------------------

// Points a page reference of the index file `path` past the end of the file:
// the root (slot < 0), or the child under slot `slot` of the root page.
void point_past_the_end(std::string& b, int slot) {
  const std::uint32_t beyond = static_cast<std::uint32_t>((b.size() / kBlock + 4) * kBlock);
  if (slot < 0) {
    put32(b, 4, beyond);
    return;
  }
  const std::uint32_t root = get16(b, 4) | (get16(b, 6) << 16);
  const std::uint32_t keys = get16(b, root);
  const std::uint32_t s = slot == 99 ? keys : static_cast<std::uint32_t>(slot);
  const std::uint32_t item = root + get16(b, root + 2 + 2 * s);
  ASSERT_NE(get16(b, item) | (get16(b, item + 2) << 16), 0u) << "the root is a leaf";
  put32(b, item, beyond);
}

struct IndexDamage {
  const char* name;
  int slot;  // -1: the root itself; 99: the root's last child
};
void PrintTo(const IndexDamage& d, std::ostream* os) { *os << d.name; }

class DamagedCustomerIndex : public BadTables, public ::testing::WithParamInterface<IndexDamage> {};

// The customer table's index files are read before anything is written: one
// whose pages lie past its end stops the run at the read error (Quit is the
// only choice), with the table and every index file as they were.
TEST_P(DamagedCustomerIndex, EndsTheRunBeforeAnythingIsWritten) {
  folder(100, 3);
  make_index(kCustomers, "D:\\DATA\\I_TVEVO3.NTX", "PADR(HUNGKEY(S_VENEV),40)");
  std::string bytes = get("D:\\DATA\\I_TVEVO2.NTX");
  point_past_the_end(bytes, GetParam().slot);
  put("D:\\DATA\\I_TVEVO2.NTX", bytes);
  const Snapshot before = snapshot();

  prepare({'i'});

  EXPECT_TRUE(quit_);
  ASSERT_EQ(h.errors.asked.size(), 1u) << log_;
  EXPECT_EQ(h.errors.asked[0].layer + "/" + std::to_string(h.errors.asked[0].number), "DBFNTX/1010");
  EXPECT_EQ(h.errors.asked[0].description, "Read error");
  EXPECT_NE(h.errors.asked[0].subject.find("I_TVEVO2.NTX"), std::string::npos) << h.errors.asked[0].subject;
  EXPECT_FALSE(h.errors.asked[0].can_retry);
  EXPECT_FALSE(h.errors.asked[0].can_default);
  EXPECT_FALSE(logs("Struktúra bővítés kész!")) << log_;
  EXPECT_TRUE(snapshot() == before);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedCustomerIndex,
                         ::testing::Values(IndexDamage{"RootPastTheEnd", -1},
                                           IndexDamage{"FirstChildPastTheEnd", 0}),
                         [](const ::testing::TestParamInfo<IndexDamage>& c) { return std::string(c.param.name); });

class DamagedInvoiceIndex : public BadTables, public ::testing::WithParamInterface<IndexDamage> {};

// I_SZAMFV is read by the marking only. A page past its end stops the run at
// the read error; the invoice table and its index are as they were, and the
// customer table, extended before, is whole, with the marks written until
// then (the last child holds the highest codes, sought last).
TEST_P(DamagedInvoiceIndex, EndsTheRunAtTheReadErrorWithTheInvoicesUntouched) {
  folder(150, 150);
  std::string bytes = get(kInvoiceIndex);
  point_past_the_end(bytes, GetParam().slot);
  put(kInvoiceIndex, bytes);
  const std::string invoices_before = get(kInvoices);

  prepare({'i'});

  EXPECT_TRUE(quit_);
  ASSERT_EQ(h.errors.asked.size(), 1u) << log_;
  EXPECT_EQ(h.errors.asked[0].layer + "/" + std::to_string(h.errors.asked[0].number) + " " +
                h.errors.asked[0].description,
            "DBFNTX/1010 Read error");
  EXPECT_NE(h.errors.asked[0].subject.find("i_szamfv"), std::string::npos) << h.errors.asked[0].subject;
  EXPECT_TRUE(logs("Struktúra bővítés kész!")) << log_;
  EXPECT_FALSE(logs("darab vevő")) << log_;
  EXPECT_EQ(get(kInvoices), invoices_before);
  EXPECT_EQ(get(kInvoiceIndex), bytes);

  ASSERT_TRUE(h.db.DBUSEAREA(true, kCustomers, "CHECK", false, true));
  EXPECT_EQ(h.db.LASTREC(), 150u);
  int marked = 0;
  for (h.db.DBGOTOP(); !h.db.EOF_(); h.db.DBSKIP()) marked += h.db.FIELDGET("S_KERUL").text[0] == '*';
  h.db.DBCLOSEALL();
  if (GetParam().slot < 0) EXPECT_EQ(marked, 0);
  else EXPECT_GT(marked, 0);
  EXPECT_LT(marked, 150);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedInvoiceIndex,
                         ::testing::Values(IndexDamage{"RootPastTheEnd", -1},
                                           IndexDamage{"LastChildPastTheEnd", 99}),
                         [](const ::testing::TestParamInfo<IndexDamage>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace rz::discovery
