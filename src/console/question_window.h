// A question put to the operator in a framed window: its lines of text, one
// entry field right after the last of them, and the window closed again
// once the field is left.
//
//   console::Windows windows(screen, state.AWINDOWS, state.M_ABLAK, state.M_ATTR);
//   std::string answer = "N";
//   if (console::ask_yes_no(screen, windows, {10, 12, 13, 72, {"Mehet? (I/N)"_cp852}},
//                           "cValasz", answer) && answer == "I") ...
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "console/prompt.h"
#include "console/screen.h"
#include "console/window.h"

namespace rz::console {

struct QuestionWindow {
  int top = 0, left = 0, bottom = 0, right = 0;  // the window with its shadow (PUSH_SCR)
  std::vector<std::string> lines;                // code page 852, from row top + 1, column left + 2
};

// The field after the lines: its name, the variable it edits, its picture
// and the condition a new value must meet to be taken.
struct AnswerField {
  std::string name;
  Binding binding;
  std::string picture;
  std::function<bool()> valid;
};

// Shows the window, reads the field one column after the end of the last
// line and closes the window. False when the field was left with Esc.
bool ask_in_window(Screen& screen, Windows& windows, const QuestionWindow& question, AnswerField field);

// An I/N question: `answer` (one letter, upper-cased as typed) is taken only
// as "I" or "N". False when left with Esc.
bool ask_yes_no(Screen& screen, Windows& windows, const QuestionWindow& question, std::string name,
                std::string& answer);

}  // namespace rz::console
