#include "conversion/detailed_table_split.h"

#include <utility>

#include "base/cp852_text.h"
#include "base/text_rules.h"
#include "console/screen.h"
#include "conversion/address_report.h"
#include "conversion/address_splitter.h"
#include "conversion/detailed_address.h"
#include "run/run.h"
#include "tables/workspace.h"

namespace rz::conversion {

namespace {

using tables::Workspace;

constexpr const char* kParts[] = {"KTNEV", "KTJEL", "HAZSZ", "EPLET", "LPHAZ", "SZINT", "AJTOS"};
constexpr std::size_t kPlainParts = 3;

// The seven part fields of the table open in the current area, by position
// (0: the table lacks it), with the review context of the table.
class TableParts {
 public:
  TableParts(run::Run& run, std::string_view table, const PartnerFields& fields,
             const PublicSpaceTable& AKTJELLEG)
      : run_(run), review_(review_table(run, table, fields)), splitter_(run.screen, AKTJELLEG) {
    address_ = run.db.FIELDPOS(fields.address);
    for (std::size_t i = 0; i < 7; ++i) field_[i] = run.db.FIELDPOS(fields.prefix + kParts[i]);
  }

  std::string address() const { return std::string(RTRIM(run_.db.FIELDGET(address_).text)); }

  // The parts of the current record as stored.
  DetailedAddress stored() const {
    DetailedAddress d;
    std::string* parts[] = {&d.name, &d.type, &d.house, &d.building, &d.staircase, &d.floor, &d.door};
    for (std::size_t i = 0; i < 7; ++i) {
      if (field_[i] != 0) *parts[i] = std::string(RTRIM(run_.db.FIELDGET(field_[i]).text));
    }
    return d;
  }

  // Whether the stored parts are what the plain split gives for `address`
  // today, and the four other parts empty: nobody has edited them.
  bool as_the_plain_split_left(const std::string& address, const DetailedAddress& stored) {
    return stored_as_split({stored.name, stored.type, stored.house, stored.building, stored.staircase,
                            stored.floor, stored.door},
                           splitter_.FBONT(address), review_.widths);
  }

  // The detailed split of `address`; a post-office box keeps the plain
  // split's three parts.
  DetailedAddress split(const std::string& address) {
    DetailedAddress d = split_detailed(address);
    if (d.post_office_box) {
      AddressParts plain = splitter_.FBONT(address);
      d.name = std::move(plain.name);
      d.type = std::move(plain.type);
      d.house = std::move(plain.house);
    }
    return d;
  }

  // Writes the seven parts into the current record (each cut to its field,
  // as every assignment is) and notes the record when it needs a look.
  void put(const std::string& address, const DetailedAddress& d) {
    const std::string* parts[] = {&d.name, &d.type, &d.house, &d.building, &d.staircase, &d.floor, &d.door};
    for (std::size_t i = 0; i < 7; ++i) {
      if (field_[i] != 0) run_.db.FIELDPUT(field_[i], Value::Text(*parts[i]));
    }
    note(address, d);
  }

  // Notes a record whose parts are the detailed split `d` when it needs a
  // look.
  void note(const std::string& address, const DetailedAddress& d) {
    ++run_.summary.addresses_detailed;
    if (note_detailed_for_review(run_, review_, address, as_stored(d), d))
      ++run_.summary.addresses_detailed_to_check;
  }

  // A record whose edited parts stay: noted only when they themselves need
  // a look.
  void judge_kept(const std::string& address, const DetailedAddress& stored) {
    if (!edited_parts_need_a_look(stored.name, stored.type)) return;
    DetailedAddress as_kept = stored;
    as_kept.lot_number = stored.type == kLotNumberType;
    if (note_detailed_for_review(run_, review_, address, stored, as_kept))
      ++run_.summary.addresses_detailed_to_check;
  }

