// The rows of the military view's list: one army of the player, or one province's levy; the status of
// an army as a code and a text.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/gui/guientry.h"
#include "brennagardlib/gui/membercallback.h"

class CCharacter;
class CGameIdler;
class CGuiElement;
class CMilitaryView;
class CProvince;
class CTooltip;
class CUnit;

// 3 in combat, 4 sieging, 2 moving (a retreat with steps left counts), 5 retreating, 1 standing.
int32_t GetUnitStatusCode(const CUnit* army);
// The localised text of the code's key.
std::string GetUnitStatusText(const CUnit* army);
// Troops in thousandths of a regiment as whole men (REGIMENT_SIZE each).
int32_t ToMen(CFixedPoint regiments);

// The row interface the view drives: refreshed every frame, asked for tooltips and sort values.
class CMilitaryListEntry : public CGuiEntry {
public:
    CMilitaryListEntry(CGameIdler& screen, const char* windowType);
    virtual void Refresh() = 0;
    virtual void GetTooltip(CTooltip& tooltip, const CGuiElement* element) const = 0;
    // False once the row's object has gone.
    virtual bool IsValid() const { return true; }
    virtual std::string GetSortName() const = 0;
    virtual int32_t GetSortSize() const = 0;
    virtual CProvince* GetLocation() const = 0;
    virtual bool IsLevy() const = 0;
    // The value of the morale column (levies: raised strength x REGIMENT_SIZE; armies: average morale).
    virtual CFixedPoint GetMoraleSortValue() const = 0;
    // The value of the status column (levies: the levy state; armies: the status code).
    virtual int32_t GetStatusSortValue() const = 0;

protected:
    // The leader's name and portrait; an unchanged, non-null leader is not drawn again.
    void SetLeader(CCharacter* character);
    CGameIdler& m_screen;
    const CCharacter* m_leader = nullptr;
    bool m_leaderDrawn = false;
};

// An army of the player: "military_unit_entry".
class CMilitaryArmyEntry : public CMilitaryListEntry {
public:
    static constexpr const char* WINDOW_TYPE = "military_unit_entry";
    CMilitaryArmyEntry(CUnit* army, CMilitaryView& view, CGameIdler& screen);
    ~CMilitaryArmyEntry() override;
    void Refresh() override;
    void GetTooltip(CTooltip& tooltip, const CGuiElement* element) const override;
    // The army is still registered under its id.
    bool IsValid() const override;
    std::string GetSortName() const override;
    int32_t GetSortSize() const override;
    CProvince* GetLocation() const override;
    bool IsLevy() const override { return false; }
    CFixedPoint GetMoraleSortValue() const override;
    int32_t GetStatusSortValue() const override;
    // A double click on the name: the player's own army becomes the only selected one, the map centred.
    void OnNameDoubleClicked(CGuiElement* element);
    void OnLocationClicked();
    CUnit* GetArmy() const;

private:
    CMilitaryView& m_view;
    CUnit* m_army;
    CId m_armyId;
    CMemberCallback<CMilitaryArmyEntry> m_nameCallback;
    CMemberCallback<CMilitaryArmyEntry> m_locationCallback;
};

// A province of the player's realm with its levy: "military_levy_entry".
class CMilitaryLevyEntry : public CMilitaryListEntry {
public:
    static constexpr const char* WINDOW_TYPE = "military_levy_entry";
    CMilitaryLevyEntry(CProvince* province, CMilitaryView& view, CGameIdler& screen);
    ~CMilitaryLevyEntry() override;
    void Refresh() override;
    void GetTooltip(CTooltip& tooltip, const CGuiElement* element) const override;
    std::string GetSortName() const override;
    // The men of the levy's current troops: the one count the size column shows.
    int32_t GetSortSize() const override;
    CProvince* GetLocation() const override;
    bool IsLevy() const override { return true; }
    CFixedPoint GetMoraleSortValue() const override { return GetRaisedStrength(); }
    int32_t GetStatusSortValue() const override;
    // Men in the field, as thousandths (raised strength of all categories x REGIMENT_SIZE).
    CFixedPoint GetRaisedStrength() const;
    void OnNameOrLocationClicked(CGuiElement* element);
    void OnRaiseButton();
    CProvince* GetProvince() const { return m_province; }
    // The province of the army holding the levy's first raised regiment (null when none).
    CProvince* GetRaisedLocation() const;

private:
    CMilitaryView& m_view;
    CProvince* m_province;
    CMemberCallback<CMilitaryLevyEntry> m_nameCallback;
    CMemberCallback<CMilitaryLevyEntry> m_raiseCallback;
};
