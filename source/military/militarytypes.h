// The military's ids, enums and forward declarations: what other directories need of units, regiments,
// wars and rebels without their class headers.
#pragma once

#include <cstdint>

class CAgent;
class CArmy;
class CCombat;
class CCombatManager;
class CMapObject;
class CNullUnit;
class CRebelFaction;
class CRebelType;
class CRebelTypeDatabase;
class CSubUnit;
class CSubUnitType;
class CSubUnitTypeDatabase;
class CUnit;
class CUnitList;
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

// The categories of regiment types; a levy counts its troops in the same order.
enum ERegimentCategory : int32_t {
    REGIMENT_INFANTRY = 0,
    REGIMENT_CAVALRY = 1,
    REGIMENT_ARQUEBUSIERS = 2,
    REGIMENT_CATEGORY_COUNT = 3,
};
