// CWindowButton: the button of windows and list boxes, made from a guiButtonType.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "brennagardlib/gui/clickableelement.h"

class CButtonTooltip;
class CButtonType;
class CGraphics;
class CSceneObject;
class CSceneObject2D;

// A sprite (with its text drawn on it when the type names a font), placed at the type's position from
// the anchor of its orientation in a reference area (the screen, or the window for a window's child).
// Its frame follows the press state (1 normal, 2 pressed, 3 over, 4 disabled); it has the type's
// shortcut, sounds and a tooltip box shown after the mouse has rested on it. A text without a sprite
// makes no visual until text sprites exist; so does a button with neither.
class CWindowButton : public CClickableElement {
public:
    // The button of the type for the GUI, its visual under the parent node (null: the GUI root), in an
    // anchor area of width by height.
    CWindowButton(CButtonType* type, CGraphics* graphics, CGui* gui, CSceneObject* parent, int32_t width,
                  int32_t height);
    // Unregisters and destroys the visual.
    ~CWindowButton() override;

    // Offered only while there is no parent node or the parent node is shown.
    void HandleInput(CInputEvent& event, CMouseDevice* input) override;
    // Hides and detaches the visual, closes the tooltip box, marks the button closed.
    void Close() override;
    // Nothing while hidden by its owner; else shown, visual shown, tooltip box raised.
    void Show() override;
    void Hide() override;
    uint32_t GetPosition() const override { return m_position; }
    uint32_t GetVisualPosition() const override;
    void AttachTo(CSceneObject* node) override;
    void Reattach() override;
    void Restack() override;
    void SetNodeTag(uint16_t tag) override;
    int32_t GetNodeTag() const override;
    void SetColor(CColor color) override;
    int32_t GetSpriteValue() const override;
    // The type's shortcut key name.
    const char* GetSpriteName() const override;
    // Plays the click sound unless it is playing already.
    void OnActivated() override;
    // The visual of the current state.
    void UpdateVisual(CMouseDevice* input) override;

    // The state visuals: frame 1 (or the rest frame), 2, 3 (with the tooltip's timing) and 4.
    virtual void ShowNormal();
    virtual void ShowPressed();
    virtual void ShowOver();
    virtual void ShowDisabled();

    // Stores the position and places the visual at it plus the anchor of the orientation.
    void SetPosition(uint32_t position);
    // The anchor moves with the new area; the position from it stays.
    void SetAnchorArea(int32_t width, int32_t height) override;
    void SetText(const std::string& text);
    // The frame the button shows at rest, in place of frame 1: a button that stands for the chosen one
    // of a row (a map mode) rests on frame 2, its pressed look, until another is chosen.
    void SetRestFrame(int32_t frame);
    int32_t GetRestFrame() const { return m_restFrame; }
    void SetSpriteValue(int32_t value);
    void SetScale(float scale);
    float GetScale() const { return m_scale; }

    CSceneObject2D* GetVisual() const { return m_visual; }
    const std::string& GetButtonText() const { return m_text; }
    const std::string& GetFontName() const { return m_font; }
    CButtonTooltip& GetTooltip() const { return *m_tooltip; }
    int32_t GetFrame() const { return m_frame; }
    // The anchor area and the orientation the position is measured in.
    int32_t GetOrientation() const { return m_orientation; }
    // The sound names: over, down, up, click (empty when none).
    const std::string& GetClickSound() const { return m_clickSound; }

private:
    void SetFrame(int32_t frame);
    void PlaySound(const std::string& name) const;

    CButtonType* m_buttonType;
    CGraphics* m_graphics;
    uint32_t m_position = 0;
    uint32_t m_createdPosition = 0;
    std::unique_ptr<CButtonTooltip> m_tooltip;
    CSceneObject2D* m_visual = nullptr;
    std::string m_text;
    std::string m_font;
    CSceneObject* m_parent;
    int32_t m_orientation = 0;
    int32_t m_areaWidth = 0;
    int32_t m_areaHeight = 0;
    std::string m_overSound;
    std::string m_downSound;
    std::string m_upSound;
    std::string m_clickSound;
    int32_t m_frame = 1;
    int32_t m_restFrame = 1;
    uint16_t m_nodeTag = 1;
    float m_scale = 1.0f;
    int32_t m_spriteValue = -1;
};
