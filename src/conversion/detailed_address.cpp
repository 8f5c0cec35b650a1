#include "conversion/detailed_address.h"

#include <vector>

#include "base/cp852_text.h"
#include "base/text_rules.h"
#include "conversion/address_tokens.h"
#include "conversion/public_space_words.h"

namespace rz::conversion {

namespace {

using Kind = AddressToken::Kind;
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

enum class Part { none, building, staircase, floor, door };

// The written-out floors that stand without a number.
struct FloorWord {
  std::string_view folded;
  std::string_view floor;  // code page 852
};
constexpr FloorWord kFloorWords[] = {
    {"fszt", "földszint"_cp852},   {"fsz", "földszint"_cp852},
    {"foldszint", "földszint"_cp852}, {"mfszt", "magasföldszint"_cp852},
    {"mfsz", "magasföldszint"_cp852}, {"magasfoldszint", "magasföldszint"_cp852},
    {"felem", "félemelet"_cp852},  {"felemelet", "félemelet"_cp852},
    {"tetoter", "tetőtér"_cp852},  {"alagsor", "alagsor"},
    {"pince", "pince"},            {"szuteren", "szuterén"_cp852},
};

constexpr std::string_view kLotMarker = "hrsz";
constexpr std::string_view kUtca = "utca";

bool is_capital(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 'A' && u <= 'Z') return true;
  // Á É Í Ó Ö Ő Ú Ü Ű in code page 852.
  return std::string_view("ÁÉÍÓÖŐÚÜŰ"_cp852).find(static_cast<char>(u)) != std::string_view::npos;
}

bool is_roman(std::string_view w) {
  if (w.empty() || w.size() > 6) return false;
  const bool upper = w.find_first_not_of("IVXLC") == std::string_view::npos;
  const bool lower = w.find_first_not_of("ivxlc") == std::string_view::npos;
  return upper || lower;
}

// One address being read: its tokens and its folded text.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {
    // Kept from call to call, so that splitting a table's addresses
    // allocates nothing once they have grown (the program has one thread).
    static std::vector<AddressToken> tokens;
    static std::string folded;
    tokenize_address(text, tokens);
    folded.assign(text);
    for (char& c : folded) c = fold_letter(c);
    t_ = &tokens;
    folded_ = folded;
    n_ = tokens.size();
  }

  DetailedAddress split();

 private:
  const AddressToken& at(std::size_t i) const { return (*t_)[i]; }
  bool word_at(std::size_t i) const { return i < n_ && at(i).is(Kind::word); }
  bool number_at(std::size_t i) const { return i < n_ && at(i).is(Kind::number); }
  bool mark_at(std::size_t i, char c) const { return i < n_ && at(i).is_mark(c); }
  // The token as written, and folded (without its period).
  std::string_view raw(std::size_t i) const { return text_.substr(at(i).begin, at(i).end - at(i).begin); }
  std::string_view fold(std::size_t i) const { return folded_.substr(at(i).begin, at(i).end - at(i).begin); }
  bool word_is(std::size_t i, std::string_view folded) const { return word_at(i) && fold(i) == folded; }
  // The text from the start of token `from` to the end of token `to - 1`.
  std::string_view span(std::size_t from, std::size_t to) const {
    return text_.substr(at(from).begin, at(to - 1).end - at(from).begin);
  }
  std::string_view from_token(std::size_t i) const { return i < n_ ? text_.substr(at(i).begin) : std::string_view(); }
  std::string_view before_token(std::size_t i) const {
    return i < n_ ? text_.substr(0, at(i).begin) : text_;
  }

  Part marker(std::size_t i) const;
  Part marker_word(std::size_t i) const;
  const FloorWord* floor_word(std::size_t i) const;
  bool is_value(std::size_t i) const;
  bool is_marked_value(std::size_t i) const;
  bool counts_after(std::size_t i) const;
  std::size_t number_end(std::size_t i, bool ranges) const;
  bool starts_part(std::size_t i) const;
  bool parse_rest(std::size_t from, bool house_allowed, DetailedAddress& out) const;
  // The type word at token i: its type and how many tokens it takes.
  const std::string* type_at(std::size_t i, std::size_t& count) const;
  bool post_office_box() const;
  bool lot_number(DetailedAddress& out) const;

  std::string_view text_;
  std::string_view folded_;
  const std::vector<AddressToken>* t_ = nullptr;
  std::size_t n_ = 0;
};

