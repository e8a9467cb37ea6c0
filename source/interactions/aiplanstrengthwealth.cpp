// CAIPlanStrengthWealth: the reserve for troops the plan asks the King for, and the army upkeep it uses.
#include "source/interactions/aiplanstrengthwealth.h"

#include <algorithm>

#include "brennagardlib/core/luadefines.h"
#include "source/characters/character.h"
#include "source/characters/characteraidata.h"
#include "source/characters/objective.h"
#include "source/characters/objectivetype.h"
#include "source/titles/landedtitle.h"

namespace {

// The ambitions that raise an army of the character's own: forming a clan and taking one over.
constexpr int32_t AMBITION_FORM_CLAN = 10;
constexpr int32_t AMBITION_TAKE_OVER_CLAN = 11;

}  // namespace

bool IsAIDataReady(const CCharacter* character) {
    return character && (character->GetAIData().IsInitialized() || character->GetAIData().IsStatic());
}

// The result is built in raw thousandths: whole men times a raw cost is already a raw amount, so
// only the troop count is divided by 1000. A null character costs nothing.
CFixedPoint CalcArmyUpkeep(const CCharacter* character, bool withoutRetinue) {
    if (!character) return CFixedPoint();
    int64_t n = character->CalcRealmTroops().GetRaw() / 1000;
    if (withoutRetinue) n -= character->GetPersonalRetinueSize(nullptr);
    // A retinue larger than the realm troops would give a negative army, so the count stops at
    // zero.
    n = std::max<int64_t>(n, 0);
    // Both shares round down separately: 1000 men give 666 infantry and 333 cavalry, and the odd
    // man is not paid for.
    const int64_t a = 2 * n / 3;
    const int64_t b = n / 3;
    const CFixedPoint men = CFixedPoint::FromRaw(static_cast<int32_t>(
        a * NDefines::NMilitary::INFANTRY_COST.GetRaw() + b * NDefines::NMilitary::CAVALRY_COST.GetRaw()));
    return men * NDefines::NCharacter::LEVY_MAINTENANCE_FACTOR;
}

void CAIPlanStrengthWealth::Step() {
    // The timer is set before the tests, so a plan that is inactive or whose character is not
    // ready still gets its next step.
    SetTimer(static_cast<int32_t>(DrawRandom() % 3) + 10);
    if (IsActive() && IsAIDataReady(m_character)) ComputeReserve();
}

void CAIPlanStrengthWealth::ComputeReserve() {
    // Cleared first, so that each path that finds no reason for a reserve leaves a request of zero
    // and not the last step's amount.
    m_requestedBudget = CFixedPoint();
    const CCharacter* c = m_character;
    if (!c) return;
    if (c->IsClanLeader()) {
        const CFixedPoint cost = CalcArmyUpkeep(c, false);
        if (c->IsAtWar()) {
            m_requestedBudget = cost;
            return;
        }
        const CAITitleList& targets = c->GetAIData().GetWarTargets();
        const CLandedTitle* first = targets.IsEmpty() ? nullptr : targets.GetEntries().front().m_key;
        const CCharacter* holder = first ? first->GetHolder() : nullptr;
        if (holder && holder->IsValid()) {
            const int64_t own = c->CalcRealmTroops().GetRaw();
            const int64_t theirs = holder->CalcRealmTroops().GetRaw();
            m_requestedBudget = cost;
            if (own > theirs) {
                // Scales the cost by theirs / own. With 3000 men against 1000 and a cost of 60
                // (raw 60000), share is 60000000 and the request is raw 20000, that is 20. An
                // equal or stronger holder leaves the full cost.
                const int64_t share = theirs * cost.GetRaw() / 1000;
                m_requestedBudget = CFixedPoint::FromRaw(static_cast<int32_t>(share * 1000 / own));
            }
            return;
        }
        // At peace with no target held by a valid character, a clan leader asks for half: a cost
        // of 60 gives 30.
        m_requestedBudget = CFixedPoint::FromRaw(static_cast<int32_t>(int64_t{cost.GetRaw()} * 1000 / 2000));
        return;
    }
    bool wanted = false;
    if (const CObjective* ambition = c->GetAmbition()) {
        const int32_t kind = ambition->GetType().GetKind();
        wanted = kind == AMBITION_FORM_CLAN || kind == AMBITION_TAKE_OVER_CLAN;
    }
    const CLandedTitle* clan = c->GetClan();
    if (!wanted && clan->IsValid()) {
        const std::vector<CCharacter*>& line = clan->GetCandidates();
        wanted = std::find(line.begin(), line.end(), c) != line.end();
    }
    if (wanted) m_requestedBudget = CalcArmyUpkeep(c, true);
}
