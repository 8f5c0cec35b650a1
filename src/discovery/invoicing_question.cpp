/*
 * Asks whether a folder with an empty invoice table will be invoiced; in an unattended run it
 * takes run.settings.empty_invoices as the answer and shows no window. Either way, the question
 * and its answer, or "Esc", are added to run.summary.answers.
 */
#include "discovery/invoicing_question.h"

#include "base/cp852_text.h"
#include "console/question_window.h"
#include "console/window.h"

namespace rz::discovery {

bool ask_invoicing(run::Run& run, std::string_view folder, std::string& answer) {
  console::Screen& s = run.screen;
  const std::string question = std::string(folder) + " mappában fog majd számlázni? (I/N)"_cp852;
  bool answered = true;
  if (run.settings.unattended) {
    answer = std::string(1, run.settings.empty_invoices);
  } else {
    console::Windows windows = run.windows();
    answered = console::ask_yes_no(s, windows, {10, 12, 13, 72, {question}}, "cValasz", answer);
  }
  run.summary.answers.push_back(question + " " + (answered ? answer : std::string("Esc")));
  return answered;
}

}  // namespace rz::discovery
