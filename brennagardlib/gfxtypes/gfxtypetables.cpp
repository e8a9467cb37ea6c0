// CGfxTypeTables: reading the blocks of the ".gfx" files into the tables, and the phase operations.
#include "brennagardlib/gfxtypes/gfxtypetables.h"

#include <memory>
#include <string>

#include "brennagardlib/gfxtypes/gfxobjecttype.h"
#include "brennagardlib/script/parsehandler.h"
#include "brennagardlib/script/parser.h"

namespace {

// The shared loop of the two block readers: each statement whose key the factory makes becomes an
// object of class T read from its block and registered; everything else is reported and skipped.
template <class T>
void ReadTypedBlock(CParser& parser, CNamedRegistry<T>& table, CParseHandler& factory) {
    while (!parser.AtBlockEnd()) {
        if (!parser.Next()) break;
        // A keyword without its block would take the enclosing block's statements for its own.
        if (!parser.IsBlockStatement()) {
            if (parser.IsValueBlock()) {
                parser.ReportUnexpected();
            } else {
                parser.ExpectBlockValue();
            }
            continue;
        }
        std::unique_ptr<CDefinitionReader> object(factory.CreateChild(parser, parser.GetKeyId()));
        if (!object) continue;
        const std::string keyword(parser.GetKeyToken().GetText(),
                                  static_cast<size_t>(parser.GetKeyToken().GetLength()));
        parser.ReadObject(*object);
        T* const typed = dynamic_cast<T*>(object.get());
        if (!typed) {
            // A font type among the graphical types or the reverse: no lookup of this table could use it.
            parser.AddError("Unexpected", keyword);
            continue;
        }
        object.release();
        table.Register(std::unique_ptr<T>(typed));
    }
    parser.ConsumeBlockEnd();
}

// The types of the table whose phase is `phase`.
template <class F>
void ForEachOfPhase(const CGfxTypeTables::TypeTable& table, int32_t phase, F f) {
    for (CGfxType* type : table.GetObjects()) {
        if (type->GetLoadType() == phase) f(*type);
    }
}

}  // namespace

CGfxTypeTables::CGfxTypeTables() = default;
CGfxTypeTables::~CGfxTypeTables() = default;

void CGfxTypeTables::ReadTypedObjects(CParser& parser, TypeTable& table, CParseHandler& factory) {
    ReadTypedBlock(parser, table, factory);
}

void CGfxTypeTables::ReadTypedFonts(CParser& parser, FontTable& table, CParseHandler& factory) {
    ReadTypedBlock(parser, table, factory);
}

CFontTypeBase* CGfxTypeTables::GetFont(const std::string& name) const {
    CFontTypeBase* const font = m_fonts.Find(name);
    return font ? font : m_bitmapFonts.Find(name);
}

void CGfxTypeTables::LoadAllTypes(CGraphics& graphics) {
    for (CGfxType* type : m_objectTypes.GetObjects()) {
        if (type->LoadIfPhase(graphics, GFX_LOAD_ALWAYS) && type->Get3D()) {
            type->Get3D()->RegisterObjectType(graphics);
        }
    }
    for (CGfxType* type : m_spriteTypes.GetObjects()) type->LoadIfPhase(graphics, GFX_LOAD_ALWAYS);
}

void CGfxTypeTables::LoadTypesOfPhase(CGraphics& graphics, int32_t phase) {
    ForEachOfPhase(m_spriteTypes, phase, [&](CGfxType& type) { type.LoadIfPhase(graphics, phase); });
    ForEachOfPhase(m_objectTypes, phase, [&](CGfxType& type) {
        if (type.LoadIfPhase(graphics, phase) && type.Get3D()) type.Get3D()->RegisterObjectType(graphics);
    });
}

void CGfxTypeTables::UnloadTypesOfPhase(CGraphics& graphics, int32_t phase) {
    ForEachOfPhase(m_spriteTypes, phase, [&](CGfxType& type) { type.UnloadIfPhase(graphics, phase); });
    ForEachOfPhase(m_objectTypes, phase, [&](CGfxType& type) { type.UnloadIfPhase(graphics, phase); });
}

void CGfxTypeTables::OnLostDevice() {
    for (CGfxType* type : m_spriteTypes.GetObjects()) type->OnLostDevice();
    for (CGfxType* type : m_objectTypes.GetObjects()) type->OnLostDevice();
}

void CGfxTypeTables::OnResetDevice() {
    for (CGfxType* type : m_spriteTypes.GetObjects()) type->OnResetDevice();
    for (CGfxType* type : m_objectTypes.GetObjects()) type->OnResetDevice();
}

void CGfxTypeTables::OnLostFonts() {
    for (CFontTypeBase* font : m_fonts.GetObjects()) font->OnLostDevice();
}

void CGfxTypeTables::OnResetFonts() {
    for (CFontTypeBase* font : m_fonts.GetObjects()) font->OnResetDevice();
}
