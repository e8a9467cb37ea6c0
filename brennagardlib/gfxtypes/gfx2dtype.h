// CGfx2DType: the interface of the graphical types whose instances are GUI (2D) scene objects.
#pragma once

#include <cstdint>

#include "brennagardlib/gfxtypes/gfxtype.h"

class CPoint;
class CSceneObject2D;
struct SPixelSize;

// A 2D type: its instances are CSceneObject2D nodes placed in pixels. It answers hit tests against the
// drawn rectangle and per pixel, reports its size, makes instances for a reference (screen) size and
// draws one frame for an instance. The defaults answer "nothing there".
class CGfx2DType : public CGfxType {
public:
    CGfx2DType();
    ~CGfx2DType() override;

    CGfx2DType* Get2D() override { return this; }

    // Whether the point lies in the rectangle drawn at the origin with the scale; the base answers false.
    virtual bool IsPointInside(const CPoint& point, const CPoint& origin, float scale) const;
    // Width and height in pixels; the base answers 0 by 0.
    virtual void GetSize(SPixelSize& out) const;
    // Whether the pixel at the point of the frame is transparent for clicks; the base answers false.
    virtual bool IsPixelTransparent(const CPoint& point, int32_t frame) const;
    // The transparency check the type uses when its file sets none; the base ignores it.
    virtual void SetTransparenceCheckDefault(bool check);
    // A new instance (owned by the caller) for the reference size, packed as width in the low and
    // height in the high 16 bits.
    virtual CSceneObject2D* CreateObject(uint32_t referenceSize) = 0;
    // Marks every pixel as transparent for clicks; the base ignores it.
    virtual void SetAllwaysTransparent();
    // Draws one frame of the type for the instance in the arguments; the base draws nothing.
    virtual void Draw2D(const SGfxDrawArgs& args);
    // Rebuilds, releases and creates the type's quad buffer; the base has none.
    virtual void BuildQuad();
    virtual void ReleaseQuad();
    virtual void CreateQuad();
};
