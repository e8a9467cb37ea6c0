// CGfxObject3D: drawing, ray tests and culling of a plain 3D instance through its type.
#include "brennagardlib/gfxtypes/gfxobject3d.h"

#include "brennagardlib/gfxtypes/gfxobjecttype.h"
#include "brennagardlib/graphics/gfxmath.h"

// Connects a scene node to its type: the node supplies the world matrix and the type does the
// drawing, culling and ray tests. A null type is tolerated throughout.
CGfxObject3D::CGfxObject3D(CGfxObjectType* type) : m_type(type) {}
CGfxObject3D::~CGfxObject3D() = default;

// The matrix is updated even without a type, and before the arguments take its address.
void CGfxObject3D::Draw(CGraphics* graphics, platform::CRenderDevice* device, const CMatrix44&, float time,
                        int32_t a, int32_t b) {
    UpdateWorldMatrix();
    if (!m_type) return;
    const SGfxDrawArgs args(graphics, device, &m_world, time, a, b, this);
    m_type->Draw(args);
}

CGfxType* CGfxObject3D::GetGfxType() const { return m_type; }

std::vector<CMeshMaterial*>* CGfxObject3D::GetMeshList() { return m_type ? m_type->GetMeshList() : nullptr; }

bool CGfxObject3D::CheckInView(const CCamera* camera) {
    if (!m_type) return true;
    // Row 3 holds the translation. The matrix is used as last updated, not refreshed here.
    const CVector3 position(m_world.m[3][0], m_world.m[3][1], m_world.m[3][2]);
    return m_type->IsInView(position, camera);
}

float CGfxObject3D::IntersectRay(const CVector3& origin, const CVector3& direction) const {
    if (!m_type) return -1.0f;
    CMatrix44 inverse;
    if (!MatrixInverse(inverse, nullptr, m_world)) return -1.0f;
    CVector3 localOrigin;
    CVector3 localDirection;
    Vec3TransformCoord(localOrigin, origin, inverse);
    // Transformed without translation and not renormalised: an object scaled by 2 hands its type a
    // direction half as long.
    Vec3TransformNormal(localDirection, direction, inverse);
    return m_type->IntersectRay(localOrigin, localDirection);
}
