// CHoldButton: the drag handle that reports every frame while the left button, pressed on it, is held.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "brennagardlib/gui/clickableelement.h"

class CButtonTooltip;
class CGraphics;
class CSceneObject;
class CSceneObject2D;

// One sprite, frame 1 in every state but disabled (frame 4). Once the left button went down on it (or
// was carried onto it held), OnDragStep comes once a frame until the release, wherever the mouse went;
// every frame without the left button held tells OnReleaseEnd. A tooltip box shows after half a second
// of rest. It runs its hover transitions itself once a frame, after the clickable base's update.
class CHoldButton : public CClickableElement {
public:
    // The sprite of the sprite type under the parent node (null: the GUI root) at the packed position.
    CHoldButton(CGuiTypeBase* type, CGraphics* graphics, CGui* gui, const std::string& spriteTypeName,
                uint32_t position, const std::string& tooltipName, const std::string& tooltipText,
                const std::string& delayedTooltipText, CSceneObject* parent);
    ~CHoldButton() override;

    // The clickable base's update, then UpdateHover.
    void Update(CMouseDevice* input) override;
    bool IsWindow() const override { return m_ownedByWindow; }
    void Close() override;
    void Show() override;
    void Hide() override;
    uint32_t GetPosition() const override { return m_position; }
    void AttachTo(CSceneObject* node) override;
    void UpdateHover(CMouseDevice* input) override;
    void UpdateVisual(CMouseDevice* input) override;

    void SetOwner(bool ownedByWindow, CGuiElement* owner) {
        m_ownedByWindow = ownedByWindow;
        m_owner = owner;
    }
    CGuiElement* GetOwner() const { return m_owner; }
    // Stores the size and gives it to the sprite as its size.
    void SetSize(uint32_t size);
    uint32_t GetSize() const { return m_size; }
    // Stores the position, moves the sprite and the tooltip box.
    void SetPosition(uint32_t position);

    int32_t GetCursorX() const { return m_cursorX; }
    int32_t GetCursorY() const { return m_cursorY; }
    CSceneObject2D* GetSprite() const { return m_sprite; }
    CButtonTooltip& GetTooltip() const { return *m_tooltip; }

private:
    void SetFrame(int32_t frame);

    CSceneObject2D* m_sprite = nullptr;
    CGraphics* m_graphics;
    CSceneObject* m_parent;
    uint32_t m_position;
    int32_t m_cursorX = 0;
    int32_t m_cursorY = 0;
    std::unique_ptr<CButtonTooltip> m_tooltip;
    bool m_ownedByWindow = false;
    CGuiElement* m_owner = nullptr;
    uint32_t m_size = 0;
};
