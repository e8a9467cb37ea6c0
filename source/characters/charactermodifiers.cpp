// CCharacterModifiers: the modifier total rebuilt from every source that applies to a character, its
// component sets and tactics; CCharacter's recalculation, effective fertility and health, and the timed
// modifiers that effects attach and remove.
#include "source/characters/charactermodifiers.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <ostream>

#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/random.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/characters/characterpool.h"
#include "source/map/namedmodifier.h"
#include "source/map/province.h"
#include "source/map/staticmodifiermanager.h"
#include "source/map/triggeredmodifier.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titlerelations.h"
#include "source/titles/trait.h"
#include "source/world/worldcontext.h"

// The sets the total adds besides the data's own modifiers: each is a scaled copy of a static modifier
// (or, for the spouse and councillors, a set of its own), kept so that the total's source list can point
// at it for the breakdowns. Religions are indexed 0 buddhist, 1 shinto, 2 christian. Every character has
// the sets of his rank; only a landed one fills the realm sets, which are made at his first recalculation
// as a landed character: most characters are landless, and their records stay a third of the size.
struct CCharacterModifiers::SSets {
    CNamedModifier m_attributes[CAttributes::COUNT];
    CNamedModifier m_warExhaustion;

    // Every character's sets are made by his first recalculation, ten thousand of them on the first day of
    // a large world: from a pool of their own they lie in large chunks, handed out one after the other,
    // instead of costing a search of the heap's free blocks each.
    static void* operator new(std::size_t size);
    static void operator delete(void* sets, std::size_t size);
};

struct CCharacterModifiers::SRealmSets {
    CNamedModifier m_councillors;
    CNamedModifier m_spouse;
    CNamedModifier m_ratio[3];
    CNamedModifier m_temple[3];
    // True when the sets may hold values: a character who lost his lands leaves them filled until his
    // next recalculation clears them.
    bool m_filled = false;

    // From a pool of their own, as the rank sets.
    static void* operator new(std::size_t size);
    static void operator delete(void* sets, std::size_t size);
};

namespace {

// The pools of the sets of every character (built on first use, never destroyed, as the records' own).
CCharacterPool& SetsPool() {
    static CCharacterPool* pool = new CCharacterPool();
    return *pool;
}

CCharacterPool& RealmSetsPool() {
    static CCharacterPool* pool = new CCharacterPool();
    return *pool;
}

CCharacterPool& TotalsPool() {
    static CCharacterPool* pool = new CCharacterPool();
    return *pool;
}

// A character's modifier total, from a pool of its own as the sets: the totals of characters made one
// after the other then lie one after the other, in the order of the living list, and the daily steps
// that read a value of everyone's total (or of every thirtieth's: the monthly slot) walk them at a steady
// stride, which the processor fetches ahead, instead of a heap block scattered among others for each.
// Each starts on a cache line of its own, so that the recalculations of two characters on two threads
// never write one line. Deleted through the total's virtual destructor, which gives the slot back.
class alignas(64) CPooledTotal final : public CModifier {
public:
    static void* operator new(std::size_t size, std::align_val_t alignment) {
        return TotalsPool().Allocate(size, static_cast<size_t>(alignment));
    }
    static void operator delete(void* total, std::size_t /*size*/, std::align_val_t /*alignment*/) {
        if (total) TotalsPool().Free(total);
    }
};

}  // namespace

void* CCharacterModifiers::SSets::operator new(std::size_t size) {
    return SetsPool().Allocate(size, alignof(SSets));
}

void CCharacterModifiers::SSets::operator delete(void* sets, std::size_t /*size*/) {
    if (sets) SetsPool().Free(sets);
}

void* CCharacterModifiers::SRealmSets::operator new(std::size_t size) {
    return RealmSetsPool().Allocate(size, alignof(SRealmSets));
}

void CCharacterModifiers::SRealmSets::operator delete(void* sets, std::size_t /*size*/) {
    if (sets) RealmSetsPool().Free(sets);
}

