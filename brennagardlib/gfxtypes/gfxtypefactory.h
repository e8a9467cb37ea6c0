// CGfxTypeFactory: the table of keywords of the ".gfx" files and the classes they make.
#pragma once

#include <vector>

class CGraphics;
class CPersistent;

// Makes a new type (a CGfxType or a CFontTypeBase, owned by the caller) for the graphics object.
typedef CPersistent* (*GfxTypeCreator)(CGraphics& graphics);

// The keyword ids the graphics object's factory answers, each with the creator of its class. A keyword
// without a creator makes nothing (its block is reported and skipped). Registering a keyword again
// replaces its creator, so the game may take the place of an engine class.
class CGfxTypeFactory {
public:
    CGfxTypeFactory();
    void Register(int keywordId, GfxTypeCreator creator);
    // The creator of the keyword, or null.
    GfxTypeCreator Find(int keywordId) const;
    // A new type of the keyword with its kind set to the keyword id, or null when none is registered.
    CPersistent* Create(CGraphics& graphics, int keywordId) const;

private:
    // Creators indexed by keyword id.
    std::vector<GfxTypeCreator> m_creators;
};

// Registers every engine type class that exists (sprites, flares, gun smoke, particles, arrows, ...).
// Each class of the engine's types adds its line here (enginegfxtypes.cpp); the game registers its own
// in its graphics subclass.
void RegisterEngineGfxTypes(CGfxTypeFactory& factory);
