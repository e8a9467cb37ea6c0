// CButton: the check button's toggling, its visual, tooltip, sounds and shortcut; the GUI's operation
// that makes one from a named type.
#include "brennagardlib/gui/button.h"

#include <algorithm>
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
#include "brennagardlib/gui/guicallback.h"
#include "brennagardlib/gui/guinotifier.h"
#include "brennagardlib/session/inputevent.h"

namespace {

const char* const SOURCE = "button";

// The first name that is not empty.
const std::string& FirstSet(const std::string& first, const std::string& second, const std::string& third) {
    // The result refers to one of the arguments, so they must outlive its use. With all three
    // empty it is the empty third, which PlaySound ignores.
    if (!first.empty()) return first;
    return second.empty() ? third : second;
}

}  // namespace

// The type must not be null, as the initialisers already read it. Graphics and GUI may be: without
// a sprite the button still keeps its state, sounds and shortcut.
CButton::CButton(CButtonType* type, CGraphics* graphics, CGui* gui, CSceneObject* parent, int32_t width,
                 int32_t height)
    : CGuiIconElement(type, gui),
      m_graphics(graphics),
      m_parent(parent),
      m_position(PackGuiPoint(type->GetX(), type->GetY())),
      m_orientation(type->GetOrientation()),
      m_areaWidth(width),
      m_areaHeight(height) {
    const std::string& font = type->GetFont();
    if (graphics && !type->GetSprite().empty()) {
        m_sprite = graphics->CreateSpriteObject(type->GetSprite(), parent, false, font);
        if (!font.empty()) m_font = graphics->GetFont(font);
        if (m_sprite && !font.empty() && !type->GetButtonText().empty())
            m_sprite->SetText(type->GetButtonText());
    }
    // Without a font the type's text is dropped, so GetText returns an empty string.
    m_text = font.empty() ? std::string() : type->GetButtonText();
    std::string spriteSound;
    if (m_sprite) {
        // The sprite stays hidden until Show is called.
        m_sprite->Hide();
        RegisterButtonVisual(*graphics, *m_sprite, this, type->GetWidth(), type->GetHeight());
        SetFrame(1);
        spriteSound = m_sprite->GetLabel();
    }
    const std::string defaultSound = gui ? gui->GetDefaultClickSound() : std::string();
    // The type's own sound wins, then the sprite's label, then the GUI's default. A type that sets
    // only the click sound still gets its up sound from the other two.
    m_upSound = FirstSet(type->GetUpSound(), spriteSound, defaultSound);
    m_clickSound = FirstSet(type->GetClickSound(), spriteSound, defaultSound);
    // Made even when no box will be shown, because Update, Hide and Close use it without a null
    // test.
    m_tooltip = std::make_unique<CButtonTooltip>(
        gui, type->GetTooltipBox(), type->LocalizeTooltip(type->GetTooltipText()),
        type->LocalizeTooltip(type->GetDelayedTooltipText()), m_position);
    if (!type->GetShortcut().empty()) {
        // A button without a GUI borrows the global one, only to turn the key name into a key.
        CGui* keys = gui ? gui : CGui::GetGlobal();
        if (keys) m_shortcut = keys->KeyFromName(type->GetShortcut());
    }
    PlaceAt(m_position);
}

CButton::~CButton() {
    if (m_sprite && m_graphics) DestroyButtonVisual(*m_graphics, *m_sprite, this);
}

