// CGfxObjectType: the defaults of the 3D type interface.
#include "brennagardlib/gfxtypes/gfxobjecttype.h"

#include <cfloat>

#include "brennagardlib/gfxtypes/gfxobject3d.h"

// Provides the neutral behaviour of a 3D type: empty bounds at the origin, no meshes, no hits and
// no culling, with plain CGfxObject3D instances that point back to the type.
CGfxObjectType::CGfxObjectType() = default;
CGfxObjectType::~CGfxObjectType() = default;

void CGfxObjectType::ComputeBoundingBox() {
    m_boxMin = CVector3();
    m_boxMax = CVector3();
}

void CGfxObjectType::ComputeBoundingSphere() {
    m_sphereCenter = CVector3();
    m_sphereRadius = 0.0f;
}

CSceneObject3D* CGfxObjectType::CreateObject() { return new CGfxObject3D(this); }
std::vector<CMeshMaterial*>* CGfxObjectType::GetMeshList() { return nullptr; }
void CGfxObjectType::RegisterObjectType(CGraphics&) {}
// Negative because 0 would be a valid distance.
float CGfxObjectType::IntersectRay(const CVector3&, const CVector3&) const { return -1.0f; }
float CGfxObjectType::GetHeightAt(float, float) const { return -1.0f; }
// Answers true so that a type without its own test is drawn, not culled.
bool CGfxObjectType::IsInView(const CVector3&, const CCamera*) const { return true; }
void CGfxObjectType::RebindEffects() {}
bool CGfxObjectType::UsesAnimation() const { return false; }
// The largest float, so comparing a squared distance with it does not cull.
float CGfxObjectType::GetCullDistanceSquared() const { return FLT_MAX; }
