#include "conversion/variant_matcher.h"

#include <algorithm>
#include <stdexcept>

namespace rz::conversion {
namespace {
// The root is never a child: 0 marks "no child" while the trie is built.
constexpr std::uint32_t kAbsent = 0;
}  // namespace

VariantMatcher::VariantMatcher(const std::vector<std::string>& patterns) {
  if (patterns.size() >= kNoRank) throw std::length_error("too many patterns");
  for (const std::string& p : patterns)
    for (char c : p) {
      std::uint8_t& col = column_[static_cast<std::uint8_t>(c)];
      if (col == 0) col = static_cast<std::uint8_t>(columns_++);
    }
  const auto grow = [this] {
    next_.resize(next_.size() + columns_, kAbsent);
    best_.push_back(kNoRank);
  };
  grow();  // the root
  length_.reserve(patterns.size());
  for (std::size_t rank = 0; rank < patterns.size(); ++rank) {
    const std::string& p = patterns[rank];
    length_.push_back(static_cast<std::uint32_t>(p.size()));
    if (p.empty()) continue;
    State s = 0;
    for (char c : p) {
      const std::size_t at = s * columns_ + column_[static_cast<std::uint8_t>(c)];
      if (next_[at] == kAbsent) {
        next_[at] = static_cast<State>(best_.size());
        grow();
      }
      s = next_[s * columns_ + column_[static_cast<std::uint8_t>(c)]];
    }
    best_[s] = std::min(best_[s], static_cast<std::uint32_t>(rank));
  }

  // Breadth first: each state's fall-back (the longest proper suffix that is
  // also a prefix) is settled before its children, so a missing transition
  // can be copied from the fall-back's, and the lowest rank ending in a
  // state takes in those of its suffixes.
  std::vector<State> fallback(best_.size(), 0);
  std::vector<State> queue;
  queue.reserve(best_.size());
  for (std::size_t c = 0; c < columns_; ++c) {
    const State child = next_[c];
    if (child != kAbsent) queue.push_back(child);  // fall-back: the root
  }
  for (std::size_t head = 0; head < queue.size(); ++head) {
    const State s = queue[head];
    best_[s] = std::min(best_[s], best_[fallback[s]]);
    for (std::size_t c = 0; c < columns_; ++c) {
      State& to = next_[s * columns_ + c];
      const State via_fallback = next_[fallback[s] * columns_ + c];
      if (to == kAbsent) {
        to = via_fallback;
      } else {
        fallback[to] = via_fallback;
        queue.push_back(to);
      }
    }
  }
}

VariantMatcher::Match VariantMatcher::find(std::string_view text) const {
  std::uint32_t best = kNoRank;
  std::size_t end = 0;
  State s = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    s = next_[s * columns_ + column_[static_cast<std::uint8_t>(text[i])]];
    // Strictly lower only: a pattern's first end is its first occurrence.
    if (best_[s] < best) {
      best = best_[s];
      end = i + 1;
    }
  }
  if (best == kNoRank) return {};
  return {best, end - length_[best]};
}

}  // namespace rz::conversion
