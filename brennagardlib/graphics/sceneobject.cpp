// CSceneObject: construction, the tree links, world matrices and the base answers of the virtual interface.
#include "brennagardlib/graphics/sceneobject.h"

#include "brennagardlib/core/list.h"
#include "brennagardlib/graphics/vector2.h"
#include "brennagardlib/graphics/vector3.h"

namespace {

// Scene objects are made and destroyed on the main thread only, so a plain counter will do.
int32_t g_liveSceneObjects = 0;

// The getters below return references, so the empty string has to outlive the call; one static
// instance serves them all.
const std::string& EmptyString() {
    static const std::string empty;
    return empty;
}

// world = local x parent's world for each child of the parent and, depth first, for their descendants.
void PropagateWorld(const CSceneObject& parent, const CMatrix44& parentWorld) {
    // Hidden and out-of-view children are updated too. Each child's world matrix is stored before
    // the recursion, which reads it back as the parent's world for the next level.
    for (CSceneObject* child = parent.GetFirstChild(); child; child = child->GetNext()) {
        CMatrix44 world;
        child->GetLocalMatrix().MultiplyInto(world, parentWorld);
        child->SetWorldMatrix(world);
        if (child->GetFirstChild()) PropagateWorld(*child, child->GetWorldMatrix());
    }
}

}  // namespace

CSceneObject::CSceneObject() { ++g_liveSceneObjects; }

CSceneObject::~CSceneObject() {
    --g_liveSceneObjects;
    // Not the virtual Unlink: a subclass's part of the object is already gone here.
    CSceneObject::Unlink();
    // Only the parent link is cleared. The children keep their sibling links, so each can still be
    // unlinked later without reaching into the deleted node.
    for (CSceneObject* child = m_firstChild; child; child = child->m_next) child->m_parent = nullptr;
}

int32_t CSceneObject::GetLiveCount() { return g_liveSceneObjects; }

const std::string& CSceneObject::GetLabel() const { return EmptyString(); }
void CSceneObject::SetExtraValue(int32_t) {}
void CSceneObject::GetLocalPixelPosition(CPoint& out) const { out = CPoint(0, 0); }
void CSceneObject::SetWorldPixelPosition(const CPoint&) {}
void CSceneObject::BeforeDraw() {}
const std::string& CSceneObject::GetLabel2() const { return EmptyString(); }
void CSceneObject::PrepareDraw() {}
void CSceneObject::Draw(CGraphics*, platform::CRenderDevice*, const CMatrix44&, float, int32_t, int32_t) {}
void CSceneObject::DrawImmediate(int32_t, int32_t) {}
std::vector<CMeshMaterial*>* CSceneObject::GetMeshList() { return nullptr; }
void CSceneObject::Show() { m_shown = true; }
void CSceneObject::Hide() { m_shown = false; }
bool CSceneObject::IsShown() const { return m_shown; }
// The owner is an untyped pointer that is only stored and handed back; the node never deletes it.
void CSceneObject::SetOwner(void* owner) { m_owner = owner; }
void* CSceneObject::GetOwner() const { return m_owner; }
void CSceneObject::SetId(int32_t id) { m_id = id; }
int32_t CSceneObject::GetId() const { return m_id; }
float CSceneObject::Intersect(float, float, const CMatrix44&, float, float, float, int32_t, int32_t) {
    return -1.0f;
}
void CSceneObject::SetTime(float) {}
float CSceneObject::GetTime() const { return 0.0f; }
void CSceneObject::SetValue(int32_t) {}
void CSceneObject::SetFrame(int16_t frame) { m_frame = frame; }
int32_t CSceneObject::GetFrame() const { return m_frame; }
int32_t CSceneObject::GetValue() const { return 0; }
void CSceneObject::Update() {}

