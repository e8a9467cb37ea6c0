// The engine's graphical type classes and the keywords of the ".gfx" files that make them.
#include "brennagardlib/gfxtypes/gfxtypefactory.h"

// Keywords whose classes come with later parts of the engine (fonts, text sprites, charts, meshes,
// lights, animated models, ...) are not registered: their blocks are reported and skipped.
void RegisterEngineGfxTypes(CGfxTypeFactory& factory) { (void)factory; }
