// The military's ids, enums and forward declarations: what other directories need of units, wars and
// rebel factions without their class headers.
#pragma once

#include <cstdint>

class CMapObject;
class CRebelFaction;
class CUnit;
class CWar;

// Id type of rebel factions.
constexpr int32_t ID_TYPE_REBEL_FACTION = 39;
// Id types of units and of their regiments.
constexpr int32_t ID_TYPE_UNIT = 41;
constexpr int32_t ID_TYPE_REGIMENT = 42;

// Kinds of map objects.
enum : int32_t {
    MAP_OBJECT_UNIT = 0,
};
