// CDragButton: the held state, movement reports and the visual of the drag button.
#include "brennagardlib/gui/dragbutton.h"

#include "brennagardlib/core/clock.h"
#include "brennagardlib/core/mousedevice.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/gfxtypes/spriteobject.h"
#include "brennagardlib/gfxtypes/spritetype.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/sceneobject2d.h"
#include "brennagardlib/graphics/vector2.h"
#include "brennagardlib/gui/buttonvisual.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/textbox.h"
#include "brennagardlib/session/inputevent.h"

namespace {

const char* const NO_TOOLTIP = "NOTOOLTIP";

}  // namespace

CDragButton::CDragButton(CGuiTypeBase* type, CGraphics* graphics, CGui* gui,
                         const std::string& spriteTypeName, const std::string& tooltipName, uint32_t position,
                         CSceneObject* parent)
    : CClickableElement(type, gui), m_graphics(graphics), m_position(position), m_parent(parent) {
    if (m_graphics) m_sprite = m_graphics->CreateSpriteObject(spriteTypeName, parent, false, std::string());
    if (m_sprite) {
        m_sprite->SetPosition(CPoint(GuiPointX(position), GuiPointY(position)));
        m_graphics->AddPickTarget(m_sprite, this);
        // Created hidden like the element; Show shows it.
        m_sprite->Hide();
        SetFrame(1);
    }
    if (!tooltipName.empty() && tooltipName != NO_TOOLTIP && gui) {
        m_tooltip = gui->CreateTextBox(tooltipName);
        if (m_tooltip) m_tooltip->Hide();
    }
    m_hoverClock.reset(CSystem::GetInstance()->CreateClock());
}

CDragButton::~CDragButton() {
    if (m_sprite && m_graphics) {
        m_graphics->RemovePickTarget(m_sprite, this);
        m_graphics->DestroySpriteObject(m_sprite, false);
    }
}

void CDragButton::BeginHold(CMouseDevice* input) {
    m_state = STATE_HELD;
    SampleCursor(input);
    m_pressX = m_cursorX;
    m_pressY = m_cursorY;
    NotifyPress();
}

void CDragButton::HandleInput(CInputEvent& event, CMouseDevice* input) {
    if (!event.IsKeyEvent() && m_hoveredNow) {
        if (!m_acceptsClicks) return;
        const int32_t kind = event.GetKind();
        const int32_t button = event.GetButton();
        // The wheel is left to the window or list under the button: a window's background would
        // otherwise hide every wheel turn over the window from it and its listeners.
        if (button == CInputEvent::BUTTON_WHEEL) return;
        const bool downOrUp = kind == CInputEvent::KIND_BUTTON_DOWN || kind == CInputEvent::KIND_BUTTON_UP;
        if (kind == CInputEvent::KIND_DOUBLE_CLICK) {
            NotifyBeforeDoubleClick();
            NotifyDoubleClick();
            OnActivated();
        } else if (kind == CInputEvent::KIND_BUTTON_DOWN && button == CInputEvent::BUTTON_RIGHT) {
            m_rightPressed = true;
        } else if (kind == CInputEvent::KIND_BUTTON_UP && button == CInputEvent::BUTTON_RIGHT) {
            if (!m_rightPressed) return;
            m_rightPressed = false;
            NotifyRightClick();
        } else if (downOrUp && button == CInputEvent::BUTTON_LEFT && m_state != STATE_DISABLED &&
                   m_state != STATE_HELD) {
            // Only a press holds the button: a release over it after a press elsewhere (a drag that
            // entered it) is no press of its own.
            if (kind == CInputEvent::KIND_BUTTON_DOWN) BeginHold(input);
        } else if (downOrUp && (button != CInputEvent::BUTTON_LEFT || m_state == STATE_HELD)) {
            // Taken without effect.
        } else {
            if (!IsLeftHeld(input) && (m_state == STATE_PRESSED || m_state == STATE_HELD)) {
                m_state = STATE_OVER;
                NotifyRelease();
            }
            if (m_state != STATE_DISABLED && !IsAnyButtonHeld(input)) m_state = STATE_OVER;
        }
        event.MarkConsumed();
        return;
    }
    if (m_state == STATE_HELD) {
        if (!m_acceptsClicks) {
            m_state = STATE_NORMAL;
            return;
        }
        if (!IsLeftHeld(input)) {
            m_state = STATE_NORMAL;
            NotifyReleaseEnd();
            event.MarkConsumed();
        }
    }
}

void CDragButton::Update(CMouseDevice* input) {
    // The live cursor, also while held: the owner of a held background reads it to follow the mouse.
    SampleCursor(input);
    const int32_t signature = m_cursorY * 5 + m_cursorX * 3;
    if (m_state != STATE_DISABLED) {
        if (!IsLeftHeld(input) || (m_state != STATE_HELD && !m_hoveredNow)) {
            // The end of a press or a hold is told; leaving the button while merely over it is not.
            const bool ending = m_state == STATE_HELD || m_state == STATE_PRESSED;
            m_state = STATE_NORMAL;
            if (ending) NotifyReleaseEnd();
        }
        if (signature != m_lastSignature && m_state == STATE_HELD) NotifyRelease();
        if (!m_hoveredNow && m_rightPressed && !IsRightHeld(input) && !m_sticky) m_rightPressed = false;
    }
    m_lastSignature = signature;
    m_frameFlag = false;
    // The hover transitions run here, once a frame while the hover flags of this frame hold.
    UpdateHover(input);
}

