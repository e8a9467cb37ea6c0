// CGfxTypeFactory: the table of keywords of the ".gfx" files and the classes they make.
#pragma once

#include <vector>

class CGraphics;
class CDefinitionReader;

// Makes a new type (a CGfxType or a CFontTypeBase, owned by the caller) for the graphics object.
typedef CDefinitionReader* (*GfxTypeCreator)(CGraphics& graphics);

// The keyword ids the graphics object's factory answers, each with the creator of its class. A keyword
// without a creator makes nothing (its block is reported and skipped). Registering a keyword again
// replaces its creator, so the game may take the place of an engine class. Keywords of the ".gfx"
// format whose classes are not part of the program yet are declared: their blocks are valid data,
// reported as skipped rather than as errors.
class CGfxTypeFactory {
public:
    // Declares every keyword of the engine's types (fonts, sprites, texts, charts, meshes, lights,
    // particles, flares, arrows, animated models ...); none has a creator yet.
    CGfxTypeFactory();
    void Register(int keywordId, GfxTypeCreator creator);
    // Marks the keyword as one of the format's type keywords, with or without a class.
    void Declare(int keywordId);
    // True when the keyword is declared or registered.
    bool IsDeclared(int keywordId) const;
    // The creator of the keyword, or null.
    GfxTypeCreator Find(int keywordId) const;
    // A new type of the keyword with its kind set to the keyword id, or null when none is registered.
    CDefinitionReader* Create(CGraphics& graphics, int keywordId) const;

private:
    // Creators and declarations indexed by keyword id.
    std::vector<GfxTypeCreator> m_creators;
    std::vector<bool> m_declared;
};

// Registers every engine type class that exists (sprites, flares, gun smoke, particles, arrows, ...).
// Each class of the engine's types adds its line here (enginegfxtypes.cpp); the game registers its own
// in its graphics subclass.
void RegisterEngineGfxTypes(CGfxTypeFactory& factory);
