// CMapFlagEntity: one map banner, a pole instance and a flag instance moved, shown and hidden together.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/gfxtypes/gfxobject3d.h"

class CBannerType;
class CGraphics;
class CTitle;

// What a banner's part may do with the title it stands for (a flag model picks its colours and atlas
// cell). Parts that do not implement it do nothing with the title.
class CTitleBearer {
public:
    virtual ~CTitleBearer() = default;
    // True when the part took the title.
    virtual bool TakeTitle(const CTitle* title) = 0;
};

// The instance of a banner type. It owns its two parts: showing, hiding, values, attaching and every
// transform change go to both. It is itself a title bearer: the flag is asked first, then the pole.
class CMapFlagEntity : public CGfxObject3D, public CTitleBearer {
public:
    // Takes over both parts (neither may be null).
    CMapFlagEntity(CGraphics* graphics, CBannerType* type, CSceneObject* pole, CSceneObject* flag);
    // Destroys the flag, then the pole, through the graphics object.
    ~CMapFlagEntity() override;

    // A hidden entity takes one use of the banner type and shows both parts; a shown one changes nothing.
    void Show() override;
    // A shown entity gives its use back and hides both parts; a hidden one changes nothing.
    void Hide() override;
    bool IsShown() const override { return m_shown; }
    // Passes the value to both parts.
    void SetValue(int32_t value) override;
    // Detaches both parts from wherever they hang and attaches them to the parent; returns the parent.
    CSceneObject* AttachTo(CSceneObject* parent) override;
    // Passes the animation to both parts; true.
    bool SetAnimation(const std::string& name, int32_t value) override;
    void StartAnimation(int32_t value) override;

    // Transform changes: the entity's own, then copied to both parts.
    void Translate(const CVector3& v) override;
    void Rotate(float aboutX, float aboutY, float aboutZ) override;
    void SetRotationX(float angle) override;
    void SetRotationY(float angle) override;
    void SetRotationZ(float angle) override;
    void SetScale(float scale) override;
    void SetLocalMatrix(const CMatrix44& matrix) override;
    void SetTransform(float aboutX, float aboutY, float aboutZ, const CVector3& v) override;
    void MultiplyLocal(const CMatrix44& matrix) override;
    void SetPosition3D(const CVector3& v) override;
    void UpdateWorldMatrix() override;

    // The flag first, then (when the flag does not take it) the pole; true when either took it.
    bool TakeTitle(const CTitle* title) override;
    // Sets the entity's local matrix on both parts and copies its world matrix into both.
    void CopyTransform();

    CSceneObject* GetPole() const { return m_pole; }
    CSceneObject* GetFlag() const { return m_flag; }
    CBannerType* GetBannerType() const { return m_bannerType; }

private:
    CGraphics* m_graphics;
    CBannerType* m_bannerType;
    CSceneObject* m_pole;
    CSceneObject* m_flag;
    uint32_t m_value = 0;
};
