// CProvinceMapIcons: the 3D icons standing on the map for one province, laid out from its placement
// record (four anchors with a height and a rotation each) kept in the map's positions file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "brennagardlib/graphics/vector3.h"
#include "brennagardlib/script/persistent.h"
#include "source/mapgraphics/mapiconframe.h"

class CCombat;
class CGraphicalMap;
class CProvince;
class CSceneObject;
class CUnit;
class CViewport;

// The icon set of one province. Anchor 0 holds the shield, the holding and two unit slots; anchor 1 the
// other unit slots; anchor 2 the action icons; anchor 3 the province-name label (its height is the
// name's scale). Twelve slots are laid out from the anchors (Layout); the per-frame update fills them:
// slot 0 the holder's shield, 1 the castle, 3 to 8 an army model per map-icon kind (with a weapon and a
// 2D panel), 9 to 11 the action icons of the player's courtiers. Objects live in scene 0 of the map and
// are recreated only when what they show changes.
class CProvinceMapIcons : public CDefinitionReader {
public:
    static constexpr int32_t ANCHOR_COUNT = 4;
    static constexpr int32_t SLOT_COUNT = 12;
    // The height of the terrain at a point of the map plane (x, z), without the water clamp.
    typedef std::function<float(float x, float z)> HeightFunction;

    // The default placement around the province's map position: anchors 0, 2 and 3 at it, anchor 1 at
    // (x + 10, y - 6); heights 0, 0, 0, 20; rotations 0.
    CProvinceMapIcons(float x, float y);
    ~CProvinceMapIcons() override;

    // Computes the world position and rotation of every slot from its anchor, the anchor's rotation
    // and height and the terrain height below the slot.
    void Layout(const HeightFunction& terrainHeight);

    // The placement record in the positions file: "position" (x then y of anchors 0 to 3), "rotation"
    // and "height" (4 numbers each). Values a list does not give keep their old value, but a "position"
    // list replaces all four anchors (missing values become 0). A value that is no number, values beyond
    // the field's length and unknown keys are recorded as errors (logged with file and line by the
    // reader) and skipped.
    void ReadField(CParser& parser, int keyId) override;
    // Appends the record's block statements (position, rotation, height; each number with three
    // decimals), one a line, each line indented by a tab.
    void AppendFields(std::string& text) const;

    // Setters of the nudge tool (anchor index 0..3; others are ignored).
    void SetAnchorPosition(int32_t anchor, float x, float y);
    void SetAnchorHeight(int32_t anchor, float height);
    void SetAnchorRotation(int32_t anchor, float rotation);

    float GetAnchorX(int32_t anchor) const { return m_anchors[Index(anchor)][0]; }
    float GetAnchorY(int32_t anchor) const { return m_anchors[Index(anchor)][1]; }
    float GetAnchorHeight(int32_t anchor) const { return m_heights[Index(anchor)]; }
    float GetAnchorRotation(int32_t anchor) const { return m_rotations[Index(anchor)]; }
    const CVector3& GetSlotPosition(int32_t slot) const { return m_slotPositions[SlotIndex(slot)]; }
    float GetSlotRotation(int32_t slot) const { return m_slotRotations[SlotIndex(slot)]; }

    int32_t GetProvinceId() const { return m_provinceId; }

    // ---- The per-frame objects (provincemapiconsframe.cpp) ----

    // A marker (arrow, ring, occupation) placed for an army of the province, known by (kind, sub-index,
    // army); kept while some frame marks it used.
    struct SMarker {
        int32_t kind = 0;
        int32_t subIndex = 0;
        CUnit* army = nullptr;
        CSceneObject* object = nullptr;
        bool used = false;
    };