  // The parts as the fields hold them: each cut to its width.
  DetailedAddress as_stored(const DetailedAddress& d) const {
    const PartWidths& w = review_.widths;
    DetailedAddress s;
    s.name = d.name.substr(0, w.name);
    s.type = d.type.substr(0, w.type);
    s.house = d.house.substr(0, w.house);
    s.building = d.building.substr(0, w.building);
    s.staircase = d.staircase.substr(0, w.staircase);
    s.floor = d.floor.substr(0, w.floor);
    s.door = d.door.substr(0, w.door);
    return s;
  }

 private:
  run::Run& run_;
  ReviewTable review_;
  AddressSplitter splitter_;
  int address_ = 0;
  int field_[7] = {};
};

// Row 22: the address and its parts, once per record.
void echo_parts(console::Screen& screen, const std::string& address, const DetailedAddress& d) {
  std::string line = address + " =";
  for (const std::string* part : {&d.name, &d.type, &d.house, &d.building, &d.staircase, &d.floor, &d.door}) {
    if (part->empty()) continue;
    line += ' ';
    line += *part;
    line += " |";
  }
  if (line.back() == '|') line.pop_back();
  screen.SCROLL(kEchoRow, 1, kEchoRow, 79);
  screen.DEVPOS(kEchoRow, 1);
  screen.DEVOUT(line);
}

// Whether writing `d` leaves the parts `stored` as they are.
bool same_parts(const DetailedAddress& d, const DetailedAddress& stored) {
  return RTRIM(d.name) == stored.name && RTRIM(d.type) == stored.type && RTRIM(d.house) == stored.house &&
         RTRIM(d.building) == stored.building && RTRIM(d.staircase) == stored.staircase &&
         RTRIM(d.floor) == stored.floor && RTRIM(d.door) == stored.door;
}

void clear_echo_row(console::Screen& screen) {
  screen.SCROLL(kEchoRow, 0, kEchoRow, 79);
  screen.DEVPOS(kEchoRow, 0);
}

}  // namespace

std::vector<std::string> part_field_names(const PartnerFields& fields, bool detailed) {
  std::vector<std::string> names;
  for (const char* part : kParts) {
    if (names.size() == kPlainParts && !detailed) break;
    names.push_back(fields.prefix + part);
  }
  return names;
}

void split_addresses_in_detail(run::Run& run, std::string_view table, const PartnerFields& fields,
                               const PublicSpaceTable& AKTJELLEG) {
  Workspace& db = run.db;
  TableParts parts(run, table, fields, AKTJELLEG);
  db.DBGOTOP();
  while (!db.EOF_()) {
    const std::string address = parts.address();
    const DetailedAddress d = parts.split(address);
    echo_parts(run.screen, address, d);
    parts.put(address, d);
    db.DBSKIP(1);
  }
  clear_echo_row(run.screen);
}

Rewrite split_again_in_detail(run::Run& run, std::string_view table, const PartnerFields& fields,
                              const PublicSpaceTable& AKTJELLEG) {
  Workspace& db = run.db;
  return rewrite_table(run, table, part_field_names(fields, true), [&] {
    TableParts parts(run, table, fields, AKTJELLEG);
    bool changed = false;
    db.DBGOTOP();
    while (!db.EOF_()) {
      const std::string address = parts.address();
      const DetailedAddress stored = parts.stored();
      const bool unedited = parts.as_the_plain_split_left(address, stored);
      const DetailedAddress d = parts.split(address);
      if (unedited) {
        echo_parts(run.screen, address, d);
        parts.put(address, d);
        changed = changed || !same_parts(d, stored);
      } else if (same_parts(parts.as_stored(d), stored)) {
        // As a detailed split left it: judged as it was then.
        echo_parts(run.screen, address, d);
        parts.note(address, d);
      } else {
        // Edited by hand: kept, and judged as it is.
        echo_parts(run.screen, address, stored);
        parts.judge_kept(address, stored);
      }
      db.DBSKIP(1);
    }
    clear_echo_row(run.screen);
    return changed;
  });
}

}  // namespace rz::conversion
