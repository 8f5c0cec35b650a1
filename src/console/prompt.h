// One-field prompts: a field edits one text variable through a picture, its
// validity condition must hold before the prompt can be left with the new
// value, and Esc leaves it with the value it had. The caller's sequence:
//
//   GETLIST.clear();
//   screen.SETPOS(screen.ROW(), screen.COL() + 1);
//   GETLIST.push_back(make_get(screen, Binding::to(answer), "cValasz", "!", valid));
//   GETLIST.back().DISPLAY();
//   READMODAL(screen, GETLIST);
//   GETLIST.clear();
//   if (screen.LASTKEY() == 27) ...   // left with Esc
//
// Pictures: "@" functions up to the first blank, then a mask. Functions K
// (clear on the first key typed), S<n> (show n cells, scroll sideways), !
// (upper case). Mask positions "!" upper-case a to z; any other mask
// character takes the byte as typed.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"

namespace rz::console {

// Read and write access to the edited variable.
struct Binding {
  std::function<std::string()> get;
  std::function<void(const std::string&)> set;
  // Binds a text variable; it must outlive the field.
  static Binding to(std::string& variable);
};

// Why the key loop of a field stopped.
enum Exit { kExitGoOn = 0, kExitUp = 1, kExitDown = 2, kExitTop = 3, kExitEnter = 5, kExitWrite = 6, kExitEscape = 7 };

class Get {
 public:
  // A field at the cursor position, without focus. A null `valid` always holds.
  Get(Screen& screen, Binding binding, std::string name, std::string_view picture,
      std::function<bool()> valid);

  // Draws the field: the edit text with the focus, else the variable.
  void DISPLAY();
  bool has_focus() const { return nPos > 0; }
  // Gives the field the focus: takes the variable into the edit text.
  void set_focus();
  // Takes the focus away and draws the variable.
  void kill_focus();
  // Handles one key while the field has the focus (may set ExitState).
  void apply_key(int key);
  // Assigns the edit text if changed, then evaluates the condition. Esc
  // always passes.
  bool validate();
  // Gives the variable back the value it had when the field got the focus.
  void undo();
  // The variable's value put through the picture's mask.
  std::string picture_text(const std::string& value) const;
  // True once the variable was assigned by validate().
  bool assigned() const { return assigned_; }

  int nRow = 0, nCol = 0;
  std::string cName;
  std::string cPicFunc, cPicMask;
  std::function<bool()> PostBlock;
  std::string cColorSpec;  // unselected pair, enhanced pair
  std::string cBuffer;
  int nMaxLen = 0;
  int nDispLen = 0;
  int nPos = 0;  // 1-based; 0 without focus
  int nDispStart = 1;
  bool lClear = false;
  bool lChanged = false;
  std::string Original;
  bool TypeOut = false;
  int ExitState = kExitGoOn;

 private:
  bool has_function(char f) const;
  unsigned char convert(unsigned char ch) const;
  void home();
  void end();
  void left();
  void right();
  void del();
  void backspace();
  void word_left();
  void word_right();
  void delete_word_right();
  void delete_to_end();
  void delete_word_left();
  void type(unsigned char ch);
  void reset_from_variable();

  Screen* screen_;
  Binding binding_;
  bool assigned_ = false;
};

using GetList = std::vector<Get>;

// Creates a field at the cursor (the system's name for the constructor).
Get make_get(Screen& screen, Binding binding, std::string name, std::string_view picture,
          std::function<bool()> valid);
// Runs the prompt over the fields; true if a variable was assigned. The
// cursor ends at (23, 0). Throws Cancelled from the key wait.
bool READMODAL(Screen& screen, GetList& list);
// Writes the insert-mode mark at (0, 60): "Ins" or three blanks.
void show_insert_mark(Screen& screen);

}  // namespace rz::console
