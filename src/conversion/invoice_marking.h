// Marking of invoiced customers (FERINTETTSEG): on request, every customer
// whose code has an invoice in I_SZAMF (found through its index I_SZAMFV)
// gets "* " in front of its S_KERUL field, and the count is reported.
#pragma once

#include <string>

namespace rz::run {
struct Run;
}

namespace rz::conversion {

// The seek key of a customer code in I_SZAMFV: "K" and the code as a whole
// number right-aligned in 4 characters ("K  12"; "K****" when too wide).
std::string invoice_seek_key(double customer_code);

// Asks whether to mark, marks, closes every table, reports the count; the
// question and the summary name the current folder.
// REQUIRES: the data folder is current and the default table directory
// (FLIBCHANGE made it so), and I_TVEVO is open exclusively under the alias
// "tvevo".
void FERINTETTSEG(run::Run& run);

}  // namespace rz::conversion
