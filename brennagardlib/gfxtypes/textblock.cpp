// CTextBlock: the keys of a text block.
#include "brennagardlib/gfxtypes/textblock.h"

#include "brennagardlib/script/keytable.h"

// Fills a text block from script keys. One static table, built on the first call, pairs each key
// with a reader that writes straight into the block's fields.
CTextBlock::CTextBlock() = default;
CTextBlock::~CTextBlock() = default;

void CTextBlock::ReadField(CParser& parser, int keyId) {
    typedef CTextBlock T;
    static const CKeyTable<T> KEYS(
        {{TOKEN_FONT, KEY_VALUE, [](T& t, CParser& p) { p.ReadString(t.m_font); }},
         {TOKEN_TEXT, KEY_VALUE, [](T& t, CParser& p) { p.ReadString(t.m_text, true); }},
         {TOKEN_SIZE, KEY_ANY, [](T& t, CParser& p) { p.ReadIntPoint(t.m_width, t.m_height); }},
         {TOKEN_POSITION, KEY_ANY,
          [](T& t, CParser& p) {
              // Starts from the current position, and a failed read returns before the block is
              // touched.
              int32_t x = t.m_x, y = t.m_y;
              if (!p.ReadIntPoint(x, y)) return;
              // Needs the old m_x and m_y, so it runs before they are replaced. At x 10 and width
              // 100, a position of 30 gives width 80 and the right edge stays at 110. A size key
              // read later replaces the result.
              t.m_width += t.m_x - x;
              t.m_height += t.m_y - y;
              t.m_x = x;
              t.m_y = y;
          }},
         {TOKEN_COLOR, KEY_BLOCK, [](T& t, CParser& p) { t.m_color.Read(p); }},
         {TOKEN_FORMAT, KEY_VALUE,
          [](T& t, CParser& p) {
              switch (p.GetValueToken().GetType()) {
                  case TOKEN_LEFT:
                      t.m_format = 0;
                      break;
                  case TOKEN_RIGHT:
                      t.m_format = 1;
                      break;
                  case TOKEN_CENTRE:
                      t.m_format = 2;
                      break;
                  default:
                      break;
              }
          }}},
        CKeyTable<T>::SRow(KEY_IGNORED));
    KEYS.Dispatch(*this, parser, keyId);
}
