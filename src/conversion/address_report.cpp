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

// The code field of a table: the customer code of I_TVEVO, the partner
// code of the others.
std::string code_field(const PartnerFields& fields) {
  return fields.prefix == "S_" ? "S_VEVOS" : fields.prefix + "KOD";
}

// A field of the current record as stored, without surrounding blanks.
std::string stored_text(tables::Workspace& db, int field) {
  if (field == 0) return {};
  const Value v = db.FIELDGET(field);
  if (v.is_number()) return std::string(ALLTRIM(format_number(v.number, v.width, v.decimals)));
  return std::string(ALLTRIM(v.text));
}

void join(std::string& reasons, std::string_view reason) {
  if (!reasons.empty()) reasons += ", ";
  reasons += reason;
}

// Characters that make a report field quoted: the same bytes in code page
// 852 and in UTF-8.
constexpr std::string_view kQuoted = ";\"\r\n";

// Appends one field of a report row: quoted when it holds ";", a quote or a
// line end.
void append_csv_field(std::string& line, std::string_view utf8) {
  if (utf8.find_first_of(kQuoted) == std::string_view::npos) {
    line += utf8;
    return;
  }
  line += '"';
  for (char c : utf8) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

// Appends a code page 852 field of a report row in UTF-8.
void append_text_field(std::string& line, std::string_view cp852, int* replaced) {
  if (cp852.find_first_of(kQuoted) == std::string_view::npos) {
    platform::append_cp852_text_as_utf8(line, cp852, replaced);
    return;
  }
  append_csv_field(line, platform::cp852_text_to_utf8(cp852, replaced));
}

}  // namespace

std::string current_folder() {
  const char drive = platform::current_drive();
  return std::string(1, drive) + ":\\" + platform::current_dir(drive);
}

ReviewTable review_table(run::Run& run, std::string_view table, const PartnerFields& fields) {
  ReviewTable t{current_folder(), std::string(table), run.db.FIELDPOS(code_field(fields)), {}};
  for (const FieldDesc& f : run.db.DBSTRUCT()) {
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

std::string detailed_review_reasons(std::string_view address, const DetailedAddress& stored,
                                    const DetailedAddress& split, const PartWidths& widths) {
  std::string reasons;
  if (EMPTY(address)) {
    join(reasons, "üres cím");
    return reasons;
  }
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
  if (!EMPTY(stored.type) && EMPTY(stored.name) && !split.lot_number) join(reasons, "üres közterület-név");
  if (!split.not_understood.empty()) {
    join(reasons, "nem értelmezett: " + platform::cp852_text_to_utf8(split.not_understood, nullptr));
  }
  return reasons;
}

bool note_detailed_for_review(run::Run& run, const ReviewTable& t, std::string_view address,
                              const DetailedAddress& stored, const DetailedAddress& split) {
  tables::Workspace& db = run.db;
  if (db.DELETED()) return false;
  std::string reasons = detailed_review_reasons(address, stored, split, t.widths);
  if (reasons.empty()) return false;
  run::ReviewRow row{t.folder, t.table, db.RECNO(), stored_text(db, t.code_field),
                     std::string(ALLTRIM(address)), std::string(ALLTRIM(stored.name)),
                     std::string(ALLTRIM(stored.type)), std::string(ALLTRIM(stored.house)),
                     std::move(reasons)};
  row.building = std::string(ALLTRIM(stored.building));
  row.staircase = std::string(ALLTRIM(stored.staircase));
  row.floor = std::string(ALLTRIM(stored.floor));
  row.door = std::string(ALLTRIM(stored.door));
  int replaced = 0;
  const std::string line = review_report_line(row, &replaced, true);
  run.summary.review_rows.add(line, replaced);
  return true;
}

void note_for_review(run::Run& run, const ReviewTable& t, std::string_view address,
                     const AddressParts& stored, const AddressParts& split) {
  tables::Workspace& db = run.db;
  if (db.DELETED()) return;
  std::string reasons = review_reasons(address, stored, split, t.widths);
  if (reasons.empty()) return;
  const run::ReviewRow row{t.folder, t.table, db.RECNO(), stored_text(db, t.code_field),
                           std::string(ALLTRIM(address)), std::string(ALLTRIM(stored.name)),
                           std::string(ALLTRIM(stored.type)), std::string(ALLTRIM(stored.house)),
                           std::move(reasons)};
  int replaced = 0;
  const std::string line = review_report_line(row, &replaced);
  run.summary.review_rows.add(line, replaced);
}

void review_split_table(run::Run& run, std::string_view table, const PartnerFields& fields) {
  tables::Workspace& db = run.db;
  run::RunState& st = run.state;
  const ReviewTable t = review_table(run, table, fields);
  // Field positions looked up once for the whole table.
  const int address_field = db.FIELDPOS(fields.address);
  const int ktnev = db.FIELDPOS(fields.prefix + "KTNEV");
  const int ktjel = db.FIELDPOS(fields.prefix + "KTJEL");
  const int hazsz = db.FIELDPOS(fields.prefix + "HAZSZ");
  AddressSplitter splitter(run.screen, st);
  db.DBGOTOP();
  while (!db.EOF_()) {
    if (!db.DELETED()) {
      const std::string address(RTRIM(db.FIELDGET(address_field).text));
      const AddressParts stored{db.FIELDGET(ktnev).text, db.FIELDGET(ktjel).text, db.FIELDGET(hazsz).text};
      run.screen.DEVPOS(kEchoRow, 0);
      splitter.FBONT(address);
      const AddressParts split{st.CUTCANEVE, st.CKOZTERJELLEG, st.CHAZSZAM};
      note_for_review(run, t, address, stored, split);
    }
    db.DBSKIP(1);
  }
  run.screen.SCROLL(kEchoRow, 0, kEchoRow, 79);
  run.screen.DEVPOS(kEchoRow, 0);
}

std::string review_report_line(const run::ReviewRow& r, int* replaced, bool detailed) {
  std::string line;
  line.reserve(256);
  for (const std::string* text : {&r.folder, &r.table}) {
    append_text_field(line, *text, replaced);
    line += ';';
  }
  line += std::to_string(r.record);
  for (const std::string* text : {&r.code, &r.address, &r.name, &r.type, &r.house}) {
    line += ';';
    append_text_field(line, *text, replaced);
  }
  if (detailed) {
    for (const std::string* text : {&r.building, &r.staircase, &r.floor, &r.door}) {
      line += ';';
      append_text_field(line, *text, replaced);
    }
  }
  line += ';';
  append_csv_field(line, r.reasons);
  line += "\r\n";
  return line;
}

int write_review_report(std::string_view path, const run::ReviewRows& rows, bool detailed) {
  return platform::write_file_atomic_from(path, [&rows, detailed](platform::File& f) {
    std::uint64_t at = 0;
    const auto put = [&f, &at](std::string_view piece) {
      if (f.write_at(at, piece.data(), piece.size()) != piece.size()) return f.last_error() != 0 ? f.last_error() : 1;
      at += piece.size();
      return 0;
    };
    if (const int err = put(detailed ? kDetailedReviewReportHeader : kReviewReportHeader); err != 0) return err;
    return rows.each_piece(put);
  });
}

}  // namespace rz::conversion
