// CMessageValue: one message raised for the player.
#include "brennagardlib/session/messagevalue.h"

#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/session/messagehandler.h"
#include "brennagardlib/session/worldcontext.h"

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
      m_date(GetWorldDate()) {}

std::string CMessageValue::GetLogText() const {
    std::string text = LocalizeKey(m_type->GetName() + "_LOG");
    // From the last entry back, so that a key given again (a message's own NAME after the character's
    // message keys) fills its placeholders with the later value.
    const auto& entries = m_parameters.GetEntries();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        const auto& entry = *it;
        const std::string placeholder = "$" + entry.first + "$";
        const std::string value = LocalizeKey(entry.second);
        for (size_t at = text.find(placeholder); at != std::string::npos;
             at = text.find(placeholder, at + value.size())) {
            text.replace(at, placeholder.size(), value);
        }
    }
    return " " + text;
}
