// CProvinceColoring: the colour of every province in each colouring type of the map modes.
#pragma once

#include <cstdint>
#include <vector>

class CCharacter;
class CMap;
class CMapModeSubject;
class CProvince;

// The colour rules of the province colour texture. The table of a colouring type has one entry per
// province slot plus the none entry, each packed as A8R8G8B8 (stored blue, green, red, alpha in memory):
// entry 0 black, the last entry (the none entry, for pixels without a province) grey, sea provinces
// light blue except in type 17, land provinces by the type. A type without a rule for land (0, types
// above 19, 17 without the province flags, 18 without a subject) paints land the grey of the none entry,
// so a missing owner, title or culture never leaves a province uncoloured.
class CProvinceColoring {
public:
    // The character the relative map modes compare against (the player's character, or the owner of
    // the province the player opened); null when none. Set by the interface, not owned.
    static void SetReferenceCharacter(CCharacter* character);
    static CCharacter* GetReferenceCharacter();
    // The map-object tool's flag per province id (type 17); null when the tool does not run. Not owned.
    static void SetProvinceFlags(const std::vector<bool>* flags);
    static const std::vector<bool>* GetProvinceFlags();
    // The world's all-western switch (every province counts as western in type 6).
    static void SetAllWestern(bool allWestern);

    // The colour table of the type for the map's provinces (GetMaxProvinces + 1 entries).
    static std::vector<uint32_t> BuildColorTable(const CMap& map, int32_t coloringType,
                                                 CMapModeSubject* subject);
    // The colour of one land province in the type; false when the type has no rule for it.
    static bool ColorLandProvince(const CProvince& province, int32_t coloringType, CMapModeSubject* subject,
                                  uint32_t& argb);

    // The opinion colour of type 5: red below 0, blue at 0, green above.
    static uint32_t ColorOfOpinion(int32_t opinion);

    static constexpr uint32_t COLOR_FIRST = 0xFF000000u;  // entry 0
    static constexpr uint32_t COLOR_NONE = 0xFF7F7F7Fu;   // the none entry
    static constexpr uint32_t COLOR_SEA = 0xFFAAC8E6u;    // (170, 200, 230)
};
