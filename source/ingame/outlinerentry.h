// The rows of the outliner: the common base, the headers, the civil rows (demesne provinces,
// constructions, court), the military rows (sieges, battles, armies) and the message rules.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/objectref.h"
#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/gui/guientry.h"
#include "brennagardlib/gui/membercallback.h"

class CCharacter;
class CGameIdler;
class CGuiElement;
class CProvince;
class CRetinueRecruit;
struct SPlayerRecord;
class CUnit;

// A row: a list entry made from its own window type. Rows read their subject every frame and write a
// text only when the value behind it changed.
class COutlinerEntry : public CGuiEntry {
public:
    ~COutlinerEntry() override;
    // The per-frame refresh of a listed row.
    void Update() override {}
    // The row's category number (0..10), a constant of each row class.
    virtual int32_t GetCategory() const = 0;
    // The tooltip of one of the row's own elements (see OwnsElement); empty for any other.
    virtual CTooltip GetTooltip(const CGuiElement* element) const;
    // Whether the element is one the row answers tooltips for.
    virtual bool OwnsElement(const CGuiElement* element) const;
    // The object the row stands for (a province, a unit, a character; a header's category number as a
    // value): what the outliner matches this frame's subjects against.
    virtual const void* GetSubject() const = 0;
    // The row's height in pixels (its window's).
    int32_t GetHeight() const;
    // The localised title of a category 1..10; empty for any other number.
    static std::string GetCategoryTitle(int32_t category);
    // Whole days from `from` to `to` as the rows count them (each date's hours since the calendar's
    // origin, divided by 24, truncated).
    static int32_t DaysBetween(const CDate& from, const CDate& to);
    // A strength in thousandths shown as men (REGIMENT_SIZE men a regiment).
    static std::string FormatMen(CFixedPoint strength);

protected:
    COutlinerEntry(CGameIdler& screen, const char* windowType);
    // Binds the click handler to the row's `outliner_standard` button.
    void BindStandardButton();
    // The click on `outliner_standard`; nothing in the base.
    virtual void OnStandardClick() {}
    // The owned-element test by child names.
    bool IsOneOf(const CGuiElement* element, std::initializer_list<const char*> names) const;
    // Centres the map on the province, empties the selection and selects the province.
    void SelectProvince(CProvince* province);
    // The first unit of the player standing in the province, selected and centred on; false when none.
    bool SelectPlayerUnitIn(CProvince* province);
    void SetText(const char* name, const std::string& text);

    CGameIdler& m_screen;

private:
    void OnStandard(CGuiElement* /*button*/) { OnStandardClick(); }
    CMemberCallback<COutlinerEntry> m_standardCallback;
};

// The header of a category: its title.
class COutlinerHeaderEntry : public COutlinerEntry {
public:
    COutlinerHeaderEntry(CGameIdler& screen, int32_t category);
    int32_t GetCategory() const override { return 0; }
    CTooltip GetTooltip(const CGuiElement* /*element*/) const override { return CTooltip(); }
    bool OwnsElement(const CGuiElement* element) const override;
    const void* GetSubject() const override;
    int32_t GetHeaderOf() const { return m_category; }

private:
    int32_t m_category;
};

// A province of the player's demesne: tax income and levies, the siege icon while besieged.
class COutlinerProvinceEntry : public COutlinerEntry {
public:
    COutlinerProvinceEntry(CGameIdler& screen, CProvince* province);
    int32_t GetCategory() const override { return 1; }
    void Update() override;
    CTooltip GetTooltip(const CGuiElement* element) const override;
    bool OwnsElement(const CGuiElement* element) const override;
    const void* GetSubject() const override { return m_province; }

private:
    void OnStandardClick() override;
    void ShowNumbers();
    int32_t Infantry() const;
    int32_t Cavalry() const;
    CFixedPoint m_tax;
    int32_t m_infantry = -1;
    int32_t m_cavalry = -1;
    bool m_taxShown = false;
    CProvince* m_province;
};

// A demesne province with a construction under way: the building and the days left (red while it
// stalls).
class COutlinerConstructionEntry : public COutlinerEntry {
public:
    COutlinerConstructionEntry(CGameIdler& screen, CProvince* province);
    int32_t GetCategory() const override { return 6; }
    void Update() override;
    CTooltip GetTooltip(const CGuiElement* element) const override;
    bool OwnsElement(const CGuiElement* element) const override;
    const void* GetSubject() const override { return m_province; }
    // The province's construction of a real building type, or null.
    static bool HasBuildingConstruction(const CProvince* province);

private:
    void OnStandardClick() override;
    int32_t DaysLeft() const;
    CProvince* m_province;
    int32_t m_days = -1;
    bool m_stalled = false;
};

// A member of the player's court holding a job title, and what he is doing.
class COutlinerCouncilEntry : public COutlinerEntry {
public:
    COutlinerCouncilEntry(CGameIdler& screen, CCharacter* character);
    int32_t GetCategory() const override { return 9; }
    void Update() override;
    CTooltip GetTooltip(const CGuiElement* element) const override;
    bool OwnsElement(const CGuiElement* element) const override;
    const void* GetSubject() const override { return m_character; }

private:
    void OnStandardClick() override;
    CCharacter* m_character;
};

