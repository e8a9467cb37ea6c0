// CWindowButton: visual, anchoring, state frames, sounds and tooltip of the window button; the GUI's
// operation that makes one from a named type.
#include "brennagardlib/gui/windowbutton.h"

#include <memory>

#include "brennagardlib/core/list.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/soundsystem.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/sceneobject2d.h"
#include "brennagardlib/gui/buttontooltip.h"
#include "brennagardlib/gui/buttontype.h"
#include "brennagardlib/gui/buttonvisual.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guitextsprite.h"
#include "brennagardlib/gui/textbox.h"
#include "brennagardlib/session/inputevent.h"

namespace {

const char* const SOURCE = "windowbutton";

}  // namespace

CWindowButton::CWindowButton(CButtonType* type, CGraphics* graphics, CGui* gui, CSceneObject* parent,
                             int32_t width, int32_t height)
    : CClickableElement(type, gui),
      m_buttonType(type),
      m_graphics(graphics),
      m_position(PackGuiPoint(type->GetX(), type->GetY())),
      m_createdPosition(m_position),
      m_text(type->GetButtonText()),
      m_font(type->GetFont()),
      m_parent(parent),
      m_orientation(type->GetOrientation()),
      m_areaWidth(width),
      m_areaHeight(height),
      m_overSound(type->GetOverSound()),
      m_downSound(type->GetDownSound()),
      m_upSound(type->GetUpSound()),
      m_clickSound(type->GetClickSound()),
      m_scale(type->GetScale()) {
    if (!type->GetShortcut().empty()) SetShortcut(type->GetShortcut());

    // A text on a sprite is drawn by the sprite's own text box; a text alone in a font is a text sprite,
    // placed like the sprite would be (SetPosition gives it the anchored point).
    const std::string& sprite = type->GetSprite();
    const bool withText = !m_text.empty() && !m_font.empty();
    if (graphics && !sprite.empty()) {
        m_visual = graphics->CreateSpriteObject(sprite, parent, false, withText ? m_font : std::string());
        if (m_visual && withText) m_visual->SetText(m_text);
    } else if (graphics && withText) {
        SGuiTextBoxPlacement placement;
        placement.maxWidth = type->GetWidth();
        placement.maxHeight = type->GetHeight();
        placement.borderSize = PackGuiPoint(type->GetBorderWidth(), type->GetBorderHeight());
        placement.format = type->GetFormat();
        m_visual = new CGuiTextSprite(graphics, m_font, m_text, placement);
        graphics->AddSpriteObject(m_visual);
        graphics->AttachObject(m_visual, parent);
    }
    if (m_visual) {
        if (type->GetRotation() != 0.0f) m_visual->SetRotationZ(type->GetRotation());
        m_visual->SetScale(m_scale);
        m_visual->Hide();
        RegisterButtonVisual(*graphics, *m_visual, this, type->GetWidth(), type->GetHeight());
        // A sprite drawn at any size (a frame) spans the size the button declares: a panel's background
        // laid as an element of a window that covers the screen.
        if (!sprite.empty() && type->GetWidth() > 0 && type->GetHeight() > 0)
            SetButtonVisualArea(m_visual, PackGuiPoint(type->GetWidth(), type->GetHeight()));
        ShowButtonFrame(m_visual, m_frame);
        // A click sound of the sprite's own stands in for a missing one of the button's.
        if (m_clickSound.empty()) m_clickSound = m_visual->GetLabel();
    }
    if (m_clickSound.empty() && gui) m_clickSound = gui->GetDefaultClickSound();

    m_tooltip = std::make_unique<CButtonTooltip>(
        gui, type->GetTooltipBox(), type->LocalizeTooltip(type->GetTooltipText()),
        type->LocalizeTooltip(type->GetDelayedTooltipText()), m_position);
    SetPosition(m_position);
}

CWindowButton::~CWindowButton() {
    if (m_visual && m_graphics) DestroyButtonVisual(*m_graphics, *m_visual, this);
}

void CWindowButton::HandleInput(CInputEvent& event, CMouseDevice* input) {
    // A window node that Show leaves invisible still has its children drawn (its enable flag is set),
    // so a node counts as shown through either.
    if (m_parent && !m_parent->IsShown() && !m_parent->GetStateFlag()) return;
    CClickableElement::HandleInput(event, input);
}

void CWindowButton::Close() {
    DetachButtonVisual(m_visual);
    m_tooltip->Close();
    m_markedForDeletion = true;
}

void CWindowButton::Show() {
    if (m_hiddenForever) return;
    m_shown = true;
    if (m_visual) m_visual->Show();
    if (m_tooltip->GetBox()) m_tooltip->GetBox()->BringToTop();
}

void CWindowButton::Hide() {
    m_shown = false;
    if (m_visual) m_visual->Hide();
    m_tooltip->HideBox();
}

