// CProvince: the castle's construction, the characters present and the colour of the province.
#include <algorithm>

#include "brennagardlib/core/luadefines.h"
#include "source/characters/character.h"
#include "source/characters/characteraction.h"
#include "source/map/building.h"
#include "source/map/buildingdatabase.h"
#include "source/map/construction.h"
#include "source/map/province.h"
#include "source/world/worldcontext.h"

namespace {

// The days a builder of the skill needs for a nominal time: each point above GOOD_COUNCILLOR takes one
// percent off, each point below adds one.
int32_t ScaleDaysBySkill(int32_t days, int32_t skill) {
    return (NDefines::NProvince::GOOD_COUNCILLOR - skill + 100) * days / 100;
}

CDate DaysAfter(CDate date, int32_t days) { return CDate(date.GetRaw() + days * CDate::HOURS_PER_DAY); }

}  // namespace

bool CProvince::HasConstruction() const { return m_castle.GetConstruction()->IsActive(); }

bool CProvince::IsConstructing() const {
    const CConstruction* const construction = m_castle.GetConstruction();
    return construction->IsActive() && !construction->IsStalled();
}

void CProvince::AddCharacter(CCharacter* character) {
    // Only building actions exist so far: a character without one has no action and is not registered.
    if (!character || !character->IsValid() || character->GetBuildingActionKind() < 0) return;
    const int32_t kind = character->GetBuildingActionKind();
    const int32_t skill = std::max(character->GetBuildingSkill(), 0);
    const CDate today = GetWorldDate();

    // The work of the character's action: a building type (kinds 0 and 1) or one more trade-post slot
    // (kind 2), with its nominal days; none for any other kind or when nothing may be built.
    CBuilding* building = CBuildingDatabase::GetInstance()->GetNoBuilding();
    const bool tradePost = kind == 2;
    int32_t days = 0;
    if (kind == 0 || kind == 1) {
        building = GetNextAvailableBuilding(kind, m_castle);
        days = building->GetBuildTime();
    } else if (tradePost && m_castle.CanExtendTradePost()) {
        days = NDefines::NProvince::EXTEND_MANUFACTORY_DAYS;
    }

    if (building->IsValid() || (tradePost && m_castle.CanExtendTradePost())) {
        const CDate end = DaysAfter(today, ScaleDaysBySkill(days, skill));
        CConstruction* const running = m_castle.GetConstruction();
        auto* const same = running->IsActive() && running->IsSettlementConstruction()
                               ? static_cast<CSettlementConstruction*>(running)
                               : nullptr;
        if (same && same->IsTradePost() == tradePost && same->GetBuilding() == building) {
            // The same work: he takes it over, and a better builder brings the end nearer.
            same->SetBuilder(character);
            if (same->GetEndDate() > end) same->Start(today, end);
        } else {
            auto* const started = new CSettlementConstruction(&m_castle);
            started->SetBuilding(building);
            started->SetTradePost(tradePost);
            started->SetBuilder(character);
            started->Start(today, end);
            // The construction it replaces is deleted, also when it had stalled.
            m_castle.ReplaceConstruction(started);
        }
    }
    m_charactersPresent.push_back(character);
    RefreshModifiers(today);
}

void CProvince::RemoveCharacter(CCharacter* character) {
    const auto it = std::find(m_charactersPresent.begin(), m_charactersPresent.end(), character);
    if (it == m_charactersPresent.end()) return;
    m_charactersPresent.erase(it);
    RefreshModifiers(GetWorldDate());
}

void CProvince::RegisterCharacter(CCharacter* character) { m_charactersPresent.push_back(character); }

void CProvince::UpdateConstruction(CDate today) {
    CConstruction* const construction = m_castle.GetConstruction();
    if (!construction->IsActive()) return;
    if (today < construction->GetEndDate()) {
        construction->UpdateProgress(today);
        return;
    }
    if (!construction->Finish()) return;
    m_castle.ClearConstruction();
    // The characters present re-check their actions here once character actions exist.
}

CColor CProvince::GetDisplayColor(const CCharacter* player) const {
    if (!IsLand()) return CColor(1.0f, 1.0f, 1.0f, 1.0f);
    return CSettlement::GetColor(player, m_castle.GetOwner());
}

void CProvince::AddJobActionModifiers(CModifier& sum) {
    m_jobActionModifiers.clear();
    // Reserved first: the sum keeps pointers to the scaled copies.
    m_jobActionModifiers.reserve(m_charactersPresent.size());
    for (const CCharacter* character : m_charactersPresent) {
        const CCharacterAction* action = character->GetJobAction();
        if (!action->IsValid() || character->GetActionProvinceId() != GetId()) continue;
        if (!action->GetSimple().IsUnset()) sum.Add(action->GetSimple());
        if (action->GetMultiplied().IsUnset()) continue;
        m_jobActionModifiers.push_back(action->GetMultiplied());
        m_jobActionModifiers.back().Scale(CFixedPoint(action->GetSkillOf(character)));
        sum.Add(m_jobActionModifiers.back());
    }
}
