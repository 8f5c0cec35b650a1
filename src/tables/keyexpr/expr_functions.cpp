/*
 * Implements the built-in functions that key expressions can call, and the nodes that call them.
 * make_call looks a name up in kFunctions and builds one of four nodes: UndefinedCall for an
 * unknown name, IifNode for the entries with no implementation, InPlaceNode for a one-argument
 * call to a function with an in-place form, and CallNode otherwise. CallNode evaluates its
 * non-constant arguments into scratch Values it keeps between calls and passes them through a
 * Call, whose arg() yields nil for a missing argument. Functions check argument kinds and report
 * through argument_error or fail, which never return.
 */
#include "tables/keyexpr/expr_functions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/text_rules.h"
#include "platform/clock.h"
#include "base/clock_text.h"
#include "base/date_bytes.h"
#include "base/number_format.h"
#include "tables/dbf/record_context.h"
#include "tables/keyexpr/expr_date.h"
#include "tables/keyexpr/hungkey.h"
#include "tables/keyexpr/keyexpr.h"

namespace rz::tables::keyexpr_detail {
namespace {

using Kind = Value::Kind;

// ---- argument access -------------------------------------------------------

const std::string& text_arg(Call& c, std::size_t i) {
  const Value& v = c.arg(i);
  // argument_error does not return, so the text is only read when the argument really is text.
  if (!v.is_text()) argument_error(c.cx, c.name);
  return v.text;
}

double number_arg(Call& c, std::size_t i) {
  const Value& v = c.arg(i);
  if (!v.is_number()) argument_error(c.cx, c.name);
  return v.number;
}

const Value& date_arg(Call& c, std::size_t i) {
  const Value& v = c.arg(i);
  if (!v.is_date()) argument_error(c.cx, c.name);
  return v;
}

// A count or position: the number cut to a whole number and kept in a range
// where every text operation stays well defined.
long whole(double n) {
  // The negated tests also send NaN to the first branch. Otherwise fractions are cut toward zero:
  // 3.9 gives 3, -2.7 gives -2, and 5e12 gives 1000000000.
  if (!(n > -1e9)) return -1000000000L;
  if (!(n < 1e9)) return 1000000000L;
  return static_cast<long>(n);
}

void result_text(Call& c, std::string_view t) {
  c.out.kind = Kind::text;
  c.out.text.assign(t.data(), t.size());
}

// STR(n) without a width: the number's own width and decimals.
void write_str(const Value& n, std::string& out) {
  const int width = n.width > 0 ? n.width : 10;
  format_number(n.number, width, n.decimals, out);
}

// ---- text functions ----------------------------------------------------------

void upper_in_place(std::string& t) {
  for (char& ch : t) ch = ascii_upper(ch);
}

void lower_in_place(std::string& t) {
  for (char& ch : t) ch = ascii_lower(ch);
}

// Trims by resizing to the length RTRIM reports, so the text is changed where it stands.
void rtrim_in_place(std::string& t) { t.resize(RTRIM(t).size()); }

void fn_upper(Call& c) {
  result_text(c, text_arg(c, 0));
  upper_in_place(c.out.text);
}

void fn_lower(Call& c) {
  result_text(c, text_arg(c, 0));
  lower_in_place(c.out.text);
}

void fn_str(Call& c) {
  const Value& n = c.arg(0);
  if (!n.is_number()) argument_error(c.cx, c.name);
  c.out.kind = Kind::text;
  // A nil second argument means no width was given; the number's own layout is used and any
  // decimals argument is ignored.
  if (c.arg(1).is_nil()) {
    write_str(n, c.out.text);
    return;
  }
  // Decimals default to 0 when only a width is given; a negative decimals count is raised to 0
  // when formatting.
  const long width = whole(number_arg(c, 1));
  const long decimals = c.arg(2).is_nil() ? 0 : whole(number_arg(c, 2));
  if (width > static_cast<long>(kMaxTextLength)) fail(c.cx, kErrStringOverflow, "String overflow", c.name);
  // A zero or negative width gives the empty text and never reaches format_number.
  if (width <= 0) {
    c.out.text.clear();
    return;
  }
  format_number(n.number, static_cast<int>(width), static_cast<int>(std::max(decimals, 0L)), c.out.text);
}

void fn_substr(Call& c) {
  const std::string& t = text_arg(c, 0);
  const long len = static_cast<long>(t.size());
  // A negative start counts from the end. With a 5-character text, -2 gives 5 - 2 + 1 = 4, so
  // SUBSTR("abcde", -2) is "de". A start further back than the text is raised to 1.
  long start = whole(number_arg(c, 1));
  if (start < 0) start = std::max(len + start + 1, 1L);
  if (start == 0) start = 1;
  long count = len;
  if (!c.arg(2).is_nil()) count = whole(number_arg(c, 2));
  // A start past the end, or a count of zero or less, gives the empty text; otherwise the count is
  // cut to the characters left from start.
  if (start > len || count <= 0) return result_text(c, "");
  count = std::min(count, len - start + 1);
  result_text(c, std::string_view(t).substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count)));
}

