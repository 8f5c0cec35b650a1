/*
 * Saves a window region, prints the question lines inside it and runs a one-field prompt just
 * after the last line. It then restores the region. The field's condition decides which value is
 * taken, and the last key tells the caller whether the field was left with Esc.
 */
#include "console/question_window.h"

#include <utility>

namespace rz::console {

bool ask_in_window(Screen& screen, Windows& windows, const QuestionWindow& question, AnswerField field) {
  windows.PUSH_SCR(question.top, question.left, question.bottom, question.right);
  for (std::size_t i = 0; i < question.lines.size(); ++i) {
    screen.DEVPOS(question.top + 1 + static_cast<int>(i), question.left + 2);
    screen.DEVOUT(question.lines[i]);
  }
  // A long line pushes the field off the screen; it still takes keys.
  screen.SETPOS(screen.ROW(), screen.COL() + 1);

  GetList list;
  list.push_back(make_get(screen, std::move(field.binding), std::move(field.name), field.picture,
                          std::move(field.valid)));
  list.back().DISPLAY();
  // Its result is unused: the caller sees the outcome through the bound variable and the last key.
  READMODAL(screen, list);
  list.clear();
  windows.POP_SCR();
  return screen.LASTKEY() != key::kEsc;
}

bool ask_yes_no(Screen& screen, Windows& windows, const QuestionWindow& question, std::string name,
                std::string& answer) {
  // The mask "!" makes a one-cell upper-cased field, so typing 'i' stores "I" and leaves the field
  // at once.
  return ask_in_window(screen, windows, question,
                       {std::move(name), Binding::to(answer), "!",
                        [&answer] { return answer == "I" || answer == "N"; }});
}

}  // namespace rz::console
