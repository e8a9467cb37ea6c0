// CMinorTitle: an honorary rank of "minor_titles.txt".
#include "source/titles/minortitle.h"

#include <cstdlib>

#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"

// Fills an honorary rank from its script block, one key per call, through a table of handlers; a
// key the block leaves out keeps the member's default.
CMinorTitle::CMinorTitle(const std::string& key, int32_t index) : CTitle(key, index) {}

void CMinorTitle::ReadField(CParser& parser, int keyId) {
    using M = CMinorTitle;
    // Built once, on the first call, and shared by all ranks, so the handlers capture nothing and
    // get the title as an argument.
    static const CKeyTable<M> KEYS(
        {{TOKEN_REGENT, KEY_VALUE, [](M& t, CParser& p) { p.ReadBool(t.m_regent); }},
         // The value text as a decimal integer: "12abc" gives 12, a word 0.
         {TOKEN_GRANT_LIMIT, KEY_VALUE,
          [](M& t, CParser& p) {
              t.m_grantLimit = static_cast<int32_t>(std::strtol(p.GetValueToken().GetText(), nullptr, 10));
          }},
         {TOKEN_AUTO, KEY_VALUE, [](M& t, CParser& p) { p.ReadBool(t.m_auto); }},
         {"realm_in_name", KEY_VALUE, [](M& t, CParser& p) { p.ReadBool(t.m_realmInName); }},
         {TOKEN_SPOUSE_CONTEXT, KEY_VALUE, [](M& t, CParser& p) { p.ReadBool(t.m_spouseContext); }}},
        {KEY_ANY, [](M& t, CParser& p) { t.CTitle::ReadField(p, p.GetKeyId()); }});
    // For an unlisted key the last handler names CTitle::ReadField with its class; a plain virtual
    // call would come back here without end.
    KEYS.Dispatch(*this, parser, keyId);
}
