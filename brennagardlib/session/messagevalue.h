// CMessageValue: one message raised for the player, with its type, subjects, province and text parameters.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/id.h"

class CMessageType;

// The text parameters of a message in the order they were appended: each (key, value) fills the
// placeholder $key$ of the message's texts. A value is a localisation key or literal text.
class CTextParameterList {
public:
    // Appends copies of both strings at the end.
    void Append(const std::string& key, const std::string& value) { m_entries.emplace_back(key, value); }
    void Clear() { m_entries.clear(); }
    int32_t GetCount() const { return static_cast<int32_t>(m_entries.size()); }
    const std::vector<std::pair<std::string, std::string>>& GetEntries() const { return m_entries; }
    // The value of the last entry with the key (a key given again overrides); empty when none has it.
    std::string Find(const std::string& key) const;

private:
    std::vector<std::pair<std::string, std::string>> m_entries;
};

// A raised message. The subjects are the ids of two characters (often the actor and the recipient; a
// null id for none); the province is an id (0 for none); the object id names the army or character
// that clicking the message opens. The date is the world's date at construction.
class CMessageValue {
public:
    CMessageValue(const CMessageType* type, const CTextParameterList& parameters, CId firstSubject,
                  int32_t provinceId, CId secondSubject, CId objectId);
    virtual ~CMessageValue() = default;
    CMessageValue(const CMessageValue&) = default;
    CMessageValue& operator=(const CMessageValue&) = delete;

    // A new copy of the same class.
    virtual CMessageValue* Clone() const { return new CMessageValue(*this); }
    // The click action; the plain message has none.
    virtual void OnClick() {}

    // Never null.
    const CMessageType* GetType() const { return m_type; }
    const CTextParameterList& GetParameters() const { return m_parameters; }
    CId GetFirstSubject() const { return m_firstSubject; }
    CId GetSecondSubject() const { return m_secondSubject; }
    int32_t GetProvinceId() const { return m_provinceId; }
    CId GetObjectId() const { return m_objectId; }
    CDate GetDate() const { return m_date; }
    // " " followed by the localised text of the type's name with "_LOG", its $key$ placeholders filled
    // by the parameters (each value localised when it is a key; the last of a key given twice) and then
    // its bracketed expressions expanded by the installed expander.
    std::string GetLogText() const;
    // The resolved text the pop-up window shows (empty until it takes the message).
    const std::string& GetDisplayText() const { return m_displayText; }
    void SetDisplayText(const std::string& text) { m_displayText = text; }

private:
    const CMessageType* m_type;
    CTextParameterList m_parameters;
    CId m_firstSubject;
    CId m_secondSubject;
    int32_t m_provinceId;
    CId m_objectId;
    CDate m_date;
    std::string m_displayText;
};

// A message with a click action: a callable run with the message (a member function of an owner is
// bound into it by the caller).
class CCallbackMessageValue : public CMessageValue {
public:
    CCallbackMessageValue(const CMessageValue& message, std::function<void(CMessageValue&)> action)
        : CMessageValue(message), m_action(std::move(action)) {}
    CMessageValue* Clone() const override { return new CCallbackMessageValue(*this); }
    void OnClick() override {
        if (m_action) m_action(*this);
    }

private:
    std::function<void(CMessageValue&)> m_action;
};

// What finds the province of a message raised without one: the first province of the first subject's
// demesne, else of the second's (0 for none). The game installs it; without one the province stays 0.
using MessageLocationResolver = int32_t (*)(CId firstSubject, CId secondSubject);
void SetMessageLocationResolver(MessageLocationResolver resolver);

// What expands the bracketed expressions of a message's text (the names of its subjects): the game
// installs one; without one the brackets stay as written.
using MessageTextExpander = std::string (*)(const CMessageValue& message, const std::string& text);
void SetMessageTextExpander(MessageTextExpander expander);