// The markers that are whole words.
Part Reader::marker_word(std::size_t i) const {
  if (!word_at(i)) return Part::none;
  const std::string_view w = fold(i);
  if (w == "ep" || w == "epulet") return Part::building;
  if (w == "lph" || w == "lh" || w == "lp" || w == "lepcsohaz") return Part::staircase;
  if (w == "em" || w == "emelet") return Part::floor;
  if (w == "ajto") return Part::door;
  return Part::none;
}

Part Reader::marker(std::size_t i) const {
  if (const Part p = marker_word(i); p != Part::none) return p;
  // "a." is the door's marker, but "A. ép." is building A.
  if (word_is(i, "a") && at(i).period && marker_word(i + 1) == Part::none) return Part::door;
  return Part::none;
}

const FloorWord* Reader::floor_word(std::size_t i) const {
  if (!word_at(i)) return nullptr;
  for (const FloorWord& f : kFloorWords) {
    if (fold(i) == f.folded) return &f;
  }
  return nullptr;
}

// A number, a single letter or a roman numeral: what a part marker counts.
bool Reader::is_value(std::size_t i) const {
  if (number_at(i)) return true;
  if (!word_at(i)) return false;
  const std::string_view w = raw(i);
  return (w.size() == 1 && marker(i) == Part::none) || is_roman(w);
}

// A value followed by its part's marker; a single letter counts even when
// it could be the door's "a." itself ("A. ép.").
bool Reader::is_marked_value(std::size_t i) const {
  if (marker(i + 1) == Part::none) return false;
  return is_value(i) || (word_at(i) && raw(i).size() == 1);
}

// Whether the marker at token i counts the value after it ("ép. A",
// "ajtó 5"): a building, staircase or door marker followed by a value that
// stands alone (at the end, before a comma, another marker or a floor).
// "em. 12" is no such pair: the number after a floor is the door.
bool Reader::counts_after(std::size_t i) const {
  const Part p = marker(i);
  if (p == Part::none || p == Part::floor || !is_value(i + 1)) return false;
  const std::size_t j = i + 2;
  return j >= n_ || mark_at(j, ',') || (marker(j) != Part::none && !is_marked_value(j)) ||
         floor_word(j) != nullptr;
}

// The end (one past the last token) of a number with what belongs to it:
// "12", "12/A", "12/a", "7B", "12.A", and with `ranges` "12-14".
std::size_t Reader::number_end(std::size_t i, bool ranges) const {
  std::size_t j = i + 1;
  for (int k = 0; k < 3; ++k) {
    if (number_at(j - 1) && word_at(j) && !at(j).blank_before && raw(j).size() == 1) {
      ++j;  // "7B", "12.A"
      continue;
    }
    if (mark_at(j, '/') && (number_at(j + 1) || (word_at(j + 1) && raw(j + 1).size() == 1))) {
      j += 2;  // "12/A", "12/3"
      continue;
    }
    if (ranges && mark_at(j, '-') && number_at(j + 1)) {
      j += 2;  // "12-14"
      continue;
    }
    break;
  }
  return j;
}

// Whether a building, staircase, floor or door part begins at token i.
bool Reader::starts_part(std::size_t i) const {
  if (i >= n_) return false;
  if (is_marked_value(i)) return true;
  if (marker(i) != Part::none && is_value(i + 1)) return true;
  if (floor_word(i) != nullptr) return true;
  return is_value(i) && mark_at(i + 1, '/') && number_at(i + 2);
}

