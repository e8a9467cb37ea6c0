// CIcon: the visual of an icon, its placement, tint and lock.
#include "brennagardlib/gui/icon.h"

#include "brennagardlib/core/list.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/sceneobject2d.h"
#include "brennagardlib/graphics/sceneobject3d.h"
#include "brennagardlib/graphics/vector2.h"
#include "brennagardlib/graphics/vector3.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guitype.h"
#include "brennagardlib/gui/icontype.h"

namespace {

// The sprites draw in this mode the colours that the GUI gives them.
const uint8_t COLOR_MODE = 0;

}  // namespace

CIcon::CIcon(CIconType* type, CGraphics* graphics, CGui* gui, const std::string& typeName, CScene* scene,
             const SIconPlacement& placement, CSceneObject* parent)
    : CClickableElement(type, gui),
      m_parent(parent),
      m_graphics(graphics),
      m_scene(scene),
      m_x(placement.m_x),
      m_y(placement.m_y),
      m_z(placement.m_z),
      m_position(PackGuiPoint(static_cast<int32_t>(placement.m_x), static_cast<int32_t>(placement.m_y))),
      m_is2D(placement.m_is2D),
      m_scale(placement.m_scale),
      m_rotation(placement.m_rotation),
      m_orientation(placement.m_is2D ? placement.m_orientation : 0),
      m_referenceWidth(placement.m_referenceWidth),
      m_referenceHeight(placement.m_referenceHeight) {
    SetSpriteType(typeName);
}

CIcon::~CIcon() { DestroyVisual(); }

// The static cast holds because m_object is a CSceneObject2D whenever m_is2D is set: SetSpriteType
// and SetSpriteObject store nothing else for such an icon.
CSceneObject2D* CIcon::GetSprite() const { return m_is2D ? static_cast<CSceneObject2D*>(m_object) : nullptr; }

void CIcon::DestroyVisual() {
    if (!m_object || !m_graphics) return;
    if (m_is2D) {
        // Taken off the pick list while the sprite still exists. The 3D branch has no such step,
        // since SetSpriteType registers sprites only.
        m_graphics->RemovePickTarget(m_object, this);
        m_graphics->DestroySpriteObject(static_cast<CSceneObject2D*>(m_object), false);
    } else {
        m_graphics->DestroyObject(m_object, m_scene);
    }
    // Lets a second call, such as the destructor's after a failed rebuild, return at once.
    m_object = nullptr;
}

// Replaces the visual by a new one and gives it the icon's scale, rotation, place, visibility and
// tint again. The frame is not carried over here; ChangeSpriteType does that.
void CIcon::SetSpriteType(const std::string& typeName) {
    // Read before DestroyVisual, which takes the old object and its visibility away.
    const bool shown = m_object && m_object->IsShown();
    DestroyVisual();
    if (!m_graphics) return;
    if (m_is2D) {
        CSceneObject2D* sprite = m_graphics->CreateSpriteObject(typeName, m_parent, false, std::string());
        m_object = sprite;
        if (sprite) {
            m_graphics->AddPickTarget(sprite, this);
            sprite->SetScale(m_scale);
            if (m_rotation != 0.0f) sprite->SetRotationZ(m_rotation);
            PlaceAnchored();
        }
    } else {
        m_object = m_graphics->CreateObject(typeName, m_scene);
        // Also applies scale and rotation, and does no more than store the place when no object
        // was made.
        Set3DPosition(m_x, m_y, m_z);
        if (m_object && m_parent) m_graphics->AttachObject(m_object, m_parent);
    }
    if (m_object) {
        if (shown || m_shown) {
            m_object->Show();
        } else {
            m_object->Hide();
        }
        if (m_colorSet) m_object->SetColor(m_tint, COLOR_MODE);
    }
    // The new visual wears the plain tint, so the highlight starts afresh; ApplyHighlight sets it
    // again if the mouse is over the icon.
    m_hoverHighlight = false;
}

