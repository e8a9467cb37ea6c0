// CEmptyFrameState: a cleared frame each frame.
#include "source/application/emptyframestate.h"

#include "brennagardlib/graphics/graphics.h"

void CEmptyFrameState::Update(bool /*executeCommands*/) {
    CGraphics* graphics = CGraphics::GetInstance();
    if (!graphics || !graphics->CheckDevice()) return;
    graphics->BeginScene(true);
    graphics->EndScene();
    graphics->Present();
}
