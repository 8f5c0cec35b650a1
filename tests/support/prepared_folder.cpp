/*
 * Builds and inspects data folders for the run tests. sample_data_folder writes three DBF tables
 * into kDataFolder, has the workspace index them, and returns a folder_snapshot, a map from
 * upper-cased file name to bytes. restore_folder writes such a map back. index_problems checks the
 * customer and partner indexes against their tables, and without_marks blanks one field so that
 * tables can be compared apart from it.
 */
#include "support/prepared_folder.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <iterator>

#include "platform/fs.h"
#include "platform/testing.h"
#include "support/cp852_text.h"
#include "support/run_harness.h"
#include "support/table_builder.h"
#include "tables/ntx_table_check.h"

namespace rz::test {
namespace {

// Only ASCII letters are raised, so snapshot keys do not depend on the case the host reports.
std::string upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

const char* const kAddresses[] = {
    "Petőfi utca 12",         "Kossuth Lajos tér 3/a", "Fő út 1.",       "",
    "Váci u. 19",             "Rákóczi körút 5 II/3",  "Dózsa György út", "Arany János utca 7-9",
    "Széchenyi rakpart 10.",  "Hunyadi tér 2",
};
const char* const kNames[] = {"Kiss Bt.", "Nagy Kft.", "Öreg Ház Zrt.", "Ács és Társa", "Éden Kft."};

}  // namespace

std::string in_data_folder(const std::string& name) { return std::string(kDataFolder) + "\\" + name; }

FolderFiles folder_snapshot() {
  FolderFiles out;
  const std::string host = platform::testing::host_path(kDataFolder);
  for (const auto& entry : std::filesystem::directory_iterator(host)) {
    // Only plain files enter the snapshot; subfolders are skipped.
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    out[upper(entry.path().filename().string())] =
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return out;
}

void restore_folder(const TempDrives& drives, const FolderFiles& files) {
  drives.make_dir(kDataFolder);
  for (const auto& [name, bytes] : files) drives.write_file(in_data_folder(name), bytes);
}

FolderFiles sample_data_folder(int customer_count) {
  RunHarness h{"CD", 'C', "\\RIREZODO"};
  RawTable customers({{"S_VEVOS", 'N', 5}, {"S_VENEV", 'C', 30}, {"S_VECI2", 'C', 40}});
  // Names follow i % 5 and addresses i % 10, so customers 3, 13 and so on get the empty address,
  // and every seventh one is deleted: with 10 customers, customer 7.
  for (int i = 1; i <= customer_count; ++i) {
    customers.row({std::to_string(i), cp852(kNames[i % 5]) + " " + std::to_string(i),
                   cp852(kAddresses[i % 10])},
                  /*deleted=*/i % 7 == 0);
  }
  RawTable partners({{"R_KOD", 'N', 5},   {"R_UTCAN", 'C', 40}, {"R_KERUL", 'C', 6},
                     {"R_KTNEV", 'C', 30}, {"R_KTJEL", 'C', 20}, {"R_HAZSZ", 'C', 10},
                     {"R_EPLET", 'C', 10}, {"R_LPHAZ", 'C', 10}, {"R_SZINT", 'C', 15},
                     {"R_AJTOS", 'C', 10}});
  for (int i = 1; i <= 12; ++i)
    partners.row({std::to_string(i), cp852(kAddresses[(i * 3) % 10]), "", "", "", "", "", "", "", ""},
                 /*deleted=*/i == 5);
  RawTable invoices({{"SZ_SZAM", 'C', 8}, {"SZ_VEVOS", 'N', 6}});
  // One invoice for every third customer from 1: with 10 customers, customers 1, 4, 7 and 10.
  for (int i = 1; i <= customer_count; i += 3) invoices.row({"A" + std::to_string(i), std::to_string(i)});

  h.drives.make_dir(kDataFolder);
  h.drives.write_file(in_data_folder("I_TVEVO.DBF"), customers.bytes());
  h.drives.write_file(in_data_folder("I_PARTN.DBF"), partners.bytes());
  h.drives.write_file(in_data_folder("I_SZAMF.DBF"), invoices.bytes());
  auto& db = h.db;
  db.set_default_dir(kDataFolder);
  // Each index is made in area 0 with the table open as IX, then the area is closed so the next
  // call finds it free; a failure throws instead of returning a snapshot without that index.
  const auto index = [&db](const char* table, const char* file, const char* key) {
    db.DBSELECTAREA(0);
    if (!db.DBUSEAREA(false, table, "IX", false) || !db.DBCREATEINDEX(file, key))
      throw std::runtime_error(std::string("sample index ") + file + " not made");
    db.DBCLOSEAREA();
  };
  index("I_TVEVO", "I_TVEVO1", "STR(S_VEVOS,5)");
  index("I_TVEVO", "I_TVEVO2", "UPPER(S_VENEV)");
  index("I_TVEVO", "I_TVEVO3", "PADR(HUNGKEY(S_VENEV),40)");
  index("I_PARTN", "I_PARTN1", "STR(R_KOD,5)");
  index("I_SZAMF", "I_SZAMFV", "'K'+STR(SZ_VEVOS,4)+SZ_SZAM");
  // Taken after indexing, so the map holds the NTX files as well as the tables.
  return folder_snapshot();
}

bool is_index_of(const std::string& name, const std::string& table) {
  return name.starts_with(table) && name.ends_with(".NTX");
}

std::vector<std::string> index_problems(const FolderFiles& files, tables::Workspace& db) {
  std::vector<std::string> out;
  // Only the names come from files; the bytes checked are those on the drive, and the I_SZAMF
  // index is not checked.
  for (const auto& [name, bytes] : files) {
    for (const char* table : {"I_TVEVO", "I_PARTN"}) {
      if (!is_index_of(name, table)) continue;
      auto opened =
          platform::open_file(in_data_folder(name), platform::Share::shared, platform::Access::read_only);
      if (!opened.file) {
        out.push_back(name + ": does not open");
        continue;
      }
      const tables::NtxTableCheck c =
          tables::check_ntx_with_table(*opened.file, db, in_data_folder(std::string(table) + ".DBF"));
      if (!c.error.empty()) out.push_back(name + ": " + c.error);
      for (const std::string& p : c.result.problems) out.push_back(name + ": " + p);
    }
  }
  return out;
}

std::string without_marks(const std::string& table) {
  const RawView v = read_raw(table);
  // offset starts past the flag byte and adds the lengths of the fields before S_KERUL; without
  // that field, length stays 0 and the table comes back unchanged.
  std::size_t offset = 1, length = 0;
  for (const RawField& f : v.fields) {
    if (f.name == "S_KERUL") {
      length = static_cast<std::size_t>(f.length);
      break;
    }
    offset += static_cast<std::size_t>(f.length);
  }
  std::string out = table;
  if (length == 0) return out;
  for (std::size_t r = 0; r < v.records.size(); ++r) {
    const std::size_t at = v.header_length + r * v.record_length + offset;
    // A record whose field would run past the end of the bytes is left as it is.
    if (at + length <= out.size()) out.replace(at, length, std::string(length, ' '));
  }
  return out;
}

}  // namespace rz::test
