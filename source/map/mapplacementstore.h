// CMapPlacementStore: the map graphics' side of the map's positions file.
#pragma once

#include <string>

// What the map asks of the graphical map's province icon sets: read and write the placement of their
// anchors in the positions file and build the strait graphics. The map graphics install one
// (CMap::SetPlacementStore) while a graphical map exists; the map itself only knows the file's path.
class CMapPlacementStore {
public:
    virtual ~CMapPlacementStore() = default;
    // Reads the file at the path when it exists (bad entries are logged with file and line and skipped)
    // and lays out every icon set, also when the file is missing.
    virtual void LoadPositions(const std::string& path) = 0;
    // Writes the placement of every province to the path; false when the file could not be written.
    virtual bool SavePositions(const std::string& path) const = 0;
    // Builds the strait graphics from the map's adjacencies, after the positions were read.
    virtual void BuildStraits() = 0;
};
