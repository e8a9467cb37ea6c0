// The mouse interface's base part.
#include "brennagardlib/core/mouse.h"

#include "brennagardlib/core/clock.h"
#include "brennagardlib/core/system.h"

CMouse::CMouse() : m_clock(CSystem::GetInstance()->CreateClock()) {}

CMouse::~CMouse() { delete m_clock; }
