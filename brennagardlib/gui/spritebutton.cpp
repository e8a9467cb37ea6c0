// CSpriteButton: sprite, frames and tooltip of the plain sprite button; the GUI's operation that makes
// one from a named type.
#include "brennagardlib/gui/spritebutton.h"

#include <memory>

#include "brennagardlib/core/list.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/sceneobject2d.h"
#include "brennagardlib/gui/buttontooltip.h"
#include "brennagardlib/gui/buttontype.h"
#include "brennagardlib/gui/buttonvisual.h"
#include "brennagardlib/gui/gui.h"

namespace {

// Runs a button drawn as one sprite, from its creation out of a button type to its removal. The
// constructor makes the visual, registers it and adds a tooltip; UpdateVisual then turns the press
// state into a frame and starts or stops the tooltip. The visual may be missing, so methods test
// for it, while the tooltip exists from construction on. CGui's factory method looks up a type by
// name and hands the new button to the GUI.
const char* const SOURCE = "spritebutton";

}  // namespace

CSpriteButton::CSpriteButton(CButtonType* type, CGraphics* graphics, CGui* gui, CSceneObject* parent)
    : CClickableElement(type, gui),
      m_graphics(graphics),
      m_position(PackGuiPoint(type->GetX(), type->GetY())),
      m_parent(parent) {
    // Without graphics or a sprite name m_visual stays null, and the button still keeps its state
    // and position.
    if (graphics && !type->GetSprite().empty())
        m_visual = graphics->CreateSpriteObject(type->GetSprite(), parent, false, std::string());
    if (m_visual) {
        m_visual->Show();
        m_visual->SetPosition(CPoint(GuiPointX(m_position), GuiPointY(m_position)));
        RegisterButtonVisual(*graphics, *m_visual, this, type->GetWidth(), type->GetHeight());
        // Shown directly because m_frame already starts at 1, so SetFrame(1) would return without
        // drawing.
        ShowButtonFrame(m_visual, m_frame);
    }
    // Made even when there is no visual, because Close, UpdateVisual and SetPosition use it
    // without a null test.
    m_tooltip = std::make_unique<CButtonTooltip>(
        gui, type->GetTooltipBox(), type->LocalizeTooltip(type->GetTooltipText()),
        type->LocalizeTooltip(type->GetDelayedTooltipText()), m_position);
}

CSpriteButton::~CSpriteButton() {
    if (m_visual && m_graphics) DestroyButtonVisual(*m_graphics, *m_visual, this);
}

void CSpriteButton::Close() {
    DetachButtonVisual(m_visual);
    m_tooltip->Close();
    // Only marks the element; the visual is destroyed in the destructor.
    m_markedForDeletion = true;
}

void CSpriteButton::Show() {
    // Once m_hiddenForever is set, the shown flag cannot be raised again from here.
    if (m_hiddenForever) return;
    m_shown = true;
    if (m_visual) m_visual->Show();
}

void CSpriteButton::Hide() {
    m_shown = false;
    if (m_visual) m_visual->Hide();
}

uint32_t CSpriteButton::GetVisualPosition() const { return GetButtonVisualPosition(m_visual); }

void CSpriteButton::AttachTo(CSceneObject* node) {
    m_parent = node;
    if (m_visual && m_graphics) m_graphics->AttachObject(m_visual, node);
}

void CSpriteButton::Reattach() {
    // Returns the sprite to the parent stored by the constructor or the last AttachTo.
    if (m_visual && m_graphics) m_graphics->AttachObject(m_visual, m_parent);
    if (m_gui) m_gui->OnElementReattached(this);
}

void CSpriteButton::Restack() {
    // AttachFirst is called on the sprite itself, so a null parent is replaced by the GUI root
    // here.
    if (m_visual && m_graphics) m_visual->AttachFirst(m_parent ? m_parent : m_graphics->GetGuiRoot());
}

void CSpriteButton::UpdateVisual(CMouseDevice* /*input*/) {
    switch (m_state) {
        case STATE_PRESSED:
            SetFrame(2);
            m_tooltip->Stop();
            break;
        case STATE_OVER:
            SetFrame(3);
            // Called on each update while the pointer rests on the button; every other state stops
            // the tooltip.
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

void CSpriteButton::SetPosition(uint32_t position) {
    m_position = position;
    if (m_visual) m_visual->SetPosition(CPoint(GuiPointX(position), GuiPointY(position)));
    m_tooltip->MoveTo(position);
}

// The visual shows the constructor's frame from the start; only changes are passed on (buttons redraw
// their state every frame).
void CSpriteButton::SetFrame(int32_t frame) {
    // Two updates in the pressed state both ask for frame 2, but just the first reaches the
    // visual.
    if (frame == m_frame) return;
    m_frame = frame;
    ShowButtonFrame(m_visual, frame);
}

CSpriteButton* CGui::CreateSpriteButton(const std::string& typeName) {
    // An unknown name and a type of another kind both give null, so both end in the log entry.
    CButtonType* type = dynamic_cast<CButtonType*>(GetType(typeName));
    if (!type) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "No button type of that name: " << typeName << std::endl;
        return nullptr;
    }
    return AddElement(std::make_unique<CSpriteButton>(type, m_graphics, this, nullptr));
}
