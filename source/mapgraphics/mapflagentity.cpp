// CMapFlagEntity: a banner's two parts kept together.
#include "source/mapgraphics/mapflagentity.h"

#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/sceneobject3d.h"
#include "source/mapgraphics/bannertype.h"

namespace {

// The part's answer to the title, false for a part that bears none.
bool PartTakes(CSceneObject* part, const CTitle* title) {
    // The cast answers null for a null part as well as for one that is no title bearer, so callers
    // need no test of their own.
    auto* bearer = dynamic_cast<CTitleBearer*>(part);
    return bearer != nullptr && bearer->TakeTitle(title);
}

}  // namespace

// The parts are stored without a test, and nearly every method below dereferences them. Graphics
// and type may be null: the code tests both before use. No use of the type is taken here; that
// waits for Show.
CMapFlagEntity::CMapFlagEntity(CGraphics* graphics, CBannerType* type, CSceneObject* pole, CSceneObject* flag)
    : CGfxObject3D(type), m_graphics(graphics), m_bannerType(type), m_pole(pole), m_flag(flag) {}

CMapFlagEntity::~CMapFlagEntity() {
    // A shown entity gives its use of the type back.
    if (m_shown && m_bannerType != nullptr) m_bannerType->Release();
    // The base class destructor runs after this body and finds the entity already marked as
    // hidden.
    m_shown = false;
    if (m_graphics != nullptr) {
        m_graphics->DestroyObject(m_flag, nullptr);
        m_graphics->DestroyObject(m_pole, nullptr);
    } else {
        // Without a graphics object there is nothing to hand the parts to, so the entity deletes
        // them itself, again the flag first.
        delete m_flag;
        delete m_pole;
    }
}

void CMapFlagEntity::Show() {
    // This guard and its twin in Hide keep AddRef and Release paired: two calls of Show and one of
    // Hide take one use and give one back.
    if (m_shown) return;
    if (m_bannerType != nullptr) m_bannerType->AddRef();
    m_pole->Show();
    m_flag->Show();
    m_shown = true;
}

void CMapFlagEntity::Hide() {
    if (!m_shown) return;
    if (m_bannerType != nullptr) m_bannerType->Release();
    m_pole->Hide();
    m_flag->Hide();
    m_shown = false;
}

void CMapFlagEntity::SetValue(int32_t value) {
    m_pole->SetValue(value);
    m_flag->SetValue(value);
}

// The entity itself is not linked into the scene: only its parts hang under the parent. Both are
// unlinked first, so a null parent simply leaves them detached.
CSceneObject* CMapFlagEntity::AttachTo(CSceneObject* parent) {
    m_pole->Unlink();
    m_flag->Unlink();
    if (parent != nullptr) {
        m_pole->AttachTo(parent);
        m_flag->AttachTo(parent);
    }
    return parent;
}

bool CMapFlagEntity::SetAnimation(const std::string& name, int32_t value) {
    m_pole->SetAnimation(name, value);
    m_flag->SetAnimation(name, value);
    // The answer does not depend on what the parts made of the name.
    return true;
}

void CMapFlagEntity::StartAnimation(int32_t value) {
    m_pole->StartAnimation(value);
    m_flag->StartAnimation(value);
}

// The base call must come first, since it changes the entity's own matrices and CopyTransform then
// hands those on. The other transform methods below follow the same order.
void CMapFlagEntity::Translate(const CVector3& v) {
    CGfxObject3D::Translate(v);
    CopyTransform();
}

void CMapFlagEntity::Rotate(float aboutX, float aboutY, float aboutZ) {
    CGfxObject3D::Rotate(aboutX, aboutY, aboutZ);
    CopyTransform();
}

void CMapFlagEntity::SetRotationX(float angle) {
    CGfxObject3D::SetRotationX(angle);
    CopyTransform();
}

void CMapFlagEntity::SetRotationY(float angle) {
    CGfxObject3D::SetRotationY(angle);
    CopyTransform();
}

void CMapFlagEntity::SetRotationZ(float angle) {
    CGfxObject3D::SetRotationZ(angle);
    CopyTransform();
}

void CMapFlagEntity::SetScale(float scale) {
    CGfxObject3D::SetScale(scale);
    CopyTransform();
}

void CMapFlagEntity::SetLocalMatrix(const CMatrix44& matrix) {
    CGfxObject3D::SetLocalMatrix(matrix);
    CopyTransform();
}

void CMapFlagEntity::SetTransform(float aboutX, float aboutY, float aboutZ, const CVector3& v) {
    CGfxObject3D::SetTransform(aboutX, aboutY, aboutZ, v);
    CopyTransform();
}

void CMapFlagEntity::MultiplyLocal(const CMatrix44& matrix) {
    CGfxObject3D::MultiplyLocal(matrix);
    CopyTransform();
}

void CMapFlagEntity::SetPosition3D(const CVector3& v) {
    CGfxObject3D::SetPosition3D(v);
    CopyTransform();
}

void CMapFlagEntity::UpdateWorldMatrix() {
    CGfxObject3D::UpdateWorldMatrix();
    CopyTransform();
}

bool CMapFlagEntity::TakeTitle(const CTitle* title) {
    if (PartTakes(m_flag, title)) return true;
    return PartTakes(m_pole, title);
}

// Both parts receive identical matrices, so a transform set on one part alone is lost at the next
// copy. The world matrix is written last, so the entity's value stands whatever SetLocalMatrix did
// to the part's own.
void CMapFlagEntity::CopyTransform() {
    for (CSceneObject* part : {m_pole, m_flag}) {
        part->SetLocalMatrix(m_local);
        part->SetWorldMatrix(m_world);
    }
}
