// The province effects: a province's culture, its castle's buildings and levels, its construction's
// length, the result of its siege and its stored revolt risk.
#pragma once

#include <memory>
#include <string>

#include "source/effects/valueeffect.h"

class CBuilding;
class CProvince;

// culture: the province takes the named culture, or the culture of the character a scope word names.
// Without a province, or with a scope word whose scope holds no character, nothing changes.
class CCultureEffect : public CCultureValueEffect {
public:
    void Execute(CEventScope& scope) const override;
    std::string GetTooltipLine(CEventScope& scope) const override;
};

// The building of add_building and remove_building: a key that names no building is logged with file and
// line and leaves the effect without one (it then does nothing and shows no line).
class CBuildingEffect : public CEffect {
public:
    bool SetValue(const CToken& value) override;
    const CBuilding* GetBuilding() const { return m_building; }

protected:
    CBuilding* m_building = nullptr;
};

// add_building: the scope's province gets the building unless its castle has it (firing its on-action).
// In a scope without a province, the first held title of the scope's character that has a province is
// the place; the line names the same place.
class CAddBuildingEffect : public CBuildingEffect {
public:
    void Execute(CEventScope& scope) const override;
    std::string GetTooltipLine(CEventScope& scope) const override;
};

// remove_building: the building leaves the castle of the scope's province; in a scope without a
// province, that of the last held title of the scope's character that has a province.
class CRemoveBuildingEffect : public CBuildingEffect {
public:
    void Execute(CEventScope& scope) const override;
    std::string GetTooltipLine(CEventScope& scope) const override;
};

// add_city_level and add_castle_level: n levels of the line are built one by one (each the line's next
// available building), or for a negative n the first prerequisite of the next available building is
// pulled down -n times. No on-action fires. Nothing without a province.
class CBuildingLevelEffect : public CIntValueEffect {
public:
    static std::unique_ptr<CEffect> Make(int token);
    explicit CBuildingLevelEffect(int32_t kind) : m_kind(kind) {}
    void Execute(CEventScope& scope) const override;
    std::string GetTooltipLine(CEventScope& scope) const override;

private:
    // The line of buildings (GetNextAvailableBuilding's kind).
    int32_t m_kind;
};

// add_construction_time: the running construction of the province ends the days later (earlier for a
// negative value) and its progress is recounted for today.
class CAddConstructionTimeEffect : public CIntValueEffect {
public:
    void Execute(CEventScope& scope) const override;
    std::string GetTooltipLine(CEventScope& scope) const override;
};

// change_siege: the result of the siege laid to the scope's province grows by the value (kept within
// 0 and the siege's maximum). Nothing without a siege.
class CChangeSiegeEffect : public CIntValueEffect {
public:
    void Execute(CEventScope& scope) const override;
};

// revolt_risk: the stored revolt risk of the flagged province (the scope's own without a flag) grows by
// the amount, never below 0. Nothing without a province.
class CRevoltRiskEffect : public CFixedValueEffect {
public:
    void Execute(CEventScope& scope) const override;
    std::string GetTooltipLine(CEventScope& scope) const override;
};

// western = yes|no|scope word: the world's western influence becomes active (or not), the flagged province
// (the scope's own without a flag) takes the western flag and the world recounts whether the west is
// complete. Without a province only the world's switch changes.
class CWesternEffect : public CBoolValueEffect {
public:
    void Execute(CEventScope& scope) const override;
    std::string GetTooltip(CEventScope& scope) const override;
};

// western_complete = yes|no: the world's western influence is complete (every province counts as
// western) or not, until the next western effect recounts it.
class CWesternCompleteEffect : public CBoolValueEffect {
public:
    void Execute(CEventScope& scope) const override;
    std::string GetTooltip(CEventScope& scope) const override;
};
