// Ids, constants and forward declarations of the front end: the menu panels, the network mode, the game
// setup's map views and the button states.
#pragma once

#include <cstdint>
#include <string>

class CFrontEnd;
class CFrontEndHost;
class CFrontEndView;
class CGameSetup;
class CMainMenuPanel;
class CMenuPanel;

// An element of the front end's windows as the panels see it: its type name, its path when it is
// bound ("" otherwise) and its user value.
struct SFrontEndElement {
    std::string name;
    std::string path;
    int32_t userValue = 0;
};

// The fixed slots of the front end's panels (1 and 6 stay empty).
enum EFrontEndPanel : int32_t {
    PANEL_MAIN_MENU = 0,
    PANEL_SETTINGS = 2,
    PANEL_GAME_SETUP = 3,
    PANEL_MULTIPLAYER = 4,
    PANEL_LOBBY = 5,
    PANEL_CREDITS = 7,
    PANEL_COUNT = 8,
};

// The process-wide network mode.
enum ENetworkMode : int32_t {
    NETWORK_SINGLE_PLAYER = 0,
    NETWORK_HOST = 1,
    NETWORK_CLIENT = 2,
};

// The game setup's map views (the user values of its five map-view buttons).
enum EMapView : int32_t {
    MAP_VIEW_CLANS = 0,
    MAP_VIEW_DAIMYOS = 1,
    MAP_VIEW_CHARACTERS = 2,
    MAP_VIEW_TERRAIN = 3,
    MAP_VIEW_DIPLOMACY = 4,
    MAP_VIEW_PLAYERS = 5,
};

// Button states the screens set.
constexpr int32_t BUTTON_NORMAL = 0;
constexpr int32_t BUTTON_DISABLED = 3;
// Sprite frames of a tab button.
constexpr int32_t TAB_FRAME_CHOSEN = 2;
constexpr int32_t TAB_FRAME_OTHER = 1;
// Mouse cursors.
constexpr int32_t CURSOR_NORMAL = 0;
constexpr int32_t CURSOR_BUSY = 1;
