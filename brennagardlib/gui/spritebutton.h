// CSpriteButton: the plain pressable sprite made from a guiButtonType.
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

// One sprite at the type's position (no anchoring) whose frame follows the press state, with the same
// delayed tooltip box as the window button. No text, sounds or shortcut.
class CSpriteButton : public CClickableElement {
public:
    // The sprite of the type under the parent node (null: the GUI root), shown at once.
    CSpriteButton(CButtonType* type, CGraphics* graphics, CGui* gui, CSceneObject* parent);
    ~CSpriteButton() override;

    void Close() override;
    void Show() override;
    void Hide() override;
    uint32_t GetPosition() const override { return m_position; }
    uint32_t GetVisualPosition() const override;
    void AttachTo(CSceneObject* node) override;
    void Reattach() override;
    void Restack() override;
    // Frame 1 normal, 2 pressed, 3 over with the tooltip's timing, 4 disabled.
    void UpdateVisual(CMouseDevice* input) override;

    // Stores the position, moves the sprite and the tooltip box.
    void SetPosition(uint32_t position);
    CSceneObject2D* GetVisual() const { return m_visual; }
    CButtonTooltip& GetTooltip() const { return *m_tooltip; }
    int32_t GetFrame() const { return m_frame; }

private:
    void SetFrame(int32_t frame);

    CGraphics* m_graphics;
    uint32_t m_position;
    CSceneObject* m_parent;
    CSceneObject2D* m_visual = nullptr;
    std::unique_ptr<CButtonTooltip> m_tooltip;
    int32_t m_frame = 1;
};
