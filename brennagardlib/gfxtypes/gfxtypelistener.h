// CGfxTypeListener: the device listener of a type that keeps resources in the default pool.
#pragma once

#include "brennagardlib/gfxtypes/gfxtype.h"
#include "brennagardlib/graphics/devicelistener.h"

// Registers with the graphics object while it lives and hands the device's loss and reset to the type's
// own hooks. The graphics object also calls those hooks through its type tables, so the type must take
// a second call of either as already done.
class CGfxTypeListener : public CDeviceListener {
public:
    // Registers with the graphics object (null: none).
    CGfxTypeListener(CGfxType& type, CGraphics* graphics);
    // Unregisters.
    ~CGfxTypeListener() override;
    CGfxTypeListener(const CGfxTypeListener&) = delete;
    CGfxTypeListener& operator=(const CGfxTypeListener&) = delete;

    void OnLostDevice() override { m_type.OnLostDevice(); }
    void OnResetDevice() override { m_type.OnResetDevice(); }

private:
    CGfxType& m_type;
    CGraphics* m_graphics;
};