namespace {

const char* const SOURCE = "charactermodifiers";

// The modifier types of the attributes, by attribute index.
const int32_t ATTRIBUTE_TYPES[CAttributes::COUNT] = {MODIFIER_DIPLOMACY, MODIFIER_MARTIAL, MODIFIER_INTRIGUE};

// A province counts this many times at most for a temple modifier.
const int32_t MAX_TEMPLE_COUNT = 50;

// The modifiers whose missing slots have been reported (the manager and its number of modifiers, which
// grows with every file read), and which slots: each missing modifier is logged once per loaded set.
// Touched on the main thread only (the log is not made for worker threads).
const CStaticModifierManager* g_reportedManager = nullptr;
size_t g_reportedCount = 0;
bool g_reported[STATIC_MODIFIER_SLOT_COUNT] = {};

// The well-known modifier of the slot; null when the data lack it, which is logged the first time on the
// main thread.
const CNamedModifier* StaticModifier(EStaticModifier slot) {
    const CStaticModifierManager* manager = CStaticModifierManager::GetInstance();
    const CNamedModifier* modifier = manager->GetStaticModifier(slot);
    if (modifier || IsInParallelPass()) return modifier;
    if (g_reportedManager != manager || g_reportedCount != manager->GetModifiers().size()) {
        g_reportedManager = manager;
        g_reportedCount = manager->GetModifiers().size();
        std::fill(std::begin(g_reported), std::end(g_reported), false);
    }
    if (!g_reported[slot]) {
        g_reported[slot] = true;
        Log(SOURCE, __LINE__, LOGCAT_ERROR)
            << "Static modifier '" << CStaticModifierManager::GetStaticModifierName(slot)
            << "' is not defined; characters are computed without it" << std::endl;
    }
    return nullptr;
}

// Adds the well-known modifier to the set when the data define it.
void AddStatic(CModifier& set, EStaticModifier slot) {
    if (const CNamedModifier* modifier = StaticModifier(slot)) set.Add(*modifier);
}

// Back to an empty set: values 0, no sources, unset.
void ClearSet(CModifier& set) {
    set.Clear();
    set.SetUnset(true);
}

// Copies the well-known modifier into the component set, scales it and adds it to the total; nothing when
// the data lack it (the answer is then false).
bool AddScaled(CModifier& total, CNamedModifier& component, EStaticModifier slot, CFixedPoint factor) {
    const CNamedModifier* modifier = StaticModifier(slot);
    if (!modifier) return false;
    component.CopyFrom(*modifier);
    component.Scale(factor);
    total.Add(component);
    return true;
}

// AddScaled for a component set that nothing else adds into: the copy replaces all its values, so the set
// is cleared only when the data lack the modifier.
void AddScaledOrClear(CModifier& total, CNamedModifier& component, EStaticModifier slot, CFixedPoint factor) {
    if (!AddScaled(total, component, slot, factor)) ClearSet(component);
}

// The difficulty modifier of a level for a human or an AI character; none on level 2 (normal).
EStaticModifier DifficultyModifier(int32_t level, bool human) {
    switch (level) {
        case 0:
            return human ? STATIC_MODIFIER_VERY_EASY_PLAYER : STATIC_MODIFIER_VERY_EASY_AI;
        case 1:
            return human ? STATIC_MODIFIER_EASY_PLAYER : STATIC_MODIFIER_EASY_AI;
        case 3:
            return human ? STATIC_MODIFIER_HARD_PLAYER : STATIC_MODIFIER_HARD_AI;
        case 4:
            return human ? STATIC_MODIFIER_VERY_HARD_PLAYER : STATIC_MODIFIER_VERY_HARD_AI;
        default:
            return STATIC_MODIFIER_SLOT_COUNT;
    }
}

// Counts the provinces of the realm by religion (0, 1, 2; other numbers are not counted): his own
// provinces and, through the vassal lists, those of every vassal below him, each vassal once.
void CountRealmReligions(const CCharacter* ruler, int32_t counts[3]) {
    std::vector<const CCharacter*> realm{ruler};
    for (size_t i = 0; i < realm.size(); ++i) {
        const CDemesne& demesne = realm[i]->GetDemesne();
        for (const CProvince* province : demesne.GetProvinces()) {
            const int32_t religion = province->GetCastle().GetReligion();
            if (religion >= 0 && religion < 3) ++counts[religion];
        }
        for (const CCharacter* vassal : demesne.GetVassals()) {
            // A vassal loop in bad data must not walk for ever.
            if (vassal && std::find(realm.begin(), realm.end(), vassal) == realm.end())
                realm.push_back(vassal);
        }
    }
}

}  // namespace

CCharacterModifiers::CCharacterModifiers() : m_total(std::make_unique<CPooledTotal>()) {}

CCharacterModifiers::~CCharacterModifiers() = default;

void CCharacterModifiers::Reset() {
    std::fill(std::begin(m_tactics), std::end(m_tactics), false);
    m_total->Clear();
    m_sets.reset();
    m_realmSets.reset();
    m_savedTotal.reset();
}

void CCharacterModifiers::SetSavedTotal(std::unique_ptr<CModifier> total) { m_savedTotal = std::move(total); }

