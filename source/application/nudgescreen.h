// CNudgeScreenState: the nudge tool as the application runs it, on its graphics, map and windows.
#pragma once

#include <memory>

#include "source/frontend/nudgestate.h"

class CApplication;
class CFrontEndView;
class CMapViewState;
class CNudgeScreenHost;

// Owns what the tool needs before its CNudgeState base is built: the host and the windows.
class CNudgeScreenParts {
protected:
    explicit CNudgeScreenParts(CApplication& application);
    ~CNudgeScreenParts();
    std::unique_ptr<CNudgeScreenHost> m_hostPart;
    std::unique_ptr<CFrontEndView> m_viewPart;
};

// The tool's interface state: the map under the camera, the GUI's "nudge_window" over it.
class CNudgeScreenState : private CNudgeScreenParts, public CNudgeState {
public:
    explicit CNudgeScreenState(CApplication& application);
    ~CNudgeScreenState() override;
    void Init() override;
    // The map under the tool (null without graphics).
    CMapViewState* GetMapView() const;
    // Draws the frame as the last one was drawn into the back buffer without showing it; false when
    // the device cannot draw.
    bool DrawFrame();
};