void fn_left(Call& c) {
  const std::string& t = text_arg(c, 0);
  const long n = whole(number_arg(c, 1));
  if (n <= 0) return result_text(c, "");
  // substr stops at the text's end, so a count above the length returns the whole text.
  result_text(c, std::string_view(t).substr(0, static_cast<std::size_t>(n)));
}

void fn_right(Call& c) {
  // Wrong argument kinds give the empty text here rather than an argument error.
  if (!c.arg(0).is_text() || !c.arg(1).is_number()) return result_text(c, "");
  const std::string& t = c.arg(0).text;
  const long n = whole(c.arg(1).number);
  if (n <= 0) return result_text(c, "");
  // keep is at most the text's length, so the subtraction cannot wrap; RIGHT("abc", 5) gives
  // "abc".
  const std::size_t keep = std::min(t.size(), static_cast<std::size_t>(n));
  result_text(c, std::string_view(t).substr(t.size() - keep));
}

void fn_rtrim(Call& c) { result_text(c, RTRIM(text_arg(c, 0))); }
void fn_ltrim(Call& c) { result_text(c, LTRIM(text_arg(c, 0))); }
void fn_alltrim(Call& c) { result_text(c, ALLTRIM(text_arg(c, 0))); }

// PADR, PADL, PADC: side < 0 fills on the right, > 0 on the left, 0 both.
void pad(Call& c, int side) {
  const Value& x = c.arg(0);
  const Value& n = c.arg(1);
  const Value& fill = c.arg(2);
  // A wrong width or fill kind gives the empty text, not an error. Only the fill text's first
  // character is used, and an empty or missing fill pads with blanks.
  if (!n.is_number() || !(fill.is_nil() || fill.is_text())) return result_text(c, "");
  const long width = whole(n.number);
  if (width <= 0) return result_text(c, "");
  if (width > static_cast<long>(kMaxTextLength)) fail(c.cx, kErrStringOverflow, "String overflow", c.name);
  const char ch = fill.is_text() && !fill.text.empty() ? fill.text[0] : ' ';
  std::string& out = c.out.text;
  c.out.kind = Kind::text;
  // Numbers and dates are first written as text. Any other kind (logical, nil) gives the empty
  // text, whatever the width.
  switch (x.kind) {
    case Kind::text: out.assign(x.text); break;
    case Kind::number: write_str(x, out); break;
    case Kind::date: write_date_text(x, out); break;
    default: out.clear(); return;
  }
  const auto w = static_cast<std::size_t>(width);
  // A value at least as wide as the width keeps its first width characters, whatever the side.
  if (out.size() >= w) {
    out.resize(w);
    return;
  }
  const std::size_t missing = w - out.size();
  // For PADC the odd extra character goes on the right: with 5 missing, 2 go on the left and 3 on
  // the right.
  const std::size_t left = side < 0 ? 0 : (side > 0 ? missing : missing / 2);
  out.insert(0, left, ch);
  out.append(missing - left, ch);
}

void fn_padr(Call& c) { pad(c, -1); }
void fn_padl(Call& c) { pad(c, 1); }
void fn_padc(Call& c) { pad(c, 0); }

