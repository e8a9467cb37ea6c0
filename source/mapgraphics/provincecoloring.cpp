// CProvinceColoring: the colour rules of the colouring types.
#include "source/mapgraphics/provincecoloring.h"

#include <algorithm>
#include <cmath>

#include "brennagardlib/core/color.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/map/culture.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/map/staticmodifiermanager.h"
#include "source/mapgraphics/mapmodesubject.h"
#include "source/military/diplomaticrelation.h"
#include "source/titles/landedtitle.h"
#include "source/world/worldplayers.h"

namespace {

// These three values are shared by all colouring calls and are set from outside before a table is
// built. The two pointers are only borrowed: whoever set them must reset them before the object
// behind them goes away.
CCharacter* g_reference = nullptr;
const std::vector<bool>* g_provinceFlags = nullptr;
bool g_allWestern = false;

uint8_t ToByte(double value) {
    // The negated test also sends NaN to 0, and the limits keep the cast in range. Fractions are
    // cut off, so 127.5 gives 127.
    if (!(value > 0.0)) return 0;
    if (value >= 255.0) return 255;
    return static_cast<uint8_t>(value);
}

// Components are masked, not clamped: 256 would become 0, so callers limit their values first.
// Pack(170, 200, 230) gives 0xFFAAC8E6.
uint32_t Pack(int32_t red, int32_t green, int32_t blue, int32_t alpha = 255) {
    return (static_cast<uint32_t>(alpha & 0xFF) << 24) | (static_cast<uint32_t>(red & 0xFF) << 16) |
           (static_cast<uint32_t>(green & 0xFF) << 8) | static_cast<uint32_t>(blue & 0xFF);
}

// The colour scaled and offset per component: trunc(c * scale + offset).
uint32_t Scaled(const CColor& color, double scale, double offset) {
    return Pack(ToByte(color.GetRed() * scale + offset), ToByte(color.GetGreen() * scale + offset),
                ToByte(color.GetBlue() * scale + offset));
}

uint32_t Plain(const CColor& color) { return Scaled(color, 255.0, 0.0); }

bool IsVassal(const CCharacter* character, const CCharacter* liege) {
    return IsValidCharacter(character) && IsValidCharacter(liege) && character->IsVassalOf(liege);
}

// The relation of the province's owner to the reference character, as the diplomatic map mode shows it.
CColor RelationColor(const CCharacter* owner, const CCharacter* reference) {
    const CColor white(1.0f, 1.0f, 1.0f, 1.0f);
    // The tests run from the closest tie to the loosest and the first match wins. An ally of the
    // same clan gets the clan's green, and a liege at war with the reference still gets the
    // liege's colour.
    if (!IsValidCharacter(reference) || !IsValidCharacter(owner)) return white;
    if (owner == reference) return CColor(0.0f, 0.5f, 0.0f, 1.0f);
    if (owner == reference->GetLiege()) return CColor(0.3f, 1.0f, 0.3f, 1.0f);
    const CLandedTitle* clan = owner->GetClan();
    if (clan != nullptr && clan->IsValid() && clan == reference->GetClan())
        return CColor(0.1f, 0.7f, 0.1f, 1.0f);
    const CDiplomaticRelation* relation = owner->GetRelationWith(reference);
    if (relation != nullptr && relation->IsAlliance()) return CColor(0.1f, 0.6f, 0.4f, 1.0f);
    if (relation != nullptr && relation->HasWar()) return CColor(0.4f, 0.0f, 0.0f, 1.0f);
    return white;
}

}  // namespace

uint32_t CProvinceColoring::ColorOfOpinion(int32_t m) {
    // The strength of the opinion moves two components against each other until they reach their
    // limits. For example -30 gives (140, 10, 60), -100 gives (250, 10, 10) and 25 gives (30, 150,
    // 70).
    if (m < 0) return Pack(std::min(50 - 3 * m, 250), 10, std::max(120 + 2 * m, 10));
    if (m == 0) return Pack(50, 50, 255);
    return Pack(30, std::min(75 + 3 * m, 250), std::max(120 - 2 * m, 10));
}

