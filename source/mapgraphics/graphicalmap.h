// CGraphicalMap: the 3D map on screen: its scenes, the map renderer and its textures, the province
// icon sets, the straits and the static objects, run by the interface state that shows the map.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/graphics/devicelistener.h"
#include "brennagardlib/graphics/scene.h"
#include "brennagardlib/graphics/vector3.h"
#include "brennagardlib/gui/membercallback.h"
#include "source/map/maprenamelistener.h"
#include "source/mapgraphics/mapiconframe.h"
#include "source/mapgraphics/mapname.h"
#include "source/mapgraphics/mapstaticobject.h"

class CBitmapFont;
class CCamera;
class CCharacter;
class CConstruction;
class CFlagTextureMap;
class CGraphics;
class CGuiCallback;
class CProvince;
class CTooltip;
class CMap;
class CMapCameraControl;
class CMapModeSubject;
class CMapModel;
class CMapPostProcess;
class CMapRenderer;
class CMapTextures;
class CProvinceMapIcons;
class CProvincePlacements;
class CStraits;
class CViewport;

// Made once after the map; published through GetInstance while it lives. It installs its icon sets as
// the map's placement store, so that CMap::LoadPositions reads the positions file into them and builds
// the straits. Per frame the owning state calls, in this order: Update (while the device is usable);
// then, when the frame may be drawn, PrepareRender, the scene's begin and clear, Render, its own scene
// and RenderSkyAndPostEffects. It listens to renames: a renamed province or title has the names on
// the map rebuilt at the next Update.
class CGraphicalMap : public CDeviceListener, public CMapRenameListener {
public:
    static constexpr int32_t SCENE_COUNT = 10;
    // The colouring types of the province texture: 0 (plain terrain) .. 19.
    static constexpr int32_t MAP_MODE_COUNT = 20;
    // The light type of scenes 0, 1 and 5.
    static const char* const LIGHT_TYPE;

    // Builds everything in order: scenes and their lights, the icon sets, the renderer's load steps
    // (with the map's topology and textures), the device listener, then the static objects file.
    CGraphicalMap(CGraphics& graphics, CMap& map);
    ~CGraphicalMap() override;
    CGraphicalMap(const CGraphicalMap&) = delete;
    CGraphicalMap& operator=(const CGraphicalMap&) = delete;

    // The graphical map while one exists, else null.
    static CGraphicalMap* GetInstance();

    // The camera of the state that shows the map (not owned; null until set).
    void SetCamera(CMapCameraControl* camera) { m_camera = camera; }
    CMapCameraControl* GetCamera() const { return m_camera; }
    // The view that turns screen points into pick rays (not owned).
    void SetPickCamera(CViewport* view) { m_pickView = view; }
    CViewport* GetPickCamera() const { return m_pickView; }
    int32_t GetMapWidth() const { return m_mapWidth; }
    int32_t GetMapHeight() const { return m_mapHeight; }
    // The icon set of a province index; null outside 0 .. count - 1.
    CProvinceMapIcons* GetProvinceIcons(int32_t index) const;
    int32_t GetProvinceIconCount() const;
    // Reads the map's positions file into the icon sets, lays them out and builds the straits.
    void LoadProvincePositions();
    bool SaveProvincePositions();
    // Builds the straits from the map's adjacencies again.
    void BuildStraits();
    // Drops the static objects, then reads the file (a missing file: none, silently) and makes their
    // objects in scene 0.
    void LoadStaticObjects(const std::string& path);
    // The colouring type of the province texture (0: the plain terrain map; 1..19 colour the provinces);
    // answers the renderer's result. Out-of-range types are ignored (false).
    bool RefreshProvinceColors(int32_t mode);
    int32_t GetProvinceColorMode() const { return m_colorMode; }
    // Draws the plain terrain again (colouring mode 0); the province colours are kept for a later mode.
    void ShowTerrain() { m_colorMode = 0; }
    // The object that colours the provinces in colouring type 18 (not owned; null: none); the next
    // refresh of the colours uses it.
    void SetMapModeSubject(CMapModeSubject* subject);
    // The label mode (see EMapLabelMode): nothing when it is the current one, else the group labels of
    // the new mode are built (mode 4 and others: none, the province names show).
    void SetMapMode(int32_t mode);
    int32_t GetMapMode() const { return m_labelMode; }
    // Builds the current label mode's groups again (nothing in mode 4).
    void RefreshMapMode();
    // Builds the groups again when the mode is the current one.
    void RefreshMapModeIfCurrent(int32_t mode);
    // One name per land province: curved where the name anchor is not turned, else straight along it.
    void BuildProvinceNames();
    // Debug: the province names become the one name of the province (1 .. count - 1); else none.
    void ShowSingleProvinceName(int32_t index);
    const CMapNameList& GetProvinceNames() const { return m_provinceNames; }
    const CMapNameList& GetGroupLabels() const { return m_groupLabels; }
    // The font of the names ("mapfont"; null when no such font exists).
    CBitmapFont* GetMapFont() const { return m_mapFont; }
    // The selected province, whose borders are drawn apart (-1: none).
    void SetSelectedProvince(int32_t id) { m_selectedProvince = id; }
    int32_t GetSelectedProvince() const { return m_selectedProvince; }

