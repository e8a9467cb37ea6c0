// The conditions on realms: the de facto and de jure liege relations between characters and titles
// (one family), and the size of a realm in vassals and provinces (another).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "source/conditions/trigger.h"

struct SLiegeRow;
struct SRealmSizeRow;

// de_facto_liege, de_jure_liege, overlord_of, vassal_of = KEY|scope word: the relation of the row
// between the subject (the scope's character, else the holder of the scope's title) and the target
// (the character the scope word names, else the holder of the named title). A key that names no landed
// title is logged and names nobody: the condition is then false.
class CLiegeTrigger : public CTrigger {
public:
    explicit CLiegeTrigger(int token);
    static std::unique_ptr<CTrigger> Make(int token);

    bool SetValue(CToken token) override;
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;

private:
    // The subject and target; false when the scope has neither a valid character nor a valid title.
    bool Choose(const CEventScope& scope, const CCharacter*& subject, const CCharacter*& target,
                const CLandedTitle*& subjectTitle) const;

    const SLiegeRow* m_row;
    CLandedTitle* m_title = nullptr;
};

// number_of_vassals, owned_provinces, owned_provinces_over_max = N: the scope's character's demesne has
// at least N vassals, provinces, or provinces beyond the demesne limit.
class CRealmSizeTrigger : public CTrigger {
public:
    explicit CRealmSizeTrigger(int token);
    static std::unique_ptr<CTrigger> Make(int token);

    bool SetValue(CToken token) override;
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;

private:
    const SRealmSizeRow* m_row;
    int32_t m_value = 0;
};
