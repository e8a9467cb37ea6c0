// CCulture: reading a culture's block and its name lookups.
#include "source/map/culture.h"

#include <atomic>

#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/recordfield.h"
#include "brennagardlib/script/tokenregistry.h"

namespace {

// Turns the block of one culture into naming data and hands out names from it. Each key goes first
// to the record table, which stores plain values straight into members, and what is left goes to a
// key table for the colour, the graphical culture and the name lists. Graphical culture types are
// found through a finder shared by all cultures, so it has to be installed before cultures are
// made or read if they are to hold a type. The name getters choose by number and fall back to a
// fixed name when a list is empty.
std::atomic<CCulture::GraphicalCultureTypeFinder> g_graphicalCultureTypeFinder{nullptr};

const CGraphicalCultureType* FindGraphicalCultureType(const std::string& name) {
    // The pointer is loaded once, so the test and the call use the same finder even if another
    // thread replaces it in between.
    const CCulture::GraphicalCultureTypeFinder finder = g_graphicalCultureTypeFinder;
    return finder ? finder(name) : nullptr;
}

// Entry n of the names (n taken modulo the count, never negative), or the fallback.
const std::string& PickName(const std::vector<std::string>& names, int32_t n, const std::string& fallback) {
    // The empty case must leave first, since a count of 0 would make the modulo below divide by
    // zero.
    if (names.empty()) return fallback;
    const int64_t count = static_cast<int64_t>(names.size());
    // In C++ the remainder of a negative number is negative, so the count is added and the modulo
    // taken again. With 3 names, n = -1 gives -1, then 2, the last name; n = 7 gives 1, then 4,
    // then 1. The 64-bit sums cannot overflow for an int32_t n.
    return names[static_cast<size_t>(((static_cast<int64_t>(n) % count) + count) % count)];
}

// Appends the current list value's text to the names.
void AppendValue(std::vector<std::string>& names, CParser& parser) {
    std::string name;
    if (parser.ReadString(name)) names.push_back(name);
}

}  // namespace

void CCulture::SetGraphicalCultureTypeFinder(GraphicalCultureTypeFinder finder) {
    g_graphicalCultureTypeFinder = finder;
}

// The default look is looked up here, so a culture whose block names no look still has one.
// Without a finder, or when the finder does not know the default, the type is null while the name
// still holds the default.
CCulture::CCulture(CCultureGroup* group, const std::string& key)
    : m_tokenId(CTokenRegistry::GetTokenId(key)),
      m_key(key),
      m_name(LocalizeKey(key)),
      m_group(group),
      m_graphicalCulture(FindGraphicalCultureType(DEFAULT_GRAPHICAL_CULTURE)),
      m_graphicalCultureName(DEFAULT_GRAPHICAL_CULTURE) {}

CCulture::~CCulture() = default;

SRecordTable CCulture::Table() {
    typedef CCulture C;
    // A chance is a share of 100 draws; the six are taken one after another from the same draw.
    static constexpr SRecordField FIELDS[] = {
        RecordField<&C::m_modifierName>(TOKEN_MODIFIER),
        RecordField<&C::m_prefix>(TOKEN_PREFIX),
        RecordField<&C::m_malePatronym>(TOKEN_MALE_PATRONYM),
        RecordField<&C::m_femalePatronym>(TOKEN_FEMALE_PATRONYM),
        RecordField<&C::m_fromDynastyPrefix>(TOKEN_FROM_DYNASTY_PREFIX),
        RecordField<&C::m_fromDynastySuffix>(TOKEN_FROM_DYNASTY_SUFFIX),
        RecordField<&C::m_bastardDynastyPrefix>(TOKEN_BASTARD_DYNASTY_PREFIX),
        RecordField<&C::m_paternalGrandfatherNameChance>(TOKEN_PAT_GRF_NAME_CHANCE).Within(0, 100),
        RecordField<&C::m_maternalGrandfatherNameChance>(TOKEN_MAT_GRF_NAME_CHANCE).Within(0, 100),
        RecordField<&C::m_fatherNameChance>(TOKEN_FATHER_NAME_CHANCE).Within(0, 100),
        RecordField<&C::m_paternalGrandmotherNameChance>(TOKEN_PAT_GRM_NAME_CHANCE).Within(0, 100),
        RecordField<&C::m_maternalGrandmotherNameChance>(TOKEN_MAT_GRM_NAME_CHANCE).Within(0, 100),
        RecordField<&C::m_motherNameChance>(TOKEN_MOTHER_NAME_CHANCE).Within(0, 100),
        RecordField<&C::m_graphicalUnitCulture>(TOKEN_GRAPHICAL_UNIT_CULTURE),
    };
    return RecordTable(FIELDS);
}

void CCulture::ReadField(CParser& parser, int keyId) {
    // A key found in the record table is finished here; the key table below sees the remaining
    // ones.
    if (ReadRecordField(parser, keyId, *this, RecordIndexOf<CCulture>())) return;
    typedef CCulture C;
    // The values converted on their way: the colour, the look and the lists.
    static const CKeyTable<C> KEYS(
        {{TOKEN_COLOR, KEY_BLOCK, [](C& c, CParser& p) { c.m_color.Read(p); }},
         {TOKEN_GRAPHICAL_CULTURE, KEY_VALUE, &C::ReadGraphicalCulture},
         {TOKEN_MALE_NAMES, KEY_LIST, [](C& c, CParser& p) { AppendValue(c.m_maleNames, p); }},
         {TOKEN_FEMALE_NAMES, KEY_LIST, [](C& c, CParser& p) { AppendValue(c.m_femaleNames, p); }},
         {TOKEN_CLANS, KEY_LIST,
          [](C& c, CParser& p) {
              std::string name;
              if (p.ReadString(name)) c.m_clans.AddTail(name);
          }}},
        // Other keys are passed over without a message.
        KEY_IGNORED);
    // The table is built once and shared by all cultures, so its handlers get the culture as an
    // argument. Lists are appended to, so a list key given twice adds up.
    KEYS.Dispatch(*this, parser, keyId);
}

void CCulture::PostRead() {}

bool CCulture::IsValid() const { return true; }

const std::string& CCulture::GetMaleName(int32_t n) const {
    // Static, because the getter returns a reference that must stay valid after the call.
    static const std::string fallback = FALLBACK_MALE_NAME;
    return PickName(m_maleNames, n, fallback);
}

const std::string& CCulture::GetFemaleName(int32_t n) const {
    static const std::string fallback = FALLBACK_FEMALE_NAME;
    return PickName(m_femaleNames, n, fallback);
}

void CCulture::ReadGraphicalCulture(CParser& parser) {
    std::string name;
    if (!parser.ReadString(name)) return;
    // A name that no type has leaves the look as it was.
    if (const CGraphicalCultureType* type = FindGraphicalCultureType(name)) {
        // Type and name change together, so the name stays that of the type held.
        m_graphicalCulture = type;
        m_graphicalCultureName = name;
    }
}

CNullCulture::CNullCulture(CCultureGroup* group) : CCulture(group, "noculture") {}

bool CNullCulture::IsValid() const { return false; }
