// CDemesne: a character's realm: armies, held titles, provinces and vassals.
#include "source/characters/demesne.h"

#include <algorithm>
#include <set>

#include "brennagardlib/core/luadefines.h"
#include "source/characters/character.h"
#include "source/titles/landedtitle.h"

CDemesne::CDemesne(CCharacter* owner) : m_owner(owner) {}

CDemesne::~CDemesne() = default;

void CDemesne::AddUnit(CUnit* unit) {
    if (unit && !m_army.Contains(unit)) m_army.AddTail(unit);
}

void CDemesne::RemoveUnit(CUnit* unit) { m_army.Remove(unit); }

void CDemesne::AddTitle(CLandedTitle* title) {
    if (title && title->IsValid() && !m_titles.Contains(title)) m_titles.AddTail(title);
}

void CDemesne::RemoveTitle(CLandedTitle* title) { m_titles.Remove(title); }

CLandedTitle* CDemesne::GetPrimaryTitle() const {
    // The first title of the highest tier: the head of the titles in rank order.
    CLandedTitle* primary = nullptr;
    for (CLandedTitle* title : m_titles) {
        if (!primary || title->GetTier() > primary->GetTier()) primary = title;
    }
    return primary ? primary : GetNullLandedTitle();
}

namespace {
template <typename T>
void AddOnce(CList<T*>& list, T* entry) {
    if (entry && !list.Contains(entry)) list.AddTail(entry);
}
}  // namespace

void CDemesne::AddCourtier(CCharacter* character) { AddOnce(m_courtiers, character); }
void CDemesne::RemoveCourtier(CCharacter* character) { m_courtiers.Remove(character); }
void CDemesne::AddAbroad(CCharacter* character) { AddOnce(m_abroad, character); }
void CDemesne::RemoveAbroad(CCharacter* character) { m_abroad.Remove(character); }
void CDemesne::AddCouncillor(CCharacter* character) { AddOnce(m_councillors, character); }
void CDemesne::RemoveCouncillor(CCharacter* character) { m_councillors.Remove(character); }

void CDemesne::AddOldHolding(CLandedTitle* title) {
    // Rank order comes with the succession code; until then in order of adding.
    if (title && title->IsValid()) AddOnce(m_oldHoldings, title);
}

CLandedTitle* CDemesne::GetFirstOldHolding() const {
    for (CLandedTitle* title : m_oldHoldings) return title;
    return GetNullLandedTitle();
}

bool CDemesne::HoldsTitle(const CLandedTitle* title) const {
    return m_titles.Contains(const_cast<CLandedTitle*>(title));
}

void CDemesne::AddProvince(CProvince* province) {
    if (province && std::find(m_provinces.begin(), m_provinces.end(), province) == m_provinces.end()) {
        m_provinces.push_back(province);
    }
}

void CDemesne::RemoveProvince(CProvince* province) {
    m_provinces.erase(std::remove(m_provinces.begin(), m_provinces.end(), province), m_provinces.end());
}

int32_t CDemesne::CountProvinces(bool withVassals) const {
    int32_t count = GetProvinceCount();
    if (!withVassals) return count;
    // Breadth first over the realm; the visited set keeps a vassal loop (bad data) from counting for ever.
    std::set<const CCharacter*> visited{m_owner};
    std::vector<const CCharacter*> queue(m_vassals.begin(), m_vassals.end());
    for (size_t i = 0; i < queue.size(); ++i) {
        const CCharacter* vassal = queue[i];
        if (!vassal || !visited.insert(vassal).second) continue;
        const CDemesne& demesne = vassal->GetDemesne();
        count += demesne.GetProvinceCount();
        queue.insert(queue.end(), demesne.m_vassals.begin(), demesne.m_vassals.end());
    }
    return count;
}

void CDemesne::AddVassal(CCharacter* vassal) {
    if (vassal && vassal != m_owner &&
        std::find(m_vassals.begin(), m_vassals.end(), vassal) == m_vassals.end()) {
        m_vassals.push_back(vassal);
    }
}

void CDemesne::Clear() {
    m_army.Clear();
    m_titles.Clear();
    m_oldHoldings.Clear();
    m_courtiers.Clear();
    m_abroad.Clear();
    m_councillors.Clear();
    m_provinces.clear();
    m_vassals.clear();
}

int32_t CDemesne::GetDemesneLimit() { return NDefines::NCharacter::MAX_DEMESNE_SIZE; }
