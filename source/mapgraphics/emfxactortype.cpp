/*
 * Reads an actor type from its script block, loads its actor and motions, and turns each sub-mesh
 * into a binding: vertex and index buffers, textures, an effect and the parameter names that
 * effect knows. ReadField only records names and numbers; Load does the work, and CreateObject
 * then makes instances that share the bindings. m_useAnimation runs through it all, choosing the
 * vertex layout, the kind of instance and the kind of batch. The bindings own their buffers, the
 * type owns the vertex declarations, and one importer serves all types.
 */
#include "source/mapgraphics/emfxactortype.h"

#include <cstring>

#include "brennagardlib/animkit/kitactor.h"
#include "brennagardlib/animkit/kitactorinstance.h"
#include "brennagardlib/animkit/kitimporter.h"
#include "brennagardlib/animkit/kitmaterial.h"
#include "brennagardlib/animkit/kitmesh.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/graphics/effecthandler.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/texturehandler.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "source/mapgraphics/emfxactorbatches.h"
#include "source/mapgraphics/emfxactorobject.h"
#include "source/mapgraphics/emfxactorvertices.h"
#include "source/mapgraphics/emfxanimatedactorobject.h"
#include "source/mapgraphics/emfxanimatedbatches.h"
#include "source/mapgraphics/mapfatal.h"

using namespace platform;

namespace {

const char SOURCE[] = "emfxactortype";

// Offsets are in bytes: position 12, normal 12, tangent 16 and texture coordinate 8 make 48, and
// bone indices and weights of 16 each make 80. SetActorBindingStreams passes these two sums as
// strides, so a change here has to be made there too.
const SVertexElement SKINNED[] = {{0, 0, DECLTYPE_FLOAT3, 0, DECLUSAGE_POSITION, 0},
                                  {0, 12, DECLTYPE_FLOAT3, 0, DECLUSAGE_NORMAL, 0},
                                  {0, 24, DECLTYPE_FLOAT4, 0, DECLUSAGE_TANGENT, 0},
                                  {0, 40, DECLTYPE_FLOAT2, 0, DECLUSAGE_TEXCOORD, 0},
                                  {0, 48, DECLTYPE_FLOAT4, 0, DECLUSAGE_BLENDINDICES, 0},
                                  {0, 64, DECLTYPE_FLOAT4, 0, DECLUSAGE_BLENDWEIGHT, 0},
                                  kVertexElementEnd};
const SVertexElement SKINNED_EXTRA[] = {SKINNED[0],
                                        SKINNED[1],
                                        SKINNED[2],
                                        SKINNED[3],
                                        SKINNED[4],
                                        SKINNED[5],
                                        {1, 0, DECLTYPE_FLOAT2, 0, DECLUSAGE_TEXCOORD, 1},
                                        kVertexElementEnd};
// The skinned layout cut off before the bone data, which is why its vertices are 48 bytes and not
// 80.
const SVertexElement STATIC[] = {SKINNED[0], SKINNED[1], SKINNED[2], SKINNED[3], kVertexElementEnd};
const SVertexElement STATIC_EXTRA[] = {
    SKINNED[0],       SKINNED[1], SKINNED[2], SKINNED[3], {1, 0, DECLTYPE_FLOAT2, 0, DECLUSAGE_TEXCOORD, 1},
    kVertexElementEnd};
// Load creates m_declarations[i] from entry i, so this order is also the order of that array.
const SVertexElement* const DECLARATIONS[4] = {SKINNED, SKINNED_EXTRA, STATIC, STATIC_EXTRA};

// Indexed by the ACTOR_ constants, so the order has to follow them. The "Bones" entry is looked up
// as a semantic and not as a parameter name.
const char* const PARAMETER_NAMES[ACTOR_PARAMETER_COUNT] = {"ViewProjectionMatrix",
                                                            "CameraPosition",
                                                            "vCamPos",
                                                            "WorldMatrix",
                                                            "Bones",
                                                            "LightDirection",
                                                            "PrimaryColor",
                                                            "SecondaryColor",
                                                            "TertiaryColor",
                                                            "TextureOffset",
                                                            "Time",
                                                            "FOW",
                                                            "vScale"};
const char* const TEXTURE_NAMES[4] = {"tex0", "tex1", "tex2", "tex3"};
// The material layer map types whose textures fill texture slots 0, 1 and 2.
const uint8_t TEXTURE_MAP_TYPES[3] = {2, 3, 5};

// Takes the pointer by reference and clears it, so releasing twice does nothing the second time.
// ReleaseDeclarations depends on this, as Load, Unload and the destructor all call it.
template <typename T>
void ReleaseResource(T*& resource) {
    if (resource != nullptr) resource->Release();
    resource = nullptr;
}

// Creates a write-only managed vertex buffer and copies the bytes into it; the fatal path on failure.
CRenderVertexBuffer* MakeVertexBuffer(CRenderDevice* device, const void* data, uint32_t bytes,
                                      const char* createError, const char* lockError) {
    CRenderVertexBuffer* buffer = nullptr;
    // The success code alone is not enough; a null buffer counts as a failure too.
    if (RenderFailed(device->CreateVertexBuffer(bytes, USAGE_WRITEONLY, 0, POOL_MANAGED, &buffer)) ||
        buffer == nullptr) {
        MapFatalError(createError);
        return nullptr;
    }
    void* target = nullptr;
    if (RenderFailed(buffer->Lock(0, 0, &target, 0)) || target == nullptr) {
        MapFatalError(lockError);
        // The buffer exists by now, so it is still returned, unfilled, for the binding to own and
        // release.
        return buffer;
    }
    std::memcpy(target, data, bytes);
    buffer->Unlock();
    return buffer;
}

}  // namespace

