// CProvince: the values derived from a province's modifier sum and the texts that explain them.
#include <algorithm>
#include <vector>

#include "brennagardlib/core/list.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/character.h"
#include "source/map/culture.h"
#include "source/map/map.h"
#include "source/map/modifiertype.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/map/terrain.h"
#include "source/map/terraindefinition.h"
#include "source/military/rebeltype.h"
#include "source/military/rebeltypedatabase.h"
#include "source/military/revoltmanager.h"
#include "source/titles/landedtitle.h"
#include "source/world/worldlists.h"

namespace {

// Goes through float, so it serves display only, not further calculation.
std::string Decimals(CFixedPoint value, int decimals) {
    return FloatToStringDecimals(value.ToFloat(), decimals);
}

// The localised key with one argument.
std::string LocalizeWith(const char* key, const char* name, const std::string& value) {
    return LocalizeKeyWithArgs(key, name, value, "", "");
}

// Strips blanks at both ends and keeps those inside. The test for npos comes first because a text
// of blanks alone has no position to cut from.
std::string Trim(const std::string& text) {
    const char* const blanks = " \t\n\r";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(blanks) + 1 - first);
}

}  // namespace

// Base tax plus the flat modifier, before the percentage that GetModifiedTaxIncome applies.
CFixedPoint CProvince::GetTaxIncome() const { return m_baseTax + m_modifiers.GetValue(MODIFIER_TAX_INCOME); }

// The factor stops at zero, so penalties beyond -100% cannot turn income into a loss. An income of
// 6 with a modifier of -0.25 gives 4.5; with -1.2 it gives 0.
CFixedPoint CProvince::GetModifiedTaxIncome() const {
    const CFixedPoint factor =
        std::max(CFixedPoint(1) + m_modifiers.GetValue(MODIFIER_LOCAL_TAX_MODIFIER), CFixedPoint());
    return GetTaxIncome() * factor;
}

// 4 is the highest factor GetSupplyFactor returns, the one for the clan that holds the province.
CFixedPoint CProvince::GetMaxSupplyLimit() const { return GetSupplyLimit(4); }

CFixedPoint CProvince::GetSupplyLimit(int32_t factor) const {
    // The modifier is added to a base of 1, so a province without any still supplies the bare
    // factor. A modifier of 0.5 with factor 4 gives 6.
    return (m_modifiers.GetValue(MODIFIER_SUPPLY_LIMIT) + CFixedPoint(1)) * CFixedPoint(factor);
}

// The value passes through an integer, so the result is a whole number even when the modifier has
// a fraction.
CFixedPoint CProvince::GetMaxAttrition() const {
    return CFixedPoint(m_modifiers.GetValue(MODIFIER_MAX_ATTRITION).ToInt());
}

// The plain modifier sum; the limit from GetMaxAttrition is not applied here.
CFixedPoint CProvince::GetAttrition() const { return m_modifiers.GetValue(MODIFIER_ATTRITION); }

// The province's own chance counts in full, the neighbours' sum by half, and 1 is added on top.
// Without a current map or a template the neighbours count as nothing. The sums are 64-bit because
// the raw values are multiplied by 100 before they are divided.
int32_t CProvince::GetMercenaryChanceValue() const {
    int64_t neighbours = 0;
    const CMap* map = CMap::GetCurrent();
    if (map && m_template) {
        for (int32_t i = 0; i < m_template->GetAdjacencyCount(); ++i) {
            const CProvince* neighbour = map->GetProvince(m_template->GetNeighbour(i));
            if (neighbour)
                neighbours +=
                    int64_t{neighbour->m_modifiers.GetValue(MODIFIER_MERCENARY_CHANCE).GetRaw()} * 100;
        }
    }
    const int64_t own = int64_t{m_modifiers.GetValue(MODIFIER_MERCENARY_CHANCE).GetRaw()} * 100 / 1000;
    // The neighbours are summed first and divided afterwards, so small chances are not rounded
    // away one by one. An own raw value of 50 and two neighbours with 30 each give 5 + 3 + 1 = 9.
    return static_cast<int32_t>(own + neighbours / 1000 / 2 + 1);
}