void CCharacterModifiers::DropSavedTotal() { m_savedTotal.reset(); }

void CCharacterModifiers::ApplySavedTotal() {
    if (!m_savedTotal) return;
    const bool unset = m_total->IsUnset() && m_savedTotal->IsUnset();
    m_total->CopyValues(*m_savedTotal);
    m_total->SetUnset(unset);
}

CCharacterModifiers::SSets& CCharacterModifiers::GetSets() {
    if (!m_sets) m_sets.reset(new SSets);
    return *m_sets;
}

CCharacterModifiers::SRealmSets& CCharacterModifiers::GetRealmSets() {
    if (!m_realmSets) {
        m_realmSets.reset(new SRealmSets);
        m_realmSets->m_councillors.SetName(COUNCILLORS_SET_KEY);
        m_realmSets->m_spouse.SetName(SPOUSE_SET_KEY);
    }
    return *m_realmSets;
}

const CModifier& CCharacterModifiers::GetSpouseModifier() const {
    static const CModifier EMPTY;
    return m_realmSets ? m_realmSets->m_spouse : EMPTY;
}

const CModifier& CCharacterModifiers::GetCouncillorsModifier() const {
    static const CModifier EMPTY;
    return m_realmSets ? m_realmSets->m_councillors : EMPTY;
}

void CCharacterModifiers::MarkTactic(const CTrait* trait) {
    const int32_t tactic = trait->GetCombatEvent();
    if (tactic >= 0 && tactic < CTrait::COMBAT_NONE) m_tactics[tactic] = true;
}

void CCharacterModifiers::SetTactics(const std::vector<CTrait*>& traits) {
    std::fill(std::begin(m_tactics), std::end(m_tactics), false);
    for (const CTrait* trait : traits) MarkTactic(trait);
}

CModifier& CCharacterModifiers::BeginRecalculation(bool landed) {
    GetSets();
    CModifier& total = *m_total;
    std::fill(std::begin(m_tactics), std::end(m_tactics), false);
    ClearSet(total);
    if (m_realmSets && m_realmSets->m_filled) {
        ClearSet(m_realmSets->m_councillors);
        ClearSet(m_realmSets->m_spouse);
        // A landed character's ratio sets are rewritten by AddRealmSources.
        if (!landed) {
            for (CNamedModifier& set : m_realmSets->m_ratio) ClearSet(set);
        }
    }
    // The names are resolved when the realm sets are made (again after every reset of the character).
    if (landed) {
        GetRealmSets().m_filled = true;
    } else if (m_realmSets) {
        m_realmSets->m_filled = false;
    }
    return total;
}

void CCharacterModifiers::AddOwnSources(const std::vector<CTrait*>& traits, bool human) {
    CModifier& total = *m_total;
    if (const CNamedModifier* base = StaticModifier(STATIC_MODIFIER_BASE_VALUES)) total.CopyValues(*base);
    for (CTrait* trait : traits) {
        total.Add(*trait);
        MarkTactic(trait);
    }
    const EStaticModifier difficulty =
        DifficultyModifier(CGameSettings::GetInstance()->GetDifficulty(), human);
    if (difficulty != STATIC_MODIFIER_SLOT_COUNT) AddStatic(total, difficulty);
}

void CCharacterModifiers::AddRankSources(const CCharacter& owner) {
    SSets& sets = GetSets();
    CModifier& total = *m_total;
    static const EStaticModifier ATTRIBUTE_MODIFIERS[CAttributes::COUNT] = {
        STATIC_MODIFIER_STATIC_DIPLOMACY_MOD, STATIC_MODIFIER_STATIC_MARTIAL_MOD,
        STATIC_MODIFIER_STATIC_INTRIGUE_MOD};
    for (int32_t attribute = 0; attribute < CAttributes::COUNT; ++attribute) {
        // Scaled by the effective attribute of the total built so far, as a whole multiplier.
        AddScaledOrClear(total, sets.m_attributes[attribute], ATTRIBUTE_MODIFIERS[attribute],
                         CFixedPoint(owner.GetEffectiveAttribute(attribute)));
    }
    const CDemesne& demesne = owner.GetDemesne();
    AddScaled(total, sets.m_warExhaustion, STATIC_MODIFIER_WAR_EXHAUSTION, demesne.GetWarExhaustion());

    const CLandedTitle* primary = demesne.GetPrimaryTitle();
    if (primary->IsValid()) {
        static const EStaticModifier TIER_MODIFIERS[] = {STATIC_MODIFIER_COUNT_TIER,
                                                         STATIC_MODIFIER_DUKE_TIER, STATIC_MODIFIER_KING_TIER,
                                                         STATIC_MODIFIER_EMPEROR_TIER};
        const int32_t tier = primary->GetTier();
        if (tier >= CLandedTitle::TIER_COUNT && tier <= CLandedTitle::TIER_EMPEROR)
            AddStatic(total, TIER_MODIFIERS[tier - CLandedTitle::TIER_COUNT]);
        primary->AddOtherLawModifiers(total);
    }
}

