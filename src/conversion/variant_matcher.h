// Finds, in one pass over a text, which of many ranked patterns occurs with
// the lowest rank, and where it first occurs: the answer of trying the
// patterns one by one in rank order with a plain search, at the cost of one
// table look-up per byte of the text. Built once from the patterns (an
// automaton over all of them that keeps, for each state, the lowest rank of
// the patterns ending there).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rz::conversion {

class VariantMatcher {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  struct Match {
    std::size_t rank = kNone;  // index of the pattern in the list given; kNone: none occurs
    std::size_t pos = 0;       // where its first occurrence starts
  };

  // `patterns` in rank order; empty patterns never match.
  explicit VariantMatcher(const std::vector<std::string>& patterns);

  // The lowest-ranked pattern occurring in `text` and its first occurrence.
  Match find(std::string_view text) const;

  std::size_t states() const { return best_.size(); }

 private:
  using State = std::uint32_t;
  static constexpr std::uint32_t kNoRank = UINT32_MAX;

  // Byte -> column of the transition table (0: a byte no pattern holds).
  std::uint8_t column_[256] = {};
  std::size_t columns_ = 1;
  // next_[state * columns_ + column]: complete transitions (no fall-back
  // walks while searching).
  std::vector<State> next_;
  // Lowest rank among the patterns that end in each state, kNoRank if none.
  std::vector<std::uint32_t> best_;
  std::vector<std::uint32_t> length_;  // pattern length by rank
};

}  // namespace rz::conversion
