// The fog of war's daily pass: the hidden bits and their transfer onto the provinces.
#include "source/ingame/fogofwar.h"

#include "brennagardlib/core/list.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/military/diplomaticrelation.h"
#include "source/military/unit.h"

// A negative count becomes 0, and the word count rounds up: 33 slots take (33 + 31) / 32 = 2
// words. m_count is declared before m_words, so it is already set when the size is worked out from
// it. The spare bits of the last word stay 1, since Reveal refuses slots past the count.
CFogBits::CFogBits(int32_t count)
    : m_count(count > 0 ? count : 0), m_words(static_cast<size_t>((m_count + 31) / 32), 0xFFFFFFFFu) {}

bool CFogBits::IsHidden(int32_t slot) const {
    if (slot < 0 || slot >= m_count) return true;
    // Slot 37 is bit 5 of word 1 (37 / 32 = 1, 37 % 32 = 5).
    return (m_words[static_cast<size_t>(slot / 32)] >> (slot % 32) & 1u) != 0;
}

void CFogBits::Reveal(int32_t slot) {
    if (slot < 0 || slot >= m_count) return;
    m_words[static_cast<size_t>(slot / 32)] &= ~(1u << (slot % 32));
}

namespace {

// Reveals the slot and every neighbour its template lists.
void RevealWithNeighbours(CFogBits& bits, const CProvince* province, int32_t slot) {
    bits.Reveal(slot);
    // A null province or one without a template still has its own slot revealed, but no
    // neighbours.
    const CProvinceTemplate* area = province ? province->GetTemplate() : nullptr;
    if (!area) return;
    for (int32_t j = 0; j < area->GetAdjacencyCount(); ++j) bits.Reveal(area->GetNeighbour(j));
}

// Two characters of one clan: both have a valid clan leader and it is the same one. Two clanless
// characters do not count as one clan (their "leaders" would both be the null character).
bool SameClan(const CCharacter* a, const CCharacter* b) {
    // Checking one leader is enough, as the other must equal it. Neither argument is checked for
    // null here, so callers validate both first.
    const CCharacter* leader = a->GetClanLeader();
    return IsValidCharacter(leader) && leader == b->GetClanLeader();
}

}  // namespace

CFogBits ComputeFogOfWar(CProvince* const* provinces, int32_t count, const std::vector<EFogOwner>& standings,
                         const std::vector<int32_t>& armyLocations) {
    CFogBits bits(count);
    if (!provinces) return bits;
    for (int32_t i = 0; i < count; ++i) {
        const EFogOwner standing =
            static_cast<size_t>(i) < standings.size() ? standings[static_cast<size_t>(i)] : EFogOwner::HIDDEN;
        // Bits are only ever cleared, so the order of slots and armies does not matter: a HIDDEN
        // slot next to a player's province stays revealed.
        if (standing == EFogOwner::PLAYER) {
            RevealWithNeighbours(bits, provinces[i], i);
        } else if (standing == EFogOwner::FRIEND) {
            bits.Reveal(i);
        }
    }
    for (int32_t location : armyLocations) {
        // The location indexes the table before Reveal can apply its own range test.
        if (location < 0 || location >= count) continue;
        RevealWithNeighbours(bits, provinces[location], location);
    }
    return bits;
}

EFogOwner ClassifyFogOwner(const CCharacter* owner, const CCharacter* player) {
    if (!IsValidCharacter(owner) || !IsValidCharacter(player)) return EFogOwner::HIDDEN;
    if (owner == player) return EFogOwner::PLAYER;
    const CDiplomaticRelation* relation = owner->GetRelationWith(player);
    // Fighting a war together is enough to show a province, whereas RevealsArmiesTo accepts only
    // an alliance or a shared clan.
    if (relation && (relation->IsFightingWarTogether() || relation->IsAlliance())) return EFogOwner::FRIEND;
    return SameClan(owner, player) ? EFogOwner::FRIEND : EFogOwner::HIDDEN;
}

bool RevealsArmiesTo(const CCharacter* character, const CCharacter* player) {
    if (!IsValidCharacter(character) || !IsValidCharacter(player) || !character->IsPlayable()) return false;
    if (SameClan(character, player)) return true;
    const CDiplomaticRelation* relation = character->GetRelationWith(player);
    return relation && relation->IsAlliance();
}

int32_t ApplyFogOfWar(CProvince* const* provinces, int32_t count, const CFogBits& bits, bool fogOn) {
    int32_t changed = 0;
    if (!provinces) return 0;
    for (int32_t i = 0; i < count; ++i) {
        CProvince* province = provinces[i];
        if (!province) continue;
        // With the fog off the bits are not consulted, and null slots were skipped above without
        // counting as changed.
        const bool hidden = fogOn && bits.IsHidden(i);
        if (province->IsInFogOfWar() == hidden) continue;
        province->SetFogOfWar(hidden);
        ++changed;
    }
    return changed;
}