void CCharacterModifiers::AddRealmSources(const CCharacter& owner) {
    SRealmSets& sets = GetRealmSets();
    CModifier& total = *m_total;

    // Half the best living spouse's points of each attribute, in whole points.
    if (!owner.GetSpouses().IsEmpty()) {
        int32_t best[CAttributes::COUNT] = {0, 0, 0};
        for (const CCharacter* spouse : owner.GetSpouses()) {
            if (!spouse || !spouse->IsValid() || !spouse->IsLiving()) continue;
            for (int32_t attribute = 0; attribute < CAttributes::COUNT; ++attribute) {
                const int32_t points =
                    spouse->GetAttributes().GetBase(attribute) +
                    spouse->GetModifierTotal().GetValue(ATTRIBUTE_TYPES[attribute]).GetRaw() / 1000;
                best[attribute] = std::max(best[attribute], points);
            }
        }
        for (int32_t attribute = 0; attribute < CAttributes::COUNT; ++attribute)
            sets.m_spouse.SetValue(ATTRIBUTE_TYPES[attribute], CFixedPoint(best[attribute] / 2));
        sets.m_spouse.SetUnset(false);
    }

    // The religions of the realm: each faith's share of the counted provinces, and each faith's temple
    // modifier once per province of it (at most MAX_TEMPLE_COUNT times); shinto first, then buddhist, then
    // christian.
    int32_t counts[3] = {0, 0, 0};
    CountRealmReligions(&owner, counts);
    const int32_t all = std::max(counts[0] + counts[1] + counts[2], 1);
    static const int32_t RELIGION_ORDER[3] = {1, 0, 2};
    static const EStaticModifier RATIO_MODIFIERS[3] = {
        STATIC_MODIFIER_BUDDHIST_RATIO, STATIC_MODIFIER_SHINTO_RATIO, STATIC_MODIFIER_CHRISTIAN_RATIO};
    static const EStaticModifier TEMPLE_MODIFIERS[3] = {
        STATIC_MODIFIER_BUDDHIST_TEMPLE, STATIC_MODIFIER_SHINTO_TEMPLE, STATIC_MODIFIER_CHRISTIAN_TEMPLE};
    for (int32_t religion : RELIGION_ORDER) {
        // Single precision, as the shares have always been rounded.
        const float share = static_cast<float>(counts[religion]) / static_cast<float>(all) + 0.0005f;
        const int32_t factor = static_cast<int32_t>(share * 1000.0f);
        AddScaledOrClear(total, sets.m_ratio[religion], RATIO_MODIFIERS[religion],
                         CFixedPoint::FromRaw(factor));
    }
    for (int32_t religion : RELIGION_ORDER) {
        AddScaled(total, sets.m_temple[religion], TEMPLE_MODIFIERS[religion],
                  CFixedPoint(std::min(counts[religion], MAX_TEMPLE_COUNT)));
    }

    const CDemesne& demesne = owner.GetDemesne();
    for (const CProvince* province : demesne.GetProvinces()) total.Add(province->GetModifiers());

    // A clan's religious faction gives its bonus to the clan leader, and its leader's bonus when he has
    // sided with it himself.
    const CLandedTitle* primary = demesne.GetPrimaryTitle();
    if (primary->GetTier() == CLandedTitle::TIER_EMPEROR) {
        static const EStaticModifier BONUS[3] = {STATIC_MODIFIER_BUDDHIST_BONUS, STATIC_MODIFIER_SHINTO_BONUS,
                                                 STATIC_MODIFIER_CHRISTIAN_BONUS};
        static const EStaticModifier LEADER[3] = {
            STATIC_MODIFIER_BUDDHIST_LEADER, STATIC_MODIFIER_SHINTO_LEADER, STATIC_MODIFIER_CHRISTIAN_LEADER};
        const int32_t faction = primary->GetRelationTable()->GetFaction();
        if (faction >= 0 && faction < 3) {
            AddStatic(total, BONUS[faction]);
            if (owner.GetReligiousFaction() == faction) AddStatic(total, LEADER[faction]);
        }
    }

    const CStaticModifierManager* manager = CStaticModifierManager::GetInstance();
    const int32_t excessProvinces = demesne.GetProvinceCount() - CDemesne::GetDemesneLimit();
    if (excessProvinces > 0) total.Add(manager->GetDemesneLimitPenalty(excessProvinces));
    // The force limit read here is that of the sources added so far.
    const int32_t excessRetinue = owner.GetPersonalRetinueSize(nullptr) - owner.GetForceLimit();
    if (excessRetinue > 0) total.Add(manager->GetRetinueLimitPenalty(excessRetinue));
    if (owner.GetWealth() < CFixedPoint()) AddStatic(total, STATIC_MODIFIER_NEGATIVE_MONEY);

    // A bankrupt clan leader cannot pay the levies of any landed member of his clan, himself included:
    // one step for every whole ducat of monthly loss, plus one.
    const CCharacter* leader = owner.GetClanLeader();
    if (leader && leader->GetWealth() < CFixedPoint() &&
        leader->GetEstimatedMonthlyIncome() < CFixedPoint()) {
        const int32_t steps = 1 - leader->GetEstimatedMonthlyIncome().GetRaw() / 1000;
        total.Add(manager->GetCannotAffordLevyModifier(steps));
    }
    if (leader == &owner && !owner.GetClan()->HasEnemies())
        AddStatic(total, STATIC_MODIFIER_CLAN_LEADER_PEACE);
}

