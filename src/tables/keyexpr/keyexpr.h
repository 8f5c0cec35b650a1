// Key expressions: the expression texts stored in index files (and a few the
// system builds itself), compiled once and evaluated on the current record of
// a work area as often as needed.
//
// Syntax. Field names of the area (letter case ignored), "alias->field" for a
// field of another open area, "FIELD->name" for a field of the current one;
// texts in "..", '..' or [..]; numbers (digits with an optional point); .T.
// and .F. (also .Y. and .N.); parentheses; function calls NAME(arg, ...), where a name of at
// least four letters may stand for the one function it begins; and, from
// loosest to tightest binding:
//   .OR.   .AND.   .NOT. / !   = == != <> # < <= > >= $   + -   * /   unary + -
// "+" joins texts, adds numbers, adds days to a date; "-" subtracts numbers,
// subtracts days from a date or gives the days between two dates (the empty
// date counts as day 0 there; the empty date plus or minus days stays empty).
// "=" on texts is the non-exact comparison: a text equals another when it
// begins with it ("ABC" = "AB", and every text = ""); "!=", "<>" and "#" are
// its negation; "==" is exact. "<", "<=", ">", ">=" compare texts byte by
// byte over the right text's length in the same sense (so "ABC" <= "AB").
// a $ b is true when a occurs in b (an empty a never does). Logicals order
// .F. before .T. Comparing values of different kinds is an argument error,
// except that nil may be tested for equality with anything (it equals only
// nil).
//
// Number widths. A number carries a display width (all of it: sign, digits,
// point, decimals) and decimals; STR without a width and the length of a
// numeric key use them. With "integer width" = width - (decimals + 1 when
// decimals > 0), every width is integer width + (decimals + 1 when > 0),
// capped at 255:
//   field N(w, d)                    width w, decimals d
//   literal, VAL                     integer width max(10, integer digits),
//                                    decimals as written
//   a + b, a - b                     integer width the wider operand's,
//                                    decimals the larger
//   a * b                            integer widths added, decimals added
//   a / b                            integer width of a, decimals the larger
//                                    of a's, b's and 2
//   unary -, ABS, DESCEND, LAST_REC arg   as the operand
//   ROUND(n, d), INT(n)              integer width of n, decimals d (0)
//   LEN, ASC, AT, YEAR, MONTH, DAY, RECNO, LAST_REC, date - date
//                                    width 10, no decimals
//
// Functions: ABS ALLTRIM ASC AT CHR CTOD DATE DAY DESCEND DTOC DTOS EMPTY
// HUNGKEY IIF (or IF; only the chosen branch is evaluated) INT LAST_REC LEFT
// LEN LOWER LTRIM MONTH PADC PADL PADR RECNO REPLICATE RIGHT ROUND RTRIM
// SPACE STOD STR STRTRAN SUBSTR TRANSFORM TRIM UPPER VAL YEAR. An argument
// left out, or written empty as in F(a, , c), is nil.
//
// Errors, through the run-time error prompt (layer BASE):
//   1001 "Undefined function"  for the function's name     Quit
//   1002 "Alias does not exist" for the alias              Quit, Retry
//   1003 "Variable does not exist" for the name            Quit, Retry
//   1100 "Argument error"      for the function/operator   Quit
//   1209 "String overflow"     for the function/operator   Quit (texts are
//        limited to 65535 bytes, the longest character field)
//   1340 "Zero divisor"        for "/"                     Quit, Default (0)
//   1449 "Syntax error"        for "&"                     Quit (compile_reported)
// Retry looks the name up again. RIGHT, PADR, PADL and PADC give "" instead
// of an argument error. An unknown function is not a syntax error: it fails
// when it is evaluated.
//
// LAST_REC(key) prepares the key here (a text gets its last byte's next code,
// 255 wrapping to 0, and "" becomes "\x01"; a number or date gets 1 added)
// and hands it to RecordContext::last_rec, which does the soft seek and the
// skip back in the area.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/value.h"

namespace rz {
class ErrorPrompt;
}

namespace rz::tables {

class RecordContext;

namespace keyexpr_detail {
class Node;
}

// Error numbers of layer BASE raised by expressions (see above).
inline constexpr int kErrUndefinedFunction = 1001;
inline constexpr int kErrAliasMissing = 1002;
inline constexpr int kErrVariableMissing = 1003;
inline constexpr int kErrArgument = 1100;
inline constexpr int kErrStringOverflow = 1209;
inline constexpr int kErrZeroDivisor = 1340;
inline constexpr int kErrSyntax = 1449;

// Longest text an expression produces.
inline constexpr std::size_t kMaxTextLength = 65535;

class KeyExpr {
 public:
  // Compiles `text`; null when it does not follow the syntax.
  static std::unique_ptr<KeyExpr> compile(std::string_view text);
  // Compiles a text the system asked for itself; a syntax error goes to the
  // prompt as BASE/1449 "Syntax error" for "&", Quit only (ProgramExit).
  static std::unique_ptr<KeyExpr> compile_reported(std::string_view text,
                                                   ErrorPrompt& prompt);

  ~KeyExpr();
  KeyExpr(const KeyExpr&) = delete;
  KeyExpr& operator=(const KeyExpr&) = delete;

  // The text it was compiled from.
  const std::string& text() const { return text_; }

  // Evaluates on the current record of `area` into `out`, reusing the
  // capacity of out.text; errors go to `prompt`. Not reentrant: one
  // evaluation of the same KeyExpr at a time.
  void evaluate(RecordContext& area, ErrorPrompt& prompt, Value& out) const;
  // The same, returning a new value.
  Value evaluate(RecordContext& area, ErrorPrompt& prompt) const;

  // True when the whole expression is one field name of the evaluating area
  // (no alias).
  bool is_single_field() const;
  // For an expression that is one character field of `area`: that field's
  // bytes in the current record, which are the key itself. Empty (nullopt)
  // otherwise, and when the area has no such field (evaluate then reports).
  std::optional<std::string_view> character_field_bytes(RecordContext& area) const;

 private:
  KeyExpr(std::string text, std::unique_ptr<keyexpr_detail::Node> root);

  std::string text_;
  std::unique_ptr<keyexpr_detail::Node> root_;
};

}  // namespace rz::tables
