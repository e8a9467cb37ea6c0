// CUnit: an army: id (type 41), name, owner character, location province and selected flag.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/id.h"
#include "source/characters/characterstypes.h"
#include "source/map/maptypes.h"
#include "source/military/mapobject.h"
#include "source/military/militarytypes.h"

// An army in the world. The owner's demesne lists it; the map shows it as a map object of kind 0.
class CUnit : public CIdHolder, public CMapObject {
public:
    // An empty army: no id, no owner, no location.
    CUnit();
    ~CUnit() override;
    CUnit(const CUnit&) = delete;
    CUnit& operator=(const CUnit&) = delete;

    int32_t GetMapObjectKind() const override { return MAP_OBJECT_UNIT; }

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    // The owning character; the null character when none.
    CCharacter* GetOwner() const;
    void SetOwner(CCharacter* owner) { m_owner = owner; }
    // The province where the army stands, or null.
    CProvince* GetLocation() const { return m_location; }
    void SetLocation(CProvince* province) { m_location = province; }
    // True while the army is in the interface's selection.
    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }

private:
    std::string m_name;
    CCharacter* m_owner = nullptr;
    CProvince* m_location = nullptr;
    bool m_selected = false;
};
