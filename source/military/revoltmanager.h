// CRevoltManager: how many rebels a province raises, the revolt roll and the rebel spawning.
#pragma once

#include <cstdint>

#include "brennagardlib/core/fixedpoint.h"
#include "source/characters/characterstypes.h"
#include "source/map/maptypes.h"
#include "source/military/militarytypes.h"
#include "source/titles/titlestypes.h"

// The one place that decides how many regiments of rebels a province raises and hands them to the rebel
// faction of the right rebel type: for the county revolt of the province's day, the revolt roll over a
// character's provinces, and the effects and console commands that spawn rebels. It holds no data. The
// world's rebel factions, army ids and AI control come through the world services; without them nothing
// spawns.
class CRevoltManager {
public:
    // The manager, created on first use.
    static CRevoltManager* GetInstance();

    // Regiments of the type that the province raises: (whole tax income / BASE_REBEL_FACTOR) x factor x
    // the type's size factor, rounded, at least 1. A BASE_REBEL_FACTOR of 0 or less counts as 1 (logged
    // once).
    int32_t GetRebelCount(const CProvince& province, CFixedPoint factor, const CRebelType* type) const;
    // Spawns rebels of the type the rebel types choose for the province: `size` regiments when negative
    // (at least 1), else the rebel count at factor 1.000. Null when no type or no context.
    CRebelFaction* SpawnRebels(CProvince* province, int32_t size);
    // The type's first rising creates its faction and raises nothing; later ones give a faction without
    // a valid leader a new one and raise an army of max(size, 1) regiments in the province.
    CRebelFaction* SpawnRebelsOfType(CProvince* province, const CRebelType* type, int32_t size);
    // The revolt roll of a living, non-rebel character holding a landed title: CheckProvinces(character, 0).
    // True when a province revolted.
    bool CheckCharacter(CCharacter* character);
    // For each province of the character's demesne, in order: two draws of the shared generator decide a
    // revolt, with the chance h/d x 1/12 (h = round((bonus + revolt risk) x 10), d 1500 for an AI
    // character, else 1000); a revolting province spawns its rebel count of the chosen type. True when a
    // province revolted.
    bool CheckProvinces(CCharacter* character, int32_t bonus);
    // The county revolt of the province's day: a land province whose valid county title is held by a dead
    // character or by one whose clan title is not of the top tier spawns one regiment of rebels, and the
    // faction's leader, when valid, takes the county. True when the county revolted.
    bool CheckCountyRevolt(CProvince& province, CLandedTitle& county);
    // True when CheckCountyRevolt would revolt the county today; it changes nothing.
    static bool IsCountyRevoltDue(const CProvince& province, const CLandedTitle& county);

private:
    CRevoltManager() = default;
};
