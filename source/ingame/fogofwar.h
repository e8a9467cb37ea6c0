// The fog of war: which provinces the player sees, worked out over the province table once a day.
#pragma once

#include <cstdint>
#include <vector>

class CCharacter;
class CProvince;

// How a province's owner stands to the player, for the fog.
enum class EFogOwner : uint8_t {
    // No valid owner, or one the player has no view through.
    HIDDEN = 0,
    // The player himself: the province and its neighbours are seen.
    PLAYER = 1,
    // Of his clan, an allied clan or one fighting the same war: the province alone is seen.
    FRIEND = 2,
};

// The hidden bits of the province slots 0..count-1, one bit a slot (1 = hidden) in whole 32-bit words.
class CFogBits {
public:
    // Every slot hidden.
    explicit CFogBits(int32_t count);
    bool IsHidden(int32_t slot) const;
    // Clears the bit of a slot in range; slots out of range are ignored.
    void Reveal(int32_t slot);
    int32_t GetCount() const { return m_count; }
    const std::vector<uint32_t>& GetWords() const { return m_words; }

private:
    int32_t m_count;
    std::vector<uint32_t> m_words;
};

// The fog over the given province table (slots 0..count-1, null slots allowed) for the player: what
// his own provinces, his friends' provinces and his and his friends' armies reveal. `standings` holds
// one entry a slot (missing entries are HIDDEN); `armyLocations` the provinces his clan's and his
// allies' armies stand in. Neighbours come from each province's template.
CFogBits ComputeFogOfWar(CProvince* const* provinces, int32_t count, const std::vector<EFogOwner>& standings,
                         const std::vector<int32_t>& armyLocations);

// How the owner of a province stands to the player (null or invalid owner: HIDDEN).
EFogOwner ClassifyFogOwner(const CCharacter* owner, const CCharacter* player);
// True when the character's armies reveal their surroundings to the player: a landed character of the
// player's clan or of a clan allied with it.
bool RevealsArmiesTo(const CCharacter* character, const CCharacter* player);

// Writes the bits onto the provinces whose fog flag differs (others are not touched); answers how many
// changed. With `fogOn` false every province is made visible instead.
int32_t ApplyFogOfWar(CProvince* const* provinces, int32_t count, const CFogBits& bits, bool fogOn);
