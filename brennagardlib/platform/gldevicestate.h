// The OpenGL render device's driver-side state: the context, the built-in program, the driver objects
// made for the device's textures, buffers and effects (for the OpenGL back end's own files only).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "brennagardlib/platform/glfunctions.h"
#include "brennagardlib/platform/glprogram.h"
#include "brennagardlib/platform/rendertypes.h"

namespace platform {

// A driver object made for a device object, with the version of the contents it holds.
struct SGlObject {
    GLuint name = 0;
    uint64_t version = 0;
};

// A program with the locations of its uniforms, looked up once.
struct SGlProgram {
    GLuint name = 0;
    std::unordered_map<std::string, GLint> locations;
    GLint Location(const std::string& uniform) {
        auto found = locations.find(uniform);
        if (found != locations.end()) return found->second;
        const GLint location = gl::GetUniformLocation(name, uniform.c_str());
        locations.emplace(uniform, location);
        return location;
    }
};

// How the driver takes the texels of a format: internal format, pixel format and type (0 for compressed
// formats), and the swizzle that gives the missing channels.
struct SGlFormat {
    ERenderFormat format;
    GLenum internal, pixelFormat, type;
    GLint swizzle[4];
};
// The driver form of a format; null for formats the device does not take.
const SGlFormat* FindGlFormat(ERenderFormat format);
// An ARGB colour as four floats r, g, b, a.
void ArgbToFloats(uint32_t argb, float* out);

// One vertex input of the current vertex format.
struct SGlAttribute {
    GLuint location;
    GLint size;
    GLenum type;
    GLboolean normalized;
    uint32_t offset;
};

struct SGlDeviceState {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::string renderer;
    bool clipControl = false;
    bool s3tc = false;
    float maxAnisotropy = 1.0f;
    GLuint vertexArray = 0;
    GLuint streamVertices = 0, streamIndices = 0;
    SGlProgram builtin;
    std::unordered_map<const void*, SGlObject> textures;
    std::unordered_map<const void*, SGlObject> buffers;
    // Programs of each effect: technique by technique, pass by pass.
    std::unordered_map<const void*, std::vector<std::vector<SGlProgram>>> effects;
    std::vector<SGlAttribute> attributes;
    bool pretransformed = false;
    bool vertexHasColor0 = false, vertexHasColor1 = false;
};

}  // namespace platform
