// CBitmapFont: drawing a text into a render-target texture.
#include <algorithm>
#include <cstdint>

#include "brennagardlib/core/memorymeter.h"
#include "brennagardlib/gfxtypes/bitmapfont.h"
#include "brennagardlib/gfxtypes/texttarget.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/platform/renderdevice.h"

using namespace platform;

// The text is laid out first because the line count and widest line decide the box when the
// request gives no size. The measured sizes are written into the request before the target is
// begun, so the caller gets them even when Begin fails. Each way out returns request.texture.
CRenderTexture* CBitmapFont::RenderToTexture(STextTextureRequest& request) {
    if (m_graphics == nullptr) return request.texture;
    const int32_t length = static_cast<int32_t>(std::min<size_t>(request.text.size(), MAX_TEXT));
    const int32_t frames = std::max(request.frames, 1);
    // A text that carries its line breaks is not wrapped again.
    const int32_t wrap = request.wrapped
                             ? INT32_MAX / 4
                             : (request.width > 0 ? request.width : DEFAULT_WRAP) - 2 * request.borderX;
    std::vector<SLine> lines;
    LayoutLines(request.text.data(), length, wrap, 0, lines);
    int32_t widest = 0;
    for (const SLine& line : lines) widest = std::max(widest, line.width);
    const int32_t boxWidth = std::max(1, request.width > 0 ? request.width : widest + 2 * request.borderX);
    const int32_t boxHeight = std::max(
        1, request.height > 0 ? request.height
                              : static_cast<int32_t>(lines.size()) * m_lineHeight + 2 * request.borderY);
    // The frames lie side by side in one texture: a box of 100 pixels and 3 frames need 300, which
    // rounds up to 512. The box size is kept apart, since it no longer follows from the texture
    // size.
    request.textureWidth = static_cast<int32_t>(NextPowerOfTwo(static_cast<uint32_t>(boxWidth * frames)));
    request.textureHeight = static_cast<int32_t>(NextPowerOfTwo(static_cast<uint32_t>(boxHeight)));
    request.boxWidth = boxWidth;
    request.boxHeight = boxHeight;
    CTextTarget target(*m_graphics);
    if (!target.Begin(request, request.background ? 0x00000000u : 0x00FFFF99u)) return request.texture;
    target.DrawBackground(request, boxWidth * frames, boxHeight);
    const float W = static_cast<float>(request.textureWidth), H = static_cast<float>(request.textureHeight);
    // A text laid on a plain background (not a nine-slice) is centred both ways in its box: a button's
    // label lies in the middle of the button. A text taller than the box starts at its top.
    float down = 0.0f;
    if (!request.nineSlice && request.height > 0) {
        // With a box of 40, a border of 4 and two lines of 12, 40 - 8 - 24 leaves 8 free pixels
        // and the text moves down by 4.
        const int32_t free =
            boxHeight - 2 * request.borderY - static_cast<int32_t>(lines.size()) * m_lineHeight;
        if (free > 0) down = static_cast<float>(free / 2);
    }
    std::vector<SVertex> vertices;
    bool icons = false;
    for (int32_t frame = 0; frame < frames; ++frame) {
        SPen pen;
        pen.color = pen.startColor = m_colorArgb;
        // The origin is the middle of the texture and y grows upwards, so the first line starts
        // near H / 2 and the pen's top falls by one line height per line.
        pen.top = H / 2.0f - static_cast<float>(request.borderY) - down;
        const float left = -W / 2.0f + static_cast<float>(frame * boxWidth);
        for (const SLine& line : lines) {
            // Format 1 puts the free space before the line, format 2 half of it, other values
            // none. For a box of 100, a border of 5 and a line of 60, the shift is 30, 15 or 0.
            const float free = static_cast<float>(boxWidth - 2 * request.borderX - line.width);
            pen.x = left + static_cast<float>(request.borderX) +
                    (request.format == 1 ? free : (request.format == 2 ? free / 2.0f : 0.0f));
            EmitLine(request.text.data(), line, pen, vertices, icons);
            pen.top -= static_cast<float>(m_lineHeight);
        }
    }
    DrawVertices(vertices.data(), static_cast<int32_t>(vertices.size()));
    target.End();
    return request.texture;
}
