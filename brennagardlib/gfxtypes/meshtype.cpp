// CMeshType: reading a mesh type, loading its mesh and materials, its queries and its fallback draw.
#include "brennagardlib/gfxtypes/meshtype.h"

#include <algorithm>
#include <limits>

#include "brennagardlib/core/log.h"
#include "brennagardlib/gfxtypes/meshmaterial.h"
#include "brennagardlib/graphics/camera.h"
#include "brennagardlib/graphics/effecthandler.h"
#include "brennagardlib/graphics/gfxmath.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/texturehandler.h"
#include "brennagardlib/graphics/xfilereader.h"
#include "brennagardlib/graphics/xmesh.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"

using namespace platform;

namespace {

const char* const SOURCE = "meshtype";
// A material has four texture slots; texture files past them are loaded but fill no slot.
const size_t MATERIAL_SLOTS = 4;

}  // namespace

CMeshType::CMeshType(CGraphics* graphics) : m_graphics(graphics) {}

CMeshType::~CMeshType() {
    // A type destroyed while loaded gives its references back as Unload would.
    DeleteMaterials(m_graphics);
    // The materials hold plain pointers to the mesh, so they are deleted before it.
    delete m_mesh;
    // Unload empties this list, so a type already unloaded releases nothing here. A type still
    // loaded needs its graphics object and texture cache to be alive at this point.
    for (int32_t slot : m_textureSlots)
        if (slot >= 0 && m_textureCache) m_textureCache->ReleaseTexture(slot);
}

