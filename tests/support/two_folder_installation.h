// A small installation for in-process runs: drive D: holds the control
// directory TQEXE with a batch file naming D:\DATA and D:\LEER. D:\DATA has
// the customers given (with an index on S_VEVOS), one invoice of customer
// 12 (with the invoice index) and the partners given; D:\LEER the same
// customers and an empty invoice table (with its index). Drive C: has a
// file and C:\temp.
#pragma once

#include "support/table_builder.h"
#include "support/temp_drives.h"
#include "tables/workspace.h"

namespace rz::test {

// False when an index could not be made.
bool write_two_folder_installation(const TempDrives& drives, tables::Workspace& db, const RawTable& customers,
                                   const RawTable& partners);

// Sets every file under the drives to a time long ago, so that a file a run
// writes (or an undo restores) is told apart by its time stamp.
void stamp_files_long_ago(const TempDrives& drives);

}  // namespace rz::test
