// The driver's own values of one run: what start-up finds, the control
// directory's name, the drive loop's drives and batch files, the public-space
// table it hands to the batch processing, and the application directories
// whose definitions were refreshed. Only driver/ keeps them; the steps below
// are given what they use.
#pragma once

#include <string>
#include <vector>

#include "conversion/public_space_types.h"
#include "platform/fs.h"

namespace rz::driver {

struct DriverState {
  std::string CCURDRV;                 // drive letter at start-up, upper case
  std::string CMITTELEPIT;             // the title (code page 852)
  std::string CEXE;                    // full path of the program's file
  platform::Date CEXEDATE;             // its last-write date
  std::string CEXETIME;                // and time, "hh:mm"
  std::string CCSEREEXEDIR = "TQEXE";  // control directory name, as the prompt took it
  std::string CDRIVELISTA;             // drive letters to process, from the drive scan
  std::string CDRIVE;                  // the drive the loop is on
  std::vector<platform::DirEntry> ABATCHEK;   // batch files of that drive's control directory
  std::string CRET;                           // the application directory refreshed there ("" none)
  std::vector<std::string> AEXEDIRKATALOGUS;  // every one refreshed: the log is copied into each
  conversion::PublicSpaceTable AKTJELLEG;     // public-space type table, built once at start-up
};

}  // namespace rz::driver
