// The map's forward declarations: what other directories need of the map without its class headers.
#pragma once

#include <cstdint>

class CAdjacency;
class CContinent;
class CMap;
class CModifier;
class CModifierType;
class CProvince;
class CProvinceModifier;
class CProvinceTemplate;
class CRegion;
class CTerrain;
class CTerrainDefinition;
struct SProvinceClimate;
struct SProvincePath;
struct SWorldPoint;
