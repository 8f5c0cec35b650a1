#include "driver/control_dir_prompt.h"

#include <algorithm>
#include <string>

#include "base/cp852_text.h"
#include "base/text_rules.h"
#include "console/prompt.h"
#include "console/window.h"

namespace rz::driver {

namespace {

// Not blank (blanks, tabs, CR and LF only count as blank) and no backslash.
bool valid_control_dir(const std::string& name) {
  if (name.find('\\') != std::string::npos) return false;
  return !EMPTY(name);
}

}  // namespace

bool ask_control_directory(run::Run& run) {
  console::Screen& s = run.screen;
  run::RunState& st = run.state;
  if (run.settings.unattended) {
    // The name given beforehand takes the place of the prompt, under the
    // prompt's own rule.
    st.CCSEREEXEDIR = run.settings.control_dir;
    return valid_control_dir(st.CCSEREEXEDIR);
  }
  // The name given on the command line, "TQEXE" otherwise, in 60 columns.
  st.CCSEREEXEDIR = run.settings.control_dir;
  st.CCSEREEXEDIR.resize(std::max<std::size_t>(st.CCSEREEXEDIR.size(), 60), ' ');

  console::Windows windows(s, st.AWINDOWS, st.M_ABLAK, st.M_ATTR);
  windows.PUSH_SCR(10, 2, 14, 78);
  s.DEVPOS(11, 4);
  s.DEVOUT("Hol keressem az indító parancsokat?"_cp852);
  s.DEVPOS(12, 4);
  s.DEVOUT("          (A vezérlő könyvtár neve)"_cp852);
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
