/*
 * Implements single-line text fields edited through a picture, and the modal loop that runs a list
 * of them. A Get copies the bound variable into cBuffer when it gets the focus and edits that
 * buffer key by key in apply_key. It writes the buffer back through the Binding only in validate,
 * and then the PostBlock condition decides whether the field may be left. READMODAL gives each
 * field the focus in turn and feeds it keys from INKEY until ExitState leaves kExitGoOn, repeating
 * while validate fails; the exit state then decides which field comes next. Positions in nPos are
 * 1-based, and every editing step keeps cBuffer at nMaxLen bytes by padding it with blanks.
 */
#include "console/prompt.h"

#include "base/text_rules.h"

#include <algorithm>
#include <cstdlib>

namespace rz::console {

namespace {

// Takes and returns unsigned bytes so typed keys 128..255 survive the char conversions; the case
// rule itself is ascii_upper's.
unsigned char upper_ascii(unsigned char ch) {
  return static_cast<unsigned char>(ascii_upper(static_cast<char>(ch)));
}

}  // namespace

// The lambdas hold a reference, so the variable must outlive every copy of the Binding, including
// the one stored in a Get.
Binding Binding::to(std::string& variable) {
  return Binding{[&variable] { return variable; },
                 [&variable](const std::string& v) { variable = v; }};
}

Get::Get(Screen& screen, Binding binding, std::string name, std::string_view picture,
         std::function<bool()> valid)
    : nRow(screen.ROW()), nCol(screen.COL()), cName(std::move(name)),
      PostBlock(std::move(valid)), screen_(&screen), binding_(std::move(binding)) {
  // A picture starting with '@' splits at its first blank: "@S10 !!!" gives functions "@S10" and
  // mask "!!!"; without a blank the whole picture is functions. Any other picture, such as "!", is
  // all mask.
  if (!picture.empty() && picture.front() == '@') {
    const std::size_t blank = picture.find(' ');
    cPicFunc = std::string(picture.substr(0, blank));
    if (blank != std::string_view::npos) cPicMask = std::string(picture.substr(blank + 1));
  } else {
    cPicMask = std::string(picture);
  }
  // cColorSpec takes pair 4 then pair 1 of the screen's setting, so DISPLAY's index 0 picks the
  // unselected pair and index 1 the enhanced one.
  cColorSpec = std::string(colour_setting_pair(screen.SETCOLOR(), 4)) + "," +
               std::string(colour_setting_pair(screen.SETCOLOR(), 1));
  // With a mask the field is as wide as the mask; without one it is as wide as the variable's
  // current value, so an empty variable and no mask give a zero-width field that takes no typing.
  nMaxLen = static_cast<int>(picture_text(binding_.get()).size());
  nDispLen = nMaxLen;
  // S may be written in either case, and its digits set the display width, capped at 10000: "@S10"
  // gives nDispLen 10, while "@S" or "@S0" keep the full width.
  const std::size_t s = cPicFunc.find_first_of("Ss");
  if (s != std::string::npos) {
    int width = 0;
    bool digits = false;
    for (std::size_t i = s + 1; i < cPicFunc.size() && cPicFunc[i] >= '0' && cPicFunc[i] <= '9'; ++i) {
      width = std::min(width * 10 + (cPicFunc[i] - '0'), 10000);
      digits = true;
    }
    if (digits && width > 0) nDispLen = width;
  }
}

// Starts at index 1 to skip the '@'. Picture letters are upper-cased before comparing, so 'k'
// matches 'K'.
bool Get::has_function(char f) const {
  for (std::size_t i = 1; i < cPicFunc.size(); ++i)
    if (upper_ascii(static_cast<unsigned char>(cPicFunc[i])) == static_cast<unsigned char>(f)) {
      // The digits of S are not functions.
      return true;
    }
  return false;
}

// Example: mask "!X!" and value "ab" give "Ab ". Position 1 upper-cases, position 2 keeps the
// byte, position 3 lies past the value and stays blank, and bytes beyond the mask are dropped.
std::string Get::picture_text(const std::string& value) const {
  if (cPicMask.empty()) {
    if (!has_function('!')) return value;
    std::string out = value;
    for (char& ch : out) ch = static_cast<char>(upper_ascii(static_cast<unsigned char>(ch)));
    return out;
  }
  std::string out(cPicMask.size(), ' ');
  for (std::size_t i = 0; i < cPicMask.size() && i < value.size(); ++i) {
    const auto ch = static_cast<unsigned char>(value[i]);
    out[i] = static_cast<char>(cPicMask[i] == '!' || has_function('!') ? upper_ascii(ch) : ch);
  }
  return out;
}

// Uses the mask position under the cursor, so it must run before type() moves nPos.
unsigned char Get::convert(unsigned char ch) const {
  if (has_function('!')) return upper_ascii(ch);
  const std::size_t i = static_cast<std::size_t>(nPos - 1);
  if (i < cPicMask.size() && cPicMask[i] == '!') return upper_ascii(ch);
  return ch;
}

void Get::DISPLAY() {
  // Hides the cursor while drawing; the old shape is restored at the end.
  const int shape = screen_->SETCURSOR(0);
  const bool focus = has_focus();
  const std::string text = focus ? cBuffer : picture_text(binding_.get());
  nDispStart = 1;
  // Scrolls so the cursor stays inside the window: with nMaxLen 30, nDispLen 10 and nPos 15,
  // nDispStart = max(1, min(9, 21)) = 9, so cells 9..18 are shown and the cursor goes to nCol + 6.
  if (focus && nDispLen != nMaxLen)
    nDispStart = std::max(1, std::min(nPos - nDispLen + 4, nMaxLen - nDispLen + 1));
  std::string shown = text.substr(std::min(text.size(), static_cast<std::size_t>(nDispStart - 1)));
  // Cut or blank-padded to exactly nDispLen cells, so a shorter text overwrites what was drawn
  // before.
  shown.resize(static_cast<std::size_t>(nDispLen), ' ');
  const std::string_view pair = colour_setting_pair(cColorSpec, focus ? 1 : 0);
  screen_->write_attr(nRow, nCol, shown, colour_pair_attr(pair));
  if (focus) screen_->SETPOS(nRow, nCol + nPos - nDispStart);
  screen_->SETCURSOR(shape);
}

// nMaxLen follows the rebuilt text's length, and nPos 1 is what gives the field the focus.
void Get::reset_from_variable() {
  cBuffer = picture_text(binding_.get());
  nMaxLen = static_cast<int>(cBuffer.size());
  nPos = 1;
  lClear = has_function('K');
  TypeOut = false;
}

void Get::set_focus() {
  // Original is what undo() and Esc restore.
  Original = binding_.get();
  reset_from_variable();
  lChanged = false;
  DISPLAY();
}

void Get::kill_focus() {
  // nPos 0 makes has_focus() false, so DISPLAY draws the variable in the unselected pair.
  nPos = 0;
  DISPLAY();
}

void Get::undo() {
  binding_.set(Original);
  reset_from_variable();
  lChanged = false;
  DISPLAY();
}

bool Get::validate() {
  // On Esc, apply_key has already run undo(), so nothing is assigned and the condition is not
  // evaluated.
  if (ExitState == kExitEscape) return true;
  if (lChanged) {
    // The condition reads the variable, so the edit text is assigned before it runs. A rejected
    // value stays in the variable and becomes the edit text for the next keys.
    binding_.set(cBuffer);
    assigned_ = true;
  }
  reset_from_variable();
  DISPLAY();
  // A null condition holds. The field is drawn before the condition runs and again after it.
  const bool ok = PostBlock ? PostBlock() : true;
  DISPLAY();
  show_insert_mark(*screen_);
  return ok;
}

// ---- cursor movement and editing ----------------------------------------------

void Get::home() {
  nPos = 1;
  lClear = false;
}

void Get::end() {
  // The first press goes just after the last non-blank byte, and a second press from there goes to
  // the last cell: with buffer "ab  " the cursor goes to 3, then to 4.
  const std::size_t used = RTRIM(cBuffer).size();
  int pos = static_cast<int>(used) + 1;
  pos = std::min(pos, std::max(nMaxLen, 1));
  nPos = nPos == pos ? std::max(nMaxLen, 1) : pos;
  lClear = false;
}

void Get::left() {
  if (nPos > 1) --nPos;
  lClear = false;
}

void Get::right() {
  // At the last cell the cursor stays put and TypeOut is set; type() reads that as the signal to
  // leave the field.
  if (nPos < nMaxLen)
    ++nPos;
  else
    TypeOut = true;
  lClear = false;
}

void Get::del() {
  // Appends a blank for the erased byte to keep the length. The field counts as changed even when
  // the cursor lay outside the text.
  if (nPos >= 1 && nPos <= nMaxLen) {
    cBuffer.erase(static_cast<std::size_t>(nPos - 1), 1);
    cBuffer.push_back(' ');
  }
  lClear = false;
  lChanged = true;
}

void Get::backspace() {
  const int before = nPos;
  left();
  // Deletes only if the cursor could move left, so at position 1 nothing changes.
  if (nPos != before) del();
}

namespace {
// Has no bounds check, so callers keep pos within 1..cBuffer.size().
bool is_blank(const std::string& s, int pos) {  // pos 1-based
  return s[static_cast<std::size_t>(pos - 1)] == ' ';
}
}  // namespace

// Skips blanks to the left, then the word, and lands on the word's first byte: in "ab cd" from
// position 5 the cursor goes to 4.
void Get::word_left() {
  int p = nPos;
  while (p > 1 && is_blank(cBuffer, p - 1)) --p;
  while (p > 1 && !is_blank(cBuffer, p - 1)) --p;
  nPos = p;
  lClear = false;
}

// Moves past the rest of the word and the blanks after it, stopping at the last cell at most: in
// "ab cd" from 1 the cursor goes to 4.
void Get::word_right() {
  int p = nPos;
  while (p < nMaxLen && !is_blank(cBuffer, p)) ++p;
  while (p < nMaxLen && is_blank(cBuffer, p)) ++p;
  nPos = p;
  lClear = false;
}

void Get::delete_word_right() {
  int p = nPos;
  while (p <= nMaxLen && !is_blank(cBuffer, p)) ++p;
  while (p <= nMaxLen && is_blank(cBuffer, p)) ++p;
  // n bytes cover the word at the cursor and its trailing blanks; the same number of blanks is
  // appended to keep nMaxLen.
  const int n = p - nPos;
  if (n > 0) {
    cBuffer.erase(static_cast<std::size_t>(nPos - 1), static_cast<std::size_t>(n));
    cBuffer.append(static_cast<std::size_t>(n), ' ');
  }
  lClear = false;
  lChanged = true;
}

void Get::delete_to_end() {
  if (nPos >= 1 && nPos <= nMaxLen)
    std::fill(cBuffer.begin() + (nPos - 1), cBuffer.end(), ' ');
  lClear = false;
  lChanged = true;
}

void Get::delete_word_left() {
  const int end = nPos;
  word_left();
  // word_left() has already moved nPos, so the erase starts at the word's start and runs up to the
  // old cursor.
  const int n = end - nPos;
  if (n > 0) {
    cBuffer.erase(static_cast<std::size_t>(nPos - 1), static_cast<std::size_t>(n));
    cBuffer.append(static_cast<std::size_t>(n), ' ');
  }
  lChanged = true;
}

void Get::type(unsigned char ch) {
  // A cursor past the last cell, as in a zero-width field, ignores the key.
  if (nPos > nMaxLen) return;
  ch = convert(ch);
  // With the K function, the first key typed at position 1 blanks the whole field before it is
  // stored; any cursor movement first cancels this.
  if (lClear && nPos == 1) {
    cBuffer.assign(static_cast<std::size_t>(nMaxLen), ' ');
    lClear = false;
  }
  const auto at = static_cast<std::size_t>(nPos - 1);
  // Insert shifts the rest right and drops the last byte to keep nMaxLen; overwrite replaces the
  // byte.
  if (screen_->insert_mode()) {
    cBuffer.insert(at, 1, static_cast<char>(ch));
    cBuffer.resize(static_cast<std::size_t>(nMaxLen));
  } else {
    cBuffer[at] = static_cast<char>(ch);
  }
  lChanged = true;
  right();
  DISPLAY();
  // Filling the last cell leaves the field as Enter would, so a one-cell field ends on its first
  // key.
  if (TypeOut) ExitState = kExitEnter;
}

void Get::apply_key(int k) {
  // TypeOut tells about the key just handled only.
  TypeOut = false;
  // Exit keys set ExitState and return without drawing; editing keys fall through to the DISPLAY
  // at the end; typed keys draw inside type(). Unlisted keys outside 32..255 are ignored.
  switch (k) {
    case key::kUp: case key::kShiftTab: ExitState = kExitUp; return;
    case key::kDown: case key::kTab: ExitState = kExitDown; return;
    case key::kEnter: ExitState = kExitEnter; return;
    // Esc restores the variable first, so validate() lets it through with its old value.
    case key::kEsc: undo(); ExitState = kExitEscape; return;
    case key::kPgUp: case key::kPgDn: case key::kCtrlW: ExitState = kExitWrite; return;
    case key::kCtrlHome: ExitState = kExitTop; return;
    case key::kIns:
      screen_->set_insert_mode(!screen_->insert_mode());
      show_insert_mark(*screen_);
      return;
    case key::kCtrlU: undo(); return;
    case key::kHome: home(); break;
    case key::kEnd: end(); break;
    case key::kLeft: left(); break;
    case key::kRight: right(); break;
    case key::kBackspace: backspace(); break;
    case key::kDel: del(); break;
    case key::kCtrlLeft: word_left(); break;
    case key::kCtrlRight: word_right(); break;
    case key::kCtrlT: delete_word_right(); break;
    case key::kCtrlY: delete_to_end(); break;
    case key::kCtrlBackspace: delete_word_left(); break;
    default:
      if (k >= 32 && k <= 255) type(static_cast<unsigned char>(k));
      return;
  }
  DISPLAY();
}

// ---- the prompt ------------------------------------------------------------------

Get make_get(Screen& screen, Binding binding, std::string name, std::string_view picture,
          std::function<bool()> valid) {
  return Get(screen, std::move(binding), std::move(name), picture, std::move(valid));
}

bool READMODAL(Screen& screen, GetList& list) {
  bool assigned = false;
  std::size_t i = 0;
  // An empty list skips the loop and returns false after moving the cursor.
  bool done = list.empty();
  while (!done) {
    Get& g = list[i];
    g.set_focus();
    g.ExitState = kExitGoOn;
    for (;;) {
      while (g.ExitState == kExitGoOn) g.apply_key(screen.INKEY(0));
      if (g.validate()) break;
      // A failed condition keeps the same field and resumes reading keys.
      g.ExitState = kExitGoOn;
    }
    g.kill_focus();
    assigned = assigned || g.assigned();
    // Up on the first field and Down on the last keep the same field, which gets the focus again;
    // Enter on the last field ends the prompt.
    switch (g.ExitState) {
      case kExitEscape: case kExitWrite: done = true; break;
      case kExitEnter: if (i + 1 < list.size()) ++i; else done = true; break;
      case kExitUp: if (i > 0) --i; break;
      case kExitDown: if (i + 1 < list.size()) ++i; break;
      case kExitTop: i = 0; break;
      default: break;
    }
  }
  screen.SETPOS(23, 0);
  return assigned;
}

void show_insert_mark(Screen& screen) {
  screen.write_attr(0, 60, screen.insert_mode() ? "Ins" : "   ", screen.standard_attr());
}

}  // namespace rz::console
