// The map icons' rules: kinds, relations, type names, slots, projection and the pick order.
#include "source/mapgraphics/mapiconrules.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/graphics/matrix44.h"
#include "brennagardlib/graphics/vector3.h"
#include "source/characters/character.h"
#include "source/military/combat.h"
#include "source/military/combatside.h"
#include "source/military/unit.h"
#include "source/titles/landedtitle.h"

namespace mapicons {

namespace {
// Holds the decisions behind the map icons: which kind, relation and type name an army or holding
// shows, how strong it is, and which icon lies under the mouse. The functions keep no state and
// answer from their arguments and the game objects these lead to. ProjectToScreen goes from the
// world to pixels, while PickRayDirection and BoxFrustumPlanes go from pixels back to a ray or a
// selection volume. ScanForPick then settles which of several candidates is taken.
bool SideHoldsArmies(const CCombatSide* side) { return side && side->GetUnitCount() > 0; }
}  // namespace

int32_t MapIconKind(const CUnit& army) {
    // The shared pointer is held for the whole test, so the combat outlives the reading of its
    // sides. Battle comes before siege, and siege before movement.
    const std::shared_ptr<CCombat> combat = army.GetCombat();
    // A battle with an empty side is shown as if there were none.
    if (combat && SideHoldsArmies(combat->GetAttacker()) && SideHoldsArmies(combat->GetDefender())) {
        const CList<CUnit*>& first = combat->GetAttacker()->GetUnits();
        return first.Contains(const_cast<CUnit*>(&army)) ? 2 : 3;
    }
    if (!army.IsSieging()) return army.IsMoving() ? 1 : 0;
    // Sieges keep no assault mark yet: every besieger stands as kind 4.
    return 4;
}

int32_t GetArmyRelation(const CCharacter* player, const CUnit& army) {
    const CCharacter* owner = army.GetOwner();
    if (!IsValidCharacter(owner) || !IsValidCharacter(player)) return 3;
    if (owner == player) return 1;
    const CLandedTitle* clan = owner->GetClan();
    // Clan is tested before hostility, so a clan member who is hostile to the player still counts
    // as 2.
    if (clan && clan == player->GetClan() && clan->IsValid()) return 2;
    if (owner->IsHostileTo(player)) return 4;
    return 3;
}

const char* ShieldTypeName(int32_t tier) {
    switch (tier) {
        case 3:
            return "duke_shield";
        case 4:
            return "king_shield";
        case 5:
            return "emperor_shield";
        default:
            return "count_shield";
    }
}

std::string CastleTypeName(int32_t level) {
    return "castle_" + std::to_string(std::min(9, std::max(1, level)));
}

// `before` is the number of icons already placed: 0 gives the first slot, and a full row gives -1.
int32_t ActionIconSlot(int32_t before) {
    return before >= 0 && before < ACTION_SLOTS ? FIRST_ACTION_SLOT + before : -1;
}

namespace {
// Category totals (thousandths) of the armies, then the sum of each times the regiment size, truncated.
int32_t StrengthOf(const std::function<void(int64_t totals[3])>& collect) {
    int64_t totals[3] = {};
    collect(totals);
    int64_t men = 0;
    // Each category is cut to whole men before it is added. Were the regiment size 1, raw totals
    // of 1500, 1500 and 0 would give 1 + 1 = 2 men, not 3.
    for (const int64_t total : totals) men += total * NDefines::NMilitary::REGIMENT_SIZE / 1000;
    return static_cast<int32_t>(std::min<int64_t>(men, INT32_MAX));
}
void AddTotals(const CUnit& army, int64_t totals[3]) {
    for (int32_t category = 0; category < 3; ++category) {
        CFixedPoint total;
        army.GetTotal(total, category);
        totals[category] += total.GetRaw();
    }
}
}  // namespace

int32_t ArmyStrength(const CUnit& army) {
    return StrengthOf([&army](int64_t totals[3]) { AddTotals(army, totals); });
}

// Adds up the raw totals of all armies before any rounding, so a side can count more than the sum
// of its ArmyStrength values. At a regiment size of 1, two armies with 600 raw each are 0 men
// apiece but 1 together.
int32_t SideStrength(const CCombatSide& side) {
    return StrengthOf([&side](int64_t totals[3]) {
        for (const CUnit* army : side.GetUnits())
            if (army) AddTotals(*army, totals);
    });
}

int32_t SiegeBarPercent(int32_t result, int32_t maximum) {
    if (maximum <= 0) return 0;
    // Widened to 64 bits because the product with 100 can exceed 32 bits. The division truncates:
    // 7 of 9 gives 77.
    const int64_t percent = static_cast<int64_t>(result) * 100 / maximum;
    return percent >= 100 ? 100 : static_cast<int32_t>(std::max<int64_t>(0, percent));
}

CUnit* FirstArmy(const CList<CUnit*>& armies) {
    for (CUnit* army : armies)
        if (army) return army;
    return nullptr;
}

// On false, x and y are left as they were, but z may already have been written.
bool ProjectToScreen(const CMatrix44& viewProjection, const CVector3& point, int32_t width, int32_t height,
                     float& x, float& y, float& z, float farDepth) {
    const float* m0 = viewProjection.m[0];
    const float* m1 = viewProjection.m[1];
    const float* m2 = viewProjection.m[2];
    const float* m3 = viewProjection.m[3];
    const float cx = point.x * m0[0] + point.y * m1[0] + point.z * m2[0] + m3[0];
    const float cy = point.x * m0[1] + point.y * m1[1] + point.z * m2[1] + m3[1];
    const float cz = point.x * m0[2] + point.y * m1[2] + point.z * m2[2] + m3[2];
    const float cw = point.x * m0[3] + point.y * m1[3] + point.z * m2[3] + m3[3];
    if (cw == 0.0f) return false;
    z = cz / cw;
    if (z <= 0.0f || z >= farDepth) return false;
    // Maps -1..1 onto the screen: 0.5 across a width of 800 gives 600. The next line flips the
    // sign because pixel rows count downwards, so 0.5 at a height of 600 gives 150.
    x = (cx / cw * 0.5f + 0.5f) * static_cast<float>(width);
    y = (-cy / cw * 0.5f + 0.5f) * static_cast<float>(height);
    return true;
}

// Undoes the projection for a pixel and answers a view space direction at depth 1, not of unit
// length. The centre pixel gives (0, 0, 1). Width, height and the two matrix scales must not be
// zero.
CVector3 PickRayDirection(int32_t x, int32_t y, int32_t width, int32_t height, const CMatrix44& projection) {
    const float nx = (2.0f * static_cast<float>(x) / static_cast<float>(width) - 1.0f) / projection.m[0][0];
    const float ny = -(2.0f * static_cast<float>(y) / static_cast<float>(height) - 1.0f) / projection.m[1][1];
    return CVector3(nx, ny, 1.0f);
}

void BoxFrustumPlanes(const CMatrix44& viewProjection, float x0, float y0, float x1, float y1, int32_t width,
                      int32_t height, float planes[24]) {
    // The box in clip coordinates; the matrix maps it onto -1..1 on both axes.
    const float w = static_cast<float>(std::max(1, width)), h = static_cast<float>(std::max(1, height));
    // The corners may come in either order. On a width of 800, pixels 600 and 200 give left -0.5
    // and right 0.5, hence centre 0 and half width 0.5.
    const float left = std::min(x0, x1) / w * 2.0f - 1.0f, right = std::max(x0, x1) / w * 2.0f - 1.0f;
    const float top = 1.0f - std::min(y0, y1) / h * 2.0f, bottom = 1.0f - std::max(y0, y1) / h * 2.0f;
    // The floor keeps a box without width or height from dividing by zero below.
    const float hx = std::max(1e-6f, (right - left) * 0.5f), hy = std::max(1e-6f, (top - bottom) * 0.5f);
    const float cx = (right + left) * 0.5f, cy = (top + bottom) * 0.5f;
    float m[4][4];
    for (int32_t r = 0; r < 4; ++r) {
        const float* row = viewProjection.m[r];
        // The centre is weighted by the w column because the division by w comes later; after it,
        // x becomes (x - cx) / hx, which puts the box edges at -1 and 1.
        m[r][0] = (row[0] - cx * row[3]) / hx;
        m[r][1] = (row[1] - cy * row[3]) / hy;
        m[r][2] = row[2];
        m[r][3] = row[3];
    }
    // The planes come out as left, right, top, bottom, near and far. Near is taken from the z
    // column alone, as depth begins at 0 and not at -1.
    const float sign[6] = {1, -1, -1, 1, 0, -1};
    const int32_t axis[6] = {0, 0, 1, 1, 2, 2};
    for (int32_t i = 0; i < 6; ++i) {
        float p[4];
        for (int32_t r = 0; r < 4; ++r) p[r] = i == 4 ? m[r][2] : m[r][3] + sign[i] * m[r][axis[i]];
        const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        // The negative scale turns the normals outwards, so a positive distance means outside, as
        // BoxReachesInside expects. Dividing by the length makes that a true distance; a plane
        // without a normal is only negated.
        const float scale = length > 0.0f ? -1.0f / length : -1.0f;
        for (int32_t k = 0; k < 4; ++k) planes[i * 4 + k] = p[k] * scale;
    }
}

int32_t ScanForPick(int32_t count, int32_t selected, bool cycle, const std::function<bool(int32_t)>& hits) {
    if (count <= 0) return -1;
    // The scan begins one past this index. With 4 items and 2 selected, cycling tries 3, 0, 1 and
    // lastly 2 again, so a sole hit stays selected; without cycling it begins at 0.
    const int32_t start = cycle && selected >= 0 && selected < count ? selected : count - 1;
    for (int32_t step = 1; step <= count; ++step) {
        const int32_t index = (start + step) % count;
        if (hits(index)) return index;
    }
    return -1;
}

}  // namespace mapicons
