// The rules of the map icons that depend on nothing drawn: which object type a shield, castle or army
// uses, which slot an army or an action icon takes, how an army relates to the player, where an icon's
// panel stands on the screen and in which order a click tests the objects under it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "brennagardlib/core/list.h"

class CCharacter;
class CCombatSide;
class CMatrix44;
class CUnit;
struct CVector3;

namespace mapicons {

// The unit slots of the icon set: slot 3 + the army's map-icon kind.
constexpr int32_t FIRST_UNIT_SLOT = 3;
// The action icon slots 9, 10 and 11.
constexpr int32_t FIRST_ACTION_SLOT = 9;
constexpr int32_t ACTION_SLOTS = 3;
// Projected depths at and beyond which a panel is released.
constexpr float FAR_DEPTH = 0.995f;

// The map-icon kind of an army: 2 or 3 in a battle whose two sides both hold armies (2 on the first
// side), else 1 when moving, 0 when idle, 4 when besieging.
int32_t MapIconKind(const CUnit& army);
// 1 the player commands the army; 2 its owner is of the player's clan; 4 its owner is hostile to the
// player; else 3.
int32_t GetArmyRelation(const CCharacter* player, const CUnit& army);
// The object type of a title shield by the title's tier: "duke_shield" (3), "king_shield" (4),
// "emperor_shield" (5), else "count_shield".
const char* ShieldTypeName(int32_t tier);
// The castle object type of a holding level: "castle_1" for 0 and 1, "castle_<n>" up to 9, and
// "castle_9" beyond.
std::string CastleTypeName(int32_t level);
// The slot of an action icon with `before` icons placed ahead of it in the province: 9, 10 or 11; -1
// from the fourth on, which gets no icon (and so is never picked in another's slot).
int32_t ActionIconSlot(int32_t before);

// The men an army shows on its panel: over infantry, cavalry and arquebusiers, the category's strength
// times the regiment size, each term truncated.
int32_t ArmyStrength(const CUnit& army);
// The same summed over the armies of a battle side, category by category.
int32_t SideStrength(const CCombatSide& side);
// The siege bar's fill: result x 100 / maximum (integer division), 100 from there on, 0 without a maximum.
int32_t SiegeBarPercent(int32_t result, int32_t maximum);
// The first army of the list (removed nodes skipped), or null.
CUnit* FirstArmy(const CList<CUnit*>& armies);

// A screen point of a world point: x and y in pixels, z the projected depth. False when the point
// lies behind the camera or at the far depth or beyond (a panel's point there is released).
bool ProjectToScreen(const CMatrix44& viewProjection, const CVector3& point, int32_t width, int32_t height,
                     float& x, float& y, float& z, float farDepth = FAR_DEPTH);
// The view-space direction of the pick ray through a screen point: ((2x / width - 1) / P11,
// -(2y / height - 1) / P22, 1).
CVector3 PickRayDirection(int32_t x, int32_t y, int32_t width, int32_t height, const CMatrix44& projection);
// The frustum planes (left, right, top, bottom, near, far; 4 floats each, facing outwards, as the
// camera keeps them) of the screen box (x0, y0)-(x1, y1) in pixels of a width x height view with the
// view-projection: the view's frustum narrowed to the box. Corners in any order.
void BoxFrustumPlanes(const CMatrix44& viewProjection, float x0, float y0, float x1, float y1, int32_t width,
                      int32_t height, float planes[24]);
// The order in which a click tests the `count` pickable objects: from the one after `start` round to
// `start` itself, where start is the selected object when cycling with exactly one selected, else the
// last. Answers the first index the test hits, -1 for none.
int32_t ScanForPick(int32_t count, int32_t selected, bool cycle, const std::function<bool(int32_t)>& hits);

}  // namespace mapicons