// A retinue recruitment of the player: a hired band (its commander and men) or his queue of single
// regiments, with the days left of the item paid for. The order is found again by its id every frame.
class COutlinerRecruitmentEntry : public COutlinerEntry {
public:
    COutlinerRecruitmentEntry(CGameIdler& screen, int32_t orderId);
    int32_t GetCategory() const override { return 5; }
    void Update() override;
    CTooltip GetTooltip(const CGuiElement* element) const override;
    bool OwnsElement(const CGuiElement* element) const override;
    // The order id as a value.
    const void* GetSubject() const override { return SubjectOf(m_orderId); }
    static const void* SubjectOf(int32_t orderId);
    // The row's name text for an order: the band's commander and men, or the personal retinue's first
    // regiment and the men queued behind it.
    static std::string FormatName(const CRetinueRecruit& order);

private:
    void OnStandardClick() override;
    int32_t m_orderId;
    int32_t m_days = 0;
    size_t m_queued = 0;
};

// A player of a multiplayer game and his character.
class COutlinerPlayerEntry : public COutlinerEntry {
public:
    COutlinerPlayerEntry(CGameIdler& screen, const SPlayerRecord& player);
    int32_t GetCategory() const override { return 10; }
    void Update() override;
    CTooltip GetTooltip(const CGuiElement* element) const override;
    bool OwnsElement(const CGuiElement* element) const override;
    const void* GetSubject() const override { return m_key; }
    // The record again (the host's list is read anew every frame).
    void SetRecord(const SPlayerRecord& player);

private:
    void OnStandardClick() override;
    const void* m_key;
    std::string m_name;
    CCharacter* m_character;
};

// A siege: conducted by the player's armies (category 2) or laid to a province of his clan (3). The
// progress is green for the player's own sieges and red for those against him.
class COutlinerSiegeEntry : public COutlinerEntry {
public:
    COutlinerSiegeEntry(CGameIdler& screen, CProvince* province);
    int32_t GetCategory() const override { return 2; }
    void Update() override;
    CTooltip GetTooltip(const CGuiElement* element) const override;
    bool OwnsElement(const CGuiElement* element) const override;
    const void* GetSubject() const override { return m_province; }
    // min(result x 100 / SIEGE_MAX_RESULT, 100), whole percent.
    static int32_t ProgressPercent(int32_t result);

protected:
    COutlinerSiegeEntry(CGameIdler& screen, CProvince* province, bool own);

private:
    void OnStandardClick() override;
    void ShowProgress();
    CProvince* m_province;
    bool m_own;
};

class COutlinerEnemySiegeEntry : public COutlinerSiegeEntry {
public:
    COutlinerEnemySiegeEntry(CGameIdler& screen, CProvince* province);
    int32_t GetCategory() const override { return 3; }
};

// A land battle of the player's armies: both sides' strength, the player's side green.
class COutlinerCombatEntry : public COutlinerEntry {
public:
    COutlinerCombatEntry(CGameIdler& screen, CProvince* province);
    int32_t GetCategory() const override { return 4; }
    void Update() override;
    CTooltip GetTooltip(const CGuiElement* element) const override;
    bool OwnsElement(const CGuiElement* element) const override;
    const void* GetSubject() const override { return m_province; }
    bool IsPlayerAttacking() const { return m_playerAttacks; }

private:
    void OnStandardClick() override;
    bool Measure(CFixedPoint& attackers, CFixedPoint& defenders) const;
    void ShowStrengths();
    CProvince* m_province;
    bool m_playerAttacks = false;
    CFixedPoint m_attackers;
    CFixedPoint m_defenders;
};

// One of the player's armies: its name, strength and attrition mark, the movement icon while moving.
class COutlinerUnitEntry : public COutlinerEntry {
public:
    COutlinerUnitEntry(CGameIdler& screen, CUnit* unit);
    int32_t GetCategory() const override { return 7; }
    void Show() override;
    void Update() override;
    CTooltip GetTooltip(const CGuiElement* element) const override;
    bool OwnsElement(const CGuiElement* element) const override;
    const void* GetSubject() const override { return m_unit; }
    // The unit while it still exists (by its id), else null.
    CUnit* Resolve() const;

private:
    void OnStandardClick() override;
    void ShowStrength();
    void ShowMovement(const CUnit* unit);
    CUnit* m_unit;
    CId m_id;
    std::string m_name;
    CFixedPoint m_strength;
    bool m_attrition = false;
};

// A message rule: one of the three interest levels (index 1..3), or a character whose messages the
// player follows (include) or ignores.
class COutlinerMessageRuleEntry : public COutlinerEntry {
public:
    // A character rule.
    COutlinerMessageRuleEntry(CGameIdler& screen, const CNamedObjectRef& character, bool include);
    // A level rule, index 1 (dynasty), 2 (independent rulers) or 3 (vassals).
    COutlinerMessageRuleEntry(CGameIdler& screen, int32_t index);
    int32_t GetCategory() const override { return 8; }
    void Update() override;
    CTooltip GetTooltip(const CGuiElement* element) const override;
    bool OwnsElement(const CGuiElement* element) const override;
    const void* GetSubject() const override;
    int32_t GetIndex() const { return m_index; }
    bool IsInclude() const { return m_include; }
    void SetInclude(bool include) { m_include = include; }
    const CId& GetCharacterId() const { return m_character.GetId(); }
    // The level a level rule's click sets: the next one, 0 after 2 (and for anything below 0).
    static int32_t NextLevel(int32_t level);
    // The row text key of a level rule at a level.
    static std::string LevelKey(int32_t index, int32_t level, bool tooltip);

private:
    void OnStandardClick() override;
    void OnRemove(CGuiElement* button);
    int32_t Level() const;
    CNamedObjectRef m_character;
    bool m_include = false;
    int32_t m_index = -1;
    int32_t m_shownLevel = 0;
    bool m_shownLevelKnown = false;
    CMemberCallback<COutlinerMessageRuleEntry> m_removeCallback;
};
