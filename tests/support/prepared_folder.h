// A data folder of the invoicing application for whole-folder tests (faults,
// crashes): written, read back byte for byte, and its index files checked
// against their tables.
//
//   const test::FolderFiles start = test::sample_data_folder();
//   test::restore_folder(h.drives, start);
//   ... prepare the folder ...
//   test::FolderFiles now = test::folder_snapshot();
#pragma once

#include <map>
#include <string>
#include <vector>

#include "support/temp_drives.h"
#include "tables/workspace.h"

namespace rz::test {

// The folder the sample lives in.
inline constexpr const char* kDataFolder = "D:\\DATA";

// Every file of a folder, upper-case name -> bytes.
using FolderFiles = std::map<std::string, std::string>;

// "D:\DATA\<name>".
std::string in_data_folder(const std::string& name);

// Every file of the data folder, the hidden ones too (a copy's leftovers),
// read straight from the host.
FolderFiles folder_snapshot();

// Writes `files` into the data folder (made when missing) of `drives`.
void restore_folder(const TempDrives& drives, const FolderFiles& files);

// The folder as the application leaves it: customers not yet extended
// (every seventh deleted, three index files, one calling HUNGKEY), partners
// extended but never split (one index file), invoices for every third
// customer with their index file.
FolderFiles sample_data_folder(int customers = 40);

// True for an index file of `table` ("I_TVEVO2.NTX" of "I_TVEVO").
bool is_index_of(const std::string& name, const std::string& table);

// Every index file of the customer and partner tables in `files` checked
// against its table in the data folder: "FILE: problem" for each problem.
std::vector<std::string> index_problems(const FolderFiles& files, tables::Workspace& db);

// The customer table with every invoicing mark (S_KERUL) blanked.
std::string without_marks(const std::string& table);

}  // namespace rz::test