    // The frame's update: shield, armies (while the frame shows them; else their models go), action
    // icons, castle, then the markers nobody used are swept. Panels placed are appended to the list.
    void UpdateProvinceIcons(CGraphicalMap& map, const CProvince& province, const SMapIconFrame& frame,
                             float seconds, const CViewport* camera, std::vector<SMapIconEntry>& list);
    // Rebuilds the shield of slot 0 for the coat-of-arms key (atlas slot; -1 none) and title tier (0 none).
    void SetShield(int32_t key, CGraphicalMap& map, int32_t tier);
    // The castle of the province's holding level in slot 1 (none at level 0).
    void UpdateHoldingIcon(const CProvince& province, CGraphicalMap& map);
    // The action icons of the player's courtiers acting in the province; answers the number placed.
    int32_t UpdateActionIcons(CGraphicalMap& map, const CProvince& province, const SMapIconFrame& frame);
    // Hides and destroys the slot's object and stores the new one at the slot position.
    void SetSlotObject(int32_t slot, CSceneObject* object, CGraphicalMap& map);
    // Hides and destroys the objects of all twelve slots.
    void ClearIcons(CGraphicalMap& map);
    // Everything the set made: slot objects, weapons, markers and panels (the map goes, or is rebuilt).
    // Panels are closed when closePanels is set, else only forgotten (their GUI is gone).
    void ReleaseAll(CGraphicalMap& map, bool closePanels);
    // Closes the panels (or forgets them when the GUI that made them is gone).
    void ReleasePanels(bool close);
    SMarker* FindMarker(int32_t kind, int32_t subIndex, const CUnit* army);
    // Places the object on the terrain at the map point (x, z), shows it and appends a used marker.
    void AddMarker(int32_t kind, int32_t subIndex, CUnit* army, CSceneObject* object, float x, float z,
                   CGraphicalMap& map);
    // Removes the markers no one marked used this frame, destroying their objects; the rest keep order.
    void SweepMarkers(CGraphicalMap& map);
    CSceneObject* GetSlotObject(int32_t slot) const { return m_slotObjects[SlotIndex(slot)]; }
    // The weapon of unit slot 3..8 (null elsewhere).
    CSceneObject* GetWeapon(int32_t slot) const;
    CGuiElement* GetMapIcon(int32_t slot) const { return m_mapIcons[SlotIndex(slot)]; }
    const std::vector<SMarker>& GetMarkers() const { return m_markers; }
    int32_t GetShieldKey() const { return m_shieldKey; }
    int32_t GetShieldTier() const { return m_shieldTier; }

    // ---- The armies and their panels (armymapicons.cpp) ----

    // The army models of the province's six map-icon kinds, their weapons, facing, rings, occupation
    // markers, the player's movement arrows, and the panels.
    void UpdateArmyIcons(CGraphicalMap& map, const CProvince& province, const SMapIconFrame& frame,
                         float seconds, const CViewport* camera, std::vector<SMapIconEntry>& list);
    // Places the panel of the ".gui" window type at the screen point of the world point (made on first
    // use); false, the panel released, behind the camera or at its far end; false, hidden, off screen.
    static bool PlaceMapIcon(CGuiElement*& icon, const CViewport* camera, const SMapIconFrame& frame,
                             const char* typeName, const CVector3& point, int32_t width, int32_t height,
                             std::vector<SMapIconEntry>& list);
    // Closes the panel (the GUI deletes it) and clears the slot.
    static void ReleaseMapIcon(CGuiElement*& icon);
    void UpdateArmyPanel(CGraphicalMap& map, int32_t slot, CUnit& army, const SMapIconFrame& frame,
                         const CVector3& point, const CViewport* camera, std::vector<SMapIconEntry>& list);
    void UpdateBattlePanel(CGraphicalMap& map, int32_t slot, CCombat& combat, const SMapIconFrame& frame,
                           const CVector3& point, const CViewport* camera, std::vector<SMapIconEntry>& list);
    void SetProvinceId(int32_t id) { m_provinceId = id; }

    // Reads the numbers of a list block whose "{" was consumed into values[0..capacity). A value that is
    // no number keeps its place and the old value; values beyond the capacity are skipped. Both are
    // recorded as "Malformed" (once for the surplus). The static objects file reads its lists the same way.
    static void ReadNumbers(CParser& parser, float* values, int32_t capacity);

    // The text of a number in the positions file: floor((v + 0.0005) x 1000) thousandths with three
    // decimals ("-0.500", "12.000").
    static std::string FormatNumber(float value);

private:
    static int32_t Index(int32_t anchor) { return anchor >= 0 && anchor < ANCHOR_COUNT ? anchor : 0; }
    static int32_t SlotIndex(int32_t slot) { return slot >= 0 && slot < SLOT_COUNT ? slot : 0; }

    // Creates an object of the type in scene 0 and shows it; null (logged once per name) for a type no
    // ".gfx" file defines.
    static CSceneObject* CreateIconObject(CGraphicalMap& map, const std::string& typeName);
    static void DestroyIconObject(CGraphicalMap& map, CSceneObject*& object);

    int32_t m_provinceId = 0;
    CSceneObject* m_slotObjects[SLOT_COUNT] = {};
    CSceneObject* m_weapons[6] = {};
    std::vector<SMarker> m_markers;
    int32_t m_shieldKey = -1;
    int32_t m_shieldTier = 0;
    CGuiElement* m_mapIcons[SLOT_COUNT] = {};
    CVector3 m_slotPositions[SLOT_COUNT];
    float m_slotRotations[SLOT_COUNT] = {};
    float m_heights[ANCHOR_COUNT] = {};
    float m_anchors[ANCHOR_COUNT][2] = {};
    float m_rotations[ANCHOR_COUNT] = {};
};
