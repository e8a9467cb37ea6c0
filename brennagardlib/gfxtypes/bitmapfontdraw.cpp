// CBitmapFont: the layout of screen texts, their placement, the draw cache, 3D texts and map labels.
#include <algorithm>
#include <cstring>

#include "brennagardlib/core/log.h"
#include "brennagardlib/gfxtypes/bitmapfont.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/vector3.h"
#include "brennagardlib/platform/renderdevice.h"

using namespace platform;

namespace {

// Turns texts into textured quads for the screen, for 3D space and for map labels. LayoutLines
// first cuts a text into byte ranges with pixel widths. For screen texts BuildScreenVertices
// places those ranges and EmitLine turns them into vertices; DrawText3D uses EmitLine too and maps
// the result onto two world axes, while BuildTextVertices makes its own colourless quads and draws
// nothing. DrawText looks in the cache before it lays anything out, and stores a new text only
// when its vertices alone can reproduce it. DrawText and DrawText3D fill one shared vertex array,
// so one draw must finish before the next begins.
const char* const SOURCE = "bitmapfont";
// The bytes of one cached buffer: 1200 vertices of 24 bytes.
const uint32_t CACHE_BUFFER_BYTES = 28800;
// The format must describe SVertex field by field: 12 bytes of position, 4 of colour and 8 of
// texture coordinates make its 24 bytes. A change to one needs the same change to the other.
const uint32_t TEXT_FVF = FVF_XYZ | FVF_DIFFUSE | FVF_TEX1;

// The vertices of the text being drawn, shared by every font (drawing is not reentrant).
std::vector<CBitmapFont::SVertex>& SharedVertices() {
    // Callers clear the array before filling it, which keeps its capacity for the next text.
    // EmitLine calls the icon hooks while the array is being filled, so a hook that drew through
    // DrawText or DrawText3D would wipe the quads gathered so far.
    static std::vector<CBitmapFont::SVertex> vertices;
    return vertices;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

// Walks the bytes once and tests for overflow only at visible glyphs, so spaces at a line's end
// may pass the limit without a break. An empty text still gives one line, of width 0.
void CBitmapFont::LayoutLines(const char* text, int32_t length, int32_t maxWidth, int32_t border,
                              std::vector<SLine>& lines) const {
    lines.clear();
    // The line's start and pen width; the current word's start and width; the width of the line up to
    // the end of the word before the current one (the line's width when it breaks before this word).
    int32_t lineStart = 0, lineWidth = 0, wordStart = 0, wordWidth = 0, widthBeforeWord = 0;
    bool inWord = false;
    // Answers false once the list is full, and the loop then stops. The last line's end stays
    // short of the text's length in that case, which is how FitToBox notices text that was left
    // out.
    auto push = [&lines](int32_t begin, int32_t end, int32_t width) {
        if (static_cast<int32_t>(lines.size()) >= MAX_LINES) return false;
        lines.push_back({begin, end, width});
        return static_cast<int32_t>(lines.size()) < MAX_LINES;
    };
    for (int32_t i = 0; i < length; ++i) {
        const uint8_t c = static_cast<uint8_t>(text[i]);
        if (m_effect && c != '{') {
            int32_t width = 0;
            const int32_t code = CodeLength(text, i, length, width);
            if (code > 0) {
                // A code's width counts towards both the line and the word, so an icon inside a
                // word moves to the next line with it.
                lineWidth += width;
                wordWidth += width;
                i += code - 1;
                continue;
            }
        }
        if (c == '\n' || c == '\r') {
            // The range stops before the break character, so the break itself is never emitted.
            // After trailing spaces the width up to the last word is used, which keeps centred and
            // right-aligned lines from shifting.
            if (!push(lineStart, i, inWord ? lineWidth : widthBeforeWord)) return;
            // "\r\n" is one break; without this skip it would add an empty line.
            if (c == '\r' && i + 1 < length && text[i + 1] == '\n') ++i;
            lineStart = wordStart = i + 1;
            lineWidth = wordWidth = widthBeforeWord = 0;
            inWord = false;
            continue;
        }
        const SGlyph* glyph = m_glyphs[c].get();
        if (glyph == nullptr) continue;
        // The last byte of the text has no successor and passes 0 as the next character.
        const int32_t advance = Advance(*glyph, i + 1 < length ? static_cast<uint8_t>(text[i + 1]) : 0);
        if (glyph->height == 0) {
            // A space ends the word; the line's width before the next word is the width up to here.
            if (inWord) widthBeforeWord = lineWidth;
            // Clearing the flag makes a run of spaces count once: after a word of 60 and two
            // spaces of 5, lineWidth is 70 but widthBeforeWord stays 60.
            inWord = false;
            lineWidth += advance;
            wordStart = i + 1;
            wordWidth = 0;
            continue;
        }
        inWord = true;
        lineWidth += advance;
        wordWidth += advance;
        if (2 * border + lineWidth <= maxWidth) continue;
        if (wordStart > lineStart) {
            // The word does not fit on this line: the line breaks at the space before it, and the word
            // starts the next one.
            if (!push(lineStart, wordStart, widthBeforeWord)) return;
            // The part of the word already read moves along. With a limit of 100, a word of 60, a
            // space of 5 and glyphs of 10, the fourth glyph reaches 105: the line is stored with
            // width 60 and the new one starts at 40.
            lineStart = wordStart;
            lineWidth = wordWidth;
            widthBeforeWord = 0;
        }
        // A word wider than the whole line is the one thing cut: at the glyph that no longer fits, at
        // least one glyph a line.
        if (2 * border + lineWidth > maxWidth && i > lineStart) {
            // The glyph at i is left out of this line and opens the next. With a limit of 25 and
            // glyphs of 10, the third reaches 30, so a line of two glyphs and width 20 is stored.
            if (!push(lineStart, i, lineWidth - advance)) return;
            // Moving wordStart along with lineStart marks the rest as the first word of its line,
            // so the next overflow cuts by glyph again instead of breaking at a space already
            // passed.
            lineStart = wordStart = i;
            lineWidth = wordWidth = advance;
            widthBeforeWord = 0;
        }
    }
    // The rest of the text is the last line; it is empty when the text ends with a break.
    push(lineStart, length, inWord ? lineWidth : widthBeforeWord);
}

// Appends six vertices for each visible glyph and moves the pen. The pen belongs to the caller and
// keeps its colour between calls, so a colour set on one line carries on into the next. Icons are
// not gathered in the array: their hooks run at once, before the glyphs of the text are drawn.
void CBitmapFont::EmitLine(const char* text, const SLine& line, SPen& pen, std::vector<SVertex>& out,
                           bool& icons) {
    // A font without a page size divides by 1 instead of 0.
    const float tw = m_textureWidth > 0 ? static_cast<float>(m_textureWidth) : 1.0f;
    const float th = m_textureHeight > 0 ? static_cast<float>(m_textureHeight) : 1.0f;
    for (int32_t i = line.begin; i < line.end; ++i) {
        const uint8_t c = static_cast<uint8_t>(text[i]);
        if (m_effect) {
            int32_t width = 0;
            // The line's end is passed as the limit here, not the end of the text.
            const int32_t code = CodeLength(text, i, line.end, width);
            if (code > 0) {
                switch (c) {
                    case 0xA7:
                        if (code == 2) {
                            const uint8_t which = static_cast<uint8_t>(text[i + 1]);
                            if (which == '!')
                                pen.color = pen.startColor;
                            else
                                LookUpColor(which, pen.color);
                        }
                        break;
                    case '@': {
                        const char icon[4] = {text[i + 1], text[i + 2], text[i + 3], 0};
                        DrawIcon(icon, pen.x, pen.top);
                        break;
                    }
                    case '{':
                        // The two digits form one number: "{12" gives 1 * 10 + 2 = 12.
                        DrawSpecial(3, pen.x, pen.top, (text[i + 1] - '0') * 10 + (text[i + 2] - '0'), 0);
                        break;
                    case 0xA3:
                        // The name is the code without its leading sign, hence code - 1 bytes from
                        // i + 1.
                        DrawNamedIcon(std::string(text + i + 1, static_cast<size_t>(code - 1)), pen.x,
                                      pen.top);
                        break;
                    default:
                        DrawSpecial(0, pen.x, pen.top, 0, 0);
                        break;
                }
                // Icons are drawn by hooks and leave nothing in the vertices, so a cached buffer
                // could not show them again. Colour codes are already baked into the vertices and
                // do not prevent caching.
                if (c != 0xA7) icons = true;
                pen.x += static_cast<float>(width);
                // The loop's own ++i takes the last byte of the code.
                i += code - 1;
                continue;
            }
        }
        const SGlyph* glyph = m_glyphs[c].get();
        if (glyph == nullptr) continue;
        if (glyph->height > 0 && glyph->width > 0) {
            // Edges half a pixel before the pixels they bound, as the 2D layer's quads lie.
            const float left = pen.x + static_cast<float>(glyph->xOffset) - 0.5f;
            // The y axis points up, so yOffset and the height are subtracted, while v grows
            // downwards on the page.
            const float right = left + static_cast<float>(glyph->width);
            const float upper = pen.top - static_cast<float>(glyph->yOffset) + 0.5f;
            const float lower = upper - static_cast<float>(glyph->height);
            // On a page 256 wide, a glyph at x 64 with width 16 spans u from 0.25 to 0.3125.
            const float u0 = static_cast<float>(glyph->x) / tw, v0 = static_cast<float>(glyph->y) / th;
            const float u1 = static_cast<float>(glyph->x + glyph->width) / tw;
            const float v1 = static_cast<float>(glyph->y + glyph->height) / th;
            const SVertex a{left, upper, pen.z, pen.color, u0, v0}, b{right, upper, pen.z, pen.color, u1, v0};
            const SVertex d{left, lower, pen.z, pen.color, u0, v1}, e{right, lower, pen.z, pen.color, u1, v1};
            // Two triangles that share the edge from b to d, both with the same winding.
            out.insert(out.end(), {a, b, d, b, e, d});
        }
        // Glyphs of no height, such as spaces, only move the pen. The last glyph of a line passes
        // 0, so it is not kerned against the next line.
        pen.x +=
            static_cast<float>(Advance(*glyph, i + 1 < line.end ? static_cast<uint8_t>(text[i + 1]) : 0));
    }
}

// Works out where the first line starts and the anchor from which later lines are placed, then
// emits the lines downwards. The vertices are appended, so the size test at the end holds only if
// the caller passes an empty array.
bool CBitmapFont::BuildScreenVertices(const STextDrawRequest& request, const char* text, int32_t length,
                                      std::vector<SVertex>& out) {
    const float W = static_cast<float>(m_referenceWidth), H = static_cast<float>(m_referenceHeight);
    const float x = static_cast<float>(request.x), y = static_cast<float>(request.y);
    const float bx = static_cast<float>(request.borderX), by = static_cast<float>(request.borderY);
    const int32_t N = request.width;
    const float O = static_cast<float>(N) / 2.0f;
    std::vector<SLine> lines;
    LayoutLines(text, length, N == 0 ? DEFAULT_WRAP : N, N == 0 ? 0 : request.borderX, lines);
    if (lines.empty()) return true;
    // Only the first line's width goes into the start position; later lines use their own widths
    // in the loop below.
    const float F = static_cast<float>(lines[0].width);
    SPen pen;
    pen.color = pen.startColor = m_colorArgb;
    pen.align = request.align;
    pen.half = O;
    float start = 0.0f;
    // Without a width the request's position, anchor and alignment are ignored and the lines are
    // centred on W / 2. With W 800, a first line of 100 starts at 350 and a second of 60 at 400 -
    // 30 = 370.
    if (N == 0) {
        pen.top = H / 2.0f - (static_cast<float>(lines.size()) * m_lineHeight + 2.0f * by) / 2.0f;
        pen.anchor = W / 2.0f;
        start = W / 2.0f - F / 2.0f;
        pen.align = 2;
        pen.half = 0.0f;
    } else {
        const bool centred = request.align == 2, right = request.align == 1;
        switch (request.anchor) {
            case 0:
            case 1: {
                // The top edge lies at H / 2 and y counts downwards from it: H 600, y 20 and a
                // border of 5 give 275.
                pen.top = H / 2.0f - y - by;
                const float base = request.anchor == 0 ? x - W / 2.0f + bx : W / 2.0f + x + 2.0f * bx;
                pen.anchor = base;
                start = base;
                // Matches the loop's formula for later lines. For anchor 0 with W 800, x 10,
                // border 5 and N 200, base is -385, and a line of 100 starts at -385 + 100 - 50 =
                // -335.
                if (centred) start = base + O - F / 2.0f;
                if (right) {
                    // Here the anchor is the right end of the lines, from which each line's width
                    // is subtracted.
                    pen.anchor = request.anchor == 0 ? x - W / 2.0f + N : W / 2.0f + x + bx + N;
                    start = pen.anchor - F;
                }
                break;
            }
            case 2:
            case 3: {
                // Measured from the bottom edge at -H / 2, so a negative y lifts the text: H 600,
                // y -40 and a border of 5 give -265.
                pen.top = -y - H / 2.0f - by;
                pen.anchor = request.anchor == 2 ? x - W / 2.0f + bx : W / 2.0f + x + bx;
                start = pen.anchor;
                if (centred) {
                    pen.anchor += O;
                    start = pen.anchor + O - F / 2.0f;
                }
                break;
            }
            case 4: {
                // This anchor leaves out W and H, so the text is placed relative to the origin
                // itself.
                pen.top = -by - y;
                if (centred) {
                    float widest = 0.0f;
                    for (const SLine& line : lines) widest = std::max(widest, static_cast<float>(line.width));
                    const float G = std::max(widest, static_cast<float>(lines.back().width));
                    pen.anchor = x + bx - G / 2.0f;
                    start = pen.anchor + O - F / 2.0f;
                } else if (right) {
                    pen.anchor = x + bx;
                    start = 0.0f;
                } else {
                    start = x + bx;
                    pen.anchor = 0.0f;
                }
                break;
            }
            case 5:
                pen.top = H / 2.0f - y - by;
                pen.anchor = x + O - W / 2.0f;
                start = pen.anchor;
                if (centred) {
                    pen.anchor += bx;
                    start = pen.anchor + O - F / 2.0f;
                }
                break;
            default:
                break;
        }
    }
    bool icons = false;
    for (size_t k = 0; k < lines.size(); ++k) {
        if (k == 0) {
            pen.x = start;
        } else {
            pen.top -= static_cast<float>(m_lineHeight);
            const float width = static_cast<float>(lines[k].width);
            pen.x = pen.align == 2 ? pen.anchor + pen.half - width / 2.0f
                                   : (pen.align == 1 ? pen.anchor - width : pen.anchor);
        }
        EmitLine(text, lines[k], pen, out, icons);
    }
    // At most 194 * 6 = 1164 vertices may be cached, which fits the 1200 a cached buffer holds.
    // DrawText copies without a size check of its own, so this limit must stay below that
    // capacity.
    return !icons && static_cast<int32_t>(out.size()) <= BATCH_GLYPHS * 6;
}

// Fewer than three vertices make no triangle, so a text without visible glyphs ends here before
// any state is touched.
void CBitmapFont::DrawVertices(const SVertex* vertices, int32_t count) {
    if (count < 3 || m_graphics == nullptr || m_graphics->GetDevice() == nullptr) return;
    CRenderDevice& device = *m_graphics->GetDevice();
    SetTextStates(device);
    device.DrawPrimitiveUP(PT_TRIANGLELIST, static_cast<uint32_t>(count / 3), vertices, sizeof(SVertex));
}

// Needs m_graphics to be set; both callers have obtained a device from it first. The states are
// not restored afterwards.
void CBitmapFont::SetTextStates(CRenderDevice& device) {
    device.SetTexture(0, m_graphics->GetTextureHandler().GetTexture(m_textureSlot));
    device.SetRenderState(RS_ALPHABLENDENABLE, 1);
    device.SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
    device.SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
    // Colour and alpha are the product of page and vertex, so white glyph pixels take on the
    // text's colour and the page's alpha shapes the glyph.
    device.SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
    device.SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
    device.SetTextureStageState(0, TSS_COLORARG2, TA_DIFFUSE);
    device.SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
    device.SetTextureStageState(0, TSS_ALPHAARG1, TA_TEXTURE);
    device.SetTextureStageState(0, TSS_ALPHAARG2, TA_DIFFUSE);
    device.SetFVF(TEXT_FVF);
}

// A hit replays a stored buffer and skips the layout. A miss lays the text out, stores it if it
// can be cached, and draws it from memory.
void CBitmapFont::DrawText(const STextDrawRequest& request) {
    // Filled in before the early returns, so the caller gets the size even when nothing is drawn.
    if (request.referenceSize) {
        request.referenceSize[0] = m_referenceWidth;
        request.referenceSize[1] = m_referenceHeight;
    }
    const int32_t length = static_cast<int32_t>(std::min<size_t>(request.text.size(), MAX_TEXT));
    const char* text = request.text.data();
    // An empty text leaves here too, since all_of holds for an empty range.
    if (length < 3 && std::all_of(text, text + length, IsBlank)) return;
    // The hash picks the entry; the whole key decides the hit, so two texts of one hash never share a
    // buffer.
    uint32_t hash = 0;
    // Worked in unsigned arithmetic, which wraps on long texts: "A" gives 65 * 61 = 3965, and "AB"
    // gives (3965 + 66) * 61 = 245891.
    for (int32_t i = 0; i < length; ++i)
        hash = (hash + static_cast<uint32_t>(static_cast<int8_t>(text[i]))) * 61u;
    const int32_t placement[9] = {request.align,  request.anchor,  request.x,       request.y, request.width,
                                  request.height, request.borderX, request.borderY, 0};
    // Negative coordinates are converted before they are multiplied, because signed overflow would
    // be undefined.
    auto u = [](int32_t v) { return static_cast<uint32_t>(v); };
    hash += 7u * u(request.borderX) + 3u * (1637u * u(request.width) + u(request.anchor)) +
            34u * u(request.y) + 4924u * u(request.x) + 31u * u(request.height) + 11u * u(request.borderY) +
            5u * u(request.align);
    int32_t firstEmpty = -1;
    for (int32_t k = 0; k < CACHE_SIZE; ++k) {
        SCacheEntry& entry = m_cache[k];
        // A triangle count of 0 marks an unused entry. The first one is remembered in case the
        // search ends without a hit.
        if (entry.triangles == 0) {
            if (firstEmpty < 0) firstEmpty = k;
            continue;
        }
        // The starting colour is part of the key because it is baked into the stored vertices. The
        // cheap comparisons come first and the text last.
        if (entry.hash != hash || entry.color != m_colorArgb ||
            std::memcmp(entry.placement, placement, sizeof(placement)) != 0 ||
            entry.text.compare(0, std::string::npos, text, static_cast<size_t>(length)) != 0)
            continue;
        // A text drawn again moves to the front, where the next search finds it at once; the entry
        // that was there takes its slot.
        std::swap(m_cache[k], m_cache[0]);
        ++m_cacheHits;
        // Taken anew after the swap: entry still refers to slot k, which now holds the other text.
        SCacheEntry& hit = m_cache[0];
        CRenderDevice* device = m_graphics ? m_graphics->GetDevice() : nullptr;
        if (device == nullptr) return;
        if (hit.buffer == nullptr) {
            Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
                << "bitmapped font buffer error " << hit.text << std::endl;
            device->TestCooperativeLevel();
            return;
        }
        SetTextStates(*device);
        device->SetStreamSource(0, hit.buffer, 0, sizeof(SVertex));
        device->DrawPrimitive(PT_TRIANGLELIST, 0, static_cast<uint32_t>(hit.triangles));
        return;
    }
    ++m_cacheMisses;
    std::vector<SVertex>& vertices = SharedVertices();
    vertices.clear();
    const bool cacheable = BuildScreenVertices(request, text, length, vertices);
    const int32_t count = static_cast<int32_t>(vertices.size());
    CRenderDevice* device = m_graphics ? m_graphics->GetDevice() : nullptr;
    if (cacheable && count >= 3 && device != nullptr) {
        // With all 40 entries in use the last slot is overwritten. Its buffer is kept, since the
        // buffers all have the same size.
        SCacheEntry& entry = m_cache[firstEmpty >= 0 ? firstEmpty : CACHE_SIZE - 1];
        if (entry.buffer == nullptr)
            device->CreateVertexBuffer(CACHE_BUFFER_BYTES, USAGE_DYNAMIC | USAGE_WRITEONLY, TEXT_FVF,
                                       POOL_DEFAULT, &entry.buffer);
        void* data = nullptr;
        if (entry.buffer && !RenderFailed(entry.buffer->Lock(0, 0, &data, LOCK_DISCARD)) && data) {
            std::memcpy(data, vertices.data(), static_cast<size_t>(count) * sizeof(SVertex));
            entry.buffer->Unlock();
            // The key is written only after the copy, so a failed lock leaves the entry describing
            // what it held before.
            entry.hash = hash;
            entry.triangles = count / 3;
            entry.text.assign(text, static_cast<size_t>(length));
            entry.color = m_colorArgb;
            std::memcpy(entry.placement, placement, sizeof(placement));
        }
    }
    // A newly stored text is still drawn from memory this time; its buffer serves from the next
    // identical request on.
    DrawVertices(vertices.data(), count);
}

// Gives up the buffers along with their keys, so later draws miss and build them again. Does
// nothing before the cache array exists.
void CBitmapFont::ReleaseCache() {
    if (!m_cache) return;
    for (int32_t k = 0; k < CACHE_SIZE; ++k) {
        SCacheEntry& entry = m_cache[k];
        if (entry.buffer) entry.buffer->Release();
        // Resetting the whole entry also clears the buffer pointer, so a second call does not
        // release it twice.
        entry = SCacheEntry();
    }
}

// Counts entries by their triangles, the same mark DrawText uses for an entry in use. The cache
// array must exist.
int32_t CBitmapFont::GetCachedCount() const {
    int32_t count = 0;
    for (int32_t k = 0; k < CACHE_SIZE; ++k) count += m_cache[k].triangles > 0 ? 1 : 0;
    return count;
}

// Lays the text out in pixels around (0, 0) and then maps the vertices into the world. It sets no
// transforms, so those already on the device apply, and it bypasses the cache.
void CBitmapFont::DrawText3D(const std::string& text, int32_t align, int32_t maxWidth, const CVector3& origin,
                             const CVector3& up, const CVector3& right, float scale, float alpha) {
    if (m_graphics == nullptr || m_graphics->GetDevice() == nullptr || text.empty()) return;
    // Only the first 99 bytes are drawn.
    const std::string cut = text.substr(0, 99);
    std::vector<SLine> lines;
    LayoutLines(cut.data(), static_cast<int32_t>(cut.size()), maxWidth == 0 ? DEFAULT_WRAP : maxWidth, 0,
                lines);
    SPen pen;
    // The clamped alpha replaces the one in the font's colour: 0.5 gives 127.5, cut to 127.
    const uint32_t a =
        static_cast<uint32_t>(static_cast<uint8_t>(std::min(std::max(alpha, 0.0f), 1.0f) * 255.0f));
    pen.color = pen.startColor = (m_colorArgb & 0x00FFFFFFu) | (a << 24);
    pen.z = 0.0f;
    float widest = 0.0f;
    for (const SLine& line : lines) widest = std::max(widest, static_cast<float>(line.width));
    std::vector<SVertex>& vertices = SharedVertices();
    vertices.clear();
    bool icons = false;
    for (size_t k = 0; k < lines.size(); ++k) {
        // Centring applies to the block, not to single lines: all start at the same left edge,
        // half the widest line from the origin.
        pen.x = align == 2 ? -widest / 2.0f : 0.0f;
        pen.top = -static_cast<float>(k) * static_cast<float>(m_lineHeight);
        EmitLine(cut.data(), lines[k], pen, vertices, icons);
    }
    // Pixels along the line and up the page become world units along the two axes.
    const float k = 0.05f * scale;
    for (SVertex& v : vertices) {
        const CVector3 p = origin + right * (v.x * k) + up * (v.y * k);
        v.x = p.x;
        v.y = p.y;
        v.z = p.z;
    }
    CRenderDevice& device = *m_graphics->GetDevice();
    // The vertices carry no normals, so their colour must be used as it is.
    device.SetRenderState(RS_LIGHTING, 0);
    DrawVertices(vertices.data(), static_cast<int32_t>(vertices.size()));
}

// Needs no device and leaves the font unchanged. A maximum width of 0 or below means the default
// of 320.
int32_t CBitmapFont::BuildTextVertices(std::vector<SLabelVertex>& out, const std::string& text,
                                       const CVector3& origin, const CVector3& up, const CVector3& right,
                                       float scale, int32_t maxWidth) const {
    const int32_t length = static_cast<int32_t>(std::min<size_t>(text.size(), MAX_TEXT));
    std::vector<SLine> lines;
    LayoutLines(text.data(), length, maxWidth <= 0 ? DEFAULT_WRAP : maxWidth, 0, lines);
    if (lines.empty()) return 0;
    const float tw = m_textureWidth > 0 ? static_cast<float>(m_textureWidth) : 1.0f;
    const float th = m_textureHeight > 0 ? static_cast<float>(m_textureHeight) : 1.0f;
    const float k = 0.05f * scale;
    const size_t before = out.size();
    // The first line's top lies the full text height above the origin: two lines of 20 have their
    // tops at 40 and 20, so the block stands on the origin.
    float top = static_cast<float>(lines.size()) * static_cast<float>(m_lineHeight);
    for (size_t n = 0; n < lines.size(); ++n) {
        // Each line is centred by its own width, unlike in DrawText3D.
        float pen = -static_cast<float>(lines[n].width) / 2.0f;
        if (n > 0) top -= static_cast<float>(m_lineHeight);
        for (int32_t i = lines[n].begin; i < lines[n].end; ++i) {
            const uint8_t c = static_cast<uint8_t>(text[static_cast<size_t>(i)]);
            // Labels take no colours or icons: a code only moves the pen by its width.
            int32_t codeWidth = 0;
            // '{' is excluded as in LayoutLines, so the pen moves just as the line was measured.
            const int32_t code =
                m_effect && c != '{' ? CodeLength(text.data(), i, lines[n].end, codeWidth) : 0;
            if (code > 0) {
                pen += static_cast<float>(codeWidth);
                i += code - 1;
                continue;
            }
            const SGlyph* glyph = m_glyphs[c].get();
            if (glyph == nullptr) continue;
            if (glyph->height > 0 && glyph->width > 0) {
                const float x0 = pen + static_cast<float>(glyph->xOffset),
                            x1 = x0 + static_cast<float>(glyph->width);
                const float y0 = top - static_cast<float>(glyph->yOffset),
                            y1 = y0 - static_cast<float>(glyph->height);
                const float u0 = glyph->x / tw, v0 = glyph->y / th;
                const float u1 = (glyph->x + glyph->width) / tw, v1 = (glyph->y + glyph->height) / th;
                auto place = [&](float px, float py, float u, float v) {
                    const CVector3 p = origin + right * (px * k) + up * (py * k);
                    return SLabelVertex{p.x, p.y, p.z, u, v};
                };
                // The same corner order as in EmitLine, but without its half-pixel shift.
                out.insert(out.end(), {place(x0, y0, u0, v0), place(x1, y0, u1, v0), place(x0, y1, u0, v1),
                                       place(x1, y0, u1, v0), place(x1, y1, u1, v1), place(x0, y1, u0, v1)});
            }
            pen += static_cast<float>(
                Advance(*glyph, i + 1 < lines[n].end ? static_cast<uint8_t>(text[i + 1]) : 0));
        }
    }
    // Vertices that were already in the array are kept and not counted.
    return static_cast<int32_t>(out.size() - before);
}
