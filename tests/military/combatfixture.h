// Test support for combats: regiment types with chosen values, armies of regiments, and a land battle
// held by a shared pointer as the combat manager holds it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "source/map/terrain.h"
#include "source/military/army.h"
#include "source/military/battleside.h"
#include "source/military/landbattle.h"
#include "source/military/subunit.h"
#include "source/military/subunittypedatabase.h"
#include "source/military/unit.h"
#include "tests/support/gameworld.h"
#include "tests/support/worldfixture.h"

namespace combattest {

// One regiment of an army: its type, strength and morale in thousandths.
struct SRegiment {
    const char* m_type;
    int32_t m_strength = 1000;
    int32_t m_morale = 1000;
};

// The live values of a list, in order.
template <typename T>
std::vector<T> ToVector(const CList<T>& list) {
    std::vector<T> out;
    for (const T& value : list) out.push_back(value);
    return out;
}

// Battles on the world fixture `Base`.
template <class Base>
class CombatFixture : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        // The sums of manoeuvre and fighting values order the first placement: foot 2, elite 8, horse 5,
        // guns 3 (+ manoeuvre). "lame" is infantry whose values sum to 0.
        CSubUnitTypeDatabase::GetInstance()->Load(
            *TextParser("foot = { type = infantry maneuver = 1 offensive_shock = 1 }\n"
                        "elite = { type = infantry maneuver = 1 offensive_shock = 4 defensive_shock = 3 }\n"
                        "horse = { type = cavalry maneuver = 2 offensive_shock = 3 }\n"
                        "guns = { type = artillery maneuver = 1 offensive_fire = 2 }\n"
                        "lame = { type = infantry }\n"));
        m_battle = std::make_shared<CLandBattle>();
        m_battle->Init();
    }
    void TearDown() override {
        m_battle.reset();
        m_units.clear();
        m_terrain.reset();
        m_loyal = nullptr;
        m_rebel = nullptr;
        CSubUnitTypeDatabase::Destroy();
        Base::TearDown();
    }

    // A new army of the owner with the regiments, ids {41, n} and {42, n} counted from 1.
    CUnit* MakeArmy(CCharacter* owner, const std::vector<SRegiment>& regiments) {
        auto unit = std::make_unique<CArmy>();
        unit->SetId(CId(ID_TYPE_UNIT, ++m_unitNumber));
        unit->SetOwner(owner);
        for (const SRegiment& spec : regiments) {
            CSubUnit* regiment = new CSubUnit(CSubUnitTypeDatabase::GetInstance()->FindType(spec.m_type));
            regiment->SetId(CId(ID_TYPE_REGIMENT, ++m_regimentNumber));
            regiment->SetStrength(CFixedPoint::FromRaw(spec.m_strength));
            regiment->SetMorale(CFixedPoint::FromRaw(spec.m_morale));
            unit->AddSubUnit(regiment);
        }
        m_units.push_back(std::move(unit));
        return m_units.back().get();
    }
    // An army of n regiments of one type.
    CUnit* MakeArmy(CCharacter* owner, const char* type, int n) {
        return MakeArmy(owner, std::vector<SRegiment>(static_cast<size_t>(n), SRegiment{type}));
    }
    // The army's regiments in order.
    static std::vector<CSubUnit*> Regiments(const CUnit* unit) { return ToVector(unit->GetRegiments()); }
    // Sets the battlefield to a terrain of the combat width.
    void SetWidth(int width) {
        m_terrain = std::make_unique<CTerrain>("field", 0);
        m_terrain->Read(*TextParser("combat_width = " + std::to_string(width) + "\n"));
        m_battle->SetTerrain(m_terrain.get());
    }
    CBattleSide& Attacker() { return *m_battle->GetAttackerSide(); }
    CBattleSide& Defender() { return *m_battle->GetDefenderSide(); }
    // Two characters whose armies are hostile: one a rebel.
    CCharacter* Loyal() {
        if (!m_loyal) m_loyal = this->AddCharacter(1, "Loyal");
        return m_loyal;
    }
    CCharacter* Rebel() {
        if (!m_rebel) {
            m_rebel = this->AddCharacter(2, "Rebel");
            m_rebel->SetRebel(true);
        }
        return m_rebel;
    }

    std::shared_ptr<CLandBattle> m_battle;
    std::unique_ptr<CTerrain> m_terrain;
    std::vector<std::unique_ptr<CUnit>> m_units;
    CCharacter* m_loyal = nullptr;
    CCharacter* m_rebel = nullptr;
    uint32_t m_unitNumber = 0;
    uint32_t m_regimentNumber = 0;
};

// On a game state, and on a world without one.
class CombatTest : public CombatFixture<gametest::GameWorldTest> {};
class WorldCombatTest : public CombatFixture<worldtest::WorldTest> {};

}  // namespace combattest
