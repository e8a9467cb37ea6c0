// CGfx2DType: the defaults of the 2D type interface.
#include "brennagardlib/gfxtypes/gfx2dtype.h"

#include "brennagardlib/graphics/sceneobject.h"

// Gives 2D types harmless defaults: no hit, zero size, no drawing and no quad, so a type overrides
// only what it needs.
CGfx2DType::CGfx2DType() = default;
CGfx2DType::~CGfx2DType() = default;

bool CGfx2DType::IsPointInside(const CPoint&, const CPoint&, float) const { return false; }
// Overwrites the caller's value, so no stale size survives.
void CGfx2DType::GetSize(SPixelSize& out) const { out = SPixelSize(); }
bool CGfx2DType::IsPixelTransparent(const CPoint&, int32_t) const { return false; }
void CGfx2DType::SetTransparenceCheckDefault(bool) {}
void CGfx2DType::SetAllwaysTransparent() {}
void CGfx2DType::Draw2D(const SGfxDrawArgs&) {}
void CGfx2DType::BuildQuad() {}
void CGfx2DType::ReleaseQuad() {}
void CGfx2DType::CreateQuad() {}
