// CCharacter: the military values his modifiers give him (his retinue's combat values, force limit, land
// morale, discipline, leader manoeuvre) with the texts that explain them.
#include <algorithm>
#include <string>

#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/character.h"
#include "source/characters/localisedtext.h"
#include "source/map/modifier.h"
#include "source/map/modifiertype.h"
#include "source/military/subunit.h"
#include "source/military/subunittype.h"

namespace {

// One combat value of the retinue: the category of regiment counted, its modifier and its base define.
struct SRetinueValue {
    // Compared with the category of each regiment's type: 0 infantry, 1 cavalry, 2 arquebus in the
    // constants below.
    int32_t category;
    EModifierType modifier;
    // A pointer, so that RetinueValue reads the define at each call and not once when these
    // constants are built.
    const CFixedPoint* base;
};

const SRetinueValue INFANTRY_FIRE = {0, MODIFIER_INFANTRY_FIRE, &NDefines::NMilitary::INF_BASE_FIRE};
const SRetinueValue INFANTRY_SHOCK = {0, MODIFIER_INFANTRY_SHOCK, &NDefines::NMilitary::INF_BASE_SHOCK};
const SRetinueValue CAVALRY_FIRE = {1, MODIFIER_CAVALRY_FIRE, &NDefines::NMilitary::CAV_BASE_FIRE};
const SRetinueValue CAVALRY_SHOCK = {1, MODIFIER_CAVALRY_SHOCK, &NDefines::NMilitary::CAV_BASE_SHOCK};
// Arquebuses draw on the artillery modifiers; there is no separate type for them here.
const SRetinueValue ARQUEBUS_FIRE = {2, MODIFIER_ARTILLERY_FIRE, &NDefines::NMilitary::ARQ_BASE_FIRE};
const SRetinueValue ARQUEBUS_SHOCK = {2, MODIFIER_ARTILLERY_SHOCK, &NDefines::NMilitary::ARQ_BASE_SHOCK};

// All levels of a breakdown.
constexpr int ALL_LEVELS = -1;

// The held regiments of the category, owned or ronin alike.
int32_t CountHeld(const std::vector<CSubUnit*>& held, int32_t category) {
    int32_t count = 0;
    for (const CSubUnit* regiment : held) {
        // Empty entries and regiments without a type are passed over, so the count can be lower
        // than the size of the list.
        if (regiment && regiment->GetType() && regiment->GetType()->GetCategory() == category) ++count;
    }
    return count;
}

// Base plus the modifier's share for one regiment: the more regiments of the kind he holds, the
// less each gains. The text, when asked for, replaces what the string held.
CFixedPoint RetinueValue(const CModifier& total, const std::vector<CSubUnit*>& held,
                         const SRetinueValue& value, std::string* text) {
    const int32_t n = CountHeld(held, value.category);
    const CFixedPoint modifier = total.GetValue(value.modifier);
    const CFixedPoint base = *value.base;
    if (text) {
        *text = LocalizeKey("BASE") + ":\xA7G" + FixedToStringDecimals(base, 1) + "\xA7W\n";
        // Only a positive modifier is explained in the text; a negative one still lowers the value
        // returned, though the text then shows the base alone.
        if (modifier > CFixedPoint()) {
            *text += MakeFromKeyWithInt("MIL_MODIFIED_BY", "NUM", n) + "\n" +
                     total.GetValueBreakdown(value.modifier, CFixedPoint(1), 2, ALL_LEVELS);
            *text += MakeFromKeyWith1("MAX_BONUS", "MAX",
                                      FixedToStringDecimals(NDefines::NMilitary::MAX_MULTIPLIER_BONUS, 2));
            *text += "\n" + LocalizeKey("LEVIES_USE_BASE");
        }
    }
    // The modifier spread over the held regiments of the kind, in thousandths, truncated toward zero.
    const int64_t regiments = std::max(n, 1);
    // A modifier of 3.000 (raw 3000) over 4 regiments gives 3000 * 1000 / 4000 = 750, a bonus of
    // 0.750. With none held the divisor is 1 and the whole modifier counts. The product needs 64
    // bits: in 32 it would overflow from a modifier of about 2147.
    const int64_t share = static_cast<int64_t>(modifier.GetRaw()) * 1000 / (regiments * 1000);
    // The cap works upwards only; a negative share is added to the base in full.
    const CFixedPoint bonus = std::min(CFixedPoint::FromRaw(static_cast<int32_t>(share)),
                                       NDefines::NMilitary::MAX_MULTIPLIER_BONUS);
    return base + bonus;
}

}  // namespace

CFixedPoint CCharacter::GetInfantryFire(std::string* text) const {
    return RetinueValue(GetModifierTotal(), GetHeldRegiments(), INFANTRY_FIRE, text);
}

CFixedPoint CCharacter::GetInfantryShock(std::string* text) const {
    return RetinueValue(GetModifierTotal(), GetHeldRegiments(), INFANTRY_SHOCK, text);
}