// Weighs the same modifier as GetMercenaryChanceValue, but finds the neighbours through
// FindWorldProvince, so it needs no current map, and rounds down instead of towards zero.
int32_t CProvince::GetRoninAttraction() const {
    int64_t neighbours = 0;
    if (m_template) {
        for (int32_t i = 0; i < m_template->GetAdjacencyCount(); ++i) {
            if (const CProvince* neighbour = FindWorldProvince(m_template->GetNeighbour(i)))
                neighbours += neighbour->m_modifiers.GetValue(MODIFIER_MERCENARY_CHANCE).GetRaw();
        }
    }
    const int64_t own = m_modifiers.GetValue(MODIFIER_MERCENARY_CHANCE).GetRaw();
    // Floors, also of a negative chance a modder may give.
    const auto floorDiv = [](int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); };
    // Dividing by 20 instead of 10 is what halves the neighbours' share. Raw values of 50 here and
    // 60 around give 1 + 5 + 3 = 9.
    return static_cast<int32_t>(1 + floorDiv(own, 10) + floorDiv(neighbours, 20));
}

// The first match wins: the holder's clan gets 4 even under siege, and a bordering clan gets 3.
int32_t CProvince::GetSupplyFactor(bool viewerClanHolds, bool viewerClanBorders, bool underSiege) {
    if (viewerClanHolds) return 4;
    if (viewerClanBorders) return 3;
    return underSiege ? 2 : 1;
}

// The base line shows the limit in men, before the factor. The factor follows as a line of its own
// and is not multiplied in; factor 1 adds none. The byte 0xA7 with the character after it switches
// the text colour.
std::string CProvince::GetSupplyTooltip(int32_t factor) const {
    const CFixedPoint base = m_modifiers.GetValue(MODIFIER_SUPPLY_LIMIT) + CFixedPoint(1);
    std::string text =
        LocalizeKey("BASE") + ": \xA7Y" +
        FloatToStringDecimals(base.ToFloat() * static_cast<float>(NDefines::NMilitary::REGIMENT_SIZE), 2) +
        "\xA7W\n";
    switch (factor) {
        case 4:
            text += LocalizeKey("SUPPLY_OWNER") + " x\xA7G4\n";
            break;
        case 3:
            text += LocalizeKey("SUPPLY_NEIGHBOR") + " x\xA7G3\n";
            break;
        case 2:
            text += LocalizeKey("SUPPLY_SIEGE") + " x\xA7Y2";
            break;
        default:
            break;
    }
    return text;
}

std::string CProvince::GetRevoltRiskTooltip() const {
    std::string text;
    // The stored risk and its daily decay are listed only while there is some. The parts from
    // modifiers follow in any case.
    if (m_revoltRisk > CFixedPoint()) {
        text += LocalizeKey("BASE") + "\xA7R+" + Decimals(m_revoltRisk, 2) + "\xA7W\n";
        text += LocalizeWith("REVOLTRISK_DECAY", "VAL", Decimals(DAILY_REVOLT_DECAY, 2)) + "\n";
    }
    // The owner's realm-wide part, then the province's own.
    const std::string global =
        GetOwner()->GetModifierTotal().GetValueBreakdown(MODIFIER_GLOBAL_REVOLT_RISK, CFixedPoint(1), 2, -1);
    if (!global.empty()) text += global + "\n";
    const std::string local =
        m_modifiers.GetValueBreakdown(MODIFIER_LOCAL_REVOLT_RISK, CFixedPoint(1), 2, -1);
    if (!local.empty()) text += local + "\n";
    const CModifierType* minimum = CModifierType::Get(MODIFIER_MINIMUM_REVOLT_RISK);
    // Shown even at zero. If the modifier type is missing, only its name is left out.
    text += (minimum ? minimum->GetLocalizedName() : std::string()) + ": \xA7Y" +
            Decimals(m_modifiers.GetValue(MODIFIER_MINIMUM_REVOLT_RISK), 2) + "%\xA7W\n";
    const CFixedPoint neighbours = GetRebelNeighbourRisk();
    if (neighbours > CFixedPoint())
        text += LocalizeWith("REBEL_NEIGHBOUR", "VAL", Decimals(neighbours, 1)) + "\n";
    // The rebels that agitate: the type the province would raise, and how many men.
    if (GetRevoltRisk() > CFixedPoint()) {
        const CRebelType* type = CRebelTypeDatabase::GetInstance()->GetLikeliestForProvince(this);
        // The rebel count is in regiments and is turned into men for display.
        const int32_t men = CRevoltManager::GetInstance()->GetRebelCount(*this, CFixedPoint(1), type) *
                            NDefines::NMilitary::REGIMENT_SIZE;
        text += LocalizeWith("REBEL_AGITATE", "TYPE", type ? type->GetTitleText() : std::string()) + "\n" +
                LocalizeWith("REBEL_AGITATESIZE", "SIZE", std::to_string(men));
    }
    // Which part comes last varies, and most end in a line break; trimming removes it.
    return Trim(text);
}

