// The map icons' coats of arms and transforms: which atlas cell shows an owner's arms, how a 3D icon takes
// it, and how icons are placed and turned on the map.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/graphics/matrix44.h"

class CCamera;
class CCharacter;
class CCoatOfArms;
class CFlagTextureMap;
class CSceneObject;
struct CVector3;

namespace mapicons {

// The coat of arms an owner's icons carry: that of the dynasty of his clan's leader (his own dynasty
// when the clan has no valid leader); null when there is none.
const CCoatOfArms* ClanArmsOf(const CCharacter* owner);
// The atlas slot that shows the owner's arms (the coat-of-arms key of shields and panels); -1 when the
// arms are not drawn in the atlas (no arms, no atlas, or the cell is held by none).
int32_t ArmsKeyOf(const CCharacter* owner, const CFlagTextureMap* atlas);
// Gives a 3D icon the atlas cell of the key as its texture-coordinate override (cell U and V size, then
// column and row) and the atlas texture as texture 3; with arms, their first layer's three colours from
// the coat-of-arms colour table become colours 0 to 2. Objects that take no textures are left alone.
void ApplyArms(CSceneObject& object, const CFlagTextureMap* atlas, int32_t key, const CCoatOfArms* arms);
// Whether the object is of the named ".gfx" type.
bool IsOfType(const CSceneObject& object, const std::string& typeName);
// The local matrix with its translation replaced by the point (w = 1).
CMatrix44 PlacedAt(const CMatrix44& local, const CVector3& point);
// The local matrix turned about the vertical by the angle (rows (cos a, 0, -sin a), (0, 1, 0),
// (sin a, 0, cos a) applied to its first three rows), translated to the point.
CMatrix44 RotatedAbout(const CMatrix44& local, float angle, const CVector3& point);
// The turn about the vertical that faces a model at `from` towards `to` in the horizontal plane:
// -atan2(d.z, d.x) - pi/2; 0 when the points coincide.
float FacingAngle(const CVector3& from, const CVector3& to);

// Whether the object's box (its 3D type's box at the object's position; the bare point without one)
// reaches the inner side of each of the camera frustum's four side planes (which face outwards).
bool BoxReachesInside(const CSceneObject& object, const CCamera& frustum);

}  // namespace mapicons
