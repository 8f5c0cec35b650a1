// The address splitter (FBONT): finds the public-space type word of a street
// address with the public-space type table and splits the address into the
// public-space name, the canonical type and the rest (the house number).
// Every entry and variant it tries is echoed on screen row 22.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rz::console {
class Screen;
}
namespace rz::run {
struct Run;
struct RunState;
}

namespace rz::conversion {

// The row where the caller prints the address and the splitter echoes.
inline constexpr int kEchoRow = 22;

class AddressSplitter {
 public:
  // Takes the built table from state.AKTJELLEG and splits its entries once.
  // REQUIRES: AKTJELLEG is built and stays unchanged while this object lives.
  AddressSplitter(console::Screen& screen, run::RunState& state);
  AddressSplitter(const AddressSplitter&) = delete;
  AddressSplitter& operator=(const AddressSplitter&) = delete;

  // Splits `address` (trailing blanks already removed by the caller) into
  // CUTCANEVE, CKOZTERJELLEG and CHAZSZAM, echoing from one column right of
  // the cursor on row 22; returns CUTCANEVE.
  const std::string& FBONT(std::string_view address);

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

  console::Screen& screen_;
  run::RunState& state_;
  std::vector<Entry> entries_;
};

// FBONT with the table split for this one call (callers that split many
// addresses keep an AddressSplitter instead).
std::string FBONT(run::Run& run, std::string_view address);

}  // namespace rz::conversion
