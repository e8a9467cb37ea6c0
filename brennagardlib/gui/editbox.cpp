// CEditBox: key input, the shown line, the mask and the caret of an edit box.
#include "brennagardlib/gui/editbox.h"

#include <algorithm>

#include "brennagardlib/core/clock.h"
#include "brennagardlib/core/list.h"
#include "brennagardlib/core/mousedevice.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/gfxtypes/fonttypebase.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/sceneobject2d.h"
#include "brennagardlib/graphics/vector2.h"
#include "brennagardlib/gui/editboxtype.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/session/inputevent.h"

namespace {

// The characters a font that reads markup would take as codes: the quotation mark, "§", "¤", "£",
// "@", "{" and "}".
bool IsMarkupCharacter(int32_t code) {
    // Keeping one byte lets a code that was sign-extended from a char still match: -89 & 0xFF is
    // 167.
    switch (code & 0xFF) {
        case 34:
        case 167:
        case 164:
        case 163:
        case 64:
        case 123:
        case 125:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Sets up the edit first, then the sprite, the position, the clock and the caret. From then on
// keys change m_edit, UpdateDisplayText copies the caret's line to the sprite, and Blink and
// PlaceCaret run the caret.
CEditBox::CEditBox(CEditBoxType* type, CGraphics* graphics, CGui* gui, CSceneObject* parent,
                   int32_t referenceWidth, int32_t referenceHeight)
    : CGuiElement(type, gui),
      m_edit(gui ? &gui->GetClipboardText() : nullptr, nullptr),
      m_graphics(graphics),
      m_referenceWidth(referenceWidth),
      m_referenceHeight(referenceHeight),
      m_parent(parent) {
    std::string text;
    std::string spriteName;
    if (type) {
        m_fontName = type->GetFont();
        m_textureFile = type->GetTextureFile();
        m_borderX = type->GetBorderX();
        m_borderY = type->GetBorderY();
        m_createdPosition = PackGuiPoint(type->GetX(), type->GetY());
        m_width = type->GetWidth();
        m_height = type->GetHeight();
        m_orientation = type->GetOrientation();
        text = type->GetText();
        spriteName = type->GetName();
    }
    if (m_graphics) m_font = m_graphics->GetFont(m_fontName);
    m_edit.SetFont(m_font);
    m_edit.SetMaxLength(MAX_LENGTH);
    m_edit.SetText(text);
    // The border is taken off on both sides: a width of 200 with a border of 5 leaves 190. Without
    // the floor of 0, a negative result would wrap in the cast, -10 becoming 65526.
    m_edit.SetLimits(static_cast<uint16_t>(std::max(0, m_width - 2 * m_borderX)),
                     static_cast<uint16_t>(std::max(0, m_height - 2 * m_borderY)));
    m_edit.SetFreeHeight(false);
    if (m_graphics) {
        m_sprite = m_graphics->CreateSpriteObjectByName(spriteName, m_parent, false, m_fontName);
        if (m_sprite) {
            m_sprite->Hide();
            m_sprite->SetDefaultSize(static_cast<int16_t>(m_width), static_cast<int16_t>(m_height));
            m_graphics->AddPickTarget(m_sprite, this);
        }
    }
    // Comes after the sprite is made, since SetPosition can only move a sprite that exists.
    SetPosition(m_createdPosition);
    m_clock.reset(CSystem::GetInstance() ? CSystem::GetInstance()->CreateClock() : nullptr);
    if (m_clock) m_clock->Start();
    // Without a "cursor" sprite type there is no caret sprite. m_caretVisible is still kept up to
    // date, so each use of m_caret tests for null.
    if (m_graphics && m_graphics->FindSpriteType("cursor")) {
        m_caret = m_graphics->CreateSpriteObject("cursor", m_parent, false, std::string());
        if (m_caret) {
            m_caret->SetText(std::string());
            m_caret->Hide();
        }
    }
    UpdateDisplayText();
}

CEditBox::~CEditBox() {
    if (!m_graphics) return;
    if (m_caret) m_graphics->DestroySpriteObject(m_caret, false);
    if (m_sprite) {
        // The pick entry goes before the sprite, so that picking is not left with a destroyed
        // object.
        m_graphics->RemovePickTarget(m_sprite, this);
        m_graphics->DestroySpriteObject(m_sprite, false);
    }
}

// m_position keeps the bare position; anchor and border are added only for the sprite. With
// position (10, 20), border (4, 2) and anchor (100, 0) the sprite stands at (114, 22). PlaceCaret
// repeats this sum, so both must change together.
void CEditBox::SetPosition(uint32_t position) {
    m_position = position;
    int32_t x = 0, y = 0;
    GetOrientationAnchor(m_orientation, m_referenceWidth, m_referenceHeight, x, y);
    if (m_sprite) {
        m_sprite->SetPosition(
            CPoint(GuiPointX(position) + m_borderX + x, GuiPointY(position) + m_borderY + y));
    }
}

void CEditBox::SetText(const std::string& text) {
    m_edit.SetText(text);
    UpdateDisplayText();
}

void CEditBox::SetMask(const std::string& mask) {
    m_mask = mask;
    UpdateDisplayText();
}

bool CEditBox::IsRefused(const CKeyInput& key) const {
    if (!key.IsCharacter()) return false;
    const int32_t code = key.GetKey();
    if (code == 9) return true;
    if (m_font && m_font->UsesFormatting() && IsMarkupCharacter(code)) return true;
    // The code is cut down to a char because m_refused stores chars; characters above 127 then
    // compare alike on both sides.
    return std::find(m_refused.begin(), m_refused.end(), static_cast<char>(code & 0xFF)) != m_refused.end();
}

// Other events than keys are consumed while the box is hovered, and also ask for the focus if the
// left button is down. Keys count only while the box is shown and focused.
void CEditBox::HandleInput(CInputEvent& event, CMouseDevice* input) {
    if (!event.IsKeyEvent()) {
        if (!m_hoveredNow) return;
        if (input && input->IsLeftDown()) RequestFocus();
        event.MarkConsumed();
        return;
    }
    if (!m_shown || !m_focused) return;
    const CKeyInput key = event.GetKeyInput();
    if (key.IsEmpty()) {
        event.MarkConsumed();
        return;
    }
    const bool character = key.IsCharacter();
    const bool handled =
        character ||
        (!character && (key.IsLeft() || key.IsRight() || key.IsHome() || key.IsEnd() || key.IsDelete()));
    // Leaves before MarkConsumed, so keys the box does not take stay available to others.
    if (!handled || IsRefused(key)) return;
    m_edit.HandleKey(key);
    // Left, Home and the other moves set this as well as characters, so the next Blink hides the
    // caret after either.
    m_textChanged = true;
    UpdateDisplayText();
    event.MarkConsumed();
}

void CEditBox::UpdateDisplayText() {
    const std::vector<CTextLine>& lines = m_edit.GetLines();
    std::string line;
    if (!lines.empty()) {
        // A caret line past the end falls back to the last line. The test for empty above keeps
        // size() - 1 from wrapping.
        const size_t index = std::min<size_t>(m_edit.GetCaretLine(), lines.size() - 1);
        line = lines[index].m_text;
    }
    // m_maskedLine is the masked text without line breaks, kept for PlaceCaret to measure. With
    // the mask "**" the line "abc" becomes "******".
    m_maskedLine.clear();
    if (!m_mask.empty()) {
        std::string masked;
        for (char c : line) {
            if (c == '\n') {
                masked += '\n';
                m_maskedLine.clear();
            } else {
                masked += m_mask;
                m_maskedLine += m_mask;
            }
        }
        line = masked;
    }
    m_shownText = line;
    if (m_sprite) {
        m_sprite->SetTextBox(line, m_fontName, m_textureFile, m_width, m_height, m_borderX, m_borderY, 0,
                             false);
    }
}

// The phase is 0 in the first half second and 1 in the second, after which the clock restarts. The
// frame that restarts it keeps the old phase; the next one reads a time near zero and goes back to
// 0.
void CEditBox::Blink() {
    if (m_clock) {
        const double t = m_clock->GetTime();
        if (t < 0.5) {
            m_phase = 0;
        } else if (t > 0.5 && t < 1.0) {
            m_phase = 1;
        } else {
            m_clock->Reset();
            m_clock->Start();
        }
    }
    bool visible = m_caretVisible;
    // A text change wins over a phase change. A character typed at 0.2 s hides the caret until the
    // phase returns from 1 to 0, after the clock passes 1.0 s.
    if ((m_previousPhase == 0 && m_phase == 1) || m_textChanged) {
        visible = false;
    } else if (m_previousPhase == 1 && m_phase == 0) {
        visible = true;
    }
    if (visible != m_caretVisible) {
        m_caretVisible = visible;
        if (m_caret) visible ? m_caret->Show() : m_caret->Hide();
    }
    // Stored after the comparison. As it starts at 1 while m_phase starts at 0, the first Blink
    // counts as a return to phase 0 and shows the caret.
    m_previousPhase = m_phase;
    m_textChanged = false;
}

void CEditBox::PlaceCaret() {
    int32_t x = 0, y = 0;
    GetOrientationAnchor(m_orientation, m_referenceWidth, m_referenceHeight, x, y);
    // A mask of several characters stands for each character of the text: the caret goes after as
    // many masks as it has columns.
    const uint32_t caret =
        m_mask.empty() ? m_edit.GetCaretPixelPosition()
                       : m_edit.GetCaretPixelPositionIn(m_maskedLine, static_cast<int32_t>(m_mask.size()));
    x += GuiPointX(m_position) + m_borderX + GuiPointX(caret);
    y += GuiPointY(m_position) + m_borderY + GuiPointY(caret);
    m_caretPosition = PackGuiPoint(x, y);
    if (m_caret) m_caret->SetPosition(CPoint(x, y));
}

void CEditBox::Update(CMouseDevice* /*input*/) {
    if (!m_shown || !m_focused) return;
    Blink();
    PlaceCaret();
}

// Does the blinking and placing of Update itself. The line is rebuilt before PlaceCaret, which
// measures the masked line; in the other order the caret would stand by the old text.
void CEditBox::ProcessStoredKey(CMouseDevice* input) {
    if (m_hoveredNow && input && input->IsLeftDown()) RequestFocus();
    if (!m_shown || !m_focused) return;
    const CKeyInput key = GetStoredKey();
    m_edit.HandleKey(key);
    if (key.IsCharacter()) m_textChanged = true;
    Blink();
    if (!key.IsEmpty()) UpdateDisplayText();
    PlaceCaret();
}

void CEditBox::Show() {
    if (m_hiddenForever) return;
    m_shown = true;
    if (m_sprite) m_sprite->Show();
    if (m_focused) {
        m_caretVisible = true;
        if (m_caret) m_caret->Show();
    }
}

void CEditBox::Hide() {
    m_shown = false;
    if (m_sprite) m_sprite->Hide();
    m_caretVisible = false;
    if (m_caret) m_caret->Hide();
}

// The sprite is only unlinked and hidden here; the destructor destroys it.
void CEditBox::Close() {
    if (m_sprite) {
        m_sprite->Unlink();
        m_sprite->Hide();
    }
    m_caretVisible = false;
    if (m_caret) m_caret->Hide();
    CGuiElement::Close();
}

uint32_t CEditBox::GetVisualPosition() const {
    if (!m_sprite) return 0;
    CVector2 screen;
    m_sprite->GetScreenPosition(screen);
    return PackGuiPoint(CSceneObject2D::TruncateTo16(screen.x), CSceneObject2D::TruncateTo16(screen.y));
}

void CEditBox::AttachTo(CSceneObject* node) {
    m_parent = node;
    if (!m_graphics) return;
    if (m_sprite) m_graphics->AttachObject(m_sprite, node);
    // Attached after the box sprite, so that the caret is drawn over it.
    if (m_caret) m_graphics->AttachObject(m_caret, node);
}

// A read-only box ignores the focus and so never shows a caret by this way.
void CEditBox::OnFocusGained() {
    if (m_readOnly) return;
    m_focused = true;
    m_caretVisible = true;
    if (m_caret) m_caret->Show();
}

void CEditBox::OnFocusLost() {
    m_focused = false;
    m_caretVisible = false;
    if (m_caret) m_caret->Hide();
}

bool CEditBox::IsCaretShown() const { return m_caretVisible; }
