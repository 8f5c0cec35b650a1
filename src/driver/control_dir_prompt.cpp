#include "driver/control_dir_prompt.h"

#include <algorithm>
#include <string>

#include "base/cp852_text.h"
#include "base/text_rules.h"
#include "console/question_window.h"
#include "console/window.h"
#include "platform/standard_streams.h"

namespace rz::driver {

namespace {

// Not blank (blanks, tabs, CR and LF only count as blank) and no backslash.
bool valid_control_dir(const std::string& name) {
  if (name.find('\\') != std::string::npos) return false;
  return !EMPTY(name);
}

}  // namespace

bool ask_control_directory(run::Run& run, std::string& CCSEREEXEDIR) {
  console::Screen& s = run.screen;
  if (run.settings.unattended) {
    // The name given beforehand takes the place of the prompt, under the
    // prompt's own rule.
    CCSEREEXEDIR = run.settings.control_dir;
    return valid_control_dir(CCSEREEXEDIR);
  }
  // The name given on the command line, "TQEXE" otherwise, in 60 columns.
  CCSEREEXEDIR = run.settings.control_dir;
  CCSEREEXEDIR.resize(std::max<std::size_t>(CCSEREEXEDIR.size(), 60), ' ');

  console::Windows windows = run.windows();
  // The lines named first: clang 14 fails on these literals straight in
  // the window's braces.
  const std::string ask = "Hol keressem az indító parancsokat?"_cp852;
  const std::string what = "          (A vezérlő könyvtár neve)"_cp852;
  const console::QuestionWindow question{10, 2, 14, 78, {ask, what}};
  return console::ask_in_window(s, windows, question,
                                {"cCsereExeDIR", console::Binding::to(CCSEREEXEDIR), "@KS30",
                                 [&CCSEREEXEDIR] { return valid_control_dir(CCSEREEXEDIR); }});
}

void report_refused_control_directory() {
  platform::write_text(platform::Stream::error,
                       "RIREZODO: a vezerlo konyvtar neve ures vagy \\ jelet tartalmaz\n");
}

}  // namespace rz::driver
