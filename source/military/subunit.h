// CSubUnit: a regiment: one body of men of a regiment type, carried by an army.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/id.h"
#include "source/characters/characterstypes.h"
#include "source/map/maptypes.h"
#include "source/military/militarytypes.h"

// A regiment (id type 42). It starts at full strength 1.000; the army that carries it owns it.
class CSubUnit : public CIdHolder {
public:
    // A regiment of the type (the default type when null) at full strength, without id, home or owner.
    explicit CSubUnit(const CSubUnitType* type = nullptr);
    ~CSubUnit() override;
    CSubUnit(const CSubUnit&) = delete;
    CSubUnit& operator=(const CSubUnit&) = delete;

    // Never null.
    const CSubUnitType* GetType() const { return m_type; }
    void SetType(const CSubUnitType* type);
    // The share of the full regiment still present, 0..1.000.
    CFixedPoint GetStrength() const { return m_strength; }
    // Clamps to 0..1.000.
    void SetStrength(CFixedPoint strength);
    // The province a levy regiment was raised in, or null.
    CProvince* GetHome() const { return m_home; }
    void SetHome(CProvince* home) { m_home = home; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    // The character the regiment serves; the null character when none.
    CCharacter* GetOwner() const;
    void SetOwner(CCharacter* owner) { m_owner = owner; }
    // The army that carries the regiment, or null.
    CUnit* GetUnit() const { return m_unit; }
    void SetUnit(CUnit* unit) { m_unit = unit; }

private:
    const CSubUnitType* m_type;
    CFixedPoint m_strength = CFixedPoint(1);
    CProvince* m_home = nullptr;
    std::string m_name;
    CCharacter* m_owner = nullptr;
    CUnit* m_unit = nullptr;
};
