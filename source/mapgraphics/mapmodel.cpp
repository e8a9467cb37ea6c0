/*
 * Puts one object instance on the map under a scene node and passes showing, motions, picking and
 * title colours on to it. An unknown type name leaves the node without an instance, so the methods
 * test for one first; picking, colouring and the camera test also need it to be an animated actor.
 * ShowTitleColors keeps the title, and OnProvinceChanged paints from that kept pointer. Flag
 * places come from one finder shared by the models.
 */
#include "source/mapgraphics/mapmodel.h"

#include "brennagardlib/graphics/gfxmath.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/matrix44.h"
#include "brennagardlib/graphics/texturehandler.h"
#include "source/mapgraphics/emfxactortype.h"
#include "source/mapgraphics/emfxanimatedactorobject.h"
#include "source/titles/landedtitle.h"

namespace {

CMapModel::FlagPlaceFinder& FlagPlaces() {
    static CMapModel::FlagPlaceFinder finder;
    return finder;
}

}  // namespace

void CMapModel::SetFlagPlaceFinder(FlagPlaceFinder finder) { FlagPlaces() = std::move(finder); }

CMapModel::CMapModel(const std::string& typeName, CGraphics* graphics, CScene* scene, void* mapData)
    : m_graphics(graphics), m_scene(scene), m_mapData(mapData) {
    SetModelName(typeName);
    if (m_graphics != nullptr && m_graphics->FindObjectType(typeName) != nullptr)
        m_instance = m_graphics->CreateObject(typeName, scene);
    if (m_instance != nullptr) {
        m_instance->Unlink();
        m_instance->AttachTo(this);
        m_instance->SetAnimation("idle", 0);
        m_instance->Hide();
    }
    SetRotationY(0.0f);
}

CMapModel::~CMapModel() {
    // The graphics object and the scene must outlive the model, since the instance is handed back
    // through both.
    if (m_instance != nullptr && m_graphics != nullptr) m_graphics->DestroyObject(m_instance, m_scene);
}

void CMapModel::Show() {
    m_shown = true;
    if (m_instance != nullptr) m_instance->Show();
}

void CMapModel::Hide() {
    m_shown = false;
    if (m_instance != nullptr) m_instance->Hide();
}

float CMapModel::Intersect(float, float, const CMatrix44& view, float vx, float vy, float vz, int32_t value,
                           int32_t mode) {
    auto* instance = dynamic_cast<CEMFXAnimatedActorObject*>(m_instance);
    if (instance == nullptr) return -1.0f;
    CMatrix44 inverse;
    if (!MatrixInverse(inverse, nullptr, view)) return -1.0f;
    // Row 3 of the inverted view matrix is the camera's position in the world, where the ray
    // starts. The direction goes through the normal transform, which leaves that row out and only
    // turns it.
    const CVector3 origin(inverse.m[3][0], inverse.m[3][1], inverse.m[3][2]);
    CVector3 direction;
    Vec3TransformNormal(direction, CVector3(vx, vy, vz), inverse);
    return instance->IntersectRay(origin, direction, value, mode);
}

bool CMapModel::SetAnimation(const std::string& name, int32_t value) {
    if (m_instance != nullptr) m_instance->SetAnimation(name, value);
    return true;
}

void CMapModel::OnProvinceChanged() {
    if (m_title) ShowTitleColors(*m_title, m_withFlag);
}

void CMapModel::OnPlacementChanged(float x, float y, float z) {
    CMatrix44 world = GetWorldMatrix();
    // Only the translation row is replaced, so the rotation and scale in the upper rows survive
    // the move.
    world.m[3][0] = x;
    world.m[3][1] = y;
    world.m[3][2] = z;
    world.m[3][3] = 1.0f;
    SetWorldMatrix(world);
    // The instance hangs under the model but takes its place from its own matrix.
    if (m_instance) m_instance->SetWorldMatrix(world);
}

void CMapModel::ShowTitleColors(const CLandedTitle& title, bool withFlag) {
    // Kept before the instance is tested, and as a bare pointer: the title has to live for as long
    // as OnProvinceChanged may be called.
    m_title = &title;
    m_withFlag = withFlag;
    auto* instance = dynamic_cast<CEMFXAnimatedActorObject*>(m_instance);
    if (instance == nullptr) return;
    for (int i = 0; i < 2; ++i) instance->SetColorEntry(static_cast<size_t>(i), title.GetColors(i), false);
    if (!withFlag) return;
    float offset[2] = {0, 0}, size[2] = {0, 0};
    if (FlagPlaces() && FlagPlaces()(title, offset, size)) instance->SetCustomColors(offset, size);
    const auto& bindings = instance->GetActorType()->GetBindings();
    const int32_t slot = m_graphics != nullptr ? m_graphics->GetTextureHandler().GetSlot("flagmap") : -1;
    // The binding belongs to the actor type, so other instances of that type share the texture set
    // here. Slots 0 and -1 leave it as it was.
    if (!bindings.empty() && slot > 0) bindings.front()->m_textures[0] = slot;
}

bool CMapModel::TestInCamera(const CCamera& camera) const {
    const auto* instance = dynamic_cast<const CEMFXAnimatedActorObject*>(m_instance);
    return instance != nullptr && instance->TestInCamera(camera);
}
