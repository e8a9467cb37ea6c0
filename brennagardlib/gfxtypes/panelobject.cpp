// CPanelObject: building the square and its strip, drawing them and the ray test.
#include "brennagardlib/gfxtypes/panelobject.h"

#include "brennagardlib/core/color.h"
#include "brennagardlib/graphics/gfxmath.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/texturehandler.h"
#include "brennagardlib/platform/renderdevice.h"

using namespace platform;

namespace {

// The corners of the square's two triangles and their texture coordinates.
const float CORNERS[6][3] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
// The second coordinate falls from 1 at y = 0 to 0 at y = 1, so the top row of the texture lies
// along the square's upper edge.
const float COORDINATES[6][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 1}, {0, 0}, {1, 0}};
// The corners of the strip, in order.
const int STRIP[4] = {0, 1, 2, 5};

void SetIdentity(float (&parameters)[16]) {
    // Multiples of 5 below 16 (0, 5, 10, 15) are the diagonal of a 4 x 4 matrix stored row by row.
    for (int i = 0; i < 16; ++i) parameters[i] = i % 5 == 0 ? 1.0f : 0.0f;
}

}  // namespace

// Mesh, strip and m_corners are all filled from the same corner table, so what Intersect tests is
// what Draw shows. The graphics object is used at once and must not be null; the texture handler
// is kept for each Draw and must outlive the panel.
CPanelObject::CPanelObject(CGfxObjectType* type, CGraphics* graphics, const std::string& textureName,
                           CTextureHandler* textures)
    : CGfxObject3D(type), m_graphics(graphics), m_textures(textures) {
    SPrimitiveMeshRequest mesh;
    for (int i = 0; i < 6; ++i) {
        m_corners[i] = CVector3(CORNERS[i][0], CORNERS[i][1], CORNERS[i][2]);
        mesh.positions.insert(mesh.positions.end(), CORNERS[i], CORNERS[i] + 3);
        mesh.normals.insert(mesh.normals.end(), {0.0f, 0.0f, -1.0f});
        mesh.coordinates.push_back({COORDINATES[i][0], COORDINATES[i][1]});
    }
    SetIdentity(mesh.parameters);
    mesh.colour = 0xFFFFFFFFu;
    mesh.firstTexture = textureName;
    m_mesh = graphics->CreatePrimitiveMesh(mesh);

    SPrimitiveBufferRequest strip;
    // Corners 0, 1, 2, 5 form the triangles 0-1-2 and 1-2-5, which cover the same square with four
    // vertices instead of six.
    for (int corner : STRIP) {
        strip.positions.insert(strip.positions.end(), CORNERS[corner], CORNERS[corner] + 3);
        strip.coordinates.insert(strip.coordinates.end(), COORDINATES[corner], COORDINATES[corner] + 2);
    }
    SetIdentity(strip.parameters);
    m_strip = graphics->CreatePrimitiveBuffer(strip);
    // One more reference to the white texture, as every panel takes (the slot is not kept).
    textures->LoadTexture("gfx/white.tga", true, false);
}

CPanelObject::~CPanelObject() {
    m_mesh.Release();
    m_strip.Release();
}

void CPanelObject::Draw(CGraphics* graphics, CRenderDevice* device, const CMatrix44&, float, int32_t,
                        int32_t) {
    const CColor& color = GetColor(0);
    const bool tinted = !color.IsWhite();
    if (tinted) graphics->SetTintStages(color.ToArgb(), true, false, false);
    CMatrix44 projection;
    device->GetTransform(TS_PROJECTION, &projection.m[0][0]);
    // Transposing moves the projection's fourth row into the last column: element (3, 2) lands in
    // (2, 3) and is zeroed below. ApplyMatrix works with the projection in force at the latest
    // Draw, so a changed projection reaches it only after another draw.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) m_saved.m[row][column] = projection.m[column][row];
    m_saved.m[0][3] = m_saved.m[1][3] = m_saved.m[2][3] = 0.0f;
    if (m_strip.vertexBuffer) {
        device->SetStreamSource(0, m_strip.vertexBuffer, 0, m_strip.stride);
        device->SetVertexDeclaration(nullptr);
        device->SetFVF(m_strip.fvf);
        // A strip of n vertices holds n - 2 triangles, here 4 - 2 = 2.
        device->DrawPrimitive(PT_TRIANGLESTRIP, 0, m_strip.vertexCount - 2u);
    }
    // The tint stages are reset before the mesh is drawn, so they affect the strip only.
    if (tinted) graphics->ResetTintStages();
    m_mesh.Draw(*m_textures);
}

float CPanelObject::Intersect(float, float, const CMatrix44& view, float vx, float vy, float vz, int32_t,
                              int32_t) {
    CMatrix44 inverse;
    // The inverse of world x view leads from view space to the panel's own space, where the
    // corners are constant. A matrix without an inverse, such as a world matrix scaled to zero,
    // counts as a miss.
    if (!MatrixInverse(inverse, nullptr, GetWorldMatrix() * view)) return -1.0f;
    // The eye is the origin of view space, and with row vectors the origin maps to the translation
    // row. The direction is transformed as a normal so that this translation does not shift it.
    const CVector3 origin(inverse.m[3][0], inverse.m[3][1], inverse.m[3][2]);
    CVector3 direction;
    Vec3TransformNormal(direction, CVector3(vx, vy, vz), inverse);
    float distance = 0.0f;
    // Corners 1, 5, 3 are the second triangle, since corner 1 repeats corner 4. It is tested only
    // if the first is missed; both lie in one plane, so the order does not change the distance.
    if (IntersectTri(m_corners[0], m_corners[1], m_corners[2], origin, direction, nullptr, nullptr,
                     &distance) ||
        IntersectTri(m_corners[1], m_corners[5], m_corners[3], origin, direction, nullptr, nullptr,
                     &distance))
        return distance;
    return -1.0f;
}

// With row vectors the kept matrix is applied first and the argument after it; swapping the
// factors would give another placement.
void CPanelObject::ApplyMatrix(const CMatrix44& matrix) { SetWorldMatrix(m_saved * matrix); }
