/*
 * Adds the listener to the graphics object on construction and removes it on destruction, so a
 * non-null graphics object must outlive it.
 */
#include "brennagardlib/gfxtypes/gfxtypelistener.h"

#include "brennagardlib/graphics/graphics.h"

CGfxTypeListener::CGfxTypeListener(CGfxType& type, CGraphics* graphics) : m_type(type), m_graphics(graphics) {
    if (m_graphics != nullptr) m_graphics->AddDeviceListener(this);
}

CGfxTypeListener::~CGfxTypeListener() {
    if (m_graphics != nullptr) m_graphics->RemoveDeviceListener(this);
}
