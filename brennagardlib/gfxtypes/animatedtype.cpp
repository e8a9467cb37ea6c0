/*
 * Loads a vertex-animated model and draws it for many instances from one vertex buffer holding all
 * frames one after another. Load fills the model and picks the effect; the first reference builds
 * the buffers, and the last release, like a lost device, gives them up. The frame count comes from
 * that build, so SetTime has no effect before it. Current frame and world matrix are shared by the
 * instances, so each must set its own directly before drawing. Draw goes through the specular
 * effect when there is one and through the fixed-function stages otherwise.
 */
#include "brennagardlib/gfxtypes/animatedtype.h"

#include <cmath>
#include <cstring>

#include "brennagardlib/animkit/kitmath.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/gfxtypes/animatedmodelcache.h"
#include "brennagardlib/gfxtypes/animatedobject.h"
#include "brennagardlib/gfxtypes/gfxtypetables.h"
#include "brennagardlib/graphics/effecthandler.h"
#include "brennagardlib/graphics/gfxmath.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/light.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"

using namespace platform;

namespace {

const char* const SOURCE = "animatedtype";
const char* const SPECULAR_FILE = "gfx\\FX\\specular.fx";
const char* const MAP_LIGHT = "MapSetLight";

// The corners the box starts from before any vertex widens it.
const CVector3 BOX_MAX_START(-10000.0f, -10000.0f, -1000.0f);
const CVector3 BOX_MIN_START(10000.0f, 10000.0f, 1000.0f);

}  // namespace

CAnimatedType::CAnimatedType(CGraphics* graphics) : m_graphics(graphics) {
    m_boxMax = BOX_MAX_START;
    m_boxMin = BOX_MIN_START;
}

CAnimatedType::~CAnimatedType() { ReleaseBuffers(); }