// Unlinking comes first because the node may already be this parent's last child and would
// otherwise be linked to itself. It also leaves m_prev and m_next null, so only the links that
// change are written. With children A, B, C, attaching A again gives B, C, A. The world matrix is
// not recomputed here.
CSceneObject* CSceneObject::AttachTo(CSceneObject* parent) {
    Unlink();
    if (parent->m_lastChild) {
        parent->m_lastChild->m_next = this;
        m_prev = parent->m_lastChild;
    } else {
        parent->m_firstChild = this;
    }
    parent->m_lastChild = this;
    m_parent = parent;
    return parent;
}

// The mirror of AttachTo: the old first child becomes the next sibling, or, under a childless
// parent, the node becomes the last child as well.
CSceneObject* CSceneObject::AttachFirst(CSceneObject* parent) {
    Unlink();
    if (parent->m_firstChild) {
        parent->m_firstChild->m_prev = this;
        m_next = parent->m_firstChild;
    } else {
        parent->m_lastChild = this;
    }
    parent->m_firstChild = this;
    m_parent = parent;
    return parent;
}

CSceneObject* CSceneObject::InsertAfter(CSceneObject* sibling) {
    m_parent = sibling->m_parent;
    CSceneObject* next = sibling->m_next;
    sibling->m_next = this;
    m_prev = sibling;
    // Without a follower m_next is not written, so it must already be null, as Unlink leaves it,
    // for the chain to end at this node.
    if (next) {
        m_next = next;
        next->m_prev = this;
    }
    // A sibling without a parent is allowed: the node then joins the chain and its own parent is
    // null too.
    if (m_parent && m_parent->m_lastChild == sibling) m_parent->m_lastChild = this;
    return sibling;
}

CSceneObject* CSceneObject::InsertBefore(CSceneObject* sibling) {
    m_parent = sibling->m_parent;
    CSceneObject* prev = sibling->m_prev;
    sibling->m_prev = this;
    m_next = sibling;
    // Both sibling links are overwritten, with a null m_prev when the sibling headed the chain. A
    // node still linked elsewhere would leave its old neighbours pointing at it.
    m_prev = prev;
    if (prev) prev->m_next = this;
    if (m_parent && m_parent->m_firstChild == sibling) m_parent->m_firstChild = this;
    return sibling;
}

bool CSceneObject::Unlink() {
    // The neighbours and the parent are repaired while this node's links still hold their old
    // values, so the clearing has to come last. For an only child both ends of the parent's list
    // become null. On a node without links nothing changes, so calling it twice does no harm.
    if (m_next) m_next->m_prev = m_prev;
    if (m_prev) m_prev->m_next = m_next;
    if (m_parent) {
        if (m_parent->m_firstChild == this) m_parent->m_firstChild = m_next;
        if (m_parent->m_lastChild == this) m_parent->m_lastChild = m_prev;
    }
    m_parent = nullptr;
    m_prev = nullptr;
    m_next = nullptr;
    return true;
}

// The base drops the transform calls from here to MultiplyLocal. Unless a subclass writes m_local
// it stays the identity, and the node's world matrix comes out equal to its parent's.
void CSceneObject::Translate(const CVector3&) {}
void CSceneObject::SetAuxiliary(uint32_t) {}
void CSceneObject::Rotate(float, float, float) {}
void CSceneObject::SetRotationX(float) {}
void CSceneObject::SetRotationY(float) {}
void CSceneObject::SetRotationZ(float) {}
void CSceneObject::SetScale(float) {}
float CSceneObject::GetScale() const { return 1.0f; }
void CSceneObject::SetLocalMatrix(const CMatrix44&) {}
void CSceneObject::SetTransform(float, float, float, const CVector3&) {}
void CSceneObject::MultiplyLocal(const CMatrix44&) {}

// The parent's world matrix is used as it stands and is not refreshed up the tree. After changes
// at several levels the update must therefore start at the topmost changed node.
void CSceneObject::UpdateWorldMatrix() {
    if (!m_parent) return;
    m_local.MultiplyInto(m_world, m_parent->m_world);
    UpdateDescendantWorldMatrices();
}

void CSceneObject::UpdateDescendantWorldMatrices() { PropagateWorld(*this, m_world); }

