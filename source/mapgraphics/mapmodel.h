// CMapModelBase and CMapModel: a scene node on the map that owns one instance made by type name (the
// province code's buildings under construction), shows and hides it, starts its motions, picks it, paints
// it in a title's colours and follows its place and its province's holder.
#pragma once

#include <functional>
#include <string>

#include "brennagardlib/graphics/sceneobject3d.h"

class CLandedTitle;
class CScene;

class CMapModelBase : public CSceneObject3D {
public:
    // The operations the models of the map answer.
    virtual CSceneObject* GetInstance() const = 0;
    virtual void OnProvinceChanged() = 0;
    virtual void OnPlacementChanged(float x, float y, float z) = 0;
    virtual int32_t GetState() const = 0;
    virtual bool IsBusy() const = 0;

    const std::string& GetModelName() const { return m_modelName; }
    void SetModelName(const std::string& name) { m_modelName = name; }

private:
    std::string m_modelName;
};

class CMapModel : public CMapModelBase {
public:
    // Where a title's flag lies in the game's flag atlas: offset and size, false when it has none.
    using FlagPlaceFinder = std::function<bool(const CLandedTitle& title, float offset[2], float size[2])>;

    // When the graphics object knows the object type, its instance is made in the scene, moved under the
    // model, started on "idle" and hidden; the model's rotation about y becomes 0.
    CMapModel(const std::string& typeName, CGraphics* graphics, CScene* scene, void* mapData);
    // The instance goes through the graphics object with the model's scene.
    ~CMapModel() override;

    void Show() override;
    void Hide() override;
    // The ray (x, y, z) moved into the space of the matrix's inverse, then the instance's IntersectRay;
    // -1.0 without an instance.
    float Intersect(float x, float y, const CMatrix44& view, float vx, float vy, float vz, int32_t value,
                    int32_t mode) override;
    // The instance's SetAnimation; true.
    bool SetAnimation(const std::string& name, int32_t value) override;

    CSceneObject* GetInstance() const override { return m_instance; }
    // The province's holder changed: the model shows the colours of the title it was last given again
    // (nothing before ShowTitleColors).
    void OnProvinceChanged() override;
    // The model's place on the map moved: the model and its instance stand at the point, turned as
    // before.
    void OnPlacementChanged(float x, float y, float z) override;
    int32_t GetState() const override { return 0; }
    bool IsBusy() const override { return false; }
    // The title's two colours go to the instance's colour entries 0 and 1 (those that exist); with the
    // flag, the custom colours become the title's place in the flag atlas and the first binding of the
    // instance's type draws the "flagmap" texture.
    void ShowTitleColors(const CLandedTitle& title, bool withFlag);
    // Whether the camera sees the instance (false without one).
    bool TestInCamera(const CCamera& camera) const;

    // The flag atlas' answer for ShowTitleColors; none until the map's flags exist.
    static void SetFlagPlaceFinder(FlagPlaceFinder finder);
    // The map data the province code handed over (not owned).
    void* GetMapData() const { return m_mapData; }

private:
    CGraphics* m_graphics;
    CScene* m_scene;
    void* m_mapData;
    CSceneObject* m_instance = nullptr;
    const CLandedTitle* m_title = nullptr;
    bool m_withFlag = false;
};