namespace {

uint32_t FaithColor(const CProvince& province, const CCharacter* owner) {
    static const uint32_t FAITHS[4] = {Pack(255, 255, 0), Pack(255, 0, 0), Pack(0, 0, 255),
                                       Pack(255, 255, 255)};
    // An invalid owner and a faction outside 0 to 3 both end at the last entry, white.
    const int32_t faction = IsValidCharacter(owner) ? owner->GetReligiousFaction() : 3;
    // The table's alpha is cleared because alpha carries a second piece of information here: 0 for
    // a trade post, 172 for a western province, 255 for the rest. The trade post is tested first
    // and wins when both apply.
    const uint32_t color = FAITHS[faction >= 0 && faction < 4 ? faction : 3] & 0x00FFFFFFu;
    const CNamedModifier* tradePost = CStaticModifierManager::GetInstance()->FindModifier("trade_post");
    int32_t alpha = 255;
    if (tradePost != nullptr && province.HasModifier(tradePost))
        alpha = 0;
    else if (province.IsWestern(g_allWestern))
        alpha = 172;
    return color | (static_cast<uint32_t>(alpha) << 24);
}

uint32_t RevoltColor(const CProvince& province, const CCharacter* owner) {
    if (IsValidCharacter(owner) && owner->IsRebel()) return Pack(20, 20, 255);
    // The raw value is in thousandths: 2500 gives r = 2.5 and the colour (125, 75, 75). Green and
    // blue reach 0 at r = 10, red reaches 255 at 15.5.
    const double r = static_cast<double>(province.GetRevoltRisk().GetRaw()) / 1000.0;
    if (r <= 0.0) return Pack(120, 255, 120);
    const int32_t red = std::min(static_cast<int32_t>(100.0 + 10.0 * r), 255);
    const int32_t green = std::max(static_cast<int32_t>(100.0 - 10.0 * r), 0);
    return Pack(red, green, green);
}

const CColor& PrimaryTitleColor(const CCharacter* character) {
    // Nothing is tested on the way, so the character passed in must not be null and must have a
    // primary title object, be it a null object.
    return character->GetDemesne().GetPrimaryTitle()->GetColor();
}

}  // namespace

void CProvinceColoring::SetReferenceCharacter(CCharacter* character) { g_reference = character; }
CCharacter* CProvinceColoring::GetReferenceCharacter() { return g_reference; }
void CProvinceColoring::SetProvinceFlags(const std::vector<bool>* flags) { g_provinceFlags = flags; }
const std::vector<bool>* CProvinceColoring::GetProvinceFlags() { return g_provinceFlags; }
void CProvinceColoring::SetAllWestern(bool allWestern) { g_allWestern = allWestern; }