void fn_replicate(Call& c) {
  const std::string& t = text_arg(c, 0);
  const long n = whole(number_arg(c, 1));
  c.out.kind = Kind::text;
  c.out.text.clear();
  if (n <= 0 || t.empty()) return;
  // The product is taken in double so a large count cannot overflow before the limit test, and the
  // test comes before any appending.
  if (static_cast<double>(t.size()) * static_cast<double>(n) > static_cast<double>(kMaxTextLength))
    fail(c.cx, kErrStringOverflow, "String overflow", c.name);
  for (long i = 0; i < n; ++i) c.out.text += t;
}

void fn_space(Call& c) {
  const long n = whole(number_arg(c, 0));
  if (n > static_cast<long>(kMaxTextLength)) fail(c.cx, kErrStringOverflow, "String overflow", c.name);
  c.out.kind = Kind::text;
  // A negative count gives the empty text.
  c.out.text.assign(n > 0 ? static_cast<std::size_t>(n) : 0, ' ');
}

// STRTRAN(t, search[, replacement[, first[, count]]]): replaces the
// occurrences of search from the first-th on, at most count of them.
void fn_strtran(Call& c) {
  const std::string& t = text_arg(c, 0);
  const std::string& search = text_arg(c, 1);
  const std::string empty;
  // A missing replacement is taken as empty, so the counted matches are deleted.
  const std::string& repl = c.arg(2).is_nil() ? empty : text_arg(c, 2);
  const long first = c.arg(3).is_nil() ? 1 : whole(number_arg(c, 3));
  const long count = c.arg(4).is_nil() ? -1 : whole(number_arg(c, 4));
  std::string& out = c.out.text;
  c.out.kind = Kind::text;
  out.clear();
  // An empty search or a count of 0 returns the text unchanged; a missing count is -1 and means no
  // limit.
  if (search.empty() || count == 0) {
    out.assign(t);
    return;
  }
  long seen = 0, replaced = 0;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t hit = t.find(search, pos);
    if (hit == std::string::npos) break;
    ++seen;
    out.append(t, pos, hit - pos);
    // Occurrences are numbered from 1 and never overlap, since the search resumes after each
    // match; those before the first-th are copied back as they were. Example: STRTRAN("a.b.c",
    // ".", "-", 2) gives "a.b-c".
    if (seen >= first && (count < 0 || replaced < count)) {
      out += repl;
      ++replaced;
    } else {
      out += search;
    }
    pos = hit + search.size();
    // The length is checked after every match, so a growing replacement stops at the limit instead
    // of building a huge text first.
    check_length(c.cx, out, c.name);
  }
  out.append(t, pos, std::string::npos);
  check_length(c.cx, out, c.name);
}

