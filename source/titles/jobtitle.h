// CJobTitle: a court office (a councillor's post) of "job_titles.txt"; the null job title.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "source/titles/title.h"

class CCharacterAction;

// A court office: whether its holder may lead troops, whether it is the viceroy's office, its effect on
// opinion, its job actions (in file order) and the attribute it draws on.
class CJobTitle : public CTitle {
public:
    // The attribute of `attribute`: diplomacy, martial, intrigue, or none for any other word.
    enum EAttribute : int32_t {
        ATTRIBUTE_DIPLOMACY = 0,
        ATTRIBUTE_MARTIAL = 1,
        ATTRIBUTE_INTRIGUE = 2,
        ATTRIBUTE_NONE = 3
    };

    CJobTitle(const std::string& key, int32_t index);

    // can_lead_troops, attribute, viceroy, opinion_effect and action; the shared keys go to CTitle.
    void ReadField(CParser& parser, int keyId) override;
    bool IsJobTitle() const override { return true; }

    bool CanLeadTroops() const { return m_canLeadTroops; }
    bool IsViceroy() const { return m_viceroy; }
    int32_t GetOpinionEffect() const { return m_opinionEffect; }
    int32_t GetAttribute() const { return m_attribute; }
    // The names of the job actions as written, in file order.
    const std::vector<std::string>& GetActionNames() const { return m_actions; }
    // The job actions its holder may perform, in file order: each `action` looked up in the job
    // action table when read (which is loaded before the job titles); a name the table lacks is logged
    // and left out.
    const std::vector<const CCharacterAction*>& GetActions() const { return m_actionList; }

private:
    // Keeps the name and appends the action of the name, or logs that the table lacks it.
    void AddAction(CParser& parser, const std::string& name);

    bool m_canLeadTroops = false;
    bool m_viceroy = false;
    int32_t m_opinionEffect = 0;
    std::vector<std::string> m_actions;
    std::vector<const CCharacterAction*> m_actionList;
    int32_t m_attribute = ATTRIBUTE_NONE;
};

// The null job title: empty key, index 0, answers IsValid false.
class CNullJobTitle : public CJobTitle {
public:
    CNullJobTitle() : CJobTitle(std::string(), 0) {}
    bool IsValid() const override { return false; }
};

// Creates the shared null job title unless it exists.
void CreateNullJobTitle();
// The shared null job title, created on first use.
CJobTitle* GetNullJobTitle();
