// CEditBox: the input line of "editBoxType": the caret line of a text edit, keyboard input while it
// holds the focus, a blinking caret and an optional mask for passwords.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/gui/guielement.h"
#include "brennagardlib/gui/textedit.h"

class CClock;
class CEditBoxType;
class CFontTypeBase;
class CGraphics;
class CSceneObject;
class CSceneObject2D;

// Shows exactly one display line of its text edit: the one holding the caret. A click takes the focus;
// while shown and focused it takes plain Left and Right, Home, End, Delete and typed characters (Tab,
// its refused characters and, with a font that reads markup, the markup characters are refused and left
// unconsumed). The caret sprite ("cursor") blinks every half second on the platform clock and hides
// after each typed character until the next phase change. The edit holds at most 250 characters and
// never grows taller than the box.
class CEditBox : public CGuiElement {
public:
    static constexpr int32_t MAX_LENGTH = 250;

    // The parent node may be null (the GUI root); the reference size is the parent window's.
    CEditBox(CEditBoxType* type, CGraphics* graphics, CGui* gui, CSceneObject* parent, int32_t referenceWidth,
             int32_t referenceHeight);
    ~CEditBox() override;

    void HandleInput(CInputEvent& event, CMouseDevice* input) override;
    // The caret's blink and place.
    void Update(CMouseDevice* input) override;
    void Show() override;
    void Hide() override;
    void Close() override;
    std::string GetText() const override { return m_edit.GetRawText(); }
    uint32_t GetPosition() const override { return m_position; }
    uint32_t GetVisualPosition() const override;
    void AttachTo(CSceneObject* node) override;
    void OnFocusGained() override;
    void OnFocusLost() override;
    bool CanTakeFocus() const override { return m_shown && !m_readOnly; }

    // Places the text at the position + the border from the orientation's anchor.
    void SetPosition(uint32_t position);
    // Replaces the text (the caret goes to its end) and shows it.
    void SetText(const std::string& text);
    // Rebuilds the shown line from the edit.
    void UpdateDisplayText();
    // Hands the stored key to the edit as the frame's key (the chat's way of typing).
    void ProcessStoredKey(CMouseDevice* input);
    void AddRefusedCharacter(char character) { m_refused.push_back(character); }
    // Every shown character is replaced by the mask (none when empty).
    void SetMask(const std::string& mask);
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    void SetFocused(bool focused) { m_focused = focused; }
    bool IsFocused() const { return m_focused; }
    uint32_t GetCreatedPosition() const { return m_createdPosition; }

    CTextEdit& GetTextEdit() { return m_edit; }
    // The line as it is shown (masked when a mask is set).
    const std::string& GetShownText() const { return m_shownText; }
    // The caret's place relative to the parent (the last placement) and whether it is shown.
    uint32_t GetCaretPosition() const { return m_caretPosition; }
    bool IsCaretShown() const;
    CSceneObject2D* GetCaretSprite() const { return m_caret; }

private:
    // Whether key input may insert the record's character.
    bool IsRefused(const CKeyInput& key) const;
    // The blink phase from the clock; a typed character hides the caret.
    void Blink();
    void PlaceCaret();

    CTextEdit m_edit;
    CGraphics* m_graphics;
    CSceneObject2D* m_sprite = nullptr;
    CSceneObject2D* m_caret = nullptr;
    std::string m_fontName;
    std::string m_textureFile;
    CFontTypeBase* m_font = nullptr;
    int32_t m_borderX = 0;
    int32_t m_borderY = 0;
    uint32_t m_createdPosition = 0;
    uint32_t m_position = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    bool m_focused = false;
    bool m_readOnly = false;
    int32_t m_phase = 0;
    int32_t m_previousPhase = 1;
    std::unique_ptr<CClock> m_clock;
    int32_t m_orientation = 0;
    int32_t m_referenceWidth;
    int32_t m_referenceHeight;
    CSceneObject* m_parent;
    bool m_textChanged = false;
    std::vector<char> m_refused;
    std::string m_mask;
    std::string m_maskedLine;
    std::string m_shownText;
    uint32_t m_caretPosition = 0;
    bool m_caretVisible = false;
};
