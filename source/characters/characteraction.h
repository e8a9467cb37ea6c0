// CCharacterAction: one job action of "job_actions.txt", what a council office holder goes and does in
// a province (improve it, sow dissent, work abroad), and where he may do it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/script/persistent.h"

class CCharacter;
class CModifier;
class CProvince;

class CCharacterAction : public CDefinitionReader {
public:
    // The attribute whose skill scales the `multiplied` block; ATTRIBUTE_NONE for a word that names
    // none of the three.
    enum EActionAttribute : int32_t {
        ATTRIBUTE_DIPLOMACY = 0,
        ATTRIBUTE_MARTIAL = 1,
        ATTRIBUTE_INTRIGUE = 2,
        ATTRIBUTE_NONE = 3
    };

    // An action of that name at that position of the database (0 for the null action), all defaults.
    CCharacterAction(const std::string& name, int32_t index);
    ~CCharacterAction() override;

    // abroad, vassals, demesne, province_improvement, improve_relations, sow_dissent, multiplied,
    // simple, events and attribute; any other key is logged as unexpected and its value skipped.
    void ReadField(CParser& parser, int keyId) override;
    // True for an action of the file; the shared "NO_TITLE" answers false.
    virtual bool IsValid() const { return true; }

    // Whether the performer may carry the action out in the province: the first of province
    // improvement, demesne, abroad decides; an action with none of them is valid nowhere.
    bool IsValidLocation(const CProvince* province, const CCharacter* performer) const;
    // Whether an improvement may be begun in the province by the performer: a land province of his
    // liege with no construction under way, where the action's kind has work (a next building of the
    // castle or the town, or another trade-post slot for intrigue). False for any other action.
    bool CanBeginImprovement(const CProvince* province, const CCharacter* performer) const;

    const std::string& GetKey() const { return m_name; }
    int32_t GetIndex() const { return m_index; }
    const std::string& GetDisplayName() const { return m_displayName; }
    bool IsAbroad() const { return m_abroad; }
    bool IsForVassals() const { return m_vassals; }
    bool IsDemesne() const { return m_demesne; }
    bool IsProvinceImprovement() const { return m_provinceImprovement; }
    int32_t GetImproveRelations() const { return m_improveRelations; }
    int32_t GetSowDissent() const { return m_sowDissent; }
    const CModifier& GetMultiplied() const { return *m_multiplied; }
    const CModifier& GetSimple() const { return *m_simple; }
    const std::vector<int32_t>& GetEvents() const { return m_events; }
    int32_t GetAttribute() const { return m_attribute; }
    // The performer's skill in the action's attribute: his effective value, at least 0 (0 for an action
    // of no attribute).
    int32_t GetSkillOf(const CCharacter* performer) const;
    // The value of one modifier type for a performer of the skill: the `simple` value plus the
    // `multiplied` value times the skill (the skill taken as a fixed-point number).
    CFixedPoint GetModifierValue(int32_t type, int32_t skill) const;

private:
    std::string m_name;
    int32_t m_index = 0;
    std::string m_displayName;
    bool m_abroad = false;
    bool m_vassals = false;
    bool m_demesne = false;
    bool m_provinceImprovement = false;
    int32_t m_improveRelations = 0;
    int32_t m_sowDissent = 0;
    std::unique_ptr<CModifier> m_multiplied;
    std::unique_ptr<CModifier> m_simple;
    std::vector<int32_t> m_events;
    int32_t m_attribute = ATTRIBUTE_DIPLOMACY;
};

// The shared null action "NO_TITLE" held by a character who carries out none.
class CNullCharacterAction : public CCharacterAction {
public:
    CNullCharacterAction() : CCharacterAction("NO_TITLE", 0) {}
    bool IsValid() const override { return false; }
};
