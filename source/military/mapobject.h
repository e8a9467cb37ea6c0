// CMapObject: an object that the local player's map shows (units among them), with its kind.
#pragma once

#include <cstdint>

#include "source/military/militarytypes.h"

// The interface of the objects that the game state lists for the local player's map.
class CMapObject {
public:
    virtual ~CMapObject() = default;
    // The kind of the object (MAP_OBJECT_UNIT for units).
    virtual int32_t GetMapObjectKind() const = 0;
};
