// CMapRenderingOptions: reading and writing the map drawing switches.
#include "brennagardlib/core/maprenderingoptions.h"

#include <utility>
#include <vector>

#include "brennagardlib/script/keytable.h"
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
    // The header gives m_options no initial values, so the loop must fill the whole array before
    // the two exceptions are turned off.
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
    // One index picks both the keyword and the switch, so OPTION_KEYWORDS must keep the order of
    // EOption; otherwise a switch would be stored under another's keyword.
    for (int i = 0; i < OPTION_COUNT; ++i) writer.WriteBool(OPTION_KEYWORDS[i], m_options[i]);
}

void CMapRenderingOptions::ReadField(CParser& parser, int keyId) {
    typedef CKeyTable<CMapRenderingOptions> CKeys;
    // One yes/no row per switch; a block where the value belongs is passed over whole.
    static const CKeys KEYS = [] {
        std::vector<CKeys::SRow> rows;
        for (int keyword : OPTION_KEYWORDS) {
            // The handler captures nothing, so all rows share the same code and it finds its
            // switch again by comparing the parser's current key id with each keyword.
            rows.emplace_back(keyword, KEY_VALUE, [](CMapRenderingOptions& options, CParser& p) {
                for (int i = 0; i < OPTION_COUNT; ++i) {
                    if (OPTION_KEYWORDS[i] == p.GetKeyId()) p.ReadBool(options.m_options[i]);
                }
            });
        }
        return CKeys(std::move(rows));
    }();
    KEYS.Dispatch(*this, parser, keyId);
}

// Clearing the bit before testing the switch makes it follow the switch both ways and leaves the
// other bits alone: 0xFFFF with map objects off becomes 0xFFBF, and with them on stays 0xFFFF.
// SetMapObjects changes only the switch, so the flags keep their old bit until this runs.
void CMapRenderingOptions::PostRead() {
    m_renderFlags &= ~static_cast<uint32_t>(RENDER_MAP_OBJECTS);
    if (m_mapObjects) m_renderFlags |= RENDER_MAP_OBJECTS;
}
