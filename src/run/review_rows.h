// The rows of the address review report as their finished lines, in the
// order noted. Up to a bound they are kept in memory, beyond it in an
// unnamed temporary file, so that a run over tables of any size needs
// bounded memory for them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace rz::platform {
class File;
}

namespace rz::run {

class ReviewRows {
 public:
  // Where the rows stood; rows noted after it can be taken back.
  struct Mark {
    std::size_t rows = 0;
    std::uint64_t bytes = 0;
    int replaced = 0;
  };

  ReviewRows();
  ~ReviewRows();
  ReviewRows(ReviewRows&&) noexcept;
  ReviewRows& operator=(ReviewRows&&) noexcept;

  // Notes one finished line (its line end included) with the number of
  // bytes of it that had no character (written as U+FFFD).
  void add(std::string_view line, int replaced);
  std::size_t size() const { return rows_; }
  bool empty() const { return rows_ == 0; }
  // Bytes without a character in the rows noted.
  int replaced_bytes() const { return replaced_; }
  Mark mark() const { return {rows_, spilled_ + pending_.size(), replaced_}; }
  // Takes back every row noted after `m`.
  void take_back(const Mark& m);
  // Hands the lines to `out` in order, in pieces; stops at the first
  // non-zero result and returns it (or a read error), 0 when all went.
  int each_piece(const std::function<int(std::string_view)>& out) const;

 private:
  void spill();

  std::size_t rows_ = 0;
  int replaced_ = 0;
  std::string pending_;                   // the lines after the spilled ones
  std::unique_ptr<platform::File> file_;  // the spilled lines, when any
  std::uint64_t spilled_ = 0;             // bytes of the file in use
  bool file_failed_ = false;              // no temporary file: all in memory
};

}  // namespace rz::run
