#include "discovery/invoicing_question.h"

#include "console/prompt.h"
#include "console/window.h"

namespace rz::discovery {

bool ask_invoicing(run::Run& run, std::string_view folder, std::string& answer) {
  console::Screen& s = run.screen;
  run::RunState& st = run.state;

  console::Windows windows(s, st.AWINDOWS, st.M_ABLAK, st.M_ATTR);
  windows.PUSH_SCR(10, 12, 13, 72);
  s.DEVPOS(11, 14);
  s.DEVOUT(std::string(folder) + " mapp\xA0" "ban fog majd sz\xA0ml\xA0zni? (I/N)");
  // A long path pushes the field off the screen; it still takes keys.
  s.SETPOS(s.ROW(), s.COL() + 1);

  console::GetList getlist;
  getlist.push_back(console::make_get(s, console::Binding::to(answer), "cValasz", "!",
                                   [&answer] { return answer == "I" || answer == "N"; }));
  getlist.back().DISPLAY();
  console::READMODAL(s, getlist);
  getlist.clear();
  windows.POP_SCR();

  return s.LASTKEY() != console::key::kEsc;
}

}  // namespace rz::discovery
