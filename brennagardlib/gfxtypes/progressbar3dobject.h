// CProgressBar3DObject: the instance of a 3D progress bar type.
#pragma once

#include <cstdint>

#include "brennagardlib/gfxtypes/gfxobject3d.h"

class CProgressBar3DType;

// A 3D progress bar: only its progress (0..100, the frame too); the type draws it.
class CProgressBar3DObject : public CGfxObject3D {
public:
    explicit CProgressBar3DObject(CProgressBar3DType* type);

    // Values above 100 are stored as 100.
    void SetValue(int32_t value) override;
    int32_t GetValue() const override { return m_progress; }
    void SetFrame(int16_t frame) override { SetValue(frame); }
    int32_t GetFrame() const override { return GetValue(); }

private:
    uint16_t m_progress = 0;
};
