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
  if (text.find_first_of("0123456789") != std::string_view::npos) return true;
  if (text.find_first_of("=+-@") == 0) return true;
  return is_logical_word(text);
}

void append_report_cell(std::string& line, std::string_view utf8) {
  const bool quoted = utf8.find_first_of(kQuoted) != std::string_view::npos;
  if (!spreadsheet_would_convert(utf8)) {
    if (quoted) {
      append_quoted(line, utf8);
    } else {
      line += utf8;
    }
    return;
  }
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
    const std::string name = ascii_upper(f.name);
    const auto length = static_cast<std::size_t>(f.length);
    if (name == fields.prefix + "KTNEV") t.widths.name = length;
    if (name == fields.prefix + "KTJEL") t.widths.type = length;
    if (name == fields.prefix + "HAZSZ") t.widths.house = length;
  }
  return t;
}

std::string review_reasons(std::string_view address, const AddressParts& stored,
                           const AddressParts& split, const PartWidths& widths) {
  std::string reasons;
  if (EMPTY(address)) {
    join(reasons, "üres cím");
    return reasons;
  }
  if (EMPTY(stored.type)) join(reasons, "nincs közterület-jelleg");
  if (RTRIM(split.name).size() > widths.name) join(reasons, "levágva: név");
  if (RTRIM(split.type).size() > widths.type) join(reasons, "levágva: jelleg");
  if (RTRIM(split.house).size() > widths.house) join(reasons, "levágva: házszám");
  if (!EMPTY(stored.type) && EMPTY(stored.name)) join(reasons, "üres közterület-név");
  return reasons;
}

void note_for_review(run::Run& run, const ReviewTable& t, std::string_view address,
                     const AddressParts& stored, const AddressParts& split) {
  tables::Workspace& db = run.db;
  if (db.DELETED()) return;
  std::string reasons = review_reasons(address, stored, split, t.widths);
  if (reasons.empty()) return;
  const RecordTexts record = record_texts(db, t.fields);
  const run::ReviewRow row{t.folder,
                           t.table,
                           db.RECNO(),
                           record.code,
                           std::string(ALLTRIM(address)),
                           std::string(ALLTRIM(stored.name)),
                           std::string(ALLTRIM(stored.type)),
                           std::string(ALLTRIM(stored.house)),
                           std::move(reasons),
                           review_check(record)};
  int replaced = 0;
  const std::string line = review_report_line(row, &replaced);
  run.summary.review_rows.add(line, replaced);
}

bool stored_as_split(const RecordTexts& stored, const AddressParts& split, const PartWidths& widths) {
  const auto same = [](std::string_view stored_part, std::string_view split_part, std::size_t width) {
    return ALLTRIM(stored_part) == ALLTRIM(split_part.substr(0, width));
  };
  if (!same(stored.parts[0], split.name, widths.name) || !same(stored.parts[1], split.type, widths.type) ||
      !same(stored.parts[2], split.house, widths.house)) {
    return false;
  }
  for (std::size_t i = 3; i < stored.parts.size(); ++i) {
    if (!EMPTY(stored.parts[i])) return false;
  }
  return true;
}

void review_split_table(run::Run& run, std::string_view table, const PartnerFields& fields) {
  tables::Workspace& db = run.db;
  run::RunState& st = run.state;
  const ReviewTable t = review_table(run, table, fields);
  AddressSplitter splitter(run.screen, st);
  db.DBGOTOP();
  while (!db.EOF_()) {
    if (!db.DELETED()) {
      const std::string address(RTRIM(db.FIELDGET(t.fields.address).text));
      const RecordTexts record = record_texts(db, t.fields);
      const AddressParts stored{record.parts[0], record.parts[1], record.parts[2]};
      run.screen.DEVPOS(kEchoRow, 0);
      splitter.FBONT(address);
      const AddressParts split{st.CUTCANEVE, st.CKOZTERJELLEG, st.CHAZSZAM};
      if (stored_as_split(record, split, t.widths)) {
        note_for_review(run, t, address, stored, split);
      } else if (EMPTY(stored.name) || EMPTY(stored.type)) {
        // Parts set by hand or by an apply: only what is missing counts.
        note_for_review(run, t, address, stored, stored);
      }
    }
    db.DBSKIP(1);
  }
  run.screen.SCROLL(kEchoRow, 0, kEchoRow, 79);
  run.screen.DEVPOS(kEchoRow, 0);
}

std::string review_report_line(const run::ReviewRow& r, int* replaced) {
  std::string line;
  line.reserve(256);
  for (const std::string* text : {&r.folder, &r.table}) {
    append_text_cell(line, *text, replaced);
    line += ';';
  }
  append_report_cell(line, std::to_string(r.record));
  for (const std::string* text : {&r.code, &r.address, &r.name, &r.type, &r.house}) {
    line += ';';
    append_text_cell(line, *text, replaced);
  }
  line += ';';
  append_report_cell(line, r.reasons);
  line += ';';
  line += r.check;
  line += "\r\n";
  return line;
}

int write_review_report(std::string_view path, const run::ReviewRows& rows) {
  return platform::write_file_atomic_from(path, [&rows](platform::File& f) {
    std::uint64_t at = 0;
    const auto put = [&f, &at](std::string_view piece) {
      if (f.write_at(at, piece.data(), piece.size()) != piece.size()) return f.last_error() != 0 ? f.last_error() : 1;
      at += piece.size();
      return 0;
    };
    if (const int err = put(kReviewReportHeader); err != 0) return err;
    return rows.each_piece(put);
  });
}

}  // namespace rz::conversion
