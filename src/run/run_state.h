// The run state: the few values the whole run shares, created at start-up
// with their initial values. Everything else a step uses is given to it as a
// parameter or returned by it.
#pragma once

#include <string>
#include <vector>

#include "console/window.h"

namespace rz::run {

// One saved window of the window stack: its rectangle and the saved cells.
using console::SavedWindow;

struct RunState {
  std::vector<SavedWindow> AWINDOWS;  // window stack: pushed and popped by the questions, through Run::windows
  bool M_ABLAK = false;               // windows grow from their centre: fixed here, read by Run::windows
  std::string M_ATTR = "W/N";         // shadow colour: fixed here, read by Run::windows
  std::string CTELEPDIR;  // start directory ("C:\UTIL", "C:\" at a root): set by driver/, read by driver/, definitions/
  int NLOGFNBR = 0;       // log: 0 not yet, >0 open, -1 failed: written and read by run/progress_log
};

}  // namespace rz::run
