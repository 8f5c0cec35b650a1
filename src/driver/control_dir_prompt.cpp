#include "driver/control_dir_prompt.h"

#include <string>

#include "console/prompt.h"
#include "console/window.h"

namespace rz::driver {

namespace {

// Not blank (blanks, tabs, CR and LF only count as blank) and no backslash.
bool valid_control_dir(const std::string& name) {
  if (name.find('\\') != std::string::npos) return false;
  return name.find_first_not_of(" \t\r\n") != std::string::npos;
}

}  // namespace

bool ask_control_directory(run::Run& run) {
  console::Screen& s = run.screen;
  run::RunState& st = run.state;
  st.CCSEREEXEDIR = "TQEXE" + std::string(55, ' ');

  console::Windows windows(s, st.AWINDOWS, st.M_ABLAK, st.M_ATTR);
  windows.PUSH_SCR(10, 2, 14, 78);
  s.DEVPOS(11, 4);
  s.DEVOUT("Hol keressem az ind\xA1t\xA2 parancsokat?");
  s.DEVPOS(12, 4);
  s.DEVOUT("          (A vez\x82rl\x8B k\x94nyvt\xA0r neve)");
  s.SETPOS(s.ROW(), s.COL() + 1);

  console::GetList getlist;
  getlist.push_back(console::make_get(s, console::Binding::to(st.CCSEREEXEDIR), "cCsereExeDIR",
                                   "@KS30", [&st] { return valid_control_dir(st.CCSEREEXEDIR); }));
  getlist.back().DISPLAY();
  console::READMODAL(s, getlist);
  getlist.clear();
  windows.POP_SCR();

  return s.LASTKEY() != console::key::kEsc;
}

}  // namespace rz::driver