// The type is looked up before anything is destroyed, so an unknown name returns null and leaves
// the old visual in place. Without an old visual the new one gets frame 1.
CSceneObject2D* CIcon::ChangeSpriteType(const std::string& typeName) {
    if (!m_is2D || !m_graphics || !m_graphics->FindSpriteType(typeName)) return nullptr;
    const int32_t frame = m_object ? m_object->GetFrame() : 1;
    SetSpriteType(typeName);
    if (m_object) m_object->SetFrame(static_cast<int16_t>(frame));
    return GetSprite();
}

void CIcon::SetAnchorArea(int32_t width, int32_t height) {
    // An unchanged area leaves the sprite where it is, so repeated calls cost nothing.
    if (width == m_referenceWidth && height == m_referenceHeight) return;
    m_referenceWidth = width;
    m_referenceHeight = height;
    PlaceAnchored();
}

// Adds the anchor to the packed position: with an anchor of (400, 300) and a position of (10, 20)
// the sprite goes to (410, 320).
void CIcon::PlaceAnchored() {
    if (!m_is2D || !m_object) return;
    int32_t x = 0, y = 0;
    GetOrientationAnchor(m_orientation, m_referenceWidth, m_referenceHeight, x, y);
    m_object->SetPosition(CPoint(GuiPointX(m_position) + x, GuiPointY(m_position) + y));
}

// Does nothing until SetColor has given a tint. From then on the visual is white while hovered or
// forced white, and otherwise wears the tint.
void CIcon::ApplyHighlight() {
    if (!m_colorSet) return;
    m_hoverHighlight = m_hoveredNow;
    if (!m_object) return;
    if (m_forcedWhite || m_hoverHighlight) {
        m_object->SetColor(CColor(1.0f, 1.0f, 1.0f, 1.0f), COLOR_MODE);
    } else {
        m_object->SetColor(m_tint, COLOR_MODE);
    }
}

void CIcon::Update(CMouseDevice* input) {
    // Runs before the base's update, so it goes by the hover flag as it stood until then.
    ApplyHighlight();
    CClickableElement::Update(input);
}

void CIcon::UpdateHover(CMouseDevice* input) {
    ApplyHighlight();
    CClickableElement::UpdateHover(input);
}

// The visual is only unlinked and hidden; m_object stays set so that the destructor can destroy
// it.
void CIcon::Close() {
    if (m_object) {
        m_object->Unlink();
        m_object->Hide();
    }
    m_markedForDeletion = true;
}

void CIcon::Show() {
    if (m_hiddenForever) return;
    // Showing a shown icon again (a screen that shows its lists every frame) must not end a press on it.
    if (m_state != STATE_DISABLED && !m_shown) m_state = STATE_NORMAL;
    m_shown = true;
    if (m_object) m_object->Show();
}

void CIcon::Hide() {
    m_shown = false;
    // Hiding ends a press or hover, but a disabled icon stays disabled.
    if (m_state != STATE_DISABLED) m_state = STATE_NORMAL;
    if (m_object) m_object->Hide();
}

// The tag is the visual's frame, the same slot that SetFrameValue writes: tag 3 and frame value 2
// both set frame 3. Without a visual the tag is lost and GetNodeTag answers 0.
void CIcon::SetNodeTag(uint16_t tag) {
    if (m_object) m_object->SetFrame(static_cast<int16_t>(tag));
}

int32_t CIcon::GetNodeTag() const { return m_object ? m_object->GetFrame() : 0; }

void CIcon::SetFrameValue(int32_t value) {
    m_frameValue = value;
    // Values count from 0 and frames from 1, so value 0 shows frame 1. The value is kept without a
    // visual too, and SetSpriteObject applies it.
    if (m_object) m_object->SetFrame(static_cast<int16_t>(value + 1));
}

uint32_t CIcon::GetVisualPosition() const {
    const CSceneObject2D* sprite = GetSprite();
    if (!sprite) return 0;
    CVector2 position;
    sprite->GetScreenPosition(position);
    return PackGuiPoint(CSceneObject2D::TruncateTo16(position.x), CSceneObject2D::TruncateTo16(position.y));
}