CEMFXActorBinding::CEMFXActorBinding() = default;

// Runs for each binding when Load clears the list or the type goes. The buffers are held by plain
// pointers, so a copied binding would release them twice.
CEMFXActorBinding::~CEMFXActorBinding() {
    ReleaseResource(m_vertexBuffer);
    ReleaseResource(m_indexBuffer);
    ReleaseResource(m_extraBuffer);
}

CEMFXActorType::CEMFXActorType(CGraphics* graphics) : m_graphics(graphics) {}

CEMFXActorType::~CEMFXActorType() { ReleaseDeclarations(); }

CKitImporter& CEMFXActorType::GetImporter() {
    // Created on first use and shared by all actor types for both actors and motions.
    static CKitImporter importer;
    return importer;
}

void CEMFXActorType::ReadField(CParser& parser, int keyId) {
    typedef CEMFXActorType A;
    static const CKeyTable<A> KEYS(
        {{TOKEN_ANIMATION, KEY_BLOCK,
          [](A& a, CParser& p) {
              // The entry is added first and read in place, so it stays in the list even if its
              // block gives only some of the keys.
              a.m_animationEntries.emplace_back();
              p.ReadObject(a.m_animationEntries.back());
          }},
         {TOKEN_IDLE, KEY_VALUE, [](A& a, CParser& p) { a.AddNamedMotion(p, "idle"); }},
         {TOKEN_ATTACK, KEY_VALUE, [](A& a, CParser& p) { a.AddNamedMotion(p, "attack"); }},
         {TOKEN_MOVE, KEY_VALUE, [](A& a, CParser& p) { a.AddNamedMotion(p, "move"); }},
         {TOKEN_ATTACH, KEY_BLOCK,
          [](A& a, CParser& p) {
              a.m_attachEntries.emplace_back();
              p.ReadObject(a.m_attachEntries.back());
          }},
         {TOKEN_ACTORFILE, KEY_VALUE, [](A& a, CParser& p) { p.ReadString(a.m_actorFile); }},
         {TOKEN_EFFECT_FILE, KEY_VALUE, [](A& a, CParser& p) { p.ReadString(a.m_effectFile); }},
         {TOKEN_EFFECT, KEY_VALUE, [](A& a, CParser& p) { p.ReadString(a.m_effectName); }},
         {TOKEN_SCALE, KEY_VALUE, [](A& a, CParser& p) { p.ReadFloat(a.m_scale); }},
         {TOKEN_CULL_DISTANCE, KEY_VALUE,
          [](A& a, CParser& p) {
              float distance = 0.0f;
              // Kept squared, so that it compares with squared distances without a root: 200 is
              // stored as 40000. If the number cannot be read, the earlier value stays.
              if (p.ReadFloat(distance)) a.m_cullDistanceSquared = distance * distance;
          }},
         {TOKEN_STATIC, KEY_VALUE, [](A& a, CParser& p) { p.ReadBool(a.m_static); }},
         {TOKEN_RETARGETING, KEY_VALUE, [](A& a, CParser& p) { p.ReadBool(a.m_retargeting); }},
         {TOKEN_USE_ANIMATION, KEY_VALUE, [](A& a, CParser& p) { p.ReadBool(a.m_useAnimation); }}},
        {KEY_ANY, [](A& a, CParser& p) { a.CGfxObjectType::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

// Short form of an animation block: the key itself supplies the name and the speed is 1.0. An
// empty file name is recorded as well, and LoadMotions passes over it.
void CEMFXActorType::AddNamedMotion(CParser& parser, const char* name) {
    std::string file;
    parser.ReadString(file);
    m_animationEntries.emplace_back(name, file, 1.0f);
}

// Leaves m_actor null when no file is named or the file cannot be read. The type then gets no
// bindings, and CreateObject gives null if it is animated.
void CEMFXActorType::ReadActorFile() {
    if (m_actorFile.empty()) return;
    m_actor = GetImporter().LoadActor(m_actorFile);
    if (m_actor == nullptr) {
        Log(SOURCE, __LINE__, LOGCAT_KERNEL_DEBUG)
            << "Failed to read actor file: " << m_actorFile << "." << std::endl;
        return;
    }
    LoadMotions();
    m_hasDeformers = m_actor->HasDeformers();
}

void CEMFXActorType::LoadMotions() {
    for (const CEMFXAnimationEntry& entry : m_animationEntries) {
        if (entry.m_file.empty()) continue;
        // Motions are stored by name, so the later of two entries with one name wins, provided its
        // file loads. A motion that does not load is left out, and GetAnimation then answers with
        // a null motion and speed 0.
        if (const CKitMotion* motion = GetImporter().LoadMotion(entry.m_file))
            m_animations[entry.m_name] = {motion, entry.m_defaultAnimationTime};
    }
}

std::pair<const CKitMotion*, float> CEMFXActorType::GetAnimation(const std::string& name) const {
    const auto found = m_animations.find(name);
    if (found == m_animations.end()) return {nullptr, 0.0f};
    return found->second;
}

void CEMFXActorType::ReleaseDeclarations() {
    for (CRenderVertexDeclaration*& declaration : m_declarations) ReleaseResource(declaration);
}

void CEMFXActorType::Load(CGraphics& graphics) {
    m_graphics = &graphics;
    m_textureCache = &graphics.GetTextureHandler();
    // An actor that is already there is kept, so a second Load without Unload rebuilds the buffers
    // but does not read the file again.
    if (m_actor == nullptr) ReadActorFile();
    // The old declarations are released before the new pointers are written over them.
    ReleaseDeclarations();
    CRenderDevice* device = graphics.GetDevice();
    if (device != nullptr) {
        for (int i = 0; i < 4; ++i) device->CreateVertexDeclaration(DECLARATIONS[i], &m_declarations[i]);
    }
    // The name has to get its default before the file does. With neither given, the name becomes
    // "avatar"; the other way round it would become the default file's path. With only a file
    // given, the name is that file.
    if (m_effectName.empty()) m_effectName = m_effectFile.empty() ? "avatar" : m_effectFile;
    if (m_effectFile.empty()) m_effectFile = "gfx\\FX\\avatar.fx";
    // A type loaded again builds its bindings afresh rather than adding a second set beside the first.
    m_bindings.clear();
    BuildMeshBuffers(graphics, 0);
    if (m_actor == nullptr) return;
    // A temporary instance, made only to measure the box. The type's scale is not applied here;
    // GetWorldBox multiplies it in for each instance.
    CKitActorInstance instance(*m_actor);
    const SKitBox box = instance.CalcBoundingBox(true, 0);
    m_boxMin = CVector3(box.min.x, box.min.y, box.min.z);
    m_boxMax = CVector3(box.max.x, box.max.y, box.max.z);
    Log(SOURCE, __LINE__, LOGCAT_GRAPHICS)
        << "Actor type " << m_name << ": " << m_actorFile << ", " << m_animations.size() << " motions, "
        << m_bindings.size() << (m_useAnimation ? " animated" : " static") << " sub-meshes" << std::endl;
}

void CEMFXActorType::Unload(CGraphics&) {
    // Dropping the actor is what makes the next Load read the file again. Until then CreateObject
    // returns null for an animated type.
    m_actor.reset();
    m_animations.clear();
    ReleaseDeclarations();
}

void CEMFXActorType::BuildMeshBuffers(CGraphics& graphics, uint32_t lod) {
    if (m_actor == nullptr || graphics.GetDevice() == nullptr) return;
    for (uint32_t node = 0; node < m_actor->GetNodeCount(); ++node) {
        const CKitMesh* mesh = m_actor->GetMesh(node, lod);
        // Meshes without vertices or indices would only lead to empty buffers.
        if (mesh == nullptr || mesh->GetVertexCount() == 0 || mesh->GetIndexCount() == 0) continue;
        for (const SKitSubMesh& subMesh : mesh->GetSubMeshes()) BuildBinding(graphics, *mesh, subMesh);
    }
}

// Builds one sub-mesh's binding and adds it to the list last, once it is complete. The order
// matters towards the end: the effect must be loaded before its techniques can be asked for, and
// the technique name must be settled before BindEffectHandles checks it.
void CEMFXActorType::BuildBinding(CGraphics& graphics, const CKitMesh& mesh, const SKitSubMesh& subMesh) {
    auto binding = std::make_unique<CEMFXActorBinding>();
    binding->m_skinned = m_useAnimation;
    binding->m_bones = subMesh.m_bones;
    SActorSubMeshData data;
    BuildActorSubMesh(mesh, subMesh, m_useAnimation, m_static, data);
    binding->m_vertexCount = static_cast<int32_t>(subMesh.m_vertexCount);
    // A triangle list uses three indices per triangle, so 36 indices make 12 triangles.
    binding->m_triangleCount = static_cast<int32_t>(subMesh.m_indexCount / 3);

    CRenderDevice* device = graphics.GetDevice();
    binding->m_vertexBuffer =
        MakeVertexBuffer(device, data.m_vertices.data(), static_cast<uint32_t>(data.m_vertices.size() * 4),
                         "CreateVertexBuffer failed(SActorVertex)", "Failed to lock actor vertex buffer");
    // Two bytes per index, matching FMT_INDEX16, so no sub-mesh can refer to a vertex beyond
    // 65535.
    const uint32_t indexBytes = static_cast<uint32_t>(data.m_indices.size() * 2);
    if (RenderFailed(device->CreateIndexBuffer(indexBytes, USAGE_WRITEONLY, FMT_INDEX16, POOL_MANAGED,
                                               &binding->m_indexBuffer)) ||
        binding->m_indexBuffer == nullptr) {
        MapFatalError("indexbuffer create failed(actor indices)");
    } else {
        void* target = nullptr;
        if (!RenderFailed(binding->m_indexBuffer->Lock(0, 0, &target, 0)) && target != nullptr) {
            std::memcpy(target, data.m_indices.data(), indexBytes);
            binding->m_indexBuffer->Unlock();
        }
    }
    // Without extra data the pointer stays null, which also makes the drawing code choose the
    // declaration that has no second stream.
    if (!data.m_extra.empty()) {
        binding->m_extraBuffer = MakeVertexBuffer(
            device, data.m_extra.data(), static_cast<uint32_t>(data.m_extra.size() * 4),
            "CreateVertexBuffer failed(SExtraVertex)", "Failed to lock extra actor vertex buffer");
    }

    LoadTextures(graphics, *binding, subMesh.m_material);
    binding->m_effectHandle = graphics.GetEffectHandler().LoadEffect(m_effectFile, m_effectName, device);
    const SKitMaterial* material = m_actor->GetMaterial(0, subMesh.m_material);
    CRenderEffect* effect = graphics.GetEffectHandler().GetEffect(binding->m_effectHandle);
    // A material can choose the technique by bearing its name. If the effect has no such
    // technique, the binding keeps the name it was created with.
    if (material != nullptr && effect != nullptr && effect->HasTechnique(material->m_name.c_str()))
        binding->m_techniqueName = material->m_name;
    BindEffectHandles(*binding);
    m_bindings.push_back(std::move(binding));
}

// Fills texture slots 0 to 2 from the material's layers; slot 3 is left alone. For each slot the
// first layer with the wanted map type wins, and without one the slot stays as it was.
void CEMFXActorType::LoadTextures(CGraphics& graphics, CEMFXActorBinding& binding, uint32_t material) {
    const SKitMaterial* kitMaterial = m_actor->GetMaterial(0, material);
    if (kitMaterial == nullptr) return;
    // The folder of the actor file: every backslash-separated part but the last, each with its backslash.
    const size_t slash = m_actorFile.rfind('\\');
    const std::string folder = slash == std::string::npos ? std::string() : m_actorFile.substr(0, slash + 1);
    CTextureHandler& textures = graphics.GetTextureHandler();
    for (int slot = 0; slot < 3; ++slot) {
        const SKitMaterialLayer* layer = nullptr;
        for (const SKitMaterialLayer& candidate : kitMaterial->m_layers) {
            if (candidate.m_mapType == TEXTURE_MAP_TYPES[slot]) {
                layer = &candidate;
                break;
            }
        }
        if (layer == nullptr) continue;
        // Textures are looked for beside the actor file: for gfx\models\keep.xac a layer named
        // keep_d gives gfx\models\keep_d.tga. Without a backslash in the actor's path the folder
        // is empty.
        const std::string file = folder + layer->m_texture + ".tga";
        binding.m_textures[slot] = textures.LoadTexture(file, true, false);
        // A missing texture is only logged, and the binding keeps the slot it was given.
        if (textures.GetTexture(binding.m_textures[slot]) == nullptr) {
            Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
                << "Bad texture: " << file << " in animation kit actor file " << m_actorFile << std::endl;
        }
    }
}

// Works out once which names the effect knows, so that the drawing code only tests for null.
// Without an effect all the names are null and there is no technique.
void CEMFXActorType::BindEffectHandles(CEMFXActorBinding& binding) const {
    const CRenderEffect* effect =
        m_graphics != nullptr ? m_graphics->GetEffectHandler().GetEffect(binding.m_effectHandle) : nullptr;
    binding.m_hasTechnique = effect != nullptr && effect->HasTechnique(binding.m_techniqueName.c_str());
    for (int i = 0; i < 4; ++i)
        binding.m_textureParameters[i] =
            effect != nullptr && effect->HasParameter(TEXTURE_NAMES[i]) ? TEXTURE_NAMES[i] : nullptr;
    for (int i = 0; i < ACTOR_PARAMETER_COUNT; ++i)
        binding.m_parameters[i] =
            effect != nullptr && effect->HasParameter(PARAMETER_NAMES[i]) ? PARAMETER_NAMES[i] : nullptr;
    // The bone palette goes by its semantic, whatever the effect calls it.
    const char* bones =
        effect != nullptr ? effect->FindParameterBySemantic(PARAMETER_NAMES[ACTOR_BONES]) : nullptr;
    // The parameter entry points into the binding's own string, so the string is assigned first
    // and must not change afterwards without setting the entry again. This replaces what the loop
    // above found under the plain name.
    binding.m_bonesParameter = bones != nullptr ? bones : "";
    binding.m_parameters[ACTOR_BONES] = bones != nullptr ? binding.m_bonesParameter.c_str() : nullptr;
}

// Repeats the lookup for the existing bindings with the effect handle and technique name they
// already have. The materials are not consulted again.
void CEMFXActorType::RebindEffects() {
    for (const auto& binding : m_bindings) BindEffectHandles(*binding);
}

CSceneObject3D* CEMFXActorType::CreateObject() {
    if (!m_useAnimation) {
        // The batch is made with the type's first object and shared by later ones. AddActorBatch
        // gives -1 when there are no batches, so the next object tries again.
        if (m_batchIndex == -1) m_batchIndex = AddActorBatch(this);
        return new CEMFXActorObject(m_graphics, this);
    }
    // An animated type without an actor has nothing to clone.
    if (m_actor == nullptr) return nullptr;
    if (m_batchIndex == -1) m_batchIndex = AddAnimatedActorBatch(this);
    // Each animated object gets an actor instance of its own, so that its pose is separate, while
    // buffers and textures stay shared through the type.
    return new CEMFXAnimatedActorObject(m_graphics, this, std::make_unique<CKitActorInstance>(*m_actor));
}

// Shared by the single and the batched drawing. The strides are the byte sizes of the skinned and
// static layouts, and 8 is one extra texture coordinate. Without an extra buffer stream 1 is not
// touched, so the declaration in use must not read from it.
void SetActorBindingStreams(const CEMFXActorBinding& binding, CRenderDevice& device) {
    device.SetIndices(binding.m_indexBuffer);
    device.SetStreamSource(0, binding.m_vertexBuffer, 0, binding.m_skinned ? 80 : 48);
    if (binding.m_extraBuffer != nullptr) device.SetStreamSource(1, binding.m_extraBuffer, 0, 8);
}
