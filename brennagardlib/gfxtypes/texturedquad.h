// The textured vertex of the 2D types and the helpers their quads share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CPoint;
struct STextureSize;

namespace platform {
class CRenderDevice;
class CRenderEffect;
}  // namespace platform

// Position and one texture coordinate set (20 bytes, vertex format 0x102).
struct STexturedVertex {
    float x, y, z, u, v;
};

// The part of a power-of-two texture that an image of the size covers: width / NextPowerOfTwo(width)
// and the same for the height; 1.0 for a side of 0 (no image: nothing to divide).
void UsedTexturePart(const STextureSize& size, float& usedWidth, float& usedHeight);

// Begins the effect's current technique and pass 0, draws the four vertices as a strip of two triangles
// from memory, and ends.
void DrawQuadWithEffect(platform::CRenderEffect* effect, platform::CRenderDevice* device,
                        const STexturedVertex (&quad)[4]);

// Appends the two triangles (six vertices, z 1) of a rectangle given in pixels from an area's top-left
// corner (x right, y down) with its texture rectangle (u0, v0 at the top left). The vertex y axis points
// up, and every edge lies half a pixel before the pixels it bounds, so the rectangle covers exactly its
// pixels in the 2D layer. Nothing is appended once `out` would pass `limit` vertices.
void AddPixelQuad(std::vector<STexturedVertex>& out, size_t limit, float x0, float x1, float y0, float y1,
                  float u0, float u1, float v0, float v1);

// Whether the point lies in the area of the size at the origin: edges included, or strictly inside.
bool IsInsideArea(const CPoint& point, const CPoint& origin, int32_t width, int32_t height, bool withEdges);

// A size carried in a pointer's low 32 bits (width in the low half, height in the high half), as the
// scene objects' SetSource hands it.
void UnpackSize(const void* source, int16_t& width, int16_t& height);
void UnpackSize(uint32_t packed, int16_t& width, int16_t& height);
