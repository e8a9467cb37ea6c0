/*
 * Builds a textured quad for each billboard type, draws the queued instances with it and tests
 * screen points against them. Instances of all types share one queue; FlushBillboards walks it in
 * order, wrapping runs of DrawBillboard calls in BeginBatch and EndBatch, then draws the labels
 * and empties it. Load has to come first, because it creates the quad, the vertex declaration and
 * the texture and effect handles that drawing and picking rely on. Both drawing and picking take
 * their orientation from FacingMatrix and the current viewport's camera.
 */
#include "brennagardlib/gfxtypes/billboardtype.h"

#include <algorithm>
#include <cstdint>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/memorymeter.h"
#include "brennagardlib/gfxtypes/billboardobject.h"
#include "brennagardlib/graphics/camera.h"
#include "brennagardlib/graphics/gfxmath.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/vector3.h"
#include "brennagardlib/graphics/viewport.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"

using namespace platform;

namespace {

const char* const SOURCE = "billboardtype";

// This layout must match SVertex: three floats of position at byte 0, then two of texture
// coordinates at byte 12.
const SVertexElement ELEMENTS[] = {{0, 0, DECLTYPE_FLOAT3, 0, DECLUSAGE_POSITION, 0},
                                   {0, 12, DECLTYPE_FLOAT2, 0, DECLUSAGE_TEXCOORD, 0},
                                   kVertexElementEnd};

// The queued billboards of the frame, in queue order.
std::vector<CBillboardObject*>& Batch() {
    // One queue serves all types and does not own its entries; each billboard takes itself out
    // when destroyed.
    static std::vector<CBillboardObject*> batch;
    return batch;
}

const CCamera* CurrentCamera(const CGraphics& graphics) {
    const CViewport* viewport = graphics.GetCurrentViewport();
    return viewport != nullptr ? &viewport->GetCamera() : nullptr;
}

}  // namespace

CBillboardType::CBillboardType(CGraphics* graphics)
    : m_graphics(graphics), m_quad(true, CPrimitivesContainer::TRIANGLE_LIST) {}

CBillboardType::~CBillboardType() {
    m_quad.Release();
    if (m_declaration != nullptr) m_declaration->Release();
}

