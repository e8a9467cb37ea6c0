// CEmptyFrameState: the interface state that draws an empty frame.
#pragma once

#include "brennagardlib/session/idler.h"

// The interface state the program shows until the front end exists: each frame it checks the device
// and, while the device is usable, draws a cleared frame. Input is dropped.
class CEmptyFrameState : public CIdler {
public:
    // One cleared frame through the graphics object; nothing without one or while the device is lost.
    void Update(bool executeCommands) override;
    void Init() override {}
    void Deactivate() override {}
    void QueueInputEvent(const CInputEvent&) override {}
};