void CCharacterModifiers::MakeSetNames() {
    CheckNotInParallelPass("the text entries of the modifier sets' names");
    // A key the text tables lack gets its entry at its first lookup, which a parallel pass must not make:
    // the names are looked up as the sets look them up.
    CNamedModifier set;
    for (const char* key : {COUNCILLORS_SET_KEY, SPOUSE_SET_KEY}) set.SetName(key);
}

void CCharacter::RecalculateModifiers() {
    m_modifiersDirty = false;
    m_retinueStale = true;
    // The game state's reset to history resets the characters without recalculating them, so the
    // recalculation needs no test for it here.
    const bool landed = !m_demesne.GetTitles().IsEmpty();
    // A dirty spouse is brought up to date before his values are read; only on the main thread, since a
    // task of a parallel pass writes its own character alone (RecalculateDirtySpouses has run before).
    if (landed && !IsInParallelPass()) {
        for (CCharacter* spouse : m_spouses) {
            if (spouse && spouse->IsValid() && spouse->m_modifiersDirty && spouse->IsLiving())
                spouse->RecalculateModifiers();
        }
    }

    CModifier& total = m_modifiers.BeginRecalculation(landed);
    m_modifiers.AddOwnSources(m_traits, m_human);
    // Expired entries leave the list here: there is no separate expiry walk.
    m_timedModifiers.AddTo(total, GetWorldDate());
    if (!m_countedTriggeredKept) m_countedTriggeredModifiers = m_triggeredModifiers;
    for (const CTriggeredModifier* modifier : m_countedTriggeredModifiers) total.Add(*modifier);
    if (landed) m_modifiers.AddRealmSources(*this);
    m_modifiers.AddRankSources(*this);
    for (CLandedTitle* title : m_demesne.GetTitles()) {
        if (title->GetTier() == CLandedTitle::TIER_EMPEROR) title->RecalculateLawModifier();
    }
    m_modifiers.ApplySavedTotal();

    m_fertility[1] = m_fertility[0] + total.GetValue(MODIFIER_FERTILITY);
    m_health[1] = m_health[0] + total.GetValue(MODIFIER_HEALTH);
    m_monthlyHonor = total.GetValue(MODIFIER_MONTHLY_CHARACTER_HONOR);
}

void CCharacter::WatchModifiers() {
    if (m_filedBy) m_filedBy->WatchModifiers(this);
}

void CCharacter::FinishLoadedModifiers() {
    m_modifiers.DropSavedTotal();
    if (m_savedDirty) MarkModifiersDirty();
    m_savedDirty = false;
}

void CCharacter::AddTimedModifier(const std::string& name, int32_t days, bool inherit, bool hidden) {
    if (!m_timedModifiers.Add(name, GetWorldDate(), days, hidden, inherit)) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR) << "Unknown timed modifier '" << name << "' for character "
                                            << GetId().GetId() << " skipped" << std::endl;
        return;
    }
    // His first expiry may be earlier now: the watch learns it.
    WatchModifiers();
    RecalculateModifiers();
}

void CCharacter::RemoveTimedModifier(const CNamedModifier* modifier) {
    if (m_timedModifiers.Remove(modifier) > 0) RecalculateModifiers();
}