    // The per-frame pass: the province icon sets are updated from the icon frame (shields, castles,
    // armies, markers, panels), then the static objects and icons in the frustum and within their cull
    // distance are queued in scene 0, and the panels placed are stacked by depth, the nearest on top.
    // Nothing until a camera is set.
    void Update(const CViewport& view, float frameSeconds);
    // What the icons read of the game and the screen this frame (copied; see SMapIconFrame).
    void SetIconFrame(const SMapIconFrame& frame) { m_iconFrame = frame; }
    const SMapIconFrame& GetIconFrame() const { return m_iconFrame; }
    // The panels the last Update placed, nearest last.
    const std::vector<SMapIconEntry>& GetPlacedPanels() const { return m_panels; }
    // The tooltip of an element of an army or battle panel (see the .cpp); an empty one for others.
    CTooltip& GetMapIconTooltip(CTooltip& out, const CGuiElement* element) const;
    // A click on a panel's shield: the player's army is selected alone or deselected; another's asks
    // for the relations view of its owner once the game has started.
    void OnArmyShieldClicked(CGuiElement* element);
    // Closes every panel the icons placed (the GUI that made them is about to go).
    void ReleasePanels();
    // The callback every panel shield carries (its click handler is OnArmyShieldClicked).
    CGuiCallback* GetShieldCallback() { return &m_shieldCallback; }

    // ---- Picking (graphicalmappicking.cpp) ----
    // What a click found: an object of the selectable list, else the province under the point, else
    // nothing.
    struct SPick {
        CMapObject* object = nullptr;
        CProvince* province = nullptr;
    };
    // The selectable map object whose icon the ray through the screen point hits (the pick camera's
    // view). Without cycling the objects are tested from the first; with cycling and exactly one
    // selected object of the list, from the one after it round to itself. With allArmies every army of
    // every province is tried next; then the province under the point. When no icon of the list is hit,
    // the army of the list whose figure stands nearest the point on screen, within ARMY_PICK_RADIUS
    // pixels, is picked: far out a figure is too small to hit.
    SPick PickObjectAt(int32_t x, int32_t y, const std::vector<CMapObject*>& selection, bool cycle,
                       bool allArmies) const;
    static constexpr float ARMY_PICK_RADIUS = 8.0f;
    // The province under the screen point (the pick camera's view), or null.
    CProvince* GetProvinceAt(int32_t x, int32_t y) const;
    // The selectable objects of the kind (0: armies) whose icon's box reaches inside the four side
    // planes of the selection frustum (a camera over the selection box), in list order.
    std::vector<CMapObject*>& CollectObjectsInFrustum(std::vector<CMapObject*>& out, const CCamera& frustum,
                                                      int32_t kind) const;
    // The unit slot icon of an army in its province's set, or null.
    CSceneObject* FindArmyIcon(const CUnit& army) const;
    // The army of the objects whose figure's foot lies nearest the screen point, within
    // ARMY_PICK_RADIUS pixels, or null.
    CMapObject* NearestArmyOnScreen(const std::vector<CMapObject*>& objects, int32_t x, int32_t y,
                                    const CCamera& camera, int32_t width, int32_t height) const;

    CGraphics& GetGraphics() const { return m_graphics; }
    const CMap* GetMap() const { return &m_map; }
    // The terrain height at the map point (x, z), without the water clamp.
    float GetTerrainHeight(float x, float z) const;
    // The coat-of-arms atlas of the game's graphics; null on a plain graphics object.
    CFlagTextureMap* GetFlagTextureMap() const;
    // The renderer's level of detail and underwater image for the frame.
    void PrepareRender(const CViewport& view);
    // The map passes, then scene 0 through the view.
    void Render(CViewport& view);
    // The sky, then the post-processing of the frame (under draw_postfx and draw_bloom).
    void RenderSkyAndPostEffects(const CViewport& view);
    // Recompiles the effects, and reads the static objects again.
    void Reload();

