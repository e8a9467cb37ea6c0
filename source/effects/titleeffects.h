// The title, law and succession effects: who holds the scope's title, its laws and succession law, its
// hereditary jobs, and who holds a province's county.
#pragma once

#include <memory>
#include <string>

#include "source/conditions/deferredname.h"
#include "source/effects/valueeffect.h"

class CJobTitle;
class CLandedTitle;
class CLaw;

// inherit_title, grant_title and gain_title: the scope's title goes to the character a scope word names,
// else to the scope's own character. A title never becomes vacant through them: without a valid
// character nothing changes.
class CGainTitleEffect : public CBoolValueEffect {
public:
    static std::unique_ptr<CEffect> Make(int token);
    explicit CGainTitleEffect(int keyword) : m_keyword(keyword) {}
    void Execute(CEventScope& scope) const override;
    std::string GetTooltipLine(CEventScope& scope) const override;

private:
    CCharacter* ChooseHolder(const CEventScope& scope) const;

    int m_keyword;
};

// succession: the scope's title takes primogeniture or feudal elective; any other word changes nothing.
class CSuccessionEffect : public CEffect {
public:
    static constexpr int32_t NO_LAW = 2;

    bool SetValue(const CToken& value) override;
    void Execute(CEventScope& scope) const override;
    std::string GetTooltipLine(CEventScope& scope) const override;
    int32_t GetLaw() const { return m_law; }

private:
    int32_t m_law = NO_LAW;
};

// The law of add_law and revoke_law, found by its name when the effect runs: a decision file may name a
// law that a later group or file defines. A name that names no law then is logged once, with the file
// and line it was read at, and the effect does nothing.
class CLawEffect : public CEffect {
public:
    static std::unique_ptr<CEffect> Make(int token);
    explicit CLawEffect(bool add) : m_add(add) {}
    bool SetValue(const CToken& value) override;
    // add_law: the scope's title takes the law unless it is in force; revoke_law: the law leaves it.
    void Execute(CEventScope& scope) const override;
    std::string GetTooltipLine(CEventScope& scope) const override;
    // The valid law of the name; null (logged the first time) when none has it.
    CLaw* FindLaw() const;

private:
    CDeferredName m_name{"effect"};
    bool m_add;
};

// set_hereditary_job: a block of `title` (a job key) and `status` (yes: the job passes by inheritance in
// the scope's title, no: it no longer does).
class CSetHereditaryJobEffect : public CEffect {
public:
    void ReadField(CParser& parser, int keyId) override;
    void Execute(CEventScope& scope) const override;
    std::string GetTooltipLine(CEventScope& scope) const override;

private:
    std::string m_job;
    bool m_status = false;
};

// set_province_owner: the county of the province of the id goes to the scope's valid character unless he
// owns it already. An id outside the province table (0 included) does nothing and shows no line.
class CSetProvinceOwnerEffect : public CIntValueEffect {
public:
    void Execute(CEventScope& scope) const override;
    std::string GetTooltipLine(CEventScope& scope) const override;
};

// give_job_title = KEY: the scope's character takes the job title when his host may grant it to him
// (its allow block skipped). The line names the job whenever the key names one, granted or not.
class CGiveJobTitleEffect : public CEffect {
public:
    bool SetValue(const CToken& value) override;
    void Execute(CEventScope& scope) const override;
    std::string GetTooltipLine(CEventScope& scope) const override;

private:
    // The valid job title of the key; null (logged once) when none has it.
    CJobTitle* FindJob() const;

    CDeferredName m_key{"effect"};
};

// remove_title = KEY: the key is looked up as a job, then a minor, then a landed title. A job key takes
// whatever job the scope's character holds from him, a minor title leaves him, and a landed title falls
// vacant whoever holds it.
class CRemoveTitleEffect : public CEffect {
public:
    bool SetValue(const CToken& value) override;
    void Execute(CEventScope& scope) const override;
    std::string GetTooltipLine(CEventScope& scope) const override;

private:
    CDeferredName m_key{"effect"};
};

// The right-hand side of a scope word or a landed title key. An unknown key is logged (once) with the
// statement's place and names no title.
class CLandedTitleValueEffect : public CEffect {
public:
    bool SetValue(const CToken& value) override;

protected:
    // The valid title of the key; null for a scope word or a key that names none.
    CLandedTitle* FindTitle() const;

private:
    CDeferredName m_key{"effect"};
    bool m_named = false;
};

// gain_all_occupied_titles = scope word|KEY: the scope's character takes the named title, or the primary
// title of the character the scope word names.
class CGainAllOccupiedTitlesEffect : public CLandedTitleValueEffect {
public:
    void Execute(CEventScope& scope) const override;
    std::string GetTooltipLine(CEventScope& scope) const override;

private:
    CLandedTitle* ChooseTitle(const CEventScope& scope) const;
};

// set_defacto_liege = scope word|KEY: the scope's character serves the character field of the named scope
// (root, from, prev, this, taken as they are) or the named title's holder; naming himself makes him
// independent. Nothing changes when either is dead.
class CSetDefactoLiegeEffect : public CLandedTitleValueEffect {
public:
    void Execute(CEventScope& scope) const override;
    std::string GetTooltipLine(CEventScope& scope) const override;

private:
    // The new liege when both he and the scope's character are valid and living; null otherwise.
    CCharacter* ChooseLiege(const CEventScope& scope, CCharacter*& vassal) const;
};

// set_investiture = king|head|other: the scope's title takes crown, church or free investiture.
class CSetInvestitureEffect : public CEffect {
public:
    bool SetValue(const CToken& value) override;
    void Execute(CEventScope& scope) const override;
    std::string GetTooltipLine(CEventScope& scope) const override;

private:
    bool m_crown = false;
    bool m_church = false;
};