void CSceneObject::SetAuxiliaryFloat(float) {}
float CSceneObject::GetAuxiliaryFloat() const { return 0.0f; }
void CSceneObject::Advance(float) {}
platform::CRenderEffect* CSceneObject::GetEffect() const { return nullptr; }
bool CSceneObject::SetText(const std::string&) { return false; }
const std::string& CSceneObject::GetText() const { return EmptyString(); }
void CSceneObject::SetPosition(const CPoint&) {}
void CSceneObject::Move(float, float) {}
void CSceneObject::GetPosition(CVector2& out) const { out = CVector2(0.0f, 0.0f); }
void CSceneObject::GetSize(SPixelSize& out) const { out = SPixelSize(); }

// GetSize is virtual, so a subclass that overrides only that one changes this answer as well.
SPixelSize& CSceneObject::QuerySize(SPixelSize& out) const {
    GetSize(out);
    return out;
}

void CSceneObject::SetClipRightBottom(int32_t, int32_t) {}
void CSceneObject::SetClipLeftTop(int32_t, int32_t) {}
void CSceneObject::SetTextWithFont(int32_t, const std::string&, CFontTypeBase*, int32_t) {}
void CSceneObject::RenderTextBox(CGraphics*, const std::string&, const std::string&, const std::string&,
                                 int32_t, int32_t, int32_t, int32_t, int32_t, bool) {}
void CSceneObject::SetTextBox(const std::string&, const std::string&, const std::string&, int32_t, int32_t,
                              int32_t, int32_t, int32_t, bool) {}
void CSceneObject::PushTransform() {}
void CSceneObject::SetSource(void*) {}
void CSceneObject::StartAnimation(int32_t) {}
void CSceneObject::SetEffect(platform::CRenderEffect* effect) { m_effect = effect; }

// Colour and mode are stored before the virtual SetTranslucent, so an override already sees the
// new values. Alpha 0.5 passes true and 1.0 passes false; the base ignores the call, and its
// IsTranslucent stays false.
void CSceneObject::SetColor(const CColor& color, uint8_t mode) {
    m_colorMode = mode;
    m_color = color;
    SetTranslucent(color.GetAlpha() < 1.0f);
}

// The mode argument is ignored: one colour is kept, whichever mode it was set with.
const CColor& CSceneObject::GetColor(uint8_t) const { return m_color; }
uint8_t CSceneObject::GetColorMode() const { return m_colorMode; }

float* CSceneObject::GetBoxMax(float out[4]) const {
    for (int i = 0; i < 4; ++i) out[i] = 0.0f;
    return out;
}

// The qualified call bypasses overrides: a subclass that supplies only GetBoxMax still gets zeros
// here.
float* CSceneObject::GetBoxMin(float out[4]) const { return CSceneObject::GetBoxMax(out); }

bool CSceneObject::SetAnimation(const std::string&, int32_t) { return false; }
bool CSceneObject::IsTranslucent() const { return false; }
void CSceneObject::SetTranslucent(bool) {}
void CSceneObject::SetNoDepthTest(bool) {}
bool CSceneObject::HasNoDepthTest() const { return false; }
// Reads the two flags directly, so overriding IsShown or CheckInView does not change this answer.
bool CSceneObject::IsDrawable() const { return m_shown && m_inView; }
bool CSceneObject::CheckInView(const CCamera*) { return m_inView; }
void CSceneObject::SetInView(bool inView) { m_inView = inView; }

CMatrix44& CSceneObject::GetExtraMatrix(CMatrix44& out, int32_t) const {
    out = CMatrix44::Identity();
    return out;
}

int32_t CSceneObject::GetExtraIndex() const { return -1; }
bool CSceneObject::GetStateFlag() const { return true; }
uint32_t CSceneObject::GetUserData() const { return m_userData; }
// Answers the same field as GetUserData; a subclass with a second value has to override it.
uint32_t CSceneObject::GetUserData2() const { return m_userData; }
bool CSceneObject::QueueForBatch() { return false; }
bool CSceneObject::UsesNamedTechnique() const { return false; }
CGfxType* CSceneObject::GetGfxType() const { return nullptr; }
