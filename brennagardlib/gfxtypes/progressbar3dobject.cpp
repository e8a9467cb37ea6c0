/*
 * Holds the progress of one 3D bar, limited to 0..100, for its type to read when drawing.
 */
#include "brennagardlib/gfxtypes/progressbar3dobject.h"

#include "brennagardlib/gfxtypes/progressbar3dtype.h"

CProgressBar3DObject::CProgressBar3DObject(CProgressBar3DType* type) : CGfxObject3D(type) {}

void CProgressBar3DObject::SetValue(int32_t value) {
    // The cut to 16 unsigned bits comes before the limit, so 250 is stored as 100.
    const uint16_t progress = static_cast<uint16_t>(value);
    m_progress = progress > 100 ? 100 : progress;
}
