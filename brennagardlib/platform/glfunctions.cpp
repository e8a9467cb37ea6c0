// Loading the OpenGL functions of the OpenGL render device through SDL.
#include "brennagardlib/platform/glfunctions.h"

#include <SDL.h>

#include <cstring>

namespace platform {
namespace gl {

// Keeps one process-wide pointer per listed OpenGL function and fills them from the current
// context through SDL. LoadFunctions has to succeed before anything calls through the pointers,
// since they start null. It stops at the first listed function it can't find, while clip control
// may be absent without failing the load. HasExtension itself calls two of the loaded pointers, so
// it also depends on that order.
#define BRENNAGARD_GL_DEFINE(name, type) PFNGL##type##PROC name = nullptr;
BRENNAGARD_GL_FUNCTIONS(BRENNAGARD_GL_DEFINE)
#undef BRENNAGARD_GL_DEFINE
PFNGLCLIPCONTROLPROC ClipControl = nullptr;

// The reported name is a string literal, so the caller doesn't free it. On failure the pointers
// before the missing one stay loaded and the later ones keep their earlier values. On success
// *missing is left untouched.
bool LoadFunctions(const char** missing) {
#define BRENNAGARD_GL_LOAD(name, type)                                             \
    name = reinterpret_cast<PFNGL##type##PROC>(SDL_GL_GetProcAddress("gl" #name)); \
    if (!name) {                                                                   \
        if (missing) *missing = "gl" #name;                                        \
        return false;                                                              \
    }
    BRENNAGARD_GL_FUNCTIONS(BRENNAGARD_GL_LOAD)
#undef BRENNAGARD_GL_LOAD
    ClipControl = nullptr;
    // Zeros stand if the context rejects the version queries, which leaves the decision to the
    // extension test.
    GLint major = 0, minor = 0;
    GetIntegerv(GL_MAJOR_VERSION, &major);
    GetIntegerv(GL_MINOR_VERSION, &minor);
    // The version or extension decides, not the returned address, because SDL can hand back a
    // non-null address for a function the driver doesn't support. Version 4.6 passes on its
    // number, while 4.1 needs the extension.
    if (major > 4 || (major == 4 && minor >= 5) || HasExtension("GL_ARB_clip_control"))
        ClipControl = reinterpret_cast<PFNGLCLIPCONTROLPROC>(SDL_GL_GetProcAddress("glClipControl"));
    return true;
}

// Walks the names one by one, because a core profile no longer offers the single extension string.
// Needs GetIntegerv and GetStringi loaded and a non-null name.
bool HasExtension(const char* name) {
    GLint count = 0;
    GetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const char* extension =
            reinterpret_cast<const char*>(GetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        // Compares the whole name, so a longer extension name that merely starts with the wanted
        // one doesn't match. A null entry is skipped.
        if (extension && std::strcmp(extension, name) == 0) return true;
    }
    return false;
}

}  // namespace gl
}  // namespace platform