// Later values of a key replace earlier ones, except for texture files, which add up.
void CMeshType::ReadField(CParser& parser, int keyId) {
    typedef CMeshType M;
    static const CKeyTable<M> KEYS(
        {{TOKEN_X_FILE, KEY_VALUE, [](M& m, CParser& p) { p.ReadString(m.m_xFile); }},
         {TOKEN_EFFECT, KEY_VALUE, [](M& m, CParser& p) { p.ReadString(m.m_effectName); }},
         {TOKEN_EFFECT_FILE, KEY_VALUE, [](M& m, CParser& p) { p.ReadString(m.m_effectFile); }},
         {TOKEN_TEXTURE_FILE, KEY_VALUE,
          [](M& m, CParser& p) {
              // The order of these keys in the file matters: the first name goes to slot 0 of each
              // material, the second to slot 1, and so on.
              std::string name;
              p.ReadString(name);
              m.m_textureFiles.push_back(name);
          }},
         {TOKEN_SCALE, KEY_VALUE, [](M& m, CParser& p) { p.ReadFloat(m.m_scale); }},
         {"farXFile", KEY_VALUE, [](M& m, CParser& p) { p.ReadString(m.m_farXFile); }},
         {"switchDistance", KEY_VALUE, [](M& m, CParser& p) { p.ReadFloat(m.m_switchDistance); }}},
        {KEY_ANY, [](M& m, CParser& p) { m.CGfxType::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

// Squared so that it can be compared with a squared distance without a root: 50 gives 2500.
// Without a far mesh the largest float is returned, so that no ordinary distance reaches the
// switch.
float CMeshType::GetSwitchDistanceSquared() const {
    if (m_farXFile.empty()) return std::numeric_limits<float>::max();
    return m_switchDistance * m_switchDistance;
}

// The three pointers must be set before LoadMesh, because building the materials uses the device,
// the texture cache and the effect handler.
void CMeshType::Load(CGraphics& graphics) {
    m_device = graphics.GetDevice();
    m_textureCache = &graphics.GetTextureHandler();
    m_effects = &graphics.GetEffectHandler();
    LoadMesh(m_device, m_xFile);
    // Each texture file is held once by the type and once by every material whose slot it fills; a
    // material's earlier texture in that slot is given back.
    for (size_t k = 0; k < m_textureFiles.size(); ++k) {
        const int32_t slot = m_textureCache->LoadTexture(m_textureFiles[k], true, false);
        // Kept even past the fourth file, so that Unload can give every reference back.
        m_textureSlots.push_back(slot);
        if (k >= MATERIAL_SLOTS) continue;
        for (CMeshMaterial* material : m_materials) {
            const int32_t old = material->GetTextureSlot(static_cast<int32_t>(k));
            // The new reference is taken before the old one is released. If both are the same
            // texture, its count then never drops to zero in between.
            const int32_t taken = m_textureCache->LoadTexture(m_textureFiles[k], true, false);
            if (old >= 0) m_textureCache->ReleaseTexture(old);
            material->SetTextureSlot(static_cast<int32_t>(k), taken);
        }
    }
}

// On failure the type is left with no mesh and no materials, which the queries and Draw check for.
void CMeshType::LoadMesh(CRenderDevice* device, const std::string& path) {
    // The materials draw the old mesh: they go with it.
    DeleteMaterials(m_graphics);
    delete m_mesh;
    m_mesh = nullptr;
    SXMeshData data;
    if (!CXFileReader::ReadFile(path, data)) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "Error opeing file: " << path << " [the file could not be read]" << std::endl;
        return;
    }
    BuildMesh(device, data, path);
}

// Does the whole replacement itself, so it can also be called with mesh data that did not come
// through LoadMesh. The path is used for the log text and for finding textures beside the mesh.
void CMeshType::BuildMesh(CRenderDevice* device, const SXMeshData& read, const std::string& path) {
    DeleteMaterials(m_graphics);
    delete m_mesh;
    m_mesh = nullptr;
    // A copy, because the scale and the first material's ambient colour are written into it while
    // the caller's data stays unchanged.
    SXMeshData data = read;
    if (m_scale != 1.0f)
        for (SXVertex& vertex : data.vertices)
            for (float& coordinate : vertex.position) coordinate *= m_scale;
    // Just the first material gets its diffuse colour as ambient; the others keep the ambient
    // colour they were read with.
    if (!data.materials.empty())
        std::copy(data.materials[0].diffuse, data.materials[0].diffuse + 4, data.materials[0].ambient);
    m_mesh = CXMesh::Create(device, data);
    if (!m_mesh) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "Error opeing file: " << path << " [the mesh could not be made]" << std::endl;
        return;
    }
    const std::string folder = GetFolderOfPath(path);
    CRenderEffect* effect = nullptr;
    int32_t handle = -1;
    if (!m_effectFile.empty() && m_effects) {
        // An unnamed effect is cached under its file name with forward slashes: "gfx\FX\water.fx"
        // becomes "gfx/FX/water.fx". The name is stored in the member, so a later load uses the
        // same one.
        if (m_effectName.empty()) {
            m_effectName = m_effectFile;
            std::replace(m_effectName.begin(), m_effectName.end(), '\\', '/');
        }
        handle = m_effects->LoadEffect(m_effectFile, m_effectName, device);
        effect = m_effects->GetEffect(handle);
    }
    const uint32_t subsets = m_mesh->GetSubsetCount();
    for (uint32_t i = 0; i < subsets; ++i) {
        // A subset beyond the material list still gets a material, made from default values, so
        // that each subset can be drawn.
        const SXMaterial material = i < data.materials.size() ? data.materials[i] : SXMaterial();
        const int32_t subset = static_cast<int32_t>(i);
        // The test is on the file name, not on the loaded effect. If the effect is null, the
        // material is still made this way and its Apply draws fixed-function.
        if (!m_effectFile.empty()) {
            m_materials.push_back(
                new CMeshMaterial(device, m_mesh, subset, material, m_textureCache, effect, handle, folder));
        } else {
            m_materials.push_back(
                new CMeshMaterial(device, m_mesh, subset, material, m_textureCache, folder));
        }
    }
    ComputeBoundingBox();
    ComputeBoundingSphere();
}

// The graphics pointer may be null, in which case the material list is left alone.
void CMeshType::DeleteMaterials(CGraphics* graphics) {
    for (CMeshMaterial* material : m_materials) {
        // The graphics object's list finds materials by serial id: a deleted one must not stay there.
        if (graphics) {
            std::vector<CMeshMaterial*>& list = graphics->GetMaterialList();
            const size_t serial = static_cast<size_t>(material->GetSerialId());
            // Both tests are needed: a material that was never registered may lie past the end of
            // the list, or its place may hold null.
            if (serial < list.size() && list[serial] == material) list[serial] = nullptr;
        }
        // Release must come before the delete, because the material's destructor does not give its
        // textures back.
        material->Release();
        delete material;
    }
    m_materials.clear();
    // New materials join the list again.
    m_registered = false;
}

void CMeshType::Unload(CGraphics& graphics) {
    DeleteMaterials(&graphics);
    delete m_mesh;
    m_mesh = nullptr;
    m_registered = false;
    for (int32_t slot : m_textureSlots)
        if (slot >= 0) graphics.GetTextureHandler().ReleaseTexture(slot);
    // Emptying the list stops the destructor from releasing the same slots again.
    m_textureSlots.clear();
}

// Loading does not call this. After the materials are rebuilt it has to run again before the list
// can find them, which is why DeleteMaterials clears the flag.
void CMeshType::RegisterObjectType(CGraphics& graphics) {
    if (m_registered) return;
    m_registered = true;
    std::vector<CMeshMaterial*>& list = graphics.GetMaterialList();
    for (CMeshMaterial* material : m_materials) {
        const size_t serial = static_cast<size_t>(material->GetSerialId());
        // The serial id is the index, and gaps are filled with null: registering serials 5 and 6
        // in an empty list leaves seven entries, the first five null.
        if (list.size() <= serial) list.resize(serial + 1, nullptr);
        list[serial] = material;
    }
}

// The separator is kept, since callers append a file name directly: "gfx/mesh/tree.x" gives
// "gfx/mesh/". A forward slash is looked for when the path has no backslash, and a bare file name
// gives an empty folder.
std::string CMeshType::GetFolderOfPath(const std::string& path) {
    size_t at = path.find_last_of('\\');
    if (at == std::string::npos) at = path.find_last_of('/');
    return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

// The vertices are scaled when the mesh is made, so the bounds are those of the drawn mesh and are not
// scaled a second time.
void CMeshType::ComputeBoundingBox() {
    m_boxMin = m_boxMax = CVector3(0.0f, 0.0f, 0.0f);
    if (m_mesh) m_mesh->ComputeBoundingBox(m_boxMin, m_boxMax);
}

void CMeshType::ComputeBoundingSphere() {
    // Zeroed first, so that a type without a mesh has an empty sphere at the origin.
    m_sphereCenter = CVector3(0.0f, 0.0f, 0.0f);
    m_sphereRadius = 0.0f;
    if (m_mesh) m_mesh->ComputeBoundingSphere(m_sphereCenter, m_sphereRadius);
}

// A miss and a missing mesh both give -1, so callers test for a negative result.
float CMeshType::IntersectRay(const CVector3& origin, const CVector3& direction) const {
    float distance = 0.0f;
    if (!m_mesh || !m_mesh->Intersect(origin, direction, distance)) return -1.0f;
    return distance;
}

// Returns the height of the vertex nearest to (x, z) in the mesh's own coordinates; nothing is
// interpolated between vertices. The cost grows with the vertex count, as each call walks the
// whole buffer.
float CMeshType::GetHeightAt(float x, float z) const {
    uint8_t* vertices = nullptr;
    if (!m_mesh || m_materials.empty() || !m_mesh->LockVertices(&vertices, LOCK_READONLY)) return -1.0f;
    // Every material shares the one vertex buffer: one walk answers for all of them.
    float best = 4294967295.0f;
    float height = -1.0f;
    const uint32_t stride = m_mesh->GetNumBytesPerVertex();
    for (uint32_t i = 0; i < m_mesh->GetNumVertices(); ++i) {
        float p[3];
        // Relies on the position being the first three floats of a vertex; the stride skips
        // whatever follows them.
        std::copy(reinterpret_cast<const float*>(vertices + static_cast<size_t>(i) * stride),
                  reinterpret_cast<const float*>(vertices + static_cast<size_t>(i) * stride) + 3, p);
        const float d = (x - p[0]) * (x - p[0]) + (z - p[2]) * (z - p[2]);
        // With >= the later of two equally near vertices wins, which decides the height where
        // vertices lie above one another.
        if (best >= d) {
            best = d;
            height = p[1];
        }
    }
    m_mesh->UnlockVertices();
    return height;
}

// The object is placed by translation alone. Without a camera it counts as visible, so nothing is
// hidden by mistake.
bool CMeshType::IsInView(const CVector3& position, const CCamera* camera) const {
    if (!camera) return true;
    return IsInViewWorld(CMatrix44::Translation(position.x, position.y, position.z), camera->GetView(),
                         camera->GetProjection());
}

bool CMeshType::IsInViewWorld(const CMatrix44& world, const CMatrix44& view,
                              const CMatrix44& projection) const {
    CVector3 centre, a, b;
    Vec3TransformCoord(centre, m_sphereCenter, world);
    Vec3TransformCoord(a, m_boxMin, world);
    Vec3TransformCoord(b, m_boxMax, world);
    CMatrix44 inverse;
    // If the matrix cannot be inverted there is no frustum to test against, and the object counts
    // as visible.
    if (!MatrixInverse(inverse, nullptr, view * projection)) return true;
    CVector3 p[8];
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the corner of the clip volume, whose depth runs from 0 to 1: i = 5
        // gives (1, -1, 1). The inverse takes it back to world space.
        const CVector3 corner((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : 0.0f);
        Vec3TransformCoord(p[i], corner, inverse);
    }
    CPlane planes[6];
    // In order: near, far, left, right, top, bottom. The order of the three points decides which
    // way a plane faces, and the tests below need positive distances on the inside.
    PlaneFromPoints(planes[0], p[0], p[1], p[2]);
    PlaneFromPoints(planes[1], p[6], p[7], p[5]);
    PlaneFromPoints(planes[2], p[2], p[6], p[4]);
    PlaneFromPoints(planes[3], p[7], p[3], p[5]);
    PlaneFromPoints(planes[4], p[2], p[3], p[6]);
    PlaneFromPoints(planes[5], p[1], p[0], p[4]);
    for (const CPlane& plane : planes)
        if (plane.DotCoord(centre) < -m_sphereRadius) return false;
    for (const CPlane& plane : planes) {
        bool allOutside = true;
        for (int i = 0; i < 8 && allOutside; ++i) {
            const CVector3 corner((i & 1) ? b.x : a.x, (i & 2) ? b.y : a.y, (i & 4) ? b.z : a.z);
            allOutside = plane.DotCoord(corner) <= 0.0f;
        }
        // The box is rejected when all eight corners lie outside the same plane. One that is
        // outside without meeting this for a single plane is still drawn, which costs time but
        // hides nothing.
        if (allOutside) return false;
    }
    return true;
}

void CMeshType::Draw(const SGfxDrawArgs& args) {
    if (!m_mesh || !args.m_device || !args.m_world || !m_textureCache) return;
    CRenderDevice* device = args.m_device;
    CMatrix44 view, projection;
    // The view and projection are read back from the device, so both must be set there before this
    // call.
    device->GetTransform(TS_VIEW, &view.m[0][0]);
    device->GetTransform(TS_PROJECTION, &projection.m[0][0]);
    if (!IsInViewWorld(*args.m_world, view, projection)) return;
    device->SetTexture(0, m_textureCache->GetTexture(1));
    for (CMeshMaterial* material : m_materials) material->DrawFixed(args.m_a, device, *m_textureCache);
}
