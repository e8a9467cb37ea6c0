// CUnit: an army: id (type 41), name, owner character, location province, selected flag and regiments.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/core/list.h"
#include "source/characters/characterstypes.h"
#include "source/map/maptypes.h"
#include "source/military/mapobject.h"
#include "source/military/militarytypes.h"

// An army in the world. The owner's demesne lists it; the map shows it as a map object of kind 0. The
// army owns the regiments it carries.
class CUnit : public CIdHolder, public CMapObject {
public:
    // An empty army: no id, no owner, no location, no regiments.
    CUnit();
    // Deletes the regiments it still carries.
    ~CUnit() override;
    CUnit(const CUnit&) = delete;
    CUnit& operator=(const CUnit&) = delete;

    int32_t GetMapObjectKind() const override { return MAP_OBJECT_UNIT; }

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    // The owning character; the null character when none.
    CCharacter* GetOwner() const;
    void SetOwner(CCharacter* owner) { m_owner = owner; }
    // True when the army is written inside its owner's record; none is yet (armies are saved by the
    // world until their own save block exists).
    bool IsSavedWithOwner() const { return false; }
    // The province where the army stands, or null.
    CProvince* GetLocation() const { return m_location; }
    void SetLocation(CProvince* province) { m_location = province; }
    // True while the army is in the interface's selection.
    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }

    // Takes ownership of the regiment and appends it (nothing for null or a regiment it carries).
    void AddSubUnit(CSubUnit* regiment);
    // Takes the regiment out without deleting it: the caller owns it again. False when it is not here.
    bool RemoveSubUnit(CSubUnit* regiment);
    const CList<CSubUnit*>& GetSubUnits() const { return m_regiments; }
    int32_t GetSubUnitCount() const { return m_regiments.GetLiveCount(); }
    // The sum of the regiments' strengths.
    CFixedPoint GetTotalStrength() const;
    // Recomputes what the army derives from its regiments after a change. Nothing derives from them yet:
    // speed, morale and the leader's bonuses come with the military rules.
    void Refresh() {}

    // The shared placeholder army that operations answer when they create nothing; created on first use,
    // never placed, owned or given regiments.
    static CUnit* GetPlaceholderUnit();

private:
    std::string m_name;
    CCharacter* m_owner = nullptr;
    CProvince* m_location = nullptr;
    bool m_selected = false;
    CList<CSubUnit*> m_regiments;
};
