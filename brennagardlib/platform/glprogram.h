// The OpenGL render device's shader programs: the built-in program that draws the fixed-function state,
// and the programs of effect passes (for the OpenGL back end's own files only).
#pragma once

#include <string>

#include "brennagardlib/platform/effectfile.h"
#include "brennagardlib/platform/glfunctions.h"

namespace platform {
namespace glprogram {

// Vertex input locations shared by the built-in program and effects.
constexpr GLuint kPosition = 0, kNormal = 1, kColor0 = 2, kColor1 = 3, kTexCoord0 = 4, kBlendWeight = 12,
                 kBlendIndices = 13, kTangent = 14, kBinormal = 15;
// Texture stages the built-in program reads.
constexpr int kBuiltinStages = 4;

// Compiles and links a program; 0 with the driver's messages in error on failure.
GLuint Compile(const std::string& vertex, const std::string& fragment, std::string& error);
// The sources of the built-in program.
std::string BuiltinVertexSource();
std::string BuiltinFragmentSource();
// The full source of a stage of an effect pass: declarations of the parameters and inputs, the common
// part, then the stage's code. fixDepth maps depth 0..1 to OpenGL's -1..1 after the effect's main.
std::string EffectStageSource(const CEffectFile& file, const std::string& code, bool vertex, bool fixDepth);

}  // namespace glprogram
}  // namespace platform
