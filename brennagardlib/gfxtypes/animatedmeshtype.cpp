/*
 * Turns a mesh file into frames, vertices, materials, bones and an animation controller, and draws
 * it for its instances. Load fills the arrays and decides between blending on the device and
 * skinning in software; BuildBuffers then makes the buffers and the parts to match. Before a draw
 * or a pick, UpdateFrameMatrices places the frames from a controller and a world matrix. Frames,
 * buffers and the text texture are shared by the instances, so placing and drawing must be done
 * for one instance before the next is placed.
 */
#include "brennagardlib/gfxtypes/animatedmeshtype.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "brennagardlib/animkit/kitmath.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/gfxtypes/animatedmeshobject.h"
#include "brennagardlib/gfxtypes/animationcontroller.h"
#include "brennagardlib/gfxtypes/animationregistry.h"
#include "brennagardlib/gfxtypes/animationset.h"
#include "brennagardlib/gfxtypes/meshtype.h"
#include "brennagardlib/graphics/effecthandler.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/texturehandler.h"
#include "brennagardlib/graphics/xfilereader.h"
#include "brennagardlib/platform/discpath.h"
#include "brennagardlib/platform/filesystem.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"

using namespace platform;

namespace {

const char* const SOURCE = "animatedmeshtype";
// Eight floats a vertex: position, normal and one texture coordinate pair. The blended format
// below adds three weights after the position, which makes eleven.
constexpr uint32_t SKINNED_FORMAT = FVF_XYZ | FVF_NORMAL | FVF_TEX1;
constexpr uint32_t BLENDED_FORMAT = FVF_XYZB3 | FVF_NORMAL | FVF_TEX1;

// The bytes are copied as they lie, without a transpose, so both matrix types must keep the same
// element type and order; ToKit relies on the same.
CMatrix44 FromKit(const SKitMatrix& kit) {
    CMatrix44 matrix;
    std::memcpy(&matrix.m[0][0], kit.m, sizeof(kit.m));
    return matrix;
}

SKitMatrix ToKit(const CMatrix44& matrix) {
    SKitMatrix kit;
    std::memcpy(kit.m, &matrix.m[0][0], sizeof(kit.m));
    return kit;
}

// The file's animation sets as the controller's: key times in seconds, the period the last key's time.
std::shared_ptr<const CAnimationSet> MakeSet(const SXAnimationSet& source, uint32_t ticksPerSecond) {
    // ticksPerSecond must not be 0. With 4800 ticks a second, a key at tick 2400 lands at 0.5
    // seconds.
    const float perTick = 1.0f / static_cast<float>(ticksPerSecond);
    float period = 0.0f;
    // The outputs are collected first because the set takes its period at construction, and that
    // is known only after the last key; a set without keys gets period 0.
    std::vector<SAnimationOutput> outputs;
    for (const SXAnimation& animation : source.animations) {
        SAnimationOutput output;
        output.name = animation.frame;
        for (const SXAnimation::SKey& key : animation.rotationKeys) {
            // The file gives w first.
            output.rotationKeys.emplace_back(
                key.time * perTick, SKitQuat{key.value[1], key.value[2], key.value[3], key.value[0]});
            period = std::max(period, key.time * perTick);
        }
        for (const SXAnimation::SKey& key : animation.scaleKeys) {
            output.scaleKeys.emplace_back(key.time * perTick,
                                          SKitVec3{key.value[0], key.value[1], key.value[2]});
            period = std::max(period, key.time * perTick);
        }
        for (const SXAnimation::SKey& key : animation.translationKeys) {
            output.translationKeys.emplace_back(key.time * perTick,
                                                SKitVec3{key.value[0], key.value[1], key.value[2]});
            period = std::max(period, key.time * perTick);
        }
        outputs.push_back(std::move(output));
    }
    auto set = std::make_shared<CAnimationSet>(source.name, period);
    for (SAnimationOutput& output : outputs) set->AddOutput(std::move(output));
    return set;
}

}  // namespace