// Reads the parts from token `from` on into `out`. False (and `out`'s
// parts as they were) when something cannot be read.
bool Reader::parse_rest(std::size_t from, bool house_allowed, DetailedAddress& out) const {
  std::string_view house, building, staircase, floor, door;
  const auto set = [](std::string_view& field, std::string_view value) {
    if (!field.empty()) return false;
    field = value;
    return true;
  };
  const auto field_of = [&](Part p) -> std::string_view& {
    switch (p) {
      case Part::building: return building;
      case Part::staircase: return staircase;
      case Part::floor: return floor;
      default: return door;
    }
  };
  bool first = true;
  Part last = Part::none;
  std::size_t k = from;
  while (k < n_) {
    if (mark_at(k, ',')) {
      ++k;
      continue;
    }
    const bool was_first = first;
    first = false;
    // "B ép.", "B. ép.", "3. lph.", "2. em.", "5. ajtó"; but the house
    // number before a marker that counts what follows it ("10. ép. A",
    // "10. a. 4") is the house number.
    if (is_marked_value(k) && !(was_first && house_allowed && number_at(k) && counts_after(k + 1))) {
      const Part p = marker(k + 1);
      if (!set(field_of(p), raw(k))) return false;
      last = p;
      k += 2;
      continue;
    }
    // "ép. B", "lépcsőház 3", "ajtó 5", "a. 5"
    if (marker(k) != Part::none && is_value(k + 1)) {
      const Part p = marker(k);
      const std::size_t end = number_at(k + 1) ? number_end(k + 1, false) : k + 2;
      if (!set(field_of(p), span(k + 1, end))) return false;
      last = p;
      k = end;
      continue;
    }
    if (const FloorWord* f = floor_word(k)) {
      if (!set(floor, f->floor)) return false;
      last = Part::floor;
      ++k;
      continue;
    }
    if (was_first && house_allowed && number_at(k)) {
      const std::size_t end = number_end(k, true);
      house = span(k, end);
      k = end;
      if (word_is(k, "sz") || word_is(k, "szam")) ++k;  // "5. sz."
      last = Part::none;
      continue;
    }
    // "II/5", "3/12" after a house number: floor and door.
    if (is_value(k) && mark_at(k + 1, '/') && number_at(k + 2)) {
      if (!set(floor, raw(k))) return false;
      const std::size_t end = number_end(k + 2, false);
      if (!set(door, span(k + 2, end))) return false;
      last = Part::door;
      k = end;
      continue;
    }
    // The number after a floor is the door: "3. em. 12.", "fszt. 2".
    if (last == Part::floor && number_at(k) && door.empty()) {
      const std::size_t end = number_end(k, false);
      door = span(k, end);
      last = Part::door;
      k = end;
      continue;
    }
    return false;
  }
  if (!house.empty()) out.house = std::string(house);
  out.building = std::string(building);
  out.staircase = std::string(staircase);
  out.floor = std::string(floor);
  out.door = std::string(door);
  return true;
}

const std::string* Reader::type_at(std::size_t i, std::size_t& count) const {
  // A type word names the type of a public space named before it: with
  // nothing before it, "Malom 12" and "Kert 5" are names without a type.
  if (i == 0 || !word_at(i)) return nullptr;
  static const std::string kUt = "út"_cp852;
  static const std::string kUtcaText(kUtca);
  const std::string_view w = raw(i);
  count = 1;
  if (w.size() == 1 && is_capital(w[0]) && at(i).period) {
    // A person's initial; "U." before a number or at the end is "utca".
    if (w == "U" && (i + 1 == n_ || number_at(i + 1))) return &kUtcaText;
    return nullptr;
  }
  // "ú" alone: "út" (folded it would read as "u", utca).
  if (w == "ú"_cp852 || w == "Ú"_cp852) return &kUt;
  const PublicSpaceWords& words = PublicSpaceWords::get();
  if (words.begins_longer(fold(i))) {
    std::string key(fold(i));
    const std::string* best = nullptr;
    for (std::size_t m = 1; m < words.max_words() && word_at(i + m); ++m) {
      key += ' ';
      key += fold(i + m);
      if (const std::string* type = words.find(key)) {
        best = type;
        count = m + 1;
      }
    }
    if (best != nullptr) return best;
  }
  return words.find(fold(i));
}

