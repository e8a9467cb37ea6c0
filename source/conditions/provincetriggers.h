// The conditions on a province and on a character's place on the map: the yes/no states and the
// numbers of the province (two families, whose keywords are rows of their tables), and the culture,
// continent, flag, modifier, building and location conditions.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "brennagardlib/core/fixedpoint.h"
#include "source/conditions/trigger.h"

class CBuilding;
class CContinent;
class CCulture;
class CCultureGroup;
class CNamedModifier;
class CProvince;
struct SProvinceStateRow;
struct SProvinceValueRow;

// The province of the scope's province field for the conditions that answer for province 0 in a
// scope without a province: the table's entry of the id, the placeholder slot 0 for 0 or an id outside
// the table; null while the world has no province table.
const CProvince* ProvinceOrPlaceholder(int32_t id);
// Logs, with the statement's place, a province id that lies outside the world's table (when a table is
// in place to ask).
void CheckProvinceId(int32_t id, const CToken& token);
// The name of that province, as the lines name it; empty without a table.
std::string ProvinceNameOf(int32_t id);

// keyword = yes|no (unit_in_battle and unit_in_siege take no value): the property of the row of the
// scope's province is as the value says. Without a province a row answers false or for province 0, as
// the row says. The line is the pass text, or the fail text when the negation equals the value.
class CProvinceStateTrigger : public CTrigger {
public:
    explicit CProvinceStateTrigger(int token);
    static std::unique_ptr<CTrigger> Make(int token);

    bool SetValue(CToken token) override;
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;

private:
    const SProvinceStateRow* m_row;
    bool m_value = false;
};

// keyword = N: the number of the row (revolt risk above N, at least N units, the province id equal to
// N, at least N ports of the character's demesne).
class CProvinceValueTrigger : public CTrigger {
public:
    explicit CProvinceValueTrigger(int token);
    static std::unique_ptr<CTrigger> Make(int token);

    bool SetValue(CToken token) override;
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;

private:
    const SProvinceValueRow* m_row;
    int32_t m_value = 0;
};

// culture = NAME|scope word and culture_group = NAME|scope word: the culture (group) of the scope's
// province, else of the scope's character, is the reference one: the named one, or that of the
// character or province a scope word names. A name that no culture (group) has is logged and names
// none: the condition is then false.
class CCultureTrigger : public CTrigger {
public:
    explicit CCultureTrigger(int token);
    static std::unique_ptr<CTrigger> Make(int token);

    bool SetValue(CToken token) override;
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;

private:
    // The culture compared with: the stored one, the referenced character's, the referenced province's.
    const CCulture* GetReferenceCulture(const CEventScope& scope) const;
    const CCultureGroup* GetReferenceGroup(const CEventScope& scope) const;

    bool m_group;
    const CCulture* m_culture = nullptr;
    const CCultureGroup* m_cultureGroup = nullptr;
};

// continent = NAME: the scope's province (province 0 without one) lies on the named continent. A name
// that no continent of the map has is logged and names none: the condition is then false.
class CContinentTrigger : public CTrigger {
public:
    bool SetValue(CToken token) override;
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;

private:
    std::string m_name;
    const CContinent* m_continent = nullptr;
};

// has_province_flag = NAME: the flag is set on the scope's province. Asking adds no entry to the flags.
class CHasProvinceFlagTrigger : public CTrigger {
public:
    bool SetValue(CToken token) override;
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;

private:
    std::string m_flag;
};

// has_province_modifier = NAME: the province's timed modifiers hold an entry of the static or event
// modifier; an unknown name is logged and the condition false.
class CHasProvinceModifierTrigger : public CTrigger {
public:
    bool SetValue(CToken token) override;
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;

private:
    std::string m_name;
    const CNamedModifier* m_modifier = nullptr;
};

// has_building = KEY: the province's castle has the building. An unknown key is logged and the
// condition false. When it does not hold, the AI wishes for the building in the scope's province.
class CHasBuildingTrigger : public CTrigger {
public:
    bool SetValue(CToken token) override;
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;
    void CollectAIGoals(CAIWishes& agent, const CEventScope& scope, bool negate, int weight) const override;

private:
    std::string m_name;
    const CBuilding* m_building = nullptr;
};

// at_location = province id|scope word: the scope's character is in the target province: the province
// a scope word names, else where the character it names is, else the province of the number.
class CAtLocationTrigger : public CTrigger {
public:
    bool SetValue(CToken token) override;
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;

private:
    int32_t GetTargetProvinceId(const CEventScope& scope) const;

    CFixedPoint m_value;
};