// TRANSFORM(x, picture) for plain pictures: "@!" upper-cases a text; in the
// template, 9 # X A N L Y ! * $ take the next character of the value ("!"
// upper-casing it) and every other character stands for itself. A number
// fills the template's digit places (9 #) from the right, with "." at its
// place and "," shown only between digits.
void fn_transform(Call& c) {
  const Value& x = c.arg(0);
  const Value& pic_v = c.arg(1);
  if (!(pic_v.is_nil() || pic_v.is_text())) argument_error(c.cx, c.name);
  std::string_view pic = pic_v.is_text() ? std::string_view(pic_v.text) : std::string_view();
  bool upper_all = false;
  // The function letters run from after "@" to the first blank, and the template follows that
  // blank; with no blank the template is empty. Of the function letters, only "!" has an effect.
  if (!pic.empty() && pic[0] == '@') {
    const std::size_t end = pic.find(' ');
    const std::string_view functions = pic.substr(1, end == std::string_view::npos ? pic.npos : end - 1);
    upper_all = functions.find('!') != std::string_view::npos;
    pic = end == std::string_view::npos ? std::string_view() : pic.substr(end + 1);
  }
  std::string value;
  switch (x.kind) {
    case Kind::text: value = x.text; break;
    case Kind::date: write_date_text(x, value); break;
    case Kind::logical: value = x.logical ? "T" : "F"; break;
    case Kind::nil: break;
    case Kind::number: {
      // A number with no template is written as STR without a width writes it.
      if (pic.empty()) {
        write_str(x, value);
        break;
      }
      // Digit places before and after the point decide the width.
      const std::size_t point = pic.find('.');
      // Example: template "999.99" has 3 digit places before the point and 2 after, so the number
      // is formatted 3 + 2 + 1 = 6 wide with 2 decimals.
      int int_places = 0, dec_places = 0;
      for (std::size_t i = 0; i < pic.size(); ++i) {
        if (pic[i] != '9' && pic[i] != '#') continue;
        (point != std::string_view::npos && i > point ? dec_places : int_places)++;
      }
      const int width = int_places + (dec_places > 0 ? dec_places + 1 : 0);
      // When fits is false every digit place and comma shows "*", while a "." stays at its place.
      const bool fits = format_number(x.number, width, dec_places, value);
      // Fill the template from the right with the formatted characters.
      std::string out(pic.size(), ' ');
      std::size_t from = value.size();
      // The template is walked from its last character back, taking formatted characters from the
      // right; places left of the number get blanks. A "," shows only when the next character to
      // be placed to its left is a digit, so leading commas become blanks.
      for (std::size_t i = pic.size(); i-- > 0;) {
        const char p = pic[i];
        if (p == '9' || p == '#' || p == '.') {
          out[i] = from > 0 ? value[--from] : ' ';
          if (!fits) out[i] = p == '.' ? '.' : '*';
        } else if (p == ',') {
          const bool digit_before = from > 0 && value[from - 1] >= '0' && value[from - 1] <= '9';
          out[i] = !fits ? '*' : (digit_before ? ',' : ' ');
        } else {
          out[i] = p;
        }
      }
      return result_text(c, out);
    }
  }
  // The upper-casing comes before the template, so it also reaches characters copied through "9"
  // or "X" places.
  if (upper_all)
    for (char& ch : value) ch = ascii_upper(ch);
  if (pic.empty()) return result_text(c, value);
  std::string out;
  std::size_t next = 0;
  // Each place letter consumes one character of the value: characters beyond the template's places
  // are dropped, and missing ones become blanks. Example: TRANSFORM("ab", "!-X") gives "A-b".
  for (char p : pic) {
    switch (p) {
      case '9': case '#': case 'X': case 'A': case 'N': case 'L': case 'Y': case '*': case '$':
        out.push_back(next < value.size() ? value[next] : ' ');
        ++next;
        break;
      case '!':
        out.push_back(next < value.size() ? ascii_upper(value[next]) : ' ');
        ++next;
        break;
      default:
        out.push_back(p);
    }
  }
  result_text(c, out);
}

void fn_hungkey(Call& c) {
  const std::string& t = text_arg(c, 0);
  c.out.kind = Kind::text;
  hungkey(t, c.out.text);
}

void fn_descend(Call& c) {
  const Value& x = c.arg(0);
  switch (x.kind) {
    case Kind::text:
      // Each byte's code c becomes 256 - c (0 stays 0), reversing byte order.
      result_text(c, x.text);
      for (char& ch : c.out.text) ch = static_cast<char>(-static_cast<unsigned char>(ch));
      return;
    case Kind::number:
      // A zero is kept as positive zero instead of becoming -0; width and decimals are kept.
      set_number(c.out, x.number == 0 ? 0.0 : -x.number, integer_width(x), x.decimals);
      return;
    case Kind::date:
      // A date becomes a number, the negated day number, so later dates sort first.
      set_number(c.out, -static_cast<double>(day_number(x.date)), 10, 0);
      return;
    case Kind::logical:
      set_logical(c.out, !x.logical);
      return;
    case Kind::nil:
      // argument_error does not return, so no kind leaves the switch without a result.
      argument_error(c.cx, c.name);
  }
}

// ---- numbers -----------------------------------------------------------------

void fn_val(Call& c) {
  const std::string& t = text_arg(c, 0);
  // int_digits counts the digits in the part parse_number read, less its decimals, and the width
  // is at least 10. Example: "12345678901.5" has 12 digits and 1 decimal, so 11 integer places.
  const ParsedNumber p = parse_number(t);
  int int_digits = 0;
  for (std::size_t i = 0; i < p.length; ++i)
    if (t[i] >= '0' && t[i] <= '9') ++int_digits;
  int_digits -= p.decimals;
  set_number(c.out, p.value, std::max(10, int_digits), p.decimals);
}

void fn_len(Call& c) { set_number(c.out, static_cast<double>(text_arg(c, 0).size()), 10, 0); }

