// CRegimentGroup: the grouping of an army's regiments by origin, and a group's name, men and morale.
#include "source/ingame/regimentgroup.h"

#include <algorithm>
#include <map>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/character.h"
#include "source/map/province.h"
#include "source/military/subunit.h"
#include "source/military/subunittype.h"
#include "source/military/unit.h"

// Splits an army's regiments by where they come from and works out what the army windows show for
// such a group. GetRegimentOrigin makes the key: a regiment with a home belongs to that province,
// one without to its owner. GroupRegimentsByOrigin sorts by this key, and Add takes a group's key
// from its first regiment. A group stores ids and names instead of pointers, so each read looks
// the regiments up again and those that are gone drop out. Name and owner depend on the first
// regiment alone, men and morale on those still found.
SRegimentOrigin GetRegimentOrigin(const CSubUnit& regiment) {
    SRegimentOrigin origin;
    if (const CProvince* home = regiment.GetHome()) {
        origin.kind = CRegimentGroup::KIND_LEVY;
        origin.id = static_cast<uint32_t>(home->GetId());
    } else {
        origin.kind = CRegimentGroup::KIND_RETINUE;
        const CCharacter* owner = regiment.GetOwner();
        // Homeless regiments without a valid owner share the id 0 and so fall into one group.
        origin.id = IsValidCharacter(owner) ? owner->GetId().GetId() : 0u;
    }
    return origin;
}

std::vector<std::vector<CSubUnit*>> GroupRegimentsByOrigin(const CUnit& army) {
    // The map's order gives the order of the result: levies (0) before retinues (1), then by id,
    // for example (0, 12), (0, 40), (1, 7).
    std::map<SRegimentOrigin, std::vector<CSubUnit*>> groups;
    for (CSubUnit* regiment : army.GetRegiments()) {
        if (regiment) groups[GetRegimentOrigin(*regiment)].push_back(regiment);
    }
    std::vector<std::vector<CSubUnit*>> out;
    out.reserve(groups.size());
    for (auto& group : groups) out.push_back(std::move(group.second));
    return out;
}

void CRegimentGroup::Add(const CSubUnit* regiment) {
    if (!regiment) return;
    // Must come before the push below, since it recognises the first regiment by the empty list.
    // Later regiments are not compared with the key, so the caller has to add regiments of one
    // origin.
    if (m_regiments.empty()) m_key = GetRegimentOrigin(*regiment);
    const CId& id = regiment->GetId();
    for (const CNamedObjectRef& listed : m_regiments) {
        if (listed.GetId() == id) return;
    }
    CNamedObjectRef reference;
    reference.SetId(id);
    reference.SetName(regiment->GetName());
    m_regiments.push_back(reference);
}

std::vector<CSubUnit*> CRegimentGroup::GetRegiments() const {
    std::vector<CSubUnit*> out;
    out.reserve(m_regiments.size());
    for (const CNamedObjectRef& reference : m_regiments) {
        // An id that finds nothing, or an object of another class, gives null in the cast and is
        // left out.
        if (auto* regiment = dynamic_cast<CSubUnit*>(FindById(reference.GetId()))) out.push_back(regiment);
    }
    return out;
}

// Does not move on to the next regiment when the first is gone. GetName is then empty and GetOwner
// gives the null character, even if others remain.
CSubUnit* CRegimentGroup::First() const {
    return m_regiments.empty() ? nullptr : dynamic_cast<CSubUnit*>(FindById(m_regiments.front().GetId()));
}

std::string CRegimentGroup::GetName() const {
    const CSubUnit* first = First();
    if (!first) return std::string();
    if (const CProvince* home = first->GetHome()) return LocalizeKey("LEVY_OF") + " " + home->GetName();
    std::string name;
    GetCharacterFullName(first->GetOwner(), name);
    return LocalizeKeyWithArgs("RETINUE_OF", "NAME", name, "", "");
}

int32_t CRegimentGroup::GetMen(int32_t category) const {
    CFixedPoint men;
    for (const CSubUnit* regiment : GetRegiments()) {
        if (regiment->GetType()->GetCategory() == category) men += CountRegimentMen(*regiment);
    }
    // The fraction is dropped once, after adding up: two regiments of 1.500 men make 3000
    // thousandths and so 3 men, where rounding each down would give 2.
    return men.GetRaw() / 1000;
}

int32_t CRegimentGroup::GetMoraleRatio() const {
    // The mean is taken over the regiments that still exist: a dead regiment counted in the divisor
    // would pull the bar of the living ones down until the list is rebuilt.
    const std::vector<CSubUnit*> regiments = GetRegiments();
    if (regiments.empty()) return -1;
    int64_t sum = 0;
    for (const CSubUnit* regiment : regiments) {
        const CCharacter* owner = regiment->GetOwner();
        const CFixedPoint land = IsValidCharacter(owner) ? owner->GetLandMorale() : CFixedPoint(1);
        // A land morale of zero is not divided by; the regiment then counts as full.
        CFixedPoint ratio = land > CFixedPoint() ? regiment->GetMorale() / land : CFixedPoint(1);
        if (ratio > CFixedPoint(1) || ratio < CFixedPoint()) ratio = CFixedPoint(1);
        sum += ratio.GetRaw();
    }
    // Morale 1.500 against a land morale of 2.000 is 750; with a second regiment at 1000 the mean
    // is 1750 / 2 = 875.
    return static_cast<int32_t>(sum / static_cast<int64_t>(regiments.size()));
}

int32_t CRegimentGroup::GetMoraleFrame() const {
    const int32_t ratio = GetMoraleRatio();
    // Thousandths become hundredths, so 875 gives frame 87; the -1 of a group with no regiments
    // left gives frame 0.
    return ratio < 0 ? 0 : std::min(100, ratio / 10);
}

int32_t CRegimentGroup::GetKind() const {
    // Goes by the stored references, so a group whose regiments are gone still reports its kind.
    if (m_regiments.empty()) return KIND_EMPTY;
    return m_key.kind == KIND_RETINUE ? KIND_RETINUE : KIND_LEVY;
}

CCharacter* CRegimentGroup::GetOwner() const {
    const CSubUnit* first = First();
    return first ? first->GetOwner() : GetNullCharacter();
}

CTooltip CRegimentGroup::GetTooltip(const std::string& elementName) const {
    CTooltip tooltip;
    static const struct {
        const char* icon;
        const char* count;
        const char* key;
    } CATEGORIES[] = {
        {"icon_type_inf", "subunit_amount_inf", "INFANTRY"},
        {"icon_type_cav", "subunit_amount_cav", "CAVALRY"},
        {"icon_type_arq", "subunit_amount_arq", "ARQUEBUSIERS"},
    };
    // The icon and the count of a kind share one title, so a new kind needs just one more row in
    // the table.
    for (const auto& category : CATEGORIES) {
        if (elementName == category.icon || elementName == category.count) {
            tooltip.GetTitle() = LocalizeKey(category.key);
            return tooltip;
        }
    }
    if (elementName == "subunit_name" || elementName == "subunit_portrait") {
        const int32_t kind = GetKind();
        if (kind == KIND_EMPTY) return tooltip;
        std::string owner;
        GetCharacterFullName(GetOwner(), owner);
        tooltip.GetTitle() = LocalizeKey(kind == KIND_LEVY ? "LEVY" : "RETINUE") + " " +
                             LocalizeKey("OWNED_BY") + " \xA7Y" + owner + "\xA7W";
    }
    return tooltip;
}