// Keys other than the model path go on to the base type, with the parser still at the same key.
void CAnimatedType::ReadField(CParser& parser, int keyId) {
    typedef CAnimatedType A;
    static const CKeyTable<A> KEYS(
        {{TOKEN_X_FILE, KEY_VALUE, [](A& a, CParser& p) { p.ReadString(a.m_xFile); }}},
        {KEY_ANY, [](A& a, CParser& p) { a.CGfxObjectType::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

void CAnimatedType::Load(CGraphics& graphics) {
    m_graphics = &graphics;
    m_currentFrame = 0;
    // The count stays 0 until CreateBuffers takes it from the loaded model; until then SetTime and
    // Draw return early.
    m_frameCount = 0;
    m_textureCache = &graphics.GetTextureHandler();
    // The texture handler is set before this return, so instances of a type without a model file
    // still receive it.
    if (m_xFile.empty()) return;
    CAnimatedModelCache::Load(m_model, m_xFile);
    CEffectHandler& effects = graphics.GetEffectHandler();
    m_specular = effects.GetEffect(effects.LoadEffect(SPECULAR_FILE, "spec", graphics.GetDevice()));
    // An effect without the "spec" technique would draw nothing: the model is drawn fixed-function.
    if (m_specular != nullptr && !m_specular->HasTechnique("spec")) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR) << SPECULAR_FILE << " has no technique \"spec\"; "
                                                       << m_xFile << " is drawn without it" << std::endl;
        m_specular = nullptr;
    }
    // The map's light, when the ".gfx" files define it; without it the model is drawn unlit.
    if (m_light == nullptr && graphics.GetGfxTypes().FindLightType(MAP_LIGHT) != nullptr)
        m_light = graphics.CreateLight(MAP_LIGHT);
}

// The buffers stay under the control of the reference count. Zeroing the frame count is what stops
// SetTime and Draw until the next build.
void CAnimatedType::Unload(CGraphics&) {
    m_currentFrame = 0;
    m_frameCount = 0;
    m_model.Clear();
}

void CAnimatedType::AddRef() {
    if (m_refCount++ == 0) CreateBuffers();
}

void CAnimatedType::Release() {
    // A surplus release is ignored, so the count cannot go negative and the next AddRef still sees
    // 0 and builds.
    if (m_refCount <= 0) return;
    if (--m_refCount == 0) ReleaseBuffers();
}

void CAnimatedType::OnLostDevice() {
    // The default-pool buffers are given up here and rebuilt from the model after the reset. The
    // reference count is left alone, because OnResetDevice uses it to tell whether a rebuild is
    // due.
    if (m_refCount > 0) ReleaseBuffers();
}

void CAnimatedType::OnResetDevice() {
    if (m_refCount > 0) CreateBuffers();
}

CSceneObject3D* CAnimatedType::CreateObject() {
    // The instance keeps a plain pointer to this type and releases its reference through it when
    // hidden or destroyed, so the type must outlive it.
    return new CAnimatedObject(m_graphics, this, m_textureCache);
}

// The result is a hit flag, 1 or -1, and not a distance. The box spans the vertices of all frames
// in model space and m_world is not applied, so the ray has to be given in model space too.
float CAnimatedType::IntersectRay(const CVector3& origin, const CVector3& direction) const {
    SKitBox box;
    box.min = {m_boxMin.x, m_boxMin.y, m_boxMin.z};
    box.max = {m_boxMax.x, m_boxMax.y, m_boxMax.z};
    return KitRayHitsBox({origin.x, origin.y, origin.z}, {direction.x, direction.y, direction.z}, box)
               ? 1.0f
               : -1.0f;
}

// Each call advances the generator, so the phases depend on the order in which instances are
// created.
float CAnimatedType::NextPhase() { return 5.0f * m_random.NextFloat(); }

void CAnimatedType::SetTime(float time) {
    if (m_frameCount <= 0) return;
    // Speed is in frames per unit of time: speed 10 at time 1.27 gives 12.7, floored to 12, and a
    // model of 8 frames then shows frame 4.
    float scaled = m_model.m_speed * time;
    // The negated comparison also catches NaN, which would otherwise reach the integer conversion
    // below.
    if (!(scaled > 0.0f)) scaled = 0.0f;
    if (scaled < 1.0f) {
        m_currentFrame = 0;
        return;
    }
    // Whole cycles first, so that a very long time stays inside the integer range.
    const double frames =
        std::fmod(std::floor(static_cast<double>(scaled)), static_cast<double>(m_frameCount));
    m_currentFrame = static_cast<int32_t>(frames);
}

// An unknown name or a frame outside the list yields the identity, which leaves an attachment at
// the instance's origin. The result refers into the model, so it must not be kept across Unload.
const CMatrix44& CAnimatedType::GetLocatorMatrix(const std::string& name) const {
    if (m_currentFrame < 0 || static_cast<size_t>(m_currentFrame) >= m_model.m_frameList.size())
        return m_identity;
    const auto& locators = m_model.m_frameList[static_cast<size_t>(m_currentFrame)]->m_locators;
    const auto found = locators.find(name);
    return found != locators.end() ? found->second : m_identity;
}

bool CAnimatedType::WriteCache() {
    return CAnimatedModelCache::WriteFile(m_model, CAnimatedModelCache::GetCachePath(m_xFile));
}

bool CAnimatedType::ReadCache(const std::string& cachePath) {
    return CAnimatedModelCache::ReadFile(cachePath, m_model);
}

// Builds both buffers from the model, taking vertex count, indices and triangle count from frame
// 0. A failure on the way leaves at least one buffer null, which Draw and DrawGeometry test before
// using either.
void CAnimatedType::CreateBuffers() {
    ReleaseBuffers();
    m_frameCount = static_cast<int32_t>(m_model.m_frameList.size());
    // A rebuilt model may have fewer frames than before; an old frame number would put the stream
    // offset past the buffer.
    if (m_currentFrame >= m_frameCount) m_currentFrame = 0;
    CRenderDevice* device = m_graphics != nullptr ? m_graphics->GetDevice() : nullptr;
    if (m_frameCount == 0 || device == nullptr) return;
    const CAnimatedModelFrame& first = *m_model.m_frameList.front();
    m_frameVertices = static_cast<uint32_t>(first.GetVertexCount());
    if (m_frameVertices == 0) return;
    // Indices past the frame's vertices would read another frame or past the buffer: they are drawn as
    // vertex 0. Triangles past the indices are not drawn.
    std::vector<uint16_t> indices = first.m_indices;
    // The correction works on the copy, so the model keeps its own indices and a cache written
    // later stores them unchanged.
    size_t outside = 0;
    for (uint16_t& index : indices) {
        if (index < m_frameVertices) continue;
        index = 0;
        ++outside;
    }
    // The declared triangle count need not match the list: 12 triangles over 30 indices are cut to
    // 10, while 8 stay 8 and the remaining indices go unused.
    const uint32_t wholeTriangles = static_cast<uint32_t>(indices.size() / 3);
    m_drawnTriangles = first.m_noOfTriangles > 0 ? static_cast<uint32_t>(first.m_noOfTriangles) : 0;
    if (outside > 0 || m_drawnTriangles > wholeTriangles) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << m_xFile << ": " << outside << " indices past the " << m_frameVertices << " vertices, "
            << m_drawnTriangles << " triangles over " << indices.size() << " indices" << std::endl;
        if (m_drawnTriangles > wholeTriangles) m_drawnTriangles = wholeTriangles;
    }
    // Every frame takes the same number of bytes, which lets BindFrame find one by multiplication.
    // VERTEX_STRIDE has to equal the eight floats written per vertex below, or the frames would
    // drift from their offsets.
    const uint32_t frameBytes = m_frameVertices * VERTEX_STRIDE;
    if (RenderFailed(device->CreateVertexBuffer(frameBytes * static_cast<uint32_t>(m_frameCount),
                                                USAGE_WRITEONLY | USAGE_DYNAMIC, VERTEX_FORMAT, POOL_DEFAULT,
                                                &m_vertexBuffer))) {
        m_vertexBuffer = nullptr;
        return;
    }
    void* data = nullptr;
    if (RenderFailed(m_vertexBuffer->Lock(0, 0, &data, LOCK_DISCARD)) || data == nullptr) {
        ReleaseBuffers();
        return;
    }
    // The box is measured from this build's vertices alone.
    m_boxMax = BOX_MAX_START;
    m_boxMin = BOX_MIN_START;
    float* out = static_cast<float*>(data);
    for (const std::unique_ptr<CAnimatedModelFrame>& frame : m_model.m_frameList) {
        // A frame is cut to frame 0's vertex count; a smaller one is padded with zero vertices.
        const size_t count =
            frame->GetVertexCount() < m_frameVertices ? frame->GetVertexCount() : m_frameVertices;
        for (size_t v = 0; v < count; ++v) {
            const float* in = &frame->m_vertices[v * CAnimatedModelFrame::FLOATS_PER_VERTEX];
            // Nine floats become eight: the unused fourth is dropped, x is negated in position and
            // normal to mirror the model, and v is flipped. Position (2, 1, 3), normal (1, 0, 0)
            // and texture (0.25, 0.25) become (-2, 1, 3), (-1, 0, 0) and (0.25, 0.75).
            const float drawn[8] = {-in[0], in[1], in[2], -in[4], in[5], in[6], in[7], 1.0f - in[8]};
            std::memcpy(out, drawn, sizeof(drawn));
            out += 8;
            // The box is measured on the mirrored position, so it encloses the model as drawn.
            // Padding vertices do not widen it.
            const float position[3] = {drawn[0], drawn[1], drawn[2]};
            float* maxima[3] = {&m_boxMax.x, &m_boxMax.y, &m_boxMax.z};
            float* minima[3] = {&m_boxMin.x, &m_boxMin.y, &m_boxMin.z};
            for (int axis = 0; axis < 3; ++axis) {
                // Both tests are needed for each vertex: with the corners starting inverted, a
                // single vertex may have to set the maximum and the minimum.
                if (position[axis] > *maxima[axis]) *maxima[axis] = position[axis];
                if (position[axis] < *minima[axis]) *minima[axis] = position[axis];
            }
        }
        // With 100 vertices in frame 0, a frame of 90 gets 10 * 8 = 80 zero floats, so the next
        // frame still starts at its expected offset.
        const size_t padding = (m_frameVertices - count) * 8;
        std::memset(out, 0, padding * sizeof(float));
        out += padding;
    }
    m_vertexBuffer->Unlock();
    // A model without indices keeps its vertex buffer but gets no index buffer, so nothing is
    // drawn.
    if (indices.empty() || RenderFailed(device->CreateIndexBuffer(
                               static_cast<uint32_t>(indices.size() * 2), USAGE_WRITEONLY | USAGE_DYNAMIC,
                               FMT_INDEX16, POOL_DEFAULT, &m_indexBuffer))) {
        m_indexBuffer = nullptr;
        return;
    }
    if (RenderFailed(m_indexBuffer->Lock(0, 0, &data, LOCK_DISCARD)) || data == nullptr) {
        ReleaseBuffers();
        return;
    }
    // Two bytes per index match FMT_INDEX16. The corrected copy is uploaded, not frame 0's own
    // list.
    std::memcpy(data, indices.data(), indices.size() * 2);
    m_indexBuffer->Unlock();
}

// Clearing the pointers makes a repeated call harmless and marks the type as not drawable.
void CAnimatedType::ReleaseBuffers() {
    if (m_vertexBuffer != nullptr) m_vertexBuffer->Release();
    if (m_indexBuffer != nullptr) m_indexBuffer->Release();
    m_vertexBuffer = nullptr;
    m_indexBuffer = nullptr;
}

void CAnimatedType::BindFrame(CRenderDevice* device) const {
    // The frame is chosen by the stream offset, so the same indices serve every frame: frame 3
    // with 100 vertices at 32 bytes each starts at byte 9600.
    const uint32_t offset = static_cast<uint32_t>(m_currentFrame) * m_frameVertices * VERTEX_STRIDE;
    device->SetStreamSource(0, m_vertexBuffer, offset, VERTEX_STRIDE);
    device->SetFVF(VERTEX_FORMAT);
    device->SetIndices(m_indexBuffer);
}

void CAnimatedType::DrawFrame(CRenderDevice* device) const {
    device->DrawIndexedPrimitive(PT_TRIANGLELIST, 0, 0, m_frameVertices, 0, m_drawnTriangles);
}

// Sets no transform, texture or effect, so the geometry is drawn with whatever state the caller
// has put on the device.
void CAnimatedType::DrawGeometry(CRenderDevice* device) {
    if (device == nullptr || m_vertexBuffer == nullptr || m_indexBuffer == nullptr) return;
    BindFrame(device);
    DrawFrame(device);
}

// Expects m_specular to be set, and the camera to be on the device already, since view and
// projection are read back from there.
void CAnimatedType::SetSpecularParameters(CRenderDevice* device, CRenderTexture* texture) const {
    CMatrix44 view;
    CMatrix44 projection;
    device->GetTransform(TS_VIEW, &view.m[0][0]);
    device->GetTransform(TS_PROJECTION, &projection.m[0][0]);
    // Vectors are rows here, so the matrices multiply in the order they apply: model to world,
    // then view, then projection.
    const CMatrix44 worldView = m_world * view;
    const CMatrix44 worldViewProjection = worldView * projection;
    m_specular->SetMatrix("WorldViewProjectionMatrix", &worldViewProjection.m[0][0]);
    m_specular->SetMatrix("WorldViewMatrix", &worldView.m[0][0]);
    m_specular->SetMatrix("WorldMatrix", &m_world.m[0][0]);
    m_specular->SetTexture("tex0", texture);
    // The model has no material of its own: white, without a highlight.
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const float none[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    m_specular->SetVector("Diffuse", white);
    m_specular->SetVector("Specular", none);
    m_specular->SetFloat("Power", 1.0f);
    // Without the map's light: a light straight down, white, no ambient.
    SRenderLight light;
    light.direction = SRenderVector{0.0f, -1.0f, 0.0f};
    light.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    light.ambient = {0.0f, 0.0f, 0.0f, 0.0f};
    if (m_light != nullptr) m_light->GetLight(light);
    const float length =
        std::sqrt(light.direction.x * light.direction.x + light.direction.y * light.direction.y +
                  light.direction.z * light.direction.z);
    // Scales the direction to length 1: (0, -2, 0) has length 2 and becomes (0, -1, 0). A zero
    // direction stays zero instead of being divided by 0.
    const float scale = length > 0.0f ? 1.0f / length : 0.0f;
    const float direction[4] = {light.direction.x * scale, light.direction.y * scale,
                                light.direction.z * scale, 0.0f};
    const float diffuse[4] = {light.diffuse.r, light.diffuse.g, light.diffuse.b, light.diffuse.a};
    const float ambient[4] = {light.ambient.r, light.ambient.g, light.ambient.b, light.ambient.a};
    m_specular->SetVector("LightDirection", direction);
    m_specular->SetVector("LightColor", diffuse);
    m_specular->SetVector("LightAmbient", ambient);
    // The eye: the inverse view's translation.
    CMatrix44 inverse;
    float eye[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // With row vectors the translation lies in row 3: a view that only moves the world by 5 along
    // z has -5 there in its inverse, the eye's z. A view that cannot be inverted leaves the eye at
    // the origin.
    if (MatrixInverse(inverse, nullptr, view)) {
        eye[0] = inverse.m[3][0];
        eye[1] = inverse.m[3][1];
        eye[2] = inverse.m[3][2];
    }
    m_specular->SetVector("CameraPosition", eye);
}

// Draws with the frame and world matrix stored by the last SetTime and SetWorldMatrix calls; the
// matrix and time in the arguments are not read.
void CAnimatedType::Draw(const SGfxDrawArgs& args) {
    CRenderDevice* device = args.m_device;
    if (device == nullptr || m_vertexBuffer == nullptr || m_indexBuffer == nullptr || m_frameCount == 0)
        return;
    CRenderTexture* texture = nullptr;
    // An instance of another class, or none, is drawn with a null texture.
    if (const auto* instance = dynamic_cast<const CAnimatedObject*>(args.m_instance))
        texture = instance->GetTexture();
    BindFrame(device);
    if (m_specular != nullptr) {
        // Blending is off while the effect draws and is switched on afterwards, whatever it was
        // before, so later draws start with it enabled.
        device->SetRenderState(RS_ALPHABLENDENABLE, 0);
        m_specular->SetTechnique("spec");
        SetSpecularParameters(device, texture);
        uint32_t passes = 0;
        m_specular->Begin(&passes, 0);
        // The effect decides the number of passes and the whole frame is drawn once in each; the
        // buffers bound above serve them all.
        for (uint32_t pass = 0; pass < passes; ++pass) {
            m_specular->BeginPass(pass);
            m_specular->CommitChanges();
            DrawFrame(device);
            m_specular->EndPass();
        }
        m_specular->End();
        device->SetRenderState(RS_ALPHABLENDENABLE, 1);
        return;
    }
    device->SetTransform(TS_WORLD, &m_world.m[0][0]);
    device->SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
    device->SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
    device->SetTextureStageState(0, TSS_COLORARG2, TA_CURRENT);
    device->SetTextureStageState(1, TSS_COLOROP, TOP_DISABLE);
    // Colour is texture times current, but alpha is taken from the current colour alone, so the
    // texture's alpha has no influence on this model.
    device->SetTextureStageState(0, TSS_ALPHAOP, TOP_SELECTARG2);
    device->SetTextureStageState(0, TSS_ALPHAARG1, TA_TEXTURE);
    device->SetTextureStageState(0, TSS_ALPHAARG2, TA_CURRENT);
    device->SetTextureStageState(1, TSS_ALPHAOP, TOP_DISABLE);
    device->SetTexture(0, texture);
    DrawFrame(device);
    // Puts stage 0 alpha back to texture times current for what is drawn next; the colour
    // operation and the texture stay as set.
    device->SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
    device->SetTextureStageState(0, TSS_ALPHAARG1, TA_TEXTURE);
    device->SetTextureStageState(0, TSS_ALPHAARG2, TA_CURRENT);
    device->SetTextureStageState(1, TSS_ALPHAOP, TOP_DISABLE);
}
