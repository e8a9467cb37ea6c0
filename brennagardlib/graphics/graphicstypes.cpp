// CGraphics: reading the ".gfx" files, the type factory and the phase operations over the type tables.
#include <exception>

#include "brennagardlib/core/log.h"
#include "brennagardlib/gfxtypes/gfxtypefactory.h"
#include "brennagardlib/gfxtypes/gfxtypetables.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"

namespace {
// Feeds graphical type definitions from a parser into the type tables and makes the type objects
// by keyword. CreateGfxTypes must run first, since reading, font lookup and the phase calls use
// the tables or the factory without a null test. ReadGfxFile opens a parser, ReadGfx steps through
// its top-level statements, and ReadField picks the table for each one.
const char* const SOURCE = "graphicstypes";
}  // namespace

void CGraphics::CreateGfxTypes() {
    m_gfxTypes = new CGfxTypeTables();
    m_gfxTypeFactory = new CGfxTypeFactory();
    RegisterEngineGfxTypes(*m_gfxTypeFactory);
}

// Both pointers are reset to null, so a second call does nothing and CreateGfxTypes can follow.
void CGraphics::DestroyGfxTypes() {
    delete m_gfxTypes;
    m_gfxTypes = nullptr;
    delete m_gfxTypeFactory;
    m_gfxTypeFactory = nullptr;
}

void CGraphics::ReadField(CParser& parser, int keyId) {
    typedef CGraphics G;
    // Built once, on the first call, and shared by every CGraphics; the handlers therefore take
    // the object as an argument and capture nothing. The KEY_ANY handler names the base class
    // explicitly, because a plain ReadField call would dispatch the same key here again without
    // end.
    static const CKeyTable<G> KEYS(
        {{TOKEN_FONTS, KEY_BLOCK,
          [](G& g, CParser& p) { CGfxTypeTables::ReadTypedFonts(p, g.m_gfxTypes->GetFonts(), g); }},
         {TOKEN_BITMAPFONTS, KEY_BLOCK,
          [](G& g, CParser& p) { CGfxTypeTables::ReadTypedFonts(p, g.m_gfxTypes->GetBitmapFonts(), g); }},
         {TOKEN_SPRITE_TYPES, KEY_BLOCK,
          [](G& g, CParser& p) { CGfxTypeTables::ReadTypedObjects(p, g.m_gfxTypes->GetSpriteTypes(), g); }},
         {TOKEN_OBJECT_TYPES, KEY_BLOCK,
          [](G& g, CParser& p) { CGfxTypeTables::ReadTypedObjects(p, g.m_gfxTypes->GetObjectTypes(), g); }},
         {TOKEN_LIGHT_TYPES, KEY_BLOCK,
          [](G& g, CParser& p) { CGfxTypeTables::ReadTypedObjects(p, g.m_gfxTypes->GetLightTypes(), g); }}},
        {KEY_ANY, [](G& g, CParser& p) { g.CDefinitionReader::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

CFontTypeBase* CGraphics::GetFont(const std::string& name) const { return m_gfxTypes->GetFont(name); }

CDefinitionReader* CGraphics::CreateChild(CParser& parser, int keyId) { return CreateGfxType(parser, keyId); }

// Three outcomes: a new object from the factory, the base handler's answer for a keyword the
// factory does not declare, or null for a declared keyword without a class. The base call is
// qualified because the override of CreateChild leads straight back here.
CDefinitionReader* CGraphics::CreateGfxType(CParser& parser, int keyId) {
    CDefinitionReader* const type = m_gfxTypeFactory->Create(*this, keyId);
    if (type) return type;
    if (!m_gfxTypeFactory->IsDeclared(keyId)) return CParseHandler::CreateChild(parser, keyId);
    // A keyword of the format whose class the program does not have yet: valid data, passed over.
    const CToken& key = parser.GetKeyToken();
    Log(SOURCE, __LINE__, LOGCAT_GRAPHICS)
        << "Skipped graphical type \"" << std::string(key.GetText(), static_cast<size_t>(key.GetLength()))
        << "\" (no class for it yet) in file: \"" << parser.GetFileName()
        << "\" near line: " << parser.GetLineNumber() << std::endl;
    // The parser has to move past the value, or its contents would be read next as if they were
    // further keys.
    parser.SkipValue();
    return nullptr;
}

// False means only that no parser could be opened; errors in the text are logged by ReadGfx and
// the result is still true.
bool CGraphics::ReadGfxFile(const std::string& path) {
    std::unique_ptr<CParser> parser = CParser::OpenTextFile(path);
    if (!parser) return false;
    ReadGfx(*parser);
    return true;
}

void CGraphics::ReadGfx(CParser& parser) {
    while (parser.NextTopLevelStatement()) {
        ReadField(parser, parser.GetKeyId());
        if (!parser.IsOk()) parser.LogErrors(SOURCE, __LINE__);
    }
    // Catches an error raised while looking for the next statement, which ends the loop before the
    // check inside it can run.
    if (!parser.IsOk()) parser.LogErrors(SOURCE, __LINE__);
}

void CGraphics::LoadAllTypes() { m_gfxTypes->LoadAllTypes(*this); }
void CGraphics::LoadTypesOfPhase(int32_t phase) { m_gfxTypes->LoadTypesOfPhase(*this, phase); }
void CGraphics::UnloadTypesOfPhase(int32_t phase) { m_gfxTypes->UnloadTypesOfPhase(*this, phase); }