void fn_asc(Call& c) {
  const std::string& t = text_arg(c, 0);
  // The byte is read unsigned, so codes 128 to 255 come back positive; an empty text gives 0.
  set_number(c.out, t.empty() ? 0.0 : static_cast<unsigned char>(t[0]), 10, 0);
}

void fn_chr(Call& c) {
  const long n = whole(number_arg(c, 0));
  // The code is taken into 0..255 also for negative numbers: CHR(-1) gives byte 255 and CHR(257)
  // gives byte 1.
  const char ch = static_cast<char>(((n % 256) + 256) % 256);
  c.out.kind = Kind::text;
  c.out.text.assign(1, ch);
}

void fn_at(Call& c) {
  const std::string& search = text_arg(c, 0);
  const std::string& t = text_arg(c, 1);
  // An empty search gives 0 rather than position 1; found positions count from 1.
  const std::size_t hit = search.empty() ? std::string::npos : t.find(search);
  set_number(c.out, hit == std::string::npos ? 0.0 : static_cast<double>(hit + 1), 10, 0);
}

void fn_abs(Call& c) {
  const Value& n = c.arg(0);
  if (!n.is_number()) argument_error(c.cx, c.name);
  set_number(c.out, std::fabs(n.number), integer_width(n), n.decimals);
}

void fn_int(Call& c) {
  const Value& n = c.arg(0);
  if (!n.is_number()) argument_error(c.cx, c.name);
  const double t = std::trunc(n.number);
  // Zero is written as positive zero, so INT(-0.5) is 0 and not -0; the result keeps the
  // argument's integer width with no decimals.
  set_number(c.out, t == 0 ? 0.0 : t, integer_width(n), 0);
}

// ROUND(n, d): half away from zero on the decimal value, as numbers are
// written; a negative d rounds to tens, hundreds, ...
void fn_round(Call& c) {
  const Value& n = c.arg(0);
  if (!n.is_number()) argument_error(c.cx, c.name);
  const long d = whole(number_arg(c, 1));
  const int int_width = integer_width(n);
  double v = n.number;
  // Rounding goes through the decimal text: the value is formatted 40 wide and read back, so it
  // rounds as the digits are written. Non-finite values and values of 1e15 or more are left
  // unchanged.
  if (std::isfinite(v) && std::fabs(v) < 1e15) {
    char buf[64];
    if (d >= 0) {
      // The formatting uses at most 20 decimals, while the result still reports d decimals, which
      // set_number caps at 254.
      const int decimals = static_cast<int>(std::min(d, 20L));
      format_number(v, 40, decimals, buf);
      v = read_number(std::string_view(buf, 40));
    } else if (d >= -15) {
      // For d from -1 to -15 the value is scaled down, rounded to a whole number and scaled back:
      // ROUND(1234, -2) formats 12.34 as 12 and gives 1200. Below -15 every value in range rounds
      // to 0.
      const double scale = std::pow(10.0, static_cast<double>(-d));
      format_number(v / scale, 40, 0, buf);
      v = read_number(std::string_view(buf, 40)) * scale;
    } else {
      v = 0;
    }
  }
  // A negative d leaves the result with no decimals.
  set_number(c.out, v == 0 ? 0.0 : v, int_width, static_cast<int>(std::max(d, 0L)));
}

// ---- dates -------------------------------------------------------------------

void fn_dtos(Call& c) {
  const Value& d = date_arg(c, 0);
  c.out.kind = Kind::text;
  // The text is sized to the eight bytes before write_date_bytes fills them.
  c.out.text.resize(8);
  write_date_bytes(d, c.out.text.data());
}

void fn_dtoc(Call& c) {
  const Value& d = date_arg(c, 0);
  c.out.kind = Kind::text;
  write_date_text(d, c.out.text);
}

void fn_ctod(Call& c) { set_date(c.out, date_from_dtoc(text_arg(c, 0))); }
void fn_stod(Call& c) { set_date(c.out, date_from_dtos(text_arg(c, 0))); }
void fn_date(Call& c) { set_date(c.out, platform::now().date); }
void fn_year(Call& c) { set_number(c.out, date_arg(c, 0).date.year, 10, 0); }
void fn_month(Call& c) { set_number(c.out, date_arg(c, 0).date.month, 10, 0); }
void fn_day(Call& c) { set_number(c.out, date_arg(c, 0).date.day, 10, 0); }