bool CProvinceColoring::ColorLandProvince(const CProvince& province, int32_t coloringType,
                                          CMapModeSubject* subject, uint32_t& argb) {
    // The owner is the null character when the county has no holder; the title and culture lookups
    // answer their null objects, whose colours stand in.
    CCharacter* owner = province.GetOwner();
    if (owner == nullptr) owner = GetNullCharacter();
    CLandedTitle* county = province.GetCountyTitle();
    switch (coloringType) {
        case 1:
            argb = Plain(owner->GetClanLeader()->GetClan()->GetColor());
            return true;
        case 2:
            // The reference character's own land is bright green. Vassals keep a dark title
            // colour, with components from 0 to 140, and everyone else a pale one, from 170 to
            // 230: a component of 0.5 gives 70 for a vassal and 200 for a stranger.
            if (IsValidCharacter(g_reference) && owner == g_reference)
                argb = Pack(5, 255, 5);
            else if (IsVassal(owner, g_reference))
                argb = Scaled(PrimaryTitleColor(owner), 140.0, 0.0);
            else
                argb = Scaled(PrimaryTitleColor(owner), 60.0, 170.0);
            return true;
        case 3:
        case 12:
            argb = Plain(county->GetTopDeJureTitle()->GetColor());
            return true;
        case 4:
        case 19:
            argb = Plain(RelationColor(owner, g_reference));
            return true;
        case 5:
            // Without a valid owner or reference character the opinion counts as 0, which paints
            // the province blue.
            argb = ColorOfOpinion(IsValidCharacter(owner) && IsValidCharacter(g_reference)
                                      ? owner->CalcOpinionOf(g_reference)
                                      : 0);
            return true;
        case 6:
            argb = FaithColor(province, owner);
            return true;
        case 7:
            argb = RevoltColor(province, owner);
            return true;
        case 8:
        case 16:
            argb = Plain(PrimaryTitleColor(owner->GetClanLeader()));
            return true;
        case 9:
            argb = Plain(province.GetCulture()->GetColor());
            return true;
        case 10:
            argb = Plain(PrimaryTitleColor(owner));
            return true;
        case 11:
            argb = Plain(county->GetDeJureLiege()->GetColor());
            return true;
        case 13: {
            const CCharacter* player = FindLocalPlayerCharacter();
            // Without a valid local player no province matches, and all land gets the green.
            argb = IsValidCharacter(player) && owner == player ? Pack(230, 230, 230) : Pack(25, 180, 25);
            return true;
        }
        case 14:
            // This type and the next one use the same test with the colours swapped. Without a
            // valid local player IsVassal is false, so type 14 paints all land light grey and type
            // 15 all land green.
            argb = IsVassal(owner, FindLocalPlayerCharacter()) ? Pack(25, 180, 25) : Pack(230, 230, 230);
            return true;
        case 15:
            argb = IsVassal(owner, FindLocalPlayerCharacter()) ? Pack(230, 230, 230) : Pack(25, 180, 25);
            return true;
        case 18: {
            if (subject == nullptr) return false;
            // The subject writes blue, green, red, hence the reversed order in Pack. The grey is
            // there for a subject that writes nothing, and the fourth byte is not used, as Pack
            // sets alpha to 255.
            uint8_t bgr[4] = {127, 127, 127, 255};
            subject->ColorProvince(province, bgr);
            argb = Pack(bgr[2], bgr[1], bgr[0]);
            return true;
        }
        default:
            return false;
    }
}

std::vector<uint32_t> CProvinceColoring::BuildColorTable(const CMap& map, int32_t coloringType,
                                                         CMapModeSubject* subject) {
    // The count is at least 1 so that entry 0 and the none entry both exist on an empty map. With
    // 3 province slots the table has 4 entries: ids 1 and 2 get coloured, and entry 3 stays grey.
    const int32_t count = std::max(map.GetMaxProvinces(), 1);
    std::vector<uint32_t> table(static_cast<size_t>(count) + 1, COLOR_NONE);
    table[0] = COLOR_FIRST;
    for (int32_t id = 1; id < count; ++id) {
        const CProvince* province = map.GetProvince(id);
        // An id without a province or template keeps the grey that the table was filled with.
        if (province == nullptr || province->GetTemplate() == nullptr) continue;
        uint32_t& entry = table[static_cast<size_t>(id)];
        // With flags set, this type ends here for both land and sea, and the fog is not applied.
        // Without flags it goes on below: sea gets the sea colour, and land stays grey because
        // ColorLandProvince has no rule for 17.
        if (coloringType == 17) {
            // The map-object tool marks provinces of land and sea alike.
            if (g_provinceFlags != nullptr) {
                // The flag list may be shorter than the map; ids past its end count as not set.
                const bool set = static_cast<size_t>(id) < g_provinceFlags->size() && (*g_provinceFlags)[id];
                entry = set ? Pack(100, 230, 100) : Pack(100, 100, 150);
                continue;
            }
        }
        if (!province->GetTemplate()->IsLand()) {
            entry = COLOR_SEA;
            continue;
        }
        uint32_t color = COLOR_NONE;
        if (ColorLandProvince(*province, coloringType, subject, color)) entry = color;
        // The fog of war: what the player cannot see is drawn at half its brightness.
        if (province->IsInFogOfWar()) entry = (entry & 0xFF000000u) | ((entry >> 1) & 0x007F7F7Fu);
    }
    return table;
}
