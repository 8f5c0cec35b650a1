// The address splitter (FBONT): finds the public-space type word of a street
// address with the public-space type table and splits the address into the
// public-space name, the canonical type and the rest (the house number).
// Every entry and variant it tries is echoed on screen row 22.
//
// The echo is applied once the search is over: each echo write clears row 22
// from its own column to the edge, so the entry and the variant tried last
// decide the row and the cursor, and writing just those two leaves the same
// cells and cursor as echoing every try. Nothing can look at the screen
// while a split runs but a device refresh, and that can only catch the row
// with the last entry written and its variant not yet, a state the echo of
// every try passes through as well.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "conversion/public_space_types.h"
#include "conversion/variant_matcher.h"

namespace rz::console {
class Screen;
}

namespace rz::conversion {

// The row where the caller prints the address and the splitter echoes.
inline constexpr int kEchoRow = 22;

// The three parts of an address: as split, or as stored in the table.
struct AddressParts {
  std::string name;   // the public-space name (CUTCANEVE)
  std::string type;   // the canonical public-space type (CKOZTERJELLEG)
  std::string house;  // the rest, the house number (CHAZSZAM)
};

class AddressSplitter {
 public:
  // Splits the entries of the built table once.
  AddressSplitter(console::Screen& screen, const PublicSpaceTable& AKTJELLEG);
  AddressSplitter(const AddressSplitter&) = delete;
  AddressSplitter& operator=(const AddressSplitter&) = delete;

  // Splits `address` (trailing blanks already removed by the caller) into
  // its three parts, echoing from one column right of the cursor on row 22.
  // Without a type found the name is the address with trailing blanks
  // removed, and type and house number are empty.
  AddressParts FBONT(std::string_view address);

 private:
  struct Variant {
    std::string text;  // with its blanks, as between the "|" characters
    std::string echo;  // "=" + text + "="
    std::string padded_echo;  // echo followed by a screen width of blanks
  };
  struct Entry {
    std::string text;       // the whole built entry, as echoed
    std::string padded;     // text followed by a screen width of blanks
    std::string canonical;  // first variant without surrounding blanks
    std::vector<Variant> variants;
  };
  // Where a variant stands in the table, by its rank in the matcher.
  struct Place {
    std::size_t entry, variant;
  };

  // The entries of the table, each split into its variants.
  static std::vector<Entry> split_table(const std::vector<std::string>& table);
  // Every variant of every entry, in table order (the rank order).
  static std::vector<std::string> ranked_variants(const std::vector<Entry>& entries);

  console::Screen& screen_;
  std::vector<Entry> entries_;
  std::vector<Place> places_;
  VariantMatcher matcher_;
};

// FBONT with the table split for this one call (callers that split many
// addresses keep an AddressSplitter instead).
AddressParts FBONT(console::Screen& screen, const PublicSpaceTable& AKTJELLEG, std::string_view address);

}  // namespace rz::conversion
