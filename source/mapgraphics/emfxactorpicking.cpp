/*
 * Turns a screen point into a world ray and tests it against an instance's box. UnprojectActorRay
 * makes the ray, RebaseActorRay moves its start up to height 1000, and RayHitsActorBox takes the
 * result.
 */
#include "source/mapgraphics/emfxactorpicking.h"

#include <algorithm>

#include "brennagardlib/graphics/camera.h"
#include "brennagardlib/graphics/gfxmath.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/matrix44.h"
#include "brennagardlib/graphics/viewport.h"

bool UnprojectActorRay(const CGraphics& graphics, float x, float y, const CMatrix44& matrix, CVector3& origin,
                       CVector3& direction) {
    const CViewport* viewport = graphics.GetCurrentViewport();
    if (viewport == nullptr) return false;
    platform::SRenderViewport rect = viewport->GetRect();
    rect.minZ = 0.0f;
    rect.maxZ = 1.0f;
    const CCamera& camera = viewport->GetCamera();
    // The matrix is the view the pick looks through (the map's camera): the points are unprojected
    // through it into the world, where the instances' boxes and meshes are.
    const CMatrix44 world;
    CVector3 near, far;
    Vec3Unproject(near, CVector3(x, y, 0.0f), rect, camera.GetProjection(), matrix, world);
    Vec3Unproject(far, CVector3(x, y, 1.0f), rect, camera.GetProjection(), matrix, world);
    // The direction still has the length from the near to the far point; RebaseActorRay normalises
    // it.
    origin = near;
    direction = far - near;
    return true;
}

void RebaseActorRay(const CVector3& origin, const CVector3& direction, CVector3& start, CVector3& towards) {
    CVector3 d = direction;
    d.Normalize();
    // A level ray would divide by zero below.
    if (d.y == 0.0f) {
        start = origin;
        towards = d;
        return;
    }
    // From (0, 400, 0) along (0.6, -0.8, 0), the ground point lies 500 along the line at (300, 0,
    // 0) and the high point -750 along it at (-450, 1000, 0).
    const CVector3 ground = origin + d * (-origin.y / d.y);
    const CVector3 high = origin + d * ((1000.0f - origin.y) / d.y);
    start = high;
    towards = ground - high;
    towards.Normalize();
}

bool RayHitsActorBox(const float box[6], const CVector3& start, const CVector3& direction) {
    const float s[3] = {start.x, start.y, start.z};
    const float d[3] = {direction.x, direction.y, direction.z};
    float entry = -3.4028235e38f;
    float exit = 3.4028235e38f;
    for (int axis = 0; axis < 3; ++axis) {
        const float low = box[axis];
        const float high = box[axis + 3];
        if (d[axis] == 0.0f) {
            if (s[axis] < low || s[axis] > high) return false;
            continue;
        }
        float t0 = (low - s[axis]) / d[axis];
        float t1 = (high - s[axis]) / d[axis];
        // A ray running against the axis meets the high side first. From y = 1000 straight down
        // onto a box from -1 to 1, t0 is 1001 and t1 is 999, so they swap.
        if (t0 > t1) std::swap(t0, t1);
        entry = std::max(entry, t0);
        exit = std::min(exit, t1);
        if (entry > exit || exit < 0.0f) return false;
    }
    return true;
}
