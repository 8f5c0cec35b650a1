// The address review report: which records of a split table need a look by
// hand (no public-space type found, a part cut to its field's width, no
// public-space name, no address), and the report file as a spreadsheet
// opens it (UTF-8 with a byte-order mark, ";" between fields, CR LF). Each
// row ends with the record's check (conversion/review_check.h), by which an
// edited report is written back (--apply-review).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/address_splitter.h"
#include "conversion/detailed_address.h"
#include "conversion/partner_table.h"
#include "conversion/review_check.h"
#include "run/run_summary.h"

namespace rz::driver {
struct Run;
}

namespace rz::conversion {

inline constexpr std::string_view kReportName = "RIREZODO_CIMEK.CSV";
// A preview's report, beside its log.
inline constexpr std::string_view kPreviewReportName = "RIREZODO_PROBA_CIMEK.CSV";

// The current directory as a Windows path ("C:\ADAT", "C:\" at a root):
// while a folder is prepared, the one FLIBCHANGE made current, by which the
// summary and the review rows name it.
std::string current_folder();

// The widths of the part fields (0: the table has no such field).
struct PartWidths {
  std::size_t name = 0, type = 0, house = 0;
  std::size_t building = 0, staircase = 0, floor = 0, door = 0;
};

// What the review rows of one table share, found once for the table open in
// the current area (of the current folder).
struct ReviewTable {
  std::string folder;  // current_folder()
  std::string table;
  RecordFields fields;  // what the rows show and the check sums up
  PartWidths widths;
};
ReviewTable review_table(run::Run& run, std::string_view table, const PartnerFields& fields);

// The reasons an address needs a look, joined with ", " (empty when none).
// `stored` are the parts as written, `split` what the splitter gives for the
// address (longer than the field when it was cut).
std::string review_reasons(std::string_view address, const AddressParts& stored,
                           const AddressParts& split, const PartWidths& widths);

// Judges the current record of the table open in the current area and adds
// a row to the run's review list when it needs a look. Deleted records are
// passed over.
void note_for_review(run::Run& run, const ReviewTable& t, std::string_view address,
                     const AddressParts& stored, const AddressParts& split);

// The reasons an address split in detail needs a look, joined with ", "
// (empty when none): no type ("postafiók" for a post-office box, which is
// not split), a part cut to its field, an empty name (a lot number may have
// none), a rest not understood ("nem értelmezett: " and the rest). `stored`
// are the parts as written, `split` what the detailed split gives (for a
// post-office box: the three parts of the plain split).
std::string detailed_review_reasons(std::string_view address, const DetailedAddress& stored,
                                    const DetailedAddress& split, const PartWidths& widths);

// Judges the current record after a detailed split and adds a row, with the
// four more parts, to the run's review list when it needs a look. Returns
// whether it did. Deleted records are passed over.
bool note_detailed_for_review(run::Run& run, const ReviewTable& t, std::string_view address,
                              const DetailedAddress& stored, const DetailedAddress& split);

// A table an earlier run split holds records of two kinds. One whose stored
// parts (trimmed, in the order of kPartNames) are the ones the plain split
// gives for its address today, each cut to its field's width, and the four
// parts that split leaves alone empty: nobody has edited it, and it is
// judged (or, with --detailed, split again) as a fresh split would be.
bool stored_as_split(const std::array<std::string, 7>& stored, const AddressParts& split,
                     const PartWidths& widths);

// Parts that differ were set by hand or by --apply-review (or, seen without
// --detailed, by a detailed split): they stay, and the record is listed only
// when they themselves need a look, with no type or an empty name (a lot
// number has none).
bool edited_parts_need_a_look(std::string_view name, std::string_view type);

// Judges every record of an already split table (open in the current area)
// by the two rules above, splitting its addresses with AKTJELLEG.
void review_split_table(run::Run& run, std::string_view table, const PartnerFields& fields,
                        const PublicSpaceTable& AKTJELLEG);

// The report's first bytes: the UTF-8 byte-order mark and the header row.
inline constexpr std::string_view kReviewReportHeader =
    "\xEF\xBB\xBFMappa;Tábla;Rekord;Kód;Eredeti cím;Közterület neve;Jellege;Házszám;Ok;Ellenőrző\r\n";

// Whether a spreadsheet opening the report would take the cell for a number,
// a date, a time, a logical value or a formula: a text with a digit in it,
// one beginning with = + - or @, or IGAZ / HAMIS / TRUE / FALSE. Such a cell
// is written as ="..." and shown and saved as the text.
bool spreadsheet_would_convert(std::string_view utf8);

// Appends one cell of a report row (UTF-8): as ="..." when a spreadsheet
// would convert it, quoted when it holds a separator a spreadsheet may use
// (";", ",", tab), a quote or a line end.
void append_report_cell(std::string& line, std::string_view utf8);

// The header of the report of a detailed split: four more columns after
// the house number.
inline constexpr std::string_view kDetailedReviewReportHeader =
    "\xEF\xBB\xBFMappa;Tábla;Rekord;Kód;Eredeti cím;Közterület neve;Jellege;Házszám;"
    "Épület;Lépcsőház;Emelet;Ajtó;Ok;Ellenőrző\r\n";

// One row of the report as its line (UTF-8, CR LF); with `detailed` the
// building, staircase, floor and door after the house number. `replaced` is
// increased by the number of bytes that have no character (written as
// U+FFFD).
std::string review_report_line(const run::ReviewRow& row, int* replaced, bool detailed = false);

// Writes the report, the header and the rows, in one atomic replacement;
// with `detailed` the header of the detailed report. Returns 0 or the error
// number.
int write_review_report(std::string_view path, const run::ReviewRows& rows, bool detailed = false);

}  // namespace rz::conversion
