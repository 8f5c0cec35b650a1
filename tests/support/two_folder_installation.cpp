/*
 * Writes a small two-folder installation onto temporary drives with the table builder, then has
 * the workspace `db` build its index files from those tables; it can also age every file's time
 * stamp. The tables must be on disk before make_index runs, because each index is built by opening
 * its table.
 */
#include "support/two_folder_installation.h"

#include <filesystem>

namespace rz::test {

bool write_two_folder_installation(const TempDrives& drives, tables::Workspace& db, const RawTable& customers,
                                   const RawTable& partners) {
  drives.write_file("C:\\IO.SYS", "x");
  drives.write_file("D:\\README.TXT", "x");
  drives.make_dir("C:\\temp");
  drives.write_file("D:\\TQEXE\\START.BAT", "SET CLP_PATH=D:\\DATA\r\nSET CLP_PATH=D:\\LEER\r\n");
  RawTable invoices({{"SZ_VEVO", 'C', 5}, {"SZ_OSSZ", 'N', 10, 2}});
  // A single invoice row; "K  12" fills the five-character SZ_VEVO exactly.
  invoices.row({"K  12", "100.00"});
  drives.write_file("D:\\DATA\\I_TVEVO.DBF", customers.bytes());
  drives.write_file("D:\\DATA\\I_SZAMF.DBF", invoices.bytes());
  drives.write_file("D:\\DATA\\I_PARTN.DBF", partners.bytes());
  drives.write_file("D:\\LEER\\I_TVEVO.DBF", customers.bytes());
  drives.write_file("D:\\LEER\\I_SZAMF.DBF", RawTable({{"SZ_VEVO", 'C', 5}}).bytes());
  const auto make_index = [&](const char* table, const char* file, const char* key) {
    // Each index is made on a freshly opened table, and every area is closed afterwards, whether
    // or not it was made, so the next call starts with none open.
    const bool made = db.DBUSEAREA(true, table, "MAKE", false, false) && db.DBCREATEINDEX(file, key);
    db.DBCLOSEALL();
    return made;
  };
  // && stops at the first index that fails, and the later ones are then not made.
  return make_index("D:\\DATA\\I_TVEVO.DBF", "D:\\DATA\\I_TVEVO1.NTX", "S_VEVOS") &&
         make_index("D:\\DATA\\I_SZAMF.DBF", "D:\\DATA\\I_SZAMFV.NTX", "SZ_VEVO") &&
         make_index("D:\\LEER\\I_SZAMF.DBF", "D:\\LEER\\I_SZAMFV.NTX", "SZ_VEVO");
}

void stamp_files_long_ago(const TempDrives& drives) {
  for (const auto& e : std::filesystem::recursive_directory_iterator(drives.base())) {
    // 1500000000 seconds after 1970; only regular files are stamped, so folders keep their times.
    if (e.is_regular_file()) std::filesystem::last_write_time(e.path(), file_time_at(1500000000));
  }
}

}  // namespace rz::test