// ---- others ------------------------------------------------------------------

void fn_empty(Call& c) {
  const Value& x = c.arg(0);
  bool empty = true;
  switch (x.kind) {
    case Kind::text: empty = EMPTY(x.text); break;
    case Kind::number: empty = x.number == 0; break;
    // A date is empty only when it is the empty date and also carries no stored bytes in its text.
    case Kind::date: empty = x.date.empty() && x.text.empty(); break;
    case Kind::logical: empty = !x.logical; break;
    case Kind::nil: break;
  }
  set_logical(c.out, empty);
}

void fn_recno(Call& c) { set_number(c.out, static_cast<double>(c.cx.area.recno()), 10, 0); }

// LAST_REC(key): the key just above the given one goes to the area's soft
// seek; the area skips back and names the record.
void fn_last_rec(Call& c) {
  const Value& key = c.arg(0);
  Value& k = c.out;
  switch (key.kind) {
    case Kind::text:
      k.kind = Kind::text;
      k.text.assign(key.text);
      // The next key up is made by raising the last byte, so "AB" becomes "AC"; an empty text key
      // becomes the single byte 1.
      if (k.text.empty())
        k.text.assign(1, '\x01');
      else
        k.text.back() = static_cast<char>(static_cast<unsigned char>(k.text.back()) + 1);
      break;
    case Kind::number:
      // A number key goes up by one whole unit and keeps its width and decimals.
      set_number(k, key.number + 1, integer_width(key), key.decimals);
      break;
    case Kind::date:
      // A date carried as stored bytes is raised like a text and read back through
      // date_from_bytes; a calendar date moves to the next day; the empty date is passed on
      // unchanged.
      if (!key.text.empty()) {
        // Carried as stored: the next key up, as for a text.
        std::string next = key.text;
        next.back() = static_cast<char>(static_cast<unsigned char>(next.back()) + 1);
        date_from_bytes(next, k);
      } else {
        set_date(k, key.date.empty() ? key.date : date_of_day(day_number(key.date) + 1));
      }
      break;
    default:
      argument_error(c.cx, c.name);
  }
  // k is c.out itself: the search key is built in the output, then replaced by the record number
  // last_rec returns.
  const std::uint32_t recno = c.cx.area.last_rec(k);
  set_number(c.out, static_cast<double>(recno), 10, 0);
}

// find_function scans this table in order. Entries with a third member have an in-place form that
// make_call uses for one-argument calls, and IF and IIF, with no implementation, become IifNode.
constexpr FunctionDef kFunctions[] = {
    {"ABS", fn_abs},         {"ALLTRIM", fn_alltrim},     {"ASC", fn_asc},
    {"AT", fn_at},           {"CHR", fn_chr},             {"CTOD", fn_ctod},
    {"DATE", fn_date},       {"DAY", fn_day},             {"DESCEND", fn_descend},
    {"DTOC", fn_dtoc},       {"DTOS", fn_dtos},           {"EMPTY", fn_empty},
    {"HUNGKEY", fn_hungkey, hungkey_in_place}, {"IF", nullptr},             {"IIF", nullptr},
    {"INT", fn_int},         {"LAST_REC", fn_last_rec},   {"LEFT", fn_left},
    {"LEN", fn_len},         {"LOWER", fn_lower, lower_in_place},         {"LTRIM", fn_ltrim},
    {"MONTH", fn_month},     {"PADC", fn_padc},           {"PADL", fn_padl},
    {"PADR", fn_padr},       {"RECNO", fn_recno},         {"REPLICATE", fn_replicate},
    {"RIGHT", fn_right},     {"ROUND", fn_round},         {"RTRIM", fn_rtrim, rtrim_in_place},
    {"SPACE", fn_space},     {"STOD", fn_stod},           {"STR", fn_str},
    {"STRTRAN", fn_strtran}, {"SUBSTR", fn_substr},       {"TRANSFORM", fn_transform},
    {"TRIM", fn_rtrim, rtrim_in_place},      {"UPPER", fn_upper, upper_in_place},         {"VAL", fn_val},
    {"YEAR", fn_year},
};

// ---- call nodes --------------------------------------------------------------

