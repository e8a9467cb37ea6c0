// Fuzz target of the ".gfx" reader: any bytes are read as a ".gfx" file into a graphics object on the null
// render system, through the engine's type factory. Every stored type must be found by its name (or by a
// later type of the same name), and the phase operations and a device reset run over what was read.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/memoryfile.h"
#include "brennagardlib/gfxtypes/gfxtypetables.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/platform/nullrendersystem.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "fuzz/fuzzsupport.h"

namespace {

// Each type of the table is found by its name, as itself or as a type of the same name read later.
void CheckLookups(const CGfxTypeTables::TypeTable& table) {
    for (CGfxType* type : table.GetObjects()) {
        const CGfxType* found = table.Find(type->GetName());
        Check(found != nullptr && found->GetName() == type->GetName());
        Check(type->GetLoadType() >= GFX_LOAD_ALWAYS && type->GetLoadType() <= GFX_LOAD_INGAME);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CGraphicsSettings settings;
    CGraphics graphics(nullptr, settings, new platform::CNullRenderSystem());
    graphics.SetLossPause(0);
    CByteBuffer bytes(std::vector<uint8_t>(data, data + size));
    CParser parser(new CTextLexer(new CMemoryFile(&bytes, false, CFile::MODE_TEXT, false), true),
                   "UNNAMED_SESSION", true);
    graphics.ReadGfx(parser);
    CGfxTypeTables& types = graphics.GetGfxTypes();
    CheckLookups(types.GetSpriteTypes());
    CheckLookups(types.GetObjectTypes());
    CheckLookups(types.GetLightTypes());
    graphics.LoadAllTypes();
    graphics.UnloadTypesOfPhase(GFX_LOAD_INGAME);
    graphics.LoadTypesOfPhase(GFX_LOAD_FRONTEND);
    graphics.Reset(nullptr, 60, false);
    graphics.UnloadTypesOfPhase(GFX_LOAD_FRONTEND);
    graphics.LoadTypesOfPhase(GFX_LOAD_INGAME);
    return 0;
}
