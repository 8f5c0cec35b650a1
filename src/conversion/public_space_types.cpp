/*
 * Keeps the public-space type table as UTF-8 literals in table order, converts it to code page 852
 * once on first request, and builds AKTJELLEG from that converted list. The converted list is a
 * function-local static shared by reference, so every caller sees the same strings and the
 * conversion runs only once. FKOZTERULETEK reads that list and builds a new table on each call,
 * appending to each entry its upper-case copy made by hungarian_upper. A compile-time check
 * rejects any entry that does not have the shape of blank-led variants closed by "|".
 */
#include "conversion/public_space_types.h"

#include <array>
#include <string_view>

#include "base/cp852_text.h"
#include "conversion/hungarian_text.h"

namespace rz::conversion {
namespace {

// Kept in UTF-8 for reading; turned into code page 852 once. The odd
// spellings ("ét" for "út", "kőrut", "űdűlő", repeated variants, variants
// without a closing blank) are the table's own and must stay as they are:
// the served application's data was typed against exactly these.
constexpr std::array<std::string_view, kPublicSpaceTypeCount> kEntriesUtf8{{
    // 1 - 20: several variants
    " út | ét | ut | ét.| ú | ú.|",
    " útja | étja | utja |",
    " utca | u.| u | u,|.u.|",
    " árok | arok |",
    " átjáró | atjaro |",
    " dűlő | dulo | dülö | dűlő |",
    " dűlőút | dulout | dűlőut | dűlőut | duloét | dűlőét | dűlőét |",
    " forduló | fordulo | ford.|",
    " határsor | hatarsor |",
    " határút | határut | hatarut |",
    " erdősor | erdosor |",
    " körtér | korter | kőrter |",
    " körút | kőrut | krt | krt.|krt|",
    " köz | köz | kőz.|",
    " lejáró | lejáro | lejaro |",
    " lejtő | lejtő | lejto |",
    " lépcső | lépcső|",
    " mélyút | mélyut |",
    " sugárút | sugárut |",
    " üdülő-part | űdűlő-part | űdűlőpart |",
    // 21 - 156: one variant
    " sétány |", " sor |", " tér |", " tere |", " rakpart |",
    " akna |", " akna-alsó |", " akna-felső |", " alagét |", " alsórakpart |",
    " arborétum |", " autópálya |", " autóút |", " állat- és nőv.ke |", " állomás |",
    " árnyék |", " barakképület |", " barlang |", " bánya |", " bányatelep |",
    " bástya |", " bástyája |", " bejáró |", " bekötőút |", " csárda |",
    " csónakházak |", " domb |", " dűlősor |", " dűlőterület |", " egyetemváros |",
    " egyéb |", " elágazás |", " emlékút |", " erdészház |", " erdészlak |",
    " erdő |", " fasor |", " fasora |", " felső |", " föld |",
    " főmérnökség |", " főtér |", " főút |", " gát |", " gátőrház |",
    " gátsor |", " gyár |", " gyártelep |", " gyárváros |", " gyümölcsös |",
    " hajóállomás |", " ház |", " hegy |", " hegyhát |", " hegyhátdűlő |",
    " hegyhátköz |", " hídfő |", " hrsz. |", " iskola |", " játszótér |",
    " kapu |", " kastély |", " kert |", " kertsor |", " kilátó |",
    " kioszk |", " kocsiszín |", " kolónia |", " korzó |", " kör |",
    " kőrőnd |", " körvasútsor |", " körzet |", " kultúrpark |", " kunyhó |",
    " két |", " kültelek |", " lakóház |", " lakónegyed |", " lakótelep |",
    " liget |", " major |", " malom |", " menedékház |", " munkásszálló |",
    " műút |", " oldal |", " orom |", " őrház |", " őrházak |",
    " őrházlak |", " park |", " parkoló |", " parkja |", " part |",
    " pavilon |", " pálya |", " pályaudvar |", " piac |", " pihenő |",
    " pince |", " pincesor |", " puszta |", " repülőtér |", " rész |",
    " rét |", " sarok |", " sánc |", " sávház |", " sora |",
    " sportpálya |", " sporttelep |", " stadion |", " strandfürdő |", " szállás |",
    " szállások |", " szer |", " szél |", " szivattyútelep |", " sziget |",
    " szőlő |", " szőlőhegy |", " szőlők |", " tag |", " tanya |",
    " tanyák |", " telep |", " temető |", " tető |", " télikikötő |",
    " tömb |", " turistaház |", " udvar |", " utak |", " utcája |",
    " útőrház |",
    // 157 - 159: several variants
    " üdülő | űdűlő|",
    " üdülő-sor | űdűlősor | űdűlő-sor|",
    " üdülő-telep | űdűlőtelep | űdűlő-telep |",
    // 160 - 177: one variant
    " vadaskert |", " vadászház |", " vasútállomás |", " vasútimegálló |", " vasútiőrház |",
    " vasútsor |", " vágóhíd |", " vár |", " várkerűlet |", " várköz |",
    " város |", " vezetőút |", " villasor |", " vitorláskikőtő |", " vízmű |",
    " völgy |", " zsilip |", " zug |",
}};

// Too few initialisers would leave empty entries behind silently.
static_assert([] {
  // Every entry must be at least three bytes long, begin with a blank and end with "|"; a
  // default-constructed empty string_view fails the size test, so a missing initialiser stops
  // compilation.
  for (std::string_view e : kEntriesUtf8) {
    if (e.size() < 3 || e.front() != ' ' || e.back() != '|') return false;
  }
  return true;
}());

}  // namespace

// The lambda runs once, on the first call; C++ makes that initialisation thread-safe, and later
// calls return the same vector by reference.
const std::vector<std::string>& stored_public_space_types() {
  static const std::vector<std::string> entries = [] {
    std::vector<std::string> v;
    v.reserve(kEntriesUtf8.size());
    // Each literal is converted separately, so the stored list keeps exactly kPublicSpaceTypeCount
    // entries in table order.
    for (std::string_view e : kEntriesUtf8) v.push_back(cp852_from_utf8(e));
    return v;
  }();
  return entries;
}

// Does not cache its result: each call copies the stored entries and upper-cases them again, so a
// caller that needs the table repeatedly should keep the returned value.
PublicSpaceTable FKOZTERULETEK() {
  const auto& stored = stored_public_space_types();
  PublicSpaceTable AKTJELLEG;
  AKTJELLEG.reserve(stored.size());
  for (const std::string& entry : stored) {
    // Entry and copy are joined with nothing between them; the stored entry ends with "|" and
    // begins with a blank, so the variants stay separated when the copy keeps those two bytes.
    AKTJELLEG.push_back(entry + hungarian_upper(entry));
  }
  return AKTJELLEG;
}

}  // namespace rz::conversion
