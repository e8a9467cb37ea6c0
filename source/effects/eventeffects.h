// The effects that fire an event by its number: character_event, narrative_event and letter_event for
// the scope's character, province_event for the scope's province; at once or after a number of days.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "source/effects/effect.h"

class CEvent;

// The fields the four keywords share: `id` (the event's number), `days` (0: at once) and `tooltip`
// (a text key; empty: the default line). Other keys are passed over.
class CEventEffect : public CEffect {
public:
    void ReadField(CParser& parser, int keyId) override;
    std::string GetTooltipLine(CEventScope& scope) const override;
    // The scope's character.
    void GetAffectedCharacters(CEventScope& scope, CAffectedCharacters& into) const override;
    // Draws once from the scope's generator and builds the fired event's scope from it (its ROOT and
    // PREV itself, its FROM the scope's ROOT); an unknown number, or an event whose trigger fails on the
    // scope (not on the new one), does nothing. With days above 0 the event waits on its holder
    // (AddPending), else it fires at once.
    void Execute(CEventScope& scope) const override;

    int32_t GetEventNumber() const { return m_event; }
    int32_t GetDays() const { return m_days; }

protected:
    // Hands the waiting event to its holder (the scope is the effect's own).
    virtual void AddPending(const CEvent& event, const CEventScope& scope,
                            const CEventScope& fired) const = 0;

private:
    int32_t m_event = 0;
    int32_t m_days = 0;
    std::string m_tooltip;
};

class CCharacterEventEffect : public CEventEffect {
public:
protected:
    void AddPending(const CEvent& event, const CEventScope& scope, const CEventScope& fired) const override;
};

class CProvinceEventEffect : public CEventEffect {
public:
protected:
    void AddPending(const CEvent& event, const CEventScope& scope, const CEventScope& fired) const override;
};
