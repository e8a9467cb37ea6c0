// CIdler: the interface state's base.
#include "brennagardlib/session/idler.h"

CIdler::~CIdler() = default;

void CIdler::SetInputDevices(CMouseDevice* mouse, CKeyboardDevice* keyboard) {
    m_mouse = mouse;
    m_keyboard = keyboard;
}
