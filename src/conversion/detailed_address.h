// The detailed address split: a street address split as a person reads it
// into the eight parts of a detailed address that the partner tables hold
// (public-space name, type, house number, building, staircase, floor, door;
// a lot number stands in the house number under the type "hrsz."). A pure
// function of the address: no screen, no table.
//
// The type is the first type word (public_space_words.h, whole words, any
// letter case, with or without accents) after the first word, followed by a house number, a lot
// number or a building, staircase, floor or door part; failing that, the
// last type word before any number that ends the address or stands before a
// comma. A capital with a period is a person's initial ("Kossuth L."), but
// "U." before a number or at the end is "utca". What follows the type is
// read into the parts; a rest that cannot be read stays whole in the house
// number and is reported. Nothing of the address is lost but blanks,
// commas and the markers the parts' fields stand for ("ép.", "lph.", "em.",
// "ajtó", "a.", "hrsz.").
#pragma once

#include <string>
#include <string_view>

namespace rz::conversion {

// The type a lot number stands under.
inline constexpr std::string_view kLotNumberType = "hrsz.";

struct DetailedAddress {
  std::string name;   // as written, blanks trimmed at both ends
  std::string type;   // as NAV spells it, lower case; "hrsz." for a lot number
  std::string house;  // "12", "12/A", "12-14"; the lot number; or what was not understood
  std::string building, staircase, floor, door;
  bool post_office_box = false;  // not split: the whole address is the name
  bool lot_number = false;
  // The rest after the type that could not be read (it stands in `house`),
  // empty when everything was read.
  std::string not_understood;

  friend bool operator==(const DetailedAddress&, const DetailedAddress&) = default;
};

// Splits `address` (code page 852, as stored) in detail.
DetailedAddress split_detailed(std::string_view address);

}  // namespace rz::conversion
