// The check of a review report row: a short sum of what the record held
// when the report was written (its code, its address and all seven stored
// address parts, each without surrounding blanks), so that an edited report
// is written back only into records that are still as the report saw them.
//
// Eight characters: a consonant first, then consonants and digits. No
// spreadsheet takes such a cell for a number, a date, a month name or a
// logical value, so it comes back from Excel or LibreOffice as it went.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "conversion/partner_table.h"

namespace rz::tables {
class Workspace;
}

namespace rz::conversion {

// The seven stored address parts, by the names that follow the table's
// field-name prefix, in the order of the report's columns.
inline constexpr std::array<std::string_view, 7> kPartNames = {"KTNEV", "KTJEL", "HAZSZ", "EPLET",
                                                                "LPHAZ", "SZINT", "AJTOS"};
inline constexpr std::size_t kCheckLength = 8;

// What the check sums up, each text in code page 852, trimmed.
struct RecordTexts {
  std::string code;
  std::string address;
  std::array<std::string, 7> parts;  // in the order of kPartNames
};

std::string review_check(const RecordTexts& record);

// Positions of the fields a check reads in the table open in the current
// area (0 for a field the table lacks).
struct RecordFields {
  int code = 0;
  int address = 0;
  std::array<int, 7> parts{};
};
RecordFields record_fields(tables::Workspace& db, const PartnerFields& fields);

// The customer or partner code field of a table: S_VEVOS in I_TVEVO, the
// prefix and KOD in the others.
std::string code_field(const PartnerFields& fields);

// The texts of the current record, trimmed. A numeric field left blank
// reads as the empty text, not as 0.
RecordTexts record_texts(tables::Workspace& db, const RecordFields& f);

}  // namespace rz::conversion
