// The map icons' coats of arms and transforms.
#include "source/mapgraphics/mapiconarms.h"

#include <cmath>
#include <vector>

#include "brennagardlib/core/color.h"
#include "brennagardlib/gfxtypes/gfxobjecttype.h"
#include "brennagardlib/gfxtypes/gfxtype.h"
#include "brennagardlib/graphics/camera.h"
#include "brennagardlib/graphics/sceneobject.h"
#include "brennagardlib/graphics/vector3.h"
#include "source/characters/character.h"
#include "source/mapgraphics/emfxactorobject.h"
#include "source/mapgraphics/emfxanimatedactorobject.h"
#include "source/mapgraphics/flagtexturemap.h"
#include "source/titles/coatofarms.h"
#include "source/titles/coatofarmsmanager.h"
#include "source/titles/dynasty.h"
#include "source/titles/landedtitle.h"

namespace mapicons {

// Chooses the coat of arms that map icons carry and computes how icons are turned, placed and
// tested against the view. An owner leads to arms through ClanArmsOf, ArmsKeyOf turns these into
// an atlas slot or -1, and ApplyArms puts that slot's cell on the object. The arms returned belong
// to the dynasty and are only borrowed. The matrix helpers treat points as row vectors, with the
// translation in the fourth row, and return new matrices instead of changing the object.
const CCoatOfArms* ClanArmsOf(const CCharacter* owner) {
    if (!IsValidCharacter(owner)) return nullptr;
    const CLandedTitle* clan = owner->GetClan();
    const CCharacter* leader = clan && clan->IsValid() ? clan->GetHolder() : nullptr;
    if (!IsValidCharacter(leader)) leader = owner;
    const CDynasty* dynasty = leader->GetDynasty();
    if (!dynasty || !dynasty->HasCoatOfArms()) return nullptr;
    return &dynasty->GetCoatOfArms();
}

int32_t ArmsKeyOf(const CCharacter* owner, const CFlagTextureMap* atlas) {
    const CCoatOfArms* arms = ClanArmsOf(owner);
    if (!arms || !atlas || !atlas->HasTexture()) return -1;
    // GetSlotKey only tells whether the cell is held; the key handed on is the slot itself.
    return atlas->GetSlotKey(arms->m_atlasSlot) >= 0 ? arms->m_atlasSlot : -1;
}

void ApplyArms(CSceneObject& object, const CFlagTextureMap* atlas, int32_t key, const CCoatOfArms* arms) {
    // With the -1 of ArmsKeyOf the object keeps whatever texture and colours it had.
    if (!atlas || key < 0) return;
    const CVector2 cell = atlas->GetCellPosition(key);
    const float coords[4] = {atlas->GetCellUSize(), atlas->GetCellVSize(), cell.x, cell.y};
    const int32_t textureSlot = atlas->GetTextureCacheSlot(key);
    std::vector<CColor> colours;
    const CCoatOfArmsManager* manager = GetCoatOfArmsManager();
    if (arms && manager && !arms->m_layers.empty()) {
        const CCoatOfArmsLayer& layer = arms->m_layers.front();
        for (const int32_t index : {layer.m_color1, layer.m_color2, layer.m_color3}) {
            // A colour that is not found still fills its place, so the later ones keep their
            // index: with the second missing, the third still becomes entry 2.
            const CColor* colour = manager->FindColor(index);
            colours.push_back(colour ? *colour : CColor(1, 1, 1, 1));
        }
    }
    // Only animated actors receive the colours; a plain actor takes just the texture and the cell.
    if (auto* animated = dynamic_cast<CEMFXAnimatedActorObject*>(&object)) {
        animated->SetTextureOverride(3, textureSlot);
        animated->SetCustomColors(coords, coords + 2);
        for (size_t i = 0; i < colours.size(); ++i) animated->SetColorEntry(i, colours[i], true);
    } else if (auto* actor = dynamic_cast<CEMFXActorObject*>(&object)) {
        std::vector<int32_t> overrides = actor->GetTextureOverrides();
        // Makes index 3 exist. Overrides already present are kept, and a longer list is not cut.
        if (overrides.size() < 4) overrides.resize(4, 0);
        overrides[3] = textureSlot;
        actor->SetTextureOverrides(overrides);
        actor->SetTextureOffset(coords);
    }
}

bool IsOfType(const CSceneObject& object, const std::string& typeName) {
    const CGfxType* type = object.GetGfxType();
    return type && type->GetName() == typeName;
}

CMatrix44 PlacedAt(const CMatrix44& local, const CVector3& point) {
    CMatrix44 world = local;
    world.m[3][0] = point.x;
    world.m[3][1] = point.y;
    world.m[3][2] = point.z;
    world.m[3][3] = 1.0f;
    return world;
}

CMatrix44 RotatedAbout(const CMatrix44& local, float angle, const CVector3& point) {
    const float c = std::cos(angle), s = std::sin(angle);
    const float r[3][3] = {{c, 0.0f, -s}, {0.0f, 1.0f, 0.0f}, {s, 0.0f, c}};
    // The turn is read from `local` and written to this copy, since each new row needs the old
    // first and third rows. At a quarter turn (c = 0, s = 1) the first row becomes the negated
    // third, and the third becomes the old first.
    CMatrix44 world = local;
    for (int32_t i = 0; i < 3; ++i)
        for (int32_t j = 0; j < 3; ++j)
            world.m[i][j] = r[i][0] * local.m[0][j] + r[i][1] * local.m[1][j] + r[i][2] * local.m[2][j];
    return PlacedAt(world, point);
}

// Angle 0 suits a model whose front points along -z. A target along -z gives pi/2 - pi/2 = 0, one
// along +x gives -pi/2, and one along +z gives -pi.
float FacingAngle(const CVector3& from, const CVector3& to) {
    const float dx = to.x - from.x, dz = to.z - from.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    if (length <= 0.0f) return 0.0f;
    return -std::atan2(dz / length, dx / length) - 1.5707963f;
}

// Only the translation of the world matrix is used, so the type's box is moved but neither turned
// nor scaled with the object.
bool BoxReachesInside(const CSceneObject& object, const CCamera& frustum) {
    const CMatrix44& world = object.GetWorldMatrix();
    const CVector3 position(world.m[3][0], world.m[3][1], world.m[3][2]);
    CVector3 low = position, high = position;
    const CGfxType* type = object.GetGfxType();
    if (const CGfxObjectType* type3D = type ? const_cast<CGfxType*>(type)->Get3D() : nullptr) {
        low = position + type3D->GetBoxMin();
        high = position + type3D->GetBoxMax();
    }
    for (int32_t i = 0; i < 4; ++i) {
        const CPlane& plane = frustum.GetFrustumPlane(i);
        // Picks the corner lying furthest inwards for this plane; if even that one is outside, the
        // whole box is. For the plane x = 10 facing +x, a box from 8 to 12 is tested at 8 and
        // passes, while one from 11 to 15 is tested at 11 and fails.
        const CVector3 nearest(plane.a >= 0.0f ? low.x : high.x, plane.b >= 0.0f ? low.y : high.y,
                               plane.c >= 0.0f ? low.z : high.z);
        if (plane.DotCoord(nearest) > 0.0f) return false;
    }
    return true;
}

}  // namespace mapicons
