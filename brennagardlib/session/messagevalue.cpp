// CMessageValue: one message raised for the player.
#include "brennagardlib/session/messagevalue.h"

#include <set>

#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/session/messagehandler.h"
#include "brennagardlib/session/worldclock.h"

namespace {

MessageTextExpander g_expander = nullptr;
MessageLocationResolver g_locationResolver = nullptr;

}  // namespace

std::string CTextParameterList::Find(const std::string& key) const {
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (it->first == key) return it->second;
    }
    return std::string();
}

CMessageValue::CMessageValue(const CMessageType* type, const CTextParameterList& parameters, CId firstSubject,
                             int32_t provinceId, CId secondSubject, CId objectId)
    : m_type(type ? type : CMessageHandler::GetInstance()->GetNullType()),
      m_parameters(parameters),
      m_firstSubject(firstSubject),
      m_secondSubject(secondSubject),
      m_provinceId(provinceId),
      m_objectId(objectId),
      m_date(GetWorldDate()) {
    if (m_provinceId == 0 && g_locationResolver)
        m_provinceId = g_locationResolver(firstSubject, secondSubject);
}

void SetMessageLocationResolver(MessageLocationResolver resolver) { g_locationResolver = resolver; }

void SetMessageTextExpander(MessageTextExpander expander) { g_expander = expander; }

std::string CMessageValue::GetLogText() const {
    // The parameters are the text's named arguments (each value localised when it is a key). A key
    // given again (a message's own NAME after the character's message keys) takes the later value, so
    // the entries are taken from the last back and each name once.
    CInternationalizedText localised(m_type->GetName() + "_LOG");
    std::set<std::string> named;
    const auto& entries = m_parameters.GetEntries();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (named.insert(it->first).second) localised.AddString(it->first, LocalizeKey(it->second));
    }
    std::string text = localised.GetString(GetLocalizationContext());
    if (g_expander) text = g_expander(*this, text);
    return " " + text;
}
