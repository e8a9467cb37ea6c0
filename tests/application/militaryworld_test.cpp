// The game state as the military context: its counters, its rebel factions by type, deleting units.
#include <gtest/gtest.h>

#include <memory>

#include "source/application/militaryworld.h"
#include "source/map/culturedatabase.h"
#include "source/map/province.h"
#include "source/military/army.h"
#include "source/military/rebelfaction.h"
#include "source/military/rebeltypedatabase.h"
#include "source/military/unit.h"
#include "tests/support/gameworld.h"

namespace {

class MilitaryWorldTest : public gametest::GameWorldTest {
protected:
    void TearDown() override {
        // The test loads its rebel types into a shared instance; destroying it keeps them out of
        // the next test.
        CRebelTypeDatabase::Destroy();
        CCultureDatabase::DestroyInstance();
        gametest::GameWorldTest::TearDown();
    }
};

TEST_F(MilitaryWorldTest, TheInstalledContextIsTheGameStates) {
    ASSERT_EQ(GetMilitaryContext(), GetMilitaryWorld());
    // The counter holds the last id handed out. Taking one steps it first, so from 10 the call
    // returns 11 and the counter then reads 11.
    const int32_t unit = m_state->GetNextUnitId();
    EXPECT_EQ(GetMilitaryContext()->TakeNextUnitId(), unit + 1);
    EXPECT_EQ(m_state->GetNextUnitId(), unit + 1);

    CRebelTypeDatabase::GetInstance()->Load(*TextParser("ikki = { unit = ashigaru }\nmonks = { }\n"));
    const CRebelType* ikki = CRebelTypeDatabase::GetInstance()->FindType("ikki");
    // Looking up does not create: a type has no faction until CreateRebelFaction makes one for it,
    // and the monks still find none afterwards.
    EXPECT_EQ(GetMilitaryContext()->FindRebelFaction(ikki), nullptr);
    CRebelFaction* faction = GetMilitaryContext()->CreateRebelFaction(ikki);
    EXPECT_EQ(GetMilitaryContext()->FindRebelFaction(ikki), faction);
    EXPECT_EQ(GetMilitaryContext()->FindRebelFaction(CRebelTypeDatabase::GetInstance()->FindType("monks")),
              nullptr);
    ASSERT_EQ(m_state->GetRebelFactions().size(), 1u);
    EXPECT_EQ(faction->GetId().GetType(), ID_TYPE_REBEL_FACTION);

    // A deleted army leaves its province's unit list.
    CProvince province(3);
    // No smart pointer holds the army: DeleteUnit ends its life, so the pointer must not be used
    // afterwards, and the province has to outlive that call.
    CUnit* army = new CArmy();
    army->SetLocation(&province);
    GetMilitaryContext()->DeleteUnit(army);
    EXPECT_TRUE(province.GetUnits().IsEmpty());

    DestroyGameState();
    EXPECT_EQ(GetMilitaryContext(), nullptr);
    // m_state still points at the destroyed state, so a new one takes its place before TearDown
    // runs.
    m_state = CreateGameState();
}

}  // namespace
