// Render targets on the OpenGL render device: drawing into texture levels through a framebuffer object,
// depth buffers of their own as renderbuffers, and StretchRect as a framebuffer blit. Texture targets
// keep the driver's rows (bottom up) as the window does, so a copy between them and the window needs no
// flip and an effect samples them as it samples the window's copy.
#include <SDL.h>

#include <algorithm>

#include "brennagardlib/platform/gldevicestate.h"
#include "brennagardlib/platform/glrenderdevice.h"
#include "brennagardlib/platform/nullrenderresources.h"

namespace platform {

uint32_t CGlRenderDevice::AttachColor(uint32_t binding, CRenderSurface* surface) {
    auto* own = static_cast<CNullSurface*>(surface);
    CNullTexture* texture = own->GetTexture();
    if (!texture) return 0;
    // Binding the texture gives it its storage (and its contents, when they were written).
    BindTexture(0, texture);
    const GLuint name = m_gl->textures[texture].name;
    const GLenum target = texture->GetType() == RTYPE_CUBETEXTURE
                              ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + own->GetFace()
                              : static_cast<GLenum>(GL_TEXTURE_2D);
    gl::FramebufferTexture2D(binding, GL_COLOR_ATTACHMENT0, target, name,
                             static_cast<GLint>(own->GetLevel()));
    return name;
}

uint32_t CGlRenderDevice::GetDepthBufferName(CRenderSurface* surface) {
    GLuint& name = m_gl->depthBuffers[surface];
    if (name) return name;
    const SResourceDesc desc = surface->GetDesc();
    gl::GenRenderbuffers(1, &name);
    gl::BindRenderbuffer(GL_RENDERBUFFER, name);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, static_cast<GLsizei>(desc.width),
                            static_cast<GLsizei>(desc.height));
    return name;
}

void CGlRenderDevice::ApplyRenderTarget() {
    SGlDeviceState& gl = *m_gl;
    auto* target = static_cast<CNullSurface*>(m_renderTarget);
    if (!target) {
        if (gl.boundFramebuffer != 0) {
            gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
            gl.boundFramebuffer = 0;
        }
        return;
    }
    if (!gl.targetFramebuffer) gl::GenFramebuffers(1, &gl.targetFramebuffer);
    if (gl.boundFramebuffer != gl.targetFramebuffer) {
        gl::BindFramebuffer(GL_FRAMEBUFFER, gl.targetFramebuffer);
        gl.boundFramebuffer = gl.targetFramebuffer;
    }
    CNullTexture* texture = target->GetTexture();
    BindTexture(0, texture);
    const GLuint color = gl.textures[texture].name;
    const GLenum colorTarget = texture->GetType() == RTYPE_CUBETEXTURE
                                   ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + target->GetFace()
                                   : static_cast<GLenum>(GL_TEXTURE_2D);
    const GLint level = static_cast<GLint>(target->GetLevel());
    if (gl.attachedColor != color || gl.attachedLevel != level || gl.attachedTarget != colorTarget) {
        gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, colorTarget, color, level);
        gl.attachedColor = color;
        gl.attachedLevel = level;
        gl.attachedTarget = colorTarget;
    }
    // The device's own depth buffer belongs to the window: a texture target draws with a renderbuffer
    // standing for it, as large as the largest target so far.
    GLuint depth = 0;
    if (m_depthStencil) {
        depth = GetDepthBufferName(m_depthStencil);
    } else if (UsesDeviceDepth() && m_parameters.enableAutoDepthStencil) {
        const SResourceDesc desc = target->GetDesc();
        if (!gl.sharedDepth || desc.width > gl.sharedDepthWidth || desc.height > gl.sharedDepthHeight) {
            if (!gl.sharedDepth) gl::GenRenderbuffers(1, &gl.sharedDepth);
            gl.sharedDepthWidth = std::max(gl.sharedDepthWidth, desc.width);
            gl.sharedDepthHeight = std::max(gl.sharedDepthHeight, desc.height);
            gl::BindRenderbuffer(GL_RENDERBUFFER, gl.sharedDepth);
            gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8,
                                    static_cast<GLsizei>(gl.sharedDepthWidth),
                                    static_cast<GLsizei>(gl.sharedDepthHeight));
            gl.attachedDepth = SGlDeviceState::kUnknownName;  // new storage: attach again
        }
        depth = gl.sharedDepth;
    }
    if (gl.attachedDepth != depth) {
        gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        gl.attachedDepth = depth;
    }
}

void CGlRenderDevice::SubmitStretchRect(CRenderSurface* source, const SRenderRect& sourceRect,
                                        CRenderSurface* target, const SRenderRect& targetRect,
                                        uint32_t filter) {
    SGlDeviceState& gl = *m_gl;
    if (!gl.readFramebuffer) gl::GenFramebuffers(1, &gl.readFramebuffer);
    if (!gl.drawFramebuffer) gl::GenFramebuffers(1, &gl.drawFramebuffer);
    const bool fromWindow = !static_cast<CNullSurface*>(source)->GetTexture();
    const bool toWindow = !static_cast<CNullSurface*>(target)->GetTexture();
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, fromWindow ? 0 : gl.readFramebuffer);
    if (!fromWindow) AttachColor(GL_READ_FRAMEBUFFER, source);
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, toWindow ? 0 : gl.drawFramebuffer);
    if (!toWindow) AttachColor(GL_DRAW_FRAMEBUFFER, target);
    // Rectangles count from the top; the driver's rows from the bottom.
    const auto height = [](CRenderSurface* surface) { return static_cast<GLint>(surface->GetDesc().height); };
    const GLint sourceHeight = height(source), targetHeight = height(target);
    // A blit obeys the scissor and the colour mask: both off for it.
    gl::Disable(GL_SCISSOR_TEST);
    gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl::BlitFramebuffer(sourceRect.left, sourceHeight - sourceRect.bottom, sourceRect.right,
                        sourceHeight - sourceRect.top, targetRect.left, targetHeight - targetRect.bottom,
                        targetRect.right, targetHeight - targetRect.top, GL_COLOR_BUFFER_BIT,
                        filter == TEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
    gl.boundFramebuffer = SGlDeviceState::kUnknownName;
    gl.renderStatesApplied = false;
}

}  // namespace platform
