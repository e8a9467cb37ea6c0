// CDeviceListener: an object told of the loss and the reset of the render device.
#pragma once

// Objects that own device memory outside the managed pool (render targets, dynamic buffers, fonts of
// their own) register with the graphics object: they release that memory on a loss and make it again
// after the reset.
class CDeviceListener {
public:
    virtual ~CDeviceListener() = default;
    // The device is about to be reset: release what does not survive a reset.
    virtual void OnLostDevice() = 0;
    // The device has been reset: make it again.
    virtual void OnResetDevice() = 0;
};
