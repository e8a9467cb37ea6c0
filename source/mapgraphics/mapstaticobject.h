// CMapStaticObject: one decorative object of the map's static objects file.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/script/persistent.h"

class CGraphics;
class CScene;
class CSceneObject;

// A record of the static objects file: the name of an object type of the ".gfx" files, a position, a
// rotation (kept, not applied) and a uniform scale. The scene object is made into a scene by
// CreateInstance and belongs to that scene; the record only points at it.
class CMapStaticObject : public CDefinitionReader {
public:
    // Keys of the record: "type" (a text), "position" and "rotation" (3 numbers each), "scale" (a
    // number). A value that is no number, numbers beyond the three and unknown keys are recorded as
    // errors of the parser (logged with file and line by the reader) and skipped.
    void ReadField(CParser& parser, int keyId) override;

    // Makes the scene object of the type into the scene: world matrix = the type's local matrix with
    // its axes scaled by the scale and its translation row at the position, then the scale itself. A
    // type the ".gfx" files do not define is logged with the record's file and line and no object is
    // made. True when the object exists afterwards.
    bool CreateInstance(CGraphics& graphics, CScene& scene);

    std::string m_type;
    CSceneObject* m_object = nullptr;
    float m_position[3] = {};
    float m_rotation[3] = {};
    float m_scale = 0.0f;
    // Where the record's block starts, for the log.
    std::string m_file;
    int32_t m_line = 0;
};
