// CApplication's database steps undone: what the loading made goes at shut-down, and a second start-up
// in the same process finds the world as the first did.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/winsystem.h"
#include "source/application/gamestate.h"
#include "source/application/qz_application.h"
#include "source/characters/charactermanager.h"
#include "source/effects/onactionmanager.h"
#include "source/map/buildingdatabase.h"
#include "source/map/culturedatabase.h"
#include "source/map/map.h"
#include "source/map/staticmodifiermanager.h"
#include "source/map/triggeredmodifiermanager.h"
#include "source/military/rebeltypedatabase.h"
#include "source/military/subunittypedatabase.h"
#include "source/titles/opinionmodifierdatabase.h"
#include "source/titles/titledatabase.h"
#include "source/titles/traitdatabase.h"
#include "tests/application/sampleworldtest.h"

namespace {

// How much of each database and of the world a start-up made, by name; a database that a shut-down did
// not empty is read into again by the next start-up and counts twice.
using SLoadedCounts = std::map<std::string, int64_t>;

SLoadedCounts TakeCounts() {
    auto size = [](const auto& list) { return static_cast<int64_t>(list.size()); };
    SLoadedCounts counts;
    counts["opinion modifiers"] = size(GetOpinionModifierDatabase()->GetModifiers());
    counts["regiment types"] = static_cast<int64_t>(CSubUnitTypeDatabase::GetInstance()->GetCount());
    counts["static modifiers"] = size(CStaticModifierManager::GetInstance()->GetModifiers());
    counts["cultures"] = static_cast<int64_t>(CCultureDatabase::GetInstance()->GetCount());
    counts["buildings"] = CBuildingDatabase::GetInstance()->GetCount();
    counts["landed titles"] = size(GetTitleDatabase()->GetLandedTitles());
    counts["job titles"] = size(GetTitleDatabase()->GetJobTitles());
    counts["traits"] = GetTraitDatabase()->GetTraitCount();
    counts["rebel types"] = static_cast<int64_t>(CRebelTypeDatabase::GetInstance()->GetCount());
    counts["on actions"] = static_cast<int64_t>(COnActionManager::GetInstance()->GetCount());
    counts["triggered modifiers"] = size(CTriggeredModifierManager::GetInstance()->GetModifiers());
    counts["provinces"] = CMap::GetCurrent() ? CMap::GetCurrent()->GetProvinceCount() : 0;
    counts["living characters"] = GetGameState() ? GetGameState()->GetCharacterManager().GetLivingCount() : 0;
    return counts;
}

class ApplicationDatabasesTest : public SampleWorldTest {};

TEST_F(ApplicationDatabasesTest, UnloadingLeavesNothingOfTheWorldAndASecondStartUpFindsTheSameWorld) {
    CWinSystem* system = StartApplicationInSampleWorld("applicationdatabases_test_");
    const SLoadedCounts first = TakeCounts();

    m_application.reset();
    CApplication::UnloadAll();
    EXPECT_EQ(GetGameState(), nullptr);
    EXPECT_EQ(CMap::GetCurrent(), nullptr);
    // Asked for again, each database is a new one holding at most its null entry, less than the sample
    // world put there.
    const SLoadedCounts emptied = TakeCounts();
    for (const auto& [name, count] : emptied) {
        EXPECT_LE(count, 1) << name;
        EXPECT_LT(count, first.at(name)) << name;
    }

    // Unloading twice is harmless, as at a shut-down after a start-up that failed midway.
    CApplication::UnloadAll();
    CApplication::UnloadAll();

    m_application = std::make_unique<CApplication>(system, &m_settings);
    m_application->Init();
    EXPECT_EQ(TakeCounts(), first);
}

}  // namespace
