// CGameIdler::UpdateFogOfWar: the world's provinces, owners and armies handed to the fog pass.
#include <vector>

#include "brennagardlib/core/list.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/characters/demesne.h"
#include "source/ingame/fogofwar.h"
#include "source/ingame/gameidler.h"
#include "source/map/province.h"
#include "source/military/unit.h"
#include "source/world/worldlists.h"

// Gathers what the fog pass needs and requests a map mode refresh when that pass reports a change.
// With the fog off it applies an empty set of bits and stops. With it on, it classes each province
// by its owner, collects the places of the armies that reveal to the player, and computes the bits
// from both.
void CGameIdler::UpdateFogOfWar() {
    CWorldLists* lists = GetWorldLists();
    if (!lists) return;
    CProvince* const* provinces = lists->GetProvinceTable();
    const int32_t count = lists->GetProvinceSlotCount();
    if (!provinces || count <= 0) return;
    if (!m_host.IsFogOfWarOn()) {
        if (ApplyFogOfWar(provinces, count, CFogBits(0), false) > 0) RequestMapModeRefresh();
        return;
    }
    const CCharacter* player = m_host.GetPlayerCharacter();
    // Indexed by province slot; an empty slot keeps HIDDEN, so the indices stay in step with the
    // table.
    std::vector<EFogOwner> standings(static_cast<size_t>(count), EFogOwner::HIDDEN);
    for (int32_t i = 0; i < count; ++i) {
        if (provinces[i])
            standings[static_cast<size_t>(i)] = ClassifyFogOwner(provinces[i]->GetOwner(), player);
    }
    std::vector<int32_t> armies;
    if (const CCharacterManager* characters = lists->GetCharacterManager()) {
        for (const CCharacter* character : characters->GetLivingCharacters()) {
            if (!RevealsArmiesTo(character, player)) continue;
            for (const CUnit* unit : character->GetDemesne().GetUnits()) {
                // Added once per unit, so two armies in one province list its id twice.
                if (unit && unit->GetLocation()) armies.push_back(unit->GetLocation()->GetId());
            }
        }
    }
    // The map's colours show the fog: they are rebuilt when a province came out of it or went in.
    if (ApplyFogOfWar(provinces, count, ComputeFogOfWar(provinces, count, standings, armies), true) > 0)
        RequestMapModeRefresh();
}
