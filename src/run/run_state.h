// The run state: the values one run shares, created at start-up with their
// initial values and read and written by name by the steps of the run.
#pragma once

#include <string>
#include <vector>

#include "console/window.h"
#include "platform/fs.h"
#include "base/value.h"

namespace rz::run {

// One saved window of the window stack: its rectangle and the saved cells.
using console::SavedWindow;

struct RunState {
  std::vector<SavedWindow> AWINDOWS;  // window stack
  bool M_ABLAK = false;               // windows grow from their centre
  std::string M_ATTR = "W/N";         // shadow colour
  std::string CCURDRV;                // drive letter at start-up, upper case
  std::string CMITTELEPIT;            // the title (code page 852), set at start-up
  std::string CRET;
  std::string CEXE;                   // full path of the program's file
  std::vector<platform::DirEntry> ABATCHEK;
  std::string CDRIVELISTA;
  std::string CCSEREEXEDIR = "TQEXE";
  std::string CDRIVE;
  platform::Date CEXEDATE;
  std::string CEXETIME;               // "hh:mm"
  std::string CKOZTERJELLEG, CHAZSZAM, CUTCANEVE;
  std::string CTELEPDIR;              // start directory: "C:\UTIL", "C:\" at a root
  std::vector<FieldDesc> AVEVOSTRUBOVITES = {
      {"S_KERUL", 'C', 6, 0},  {"S_KTNEV", 'C', 30, 0}, {"S_KTJEL", 'C', 20, 0},
      {"S_HAZSZ", 'C', 10, 0}, {"S_EPLET", 'C', 10, 0}, {"S_LPHAZ", 'C', 10, 0},
      {"S_SZINT", 'C', 15, 0}, {"S_AJTOS", 'C', 10, 0}};
  std::vector<FieldDesc> AVEVOSTRU;
  std::vector<std::string> AKTJELLEG;  // public-space type table
  int NLOGFNBR = 0;                    // log: 0 not yet, >0 open, -1 failed
  std::vector<std::string> AEXEDIRKATALOGUS;
};

}  // namespace rz::run
