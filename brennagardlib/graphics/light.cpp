// CLight: construction of a scene light.
#include "brennagardlib/graphics/light.h"

#include "brennagardlib/graphics/gfxmath.h"
#include "brennagardlib/graphics/vector3.h"

namespace {

// The box the light's projection covers.
constexpr float kProjectionLeft = -10.0f, kProjectionRight = 10.0f;
constexpr float kProjectionBottom = -10.0f, kProjectionTop = 10.0f;
constexpr float kProjectionNear = 1.0f, kProjectionFar = 50.0f;

}  // namespace

CLight::CLight() {
    m_light.type = platform::LIGHT_SPOT;
    // The view looks along -y, so the up vector cannot be the usual +y: parallel to the view
    // direction, it would give a zero cross product and no valid side axis. +x is perpendicular
    // and avoids that.
    MatrixLookAtLH(m_view, CVector3(0.0f, 0.0f, 0.0f), CVector3(0.0f, -1.0f, 0.0f),
                   CVector3(1.0f, 0.0f, 0.0f));
    MatrixOrthoOffCenterLH(m_projection, kProjectionLeft, kProjectionRight, kProjectionBottom, kProjectionTop,
                           kProjectionNear, kProjectionFar);
}

CLight::~CLight() = default;