// Mouse events need the pointer over the button, the shortcut does not; both need it clickable. An
// event is consumed only when the button took it, so others can still handle the rest.
void CButton::HandleInput(CInputEvent& event, CMouseDevice* /*input*/) {
    if (!event.IsKeyEvent()) {
        if (!m_hoveredNow || !m_clickable) return;
        if (event.GetKind() != CInputEvent::KIND_BUTTON_DOWN) return;
        if (event.GetButton() == CInputEvent::BUTTON_LEFT) {
            Toggle();
        } else if (event.GetButton() == CInputEvent::BUTTON_RIGHT) {
            m_callbacks.Notify([](CGuiCallback& callback) { callback.OnReleaseEnd(); });
            NotifyNotifiers([this](CGuiNotifier& notifier) { notifier.OnReleaseEnd(this); });
        } else {
            return;
        }
        // Also reached when a left click leaves a stays-checked button as it was: the click is
        // still used up.
        event.MarkConsumed();
        return;
    }
    const CKeyInput& key = event.GetKeyInput();
    // The empty tests keep a button without a shortcut from matching an empty key.
    if (m_shortcut.IsEmpty() || key.IsEmpty() || !m_clickable || !(key == m_shortcut)) return;
    if (m_gui && !m_gui->AreShortcutsEnabled()) return;
    Toggle();
    event.MarkConsumed();
}

// Normal and over both count as unchecked. The state changes before the notifications, so handlers
// that ask IsChecked see the new one.
void CButton::Toggle() {
    if (m_state != STATE_CHECKED) {
        m_state = STATE_CHECKED;
        NotifyChecked(true);
    } else if (!m_staysChecked) {
        m_state = STATE_NORMAL;
        NotifyUnchecked();
    }
}

void CButton::NotifyChecked(bool byInput) {
    if (byInput) {
        m_callbacks.Notify([](CGuiCallback& callback) { callback.OnPress(); });
        // Each Check raises the counter. If it is 4 here and a notifier's OnPress calls Check, it
        // becomes 5 and that inner call has already sent OnRelease and OnChange, so this one
        // stops.
        const uint32_t checks = m_checkCount;
        NotifyNotifiers([this](CGuiNotifier& notifier) { notifier.OnPress(this); });
        // A group that checked the pressed member itself has already sent the rest and played the sound.
        if (m_checkCount != checks) return;
    }
    m_callbacks.Notify([](CGuiCallback& callback) { callback.OnRelease(); });
    NotifyNotifiers([](CGuiNotifier& notifier) { notifier.OnRelease(); });
    m_callbacks.Notify([](CGuiCallback& callback) { callback.OnChange(); });
    NotifyNotifiers([this](CGuiNotifier& notifier) { notifier.OnChange(this); });
    PlaySound(m_clickSound);
}

// Mirrors NotifyChecked, callbacks before notifiers, with OnDragStep in the place of OnRelease.
void CButton::NotifyUnchecked() {
    m_callbacks.Notify([](CGuiCallback& callback) { callback.OnDragStep(); });
    NotifyNotifiers([](CGuiNotifier& notifier) { notifier.OnDragStep(); });
    m_callbacks.Notify([](CGuiCallback& callback) { callback.OnChange(); });
    NotifyNotifiers([this](CGuiNotifier& notifier) { notifier.OnChange(this); });
    PlaySound(m_upSound);
}

// Nulls are kept out because NotifyNotifiers dereferences each entry. A notifier added twice is
// told twice, and RemoveNotifier takes out one entry per call.
void CButton::AddNotifier(CGuiNotifier* notifier) {
    if (notifier) m_notifiers.push_back(notifier);
}

void CButton::RemoveNotifier(CGuiNotifier* notifier) {
    const auto found = std::find(m_notifiers.begin(), m_notifiers.end(), notifier);
    if (found != m_notifiers.end()) m_notifiers.erase(found);
}

// Over a copy: a handler may add or remove notifiers.
template <class Function>
void CButton::NotifyNotifiers(Function notify) {
    // A notifier removed during the round is still called in it, so it must stay alive until the
    // round ends.
    const std::vector<CGuiNotifier*> notifiers = m_notifiers;
    for (CGuiNotifier* notifier : notifiers) notify(*notifier);
}

// Notifies even if the button was already checked, but sends no OnPress. The counter goes up
// before the notifications so that an outer NotifyChecked can notice this call.
void CButton::Check() {
    m_state = STATE_CHECKED;
    ++m_checkCount;
    if (m_staysChecked) m_checkedByCode = true;
    NotifyChecked(false);
}

// Unlike a click, this also unchecks a button that stays checked.
void CButton::Uncheck() {
    m_state = STATE_NORMAL;
    NotifyUnchecked();
}

