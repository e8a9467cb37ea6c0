// The map's forward declarations: what other directories need of the map without its class headers.
#pragma once

#include <cstdint>

class CAdjacency;
class CConditionBlock;
class CContinent;
class CMap;
class CModifier;
class CModifierType;
class CNamedModifier;
class CProvince;
class CProvinceModifier;
class CProvinceTemplate;
class CRegion;
class CStaticModifierManager;
class CTerrain;
class CTerrainDefinition;
class CTimedModifier;
class CTimedModifierList;
class CTriggeredModifier;
class CTriggeredModifierManager;
struct SProvinceClimate;
struct SProvincePath;
struct SWorldPoint;
