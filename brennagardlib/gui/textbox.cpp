// CTextBox: the layout, placement and visibility of a text box.
#include "brennagardlib/gui/textbox.h"

#include "brennagardlib/core/list.h"
#include "brennagardlib/gfxtypes/fonttypebase.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/sceneobject2d.h"
#include "brennagardlib/graphics/vector2.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/textboxtype.h"

// Shows a text in a sprite at an anchored position and lays it out again when the text changes.
// The constructor copies the type's settings, creates the hidden sprite, places it, and sets the
// first text last. SetText and SetTextFormatted store the text and share LayOut, which draws with
// the current colour. A sprite exists only if there is a graphics object, so methods that test
// m_sprite can use m_graphics directly.
CTextBox::CTextBox(CTextBoxType* type, CGraphics* graphics, CGui* gui, CSceneObject* parent,
                   int32_t referenceWidth, int32_t referenceHeight)
    : CGuiElement(type, gui),
      m_graphics(graphics),
      m_parent(parent),
      m_referenceWidth(referenceWidth),
      m_referenceHeight(referenceHeight) {
    if (type) {
        m_spriteName = type->GetName();
        m_fontName = type->GetFont();
        m_textureFile = type->GetTextureFile();
        m_maxWidth = type->GetMaxWidth();
        m_maxHeight = type->GetMaxHeight();
        m_borderX = type->GetBorderX();
        m_borderY = type->GetBorderY();
        m_createdPosition = PackGuiPoint(type->GetX(), type->GetY());
        m_format = type->GetFormat();
        m_fixedSize = type->IsFixedSize();
        m_orientation = type->GetOrientation();
    }
    if (m_graphics) {
        m_sprite = m_graphics->CreateSpriteObjectByName(m_spriteName, m_parent, false, m_fontName);
        if (m_sprite) {
            m_sprite->Hide();
            m_graphics->AddPickTarget(m_sprite, this);
        }
        m_font = m_graphics->GetFont(m_fontName);
    }
    SetPosition(m_createdPosition);
    // The colour must be settled before the first SetText, because LayOut pushes m_color onto the
    // font.
    if (m_font) m_defaultColor = m_font->GetColor();
    m_color = m_defaultColor;
    if (type && !type->GetText().empty()) SetText(type->GetText());
}

CTextBox::~CTextBox() {
    if (!m_sprite) return;
    m_graphics->RemovePickTarget(m_sprite, this);
    m_graphics->DestroySpriteObject(m_sprite, false);
}

void CTextBox::LayOut(const std::string& text, int32_t format, int32_t maxHeight) {
    // Counted before the sprite test, so the count rises even when nothing can be drawn.
    ++m_layouts;
    if (!m_sprite) return;
    // The push and pop must stay paired around SetTextBox, so this box's colour does not remain on
    // the font.
    if (m_font) m_font->PushColor(m_color);
    m_sprite->SetTextBox(text, m_fontName, m_textureFile, m_maxWidth, maxHeight, m_borderX, m_borderY, format,
                         m_fixedSize);
    if (m_font) m_font->PopColor();
}

bool CTextBox::SetText(const std::string& text) {
    // Only the text is compared, so a new colour takes effect with the next different text; call
    // SetTextColor before SetText.
    if (text == m_text) return false;
    m_text = text;
    LayOut(text, m_format, m_maxHeight);
    return true;
}

bool CTextBox::SetTextFormatted(const std::string& text, int32_t format, bool boxed) {
    if (text == m_text) return false;
    m_text = text;
    // Boxed passes a height of 0 in place of the type's limit.
    LayOut(text, format, boxed ? 0 : m_maxHeight);
    return true;
}

void CTextBox::SetPosition(uint32_t position) {
    m_position = position;
    int32_t x = 0, y = 0;
    GetOrientationAnchor(m_orientation, m_referenceWidth, m_referenceHeight, x, y);
    // With a maximum width of 200, x moves 100 left of the anchor. The type's format is tested,
    // not one given to SetTextFormatted.
    if (m_orientation == GUI_CENTER && m_format == 2) x -= m_maxWidth / 2;
    // m_position keeps the unanchored value, so GetPosition returns what was passed in.
    if (m_sprite) m_sprite->SetPosition(CPoint(GuiPointX(position) + x, GuiPointY(position) + y));
}

void CTextBox::Show() {
    if (m_hiddenForever) return;
    m_shown = true;
    if (m_sprite) m_sprite->Show();
}

void CTextBox::Hide() {
    m_shown = false;
    if (m_sprite) m_sprite->Hide();
}

void CTextBox::Close() {
    if (m_sprite) {
        m_sprite->Unlink();
        m_sprite->Hide();
    }
    CGuiElement::Close();
}

uint32_t CTextBox::GetVisualPosition() const {
    if (!m_sprite) return 0;
    CVector2 screen;
    m_sprite->GetScreenPosition(screen);
    return PackGuiPoint(CSceneObject2D::TruncateTo16(screen.x), CSceneObject2D::TruncateTo16(screen.y));
}

void CTextBox::AttachTo(CSceneObject* node) {
    // Remembered so that Reattach can put the sprite back under this node.
    m_parent = node;
    if (m_sprite) m_graphics->AttachObject(m_sprite, node);
}

void CTextBox::Reattach() {
    if (m_sprite) m_graphics->AttachObject(m_sprite, m_parent);
    if (m_gui) m_gui->OnElementReattached(this);
}

void CTextBox::AttachToTop() {
    // Leaves m_parent alone, so a later Reattach takes the sprite back from the top root.
    if (m_sprite) m_graphics->AttachToTopRoot(m_sprite);
}
