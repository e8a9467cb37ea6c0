// CApplicationSettingsHost: the settings dialog's host on the application's graphics object.
#pragma once

#include <cstdint>

#include "source/frontend/frontendsettings.h"

class CApplication;

// The resolution in use is the graphics object's, and gamma goes to its device at once.
class CApplicationSettingsHost : public CSettingsHost {
public:
    explicit CApplicationSettingsHost(CApplication& application) : m_application(application) {}
    void GetCurrentResolution(int32_t& width, int32_t& height) override;
    void SetDeviceGamma(float factor) override;

private:
    CApplication& m_application;
};
