// CGfxObjectType: the interface of the graphical types whose instances are 3D scene objects.
#pragma once

#include <vector>

#include "brennagardlib/gfxtypes/gfxtype.h"
#include "brennagardlib/graphics/vector3.h"

class CCamera;
class CMeshMaterial;
class CSceneObject3D;

// A 3D type: its instances live in scenes. It keeps a bounding box and sphere, makes instances, answers
// ray and height queries in the instance's space and the culling questions. The defaults suit a type
// without geometry: no hit, no height, always in view, never culled by distance.
class CGfxObjectType : public CGfxType {
public:
    CGfxObjectType();
    ~CGfxObjectType() override;

    CGfxObjectType* Get3D() override { return this; }

    // Computes the bounding box / sphere from the type's geometry; the base clears them.
    virtual void ComputeBoundingBox();
    virtual void ComputeBoundingSphere();
    // A new instance (owned by the caller) bound to the type; the base makes a plain CGfxObject3D.
    virtual CSceneObject3D* CreateObject();
    // The sub-meshes drawn sorted by effect, or null (the base).
    virtual std::vector<CMeshMaterial*>* GetMeshList();
    // Called once after each phase load of the type; the base does nothing.
    virtual void RegisterObjectType(CGraphics& graphics);
    // The distance along the ray (origin and direction in the instance's own space) to the first hit,
    // -1 when none; the base never hits.
    virtual float IntersectRay(const CVector3& origin, const CVector3& direction) const;
    // The height of the geometry above (x, z) in the instance's space, -1 when none; the base answers -1.
    virtual float GetHeightAt(float x, float z) const;
    // The stored corners of the bounding box.
    virtual const CVector3& GetBoxMax() const { return m_boxMax; }
    virtual const CVector3& GetBoxMin() const { return m_boxMin; }
    // Whether an instance at the position is seen by the camera; the base answers true.
    virtual bool IsInView(const CVector3& position, const CCamera* camera) const;
    // Binds the effect handles again after the effects were reloaded; the base does nothing.
    virtual void RebindEffects();
    // Whether instances animate; the base answers false.
    virtual bool UsesAnimation() const;
    // The squared distance from the camera beyond which instances are not drawn; the base answers the
    // largest finite float (never culled by distance).
    virtual float GetCullDistanceSquared() const;

    const CVector3& GetSphereCenter() const { return m_sphereCenter; }
    float GetSphereRadius() const { return m_sphereRadius; }

protected:
    CVector3 m_boxMin;
    CVector3 m_boxMax;
    CVector3 m_sphereCenter;
    float m_sphereRadius = 0.0f;
};
