// The public-space type words of the detailed address split: NAV's list of
// public-space types, the type table's own spellings of them and the usual
// abbreviations, each leading to the type as NAV spells it. Words are
// compared folded: letter case and the Hungarian accents do not count
// ("UTCA", "Utca" and "utca" are one word; so are "tér" and "ter").
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rz::conversion {

// The folded form of a code page 852 byte: a-z for A-Z, the Hungarian
// accented letters without their accents, in lower case; other bytes as
// they are. One byte for one byte, so positions stay.
char fold_letter(char cp852);

// True for the bytes words are made of: ASCII letters and every code page
// 852 byte above 7F (the accented letters).
inline bool is_word_byte(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 0x80 || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

class PublicSpaceWords {
 public:
  // The one table of the program, built on first use.
  static const PublicSpaceWords& get();

  // The type (code page 852, lower case, as NAV spells it) of the words
  // given folded and joined by one blank ("utca", "krt", "hegyhat koz"), or
  // nullptr when they are not a type.
  const std::string* find(std::string_view folded_words) const;
  // Whether a type of several words begins with this folded word.
  bool begins_longer(std::string_view folded_word) const;
  // The most words a type has.
  std::size_t max_words() const { return max_words_; }

 private:
  PublicSpaceWords();
  struct Entry {
    std::string key;   // folded words joined by one blank
    std::string type;  // code page 852
  };
  void add(std::string_view spelling_cp852, const std::string& type_cp852);
  static std::size_t hash(std::string_view key);

  std::vector<Entry> entries_;
  std::vector<std::vector<std::size_t>> buckets_;  // open hashing over entries_
  std::vector<std::string> longer_first_;          // first words of longer types
  std::size_t max_words_ = 1;
};

// The folded words of a text (blanks, commas, periods, colons and slashes
// between them dropped), joined by one blank: "Állat- és nőv.ke" gives
// "allat- es nov ke".
std::string folded_words(std::string_view cp852);

}  // namespace rz::conversion
