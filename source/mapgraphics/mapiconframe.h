// SMapIconFrame: what the per-frame update of the map icons reads of the game and of the screen that
// shows the map; SMapIconEntry: one panel of the frame's depth-sorted list.
#pragma once

#include <cstdint>
#include <functional>

#include "brennagardlib/core/list.h"

class CCharacter;
class CCombatManager;
class CGui;
class CGuiElement;
class CMapObject;
class CSceneObject;
class CSelectionList;
class CUnit;

// Filled by the interface state that shows the map, once before the map's Update (the graphical map sits
// below the game state and the screens, so they hand it what it needs). Pointers are not owned; each may
// be null, which leaves the parts that need it out (no player: no shields of his own, no GUI: no panels).
struct SMapIconFrame {
    // The local player character.
    CCharacter* player = nullptr;
    // Armies are shown (the front end clears it, the other interface states set it).
    bool showArmies = true;
    // Action icons of the player's courtiers are shown.
    bool showActions = true;
    // The game has started (a foreign shield's click asks for the relations view only then).
    bool gameStarted = false;
    // The province the nudge tool has selected (0: none); it shows the sample action icon.
    int32_t nudgeProvince = 0;
    // The GUI that makes the panels, and the scene node of the interface state's root window they hang
    // under (null: the GUI root).
    CGui* gui = nullptr;
    CSceneObject* panelParent = nullptr;
    // The player's selection and the game state's selectable map objects (kind 0: armies).
    CSelectionList* selection = nullptr;
    const CList<CMapObject*>* selectable = nullptr;
    // The combats, to tell a battle panel's combat still running.
    const CCombatManager* combats = nullptr;
    // Opens the view of the relations with a foreign army's owner (none: the wish is logged).
    std::function<void(CCharacter*)> openRelations;
};

// A panel placed this frame and its projected depth.
struct SMapIconEntry {
    CGuiElement* element = nullptr;
    float depth = 0.0f;
};
