// CSceneConstants: the matrices and the first light that the 3D pass hands to every material it applies.
#pragma once

#include "brennagardlib/graphics/matrix44.h"

struct CSceneConstants {
    CMatrix44 world;
    CMatrix44 view;
    CMatrix44 projection;
    float lightDirection[3] = {0.0f, 0.0f, 0.0f};
    float lightDiffuse[3] = {0.0f, 0.0f, 0.0f};
    float lightAmbient[3] = {0.0f, 0.0f, 0.0f};
    float fogStart = 0.0f;
    float fogEnd = 0.0f;
};
