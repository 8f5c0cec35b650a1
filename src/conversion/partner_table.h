// Extension of a partner table (I_TVEVO customers, I_PARTN partners): eight
// address-component fields are added, the index files re-created, and the
// free-text street address of every record split into public-space name,
// type and house number (FVEVOPARTNSTRUK).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"
#include "conversion/public_space_types.h"

namespace rz::run {
struct Run;
}

namespace rz::conversion {

// Field-name prefix and address field of a table: "S_" and S_VECI2 for a
// name beginning with "I_TVEVO", "R_" and R_UTCAN for any other.
struct PartnerFields {
  std::string prefix;
  std::string address;
};
PartnerFields partner_fields(std::string_view table);

// The eight address-component fields the extension adds (AVEVOSTRUBOVITES),
// in their order, named with `prefix` ("S_KERUL" ... "S_AJTOS").
std::vector<FieldDesc> added_fields(std::string_view prefix);

// Extends, re-indexes and splits the named table of the current folder (see
// partner_table.cpp for the steps), splitting with the public-space table
// AKTJELLEG. A table that cannot be worked on safely is reported with a
// progress line and left as it was. Always true.
// REQUIRES: the data folder is the current and the default table directory
// (FLIBCHANGE made it so), and no area holds the alias "tvevo".
bool FVEVOPARTNSTRUK(run::Run& run, std::string_view table, const PublicSpaceTable& AKTJELLEG);

}  // namespace rz::conversion
