/*
 * Finds address-split records that need a person's look and writes them as a semicolon-separated
 * report. review_split_table walks the live records of a table, runs the splitter on each address,
 * and uses stored_as_split and edited_parts_need_a_look to decide which reasons apply.
 * note_for_review and note_detailed_for_review turn non-empty reasons into report lines in the run
 * summary. review_report_line converts the cells to UTF-8, and append_report_cell keeps
 * spreadsheets from reading text as numbers, dates or formulas. write_review_report then writes
 * the header and the collected pieces through write_file_atomic_from. review_table needs the table
 * open, because it reads the part widths from the table's structure.
 */
#include "conversion/address_report.h"

#include "console/screen.h"
#include "conversion/address_splitter.h"
#include "base/text_rules.h"
#include "run/run.h"
#include "platform/cp852.h"
#include "platform/fs.h"
#include "base/number_format.h"
#include "tables/workspace.h"

namespace rz::conversion {

namespace {

// Reasons are collected into one text, so "a" and then "b" give "a, b".
void join(std::string& reasons, std::string_view reason) {
  if (!reasons.empty()) reasons += ", ";
  reasons += reason;
}

// Characters that make a report cell quoted: separators a spreadsheet may
// take (LibreOffice ticks the comma beside ";" by default), the quote and
// line ends. The same bytes in code page 852 and in UTF-8.
constexpr std::string_view kQuoted = ";,\t\"\r\n";

void append_quoted(std::string& line, std::string_view text) {
  line += '"';
  for (char c : text) {
    // A quote inside the text is doubled: a"b becomes "a""b".
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

// Longer texts are never read as a number or a date, and a formula holds
// at most 255 characters of text in Excel.
constexpr std::size_t kFormulaTextLimit = 255;

// The logical values Hungarian and English spreadsheets recognise.
bool is_logical_word(std::string_view text) {
  const std::string lower = ascii_lower(text);
  return lower == "igaz" || lower == "hamis" || lower == "true" || lower == "false";
}

// Appends a code page 852 cell of a report row in UTF-8.
void append_text_cell(std::string& line, std::string_view cp852, int* replaced) {
  std::string utf8;
  platform::append_cp852_text_as_utf8(utf8, cp852, replaced);
  append_report_cell(line, utf8);
}

}  // namespace

std::string current_folder() {
  const char drive = platform::current_drive();
  return std::string(1, drive) + ":\\" + platform::current_dir(drive);
}

bool spreadsheet_would_convert(std::string_view utf8) {
  const std::string_view text = ALLTRIM(utf8);
  if (text.empty() || text.size() > kFormulaTextLimit) return false;
  // Any digit is enough, so "Fő utca 12" is also written as a formula; the next check means the
  // first character is =, +, - or @.
  if (text.find_first_of("0123456789") != std::string_view::npos) return true;
  if (text.find_first_of("=+-@") == 0) return true;
  return is_logical_word(text);
}

void append_report_cell(std::string& line, std::string_view utf8) {
  // This is decided on the raw text, because both the plain form and the formula form need quoting
  // when a separator, quote or line end is inside.
  const bool quoted = utf8.find_first_of(kQuoted) != std::string_view::npos;
  if (!spreadsheet_would_convert(utf8)) {
    if (quoted) {
      append_quoted(line, utf8);
    } else {
      line += utf8;
    }
    return;
  }
  // Wrapping the text in a formula that yields a string keeps it exactly. 12 becomes ="12", and
  // 12;3 is then quoted whole as "=""12;3""".
  std::string formula = "=\"";
  for (char c : utf8) {
    if (c == '"') formula += '"';
    formula += c;
  }
  formula += '"';
  // ="1-3" stands bare; with a separator or quote inside it is quoted whole.
  if (quoted) {
    append_quoted(line, formula);
  } else {
    line += formula;
  }
}

ReviewTable review_table(run::Run& run, std::string_view table, const PartnerFields& fields) {
  ReviewTable t{current_folder(), std::string(table), record_fields(run.db, fields), {}};
  for (const FieldDesc& f : run.db.DBSTRUCT()) {
    // Field names are upper-cased before comparing, so their case does not matter; the prefix
    // picks the field set.
    const std::string name = ascii_upper(f.name);
    const auto length = static_cast<std::size_t>(f.length);
    if (name == fields.prefix + "KTNEV") t.widths.name = length;
    if (name == fields.prefix + "KTJEL") t.widths.type = length;
    if (name == fields.prefix + "HAZSZ") t.widths.house = length;
    if (name == fields.prefix + "EPLET") t.widths.building = length;
    if (name == fields.prefix + "LPHAZ") t.widths.staircase = length;
    if (name == fields.prefix + "SZINT") t.widths.floor = length;
    if (name == fields.prefix + "AJTOS") t.widths.door = length;
  }
  return t;
}

std::string review_reasons(std::string_view address, const AddressParts& stored,
                           const AddressParts& split, const PartWidths& widths) {
  std::string reasons;
  // An empty address gives this one reason only, and nothing else is checked.
  if (EMPTY(address)) {
    join(reasons, "üres cím");
    return reasons;
  }
  if (EMPTY(stored.type)) join(reasons, "nincs közterület-jelleg");
  // A part is truncated when its split text, without trailing blanks, is longer than its field;
  // for example, a 32-character name for a 30-wide field.
  if (RTRIM(split.name).size() > widths.name) join(reasons, "levágva: név");
  if (RTRIM(split.type).size() > widths.type) join(reasons, "levágva: jelleg");
  if (RTRIM(split.house).size() > widths.house) join(reasons, "levágva: házszám");
  if (!EMPTY(stored.type) && EMPTY(stored.name)) join(reasons, "üres közterület-név");
  return reasons;
}

std::string detailed_review_reasons(std::string_view address, const DetailedAddress& stored,
                                    const DetailedAddress& split, const PartWidths& widths) {
  std::string reasons;
  if (EMPTY(address)) {
    join(reasons, "üres cím");
    return reasons;
  }
  // The post-office-box reason takes the place of the missing-type reason.
  if (split.post_office_box) {
    join(reasons, "postafiók");
  } else if (EMPTY(stored.type)) {
    join(reasons, "nincs közterület-jelleg");
  }
  const struct {
    const std::string& part;
    std::size_t width;
    const char* reason;
  } parts[] = {{split.name, widths.name, "levágva: név"},
               {split.type, widths.type, "levágva: jelleg"},
               {split.house, widths.house, "levágva: házszám"},
               {split.building, widths.building, "levágva: épület"},
               {split.staircase, widths.staircase, "levágva: lépcsőház"},
               {split.floor, widths.floor, "levágva: emelet"},
               {split.door, widths.door, "levágva: ajtó"}};
  for (const auto& p : parts) {
    if (RTRIM(p.part).size() > p.width) join(reasons, p.reason);
  }
  // For a lot number, an empty name is not reported.
  if (!EMPTY(stored.type) && EMPTY(stored.name) && !split.lot_number) join(reasons, "üres közterület-név");
  if (!split.not_understood.empty()) {
    // Reason texts are UTF-8, while record texts stay in code page 852 until the line is made, so
    // the unread rest is converted here.
    join(reasons, "nem értelmezett: " + platform::cp852_text_to_utf8(split.not_understood, nullptr));
  }
  return reasons;
}

namespace {

// The row of the current record with its three first parts as stored, and
// adds its line to the run's review list (`detailed`: with the four more
// parts' cells).
void add_review_row(run::Run& run, const ReviewTable& t, std::string_view address, const AddressParts& stored,
                    std::string reasons, const run::ReviewRow* more, bool detailed) {
  tables::Workspace& db = run.db;
  // The record code and the check come from the current record, so the table must still be
  // positioned on the record under review.
  const RecordTexts record = record_texts(db, t.fields);
  run::ReviewRow row{t.folder,
                     t.table,
                     db.RECNO(),
                     record.code,
                     std::string(ALLTRIM(address)),
                     std::string(ALLTRIM(stored.name)),
                     std::string(ALLTRIM(stored.type)),
                     std::string(ALLTRIM(stored.house)),
                     std::move(reasons),
                     review_check(record)};
  if (more != nullptr) {
    row.building = more->building;
    row.staircase = more->staircase;
    row.floor = more->floor;
    row.door = more->door;
  }
  // Collects the replacement count of the conversions, which is passed to the run summary with the
  // line.
  int replaced = 0;
  const std::string line = review_report_line(row, &replaced, detailed);
  run.summary.review_rows.add(line, replaced);
}

}  // namespace

bool note_detailed_for_review(run::Run& run, const ReviewTable& t, std::string_view address,
                              const DetailedAddress& stored, const DetailedAddress& split) {
  // Deleted records are never reported; the result says whether a row was added.
  if (run.db.DELETED()) return false;
  std::string reasons = detailed_review_reasons(address, stored, split, t.widths);
  if (reasons.empty()) return false;
  run::ReviewRow more;
  more.building = std::string(ALLTRIM(stored.building));
  more.staircase = std::string(ALLTRIM(stored.staircase));
  more.floor = std::string(ALLTRIM(stored.floor));
  more.door = std::string(ALLTRIM(stored.door));
  // The four further parts go in as trimmed stored values, so the report shows what the record
  // holds.
  add_review_row(run, t, address, {stored.name, stored.type, stored.house}, std::move(reasons), &more, true);
  return true;
}

void note_for_review(run::Run& run, const ReviewTable& t, std::string_view address,
                     const AddressParts& stored, const AddressParts& split) {
  if (run.db.DELETED()) return;
  std::string reasons = review_reasons(address, stored, split, t.widths);
  if (reasons.empty()) return;
  add_review_row(run, t, address, stored, std::move(reasons), nullptr, false);
}

bool stored_as_split(const std::array<std::string, 7>& stored, const AddressParts& split,
                     const PartWidths& widths) {
  // Each split part is cut to its field width before the trimmed comparison.
  const auto same = [](std::string_view stored_part, std::string_view split_part, std::size_t width) {
    return ALLTRIM(stored_part) == ALLTRIM(split_part.substr(0, width));
  };
  if (!same(stored[0], split.name, widths.name) || !same(stored[1], split.type, widths.type) ||
      !same(stored[2], split.house, widths.house)) {
    return false;
  }
  // Parts 3 to 6 must be blank, since AddressParts carries only the first three.
  for (std::size_t i = 3; i < stored.size(); ++i) {
    if (!EMPTY(stored[i])) return false;
  }
  return true;
}

bool edited_parts_need_a_look(std::string_view name, std::string_view type) {
  // A type equal to kLotNumberType is allowed an empty name.
  return EMPTY(type) || (EMPTY(name) && ALLTRIM(type) != kLotNumberType);
}

void review_split_table(run::Run& run, std::string_view table, const PartnerFields& fields,
                        const PublicSpaceTable& AKTJELLEG) {
  tables::Workspace& db = run.db;
  const ReviewTable t = review_table(run, table, fields);
  AddressSplitter splitter(run.screen, AKTJELLEG);
  db.DBGOTOP();
  while (!db.EOF_()) {
    if (!db.DELETED()) {
      const std::string address(RTRIM(db.FIELDGET(t.fields.address).text));
      const RecordTexts record = record_texts(db, t.fields);
      const AddressParts stored{record.parts[0], record.parts[1], record.parts[2]};
      // The splitter's echo starts at the beginning of the echo row, which is cleared after the
      // loop.
      run.screen.DEVPOS(kEchoRow, 0);
      const AddressParts split = splitter.FBONT(address);
      // An unedited record is judged against the splitter's result. A hand-edited one is reported
      // only when its type or name is missing, with its stored parts standing in for the split, so
      // only stored values are measured.
      if (stored_as_split(record.parts, split, t.widths)) {
        note_for_review(run, t, address, stored, split);
      } else if (edited_parts_need_a_look(stored.name, stored.type)) {
        note_for_review(run, t, address, stored, stored);
      }
    }
    db.DBSKIP(1);
  }
  run.screen.SCROLL(kEchoRow, 0, kEchoRow, 79);
  run.screen.DEVPOS(kEchoRow, 0);
}

std::string review_report_line(const run::ReviewRow& r, int* replaced, bool detailed) {
  std::string line;
  line.reserve(256);
  // Cell order is folder, table, record, code, address, name, type and house; detailed lines add
  // four more parts, then reasons and check, ending in CR LF.
  for (const std::string* text : {&r.folder, &r.table}) {
    append_text_cell(line, *text, replaced);
    line += ';';
  }
  // The record number contains digits, so it goes out as a formula such as ="17".
  append_report_cell(line, std::to_string(r.record));
  for (const std::string* text : {&r.code, &r.address, &r.name, &r.type, &r.house}) {
    line += ';';
    append_text_cell(line, *text, replaced);
  }
  if (detailed) {
    for (const std::string* text : {&r.building, &r.staircase, &r.floor, &r.door}) {
      line += ';';
      append_text_cell(line, *text, replaced);
    }
  }
  line += ';';
  append_report_cell(line, r.reasons);
  line += ';';
  // The check text is appended as it is, with no quoting or conversion.
  line += r.check;
  line += "\r\n";
  return line;
}

int write_review_report(std::string_view path, const run::ReviewRows& rows, bool detailed) {
  return platform::write_file_atomic_from(path, [&rows, detailed](platform::File& f) {
    std::uint64_t at = 0;
    const auto put = [&f, &at](std::string_view piece) {
      // A short write returns the file's last error, or 1 when that is 0, so a failed write never
      // yields 0.
      if (f.write_at(at, piece.data(), piece.size()) != piece.size()) return f.last_error() != 0 ? f.last_error() : 1;
      at += piece.size();
      return 0;
    };
    // The header is written first at offset 0, `at` then moves forward by each piece written, and
    // each_piece's result becomes the return value.
    if (const int err = put(detailed ? kDetailedReviewReportHeader : kReviewReportHeader); err != 0) return err;
    return rows.each_piece(put);
  });
}

}  // namespace rz::conversion
