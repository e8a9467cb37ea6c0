// The building commands of provinces: validity, keys, effects and the sender's right.
#include "source/application/provincecommands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/script/tokenregistry.h"
#include "source/application/playerinfo.h"
#include "source/map/building.h"
#include "source/map/buildingdatabase.h"
#include "source/map/construction.h"
#include "source/map/modifiertype.h"
#include "source/map/province.h"
#include "source/map/settlement.h"
#include "tests/map/holdingfixture.h"
#include "tests/support/gameworld.h"

namespace {

using holdingtest::CWatchedConstruction;

class ProvinceCommandsTest : public gametest::GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        CTokenRegistry::EnsureBuilt();
        CModifierType::CreateAll();
        CBuildingDatabase::GetInstance()->Read(*TextParser(holdingtest::BUILDINGS));
        for (int32_t id = 0; id < 3; ++id) m_provinces.push_back(std::make_unique<CProvince>(id));
        std::vector<CProvince*> table;
        for (auto& province : m_provinces) table.push_back(province.get());
        m_state->SetProvinces(table);
        m_log.clear();
    }
    void TearDown() override {
        m_state->SetProvinces({});
        m_provinces.clear();
        CBuildingDatabase::DestroyInstance();
        CStaticModifierManager::DestroyInstance();
        CCultureDatabase::DestroyInstance();
        CModifierType::DestroyAll();
        GameWorldTest::TearDown();
    }
    static CBuilding* Type(const char* name) { return CBuildingDatabase::GetInstance()->FindBuilding(name); }
    CSettlement& Castle(int32_t id) { return m_provinces[static_cast<size_t>(id)]->GetCastle(); }
    // A command read from its keys, as another machine's would be.
    template <class T>
    static std::unique_ptr<T> Read(const std::string& keys) {
        auto command = std::make_unique<T>();
        command->Read(*TextParser(keys));
        return command;
    }

    std::vector<std::unique_ptr<CProvince>> m_provinces;
};

TEST_F(ProvinceCommandsTest, AnIndexOrIdOutsideItsTableMakesTheCommandInvalid) {
    Castle(1).AddBuilding(Type("walls"), false, false);
    struct SCase {
        const char* keys;
        bool construct;
        bool destroy;
    };
    const SCase cases[] = {
        {"building=2 province=1", true, false},
        {"building=1 province=1", true, true},
        {"building=1 province=2", true, false},
        {"building=0 province=1", false, false},
        {"building=1000 province=1", false, false},
        {"building=-4 province=1", false, false},
        {"building=2", false, false},
        {"building=2 province=3", false, false},
        {"building=2 province=-1", false, false},
        {"building=2 province=99999", false, false},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(Read<CConstructBuildingCommand>(c.keys)->IsValid(), c.construct) << c.keys;
        EXPECT_EQ(Read<CDestroyBuildingCommand>(c.keys)->IsValid(), c.destroy) << c.keys;
    }
}

TEST_F(ProvinceCommandsTest, TheProvinceKeyIsWrittenOnlyWhenSet) {
    const CConstructBuildingCommand order(Type("keep"), &Castle(2));
    const std::string text = WriteText([&](CWriter& writer) { order.WriteFields(writer); });
    EXPECT_NE(text.find("building=2\nprovince=2\n"), std::string::npos) << text;
    const std::string none = WriteText(
        [&](CWriter& writer) { CDestroyBuildingCommand(Type("keep"), nullptr).WriteFields(writer); });
    EXPECT_EQ(none.find("province"), std::string::npos) << none;
    EXPECT_NE(none.find("building=2"), std::string::npos) << none;
}

TEST_F(ProvinceCommandsTest, AnOrderStartsTheBuildingAndReplacesAStalledWorkWhichIsDeleted) {
    CCharacter* builder = AddCharacter(5, "Daiku");
    builder->SetBuildingAction(0, 2, 9);  // away in province 2: the work below stalls
    bool deleted = false;
    auto* stalled = new CWatchedConstruction(&Castle(1), &deleted);
    stalled->SetBuilding(Type("walls"));
    stalled->SetBuilder(builder);
    stalled->Start(CDate("1599.6.1"), CDate("1600.6.1"));
    Castle(1).SetConstruction(stalled);
    ASSERT_TRUE(stalled->IsStalled());

    CConstructBuildingCommand order(Type("ranch"), &Castle(1));
    ASSERT_TRUE(order.IsValid());
    order.Execute();
    EXPECT_TRUE(deleted);
    const auto& running = static_cast<const CSettlementConstruction&>(*Castle(1).GetConstruction());
    EXPECT_EQ(running.GetBuilding(), Type("ranch"));
    EXPECT_EQ(running.GetStartDate(), CDate("1600.1.1"));
    EXPECT_EQ(running.GetEndDate(), CDate("1600.2.20"));
    // A running, unstalled work makes the next order invalid.
    EXPECT_FALSE(CConstructBuildingCommand(Type("walls"), &Castle(1)).IsValid());

    Castle(1).AddBuilding(Type("walls"), true, false);
    CDestroyBuildingCommand tearDown(Type("walls"), &Castle(1));
    ASSERT_TRUE(tearDown.IsValid());
    tearDown.Execute();
    EXPECT_TRUE(Castle(1).GetBuildings().empty());
}

TEST_F(ProvinceCommandsTest, AnotherMachineMayOrderOnlyInAProvinceItsPlayerOwns) {
    m_state->SetSessionRole(true, 1);
    m_state->AddPlayer(CPlayerInfo("Aki", 2));
    CConstructBuildingCommand order(Type("walls"), &Castle(1));
    EXPECT_TRUE(order.IsValid());
    static int connection = 0;
    order.SetSender(reinterpret_cast<CNetConnection*>(&connection));
    order.SetMachineId(2);
    // Before provinces have owners nobody owns province 1.
    EXPECT_FALSE(order.IsValid());
    const std::vector<std::string> errors = TextsOfCategory(m_log, LOGCAT_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0],
              "Refused command constructbuilding from machine 2: its player does not own province 1\n");
}

}  // namespace