bool CButton::TakeCheckedByCode() {
    const bool taken = m_checkedByCode;
    m_checkedByCode = false;
    return taken;
}

// Hovering only moves the state between normal and over; a checked button keeps its state. This
// comes before the switch so that the frame follows in the same update.
void CButton::Update(CMouseDevice* /*input*/) {
    if (m_hoveredNow) {
        if (m_state == STATE_NORMAL) m_state = STATE_OVER;
    } else if (m_state == STATE_OVER) {
        m_state = STATE_NORMAL;
    }
    switch (m_state) {
        case STATE_CHECKED:
            SetFrame(2);
            m_tooltip->Stop();
            break;
        case STATE_OVER:
            SetFrame(3);
            // Called on every update while hovered; the other states call Stop, which resets the
            // clock, so only an unbroken rest counts.
            m_tooltip->Rest(m_position);
            break;
        default:
            SetFrame(1);
            m_tooltip->Stop();
            break;
    }
}

// A sound that is still playing is not started again.
void CButton::PlaySound(const std::string& sound) const {
    CSoundSystem* sounds = CSoundSystem::GetInstance();
    if (!sound.empty() && !sounds->IsEffectPlaying(sound)) sounds->PlayEffect(sound);
}

// The sprite's own frame is compared too, since the remembered number alone would miss a sprite
// that shows something else, as it may just after creation.
void CButton::SetFrame(int32_t frame) {
    if (frame == m_frame && m_sprite && m_sprite->GetFrame() == frame) return;
    m_frame = frame;
    ShowButtonFrame(m_sprite, frame);
}

void CButton::Close() {
    DetachButtonVisual(m_sprite);
    m_tooltip->Close();
    // The button is only marked here, not deleted.
    m_markedForDeletion = true;
}

void CButton::Show() {
    if (m_hiddenForever) return;
    m_shown = true;
    if (m_sprite) m_sprite->Show();
}

void CButton::Hide() {
    m_shown = false;
    if (m_sprite) m_sprite->Hide();
    // HideBox leaves the tooltip's clock alone, unlike Stop.
    m_tooltip->HideBox();
}

uint32_t CButton::GetVisualPosition() const { return GetButtonVisualPosition(m_sprite); }

void CButton::AttachTo(CSceneObject* node) {
    m_parent = node;
    if (m_sprite && m_graphics) m_graphics->AttachObject(m_sprite, node);
}

void CButton::SetNodeTag(uint16_t tag) {
    if (m_sprite) m_sprite->SetId(tag);
}

void CButton::SetSpriteValue(int32_t value) {
    if (m_sprite) m_sprite->SetValue(value);
}

// The stored position excludes the anchor: with an anchor of (400, 300), position (10, 20) puts
// the sprite at (410, 320) while GetPosition still gives (10, 20).
void CButton::PlaceAt(uint32_t position) {
    m_position = position;
    int32_t x = 0, y = 0;
    GetOrientationAnchor(m_orientation, m_areaWidth, m_areaHeight, x, y);
    if (m_sprite) m_sprite->SetPosition(CPoint(GuiPointX(position) + x, GuiPointY(position) + y));
}

void CButton::SetText(const std::string& text, CFontTypeBase* font) {
    // Stored before the tests, so GetText returns it even when there is no font or sprite to show
    // it.
    m_text = text;
    CFontTypeBase* const shown = font ? font : m_font;
    if (!shown || !m_sprite) return;
    m_sprite->SetText(text);
}

CButton* CGui::CreateButton(const std::string& typeName) {
    // The cast also rejects a type that exists but is not a button type.
    auto* type = dynamic_cast<CButtonType*>(GetType(typeName));
    if (!type) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "No button type of that name: " << typeName << std::endl;
        return nullptr;
    }
    // Without graphics the reference area stays 0 by 0.
    int32_t width = 0, height = 0;
    if (m_graphics) m_graphics->GetResolution(width, height);
    // AddElement takes over the button, so the caller must not delete the returned pointer.
    return AddElement(std::make_unique<CButton>(type, m_graphics, this, nullptr, width, height));
}