bool Reader::post_office_box() const {
  for (std::size_t i = 0; i < n_; ++i) {
    if (word_is(i, "pf") || word_is(i, "postafiok")) return true;
  }
  return false;
}

// A lot number: "hrsz. 1234/5", "Hrsz: 1234/5", "1234/5 hrsz.".
bool Reader::lot_number(DetailedAddress& out) const {
  for (std::size_t m = 0; m < n_; ++m) {
    if (!word_is(m, kLotMarker)) continue;
    std::size_t number = kNone, number_to = kNone, name_end = kNone, rest = kNone;
    std::size_t k = m + 1;
    while (mark_at(k, ':') || mark_at(k, ',')) ++k;
    if (number_at(k)) {
      number = k;
      number_to = k + 1;
      while (mark_at(number_to, '/') && number_at(number_to + 1)) number_to += 2;
      name_end = m;
      rest = number_to;
    } else if (m > 0 && number_at(m - 1)) {
      std::size_t p = m - 1;
      while (p >= 2 && mark_at(p - 1, '/') && number_at(p - 2)) p -= 2;
      number = p;
      number_to = m;
      name_end = p;
      rest = m + 1;
    } else {
      continue;
    }
    std::string_view name = ALLTRIM(before_token(name_end));
    while (!name.empty() && name.back() == ',') name = ALLTRIM(name.substr(0, name.size() - 1));
    out.name = std::string(name);
    out.type = std::string(kLotNumberType);
    out.house = std::string(span(number, number_to));
    out.lot_number = true;
    if (!parse_rest(rest, false, out)) {
      out.not_understood = std::string(ALLTRIM(from_token(rest)));
      out.house += ' ';
      out.house += out.not_understood;
    }
    return true;
  }
  return false;
}

DetailedAddress Reader::split() {
  DetailedAddress out;
  if (post_office_box()) {
    out.name = std::string(ALLTRIM(text_));
    out.post_office_box = true;
    return out;
  }
  if (lot_number(out)) return out;

  // The first type word followed by a house number, a lot number or a part;
  // else the last one, before any number, followed by the end or a comma.
  std::size_t found = kNone, rest = kNone;
  const std::string* type = nullptr;
  std::size_t last = kNone, last_rest = kNone;
  const std::string* last_type = nullptr;
  bool number_seen = false;
  for (std::size_t i = 0; i < n_; ++i) {
    if (number_at(i)) number_seen = true;
    std::size_t count = 0;
    const std::string* t = type_at(i, count);
    if (t == nullptr) continue;
    std::size_t j = i + count;
    const std::size_t next = j - 1;  // the words of this type are not tried again
    bool comma = false;
    while (mark_at(j, ',')) {
      comma = true;
      ++j;
    }
    if (number_at(j) || word_is(j, kLotMarker) || starts_part(j)) {
      found = i;
      type = t;
      rest = j;
      break;
    }
    if (!number_seen && (j >= n_ || comma)) {
      last = i;
      last_type = t;
      last_rest = j;
    }
    i = next;
  }
  if (found == kNone && last != kNone) {
    found = last;
    type = last_type;
    rest = last_rest;
  }
  if (found == kNone) {
    out.name = std::string(ALLTRIM(text_));
    return out;
  }
  out.name = std::string(ALLTRIM(before_token(found)));
  out.type = *type;
  if (!parse_rest(rest, true, out)) {
    out.not_understood = std::string(ALLTRIM(from_token(rest)));
    out.house = out.not_understood;
  }
  return out;
}

}  // namespace

DetailedAddress split_detailed(std::string_view address) {
  Reader reader(address);
  return reader.split();
}

}  // namespace rz::conversion