void CIcon::AttachTo(CSceneObject* node) {
    // Remembered even without a visual, so that SetSpriteType builds the next one under this node.
    m_parent = node;
    if (m_object && m_graphics) m_graphics->AttachObject(m_object, node);
}

// Shows the tint at once, even on a hovered icon; the next ApplyHighlight turns that one white
// again. It also ends a forced white.
void CIcon::SetColor(CColor color) {
    m_tint = color;
    m_colorSet = true;
    m_forcedWhite = false;
    if (m_object) m_object->SetColor(m_tint, COLOR_MODE);
}

// The sprite goes to the point itself; the anchor offset is added only when PlaceAnchored runs. A
// 3D icon just stores the values until it is next placed.
void CIcon::SetPosition(uint32_t position) {
    m_position = position;
    m_x = GuiPointX(position);
    m_y = GuiPointY(position);
    if (m_is2D && m_object) m_object->SetPosition(CPoint(GuiPointX(position), GuiPointY(position)));
}

void CIcon::Set3DPosition(float x, float y, float z) {
    m_x = x;
    m_y = y;
    m_z = z;
    // Null for a sprite as well as for a missing visual; either way only the coordinates are
    // stored.
    auto* object = dynamic_cast<CSceneObject3D*>(m_object);
    if (!object) return;
    object->SetPosition3D(CVector3(x, y, z));
    object->SetScale(m_scale);
    if (m_rotation != 0.0f) object->SetRotationZ(m_rotation);
}

int32_t CIcon::GetSpriteValue() const { return m_object ? m_object->GetValue() : -1; }

void CIcon::SetSpriteValue(int32_t value) {
    if (m_object) m_object->SetValue(value);
}

// Takes over a finished sprite, which DestroyVisual will later destroy like one made here, and
// puts it at the old visual's place among its siblings: A, old, B becomes A, new, B.
void CIcon::SetSpriteObject(CSceneObject2D* sprite) {
    if (!m_is2D || !sprite || !m_graphics) return;
    // Found before DestroyVisual, since the old visual's link goes with it.
    CSceneObject* next = m_object ? m_object->GetNext() : nullptr;
    // The sprite may have been made right after the old visual: it then keeps its own place.
    if (next == sprite) next = sprite->GetNext();
    const bool shown = m_shown;
    DestroyVisual();
    m_object = sprite;
    // The neighbour marks the place only if it hangs under the icon's own parent, the GUI root
    // when m_parent is null; otherwise the sprite is simply attached.
    if (next && next->GetParent() == (m_parent ? m_parent : m_graphics->GetGuiRoot())) {
        sprite->Unlink();
        sprite->InsertBefore(next);
    } else {
        m_graphics->AttachObject(sprite, m_parent);
    }
    m_graphics->AddPickTarget(sprite, this);
    sprite->SetFrame(static_cast<int16_t>(m_frameValue + 1));
    sprite->SetScale(m_scale);
    PlaceAnchored();
    if (shown) {
        sprite->Show();
    } else {
        sprite->Hide();
    }
}

void CIcon::SetScale(float scale) {
    m_scale = scale;
    if (!m_object) return;
    if (m_is2D) {
        m_object->SetScale(scale);
    } else {
        // Placing the object again is what applies m_scale to it, so the field has to be stored
        // first.
        Set3DPosition(m_x, m_y, m_z);
    }
}

void CIcon::BringToFront() {
    if (!m_object || !m_graphics) return;
    m_graphics->AttachObject(m_object, m_parent);
    if (m_gui) m_gui->OnElementReattached(this);
}

void CIcon::SendToBack() {
    if (!m_object || !m_graphics) return;
    // AttachFirst is called on the node itself, so the GUI root is named here in place of a null
    // parent.
    m_object->AttachFirst(m_parent ? m_parent : m_graphics->GetGuiRoot());
}
