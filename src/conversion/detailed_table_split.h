// The detailed split of the customer and partner tables (--detailed): every
// address split by split_detailed into all seven part fields, the records
// that still need a look noted for the review report, each address and its
// parts shown once on row 22. Also the tables an earlier run split: a record
// whose three stored parts are still what the plain split gives for its
// address (nobody edited them) is split again in detail, one whose parts
// were edited keeps them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "conversion/partner_table.h"
#include "conversion/table_rewrite.h"
#include "run/run_summary.h"

namespace rz::run {
struct Run;
}

namespace rz::conversion {

// The names of the part fields a split writes: the three of the plain split,
// or all seven in detail.
std::vector<std::string> part_field_names(const PartnerFields& fields, bool detailed);

// The detailed split's counts, taken back with the review rows of a table
// that stays as it was.
struct DetailedCounts {
  explicit DetailedCounts(const run::RunSummary& s)
      : split(s.addresses_detailed), to_check(s.addresses_detailed_to_check) {}
  void restore(run::RunSummary& s) const {
    s.addresses_detailed = split;
    s.addresses_detailed_to_check = to_check;
  }
  int split, to_check;
};

// Splits every visible record of the table open in the current area in
// detail and notes those that need a look under `table`. A post-office box
// keeps the plain split's parts (split with AKTJELLEG). Leaves row 22 blank,
// the cursor at its start.
void split_addresses_in_detail(run::Run& run, std::string_view table, const PartnerFields& fields,
                               const PublicSpaceTable& AKTJELLEG);

// A table an earlier run split, rewritten in place (rewrite_table) where a
// record's parts are still the plain split's; every record is judged for
// the review report: one split in detail as such (also when an earlier
// detailed split left it so), one edited by hand only for no type or an
// empty name. A table where no record changes is not rewritten (the outcome
// is then `abandoned`). REQUIRES: the table, of the current folder (made
// current by FLIBCHANGE), is not open.
Rewrite split_again_in_detail(run::Run& run, std::string_view table, const PartnerFields& fields,
                              const PublicSpaceTable& AKTJELLEG);

}  // namespace rz::conversion
