// The OpenGL 3.3 core functions the OpenGL render device calls, loaded through SDL once a context exists
// (for the OpenGL back end's own files only: this header includes the OpenGL declarations).
#pragma once

#include <GL/glcorearb.h>

namespace platform {
namespace gl {

// X(name, PFN type suffix): every function used, loaded by LoadFunctions.
#define BRENNAGARD_GL_FUNCTIONS(X)                                      \
    X(GetString, GETSTRING)                                             \
    X(GetStringi, GETSTRINGI)                                           \
    X(GetIntegerv, GETINTEGERV)                                         \
    X(GetError, GETERROR)                                               \
    X(Enable, ENABLE)                                                   \
    X(Disable, DISABLE)                                                 \
    X(Viewport, VIEWPORT)                                               \
    X(DepthRange, DEPTHRANGE)                                           \
    X(Scissor, SCISSOR)                                                 \
    X(ClearColor, CLEARCOLOR)                                           \
    X(ClearDepth, CLEARDEPTH)                                           \
    X(ClearStencil, CLEARSTENCIL)                                       \
    X(Clear, CLEAR)                                                     \
    X(ColorMask, COLORMASK)                                             \
    X(DepthMask, DEPTHMASK)                                             \
    X(DepthFunc, DEPTHFUNC)                                             \
    X(BlendFuncSeparate, BLENDFUNCSEPARATE)                             \
    X(BlendEquationSeparate, BLENDEQUATIONSEPARATE)                     \
    X(CullFace, CULLFACE)                                               \
    X(FrontFace, FRONTFACE)                                             \
    X(PolygonMode, POLYGONMODE)                                         \
    X(PolygonOffset, POLYGONOFFSET)                                     \
    X(StencilFunc, STENCILFUNC)                                         \
    X(StencilOp, STENCILOP)                                             \
    X(StencilMask, STENCILMASK)                                         \
    X(GenTextures, GENTEXTURES)                                         \
    X(DeleteTextures, DELETETEXTURES)                                   \
    X(BindTexture, BINDTEXTURE)                                         \
    X(ActiveTexture, ACTIVETEXTURE)                                     \
    X(TexImage2D, TEXIMAGE2D)                                           \
    X(TexImage3D, TEXIMAGE3D)                                           \
    X(CompressedTexImage2D, COMPRESSEDTEXIMAGE2D)                       \
    X(CompressedTexImage3D, COMPRESSEDTEXIMAGE3D)                       \
    X(TexParameteri, TEXPARAMETERI)                                     \
    X(TexParameterf, TEXPARAMETERF)                                     \
    X(TexParameteriv, TEXPARAMETERIV)                                   \
    X(PixelStorei, PIXELSTOREI)                                         \
    X(GenBuffers, GENBUFFERS)                                           \
    X(DeleteBuffers, DELETEBUFFERS)                                     \
    X(BindBuffer, BINDBUFFER)                                           \
    X(BufferData, BUFFERDATA)                                           \
    X(GenVertexArrays, GENVERTEXARRAYS)                                 \
    X(DeleteVertexArrays, DELETEVERTEXARRAYS)                           \
    X(BindVertexArray, BINDVERTEXARRAY)                                 \
    X(EnableVertexAttribArray, ENABLEVERTEXATTRIBARRAY)                 \
    X(DisableVertexAttribArray, DISABLEVERTEXATTRIBARRAY)               \
    X(VertexAttribPointer, VERTEXATTRIBPOINTER)                         \
    X(VertexAttribDivisor, VERTEXATTRIBDIVISOR)                         \
    X(VertexAttrib4f, VERTEXATTRIB4F)                                   \
    X(CreateShader, CREATESHADER)                                       \
    X(ShaderSource, SHADERSOURCE)                                       \
    X(CompileShader, COMPILESHADER)                                     \
    X(GetShaderiv, GETSHADERIV)                                         \
    X(GetShaderInfoLog, GETSHADERINFOLOG)                               \
    X(DeleteShader, DELETESHADER)                                       \
    X(CreateProgram, CREATEPROGRAM)                                     \
    X(AttachShader, ATTACHSHADER)                                       \
    X(LinkProgram, LINKPROGRAM)                                         \
    X(GetProgramiv, GETPROGRAMIV)                                       \
    X(GetProgramInfoLog, GETPROGRAMINFOLOG)                             \
    X(DeleteProgram, DELETEPROGRAM)                                     \
    X(UseProgram, USEPROGRAM)                                           \
    X(GetUniformLocation, GETUNIFORMLOCATION)                           \
    X(Uniform1i, UNIFORM1I)                                             \
    X(Uniform1iv, UNIFORM1IV)                                           \
    X(Uniform1f, UNIFORM1F)                                             \
    X(Uniform1fv, UNIFORM1FV)                                           \
    X(Uniform2fv, UNIFORM2FV)                                           \
    X(Uniform3fv, UNIFORM3FV)                                           \
    X(Uniform4fv, UNIFORM4FV)                                           \
    X(UniformMatrix4fv, UNIFORMMATRIX4FV)                               \
    X(DrawArrays, DRAWARRAYS)                                           \
    X(DrawElementsBaseVertex, DRAWELEMENTSBASEVERTEX)                   \
    X(DrawElementsInstancedBaseVertex, DRAWELEMENTSINSTANCEDBASEVERTEX) \
    X(ReadPixels, READPIXELS)                                           \
    X(GenFramebuffers, GENFRAMEBUFFERS)                                 \
    X(DeleteFramebuffers, DELETEFRAMEBUFFERS)                           \
    X(BindFramebuffer, BINDFRAMEBUFFER)                                 \
    X(FramebufferTexture2D, FRAMEBUFFERTEXTURE2D)                       \
    X(FramebufferRenderbuffer, FRAMEBUFFERRENDERBUFFER)                 \
    X(GenRenderbuffers, GENRENDERBUFFERS)                               \
    X(DeleteRenderbuffers, DELETERENDERBUFFERS)                         \
    X(BindRenderbuffer, BINDRENDERBUFFER)                               \
    X(RenderbufferStorage, RENDERBUFFERSTORAGE)                         \
    X(BlitFramebuffer, BLITFRAMEBUFFER)                                 \
    X(Finish, FINISH)

// Turns one list entry into one declaration: X(Enable, ENABLE) becomes "extern PFNGLENABLEPROC
// Enable;". Each entry gives the name twice because the preprocessor can't change letter case, and
// the second spelling has to match the pointer type in glcorearb.h. The pointers drop the gl
// prefix and live in this namespace, so callers write gl::Enable(...).
#define BRENNAGARD_GL_DECLARE(name, type) extern PFNGL##type##PROC name;
// The source file expands the same list to define and to load the pointers, so a new function
// needs just one new entry. Each entry is also a requirement: LoadFunctions returns false when one
// can't be found. A function that some supported drivers lack therefore belongs outside the list,
// with its own declaration, definition and null check, as ClipControl has. The macro body carries
// its own semicolon, because the entries follow one another with no separator.
BRENNAGARD_GL_FUNCTIONS(BRENNAGARD_GL_DECLARE)
#undef BRENNAGARD_GL_DECLARE

// Clip control (OpenGL 4.5 or ARB_clip_control); null when the driver lacks it.
extern PFNGLCLIPCONTROLPROC ClipControl;

// Loads every function through the current context; false (with the first missing name) when one is
// missing.
bool LoadFunctions(const char** missing);
// True when the current context names the extension.
bool HasExtension(const char* name);

}  // namespace gl
}  // namespace platform
