// CJobTitle: a court office of "job_titles.txt".
#include "source/titles/jobtitle.h"

#include <string>

#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"

CJobTitle::CJobTitle(const std::string& key, int32_t index) : CTitle(key, index) {}

void CJobTitle::ReadField(CParser& parser, int keyId) {
    using J = CJobTitle;
    static const CKeyTable<J> KEYS(
        {{TOKEN_ACTION, KEY_VALUE,
          [](J& t, CParser& p) { t.m_actions.emplace_back(p.GetValueToken().GetText()); }},
         {TOKEN_CAN_LEAD_TROOPS, KEY_VALUE, [](J& t, CParser& p) { p.ReadBool(t.m_canLeadTroops); }},
         {TOKEN_ATTRIBUTE, KEY_VALUE,
          [](J& t, CParser& p) {
              const std::string value = p.GetValueToken().GetText();
              t.m_attribute = value == "diplomacy"  ? ATTRIBUTE_DIPLOMACY
                              : value == "martial"  ? ATTRIBUTE_MARTIAL
                              : value == "intrigue" ? ATTRIBUTE_INTRIGUE
                                                    : ATTRIBUTE_NONE;
          }},
         {TOKEN_VICEROY, KEY_VALUE, [](J& t, CParser& p) { p.ReadBool(t.m_viceroy); }},
         {TOKEN_OPINION_EFFECT, KEY_VALUE, [](J& t, CParser& p) { p.ReadInt(t.m_opinionEffect); }}},
        {KEY_ANY, [](J& t, CParser& p) { t.CTitle::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

namespace {
CJobTitle* g_nullJobTitle = nullptr;
}

void CreateNullJobTitle() {
    if (!g_nullJobTitle) g_nullJobTitle = new CNullJobTitle();
}

CJobTitle* GetNullJobTitle() {
    CreateNullJobTitle();
    return g_nullJobTitle;
}
