#include "discovery/invoicing_question.h"

#include "base/cp852_text.h"
#include "console/question_window.h"
#include "console/window.h"

namespace rz::discovery {

bool ask_invoicing(run::Run& run, std::string_view folder, std::string& answer) {
  console::Screen& s = run.screen;
  run::RunState& st = run.state;
  if (run.settings.unattended) {
    answer = std::string(1, run.settings.empty_invoices);
    return true;
  }

  console::Windows windows(s, st.AWINDOWS, st.M_ABLAK, st.M_ATTR);
  return console::ask_yes_no(s, windows,
                             {10, 12, 13, 72, {std::string(folder) + " mappában fog majd számlázni? (I/N)"_cp852}},
                             "cValasz", answer);
}

}  // namespace rz::discovery
