// CGfxTypeFactory: the keyword table of the graphical types.
#include "brennagardlib/gfxtypes/gfxtypefactory.h"

#include <cstddef>

#include "brennagardlib/script/definitionreader.h"
#include "brennagardlib/script/keywords.h"

CGfxTypeFactory::CGfxTypeFactory() {
    static const int KEYWORDS[] = {TOKEN_FONT,
                                   TOKEN_SPRITE_TYPE,
                                   TOKEN_MESH_TYPE,
                                   TOKEN_ANIMATED_MESH_TYPE,
                                   TOKEN_PARTICLE_TYPE,
                                   TOKEN_FLARE_TYPE,
                                   TOKEN_RESIZEABLE_SPRITE_TYPE,
                                   TOKEN_TEXT_SPRITE_TYPE,
                                   TOKEN_LIGHT_TYPE,
                                   TOKEN_CORNERED_TILE_SPRITE_TYPE,
                                   TOKEN_ARROW_TYPE,
                                   TOKEN_PRIMITIVE_TYPE,
                                   TOKEN_MAP_TEXT_TYPE,
                                   TOKEN_PANEL_TYPE,
                                   TOKEN_ANIMATED_TYPE,
                                   TOKEN_ANIMATEDMAPTEXT,
                                   TOKEN_PROGRESSBARTYPE,
                                   TOKEN_BITMAPFONT,
                                   TOKEN_PROGRESSBAR3D_TYPE,
                                   TOKEN_GUN_SMOKE,
                                   TOKEN_TILE_SPRITE_TYPE,
                                   TOKEN_PIE_CHART_TYPE,
                                   TOKEN_BILLBOARD_TYPE,
                                   TOKEN_SCROLLING_SPRITE,
                                   TOKEN_BAR_CHART_TYPE,
                                   TOKEN_LINE_CHART_TYPE};
    // Declare, unlike Register, leaves the creator slot null: IsDeclared answers true for these
    // keywords while Create makes nothing until a class is registered.
    for (int keyword : KEYWORDS) Declare(keyword);
}

// Negative ids are ignored. A null creator is accepted and leaves the keyword declared but without
// a class.
void CGfxTypeFactory::Register(int keywordId, GfxTypeCreator creator) {
    if (keywordId < 0) return;
    // This must come before the write below, because it grows the table until the index is valid.
    Declare(keywordId);
    m_creators[static_cast<size_t>(keywordId)] = creator;
}

void CGfxTypeFactory::Declare(int keywordId) {
    if (keywordId < 0) return;
    const size_t index = static_cast<size_t>(keywordId);
    // Both vectors grow together, so they keep the same size and one index serves both. Declaring
    // id 40 in an empty table makes 41 entries, the first 40 null and undeclared. An id already
    // inside the table is not resized, so its creator survives a second Declare.
    if (index >= m_creators.size()) {
        m_creators.resize(index + 1, nullptr);
        m_declared.resize(index + 1, false);
    }
    m_declared[index] = true;
}

// Ids beyond the highest one declared have no entry, so the size is tested before the vector is
// read.
bool CGfxTypeFactory::IsDeclared(int keywordId) const {
    return keywordId >= 0 && static_cast<size_t>(keywordId) < m_declared.size() &&
           m_declared[static_cast<size_t>(keywordId)];
}

// Null covers three cases: a negative id, an id past the end of the table, and a keyword declared
// without a creator.
GfxTypeCreator CGfxTypeFactory::Find(int keywordId) const {
    if (keywordId < 0 || static_cast<size_t>(keywordId) >= m_creators.size()) return nullptr;
    return m_creators[static_cast<size_t>(keywordId)];
}

CDefinitionReader* CGfxTypeFactory::Create(CGraphics& graphics, int keywordId) const {
    const GfxTypeCreator creator = Find(keywordId);
    if (!creator) return nullptr;
    CDefinitionReader* const type = creator(graphics);
    // The creator is not given the keyword id, so the kind is set once the object exists; a type
    // cannot read its kind in its constructor. A creator may also answer null, which is passed on.
    if (type) type->SetTypeToken(keywordId);
    return type;
}
