// CHoldButton: the hold's notifications, the visual and the tooltip of the hold button.
#include "brennagardlib/gui/holdbutton.h"

#include <memory>

#include "brennagardlib/core/list.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/mousedevice.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/sceneobject2d.h"
#include "brennagardlib/gui/buttontooltip.h"
#include "brennagardlib/gui/buttontype.h"
#include "brennagardlib/gui/buttonvisual.h"
#include "brennagardlib/gui/gui.h"

// Builds a drag handle and runs its hold frame by frame. CGui::CreateHoldButton takes sprite,
// place and tooltip texts from a button type and passes them to the constructor. Each frame Update
// runs the clickable base and then UpdateHover, which settles m_state, sends the drag or release
// notifications and ends in UpdateVisual, where the state picks the sprite frame and rests or
// stops the tooltip. Without a graphics object the sprite stays null, while the tooltip is made in
// either case.
CHoldButton::CHoldButton(CGuiTypeBase* type, CGraphics* graphics, CGui* gui,
                         const std::string& spriteTypeName, uint32_t position, const std::string& tooltipName,
                         const std::string& tooltipText, const std::string& delayedTooltipText,
                         CSceneObject* parent)
    : CClickableElement(type, gui), m_graphics(graphics), m_parent(parent), m_position(position) {
    if (graphics) m_sprite = graphics->CreateSpriteObject(spriteTypeName, parent, false, std::string());
    if (m_sprite) {
        m_sprite->Hide();
        RegisterButtonVisual(*graphics, *m_sprite, this, 0, 0);
        SetFrame(1);
    }
    // Made before the SetPosition call below, which uses it without a null check.
    m_tooltip = std::make_unique<CButtonTooltip>(gui, tooltipName, tooltipText, delayedTooltipText, position);
    SetPosition(position);
}

CHoldButton::~CHoldButton() {
    if (m_sprite && m_graphics) DestroyButtonVisual(*m_graphics, *m_sprite, this);
}

void CHoldButton::Update(CMouseDevice* input) {
    CClickableElement::Update(input);
    UpdateHover(input);
}

// A release over the handle sends one last drag step and then the release end; a release elsewhere
// sends the release end alone. Left held without having touched the handle sends nothing.
void CHoldButton::UpdateHover(CMouseDevice* input) {
    if (m_state == STATE_DISABLED) {
        UpdateVisual(input);
        return;
    }
    const bool leftHeld = IsLeftHeld(input);
    if (m_hoveredNow) {
        if (!leftHeld && (m_state == STATE_PRESSED || m_state == STATE_HELD)) {
            m_state = STATE_OVER;
            NotifyDragStep();
        }
        if (leftHeld) m_state = STATE_HELD;
        // With another button held instead of the left, a normal handle stays normal, so its
        // tooltip does not start.
        if (!IsAnyButtonHeld(input)) m_state = STATE_OVER;
    } else if (m_state == STATE_PRESSED && !leftHeld) {
        m_state = STATE_NORMAL;
    }
    if (!leftHeld) {
        // Every frame without the left button tells the end of a hold; the mouse resting on the button
        // keeps it over, so that its tooltip can show.
        if (!m_hoveredNow) m_state = STATE_NORMAL;
        NotifyReleaseEnd();
    } else if (m_state == STATE_HELD) {
        // Hovering is not tested here, so the drag goes on when the mouse leaves the handle.
        NotifyDragStep();
    }
    UpdateVisual(input);
}

// The cursor is stored in the over state alone, so during a hold GetCursorX and GetCursorY keep
// the last point from before it.
void CHoldButton::UpdateVisual(CMouseDevice* input) {
    switch (m_state) {
        case STATE_OVER:
            if (input) {
                const CPoint cursor = input->GetPosition();
                m_cursorX = cursor.m_x;
                m_cursorY = cursor.m_y;
            }
            SetFrame(1);
            m_tooltip->Rest(m_position);
            break;
        case STATE_DISABLED:
            SetFrame(4);
            m_tooltip->Stop();
            break;
        default:
            SetFrame(1);
            m_tooltip->Stop();
            break;
    }
}

void CHoldButton::SetFrame(int32_t frame) { ShowButtonFrame(m_sprite, frame); }

void CHoldButton::SetSize(uint32_t size) {
    m_size = size;
    SetButtonVisualArea(m_sprite, size);
}

void CHoldButton::SetPosition(uint32_t position) {
    m_position = position;
    if (m_sprite) m_sprite->SetPosition(CPoint(GuiPointX(position), GuiPointY(position)));
    m_tooltip->MoveTo(position);
}

// The sprite pointer is kept, because the destructor still needs it to destroy the visual.
void CHoldButton::Close() {
    DetachButtonVisual(m_sprite);
    m_tooltip->Close();
    m_markedForDeletion = true;
}

void CHoldButton::Show() {
    if (m_hiddenForever) return;
    m_shown = true;
    if (m_sprite) m_sprite->Show();
}

void CHoldButton::Hide() {
    m_shown = false;
    if (m_sprite) m_sprite->Hide();
    m_tooltip->HideBox();
}

void CHoldButton::AttachTo(CSceneObject* node) {
    m_parent = node;
    if (m_sprite && m_graphics) m_graphics->AttachObject(m_sprite, node);
}

// The cast gives null both for an unknown name and for a type of another class, so one message
// covers both. The null parent puts the sprite under the GUI root.
CHoldButton* CGui::CreateHoldButton(const std::string& typeName) {
    auto* type = dynamic_cast<CButtonType*>(GetType(typeName));
    if (!type) {
        Log("holdbutton", __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "No button type of that name: " << typeName << std::endl;
        return nullptr;
    }
    return AddElement(std::make_unique<CHoldButton>(
        type, m_graphics, this, type->GetSprite(), PackGuiPoint(type->GetX(), type->GetY()),
        type->GetTooltipBox(), type->LocalizeTooltip(type->GetTooltipText()),
        type->LocalizeTooltip(type->GetDelayedTooltipText()), nullptr));
}
