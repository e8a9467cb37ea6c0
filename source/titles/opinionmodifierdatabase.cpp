// COpinionModifierDatabase: the opinion modifiers, found by key and by fixed slot.
#include "source/titles/opinionmodifierdatabase.h"

#include <atomic>
#include <memory>

#include "brennagardlib/core/createonce.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "source/titles/opinionmodifier.h"

namespace {
// Builds three views of the modifiers read from script: a list by index, a map by key and an array
// of fixed slots. m_owned alone owns what was read, and the views hold plain pointers, which stay
// valid as the containers grow because each modifier is its own heap object. Lookups made before
// the file is read, or for a key it lacks, yield the null modifier, so callers test IsValid
// instead of comparing with null.
std::atomic<COpinionModifierDatabase*> g_opinionModifiers{nullptr};

// The key of each fixed slot, in slot order.
const char* const SLOT_KEYS[OPINION_SLOT_COUNT] = {
    "same_dynasty",
    "opinion_ally",
    "opinion_at_war",
    "opinion_mother_child",
    "opinion_father_child",
    "opinion_siblings",
    "claimant_vs_holder",
    "opinion_pretender",
    "de_jure_liege",
    "opinion_nominee",
    "opinion_realm_foreign_culture",
    "opinion_realm_related_culture",
    "opinion_infidel",
    "opinion_heretic",
    "opinion_related_religion",
    "opinion_rightful_rel_head",
    "opinion_backs_pretender",
    "sent_gift",
    "opinion_same_faction",
    "opinion_different_faction",
    "betrothal",
    "primary_marriage",
    "secondary_marriage",
    "lesser_marriage",
    "opinion_high_honor",
    "opinion_low_honor",
    "opinion_liege_deficit",
    "promised_kokujin_title",
    "promised_daimyo_title",
};
}  // namespace

COpinionModifierDatabase::COpinionModifierDatabase() {
    // Taking position 0 makes the first modifier read number 1 and keeps index and list position
    // equal. The null modifier stays out of m_owned because it is shared and must survive this
    // database.
    m_modifiers.push_back(GetNullOpinionModifier());
    for (COpinionModifier*& slot : m_slots) slot = GetNullOpinionModifier();
}

COpinionModifierDatabase::~COpinionModifierDatabase() = default;

// The slot indexes the array unchecked, so it must be below OPINION_SLOT_COUNT. A new role needs
// its key at the same position in SLOT_KEYS as in the enum.
const char* COpinionModifierDatabase::GetSlotKey(EOpinionModifierSlot slot) { return SLOT_KEYS[slot]; }

void COpinionModifierDatabase::ReadOpinionModifiersFile(CParser& parser) {
    // Every key names a modifier, whose block is its definition.
    static const CKeyTable<COpinionModifierDatabase> KEYS(
        {},
        {KEY_BLOCK,
         [](COpinionModifierDatabase& database, CParser& p) {
             const std::string& key = p.GetKeyToken().GetText();
             // The index is the list's size before the push below: with the null modifier and two
             // others present, the next one gets 3.
             COpinionModifier* modifier = database.m_owned
                                              .emplace_back(std::make_unique<COpinionModifier>(
                                                  key, static_cast<int32_t>(database.m_modifiers.size())))
                                              .get();
             database.m_modifiers.push_back(modifier);
             // A repeated key redirects the map to the newer modifier; the older one keeps its
             // index and stays owned, so pointers to it still hold.
             database.m_byKey[key] = modifier;
             p.ReadObject(*modifier);
             for (int32_t slot = 0; slot < OPINION_SLOT_COUNT; ++slot) {
                 if (key == SLOT_KEYS[slot]) database.m_slots[slot] = modifier;
             }
         }},
        KeyWording());
    KEYS.ReadFile(*this, parser, "opinionmodifierdatabase");

    // Covers the whole list, so a second file logs the modifiers of the first again.
    for (size_t i = 0; i < m_modifiers.size(); ++i) {
        Log("opinionmodifierdatabase", __LINE__, LOGCAT_SETUP)
            << "Opinion Modifier #" << i << " tag = " << m_modifiers[i]->GetKey()
            << " name = " << m_modifiers[i]->GetName() << std::endl;
    }
}

COpinionModifier* COpinionModifierDatabase::GetModifier(const std::string& key) const {
    auto found = m_byKey.find(key);
    return found == m_byKey.end() ? GetNullOpinionModifier() : found->second;
}

COpinionModifierDatabase* GetOpinionModifierDatabase() {
    return CreateOnce(g_opinionModifiers, [] { return new COpinionModifierDatabase(); });
}

// Pointers to modifiers that were read end here; the shared null modifier remains usable.
void DestroyOpinionModifierDatabase() { DestroyOnce(g_opinionModifiers); }