uint32_t CWindowButton::GetVisualPosition() const { return GetButtonVisualPosition(m_visual); }

void CWindowButton::AttachTo(CSceneObject* node) {
    m_parent = node;
    if (m_visual && m_graphics) m_graphics->AttachObject(m_visual, node);
}

void CWindowButton::Reattach() {
    if (m_visual && m_graphics) m_graphics->AttachObject(m_visual, m_parent);
    if (m_gui) m_gui->OnElementReattached(this);
}

void CWindowButton::Restack() {
    if (!m_visual || !m_graphics) return;
    m_visual->AttachFirst(m_parent ? m_parent : m_graphics->GetGuiRoot());
}

void CWindowButton::SetNodeTag(uint16_t tag) {
    m_nodeTag = tag;
    if (m_visual) m_visual->SetId(tag);
}

int32_t CWindowButton::GetNodeTag() const { return m_visual ? m_visual->GetId() : 0; }

void CWindowButton::SetColor(CColor color) {
    if (m_visual) m_visual->SetColor(color, m_visual->GetColorMode());
}

int32_t CWindowButton::GetSpriteValue() const {
    const int32_t value = m_visual ? m_visual->GetValue() : -1;
    return value == -1 ? m_spriteValue : value;
}

const char* CWindowButton::GetSpriteName() const { return m_buttonType->GetShortcut().c_str(); }

void CWindowButton::OnActivated() {
    CSoundSystem* sounds = CSoundSystem::GetInstance();
    if (!m_clickSound.empty() && !sounds->IsEffectPlaying(m_clickSound)) sounds->PlayEffect(m_clickSound);
}

void CWindowButton::UpdateVisual(CMouseDevice* /*input*/) {
    switch (m_state) {
        case STATE_PRESSED:
            ShowPressed();
            break;
        case STATE_OVER:
            ShowOver();
            break;
        case STATE_DISABLED:
            ShowDisabled();
            break;
        default:
            ShowNormal();
            break;
    }
}

// The up and down sounds play when the state is entered, not again on every frame spent in it.
void CWindowButton::SetRestFrame(int32_t frame) {
    m_restFrame = frame > 0 ? frame : 1;
    if (m_state == STATE_NORMAL) SetFrame(m_restFrame);
}

void CWindowButton::ShowNormal() {
    const bool entering = m_frame != m_restFrame;
    SetFrame(m_restFrame);
    m_tooltip->Stop();
    if (entering) PlaySound(m_upSound);
}

void CWindowButton::ShowPressed() {
    const bool entering = m_frame != 2;
    SetFrame(2);
    m_tooltip->Stop();
    if (entering) PlaySound(m_downSound);
}

void CWindowButton::ShowOver() {
    if (m_frame != 3) {
        PlaySound(m_overSound);
        NotifyHover();
    }
    SetFrame(3);
    m_tooltip->Rest(m_position);
}

void CWindowButton::ShowDisabled() {
    SetFrame(4);
    m_tooltip->Stop();
}

void CWindowButton::SetAnchorArea(int32_t width, int32_t height) {
    if (width == m_areaWidth && height == m_areaHeight) return;
    m_areaWidth = width;
    m_areaHeight = height;
    SetPosition(m_position);
}

void CWindowButton::SetPosition(uint32_t position) {
    m_position = position;
    int32_t x = 0, y = 0;
    GetOrientationAnchor(m_orientation, m_areaWidth, m_areaHeight, x, y);
    if (m_visual) m_visual->SetPosition(CPoint(GuiPointX(position) + x, GuiPointY(position) + y));
}

void CWindowButton::SetText(const std::string& text) {
    m_text = text;
    if (m_visual && !m_font.empty()) m_visual->SetText(text);
}

void CWindowButton::SetSpriteValue(int32_t value) {
    m_spriteValue = value;
    if (m_visual) m_visual->SetValue(value);
}

void CWindowButton::SetScale(float scale) {
    m_scale = scale;
    if (m_visual) m_visual->SetScale(scale);
}

// The visual shows the constructor's frame from the start; only changes are passed on (buttons redraw
// their state every frame).
void CWindowButton::SetFrame(int32_t frame) {
    if (frame == m_frame) return;
    m_frame = frame;
    ShowButtonFrame(m_visual, frame);
}

void CWindowButton::PlaySound(const std::string& name) const {
    if (!name.empty()) CSoundSystem::GetInstance()->PlayEffect(name);
}

CWindowButton* CGui::CreateButtonVariant(const std::string& typeName) {
    CButtonType* type = dynamic_cast<CButtonType*>(GetType(typeName));
    if (!type) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "No button type of that name: " << typeName << std::endl;
        return nullptr;
    }
    int32_t width = 0, height = 0;
    if (m_graphics) m_graphics->GetResolution(width, height);
    return AddElement(std::make_unique<CWindowButton>(type, m_graphics, this, nullptr, width, height));
}
