// The public-space type table (AKTJELLEG): the type words of Hungarian street
// addresses ("utca", "tér", "út", ...) with their spelling variants, each
// entry a run of variants closed by "|". The order decides which type the
// address splitter recognises.
#pragma once

#include <string>
#include <vector>

namespace rz::conversion {

inline constexpr int kPublicSpaceTypeCount = 177;

// The stored entries in table order, code page 852, without upper-case copies.
const std::vector<std::string>& stored_public_space_types();

// The built table (AKTJELLEG), one text per entry. Built once at start-up
// and only read after that: the address splitter is given it.
using PublicSpaceTable = std::vector<std::string>;

// Builds AKTJELLEG: the stored entries, each followed directly by its
// upper-case copy. Starts from the stored list on every call.
PublicSpaceTable FKOZTERULETEK();

}  // namespace rz::conversion
