// CEventOption: one answer of an event: its name, the condition for offering it, the AI's weight and
// the effects of choosing it. An event's immediate block has the same form.
#pragma once

#include <memory>
#include <string>

#include "brennagardlib/script/persistent.h"

class CAffectedCharacters;
class CAIChance;
class CAndTrigger;
class CEffect;
class CEventScope;

class CEventOption : public CDefinitionReader {
public:
    CEventOption();
    CEventOption(const CEventOption&) = delete;
    CEventOption& operator=(const CEventOption&) = delete;
    ~CEventOption() override;

    // name, trigger (conditions), ai_chance (weight block), original_recipient_only (yes/no); every
    // other key is an effect of the option.
    void ReadField(CParser& parser, int keyId) override;

    // Runs the effects on the scope; the trigger is not asked.
    void Execute(CEventScope& scope) const;
    // Whether the option is offered: false when original_recipient_only was given and differs from
    // `isFirstRecipient`, else the trigger on the scope.
    bool IsPossible(const CEventScope& scope, bool isFirstRecipient) const;
    // The AI's weight (1.0 without ai_chance).
    float GetAIChance(const CEventScope& scope) const;
    // The effects' text and affected characters, children included.
    std::string GetTooltip(CEventScope& scope) const;
    void GetAffectedCharacters(CEventScope& scope, CAffectedCharacters& into) const;
    std::string GetName() const { return m_name; }
    // True once original_recipient_only was read, and its value.
    bool HasOriginalRecipientOnly() const { return m_originalRecipientOnlyPresent; }
    bool IsOriginalRecipientOnly() const { return m_originalRecipientOnly; }

private:
    std::unique_ptr<CAIChance> m_aiChance;
    std::unique_ptr<CAndTrigger> m_trigger;
    std::unique_ptr<CEffect> m_effects;
    std::string m_name;
    bool m_originalRecipientOnly = false;
    bool m_originalRecipientOnlyPresent = false;
};
