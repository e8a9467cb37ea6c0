// CMapRenderingOptions: reading and writing the map drawing switches.
#include "brennagardlib/core/maprenderingoptions.h"

#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"

namespace {

// The keyword of each switch, in the order of EOption.
const int OPTION_KEYWORDS[CMapRenderingOptions::OPTION_COUNT] = {
    TOKEN_DRAW_TERRAIN,  TOKEN_DRAW_WATER,         TOKEN_DRAW_BORDERS,    TOKEN_DRAW_TREES,
    TOKEN_DRAW_RIVERS,   TOKEN_DRAW_POSTFX,        TOKEN_DRAW_SKY,        TOKEN_DRAW_BLOOM,
    TOKEN_DRAW_TOOLTIPS, TOKEN_DRAW_HIRES_TERRAIN, TOKEN_DRAW_CITYSPRAWL, TOKEN_LEGACY_MODE,
};

}  // namespace

CMapRenderingOptions::CMapRenderingOptions() {
    for (bool& option : m_options) option = true;
    m_options[DRAW_HIRES_TERRAIN] = false;
    m_options[LEGACY_MODE] = false;
}

CMapRenderingOptions::~CMapRenderingOptions() = default;

int CMapRenderingOptions::OptionKeyword(int option) {
    if (option < 0 || option >= OPTION_COUNT) return 0;
    return OPTION_KEYWORDS[option];
}

bool CMapRenderingOptions::IsOptionOn(int option) const {
    if (option < 0 || option >= OPTION_COUNT) return false;
    return m_options[option];
}

void CMapRenderingOptions::SetOption(int option, bool on) {
    if (option < 0 || option >= OPTION_COUNT) return;
    m_options[option] = on;
}

void CMapRenderingOptions::WriteFields(CWriter& writer) const {
    for (int i = 0; i < OPTION_COUNT; ++i) writer.WriteBool(OPTION_KEYWORDS[i], m_options[i]);
}

void CMapRenderingOptions::ReadField(CParser& parser, int keyId) {
    for (int i = 0; i < OPTION_COUNT; ++i) {
        if (OPTION_KEYWORDS[i] != keyId) continue;
        if (parser.IsValueBlock()) {
            // A block is no yes/no value; it is passed over whole so that its statements are not
            // taken for this block's.
            parser.ReportMalformed();
            parser.SkipValue();
        } else {
            parser.ReadBool(m_options[i]);
        }
        return;
    }
    CPersistent::ReadField(parser, keyId);
}

void CMapRenderingOptions::PostRead() {
    m_renderFlags &= ~static_cast<uint32_t>(RENDER_MAP_OBJECTS);
    if (m_mapObjects) m_renderFlags |= RENDER_MAP_OBJECTS;
}
