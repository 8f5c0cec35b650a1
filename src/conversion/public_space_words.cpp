/*
 * Builds one lookup from folded type words to the type as NAV spells it, and answers the address
 * splitter's questions about it. The constructor adds NAV's types first, each mapping to itself,
 * then the table's spellings. Because add keeps the first entry for a key, a NAV type wins over a
 * spelling that folds to the same words. Keys are found by hashing into 1024 buckets of entry
 * indexes. Types of several words also record their first word and raise max_words_, so the
 * splitter knows when to read further words.
 */
#include "conversion/public_space_words.h"

#include <array>

#include "base/cp852_text.h"
#include "conversion/address_tokens.h"

namespace rz::conversion {

namespace {

struct SpellingUtf8 {
  std::string_view spelling;
  std::string_view type;
};

#include "conversion/public_space_words.inc"

// The lot-number marker is a type of NAV's list, but the split reads it as
// the marker of a lot number, with the number after or before it.
constexpr std::string_view kLotMarker = "hrsz";

// Starts from the identity map, lowers A-Z by adding 32, then maps each listed byte to the plain
// letter at the same index of `plain`.
constexpr std::array<unsigned char, 256> kFold = [] {
  std::array<unsigned char, 256> t{};
  for (int b = 0; b < 256; ++b) t[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b);
  for (int b = 'A'; b <= 'Z'; ++b) t[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b + 32);
  // Code page 852: á é í ó ö ő ú ü ű, their capitals, and ä Ä.
  const unsigned char accented[] = {0xA0, 0x82, 0xA1, 0xA2, 0x94, 0x8B, 0xA3, 0x81, 0xFB,
                                    0xB5, 0x90, 0xD6, 0xE0, 0x99, 0x8A, 0xE9, 0x9A, 0xEB,
                                    0x84, 0x8E};
  const char plain[] = "aeiooouuuaeiooouuuaa";
  // Bounded by sizeof accented (20 bytes), not by plain, whose literal has the same 20 letters
  // plus a closing NUL.
  for (std::size_t k = 0; k < sizeof accented; ++k) t[accented[k]] = static_cast<unsigned char>(plain[k]);
  return t;
}();

// Must stay a power of two: hash reduces with a mask of kBuckets - 1.
constexpr std::size_t kBuckets = 1024;

}  // namespace

char fold_letter(char cp852) {
  return static_cast<char>(kFold[static_cast<unsigned char>(cp852)]);
}

// Only word tokens are kept, each folded byte by byte and joined by one blank, so "Kossuth  Lajos,
// UTCA" gives "kossuth lajos utca".
std::string folded_words(std::string_view cp852) {
  std::vector<AddressToken> tokens;
  tokenize_address(cp852, tokens);
  std::string key;
  for (const AddressToken& t : tokens) {
    if (!t.is(AddressToken::Kind::word)) continue;
    if (!key.empty()) key += ' ';
    for (std::uint32_t i = t.begin; i < t.end; ++i) key += fold_letter(cp852[i]);
  }
  return key;
}

// FNV-1a with the 32-bit offset basis and prime; the low ten bits kept by the mask are the same
// whether size_t is 32 or 64 bits wide.
std::size_t PublicSpaceWords::hash(std::string_view key) {
  std::size_t h = 2166136261u;
  for (char c : key) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h & (kBuckets - 1);
}

void PublicSpaceWords::add(std::string_view spelling_cp852, const std::string& type_cp852) {
  std::string key = folded_words(spelling_cp852);
  // Empty keys, the lot marker and keys already present are skipped.
  if (key.empty() || key == kLotMarker || find(key) != nullptr) return;
  std::size_t words = 1;
  // Blanks plus one: "hegyhat koz" counts 2 words.
  for (char c : key) words += c == ' ' ? 1 : 0;
  if (words > 1) {
    longer_first_.push_back(key.substr(0, key.find(' ')));
    if (words > max_words_) max_words_ = words;
  }
  // The index is taken before push_back, so it names the entry about to be appended.
  buckets_[hash(key)].push_back(entries_.size());
  entries_.push_back({std::move(key), type_cp852});
}

PublicSpaceWords::PublicSpaceWords() : buckets_(kBuckets) {
  for (std::string_view word : kNavTypesUtf8) {
    const std::string type = cp852_from_utf8(word);
    add(type, type);
  }
  for (const SpellingUtf8& s : kSpellingsUtf8) add(cp852_from_utf8(s.spelling), cp852_from_utf8(s.type));
}

const PublicSpaceWords& PublicSpaceWords::get() {
  static const PublicSpaceWords words;
  return words;
}

const std::string* PublicSpaceWords::find(std::string_view folded) const {
  for (std::size_t at : buckets_[hash(folded)]) {
    if (entries_[at].key == folded) return &entries_[at].type;
  }
  return nullptr;
}

bool PublicSpaceWords::begins_longer(std::string_view folded_word) const {
  for (const std::string& w : longer_first_) {
    if (w == folded_word) return true;
  }
  return false;
}

}  // namespace rz::conversion
