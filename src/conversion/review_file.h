// Reading back an address review report that a person edited in a
// spreadsheet and saved again: whatever encoding the spreadsheet chose
// (conversion/text_file_encoding.h), ";" "," or tab between cells (found
// from the header row), cells quoted as RFC 4180 has it (line ends inside
// them too), CR LF or LF line ends, columns found by their header names in
// any order, other columns ignored, and the ="..." form the report writes
// read back as its text (also as a spreadsheet saves it again,
// "=""1-3"""). A pure reader: it opens no file and no table.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz::conversion {

// The report's columns, by their header names (UTF-8).
inline constexpr std::string_view kFolderColumn = "Mappa";
inline constexpr std::string_view kTableColumn = "Tábla";
inline constexpr std::string_view kRecordColumn = "Rekord";
inline constexpr std::string_view kCheckColumn = "Ellenőrző";
// The part columns, in the order of the stored parts (review_check.h's
// kPartNames). A report shows the first three, a detailed one all seven.
inline constexpr std::array<std::string_view, 7> kPartColumns = {
    "Közterület neve", "Jellege", "Házszám", "Épület", "Lépcsőház", "Emelet", "Ajtó"};

// One row of the edited report. Texts in code page 852, without
// surrounding blanks.
struct ReviewFileRow {
  int line = 0;  // the file's line the row begins on (the header is line 1)
  std::string folder;
  std::string table;
  std::string record_text;   // the cell as written
  std::uint32_t record = 0;  // 0 when the cell is no record number
  std::string check;
  // The parts the row sets; nullopt for a column the file lacks (that part
  // is left alone). An empty text empties the part.
  std::array<std::optional<std::string>, 7> parts;
  // Not empty when a cell the apply uses holds a character code page 852
  // cannot store: why the row is refused (code page 852).
  std::string refusal;
};

struct ReviewFile {
  std::string encoding;  // as decode_text_file named it
  char separator = ';';
  std::vector<ReviewFileRow> rows;
  // Not empty when the whole file is refused: broken, or no review report
  // of this version (code page 852, names the line or the column).
  std::string error;
};

ReviewFile read_review_file(std::string_view bytes);

// A cell as the report wrote it: ="..." (with doubled quotes inside) gives
// the text between the quotes; any other cell stays as it is.
std::string unwrap_formula_cell(std::string_view cell);

// Whether a part (UTF-8) looks like a date a spreadsheet made of what was
// typed into it: "2026.05.02", "2026-05-02", "02/05/2026", "máj.02",
// "2-May". Such a value is refused rather than written into a table.
bool looks_like_spreadsheet_date(std::string_view utf8);

}  // namespace rz::conversion
