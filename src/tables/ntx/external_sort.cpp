/*
 * Sorts fixed-size pairs made of key bytes and a record number. add collects pairs in a buffer;
 * when the buffer fills, spill sorts it and appends it to a temporary file as one sorted run.
 * finish either sorts the lone buffer in memory, or spills the rest and sets up a heap-driven
 * merge of all runs, each read back in chunks. next then hands out the pairs in order, with equal
 * keys in the order they were added.
 */
#include "tables/ntx/external_sort.h"

#include <algorithm>
#include <cstring>

#include "tables/ntx/ntx.h"
#include "tables/ntx/ntx_format.h"

namespace rz::tables {

namespace {
constexpr std::size_t kReadChunk = 64 * 1024;
}

// One spilled run read back in chunks.
struct ExternalSorter::Reader {
  std::uint64_t next_offset = 0;  // of the next chunk in the file
  std::uint64_t left_in_file = 0; // pairs not yet read into the chunk
  std::vector<std::uint8_t> chunk;
  std::size_t pos = 0;            // of the current pair in chunk
  std::size_t run_index = 0;
  const std::uint8_t* current() const { return chunk.data() + pos; }
};

ExternalSorter::ExternalSorter(std::size_t key_length, bool descending,
                               std::uint64_t expected_pairs, std::size_t run_bytes)
    : key_length_(key_length), pair_size_(key_length + 4), descending_(descending) {
  // Run size in pairs, at least one. With run_bytes 1048576 and key_length 12, a pair takes 16
  // bytes and a run holds 65536 pairs.
  const std::size_t by_memory = std::max<std::size_t>(1, run_bytes / pair_size_);
  run_capacity_ = by_memory;
  const std::size_t first =
      expected_pairs == 0 ? std::min<std::size_t>(by_memory, 1024)
                          : static_cast<std::size_t>(std::min<std::uint64_t>(by_memory, expected_pairs));
  buffer_.reserve(first * pair_size_);
}

ExternalSorter::~ExternalSorter() {
  if (temp_.file) {
    temp_.file->close();
    temp_.file.reset();
    platform::erase_file(temp_.path);
  }
}

bool ExternalSorter::less(const std::uint8_t* a, const std::uint8_t* b) const {
  const int c = std::memcmp(a, b, key_length_);
  return descending_ ? c > 0 : c < 0;
}

void ExternalSorter::fill_chunk(Reader& r) {
  const std::size_t pairs = static_cast<std::size_t>(
      std::min<std::uint64_t>(r.left_in_file, std::max<std::size_t>(1, kReadChunk / pair_size_)));
  r.chunk.resize(pairs * pair_size_);
  if (temp_.file->read_at(r.next_offset, r.chunk.data(), r.chunk.size()) != r.chunk.size())
    ntx_internal_error("cannot read the temporary sort file");
  r.next_offset += r.chunk.size();
  r.left_in_file -= pairs;
  r.pos = 0;
}

bool ExternalSorter::reader_after(std::size_t a, std::size_t b) const {
  const Reader& ra = *readers_[a];
  const Reader& rb = *readers_[b];
  if (less(ra.current(), rb.current())) return false;
  if (less(rb.current(), ra.current())) return true;
  // Runs are spilled in input order, so giving ties to the lower run index keeps equal keys in the
  // order they were added, across runs.
  return ra.run_index > rb.run_index;  // the earlier run wins ties
}

void ExternalSorter::add(std::string_view key, std::uint32_t recno) {
  // Spills before appending, so the buffer never holds more than run_capacity_ pairs. Exactly
  // key_length_ bytes of key are copied.
  if (buffer_.size() / pair_size_ >= run_capacity_) spill();
  const std::size_t at = buffer_.size();
  buffer_.resize(at + pair_size_);
  std::memcpy(buffer_.data() + at, key.data(), key_length_);
  ntx::put32(buffer_.data() + at + key_length_, recno);
  ++total_;
}

void ExternalSorter::sort_buffer() {
  const std::size_t n = buffer_.size() / pair_size_;
  order_.resize(n);
  for (std::size_t i = 0; i < n; ++i) order_[i] = buffer_.data() + i * pair_size_;
  // Equal keys keep their input order: the earlier pair lies lower in the buffer.
  std::sort(order_.begin(), order_.end(), [this](const std::uint8_t* a, const std::uint8_t* b) {
    const int c = std::memcmp(a, b, key_length_);
    if (c != 0) return descending_ ? c > 0 : c < 0;
    return a < b;
  });
}

void ExternalSorter::spill() {
  if (buffer_.empty()) return;
  if (!temp_.file) {
    temp_ = platform::create_temp_file();
    if (!temp_.file) ntx_internal_error("cannot create the temporary sort file");
  }
  sort_buffer();
  // Pairs are copied in sorted order into a separate buffer, because order_ holds only pointers
  // into buffer_.
  std::vector<std::uint8_t> out(buffer_.size());
  for (std::size_t i = 0; i < order_.size(); ++i)
    std::memcpy(out.data() + i * pair_size_, order_[i], pair_size_);
  if (temp_.file->write_at(file_end_, out.data(), out.size()) != out.size())
    ntx_internal_error("cannot write the temporary sort file");
  // Each run records where it starts and how many pairs it holds; file_end_ then moves past it for
  // the next run.
  runs_.push_back({file_end_, order_.size()});
  file_end_ += out.size();
  buffer_.clear();
  order_.clear();
}

void ExternalSorter::finish() {
  finished_ = true;
  if (runs_.empty()) {
    sort_buffer();
    mem_pos_ = 0;
    return;
  }
  spill();
  // Swapping with an empty vector releases the buffer's memory, which the merge no longer uses.
  std::vector<std::uint8_t>().swap(buffer_);
  for (std::size_t i = 0; i < runs_.size(); ++i) {
    auto r = std::make_unique<Reader>();
    r->next_offset = runs_[i].offset;
    r->left_in_file = runs_[i].count;
    r->run_index = i;
    readers_.push_back(std::move(r));
  }
  heap_.clear();
  for (std::size_t i = 0; i < readers_.size(); ++i) {
    Reader& r = *readers_[i];
    fill_chunk(r);  // every run holds at least one pair
    heap_.push_back(i);
  }
  auto greater = [this](std::size_t a, std::size_t b) { return reader_after(a, b); };
  // reader_after serves as the heap's ordering, so the front is the reader whose current pair
  // comes first.
  std::make_heap(heap_.begin(), heap_.end(), greater);
}

bool ExternalSorter::next(std::string_view& key, std::uint32_t& recno) {
  if (runs_.empty()) {
    // In-memory case: order_ points into buffer_, which is still held, so the returned key refers
    // to it directly.
    if (mem_pos_ >= order_.size()) return false;
    const std::uint8_t* p = order_[mem_pos_++];
    key = std::string_view(reinterpret_cast<const char*>(p), key_length_);
    recno = ntx::get32(p + key_length_);
    return true;
  }
  if (heap_.empty()) return false;
  auto greater = [this](std::size_t a, std::size_t b) { return reader_after(a, b); };
  // pop_heap moves the reader with the first pair to the back, where it is read and then either
  // pushed back or dropped.
  std::pop_heap(heap_.begin(), heap_.end(), greater);
  const std::size_t idx = heap_.back();
  Reader& r = *readers_[idx];
  // Hand out a copy: the reader's chunk is refilled below.
  current_.assign(r.current(), r.current() + pair_size_);
  key = std::string_view(reinterpret_cast<const char*>(current_.data()), key_length_);
  recno = ntx::get32(current_.data() + key_length_);
  r.pos += pair_size_;
  if (r.pos >= r.chunk.size()) {
    if (r.left_in_file == 0) {
      // An exhausted reader leaves the heap for good; once the last one has gone, the next call
      // returns false.
      heap_.pop_back();
      return true;
    }
    fill_chunk(r);
  }
  std::push_heap(heap_.begin(), heap_.end(), greater);
  return true;
}

}  // namespace rz::tables
