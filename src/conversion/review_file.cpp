/*
 * Turns the bytes of a spreadsheet-edited review report into rows of code page 852 texts.
 * decode_text_file gives UTF-8 text, find_separator picks the cell separator from the first line,
 * and split_records cuts the text into records of cells. column_of then locates the columns by
 * their header names, and each non-empty record after the header becomes a ReviewFileRow whose
 * cells are trimmed, unwrapped from the ="..." form and converted. A fault in the file or the
 * header stops everything with one message in ReviewFile::error, while a cell that cannot be
 * stored only refuses its own row. DateScan is a small cursor that looks_like_spreadsheet_date
 * copies into each date form it tries.
 */
#include "conversion/review_file.h"


#include "base/cp852_text.h"
#include "base/text_rules.h"
#include "conversion/text_file_encoding.h"
#include "platform/cp852.h"
#include "platform/cp852_table.h"

namespace rz::conversion {

namespace {

using Cells = std::vector<std::string>;

struct Record {
  // A quoted cell may hold line ends, so a record can span several lines; this is the first of
  // them, as reported in messages.
  int line = 0;  // where it begins
  Cells cells;
};

std::string n(int value) { return std::to_string(value); }

bool is_line_end(char c) { return c == '\r' || c == '\n'; }

// Moves past one line end (CR LF, LF or CR alone) at `i`.
void skip_line_end(std::string_view text, std::size_t& i, int& line) {
  // CR LF is consumed as one line end so the line count grows once; a lone CR also ends a line.
  if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
  ++i;
  ++line;
}

// The separator: of ";", tab and ",", the one found most often in the header
// row outside quotes (";" first on a tie, then tab). 0 when none is there.
char find_separator(std::string_view text) {
  // Only the first line is counted, and characters inside quotes are skipped, so a header name
  // like "a;b" in quotes adds nothing. On a tie ";" wins, then tab: "a;b\tc" has one of each and
  // gives ";".
  int semicolons = 0, tabs = 0, commas = 0;
  bool quoted = false;
  for (const char c : text) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (is_line_end(c)) break;
    semicolons += c == ';';
    tabs += c == '\t';
    commas += c == ',';
  }
  if (semicolons == 0 && tabs == 0 && commas == 0) return 0;
  if (semicolons >= tabs && semicolons >= commas) return ';';
  return tabs >= commas ? '\t' : ',';
}

// Splits the text into records of cells (RFC 4180; a quote inside an
// unquoted cell is taken as it stands, as ="1-3" needs). Empty on a fault,
// with `error` set.
std::vector<Record> split_records(std::string_view text, char separator, std::string& error) {
  std::vector<Record> records;
  int line = 1;
  std::size_t i = 0;
  while (i < text.size()) {
    // The record's starting line is taken before any of its cells are read, because quoted cells
    // may advance `line`.
    Record record{line, {}};
    for (;;) {
      std::string cell;
      // A cell is quoted only when its first character is a quote; elsewhere a quote stays
      // literal, so ="1-3" is kept whole.
      if (i < text.size() && text[i] == '"') {
        const int began = line;
        ++i;
        for (;;) {
          if (i >= text.size()) {
            // The message names the line where the quote opened and the cell's 1-based column,
            // counted from the cells already read.
            error = "Hibás fájl: a(z) "_cp852 + n(began) + ". sor "_cp852 + n(static_cast<int>(record.cells.size()) + 1) +
                    ". oszlopában kezdődő idézőjeles mező nincs lezárva"_cp852;
            return {};
          }
          if (text[i] == '"') {
            // A doubled quote inside a quoted cell stands for one quote: "a""b" gives a"b.
            if (i + 1 < text.size() && text[i + 1] == '"') {
              cell += '"';
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          // A LF, or a CR not followed by LF, counts a line; the CR of a CR LF pair is left to its
          // LF so the pair counts once, keeping later records' line numbers right.
          if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++line;
          cell += text[i++];
        }
        // After the closing quote only a separator, a line end or the end of the text may follow.
        if (i < text.size() && text[i] != separator && !is_line_end(text[i])) {
          error = "Hibás fájl: a(z) "_cp852 + n(line) + ". sor "_cp852 + n(static_cast<int>(record.cells.size()) + 1) +
                  ". oszlopában a záró idézőjel után még szöveg áll"_cp852;
          return {};
        }
      } else {
        while (i < text.size() && text[i] != separator && !is_line_end(text[i])) cell += text[i++];
      }
      // A cell is pushed even when empty, so "a;" gives the two cells "a" and "".
      record.cells.push_back(std::move(cell));
      if (i < text.size() && text[i] == separator) {
        ++i;
        continue;
      }
      // A line end at the very end of the text leaves `i` at the end, so a trailing newline adds
      // no empty record.
      if (i < text.size()) skip_line_end(text, i, line);
      break;
    }
    records.push_back(std::move(record));
  }
  return records;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A column's position in the header, -1 when missing, -2 when twice.
int column_of(const Cells& header, std::string_view name) {
  int found = -1;
  for (std::size_t i = 0; i < header.size(); ++i) {
    // Header cells are compared trimmed, so " Mappa " still finds its column.
    if (trimmed(header[i]) != name) continue;
    // A second match returns at once, so a name present three times also gives -2.
    if (found >= 0) return -2;
    found = static_cast<int>(i);
  }
  return found;
}

std::string quoted_name(std::string_view utf8) { return "'" + cp852_from_utf8(utf8) + "'"; }

bool all_empty(const Cells& cells) {
  for (const auto& c : cells) {
    if (!trimmed(c).empty()) return false;
  }
  return true;
}

std::uint32_t record_number(std::string_view text) {
  // At most nine digits, so the value fits in 32 bits; empty, longer or non-digit text gives 0, as
  // does "0" itself.
  if (text.empty() || text.size() > 9) return 0;
  std::uint32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  return value;
}

// A text for the log whose characters code page 852 lacks: those become "?".
std::string cp852_shown(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t ch = 0;
    // A byte sequence next_utf8 rejects is passed one byte at a time and shown as "?".
    if (!platform::next_utf8(utf8, i, ch)) {
      ++i;
      ch = '?';
    }
    const int b = platform::cp852_byte_of(ch);
    out += b < 0 ? '?' : static_cast<char>(b);
  }
  return std::string(ALLTRIM(out));
}

// A left-to-right reading of a text for the forms of a date.
struct DateScan {
  std::string_view s;
  std::size_t i = 0;

  bool digit() const { return i < s.size() && s[i] >= '0' && s[i] <= '9'; }
  bool digits(std::size_t min, std::size_t max) {
    std::size_t n = 0;
    while (n < max && digit()) ++i, ++n;
    return n >= min && !digit();
  }
  void optional(char c) {
    if (i < s.size() && s[i] == c) ++i;
  }
  // Up to `max` characters of `set`; how many there were.
  std::size_t any_of(std::string_view set, std::size_t max) {
    std::size_t n = 0;
    while (n < max && i < s.size() && set.find(s[i]) != std::string_view::npos) ++i, ++n;
    return n;
  }
  // One of . / - with a blank allowed on either side.
  bool separator() {
    optional(' ');
    if (any_of("./-", 1) == 0) return false;
    optional(' ');
    return true;
  }
  // A month's abbreviation, Hungarian or English (the longer forms first).
  bool month() {
    // Longer forms come first: were "szep" tried before "szept", "szept.5" would leave "t" unread
    // and fail. The texts are compared with lowered UTF-8 bytes.
    static constexpr std::string_view kMonths[] = {
        "szept", "szep", "febr", "márc", "jan", "feb", "már", "mar", "ápr", "apr", "máj", "may",
        "jún",   "jun",  "júl",  "jul",  "aug", "sep", "okt", "oct", "nov", "dec"};
    for (const std::string_view m : kMonths) {
      if (s.substr(i).starts_with(m)) {
        i += m.size();
        return true;
      }
    }
    return false;
  }
  bool at_end() {
    // One closing "." is allowed, as in "2026.05.02.".
    optional('.');
    return i == s.size();
  }
};

}  // namespace

std::string unwrap_formula_cell(std::string_view cell) {
  const std::string_view t = trimmed(cell);
  // Anything shorter than three characters, or not in the ="..." form, is returned untrimmed and
  // untouched; ="" gives the empty text.
  if (t.size() < 3 || !t.starts_with("=\"") || t.back() != '"') return std::string(cell);
  const std::string_view inner = t.substr(2, t.size() - 3);
  std::string out;
  for (std::size_t i = 0; i < inner.size(); ++i) {
    out += inner[i];
    // A doubled quote inside is kept once: ="a""b" gives a"b.
    if (inner[i] == '"' && i + 1 < inner.size() && inner[i + 1] == '"') ++i;
  }
  return out;
}

bool looks_like_spreadsheet_date(std::string_view utf8) {
  // Lower case, the accented capitals of the month names too.
  std::string text = ascii_lower(trimmed(utf8));
  // ascii_lower leaves non-ASCII bytes alone; Á and Ú are the only accented capitals in the month
  // forms, each two UTF-8 bytes, hence the replacement of 2.
  for (const auto& [upper, lower] : {std::pair{"Á", "á"}, {"Ú", "ú"}}) {
    for (std::size_t at; (at = text.find(upper)) != std::string::npos;) text.replace(at, 2, lower);
  }
  // The forms, tried one after the other ("9" a digit, "/" one of . / -):
  //   9999 / 99 / 99     99 / 99 / 9999     [9999.] máj. 99     99-máj
  // with blanks allowed around the separators and a closing ".".
  const auto ymd = [](DateScan s) {
    return s.digits(4, 4) && s.separator() && s.digits(1, 2) && s.separator() && s.digits(1, 2) && s.at_end();
  };
  const auto dmy = [](DateScan s) {
    return s.digits(1, 2) && s.separator() && s.digits(1, 2) && s.separator() && s.digits(4, 4) && s.at_end();
  };
  const auto month_day = [](DateScan s, bool year) {
    if (year) {
      if (!s.digits(4, 4)) return false;
      s.optional('.');
      s.optional(' ');
    }
    if (!s.month()) return false;
    // Up to two of ". -" may stand between month and day, as in "máj. 02", or none, as in "máj02".
    s.any_of(". -", 2);
    return s.digits(1, 2) && s.at_end();
  };
  const auto day_month = [](DateScan s) {
    // Here at least one separator is required: "2-may" matches.
    return s.digits(1, 2) && s.any_of(". -", 2) > 0 && s.month() && s.at_end();
  };
  const DateScan start{text};
  // Examples: "2026.05.02" matches ymd, "02/05/2026" dmy, "máj.02" month_day without year, "2026.
  // máj. 2" month_day with year.
  return ymd(start) || dmy(start) || month_day(start, false) || month_day(start, true) || day_month(start);
}

ReviewFile read_review_file(std::string_view bytes) {
  ReviewFile file;
  // The encoding name is kept even when decoding fails, so the error message can name it.
  const DecodedText decoded = decode_text_file(bytes);
  file.encoding = decoded.encoding;
  if (!decoded.error.empty()) {
    file.error = "Hibás fájl ("_cp852 + decoded.encoding + "): " + decoded.error;
    return file;
  }
  std::string_view text = decoded.utf8;
  // A second mark (a file saved as UTF-8 twice over) counts as none.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);

  // A separator is found only in non-empty text, so split_records yields at least one record and
  // records.front() below has something to read.
  file.separator = find_separator(text);
  if (file.separator == 0) {
    file.error = "Nem címlista: az 1. sorban nincs oszlopelválasztó (; , vagy tabulátor)"_cp852;
    return file;
  }
  std::string error;
  const std::vector<Record> records = split_records(text, file.separator, error);
  if (!error.empty()) {
    file.error = error;
    return file;
  }
  const Cells& header = records.front().cells;

  // Duplicate columns are reported through the shared `error`; when several names are doubled, the
  // last message stands, and all columns are looked up before it is checked.
  const auto column = [&](std::string_view name) {
    const int at = column_of(header, name);
    if (at == -2) error = "Nem címlista: az 1. sorban kétszer szerepel a(z) "_cp852 + quoted_name(name) + " oszlop";
    return at;
  };
  const int folder = column(kFolderColumn), table = column(kTableColumn), record = column(kRecordColumn);
  const int check = column(kCheckColumn);
  std::array<int, 7> parts{};
  // Part columns are optional: a missing one stays -1 and its part stays unset in every row.
  for (std::size_t p = 0; p < parts.size(); ++p) parts[p] = column(kPartColumns[p]);
  if (!error.empty()) {
    file.error = error;
    return file;
  }
  // The three required columns are checked in this order and only the first missing one is
  // reported.
  for (const auto& [at, name] : {std::pair{folder, kFolderColumn}, {table, kTableColumn}, {record, kRecordColumn}}) {
    if (at < 0) {
      file.error = "Nem címlista: az 1. sorból hiányzik a(z) "_cp852 + quoted_name(name) + " oszlop";
      return file;
    }
  }
  // A missing check column gets its own message, telling the user to make a fresh list with a dry
  // run.
  if (check < 0) {
    file.error = "Az 1. sorból hiányzik az 'Ellenőrző' oszlop: ez egy korábbi változat címlistája. "
                 "Készítsen friss listát próbafuttatással (RIREZODO --dry-run), és abban javítson!"_cp852;
    return file;
  }

  for (std::size_t r = 1; r < records.size(); ++r) {
    const Record& rec = records[r];
    // Rows with only blank cells, such as the empty lines a spreadsheet adds, are skipped without
    // a row.
    if (all_empty(rec.cells)) continue;
    ReviewFileRow row;
    row.line = rec.line;
    // A cell's text in code page 852; a character it lacks refuses the row.
    const auto cell = [&](int at, std::string_view name) {
      // A row shorter than the header reads its missing cells as empty.
      const std::string utf8 = at < static_cast<int>(rec.cells.size())
                                   ? unwrap_formula_cell(trimmed(rec.cells[static_cast<std::size_t>(at)]))
                                   : std::string();
      std::string cp852;
      if (!platform::utf8_to_cp852(utf8, cp852)) {
        // Only the first unstorable cell names the refusal; later cells are still read, shown with
        // "?" for the log.
        if (row.refusal.empty()) {
          row.refusal = "a(z) "_cp852 + quoted_name(name) +
                        " oszlopban olyan karakter áll, amelyet a tábla nem tud tárolni"_cp852;
        }
        return cp852_shown(utf8);
      }
      return std::string(ALLTRIM(cp852));
    };
    row.folder = cell(folder, kFolderColumn);
    row.table = cell(table, kTableColumn);
    row.record_text = cell(record, kRecordColumn);
    // record_text keeps the cell as written so a refused number can still be reported.
    row.record = record_number(row.record_text);
    row.check = cell(check, kCheckColumn);
    for (std::size_t p = 0; p < parts.size(); ++p) {
      if (parts[p] >= 0) row.parts[p] = cell(parts[p], kPartColumns[p]);
    }
    file.rows.push_back(std::move(row));
  }
  return file;
}

}  // namespace rz::conversion
