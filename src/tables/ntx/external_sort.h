// Stable sort of (key, record number) pairs of one key length in bounded
// memory: pairs are gathered in runs of at most about a megabyte, each full
// run is sorted and written to a temporary file, and the runs are merged at
// the end, the earlier run winning between equal keys. Input order is kept
// between equal keys. A failing temporary file ends the program
// (ntx_internal_error).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/fs.h"

namespace rz::tables {

class ExternalSorter {
 public:
  // Memory for one run: pairs of this many bytes at most.
  static constexpr std::size_t kRunBytes = std::size_t{1} << 20;

  // `expected_pairs` sizes the first run (0 when unknown); `run_bytes`
  // bounds every run. REQUIRES: key_length >= 1.
  ExternalSorter(std::size_t key_length, bool descending, std::uint64_t expected_pairs,
                 std::size_t run_bytes = kRunBytes);
  ~ExternalSorter();
  ExternalSorter(const ExternalSorter&) = delete;
  ExternalSorter& operator=(const ExternalSorter&) = delete;

  // Takes one pair. REQUIRES: key.size() == key_length, finish() not called.
  void add(std::string_view key, std::uint32_t recno);
  // Ends the input; the sorted pairs then come from next().
  void finish();
  // The next pair in order; false when all were given.
  bool next(std::string_view& key, std::uint32_t& recno);

  // How many runs went to the temporary file (0 when all fit in memory).
  std::size_t spilled_runs() const { return runs_.size(); }
  std::uint64_t size() const { return total_; }

 private:
  struct Run {
    std::uint64_t offset = 0;  // in the temporary file
    std::uint64_t count = 0;   // pairs
  };
  struct Reader;

  void sort_buffer();
  void spill();
  bool less(const std::uint8_t* a, const std::uint8_t* b) const;
  // Heap order of two readers: by their current key, the earlier run first.
  bool reader_after(std::size_t a, std::size_t b) const;
  // Reads a reader's next chunk of its run from the temporary file.
  void fill_chunk(Reader& r);

  std::size_t key_length_;
  std::size_t pair_size_;
  bool descending_;
  std::size_t run_capacity_;  // pairs per run
  std::vector<std::uint8_t> buffer_;
  std::vector<const std::uint8_t*> order_;
  std::vector<Run> runs_;
  std::uint64_t total_ = 0;
  std::uint64_t file_end_ = 0;
  platform::TempFile temp_;
  bool finished_ = false;

  // Reading back: from memory (no runs spilled) or by merging.
  std::size_t mem_pos_ = 0;
  std::vector<std::unique_ptr<Reader>> readers_;
  std::vector<std::size_t> heap_;  // reader indexes
  std::vector<std::uint8_t> current_;  // the pair last handed out
};

}  // namespace rz::tables
