// CTextBoxType: the keys of a text box definition and its text blocks.
#include "brennagardlib/gui/textboxtype.h"

#include "brennagardlib/core/log.h"
#include "brennagardlib/gfxtypes/textblock.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/token.h"

namespace {

// Reads a text box definition through one key table: size limits, the fixed size flag and the
// format go to members, text blocks to an owned list, and other keys to the base text type.
const char* const SOURCE = "textboxtype";

}  // namespace

CTextBoxType::CTextBoxType(CGraphics* graphics, CGui* gui) : CGuiTextType(graphics, gui) {}

CTextBoxType::~CTextBoxType() = default;

void CTextBoxType::ReadField(CParser& parser, int keyId) {
    using T = CTextBoxType;
    using P = CParser;
    static const CKeyTable<CTextBoxType> KEYS(
        {{TOKEN_MAX_WIDTH, KEY_VALUE, [](T& t, P& p) { p.ReadInt(t.m_maxWidth); }},
         {TOKEN_MAX_HEIGHT, KEY_VALUE, [](T& t, P& p) { p.ReadInt(t.m_maxHeight); }},
         {TOKEN_FIXEDSIZE, KEY_VALUE, [](T& t, P& p) { p.ReadBool(t.m_fixedSize); }},
         {TOKEN_FORMAT, KEY_VALUE, [](T& t, P& p) { ReadGuiTextFormat(p, t.m_format, false); }},
         {TOKEN_TEXTBLOCK, KEY_BLOCK,
          [](T& t, P& p) {
              auto block = std::make_unique<CTextBlock>();
              // The count taken before the block shows whether reading it added errors: if it was
              // 2 and is 3 afterwards, the block is dropped even when m_readWell is set.
              const int64_t errors = p.GetErrorCount();
              p.ReadObject(*block);
              if (block->m_readWell && p.GetErrorCount() == errors) {
                  // The list takes ownership; a rejected block is freed when the unique_ptr leaves
                  // scope, and reading goes on.
                  t.m_textBlocks.push_back(std::move(block));
                  return;
              }
              Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
                  << "Error reading textblock in file " << p.GetFileName()
                  << " near line: " << p.GetLineNumber() << std::endl;
          }}},
        {KEY_ANY, [](T& t, P& p) { t.CGuiTextType::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}
