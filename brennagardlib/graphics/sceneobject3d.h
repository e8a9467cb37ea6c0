// CSceneObject3D: a scene node with 3D transform operations and a scale.
#pragma once

#include "brennagardlib/graphics/sceneobject.h"

// The class of every scene's root node and of lights, and the base of cameras and 3D instances. Its local
// matrix is changed by translation, rotation, scaling and whole-matrix operations; all angles are radians.
class CSceneObject3D : public CSceneObject {
public:
    CSceneObject3D();
    ~CSceneObject3D() override;

    // local = local x translation(v): a move in the parent's frame.
    void Translate(const CVector3& v) override;
    // The upper 3x3 block of local times the rotations about x, then y, then z; row and column four stay.
    void Rotate(float aboutX, float aboutY, float aboutZ) override;
    // local = the rotation about x with the translation kept; the scale is dropped.
    void SetRotationX(float angle) override;
    // local = the rotation about y times the stored scale, with the translation kept.
    void SetRotationY(float angle) override;
    // local = the rotation about z with the translation kept; the scale is dropped.
    void SetRotationZ(float angle) override;
    // Stores the scale, then local = scaling(s) x local, so repeated calls compound.
    void SetScale(float scale) override;
    float GetScale() const override { return m_scale; }
    void SetLocalMatrix(const CMatrix44& matrix) override;
    // local = identity, then Rotate (aboutX, aboutY, aboutZ), then Translate (v).
    void SetTransform(float aboutX, float aboutY, float aboutZ, const CVector3& v) override;
    // local = local x matrix.
    void MultiplyLocal(const CMatrix44& matrix) override;
    platform::CRenderEffect* GetEffect() const override { return m_effect; }

    // The fourth row of local becomes (v, 1).
    virtual void SetPosition3D(const CVector3& v);

protected:
    float m_scale = 1.0f;
};
