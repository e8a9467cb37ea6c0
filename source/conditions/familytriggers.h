// The conditions between two characters: opinions and opinion modifiers, rivals and friends, siblings,
// parents, lieges, one dynasty, and a courtier of his lord's dynasty.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "source/conditions/trigger.h"

class COpinionModifier;
struct SRelationRow;

// The block form's `who` = root|from|prev|liege (|any where allowed): the other character of opinion,
// their_opinion and has_opinion_modifier. A word outside these is logged with file and line and names
// nobody: the condition is then false.
class COtherCharacterTrigger : public CTrigger {
protected:
    // Reads `who`; true when the word is taken.
    bool ReadWho(CParser& parser, bool anyAllowed);
    // The liege of the scope's character, else the character the scope word names (the null character
    // without one); null when `who` named nobody.
    const CCharacter* GetOther(const CEventScope& scope) const;

private:
    bool m_liege = false;
    bool m_badWho = false;
};

// opinion = { who = ... value = N } and their_opinion: the opinion of the scope's character towards the
// other (of the other towards him) is at least N.
class COpinionTrigger : public COtherCharacterTrigger {
public:
    explicit COpinionTrigger(int token);
    static std::unique_ptr<CTrigger> Make(int token);

    void ReadField(CParser& parser, int keyId) override;
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;
    // No wish brings an opinion about.
    void CollectAIGoals(CAIWishes&, const CEventScope&, bool, int) const override {}

private:
    int32_t m_threshold = 0;
    bool m_their;
};

// has_opinion_modifier = { who = ... modifier = KEY }: the scope's character holds the modifier towards
// the other, or towards anybody without `who` or with `who = any`. An unknown modifier key is logged
// with file and line and holds for nobody.
class CHasOpinionModifierTrigger : public COtherCharacterTrigger {
public:
    void ReadField(CParser& parser, int keyId) override;
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;
    void CollectAIGoals(CAIWishes&, const CEventScope&, bool, int) const override {}

private:
    const COpinionModifier* m_modifier = nullptr;
    std::string m_key;
};

// is_rival, is_friend, sibling, is_mother, is_father, is_liege, dynasty and family = scope word: the
// relation of the row holds between the scope's character and the one the scope word names. A value
// that is no scope word (a character or dynasty id) is logged with file and line and names nobody.
class CRelationTrigger : public CTrigger {
public:
    explicit CRelationTrigger(int token);
    static std::unique_ptr<CTrigger> Make(int token);

    bool SetValue(CToken token) override;
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;

private:
    const SRelationRow* m_row;
};

// from_ruler_dynasty = yes|no: the scope's character is (not) of his valid employer's dynasty; false for
// either answer without an employer.
class CFromRulerDynastyTrigger : public CYesNoTrigger {
public:
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;
};
