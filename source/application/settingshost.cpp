// CApplicationSettingsHost: the settings dialog's host on the application's graphics object.
#include "source/application/settingshost.h"

#include "brennagardlib/graphics/graphics.h"
#include "source/application/qz_application.h"
#include "source/mapgraphics/gamegraphics.h"

// Answers the settings dialog from the application's graphics object, fetched anew on each call,
// and falls back to the base class's resolution while there is none.
void CApplicationSettingsHost::GetCurrentResolution(int32_t& width, int32_t& height) {
    if (CGraphics* graphics = m_application.GetGraphics()) {
        graphics->GetResolution(width, height);
        return;
    }
    CSettingsHost::GetCurrentResolution(width, height);
}

void CApplicationSettingsHost::SetDeviceGamma(float factor) {
    // Without a graphics object the factor is dropped, not kept for later.
    if (CGraphics* graphics = m_application.GetGraphics()) graphics->SetGamma(factor);
}