    void OnLostDevice() override;
    void OnResetDevice() override;
    // Take note only: the names are rebuilt at the next Update (renames may come from any thread, and
    // a save's many renames cost one rebuild).
    void OnProvinceRenamed(int32_t /*provinceId*/) override { m_provinceNamesStale = true; }
    void OnTitleRenamed() override { m_groupLabelsStale = true; }
    // Rebuilds the province names and the current label mode's labels when a rename made them stale.
    void RebuildRenamedNames();

    CScene& GetScene(int32_t index) { return m_scenes[index]; }
    CMapRenderer& GetRenderer() { return *m_renderer; }
    CMapTextures& GetTextures() { return *m_textures; }
    CMapPostProcess& GetPostProcess() { return *m_postProcess; }
    const CStraits& GetStraits() const { return *m_straits; }
    const std::vector<CMapStaticObject>& GetStaticObjects() const { return m_staticObjects; }
    // The number of objects the last Update queued.
    int32_t GetQueuedCount() const { return m_queued; }

    // ---- Constructions (constructionmodels.cpp) ----
    // What a province's construction in progress shows: the model of the type "build" at the province's
    // place (moved by 7 in x and z), in its county's colours, and the "construction_bar" over it at the
    // construction's progress.
    struct SConstructionModel {
        const CConstruction* construction = nullptr;
        CMapModel* model = nullptr;
        CSceneObject* bar = nullptr;
        const CCharacter* owner = nullptr;
        CVector3 place;
        int32_t progress = -1;
    };
    // The province's, or null while it builds nothing.
    const SConstructionModel* GetConstructionModel(int32_t provinceId) const;

private:
    // Hands the renderer the province bitmap, ids, sea flags, heights, border kinds and the selection.
    void ConnectBorders();
    // Hands the renderer the forest source and the tree pass's textures.
    void ConnectForest();
    void CreateLights();
    SMapNameContext NameContext() const;
    // Province names, or group labels when there are some and the eye is high enough.
    void RenderNames(const CViewport& view);
    void DestroyStaticObjects();
    // Updates every province's icon set and queues its visible objects.
    void UpdateProvinceIcons(const CViewport& view, float frameSeconds, const CVector3& eye);
    // Queues one object when it is in view (arrows: always).
    void QueueIcon(CSceneObject* object, const CCamera& camera, const CVector3& eye);
    // Stacks the panels placed this frame by depth: the farthest first, the nearest drawn on top.
    void StackPanels();
    // The constructions' models: made for a province's construction in progress, gone with it, moved
    // with the province's place, repainted when the province changes hands, the bar at the progress;
    // queued when in view.
    void UpdateConstructionModels(const CCamera& camera, const CVector3& eye);
    void ReleaseConstructionModel(SConstructionModel& record);

    CGraphics& m_graphics;
    CMap& m_map;
    CMapCameraControl* m_camera = nullptr;
    CViewport* m_pickView = nullptr;
    CScene m_scenes[SCENE_COUNT];
    int32_t m_mapWidth = 0;
    int32_t m_mapHeight = 0;
    int32_t m_colorMode = 0;
    int32_t m_labelMode = 4;
    CBitmapFont* m_mapFont = nullptr;
    CMapNameList m_provinceNames;
    CMapNameList m_groupLabels;
    std::atomic<bool> m_provinceNamesStale{false};
    std::atomic<bool> m_groupLabelsStale{false};
    int32_t m_selectedProvince = -1;
    int32_t m_queued = 0;
    std::unique_ptr<CProvincePlacements> m_placements;
    std::unique_ptr<CMapTextures> m_textures;
    std::unique_ptr<CStraits> m_straits;
    std::unique_ptr<CMapRenderer> m_renderer;
    std::unique_ptr<CMapPostProcess> m_postProcess;
    std::vector<CMapStaticObject> m_staticObjects;
    std::string m_staticPath;
    SMapIconFrame m_iconFrame;
    std::vector<SMapIconEntry> m_panels;
    // By province id.
    std::vector<SConstructionModel> m_constructionModels;
    CMemberCallback<CGraphicalMap> m_shieldCallback;
};
