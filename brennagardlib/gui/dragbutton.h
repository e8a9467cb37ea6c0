// CDragButton: the button that is held from the moment the left button goes down on it and reports every
// movement of the mouse while held (window backgrounds, scrollbar sliders).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "brennagardlib/gui/clickableelement.h"

class CClock;
class CGraphics;
class CSceneObject;
class CSceneObject2D;

// Notifications: OnPress when the left button goes down on it; OnRelease once in every frame in which
// the cursor moved while held (wherever the cursor is); OnReleaseEnd when the held button is let go;
// double and right clicks as the clickable base. Owners that move with it read the live cursor and the
// cursor of the press (GetCursor, GetPressCursor) when told of a move.
class CDragButton : public CClickableElement {
public:
    // The sprite of the sprite type under the parent node (null: the GUI root) at the packed position,
    // registered for picking, frame 1; a hidden tooltip box of the tooltip name at the position plus
    // (30, 10) unless the name is empty or "NOTOOLTIP"; the hover clock from the platform services.
    CDragButton(CGuiTypeBase* type, CGraphics* graphics, CGui* gui, const std::string& spriteTypeName,
                const std::string& tooltipName, uint32_t position, CSceneObject* parent);
    // Unregisters and destroys the sprite.
    ~CDragButton() override;

    void HandleInput(CInputEvent& event, CMouseDevice* input) override;
    // Samples the live cursor; a held button reports a move (OnRelease) when the cursor moved since the
    // last frame; a button let go returns to normal (OnReleaseEnd). Ends with UpdateHover.
    void Update(CMouseDevice* input) override;
    bool IsWindow() const override { return m_ownedByWindow; }
    void Close() override;
    void Show() override;
    void Hide() override;
    uint32_t GetPosition() const override { return m_position; }
    uint32_t GetVisualPosition() const override;
    void AttachTo(CSceneObject* node) override;
    void Reattach() override;
    void Restack() override;
    void SetSelected(bool selected) override;
    // The hover transitions: entering with the left button already held is "pressed elsewhere" until the
    // release; ends in UpdateVisual.
    void UpdateHover(CMouseDevice* input) override;
    // Frame 1 normal, 2 pressed or held, 3 over (runs the hover clock), 4 disabled.
    void UpdateVisual(CMouseDevice* input) override;

    // The sprite's size, packed.
    uint32_t GetSpriteSize() const;
    // Passes the packed size to the sprite: a sprite drawn at any size (a window's frame) takes it.
    void SetSpriteSize(uint32_t size);
    // Stores the position and moves the sprite there.
    void SetPositionPacked(uint32_t position);
    // Marks the button as a window's part (IsWindow answers the flag) and remembers the window.
    void SetOwner(bool ownedByWindow, CGuiElement* owner);
    CGuiElement* GetOwner() const { return m_owner; }

    // The cursor sampled in the last Update (the live cursor, also while held).
    int32_t GetCursorX() const { return m_cursorX; }
    int32_t GetCursorY() const { return m_cursorY; }
    // The cursor when the left button went down on the button.
    int32_t GetPressCursorX() const { return m_pressX; }
    int32_t GetPressCursorY() const { return m_pressY; }
    CSceneObject2D* GetSprite() const { return m_sprite; }
    CGuiElement* GetTooltip() const { return m_tooltip; }
    CClock* GetHoverClock() const { return m_hoverClock.get(); }

private:
    // Starts the hold: state held, the press cursor taken, OnPress.
    void BeginHold(CMouseDevice* input);
    void SampleCursor(CMouseDevice* input);
    void SetFrame(int32_t frame);

    CSceneObject2D* m_sprite = nullptr;
    CGraphics* m_graphics;
    uint32_t m_position;
    int32_t m_cursorX = 0;
    int32_t m_cursorY = 0;
    std::unique_ptr<CClock> m_hoverClock;
    CGuiElement* m_tooltip = nullptr;
    bool m_ownedByWindow = false;
    CGuiElement* m_owner = nullptr;
    CSceneObject* m_parent;
    int32_t m_lastSignature = 0;
    int32_t m_pressX = 0;
    int32_t m_pressY = 0;
};
