// The units standing in a province: arrival order, the display order and bringing a unit to the front.
#include <gtest/gtest.h>

#include <vector>

#include "source/map/culturedatabase.h"
#include "source/map/province.h"
#include "source/military/army.h"
#include "source/military/unit.h"

namespace {

class ProvinceUnitsTest : public ::testing::Test {
protected:
    void TearDown() override { CCultureDatabase::DestroyInstance(); }

    static std::vector<const CUnit*> Values(const CList<CUnit*>& list) {
        std::vector<const CUnit*> values;
        for (const CUnit* unit : list) values.push_back(unit);
        return values;
    }

    CArmy m_a, m_b, m_c, m_stranger;
};

TEST_F(ProvinceUnitsTest, FrontMovesOnlyTheDisplayOrderAndOnlyForUnitsThatStandThere) {
    CProvince province(2);
    for (CUnit* unit : {&m_a, &m_b, &m_c}) province.AddUnit(unit);
    province.MoveUnitToFront(&m_c);
    province.BringUnitToFront(&m_b);
    // A unit elsewhere is not brought into the province.
    province.BringUnitToFront(&m_stranger);
    EXPECT_EQ(Values(province.GetUnits()), std::vector<const CUnit*>({&m_a, &m_b, &m_c}));
    EXPECT_EQ(Values(province.GetUnitDisplayOrder()), std::vector<const CUnit*>({&m_b, &m_c, &m_a}));

    province.RemoveUnit(&m_c);
    EXPECT_EQ(Values(province.GetUnits()), std::vector<const CUnit*>({&m_a, &m_b}));
    EXPECT_EQ(Values(province.GetUnitDisplayOrder()), std::vector<const CUnit*>({&m_b, &m_a}));

    // A new game empties both lists; the units themselves live on.
    province.Reset();
    EXPECT_TRUE(province.GetUnits().IsEmpty());
    EXPECT_TRUE(province.GetUnitDisplayOrder().IsEmpty());
}

}  // namespace
