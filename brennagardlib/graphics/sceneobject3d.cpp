// CSceneObject3D: the 3D transform operations on the local matrix.
#include "brennagardlib/graphics/sceneobject3d.h"

#include "brennagardlib/graphics/vector3.h"

namespace {

// Replaces the local matrix by a rotation, scaled by the given factor, keeping its translation.
void ReplaceRotation(CMatrix44& local, const CMatrix44& rotation, float scale) {
    // Saved before local is overwritten below, since the rotation matrix brings a fourth row of
    // its own.
    const float tx = local.m[3][0], ty = local.m[3][1], tz = local.m[3][2];
    local = rotation;
    if (scale != 1.0f) {
        float* elements = local.Data();
        // This scales all 16 elements, the corner m[3][3] included; with scale 2 it becomes 2, and
        // the writes below put it back to 1.
        for (int i = 0; i < 16; ++i) elements[i] *= scale;
    }
    local.m[3][0] = tx;
    local.m[3][1] = ty;
    local.m[3][2] = tz;
    local.m[3][3] = 1.0f;
}

}  // namespace

CSceneObject3D::CSceneObject3D() { m_effect = nullptr; }

CSceneObject3D::~CSceneObject3D() = default;

void CSceneObject3D::Translate(const CVector3& v) {
    m_local = m_local * CMatrix44::Translation(v.x, v.y, v.z);
}

void CSceneObject3D::SetPosition3D(const CVector3& v) {
    m_local.m[3][0] = v.x;
    m_local.m[3][1] = v.y;
    m_local.m[3][2] = v.z;
    m_local.m[3][3] = 1.0f;
}

void CSceneObject3D::Rotate(float aboutX, float aboutY, float aboutZ) {
    // The local matrix stands on the left, so this turn is applied after whatever rotation or
    // scale it already holds.
    const CMatrix44 rotation =
        CMatrix44::RotationX(aboutX) * CMatrix44::RotationY(aboutY) * CMatrix44::RotationZ(aboutZ);
    // The products go to a separate block because each new element needs all three old elements of
    // its row; writing in place would mix old and new values.
    float block[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            block[i][j] = m_local.m[i][0] * rotation.m[0][j] + m_local.m[i][1] * rotation.m[1][j] +
                          m_local.m[i][2] * rotation.m[2][j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m_local.m[i][j] = block[i][j];
}

void CSceneObject3D::SetRotationX(float angle) {
    ReplaceRotation(m_local, CMatrix44::RotationX(angle), 1.0f);
}

void CSceneObject3D::SetRotationY(float angle) {
    ReplaceRotation(m_local, CMatrix44::RotationY(angle), m_scale);
}

void CSceneObject3D::SetRotationZ(float angle) {
    ReplaceRotation(m_local, CMatrix44::RotationZ(angle), 1.0f);
}

void CSceneObject3D::SetScale(float scale) {
    m_scale = scale;
    // Scaling from the left leaves the fourth row alone, so the node grows in place. SetScale(2)
    // called twice leaves a factor of 4 in the matrix but 2 in m_scale, and a later SetRotationY
    // rebuilds the matrix with 2.
    m_local = CMatrix44::Scaling(scale, scale, scale) * m_local;
}

void CSceneObject3D::SetLocalMatrix(const CMatrix44& matrix) { m_local = matrix; }

void CSceneObject3D::SetTransform(float aboutX, float aboutY, float aboutZ, const CVector3& v) {
    // Starting from the identity removes any scale from the matrix, while m_scale keeps its value
    // for the next SetRotationY.
    m_local = CMatrix44::Identity();
    Rotate(aboutX, aboutY, aboutZ);
    Translate(v);
}

void CSceneObject3D::MultiplyLocal(const CMatrix44& matrix) { m_local = m_local * matrix; }