CFixedPoint CCharacter::GetCavalryFire(std::string* text) const {
    return RetinueValue(GetModifierTotal(), GetHeldRegiments(), CAVALRY_FIRE, text);
}

CFixedPoint CCharacter::GetCavalryShock(std::string* text) const {
    return RetinueValue(GetModifierTotal(), GetHeldRegiments(), CAVALRY_SHOCK, text);
}

CFixedPoint CCharacter::GetArquebusFire(std::string* text) const {
    return RetinueValue(GetModifierTotal(), GetHeldRegiments(), ARQUEBUS_FIRE, text);
}

CFixedPoint CCharacter::GetArquebusShock(std::string* text) const {
    return RetinueValue(GetModifierTotal(), GetHeldRegiments(), ARQUEBUS_SHOCK, text);
}

// Stores the six values from the modifier total as it stands, so it belongs after
// RecalculateModifiers, which marks them stale. The mark is cleared last, once all six are
// written. A new retinue value needs its line here as well as its getter.
void CCharacter::RefreshRetinueValues() {
    m_holdings.SetRetinueBase(CCharacterHoldings::RETINUE_INFANTRY_FIRE, GetInfantryFire());
    m_holdings.SetRetinueBase(CCharacterHoldings::RETINUE_INFANTRY_SHOCK, GetInfantryShock());
    m_holdings.SetRetinueBase(CCharacterHoldings::RETINUE_CAVALRY_FIRE, GetCavalryFire());
    m_holdings.SetRetinueBase(CCharacterHoldings::RETINUE_CAVALRY_SHOCK, GetCavalryShock());
    m_holdings.SetRetinueBase(CCharacterHoldings::RETINUE_ARQUEBUS_FIRE, GetArquebusFire());
    m_holdings.SetRetinueBase(CCharacterHoldings::RETINUE_ARQUEBUS_SHOCK, GetArquebusShock());
    m_retinueStale = false;
}

// AddRealmSources calls this while the total is still being built, so the answer must come from
// the total as it stands; a limit remembered from an earlier call would give the wrong excess for
// the retinue penalty.
int32_t CCharacter::GetForceLimit(std::string* text) const {
    const CModifier& total = GetModifierTotal();
    if (text) {
        *text = total.GetValueBreakdown(MODIFIER_FORCE_LIMIT, CFixedPoint(1), 0, 2) + "\n" +
                total.GetValueBreakdown(MODIFIER_LAND_FORCELIMIT_MODIFIER, CFixedPoint(1), 2, ALL_LEVELS);
    }
    // The percentage is added to 1 before multiplying: a limit of 10 with a modifier of 0.25 gives
    // 12.5.
    const CFixedPoint limit = (total.GetValue(MODIFIER_LAND_FORCELIMIT_MODIFIER) + CFixedPoint(1)) *
                              total.GetValue(MODIFIER_FORCE_LIMIT);
    // Whole regiments only, the fraction dropped: raw 12500 becomes 12.
    return limit.GetRaw() / 1000;
}

CFixedPoint CCharacter::GetLandMorale(std::string* text) const {
    const CModifier& total = GetModifierTotal();
    // This text is appended, so what the caller has already written stays in front of it. The 2 in
    // it is written out by hand and must change together with the base below.
    if (text) {
        *text += LocalizeKey("BASE") + ": \xA7Y2\xA7W\n" +
                 total.GetValueBreakdown(MODIFIER_LAND_MORALE, CFixedPoint(1), 2, ALL_LEVELS);
    }
    const CFixedPoint morale = CFixedPoint(2) + total.GetValue(MODIFIER_LAND_MORALE);
    // Never below 0.1: a modifier of -1.95 would leave 0.05 and is raised to 0.1.
    return std::max(morale, CFixedPoint::FromRaw(100));
}

CFixedPoint CCharacter::GetDiscipline(std::string* text) const {
    const CModifier& total = GetModifierTotal();
    if (text) *text = total.GetValueBreakdown(MODIFIER_DISCIPLINE, CFixedPoint(1), 2, ALL_LEVELS);
    const CFixedPoint discipline = CFixedPoint(1) + total.GetValue(MODIFIER_DISCIPLINE);
    // The floor is 0.01, so discipline stays above zero even when the modifiers take away more
    // than the base of 1.
    return std::max(discipline, CFixedPoint::FromRaw(10));
}

int32_t CCharacter::GetLeaderManeuver(std::string* text) const {
    const CModifier& total = GetModifierTotal();
    if (text) *text = total.GetValueBreakdown(MODIFIER_LEADER_MANEUVER, CFixedPoint(1), 2, ALL_LEVELS);
    // Whole points, truncated toward zero: 2.9 counts as 2 and -0.5 as 0. Unlike morale and
    // discipline it has no base and no floor, so the result can be negative.
    return total.GetValue(MODIFIER_LEADER_MANEUVER).GetRaw() / 1000;
}