void CDragButton::UpdateHover(CMouseDevice* input) {
    if (m_state == STATE_DISABLED) {
        UpdateVisual(input);
        return;
    }
    const bool leftHeld = IsLeftHeld(input);
    if (m_state != STATE_HELD && !m_hoveredBefore && m_hoveredNow && leftHeld) {
        m_state = STATE_PRESSED_ELSEWHERE;
        return;
    }
    if (m_state == STATE_PRESSED_ELSEWHERE) {
        if (leftHeld) return;
        m_state = m_hoveredNow ? STATE_OVER : STATE_NORMAL;
    }
    if (m_hoveredNow) {
        if (!leftHeld && (m_state == STATE_PRESSED || m_state == STATE_HELD)) {
            m_state = STATE_OVER;
            NotifyRelease();
        }
        if (!IsAnyButtonHeld(input)) m_state = STATE_OVER;
    } else if (m_state == STATE_PRESSED || !leftHeld) {
        m_state = STATE_NORMAL;
    }
    UpdateVisual(input);
}

void CDragButton::UpdateVisual(CMouseDevice* input) {
    switch (m_state) {
        case STATE_PRESSED:
        case STATE_HELD:
            SetFrame(2);
            if (m_tooltip) m_tooltip->Hide();
            m_hoverClock->Reset();
            break;
        case STATE_OVER:
            SampleCursor(input);
            SetFrame(3);
            if (m_hoverClock->GetTime() == 0.0) m_hoverClock->Start();
            break;
        case STATE_DISABLED:
            SetFrame(4);
            m_hoverClock->Reset();
            break;
        default:
            SetFrame(1);
            if (m_tooltip) m_tooltip->Hide();
            m_hoverClock->Reset();
            break;
    }
}

void CDragButton::SampleCursor(CMouseDevice* input) {
    if (!input) return;
    const CPoint cursor = input->GetPosition();
    m_cursorX = cursor.m_x;
    m_cursorY = cursor.m_y;
}

void CDragButton::SetFrame(int32_t frame) {
    if (!m_sprite) return;
    // A sprite of fewer frames than button states keeps its first frame.
    const auto* sprite = dynamic_cast<const CSpriteObject*>(m_sprite);
    const bool fewer = sprite && static_cast<int32_t>(sprite->GetType()->GetFrameCount()) < frame;
    m_sprite->SetValue(frame);
    m_sprite->SetFrame(static_cast<int16_t>(fewer ? 1 : frame));
}

void CDragButton::Close() {
    if (m_sprite) {
        m_sprite->Unlink();
        m_sprite->Hide();
    }
    if (m_tooltip) {
        m_tooltip->Hide();
        m_tooltip->Close();
    }
    m_markedForDeletion = true;
}

void CDragButton::Show() {
    if (m_hiddenForever) return;
    m_shown = true;
    if (m_sprite) m_sprite->Show();
}

void CDragButton::Hide() {
    m_shown = false;
    if (m_sprite) m_sprite->Hide();
    if (m_tooltip) m_tooltip->Hide();
}

uint32_t CDragButton::GetVisualPosition() const {
    if (!m_sprite) return 0;
    // Where the GUI pass placed the sprite on the screen (GetPosition reads a centred placement matrix,
    // which the GUI pass does not make).
    CVector2 position;
    m_sprite->GetScreenPosition(position);
    return PackGuiPoint(CSceneObject2D::TruncateTo16(position.x), CSceneObject2D::TruncateTo16(position.y));
}

void CDragButton::AttachTo(CSceneObject* node) {
    m_parent = node;
    if (m_sprite && m_graphics) m_graphics->AttachObject(m_sprite, node);
}

void CDragButton::Reattach() {
    if (m_sprite && m_graphics) m_graphics->AttachObject(m_sprite, m_parent);
    if (m_gui) m_gui->OnElementReattached(this);
}

void CDragButton::Restack() {
    if (!m_sprite || !m_graphics) return;
    m_sprite->AttachFirst(m_parent ? m_parent : m_graphics->GetGuiRoot());
}

void CDragButton::SetSelected(bool selected) {
    // The sprite's own state flag is not touched: the 2D walk reads it as "draw my children", and a
    // window's children hang under its background.
    m_selected = selected;
}

uint32_t CDragButton::GetSpriteSize() const {
    if (!m_sprite) return 0;
    SPixelSize size;
    m_sprite->GetSize(size);
    return PackGuiPoint(size.width, size.height);
}

void CDragButton::SetSpriteSize(uint32_t size) { SetButtonVisualArea(m_sprite, size); }

void CDragButton::SetPositionPacked(uint32_t position) {
    m_position = position;
    if (m_sprite) m_sprite->SetPosition(CPoint(GuiPointX(position), GuiPointY(position)));
}

void CDragButton::SetOwner(bool ownedByWindow, CGuiElement* owner) {
    m_ownedByWindow = ownedByWindow;
    m_owner = owner;
}