// The text is the name, then a part chosen by the map mode, then the shares of terrain. A mode
// without a case goes straight from the name to the terrain, and sea provinces have no tooltip.
std::string CProvince::GetTooltip(int32_t mapMode, bool allWestern) const {
    if (!IsLand()) return std::string();
    std::string text = GetName();
    const std::string fort = m_fortLevel > 0 ? std::to_string(m_fortLevel) : LocalizeKey("none");
    switch (mapMode) {
        case 0:
        case 16:
            text += "\n" + LocalizeKey("FORT_LEVEL") + ": \xA7Y" + fort + "\xA7W\n";
            break;
        case 6:
            // The castle's religion line comes first here once castles exist.
            text += IsWestern(allWestern)
                        ? "\n\xA7Y" + LocalizeKey("IS_WESTERN_INFLUENCE_ACTIVE") + "\xA7!"
                        : "\n\xA7Y" + LocalizeKey("IS_NOT_WESTERN_INFLUENCE_ACTIVE") + "\xA7W";
            break;
        case 7: {
            // A rebel owner's clan name stands instead of the risk.
            if (GetOwner()->IsRebel()) {
                text += "\xA7Y" + GetOwner()->GetClan()->GetName() + "\xA7!";
                // Leaves the switch, not the method, so the terrain shares still follow.
                break;
            }
            const CFixedPoint risk = GetRevoltRisk();
            text += "\n\xA7W" + LocalizeKey("revolt_risk") + ": ";
            // Below 1 the risk keeps two decimals, so that 0.4 reads 0.40 and not 0. From 1 on it
            // is shown without decimals, and the colour changes again at 5.
            if (risk <= CFixedPoint()) {
                text += "\xA7G0";
            } else if (risk < CFixedPoint(1)) {
                text += "\xA7g" + Decimals(risk, 2);
            } else {
                text += (risk < CFixedPoint(5) ? "\xA7Y" : "\xA7R") + Decimals(risk, 0);
            }
            text += "\xA7W%";
            break;
        }
        case 9:
            text += "\n\xA7Y" + m_culture->GetLocalisedName() + "\xA7W";
            break;
        default:
            break;
    }

    // The terrain make-up: every terrain type counts.
    const CMap* map = CMap::GetCurrent();
    if (!map || !m_template) return text;
    const std::vector<CTerrain*>& types = map->GetTerrainTypes();
    std::vector<int32_t> counts(types.size(), 0);
    int32_t total = 0;
    // Scans the bounding box instead of the pixel list, which may have been released and is
    // relative to the corner after ComputeCentre. Each call reads the whole box, so the cost grows
    // with its area.
    for (int32_t y = m_template->GetBoxY(); y < m_template->GetBoxY() + m_template->GetBoxHeight(); ++y) {
        for (int32_t x = m_template->GetBoxX(); x < m_template->GetBoxX() + m_template->GetBoxWidth(); ++x) {
            // The box of an irregular province also covers pixels of its neighbours.
            if (map->GetProvinceIdAt(x, y) != m_id) continue;
            const CTerrainDefinition* definition = map->GetTerrainDefinitionAt(CPoint(x, y));
            const CTerrain* type = definition ? definition->GetType() : nullptr;
            // Pixels without a usable terrain type are left out of the total too, so the shares
            // refer to the counted pixels alone. The range check protects the write into counts.
            if (!type || type->GetIndex() < 0 || static_cast<size_t>(type->GetIndex()) >= counts.size())
                continue;
            ++counts[static_cast<size_t>(type->GetIndex())];
            ++total;
        }
    }
    // No pixel counted: returning here also avoids a division by zero below.
    if (total == 0) return text;
    text += "\n";
    for (size_t i = 0; i < counts.size(); ++i) {
        if (counts[i] == 0) continue;
        const float percent = 100.0f * static_cast<float>(counts[i]) / static_cast<float>(total);
        // The limits themselves belong to the lower class: exactly 40% gets the middle colour and
        // exactly 10% the last. With 30 of 120 pixels the share is 25.0 and takes the middle one.
        const char* colour = percent > 40.0f ? "\xA7G" : percent > 10.0f ? "\xA7Y" : "\xA7g";
        // counts is filled by GetIndex but read by position, so the name is right only while each
        // terrain type stands in the list at its own index.
        text += types[i]->GetName() + ": " + colour + FloatToStringDecimals(percent, 1) + "\xA7W%\n";
    }
    return text;
}
