// Choosing and making the render system of a back end.
#include "brennagardlib/platform/nullrendersystem.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/platform/window.h"

namespace platform {

#ifdef BRENNAGARD_WITH_OPENGL
// Picks the back end that suits the window layer and makes the render system for it.
CRenderSystem* CreateGlRenderSystem();  // glrendersystem.cpp
#endif

CRenderSystem* CreateRenderSystem(ERenderBackend backend) {
    if (backend == ERenderBackend::Null) return new CNullRenderSystem();
#ifdef BRENNAGARD_WITH_OPENGL
    return CreateGlRenderSystem();
#else
    return nullptr;
#endif
}

// Without BRENNAGARD_WITH_OPENGL the choice is Null even over SDL windows, so it never names a
// back end for which CreateRenderSystem would answer null.
ERenderBackend ChooseRenderBackend() {
#ifdef BRENNAGARD_WITH_OPENGL
    if (GetWindowBackend() == EWindowBackend::Sdl) return ERenderBackend::OpenGl;
#endif
    return ERenderBackend::Null;
}

}  // namespace platform
