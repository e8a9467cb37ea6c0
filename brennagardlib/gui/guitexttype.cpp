// CGuiTextType: the shared keys of the text definitions.
#include "brennagardlib/gui/guitexttype.h"

#include "brennagardlib/core/log.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/token.h"

// Fills a text definition in two steps: ReadField stores values as the parser meets them, and
// Resolve works on them once the files are read. The orientation stays a word until Resolve, but
// the text is localised during the read, so the type's text context must be set before that. A
// format word that is not recognised leaves the caller's number as its default.
void ReadGuiTextFormat(CParser& parser, int32_t& format, bool acceptCenter) {
    const CToken& value = parser.GetValueToken();
    if (value.Is(TOKEN_CENTRE) || (acceptCenter && value.Is(TOKEN_CENTER))) {
        format = 2;
    } else if (value.Is(TOKEN_RIGHT)) {
        format = 1;
    } else if (value.Is(TOKEN_LEFT)) {
        format = 0;
    }
}

namespace {

const char* const SOURCE = "guitexttype";

}  // namespace

CGuiTextType::CGuiTextType(CGraphics* graphics, CGui* gui) : CGuiTypeBase(graphics, gui) {}

CGuiTextType::~CGuiTextType() = default;

void CGuiTextType::ReadField(CParser& parser, int keyId) {
    using T = CGuiTextType;
    using P = CParser;
    // The table is built on the first call and shared by all instances, so its functions capture
    // nothing and get the type as an argument. The last entry passes other keys to the base
    // reader; its qualified call is needed, as a virtual one would come back here.
    static const CKeyTable<CGuiTextType> KEYS(
        {{TOKEN_FONT, KEY_VALUE, [](T& t, P& p) { p.ReadString(t.m_font); }},
         {TOKEN_TEXTURE_FILE, KEY_VALUE, [](T& t, P& p) { p.ReadString(t.m_textureFile); }},
         {TOKEN_ORIENTATION, KEY_VALUE, [](T& t, P& p) { p.ReadString(t.m_orientationWord); }},
         {TOKEN_POSITION, KEY_ANY, [](T& t, P& p) { t.ReadPoint(p, t.m_x, t.m_y); }},
         {TOKEN_BORDER_SIZE, KEY_ANY, [](T& t, P& p) { t.ReadPoint(p, t.m_borderX, t.m_borderY); }},
         {TOKEN_TEXT, KEY_VALUE,
          [](T& t, P& p) {
              // Kept in the language of the read; a key the tables lack stays itself.
              std::string key;
              // A failed read keeps the earlier text.
              if (p.ReadString(key)) t.m_text = t.Localize(key);
          }}},
        {KEY_ANY, [](T& t, P& p) { t.CGuiTypeBase::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

void CGuiTextType::Resolve(const CGuiTypeRegistry& /*registry*/) {
    // CENTER_DOWN becomes 6, for example.
    m_orientation = ParseOrientation(m_orientationWord);
    // The fonts are read before the interface: a font the graphics lacks draws nothing, and every width
    // measures 0.
    if (m_graphics && !m_font.empty() && !m_graphics->GetFont(m_font)) {
        // The message is the only effect and the type stays usable. No parser is at hand here, so
        // the file and line come from the stored source.
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "Unknown font \"" << m_font << "\" in GUI type \"" << m_name << "\" in file: \""
            << m_sourceFile << "\" near line: " << m_sourceLine << std::endl;
    }
}
