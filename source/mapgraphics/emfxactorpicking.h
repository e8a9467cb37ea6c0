// Ray helpers of the actor instances' picking: the screen point's ray, the ray re-based to run from its
// point at height 1000 down towards its point at height 0, and the slab test against a box.
#pragma once

#include "brennagardlib/graphics/vector3.h"

class CGraphics;
class CMatrix44;

// The ray through the screen point: unprojected at depth 0 and 1 through the current viewport, its
// camera's projection and view, and the inverse of the matrix as world. False (nothing written) without
// a current viewport or when the matrix has no inverse.
bool UnprojectActorRay(const CGraphics& graphics, float x, float y, const CMatrix44& matrix, CVector3& origin,
                       CVector3& direction);

// The same line running from its point at y = 1000 towards its point at y = 0, direction normalised. A
// level ray (no y component) has no such points and is kept as it is, normalised.
void RebaseActorRay(const CVector3& origin, const CVector3& direction, CVector3& start, CVector3& towards);

// The slab test of the ray against the box {min x, y, z, max x, y, z}: per axis the entry and exit
// distances narrow a common interval; a miss when the entry passes the exit or the exit lies behind the
// start; an axis the ray runs along misses when the start lies outside its slab.
bool RayHitsActorBox(const float box[6], const CVector3& start, const CVector3& direction);
