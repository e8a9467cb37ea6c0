// The map graphics' forward declarations: what other directories need of them without their headers.
#pragma once

#include <cstdint>

class CGraphicalCultureType;
class CGraphicalCultureTypeDatabase;
class CGameGraphics;
