// The conditions on titles: which landed, minor and job titles a character holds or may hold, his job
// action and claims, and a title's holder, key, tier, laws and kind.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "source/conditions/deferredname.h"
#include "source/conditions/trigger.h"

class CCharacterAction;
class CJobTitle;
class CMinorTitle;
struct STitleKindRow;

// The landed title a right-hand side names: a scope word sets its flag; a key is looked up, and one that
// names no landed title is logged with the statement's place and names none (null: not the null title,
// which stands for the empty title fields of scopes).
CLandedTitle* ReadLandedTitleValue(CTrigger& trigger, const CToken& token, bool& scopeWord);

// has_landed_title = KEY|scope word and has_claim = KEY|scope word: the title (the one the scope word
// names when valid, else the stored one) is held by the scope's character's demesne; there are no
// claims, so has_claim is false.
class CHasLandedTitleTrigger : public CTrigger {
public:
    explicit CHasLandedTitleTrigger(int token);
    static std::unique_ptr<CTrigger> Make(int token);

    bool SetValue(CToken token) override;
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;

private:
    const CLandedTitle* GetChosenTitle(const CEventScope& scope) const;

    bool m_claim;
    CLandedTitle* m_title = nullptr;
};

// claimed_by = scope word: nobody claims a title, so false; its line names the ROOT character.
class CClaimedByTrigger : public CTrigger {
public:
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;
};

// has_minor_title = KEY, has_job_title = KEY and can_hold_title = KEY: the scope's character holds the
// minor or job title, or may be granted the job (else minor) title by his host. An unknown key is
// logged and holds for nobody.
class CHeldTitleTrigger : public CTrigger {
public:
    explicit CHeldTitleTrigger(int token);
    static std::unique_ptr<CTrigger> Make(int token);

    bool SetValue(CToken token) override;
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;

private:
    int m_token;
    std::string m_key;
    const CMinorTitle* m_minor = nullptr;
    const CJobTitle* m_job = nullptr;
};

// has_job_action = KEY: the scope's character is carrying out the job action of the key (the first
// action of that name offered by a job title, looked up when read). A key that names no such action is
// logged with the statement's place, kept as the null action and holds for nobody.
class CHasJobActionTrigger : public CTrigger {
public:
    bool SetValue(CToken token) override;
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;

private:
    const CCharacterAction* m_action = nullptr;
};

// holder = scope word: the character the scope word names holds the scope's title. When it does not,
// the AI of that character wishes for the title.
class CHolderTrigger : public CTrigger {
public:
    bool SetValue(CToken token) override;
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;
    void CollectAIGoals(CAIWishes& agent, const CEventScope& scope, bool negate, int weight) const override;
};

// title = KEY|scope word: the scope's title is the named (or referenced) one. A key that names no
// landed title holds for no scope.
class CTitleTrigger : public CTrigger {
public:
    bool SetValue(CToken token) override;
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;

private:
    const CLandedTitle* GetComparedTitle(const CEventScope& scope) const;

    CLandedTitle* m_title = nullptr;
};

// tier = baron|count|duke|king|emperor: the scope's title is of that tier.
class CTierTrigger : public CTrigger {
public:
    bool SetValue(CToken token) override;
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;

private:
    int32_t m_tier = 0;
};

// has_law = NAME: the law is in force in the scope's title, else in the primary title of the scope's
// character's employer, else in the county of the scope's province. A name that names no law is false
// (logged once with the statement's file and line).
class CHasLawTrigger : public CTrigger {
public:
    bool SetValue(CToken token) override;
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;

private:
    CDeferredName m_name{"trigger"};
};

// The yes/no conditions on the kind of a title or a realm (is_primary_holder_title,
// is_primary_type_title, is_landless_type_title, is_feudal, is_republic, is_theocracy): one family.
class CTitleKindTrigger : public CYesNoTrigger {
public:
    explicit CTitleKindTrigger(int token);
    static std::unique_ptr<CTrigger> Make(int token);

    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;

private:
    const STitleKindRow* m_row;
};