class CallNode final : public Node {
 public:
  // values_ starts with one nil Value per argument; constants are copied in here and never
  // rewritten, and only the indices kept in varying_ are evaluated at each call.
  CallNode(const FunctionDef* fn, std::vector<NodePtr> args)
      : fn_(fn), args_(std::move(args)), values_(args_.size()) {
    // Constant arguments (the width of STR, ...) are put in place once;
    // functions only read their arguments.
    for (std::size_t i = 0; i < args_.size(); ++i) {
      if (const Value* v = args_[i]->constant()) values_[i] = *v;
      else varying_.push_back(i);
    }
  }

  void eval(EvalContext& cx, Value& out) override {
    // The argument Values are reused between evaluations, so their text buffers keep their
    // capacity.
    for (std::size_t i : varying_) args_[i]->eval(cx, values_[i]);
    // The Call refers to values_ and out; the function writes its result straight into out.
    Call call{cx, values_, fn_->name, out};
    fn_->impl(call);
  }

 private:
  const FunctionDef* fn_;
  std::vector<NodePtr> args_;
  std::vector<Value> values_;
  std::vector<std::size_t> varying_;  // arguments evaluated at every call
};

// A one-text function evaluated in the result's own buffer.
class InPlaceNode final : public Node {
 public:
  InPlaceNode(const FunctionDef* fn, NodePtr arg) : fn_(fn), arg_(std::move(arg)) {}

  void eval(EvalContext& cx, Value& out) override {
    // The argument is evaluated into out and changed there, so no separate argument Value is
    // needed; only a text argument is accepted.
    arg_->eval(cx, out);
    if (!out.is_text()) argument_error(cx, fn_->name);
    fn_->in_place(out.text);
  }

 private:
  const FunctionDef* fn_;
  NodePtr arg_;
};

class IifNode final : public Node {
 public:
  explicit IifNode(std::vector<NodePtr> args) : args_(std::move(args)) {}

  void eval(EvalContext& cx, Value& out) override {
    // Only the chosen branch is evaluated, so the other may hold an expression that would fail. A
    // missing branch, as in IIF(c, x) with c false, gives nil.
    if (args_.empty()) argument_error(cx, "IIF");
    args_[0]->eval(cx, condition_);
    if (!condition_.is_logical()) argument_error(cx, "IIF");
    const std::size_t branch = condition_.logical ? 1 : 2;
    if (branch < args_.size())
      args_[branch]->eval(cx, out);
    else
      out.kind = Kind::nil;
  }

 private:
  std::vector<NodePtr> args_;
  Value condition_;
};

class UndefinedCall final : public Node {
 public:
  explicit UndefinedCall(std::string name) : name_(std::move(name)) {}
  void eval(EvalContext& cx, Value&) override {
    // The error comes only when the call is evaluated, so an expression naming an unknown function
    // still builds.
    fail(cx, kErrUndefinedFunction, "Undefined function", name_);
  }

 private:
  std::string name_;
};

}  // namespace

const FunctionDef* find_function(std::string_view upper_name) {
  // An exact name wins first. Otherwise a name of four or more letters matches as a prefix, but
  // only when exactly one function begins with it: "SUBS" gives SUBSTR, and a prefix beginning two
  // names gives null.
  for (const auto& f : kFunctions)
    if (upper_name == f.name) return &f;
  if (upper_name.size() < 4) return nullptr;
  const FunctionDef* found = nullptr;
  for (const auto& f : kFunctions) {
    if (std::string_view(f.name).substr(0, upper_name.size()) != upper_name) continue;
    if (found) return nullptr;  // ambiguous
    found = &f;
  }
  return found;
}

NodePtr make_call(std::string name, std::vector<NodePtr> args) {
  const FunctionDef* fn = find_function(name);
  if (!fn) return std::make_unique<UndefinedCall>(std::move(name));
  // IF and IIF have a null impl and get IifNode, which evaluates only one branch.
  if (!fn->impl) return std::make_unique<IifNode>(std::move(args));
  // The in-place form is taken only with exactly one argument; any other argument count goes
  // through CallNode and the full function.
  if (fn->in_place && args.size() == 1) return std::make_unique<InPlaceNode>(fn, std::move(args[0]));
  return std::make_unique<CallNode>(fn, std::move(args));
}

}  // namespace rz::tables::keyexpr_detail
