// CAnimatedMeshType's geometric queries: the bounding sphere of the bind pose and picking the mesh as its
// frames place it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "brennagardlib/gfxtypes/animatedmeshtype.h"
#include "brennagardlib/graphics/gfxmath.h"
#include "brennagardlib/graphics/vector3.h"

void CAnimatedMeshType::ComputeBoundingSphere() {
    m_sphereCenter = CVector3();
    m_sphereRadius = 0.0f;
    if (m_positions.empty()) return;
    double sum[3] = {0.0, 0.0, 0.0};
    for (const SKitVec3& p : m_positions) {
        sum[0] += p.x;
        sum[1] += p.y;
        sum[2] += p.z;
    }
    const double count = static_cast<double>(m_positions.size());
    m_sphereCenter = CVector3(static_cast<float>(sum[0] / count), static_cast<float>(sum[1] / count),
                              static_cast<float>(sum[2] / count));
    float farthest = 0.0f;
    for (const SKitVec3& p : m_positions) {
        const float dx = p.x - m_sphereCenter.x, dy = p.y - m_sphereCenter.y, dz = p.z - m_sphereCenter.z;
        farthest = std::max(farthest, dx * dx + dy * dy + dz * dz);
    }
    m_sphereRadius = std::sqrt(farthest);
}

float CAnimatedMeshType::Pick(const CMatrix44& world, const CMatrix44& view, float x, float y, float z,
                              bool pointMode) const {
    if (m_positions.empty() || m_indices.size() < 3) return -1.0f;
    // A skin is placed by its bones, whose frames already hold the world: its vertices are skinned into
    // the world and the ray goes back through the view only. Other meshes stand in the file's space.
    std::vector<SKitVec3> skinned;
    const std::vector<SKitVec3>* positions = &m_positions;
    CMatrix44 toView = world * view;
    if (!m_bones.empty()) {
        std::vector<SKitVec3> normals;
        CSkinPartition::SkinVertices(m_bones, BoneMatrices(), m_positions, m_normals, skinned, normals);
        positions = &skinned;
        toView = view;
    }
    CMatrix44 inverse;
    if (!MatrixInverse(inverse, nullptr, toView)) return -1.0f;
    CVector3 origin, direction;
    if (pointMode) {
        Vec3TransformCoord(origin, CVector3(x, y, z), inverse);
        origin.z = -10.0f;
        direction = CVector3(0.0f, 0.0f, 1.0f);
    } else {
        Vec3TransformCoord(origin, CVector3(0.0f, 0.0f, 0.0f), inverse);
        Vec3TransformNormal(direction, CVector3(x, y, z), inverse);
    }
    float best = -1.0f;
    for (size_t t = 0; t + 2 < m_indices.size(); t += 3) {
        const SKitVec3& a = (*positions)[m_indices[t]];
        const SKitVec3& b = (*positions)[m_indices[t + 1]];
        const SKitVec3& c = (*positions)[m_indices[t + 2]];
        float distance = 0.0f;
        if (IntersectTri(CVector3(a.x, a.y, a.z), CVector3(b.x, b.y, b.z), CVector3(c.x, c.y, c.z), origin,
                         direction, nullptr, nullptr, &distance) &&
            distance >= 0.0f && (best < 0.0f || distance < best))
            best = distance;
    }
    return best;
}
