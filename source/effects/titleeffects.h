// The title, law and succession effects: who holds the scope's title, its laws and succession law, its
// hereditary jobs, and who holds a province's county.
#pragma once

#include <memory>
#include <string>

#include "source/effects/valueeffect.h"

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

    static std::unique_ptr<CEffect> Make(int token);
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
    std::string m_name;
    std::string m_place;
    // Whether the unknown name was logged; effects run on the main thread only.
    mutable bool m_reported = false;
    bool m_add;
};

// set_hereditary_job: a block of `title` (a job key) and `status` (yes: the job passes by inheritance in
// the scope's title, no: it no longer does).
class CSetHereditaryJobEffect : public CEffect {
public:
    static std::unique_ptr<CEffect> Make(int token);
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
    static std::unique_ptr<CEffect> Make(int token);
    void Execute(CEventScope& scope) const override;
    std::string GetTooltipLine(CEventScope& scope) const override;
};
