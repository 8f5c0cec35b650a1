// Addresses of any bytes: the detailed split must end, and what it gives
// must keep its promises: the name, the building, the staircase and the door
// are pieces of the address; the house number too, or the lot number and
// the rest not understood; the floor a piece or a written-out floor.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "conversion/detailed_address.h"

namespace {

bool piece_of(std::string_view address, const std::string& part) {
  return part.empty() || address.find(part) != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view address(reinterpret_cast<const char*>(data), size);
  const rz::conversion::DetailedAddress d = rz::conversion::split_detailed(address);
  for (const std::string* part : {&d.name, &d.building, &d.staircase, &d.door}) {
    if (!piece_of(address, *part)) std::abort();
  }
  if (!d.lot_number && !piece_of(address, d.house)) std::abort();
  if (!d.not_understood.empty()) {
    if (!piece_of(address, d.not_understood)) std::abort();
    if (d.house.find(d.not_understood) == std::string::npos) std::abort();
  }
  if (d.post_office_box && !(d.type.empty() && d.house.empty())) std::abort();
  if (d.type.empty() && !d.house.empty()) std::abort();
  if (!d.floor.empty() && !piece_of(address, d.floor) && d.floor.size() < 5) std::abort();
  return 0;
}
