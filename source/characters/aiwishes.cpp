// The wishes of a character's AI: adding weights and looking them up.
#include "source/characters/aiwishes.h"

// Keeps two lists of weighted wishes, each searched from the front. Adding to a wish already
// listed sums the weights instead of making a second entry, so a lookup can stop at its first
// match.
CAIWishes::~CAIWishes() = default;

void CAIWishes::AddTitleWish(CLandedTitle* title, int32_t weight) {
    for (auto it = m_titleWishes.begin(); it != m_titleWishes.end(); ++it) {
        if (it->m_title != title) continue;
        it->m_weight += weight;
        // The erase invalidates the iterator, so the return must follow at once. A wish of 5 given
        // -5 comes to 0 and goes.
        if (it->m_weight <= 0) m_titleWishes.erase(it);
        return;
    }
    if (weight >= 1) m_titleWishes.push_back({title, weight});
}

void CAIWishes::AddBuildingWish(const std::string& building, int32_t province, int32_t weight) {
    for (SBuildingWish& wish : m_buildingWishes) {
        if (wish.m_province == province && wish.m_building == building) {
            wish.m_weight += weight;
            return;
        }
    }
    // No weight test here, unlike for titles: a building wish can stand at 0 or below.
    m_buildingWishes.push_back({building, province, weight});
}

int32_t CAIWishes::GetTitleWish(const CLandedTitle* title) const {
    for (const STitleWish& wish : m_titleWishes) {
        if (wish.m_title == title) return wish.m_weight;
    }
    return 0;
}

int32_t CAIWishes::GetBuildingWish(const std::string& building, int32_t province) const {
    for (const SBuildingWish& wish : m_buildingWishes) {
        if (wish.m_province == province && wish.m_building == building) return wish.m_weight;
    }
    return 0;
}

void CAIWishes::ClearWishes() {
    m_titleWishes.clear();
    m_buildingWishes.clear();
}
