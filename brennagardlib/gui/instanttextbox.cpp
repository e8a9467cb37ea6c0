// CInstantTextBox: the text, visibility and placement of an instant text box.
#include "brennagardlib/gui/instanttextbox.h"

#include "brennagardlib/core/list.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/gui/instanttextboxtype.h"

// Keeps the values of a text box and passes changes on to the text sprite that draws it. The
// constructor makes the sprite, gives it to the graphics and registers it as pick target; the
// destructor undoes this. Without graphics there is no sprite, and the methods do no more than
// keep their values. After construction m_graphics is used only where m_sprite is set, which
// implies that graphics exist.
CInstantTextBox::CInstantTextBox(CInstantTextBoxType* type, CGraphics* graphics, CGui* gui,
                                 CSceneObject* parent, const std::string& text, const std::string& fontName,
                                 const SGuiTextBoxPlacement& placement)
    : CGuiElement(type, gui),
      m_parent(parent),
      m_graphics(graphics),
      m_fontName(fontName),
      m_maxWidth(placement.maxWidth),
      m_maxHeight(placement.maxHeight),
      m_text(text),
      m_format(placement.format) {
    if (!m_graphics) return;
    m_sprite = new CGuiTextSprite(m_graphics, fontName, text, placement);
    // Hidden before it is added and attached, so it does not appear until Show.
    m_sprite->Hide();
    m_graphics->AddSpriteObject(m_sprite);
    m_graphics->AttachObject(m_sprite, m_parent);
    m_graphics->AddPickTarget(m_sprite, this);
}

CInstantTextBox::~CInstantTextBox() {
    if (!m_sprite) return;
    // The pick target goes first, while the sprite it refers to still exists.
    m_graphics->RemovePickTarget(m_sprite, this);
    m_graphics->DestroySpriteObject(m_sprite, false);
}

void CInstantTextBox::SetText(const std::string& text, bool wrap) {
    m_text = text;
    if (m_sprite) m_sprite->SetText(text, wrap);
}

void CInstantTextBox::Show() {
    if (m_hiddenForever) return;
    m_shown = true;
    if (m_sprite) m_sprite->Show();
}

void CInstantTextBox::Hide() {
    m_shown = false;
    if (m_sprite) m_sprite->Hide();
}

void CInstantTextBox::Close() {
    if (m_sprite) {
        // Closing takes the sprite out of the tree but does not free it; the destructor does that.
        m_sprite->Unlink();
        m_sprite->Hide();
    }
    CGuiElement::Close();
}

uint32_t CInstantTextBox::GetVisualPosition() const {
    if (!m_sprite) return 0;
    float x = 0.0f, y = 0.0f;
    m_sprite->GetTextScreenPosition(x, y);
    int32_t left = CSceneObject2D::TruncateTo16(x);
    // A right-aligned box at 100 with a maximum width of 200 answers 300.
    if (m_format == 1) left += m_maxWidth;
    return PackGuiPoint(left, CSceneObject2D::TruncateTo16(y));
}

void CInstantTextBox::AttachTo(CSceneObject* node) {
    m_parent = node;
    if (m_sprite) m_graphics->AttachObject(m_sprite, node);
}

void CInstantTextBox::DetachFromParent() {
    m_parent = nullptr;
    if (m_sprite) m_sprite->Unlink();
}

void CInstantTextBox::SetPosition(int32_t x, int32_t y) {
    if (m_sprite) m_sprite->SetPosition(CPoint(x, y));
}

void CInstantTextBox::BringToFront() {
    // A null parent hangs the sprite under the GUI root, while m_parent keeps naming the old node.
    if (m_sprite) m_graphics->AttachObject(m_sprite, nullptr);
}

void CInstantTextBox::GetSpriteSize(float& width, float& height) const {
    SPixelSize size;
    if (m_sprite) m_sprite->GetSize(size);
    width = size.width;
    height = size.height;
}

void CInstantTextBox::SetMaxWidth(int32_t width) {
    m_maxWidth = width;
    if (m_sprite) m_sprite->SetMaxWidth(width);
}

void CInstantTextBox::SetFormat(int32_t format) {
    m_format = format;
    if (m_sprite) m_sprite->SetFormat(format);
}
