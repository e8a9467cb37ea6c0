// CButton: the check button: a click checks it, the next unchecks it (checkboxes, toggles, radio
// members).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/keyinput.h"
#include "brennagardlib/gui/guiiconelement.h"

class CButtonTooltip;
class CButtonType;
class CFontTypeBase;
class CGraphics;
class CGuiNotifier;
class CSceneObject;
class CSceneObject2D;

// One sprite whose frame follows the state (1 normal, 2 checked, 3 over), optionally with the type's
// text drawn on it in the type's font, placed at the type's position from the anchor of its
// orientation within a reference area. A tooltip box shows the tooltip text after half a second of
// rest and the delayed text from two seconds on. The type's shortcut toggles it. Checking notifies
// OnPress (by input only), OnRelease and OnChange and plays the click sound; unchecking notifies
// OnDragStep and OnChange and plays the up sound. A right click notifies OnReleaseEnd.
class CButton : public CGuiIconElement {
public:
    enum EState : int32_t { STATE_NORMAL = 0, STATE_CHECKED = 1, STATE_OVER = 2 };

    // The button of the type, its sprite under the parent node (null: the GUI root), anchored in an
    // area of width by height.
    CButton(CButtonType* type, CGraphics* graphics, CGui* gui, CSceneObject* parent, int32_t width,
            int32_t height);
    ~CButton() override;

    void HandleInput(CInputEvent& event, CMouseDevice* input) override;
    void Update(CMouseDevice* input) override;
    void Close() override;
    void Show() override;
    void Hide() override;
    uint32_t GetPosition() const override { return m_position; }
    uint32_t GetVisualPosition() const override;
    void AttachTo(CSceneObject* node) override;
    void SetClickable(bool clickable) override { m_clickable = clickable; }
    void SetNodeTag(uint16_t tag) override;

    // Stores the position and moves the sprite to it plus the anchor of the orientation.
    void PlaceAt(uint32_t position);
    // Stores the text; with a font (the given one, else the button's) the sprite shows it centred.
    void SetText(const std::string& text, CFontTypeBase* font = nullptr);
    // The sprite's value (a masked shield sprite shows that coat of arms).
    void SetSpriteValue(int32_t value);

    void Check();
    void Uncheck();
    // Checked without callbacks or sound.
    void SetCheckedSilently() { m_state = STATE_CHECKED; }
    bool IsChecked() const { return m_state == STATE_CHECKED; }
    // Normal without callbacks or sound.
    void ResetState() { m_state = STATE_NORMAL; }
    // While set, a click on the checked button leaves it checked (radio members).
    void SetStaysChecked(bool stays) { m_staysChecked = stays; }
    // Whether Check ran while stays-checked was set since the last call; clears it.
    bool TakeCheckedByCode();
    // A listener told of the same events as the callbacks, with the button where they carry one (not
    // owned; null ignored). A notifier whose press handler checks the button by code gets no second
    // release and change for that press.
    void AddNotifier(CGuiNotifier* notifier);
    void RemoveNotifier(CGuiNotifier* notifier);

    int32_t GetState() const { return m_state; }
    const CKeyInput& GetShortcut() const { return m_shortcut; }
    std::string GetText() const override { return m_text; }
    CSceneObject2D* GetSprite() const { return m_sprite; }
    CButtonTooltip& GetTooltip() const { return *m_tooltip; }
    const std::string& GetUpSound() const { return m_upSound; }
    const std::string& GetClickSound() const { return m_clickSound; }

private:
    void Toggle();
    void NotifyChecked(bool byInput);
    void NotifyUnchecked();
    void PlaySound(const std::string& sound) const;
    template <class Function>
    void NotifyNotifiers(Function notify);
    void SetFrame(int32_t frame);

    int32_t m_state = STATE_NORMAL;
    CSceneObject2D* m_sprite = nullptr;
    CGraphics* m_graphics;
    CSceneObject* m_parent;
    uint32_t m_position;
    std::unique_ptr<CButtonTooltip> m_tooltip;
    bool m_staysChecked = false;
    bool m_checkedByCode = false;
    CKeyInput m_shortcut;
    std::string m_text;
    CFontTypeBase* m_font = nullptr;
    int32_t m_orientation;
    int32_t m_areaWidth;
    int32_t m_areaHeight;
    bool m_clickable = true;
    std::string m_upSound;
    std::string m_clickSound;
    int32_t m_frame = 1;
    std::vector<CGuiNotifier*> m_notifiers;
    uint32_t m_checkCount = 0;
};
