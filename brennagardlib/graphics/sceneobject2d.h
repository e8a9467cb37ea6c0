// CSceneObject2D: a screen-space scene node placed in pixels inside a reference area.
#pragma once

#include "brennagardlib/graphics/sceneobject.h"

// A 2D node. Pixel positions grow right and down from the top-left corner of the reference area (normally
// the back buffer); the node's geometry extends from its lower-left corner up and to the right, so the
// local matrix holds (x - W/2, H/2 - h - y) for a node of height h in an area W x H. GUI windows, lists and
// the device's 2D roots use this class directly.
class CSceneObject2D : public CSceneObject {
public:
    // The reference size packed in 32 bits: width in the low half, height in the high half.
    explicit CSceneObject2D(uint32_t referenceSize);
    ~CSceneObject2D() override;

    // Pixel position from the local matrix, truncated.
    void GetLocalPixelPosition(CPoint& out) const override;
    // As SetPosition, written into the world matrix.
    void SetWorldPixelPosition(const CPoint& position) override;
    // 1.0 when the screen point (x, y) lies in the default-size rectangle at the world position, else 0.0.
    float Intersect(float x, float y, const CMatrix44& view, float vx, float vy, float vz, int32_t value,
                    int32_t mode) override;
    void SetAuxiliary(uint32_t value) override { m_auxiliary = value; }
    void SetScale(float scale) override { m_scale = scale; }
    float GetScale() const override { return m_scale; }
    bool SetText(const std::string& text) override;
    const std::string& GetText() const override { return m_text; }
    // Stores the position and sets local to the identity with the fourth row (x - W/2, H/2 - h - y, -1, 1),
    // h being the height that GetSize reports.
    void SetPosition(const CPoint& position) override;
    // local = local x translation (dx, dy, 0).
    void Move(float dx, float dy) override;
    // The pixel position from the world matrix; a node whose GetSize is 0 by 0 uses its default size.
    void GetPosition(CVector2& out) const override;
    // The node's top-left pixel on the screen as the GUI pass placed it: (x, -y) of the world matrix's
    // fourth row, the matrix the hit test reads too.
    void GetScreenPosition(CVector2& out) const;
    // A float coordinate truncated to 16 bits the way the hit tests keep it; values beyond 32 bits
    // saturate first, so the conversion is defined for any input.
    static int16_t TruncateTo16(float value);
    bool GetStateFlag() const override { return m_state; }

    // GetPosition with the given size packed in 32 bits (width low, height high).
    virtual void GetPositionForSize(CVector2& out, uint32_t packedSize) const;

    uint32_t GetAuxiliary() const { return m_auxiliary; }
    float GetX() const { return m_x; }
    float GetY() const { return m_y; }
    uint16_t GetReferenceWidth() const { return m_referenceWidth; }
    uint16_t GetReferenceHeight() const { return m_referenceHeight; }
    // A new reference area (the back buffer resized): the node keeps its pixel position in it.
    void SetReferenceSize(uint16_t width, uint16_t height);
    void SetStateFlag(bool state) { m_state = state; }
    // The size used when GetSize answers 0 by 0, and the hit rectangle.
    void SetDefaultSize(int16_t width, int16_t height) {
        m_defaultWidth = width;
        m_defaultHeight = height;
    }
    int16_t GetDefaultWidth() const { return m_defaultWidth; }
    int16_t GetDefaultHeight() const { return m_defaultHeight; }
    // A node that clips its children draws them, and lets them be hit, only inside its default-size
    // rectangle (a panel and what lies in it); a child that keeps its parent's clip is clipped as the
    // parent itself is instead (a window nested in a panel, placed by its own anchor).
    void SetClipsChildren(bool clips) { m_clipsChildren = clips; }
    bool ClipsChildren() const { return m_clipsChildren; }
    void SetKeepsParentClip(bool keeps) { m_keepsParentClip = keeps; }
    bool KeepsParentClip() const { return m_keepsParentClip; }

protected:
    // The placement matrix of a pixel position for a node of height h.
    CMatrix44 PlacementMatrix(const CPoint& position, float height) const;
    // A matrix of the 2D walk (the top-left corner in pixels held as (x, -y) in the fourth row) moved into
    // the frame of the 2D projection, which is centred on the reference area, for geometry of height h that
    // extends up from its lower-left corner: the fourth row becomes (x - W/2, H/2 - h - y), the rest stays.
    CMatrix44 CentredMatrix(const CMatrix44& world, float height) const;
    // The pixel position of a translation row for a node of height h.
    CVector2 PixelPosition(const CMatrix44& matrix, float height) const;
    // The height of GetSize, or the default height when GetSize answers 0 by 0.
    float HeightOrDefault() const;

    uint32_t m_auxiliary = 0;
    float m_scale = 1.0f;
    float m_x = 0.0f;
    float m_y = 0.0f;
    uint16_t m_referenceWidth = 0;
    uint16_t m_referenceHeight = 0;
    std::string m_text;
    bool m_state = true;
    int16_t m_defaultWidth = 0;
    int16_t m_defaultHeight = 0;
    bool m_clipsChildren = false;
    bool m_keepsParentClip = false;
};