void CBillboardType::ReadField(CParser& parser, int keyId) {
    typedef CBillboardType B;
    static const CKeyTable<B> KEYS(
        {{TOKEN_TEXTURE_FILE, KEY_VALUE, [](B& t, CParser& p) { p.ReadString(t.m_textureFile); }},
         {TOKEN_EFFECT, KEY_VALUE, [](B& t, CParser& p) { p.ReadString(t.m_effectName); }},
         {TOKEN_EFFECT_FILE, KEY_VALUE, [](B& t, CParser& p) { p.ReadString(t.m_effectFile); }},
         {TOKEN_NO_OF_FRAMES, KEY_VALUE, [](B& t, CParser& p) { p.ReadInt(t.m_frameCount); }},
         {TOKEN_SCALE, KEY_VALUE, [](B& t, CParser& p) { p.ReadFloat(t.m_scale); }},
         {TOKEN_OFFSET, KEY_VALUE, [](B& t, CParser& p) { p.ReadFloat(t.m_offset); }},
         {TOKEN_OFFSET2, KEY_BLOCK, [](B& t, CParser& p) { p.ReadFloat3(t.m_offset2); }},
         {TOKEN_FONT, KEY_VALUE, [](B& t, CParser& p) { p.ReadString(t.m_fontName); }},
         {TOKEN_FONT_SIZE, KEY_VALUE, [](B& t, CParser& p) { p.ReadFloat(t.m_fontSize); }}},
        {KEY_ANY, [](B& t, CParser& p) { t.CGfxObjectType::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

void CBillboardType::Load(CGraphics& graphics) {
    m_graphics = &graphics;
    CTextureHandler& textures = graphics.GetTextureHandler();
    m_textureCache = &textures;
    CRenderDevice* device = graphics.GetDevice();
    m_textureSlot = textures.LoadTexture(m_textureFile, true, false);
    m_effectHandle = graphics.GetEffectHandler().LoadEffect(m_effectFile, m_effectName, device);
    // Load may run again on the same type, so the earlier declaration is released before a new one
    // replaces it.
    if (m_declaration != nullptr) m_declaration->Release();
    m_declaration = nullptr;
    if (device != nullptr) device->CreateVertexDeclaration(ELEMENTS, &m_declaration);
    const STextureSize size = textures.GetTextureSize(m_textureSlot);
    m_frameStep = 0.0f;
    if (size.width > 0) {
        // The step is one frame's width in texture coordinates, allowing for an image padded to a
        // power of two: 96 texels with 3 frames give 96 / 128 / 3 = 0.25. An image without a width
        // leaves the step at 0.
        m_frameStep = static_cast<float>(size.width) /
                      static_cast<float>(NextPowerOfTwo(static_cast<uint32_t>(size.width))) /
                      static_cast<float>(Frames());
    }
    m_quad.Release();
    m_quad.CreateVertices(device, 4, sizeof(SVertex), 0, false, false);
    m_quad.CreateIndices(device, 6, true);
    const float s = m_scale;
    if (SVertex* vertices = static_cast<SVertex*>(m_quad.LockVertices())) {
        // Corners run lower left, upper left, lower right, upper right, with v = 0 at the top. The
        // u range covers only the first frame; DrawBillboard selects the others through
        // "vXOffset".
        vertices[0] = {-s, -s, 0.0f, 0.0f, 1.0f};
        vertices[1] = {-s, s, 0.0f, 0.0f, 0.0f};
        vertices[2] = {s, -s, 0.0f, m_frameStep, 1.0f};
        vertices[3] = {s, s, 0.0f, m_frameStep, 0.0f};
        m_quad.UnlockVertices();
    }
    if (uint16_t* indices = static_cast<uint16_t*>(m_quad.LockIndices())) {
        // The two triangles share the edge between corners 1 and 2 and wind the same way, so
        // culling treats them alike.
        const uint16_t order[6] = {0, 1, 2, 2, 1, 3};
        std::copy(order, order + 6, indices);
        m_quad.UnlockIndices();
    }
    // An empty name draws no label, nor does a font no table holds (logged).
    m_font = m_fontName.empty() ? nullptr : graphics.GetFont(m_fontName);
    if (m_font == nullptr && !m_fontName.empty()) {
        Log(SOURCE, __LINE__, LOGCAT_GRAPHICS)
            << "Unknown font \"" << m_fontName << "\" for the labels of billboard type \"" << GetName()
            << "\"" << std::endl;
    }
}

void CBillboardType::Unload(CGraphics& graphics) {
    if (m_textureSlot >= 0) graphics.GetTextureHandler().ReleaseTexture(m_textureSlot);
    // The slot is reset so that a second Unload releases nothing twice and Pick reports no hit
    // until the next Load.
    m_textureSlot = -1;
    if (m_declaration != nullptr) m_declaration->Release();
    m_declaration = nullptr;
}

CSceneObject3D* CBillboardType::CreateObject() { return new CBillboardObject(this); }

CRenderEffect* CBillboardType::GetBillboardEffect() const {
    return m_graphics != nullptr ? m_graphics->GetEffectHandler().GetEffect(m_effectHandle) : nullptr;
}

CRenderTexture* CBillboardType::Texture() const {
    return m_graphics != nullptr && m_textureSlot >= 0
               ? m_graphics->GetTextureHandler().GetTexture(m_textureSlot)
               : nullptr;
}

CMatrix44 CBillboardType::FacingMatrix(const CCamera& camera, const CMatrix44& world) {
    CMatrix44 facing;
    // The inverse of the view is the camera's placement in the world, so its upper three rows are
    // the camera's axes. A view that cannot be inverted falls back to a default matrix.
    if (!MatrixInverse(facing, nullptr, camera.GetView())) facing = CMatrix44();
    for (int c = 0; c < 3; ++c) facing.m[3][c] = world.m[3][c];
    // The last column is forced to 0, 0, 0, 1, which keeps the matrix affine whatever rounding the
    // inverse brought in.
    for (int r = 0; r < 3; ++r) facing.m[r][3] = 0.0f;
    facing.m[3][3] = 1.0f;
    return facing;
}

void CBillboardType::BeginBatch(CGraphics& graphics) {
    CRenderEffect* effect = GetBillboardEffect();
    CRenderDevice* device = graphics.GetDevice();
    if (effect == nullptr || device == nullptr) return;
    if (m_declaration != nullptr) device->SetVertexDeclaration(m_declaration);
    effect->SetTechnique("standard");
    if (const CCamera* camera = CurrentCamera(graphics)) {
        // The camera's matrix is the same for the whole batch, so it is set once before Begin;
        // what differs per billboard is set in DrawBillboard.
        const CMatrix44 viewProjection = camera->GetView() * camera->GetProjection();
        effect->SetMatrix("ViewProjectionMatrix", &viewProjection.m[0][0]);
    }
    uint32_t passes = 0;
    effect->Begin(&passes, 0);
    effect->BeginPass(0);
}

void CBillboardType::EndBatch(CGraphics&) {
    CRenderEffect* effect = GetBillboardEffect();
    if (effect == nullptr) return;
    effect->EndPass();
    effect->End();
}

void CBillboardType::DrawBillboard(CGraphics& graphics, CRenderDevice* device, const CMatrix44& world,
                                   int32_t value, int32_t frameIndex, bool flip, float rotation,
                                   float scale) {
    CRenderEffect* effect = GetBillboardEffect();
    const CCamera* camera = CurrentCamera(graphics);
    if (effect == nullptr || device == nullptr) return;
    effect->SetFloat("vMultiplier", value == 1 ? 1.5f : 1.0f);
    effect->SetTexture("tex0", Texture());
    // With row vectors the left factor applies first: the quad is shifted along its own x axis and
    // then turned. The offset thus swings around the instance's position, so an offset of 2 with a
    // quarter turn ends up on the vertical axis.
    const CMatrix44 turn = CMatrix44::Translation(m_offset, 0.0f, 0.0f) * CMatrix44::RotationZ(rotation);
    const CMatrix44 facing = camera != nullptr ? FacingMatrix(*camera, world) : world;
    const CMatrix44 matrix = turn * facing;
    effect->SetMatrix("WorldMatrix", &matrix.m[0][0]);
    // A negative frame index shows the first frame. With a step of 0.25, index 2 shifts the
    // texture by 0.5.
    effect->SetFloat("vXOffset", m_frameStep * static_cast<float>(std::max(frameIndex, 0)));
    effect->SetFloat("vScale", scale);
    effect->SetFloat("vFlip", flip ? -1.0f : 1.0f);
    // The pass is already open, so values set since BeginPass reach the draw only through
    // CommitChanges.
    effect->CommitChanges();
    m_quad.Draw(device);
}

bool CBillboardType::Pick(CGraphics& graphics, float x, float y, const CMatrix44& world, int32_t frame,
                          float scale) const {
    const CCamera* camera = CurrentCamera(graphics);
    if (camera == nullptr || m_textureSlot < 0) return false;
    const STextureSize size = graphics.GetTextureHandler().GetTextureSize(m_textureSlot);
    // A missing texture has no size: nothing to hit, nothing to divide by.
    if (size.width <= 0 || size.height <= 0) return false;
    // This is the width of one frame in texels, such as 96 / 3 = 32. An image with fewer columns
    // than frames gives 0 and cannot be hit.
    const int32_t frameWidth = size.width / Frames();
    if (frameWidth <= 0) return false;
    const CMatrix44 matrix = FacingMatrix(*camera, world) * camera->GetView() * camera->GetProjection();
    const float halfHeight = m_scale * scale;
    // The hit area takes the frame's proportions: a half height of 1 with a 32 x 64 frame gives a
    // half width of 0.5.
    const float halfWidth = halfHeight * (static_cast<float>(frameWidth) / static_cast<float>(size.height));
    int32_t width = 0, height = 0;
    graphics.GetResolution(width, height);
    float corners[2][2];
    const float signs[2] = {-1.0f, 1.0f};
    // The facing quad is parallel to the screen, so its lower left and upper right corners are
    // enough to bound it.
    for (int i = 0; i < 2; ++i) {
        const float px = signs[i] * halfWidth;
        const float py = signs[i] * halfHeight;
        const float cx = px * matrix.m[0][0] + py * matrix.m[1][0] + matrix.m[3][0];
        const float cy = px * matrix.m[0][1] + py * matrix.m[1][1] + matrix.m[3][1];
        const float cw = px * matrix.m[0][3] + py * matrix.m[1][3] + matrix.m[3][3];
        // A corner in the camera's own plane has no screen position, and the divisions below would
        // fail.
        if (cw == 0.0f) return false;
        // Clip coordinates from -1 to 1 become pixels: at a width of 800, 0.5 becomes 600. The y
        // axis is flipped because screen rows count downwards.
        corners[i][0] = (cx / cw + 1.0f) * static_cast<float>(width) / 2.0f;
        corners[i][1] = (1.0f - cy / cw) * static_cast<float>(height) / 2.0f;
    }
    const float left = corners[0][0], bottom = corners[0][1], right = corners[1][0], top = corners[1][1];
    // The strict comparisons prove right > left and bottom > top before the divisions below. The
    // negated form also rejects coordinates that are not numbers.
    if (!(left < x && x < right && top < y && y < bottom)) return false;
    const float texelX = (x - left) / (right - left) * static_cast<float>(frameWidth);
    const float texelY = (y - top) / (bottom - top) * static_cast<float>(size.height);
    return !IsPixelTransparent(static_cast<int16_t>(texelX), static_cast<int16_t>(texelY),
                               std::max(frame - 1, 0));
}

bool CBillboardType::IsPixelTransparent(int16_t x, int16_t y, int32_t frameIndex) const {
    // The cache's texel test reads the texel's own 4 x 4 block of a DXT3 texture, in the frame's columns.
    const int32_t imageWidth = m_graphics != nullptr && m_textureSlot >= 0
                                   ? m_graphics->GetTextureHandler().GetTextureSize(m_textureSlot).width
                                   : 0;
    // The cache's test takes a frame number one above the index, so index 0 is passed as 1.
    return CTextureHandler::IsTexelTransparent(Texture(), x, y, frameIndex + 1, Frames(), imageWidth);
}

// Nothing checks for duplicates: a billboard queued twice before a flush is drawn twice.
void CBillboardType::Queue(CBillboardObject* billboard) { Batch().push_back(billboard); }

void CBillboardType::Unqueue(CBillboardObject* billboard) {
    std::vector<CBillboardObject*>& batch = Batch();
    // This removes every entry of the billboard and keeps the others in order; one that is not
    // queued changes nothing.
    batch.erase(std::remove(batch.begin(), batch.end(), billboard), batch.end());
}

const std::vector<CBillboardObject*>& CBillboardType::GetBatch() { return Batch(); }

void CBillboardType::FlushBillboards(CGraphics& graphics) {
    std::vector<CBillboardObject*>& batch = Batch();
    if (batch.empty()) return;
    // Consecutive billboards of one effect share its begin and pass; a billboard of another effect ends
    // the batch and begins its own.
    CBillboardType* open = nullptr;
    // The queue must not change during this loop or the label loop: adding or destroying a
    // billboard there would invalidate the iteration.
    for (CBillboardObject* billboard : batch) {
        CBillboardType* type = billboard->GetBillboardType();
        // Effects are compared, not types, so two types sharing an effect stay in one batch. Queue
        // order is kept: effects A, A, B, A make three batches.
        if (open == nullptr || type->GetBillboardEffect() != open->GetBillboardEffect()) {
            if (open != nullptr) open->EndBatch(graphics);
            open = type;
            open->BeginBatch(graphics);
        }
        type->DrawBillboard(graphics, graphics.GetDevice(), billboard->GetWorldMatrix(),
                            billboard->GetValue(), billboard->GetFrame(), billboard->GetFlip(),
                            billboard->GetRotation(), billboard->GetScale());
    }
    // The queue was not empty, so a batch is open here and still has to be closed.
    open->EndBatch(graphics);
    // Labels wait until the last pass is closed, because the font does its own drawing outside the
    // billboard effect.
    for (CBillboardObject* billboard : batch) billboard->DrawLabel(graphics, graphics.GetDevice(), 0, 15);
    batch.clear();
}
