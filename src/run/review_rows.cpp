#include "run/review_rows.h"

#include <algorithm>
#include <vector>

#include "platform/fs.h"

namespace rz::run {

namespace {

// Lines kept in memory before they go to the temporary file.
constexpr std::size_t kPendingBound = 1 << 20;
constexpr std::size_t kReadBlock = 1 << 16;

}  // namespace

ReviewRows::ReviewRows() = default;
ReviewRows::~ReviewRows() = default;
ReviewRows::ReviewRows(ReviewRows&&) noexcept = default;
ReviewRows& ReviewRows::operator=(ReviewRows&&) noexcept = default;

void ReviewRows::add(std::string_view line, int replaced) {
  pending_ += line;
  ++rows_;
  replaced_ += replaced;
  if (pending_.size() >= kPendingBound) spill();
}

// Moves the pending lines to the temporary file; when there is none to be
// had, or a write fails, they simply stay in memory.
void ReviewRows::spill() {
  if (file_failed_) return;
  if (!file_) {
    platform::TempFile t = platform::create_temp_file();
    if (!t.file) {
      file_failed_ = true;
      return;
    }
    file_ = std::move(t.file);
  }
  if (file_->write_at(spilled_, pending_.data(), pending_.size()) != pending_.size()) {
    // What the file holds stays valid; these lines go on in memory.
    file_failed_ = true;
    return;
  }
  spilled_ += pending_.size();
  pending_.clear();
}

void ReviewRows::take_back(const Mark& m) {
  if (m.rows >= rows_) return;
  rows_ = m.rows;
  replaced_ = m.replaced;
  if (m.bytes >= spilled_) {
    pending_.resize(static_cast<std::size_t>(m.bytes - spilled_));
    return;
  }
  // Back into the spilled part: what lies beyond the mark is written over.
  spilled_ = m.bytes;
  pending_.clear();
}

int ReviewRows::each_piece(const std::function<int(std::string_view)>& out) const {
  if (spilled_ > 0) {
    std::vector<char> block(kReadBlock);
    for (std::uint64_t at = 0; at < spilled_;) {
      const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(kReadBlock, spilled_ - at));
      const std::size_t got = file_->read_at(at, block.data(), want);
      if (got != want) return file_->last_error() != 0 ? file_->last_error() : 1;
      if (const int err = out(std::string_view(block.data(), got)); err != 0) return err;
      at += got;
    }
  }
  return pending_.empty() ? 0 : out(pending_);
}

}  // namespace rz::run