CAnimatedMeshType::CAnimatedMeshType(CGraphics* graphics) : m_graphics(graphics) {}

CAnimatedMeshType::~CAnimatedMeshType() { Release(); }

CAnimationRegistry& CAnimatedMeshType::GetRegistry() {
    static CAnimationRegistry registry;
    return registry;
}

void CAnimatedMeshType::ReadField(CParser& parser, int keyId) {
    typedef CAnimatedMeshType A;
    // Built once and shared by all objects of the class: the handlers capture nothing and get the
    // object as an argument. Keys other than these four go to the base class.
    static const CKeyTable<A> KEYS(
        {{TOKEN_X_FILE, KEY_VALUE, [](A& a, CParser& p) { p.ReadString(a.m_xFile); }},
         {TOKEN_EFFECT, KEY_VALUE, [](A& a, CParser& p) { p.ReadString(a.m_effectName); }},
         {TOKEN_EFFECT_FILE, KEY_VALUE, [](A& a, CParser& p) { p.ReadString(a.m_effectFile); }},
         {TOKEN_X_ANIMATION_FILE, KEY_VALUE, [](A& a, CParser& p) { p.ReadString(a.m_animationFile); }}},
        {KEY_ANY, [](A& a, CParser& p) { a.CGfxObjectType::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

// May run repeatedly: the pointers are nulled and the lists emptied, so nothing is given back
// twice. The arrays of vertices, indices and frames stay.
void CAnimatedMeshType::Release() {
    if (m_vertexBuffer != nullptr) m_vertexBuffer->Release();
    if (m_indexBuffer != nullptr) m_indexBuffer->Release();
    m_vertexBuffer = nullptr;
    m_indexBuffer = nullptr;
    if (m_graphics != nullptr) {
        // A non-empty name stands for one texture reference taken in Load; materials without a
        // loaded texture have an empty name.
        for (const std::string& name : m_textureNames)
            if (!name.empty()) m_graphics->GetTextureHandler().ReleaseTextureByName(name);
    }
    m_textureNames.clear();
    m_textures.clear();
    m_textMaterials.clear();
}

// One matrix per bone in the order of m_bones, which SkinVertices is given alongside. They are the
// frames' combined matrices, without the bones' offsets.
std::vector<SKitMatrix> CAnimatedMeshType::BoneMatrices() const {
    std::vector<SKitMatrix> matrices;
    for (size_t frame : m_boneFrames) matrices.push_back(ToKit(m_frames[frame].combined));
    return matrices;
}

// May be null: for a text material while no text texture is set, for a texture that was not found
// and for a material number past the lists.
CRenderTexture* CAnimatedMeshType::MaterialTexture(uint32_t material) const {
    if (material < m_textMaterials.size() && m_textMaterials[material]) return m_textTexture;
    return material < m_textures.size() ? m_textures[material] : nullptr;
}

void CAnimatedMeshType::Load(CGraphics& graphics) {
    m_graphics = &graphics;
    Release();
    if (m_xFile.empty()) return;
    CRenderDevice* device = graphics.GetDevice();
    m_effectHandle = -1;
    if (!m_effectFile.empty()) {
        // Cached under the effect name, else under the file's forward-slash path.
        if (m_effectName.empty()) {
            m_effectName = m_effectFile;
            std::replace(m_effectName.begin(), m_effectName.end(), '\\', '/');
        }
        m_effectHandle = graphics.GetEffectHandler().LoadEffect(m_effectFile, m_effectName, device);
    }
    SXMeshData data;
    // An unreadable file ends the load here. Release has already dropped the buffers, so Draw does
    // nothing until a later Load succeeds.
    if (!CXFileReader::ReadFile(DiscPath(m_xFile), data)) return;
    m_frames.clear();
    for (const SXFrame& frame : data.frames) {
        SMeshFrame node;
        node.name = frame.name;
        node.parent = frame.parent;
        std::memcpy(&node.local.m[0][0], frame.local, sizeof(frame.local));
        m_frames.push_back(node);
    }
    m_positions.clear();
    m_normals.clear();
    m_uvs.clear();
    for (const SXVertex& vertex : data.vertices) {
        m_positions.push_back(SKitVec3{vertex.position[0], vertex.position[1], vertex.position[2]});
        m_normals.push_back(SKitVec3{vertex.normal[0], vertex.normal[1], vertex.normal[2]});
        // The coordinates lie flat: those of vertex v are at v * 2 and v * 2 + 1.
        m_uvs.push_back(vertex.uv[0]);
        m_uvs.push_back(vertex.uv[1]);
    }
    m_indices = data.indices;
    m_triangleMaterials = data.triangleMaterials;
    // Each material's texture beside the file, when it is there.
    const std::string folder = CMeshType::GetFolderOfPath(m_xFile);
    for (const SXMaterial& material : data.materials) {
        // A "text.tga" material shows the instance's text texture: nothing is loaded for it.
        const size_t slash = material.texture.find_last_of("\\/");
        // Only the last path part counts, compared with its case: for ui\text.tga the slash is at
        // 2 and the name starts at 3.
        const bool text = material.texture.substr(slash == std::string::npos ? 0 : slash + 1) == "text.tga";
        // Each material adds one entry to all three lists, loaded or not, so that a material
        // number indexes them alike.
        m_textMaterials.push_back(text ? 1 : 0);
        const std::string path = material.texture.empty() || text ? std::string() : folder + material.texture;
        const bool found = !path.empty() && PathExists(path);
        m_textureNames.push_back(found ? path : std::string());
        m_textures.push_back(found ? graphics.GetTextureHandler().GetTexture(
                                         graphics.GetTextureHandler().LoadTexture(path, true, false))
                                   : nullptr);
    }
    // The bones and their frames.
    m_bones.clear();
    m_boneFrames.clear();
    for (const SXSkinWeights& skin : data.skins) {
        const auto frame = std::find_if(m_frames.begin(), m_frames.end(),
                                        [&skin](const SMeshFrame& f) { return f.name == skin.bone; });
        if (frame == m_frames.end()) {
            Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
                << m_xFile << ": bone \"" << skin.bone << "\" has no frame; the mesh stands in its bind pose"
                << std::endl;
            // One missing frame discards the whole skin, the bones found so far included, and the
            // mesh is then drawn like one without bones.
            m_bones.clear();
            m_boneFrames.clear();
            break;
        }
        SSkinBone bone;
        bone.name = skin.bone;
        std::memcpy(bone.offset.m, skin.offset, sizeof(skin.offset));
        bone.vertices = skin.vertices;
        bone.weights = skin.weights;
        m_bones.push_back(std::move(bone));
        m_boneFrames.push_back(static_cast<size_t>(frame - m_frames.begin()));
    }
    SDeviceCaps caps;
    if (device != nullptr) device->GetDeviceCaps(caps);
    m_software = false;
    if (!m_bones.empty()) {
        if (!m_partition.Build(m_xFile, m_indices, m_triangleMaterials, m_positions.size(), m_bones,
                               caps.maxVertexBlendMatrices)) {
            m_bones.clear();
            m_boneFrames.clear();
        } else {
            // One group the device cannot blend is enough to skin the whole mesh in software,
            // since the mesh has one vertex buffer in one format. With 5 groups, a first
            // unsupported index of 3 means software, while 5 leaves the choice to the partition.
            m_software = m_partition.IsSoftwareSkinning() ||
                         m_partition.GetFirstUnsupportedGroup() < m_partition.GetCombinations().size();
        }
    }
    // The controller of the file's sets.
    m_controller.reset(
        new CAnimationController(std::max<uint32_t>(1, static_cast<uint32_t>(data.animationSets.size())), 2));
    for (const SXAnimationSet& set : data.animationSets)
        m_controller->RegisterAnimationSet(MakeSet(set, data.ticksPerSecond));
    if (data.animationSets.empty()) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << m_xFile << ": no animation sets; the mesh stands in its bind pose" << std::endl;
    } else {
        // Track 0 plays set 0 from the start; the second of the two tracks stays free for a
        // cross-fade.
        m_controller->SetTrackAnimationSet(0, 0);
        m_controller->SetTrackEnable(0, true);
    }
    m_addedSources = 0;
    m_currentTrack = 0;
    BuildBuffers(device);
    // Without a controller the frames take the file's own matrices, so the combined matrices are
    // filled before anything draws or picks.
    UpdateFrameMatrices(CMatrix44(), nullptr);
    ComputeBoundingSphere();
    if (!m_animationFile.empty()) PlayAnimation(m_animationFile);
}

// Releases nothing: buffers and textures stay until the next Load or the destructor.
void CAnimatedMeshType::Unload(CGraphics&) {}

void CAnimatedMeshType::BuildBuffers(CRenderDevice* device) {
    m_parts.clear();
    if (device == nullptr || m_positions.empty() || m_indices.empty()) return;
    const bool blended = !m_bones.empty() && !m_software;
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    if (blended) {
        // Each group's vertices are copied with the weights of its bone slots.
        std::vector<std::map<uint32_t, float>> weights(m_positions.size());
        // Turns the bones' vertex lists round into weights per vertex, keyed by bone. A vertex
        // listed twice by one bone gets the sum, and a longer list is read only as far as the
        // shorter.
        for (size_t b = 0; b < m_bones.size(); ++b)
            for (size_t i = 0; i < m_bones[b].vertices.size() && i < m_bones[b].weights.size(); ++i)
                weights[m_bones[b].vertices[i]][static_cast<uint32_t>(b)] += m_bones[b].weights[i];
        const std::vector<uint32_t>& source = m_partition.GetIndices();
        for (const SBoneCombination& group : m_partition.GetCombinations()) {
            // Maps an original vertex to its copy within this group. Each group starts afresh,
            // because the same bone may sit in another slot there: a vertex used by two groups is
            // stored twice.
            std::map<uint32_t, uint32_t> copies;
            SPart part{group.attribute, static_cast<uint32_t>(indices.size()), group.faceCount};
            for (uint32_t k = group.faceStart * 3; k < (group.faceStart + group.faceCount) * 3; ++k) {
                const uint32_t v = source[k];
                auto copy = copies.find(v);
                if (copy == copies.end()) {
                    // The copy's number is the count of vertices written so far: 33 floats at 11
                    // each make it vertex 3.
                    copy = copies.emplace(v, static_cast<uint32_t>(vertices.size() / 11)).first;
                    // A bone in the group that does not hold this vertex gives weight 0; an empty
                    // slot does too.
                    const float slots[3] = {
                        group.bones[0] != SBoneCombination::NO_BONE ? weights[v][group.bones[0]] : 0.0f,
                        group.bones[1] != SBoneCombination::NO_BONE ? weights[v][group.bones[1]] : 0.0f,
                        group.bones[2] != SBoneCombination::NO_BONE ? weights[v][group.bones[2]] : 0.0f};
                    const float values[11] = {m_positions[v].x, m_positions[v].y, m_positions[v].z,
                                              slots[0],         slots[1],         slots[2],
                                              m_normals[v].x,   m_normals[v].y,   m_normals[v].z,
                                              m_uvs[v * 2],     m_uvs[v * 2 + 1]};
                    vertices.insert(vertices.end(), values, values + 11);
                }
                indices.push_back(copy->second);
            }
            // One part per group in the same order, as DrawBlended pairs them by index.
            m_parts.push_back(part);
        }
    } else {
        // Triangles by material; the vertices are written (again, when skinned) at every draw.
        std::vector<size_t> order(m_triangleMaterials.size());
        for (size_t t = 0; t < order.size(); ++t) order[t] = t;
        // Sorting brings each material's triangles together in one part, and the stable sort keeps
        // their order in the file: materials 1, 0, 1, 0 give the triangles 1, 3, 0, 2 and two
        // parts starting at indices 0 and 6.
        std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
            return m_triangleMaterials[a] < m_triangleMaterials[b];
        });
        for (size_t t : order) {
            if (m_parts.empty() || m_parts.back().material != m_triangleMaterials[t])
                m_parts.push_back(SPart{m_triangleMaterials[t], static_cast<uint32_t>(indices.size()), 0});
            ++m_parts.back().triangles;
            for (int corner = 0; corner < 3; ++corner)
                indices.push_back(m_indices[t * 3 + static_cast<size_t>(corner)]);
        }
        vertices.resize(m_positions.size() * 8);
        for (size_t v = 0; v < m_positions.size(); ++v) {
            const float values[8] = {m_positions[v].x, m_positions[v].y, m_positions[v].z, m_normals[v].x,
                                     m_normals[v].y,   m_normals[v].z,   m_uvs[v * 2],     m_uvs[v * 2 + 1]};
            std::memcpy(&vertices[v * 8], values, sizeof(values));
        }
    }
    const uint32_t stride = blended ? BLENDED_STRIDE : SKINNED_STRIDE;
    void* data = nullptr;
    // The checks stop at the first failure, so Lock is not tried on a buffer that was not created.
    // Any failure releases everything, textures too, and leaves null buffers for Draw to notice.
    if (RenderFailed(device->CreateVertexBuffer(
            static_cast<uint32_t>(vertices.size() * sizeof(float)), USAGE_WRITEONLY | USAGE_DYNAMIC,
            blended ? BLENDED_FORMAT : SKINNED_FORMAT, POOL_DEFAULT, &m_vertexBuffer)) ||
        RenderFailed(m_vertexBuffer->Lock(0, 0, &data, LOCK_DISCARD)) || data == nullptr) {
        Release();
        return;
    }
    std::memcpy(data, vertices.data(), vertices.size() * sizeof(float));
    m_vertexBuffer->Unlock();
    m_bufferVertices = static_cast<uint32_t>(vertices.size() * sizeof(float) / stride);
    if (RenderFailed(device->CreateIndexBuffer(static_cast<uint32_t>(indices.size() * 4), USAGE_WRITEONLY,
                                               FMT_INDEX32, POOL_DEFAULT, &m_indexBuffer)) ||
        RenderFailed(m_indexBuffer->Lock(0, 0, &data, 0)) || data == nullptr) {
        Release();
        return;
    }
    std::memcpy(data, indices.data(), indices.size() * 4);
    m_indexBuffer->Unlock();
}

void CAnimatedMeshType::UpdateFrameMatrices(const CMatrix44& world, const CAnimationController* controller) {
    // A single pass is enough only when a parent comes before its children: a child reads the
    // combined matrix its parent got in this same loop.
    for (SMeshFrame& frame : m_frames) {
        SKitMatrix animated;
        const CMatrix44 local = controller != nullptr && controller->GetFrameMatrix(frame.name, animated)
                                    ? FromKit(animated)
                                    : frame.local;
        // A parent of -1, or any number outside the list, makes the frame a root placed by the
        // world itself.
        const bool rooted = frame.parent >= 0 && static_cast<size_t>(frame.parent) < m_frames.size();
        frame.combined = local * (rooted ? m_frames[static_cast<size_t>(frame.parent)].combined : world);
    }
}

void CAnimatedMeshType::Draw(const SGfxDrawArgs& args) {
    CRenderDevice* device = args.m_device;
    if (device == nullptr || m_vertexBuffer == nullptr || m_indexBuffer == nullptr) return;
    const CMatrix44 world = args.m_world != nullptr ? *args.m_world : CMatrix44();
    // The same test as in BuildBuffers, and the two must stay in step: it tells which of the two
    // layouts the vertex buffer holds.
    if (!m_bones.empty() && !m_software) {
        DrawBlended(device);
    } else {
        DrawSkinned(device, world);
    }
    // Both ways change the device's world matrix, so the instance's own is put back for what is
    // drawn next.
    device->SetTransform(TS_WORLD, &world.m[0][0]);
}

void CAnimatedMeshType::DrawBlended(CRenderDevice* device) {
    device->SetStreamSource(0, m_vertexBuffer, 0, BLENDED_STRIDE);
    device->SetFVF(BLENDED_FORMAT);
    device->SetIndices(m_indexBuffer);
    const std::vector<SBoneCombination>& groups = m_partition.GetCombinations();
    for (size_t g = 0; g < groups.size() && g < m_parts.size(); ++g) {
        // One past the highest filled slot, not a count: slots 0 and 2 filled give 3. The empty
        // slot 1 has no influence because its stored weight is 0.
        uint32_t used = 0;
        for (uint32_t slot = 0; slot < CSkinPartition::MAX_BLEND_MATRICES; ++slot) {
            const uint32_t bone = groups[g].bones[slot];
            if (bone == SBoneCombination::NO_BONE) continue;
            used = slot + 1;
            // The offset takes a vertex from the mesh's space into the bone's, and the frame's
            // combined matrix takes it from there into the world.
            const CMatrix44 matrix = FromKit(m_bones[bone].offset) * m_frames[m_boneFrames[bone]].combined;
            device->SetTransform(static_cast<ETransformType>(TS_WORLD + slot), &matrix.m[0][0]);
        }
        // The state counts stored weights, one fewer than the matrices: three matrices need two
        // weights and the last gets the rest. With one matrix, blending is off.
        device->SetRenderState(RS_VERTEXBLEND, used > 0 ? used - 1 : 0);
        const SPart& part = m_parts[g];
        device->SetTexture(0, MaterialTexture(part.material));
        device->DrawIndexedPrimitive(PT_TRIANGLELIST, 0, 0, m_bufferVertices, part.startIndex,
                                     part.triangles);
    }
    device->SetRenderState(RS_VERTEXBLEND, 0);
}

void CAnimatedMeshType::DrawSkinned(CRenderDevice* device, const CMatrix44& world) {
    if (!m_bones.empty()) {
        // The frames place the vertices in the world already.
        std::vector<SKitVec3> positions, normals;
        // Done at each draw, since the buffer may still hold the pose of another instance.
        CSkinPartition::SkinVertices(m_bones, BoneMatrices(), m_positions, m_normals, positions, normals);
        void* data = nullptr;
        if (RenderFailed(m_vertexBuffer->Lock(0, 0, &data, LOCK_DISCARD)) || data == nullptr) return;
        float* out = static_cast<float*>(data);
        for (size_t v = 0; v < positions.size(); ++v) {
            const float values[8] = {positions[v].x, positions[v].y, positions[v].z, normals[v].x,
                                     normals[v].y,   normals[v].z,   m_uvs[v * 2],   m_uvs[v * 2 + 1]};
            std::memcpy(out + v * 8, values, sizeof(values));
        }
        m_vertexBuffer->Unlock();
        const CMatrix44 identity;
        device->SetTransform(TS_WORLD, &identity.m[0][0]);
    } else {
        device->SetTransform(TS_WORLD, &world.m[0][0]);
    }
    device->SetStreamSource(0, m_vertexBuffer, 0, SKINNED_STRIDE);
    device->SetFVF(SKINNED_FORMAT);
    device->SetIndices(m_indexBuffer);
    // A mesh without a skin draws its materials through the type's effect, the "text.tga" ones apart.
    CRenderEffect* effect = m_bones.empty() && m_graphics && m_effectHandle >= 0
                                ? m_graphics->GetEffectHandler().GetEffect(m_effectHandle)
                                : nullptr;
    for (const SPart& part : m_parts) {
        device->SetTexture(0, MaterialTexture(part.material));
        const bool text = part.material < m_textMaterials.size() && m_textMaterials[part.material];
        if (effect && !text) {
            DrawWithEffect(device, effect, world, part);
            continue;
        }
        device->DrawIndexedPrimitive(PT_TRIANGLELIST, 0, 0, m_bufferVertices, part.startIndex,
                                     part.triangles);
    }
}

void CAnimatedMeshType::DrawWithEffect(CRenderDevice* device, CRenderEffect* effect, const CMatrix44& world,
                                       const SPart& part) {
    static const float LIGHT_DIRECTION[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    // Values are set only where the effect declares the parameter, so an effect may leave out
    // those it does not use.
    if (effect->HasParameter("LightDirection")) effect->SetVector("LightDirection", LIGHT_DIRECTION);
    // Our effects place their vertices themselves: they get the world and the device's view and
    // projection.
    CMatrix44 view, projection;
    device->GetTransform(TS_VIEW, &view.m[0][0]);
    device->GetTransform(TS_PROJECTION, &projection.m[0][0]);
    // Vectors are rows, so the product applies the world first and the projection last.
    const CMatrix44 worldViewProjection = world * view * projection;
    if (effect->HasParameter("WorldMatrix")) effect->SetMatrix("WorldMatrix", &world.m[0][0]);
    if (effect->HasParameter("WorldViewProjectionMatrix"))
        effect->SetMatrix("WorldViewProjectionMatrix", &worldViewProjection.m[0][0]);
    if (effect->HasParameter("tex0")) effect->SetTexture("tex0", MaterialTexture(part.material));
    uint32_t passes = 0;
    if (RenderFailed(effect->Begin(&passes, 0))) return;
    for (uint32_t pass = 0; pass < passes; ++pass) {
        effect->BeginPass(pass);
        effect->CommitChanges();
        device->DrawIndexedPrimitive(PT_TRIANGLELIST, 0, 0, m_bufferVertices, part.startIndex,
                                     part.triangles);
        effect->EndPass();
    }
    effect->End();
}

// The object keeps a pointer to this type and uses it even in its destructor, so the type must
// outlive it.
CSceneObject3D* CAnimatedMeshType::CreateObject() { return new CAnimatedMeshObject(this); }

float CAnimatedMeshType::IntersectRay(const CVector3&, const CVector3&) const { return 0.0f; }

bool CAnimatedMeshType::PlayAnimation(const std::string& name) {
    return PlayAnimation(name, m_controller, m_addedSources, m_currentTrack);
}

bool CAnimatedMeshType::PlayAnimation(const std::string& name,
                                      std::unique_ptr<CAnimationController>& controller,
                                      int32_t& addedSources, uint32_t& currentTrack) const {
    const CAnimationRegistry::Source* source = GetRegistry().Find(name);
    if (source == nullptr || controller == nullptr) return false;
    // The sets go into a copy with room for them, which replaces the controller only when all fit.
    const uint32_t needed = controller->GetNumAnimationSets() + static_cast<uint32_t>(source->size());
    std::unique_ptr<CAnimationController> grown =
        controller->Clone(std::max(needed, controller->GetMaxNumAnimationSets()), 2);
    if (grown == nullptr) return false;
    // A set that does not fit discards the copy; the caller's controller, counter and track are
    // unchanged.
    for (const std::shared_ptr<const CAnimationSet>& set : *source)
        if (!grown->RegisterAnimationSet(set)) return false;
    controller = std::move(grown);
    ++addedSources;
    // The track that CrossFade returns becomes the current one, from which the next fade starts.
    currentTrack = controller->CrossFade(static_cast<uint32_t>(addedSources), currentTrack);
    return true;
}
