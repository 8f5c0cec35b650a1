// The run-time error prompt on the screen: an alert box in "W+/R" over the
// middle of the screen with the error line, "(DOS Error n)" when there is an
// operating-system error, "Mappa: " and the folder of the table concerned,
// and the error's choices in a row, the highlighted
// one in "W+/B". Left, Right, Tab and Shift+Tab move between the choices;
// Enter or a choice's first letter picks one. Nothing else leaves the box.
#include <algorithm>
#include <string>
#include <vector>

#include "base/call_chain.h"
#include "base/runtime_error.h"
#include "base/text_rules.h"
#include "console/screen.h"
#include "console/screen_error_prompt.h"

namespace rz::console {

namespace {

constexpr std::size_t kMaxLine = 72;

struct Offer {
  Choice choice;
  std::string label;
};

std::vector<Offer> offers_of(const RuntimeError& e) {
  std::vector<Offer> v{{Choice::quit, "Quit"}};
  if (e.can_retry) v.push_back({Choice::retry, "Retry"});
  if (e.can_default) v.push_back({Choice::default_, "Default"});
  return v;
}

// Cuts a long line into pieces of at most kMaxLine bytes.
std::vector<std::string> wrap(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < text.size(); i += kMaxLine) lines.push_back(text.substr(i, kMaxLine));
  if (lines.empty()) lines.emplace_back();
  return lines;
}

}  // namespace

namespace {

// Quit: the console is given back first, so that the text stays readable.
[[noreturn]] void quit(Screen& s, const RuntimeError& error) {
  std::string out = "\n" + error.text();
  if (error.os_error != 0) out += " (DOS Error " + std::to_string(error.os_error) + ")";
  out += "\nCalled from: " + CallFrame::chain() + "\n";
  s.shutdown();
  s.write_error(out);
  throw ProgramExit{1};
}

}  // namespace

Choice ScreenErrorPrompt::ask(const RuntimeError& error) {
  Screen& s = screen_;
  // Without a console nobody can answer: the error ends the program.
  if (!s.live()) quit(s, error);
  const std::vector<Offer> offers = offers_of(error);
  std::vector<std::string> lines = wrap(error.text());
  if (error.os_error != 0) lines.push_back("(DOS Error " + std::to_string(error.os_error) + ")");
  // The table's folder: the name alone does not say which data folder.
  if (!error.folder.empty()) {
    for (std::string& line : wrap("Mappa: " + error.folder)) lines.push_back(std::move(line));
  }

  // The choices row: " Quit " "  " " Retry " ...
  std::size_t choices_width = 0;
  for (const Offer& o : offers) choices_width += o.label.size() + 2;
  choices_width += 2 * (offers.size() - 1);
  std::size_t inner = choices_width;
  for (const std::string& l : lines) inner = std::max(inner, l.size());
  const int width = static_cast<int>(inner) + 4;
  const int height = static_cast<int>(lines.size()) + 4;
  const int top = std::max(0, (Screen::kRows - height) / 2);
  const int left = std::max(0, (Screen::kCols - width) / 2);
  const int bottom = top + height - 1, right = left + width - 1;

  const std::string saved = s.SAVESCREEN(top, left, bottom, right);
  const int old_row = s.ROW(), old_col = s.COL();
  const int old_shape = s.SETCURSOR(0);
  const std::uint8_t box = colour_pair_attr("W+/R");
  const std::uint8_t hot = colour_pair_attr("W+/B");

  const std::string old_colours = s.SETCOLOR("W+/R");
  s.DISPBOX(top, left, bottom, right, kWindowFrame);
  s.SETCOLOR(old_colours);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int col = left + (width - static_cast<int>(lines[i].size())) / 2;
    s.write_attr(top + 1 + static_cast<int>(i), col, lines[i], box);
  }
  const int choices_row = bottom - 1;
  const int choices_col = left + (width - static_cast<int>(choices_width)) / 2;

  std::size_t current = 0;
  auto draw_choices = [&] {
    int col = choices_col;
    for (std::size_t i = 0; i < offers.size(); ++i) {
      const std::string label = " " + offers[i].label + " ";
      s.write_attr(choices_row, col, label, i == current ? hot : box);
      col += static_cast<int>(label.size()) + 2;
    }
  };

  std::size_t picked = offers.size();
  while (picked == offers.size()) {
    draw_choices();
    const int k = s.INKEY(0);
    if (k == key::kLeft || k == key::kShiftTab) {
      current = (current + offers.size() - 1) % offers.size();
    } else if (k == key::kRight || k == key::kTab) {
      current = (current + 1) % offers.size();
    } else if (k == key::kEnter) {
      picked = current;
    } else if (k > 0 && k < 256) {
      for (std::size_t i = 0; i < offers.size(); ++i)
        if (ascii_lower(static_cast<char>(k)) == ascii_lower(offers[i].label[0]))
          picked = i;
    }
  }

  s.RESTSCREEN(top, left, bottom, right, saved);
  s.SETPOS(old_row, old_col);
  s.SETCURSOR(old_shape);

  const Choice choice = offers[picked].choice;
  if (choice == Choice::quit) quit(s, error);
  return answered(choice);
}

}  // namespace rz::console
