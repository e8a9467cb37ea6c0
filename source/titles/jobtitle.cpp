// CJobTitle: a court office of "job_titles.txt".
#include "source/titles/jobtitle.h"

#include <atomic>
#include <string>

#include "brennagardlib/core/createonce.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "source/characters/characteraction.h"
#include "source/characters/characteractiondatabase.h"

CJobTitle::CJobTitle(const std::string& key, int32_t index) : CTitle(key, index) {}

// The five keys in the table are handled here; a key outside it reaches the KEY_ANY entry, which
// hands it to CTitle::ReadField.
void CJobTitle::ReadField(CParser& parser, int keyId) {
    using J = CJobTitle;
    // Built on the first call and shared by all job titles, so the handlers capture nothing and
    // get the title as an argument.
    static const CKeyTable<J> KEYS(
        {{TOKEN_ACTION, KEY_VALUE, [](J& t, CParser& p) { t.AddAction(p, p.GetValueToken().GetText()); }},
         {TOKEN_CAN_LEAD_TROOPS, KEY_VALUE, [](J& t, CParser& p) { p.ReadBool(t.m_canLeadTroops); }},
         {TOKEN_ATTRIBUTE, KEY_VALUE,
          [](J& t, CParser& p) {
              const std::string value = p.GetValueToken().GetText();
              // The match is exact and case-sensitive: "martial" gives 1, while "Martial" gives
              // ATTRIBUTE_NONE (3) without a log line.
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

void CJobTitle::AddAction(CParser& parser, const std::string& name) {
    // Stored before the lookup, so the two lists can differ in length: three actions with one
    // unknown leave three names but two pointers, and an index into one doesn't fit the other.
    m_actions.push_back(name);
    const CCharacterAction* action = CCharacterActionDatabase::GetInstance()->Find(name);
    // An unknown name must come back from Find as an object answering IsValid false, since the
    // pointer is used without a null test.
    if (action->IsValid()) {
        m_actionList.push_back(action);
        return;
    }
    Log("jobtitle", __LINE__, LOGCAT_ERROR)
        << "Invalid Job Action: '" << name << "' in " << GetLocalizedName() << ", in file "
        << parser.GetFileName() << " : " << parser.GetLineNumber() << std::endl;
}

namespace {
std::atomic<CJobTitle*> g_nullJobTitle{nullptr};
}

void CreateNullJobTitle() {
    CreateOnce(g_nullJobTitle, [] { return new CNullJobTitle(); });
}

CJobTitle* GetNullJobTitle() {
    CreateNullJobTitle();
    // The creation call above must come first, or this could load the initial nullptr.
    return g_nullJobTitle.load(std::memory_order_acquire);
}
