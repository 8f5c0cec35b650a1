#include "conversion/review_check.h"

#include <cstdint>

#include "base/number_format.h"
#include "base/text_rules.h"
#include "tables/workspace.h"

namespace rz::conversion {

namespace {

// No vowel, so no word (a month, IGAZ, TRUE) can be spelt; no F (forint).
constexpr std::string_view kLetters = "BCDGHKLMNPRSTVXZ";
constexpr std::string_view kCharacters = "BCDGHKLMNPRSTVXZ0123456789";

// FNV-1a over every text and a separator after each, so that moving bytes
// from one text to the next changes the sum.
std::uint64_t sum(const RecordTexts& r) {
  std::uint64_t h = 14695981039346656037ull;
  const auto add = [&h](std::string_view text) {
    for (const char c : text) {
      h ^= static_cast<unsigned char>(c);
      h *= 1099511628211ull;
    }
    h ^= 0x1F;
    h *= 1099511628211ull;
  };
  add(ALLTRIM(r.code));
  add(ALLTRIM(r.address));
  for (const std::string& part : r.parts) add(ALLTRIM(part));
  // The last bytes added reach every bit of the result.
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  return h;
}

std::string field_text(tables::Workspace& db, int position) {
  if (position == 0) return {};
  const Value v = db.FIELDGET(position);
  if (!v.is_number()) return std::string(ALLTRIM(v.text));
  // A blank numeric field reads as 0; its code is none.
  tables::RecordContext* ctx = db.context();
  if (ctx != nullptr) {
    const tables::FieldInfo& info = ctx->field(position - 1);
    const std::uint8_t* bytes = ctx->record() + info.offset;
    bool blank = true;
    for (int i = 0; i < info.desc.length; ++i) blank = blank && bytes[i] == ' ';
    if (blank) return {};
  }
  return std::string(ALLTRIM(format_number(v.number, v.width, v.decimals)));
}

}  // namespace

std::string review_check(const RecordTexts& record) {
  std::uint64_t h = sum(record);
  std::string out;
  out += kLetters[static_cast<std::size_t>(h % kLetters.size())];
  h /= kLetters.size();
  while (out.size() < kCheckLength) {
    out += kCharacters[static_cast<std::size_t>(h % kCharacters.size())];
    h /= kCharacters.size();
  }
  return out;
}

std::string code_field(const PartnerFields& fields) {
  return fields.prefix == "S_" ? "S_VEVOS" : fields.prefix + "KOD";
}

RecordFields record_fields(tables::Workspace& db, const PartnerFields& fields) {
  RecordFields f;
  f.code = db.FIELDPOS(code_field(fields));
  f.address = db.FIELDPOS(fields.address);
  for (std::size_t i = 0; i < kPartNames.size(); ++i) {
    f.parts[i] = db.FIELDPOS(fields.prefix + std::string(kPartNames[i]));
  }
  return f;
}

RecordTexts record_texts(tables::Workspace& db, const RecordFields& f) {
  RecordTexts r;
  r.code = field_text(db, f.code);
  r.address = field_text(db, f.address);
  for (std::size_t i = 0; i < f.parts.size(); ++i) r.parts[i] = field_text(db, f.parts[i]);
  return r;
}

}  // namespace rz::conversion
