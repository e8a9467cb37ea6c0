// CLight: construction of a scene light.
#include "brennagardlib/graphics/light.h"

CLight::CLight() = default;

CLight::~CLight() = default;
