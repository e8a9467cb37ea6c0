// The ninja clans: reading "ninjas.txt", prices, the weighted choice of an employer, the daily pass, the
// outcome rolls with their draws, the save block, target tests and the hire command.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/random.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "brennagardlib/session/chronicle.h"
#include "source/characters/character.h"
#include "source/interactions/hireninjacommand.h"
#include "source/interactions/ninjaclan.h"
#include "source/interactions/ninjaclanmanager.h"
#include "source/interactions/ninjamission.h"
#include "source/map/map.h"
#include "source/map/modifiertype.h"
#include "source/map/province.h"
#include "source/map/staticmodifiermanager.h"
#include "source/titles/jobtitle.h"
#include "source/titles/landedtitle.h"
#include "source/titles/opinionmodifierdatabase.h"
#include "source/titles/titledatabase.h"
#include "tests/map/mapfolder.h"
#include "tests/support/scriptmemoryio.h"
#include "tests/support/testworldservices.h"
#include "tests/support/worldfixture.h"

namespace {

// Clan 0 (ability 2, stealth 3: base value 1.2), clan 1 (0, 0: 0.1), clan 2 (4, 4) and all nine types.
const char* const NINJAS =
    "ninja_clan = { name = \"Kage\" ability = 2 stealth = 3 }\n"
    "ninja_clan = { name = \"Kiri\" ability = 0 stealth = 0 }\n"
    "ninja_clan = { name = \"Tsuki\" ability = 4 stealth = 4 }\n"
    "ninja_mission = { type = idle cost = 0 time = 50 }\n"
    "ninja_mission = { type = assasinate cost = 50 time = 100 difficulty = 10 discovery_chance = 30 }\n"
    "ninja_mission = { type = protect cost = 20 time = 30 }\n"
    "ninja_mission = { type = kidnap cost = 40 time = 100 difficulty = 10 discovery_chance = 20 }\n"
    "ninja_mission = { type = free_hostage cost = 30 time = 100 }\n"
    "ninja_mission = { type = weaken_defenses cost = 20 time = 100 }\n"
    "ninja_mission = { type = undermine_faction cost = 20 time = 100 }\n"
    "ninja_mission = { type = burn_manufactory cost = 20 time = 100 }\n"
    "ninja_mission = { type = undermine_honor cost = 10 time = 100 }\n";

// Provinces 1..4: Oda holds 1 and 2, Takeda 3, Uesugi 4. Hanzo lives at Takeda's court; Kotaro is
// Takeda's spymaster.
class NinjaTest : public worldtest::WorldTest {
protected:
    // Builds the world from the bottom up: modifier types before the static modifiers that name
    // one of them, the job title before Kotaro is given it, the map before its provinces are
    // handed to the state and given holders. The clans are loaded near the end, and the log is
    // emptied last.
    void SetUp() override {
        WorldTest::SetUp();
        CModifierType::CreateAll();
        // The base value of 2 is what a province's weight gains on each daily pass, so a weight
        // reads 2 after one pass and 4 after two. The intrigue line is what lets a spymaster with
        // intrigue recruit.
        CStaticModifierManager::GetInstance()->Read(
            *TextParser("province_base_values = { ninja_recruitment_chance = 2 }\n"
                        "static_intrigue_mod = { ninja_recruitment_chance = 0.01 }\n"));
        GetOpinionModifierDatabase()->ReadOpinionModifiersFile(
            *TextParser("sent_ninja = { opinion = -60 months = 120 }\n"));
        GetTitleDatabase()->ReadJobTitles(*TextParser("job_spymaster = { attribute = intrigue }\n"));
        m_folder = std::make_unique<maptest::CMapFolder>("ninja_clans");
        m_folder->DrawProvinces({"1122", "3344"}, 5);
        m_map.reset(m_folder->Load());
        // From here on logged lines collect in m_log, where Logged and ErrorCount look for them.
        SetLogSink(new CLineSink(&m_log));
        m_state->SetProvinces(m_map->GetProvinces());
        m_oda = Lord(1, "Oda");
        m_takeda = Lord(3, "Takeda");
        m_uesugi = Lord(4, "Uesugi");
        County("c_1", 1, m_oda);
        County("c_2", 2, m_oda);
        County("c_3", 3, m_takeda);
        County("c_4", 4, m_uesugi);
        m_hanzo = AddCharacter(5, "Hanzo");
        // Employer and host are both Takeda, which places Hanzo at the court of the man who holds
        // province 3. The target tests depend on it: he can be reached in 3 but not in 4.
        m_hanzo->SetEmployer(m_takeda);
        m_hanzo->SetHost(m_takeda);
        m_kotaro = AddCharacter(6, "Kotaro");
        m_kotaro->SetEmployer(m_takeda);
        m_kotaro->SetHost(m_takeda);
        m_kotaro->SetJobTitle(GetTitleDatabase()->GetJobTitle("job_spymaster"));
        for (CProvince* province : m_map->GetProvinces()) {
            // The province list can hold null entries, hence the test. The refresh comes after the
            // base values are read and the holders set, so that the daily pass finds the
            // recruitment chance on the provinces.
            if (province) province->RefreshModifiers(m_state->GetDate());
        }
        Load(NINJAS);
        // A fixed seed makes the draws the same on each run. Tests still compare differences of
        // the draw count, so they don't depend on how many draws came before.
        SetGameRandomSeed(1234);
        ResetGameRandom();
        // Drops whatever the set-up logged, so that a test sees its own lines alone.
        m_log.clear();
    }
    // The manager goes first, while the characters and provinces its records refer to still exist.
    // The state's province list is emptied before the map that owns those provinces is freed.
    void TearDown() override {
        CNinjaClanManager::DestroyInstance();
        m_state->SetProvinces({});
        m_map.reset();
        m_folder.reset();
        CStaticModifierManager::DestroyInstance();
        CModifierType::DestroyAll();
        WorldTest::TearDown();
    }

    // Replaces the single manager with one that knows just the given text. Pointers and references
    // taken earlier from Manager, Mission or Type are dead after this call; the returned pointer
    // stays owned by the class and is released in TearDown.
    static CNinjaClanManager* Load(const std::string& text) {
        CNinjaClanManager::DestroyInstance();
        CNinjaClanManager* manager = CNinjaClanManager::CreateInstance();
        manager->ReadDatabase(*TextParser(text, "ninjas.txt"));
        return manager;
    }
    static CNinjaClanManager& Manager() { return *CNinjaClanManager::GetExisting(); }
    // Record and clan share their index. The records don't exist after Load: CreateMissions,
    // DailyUpdate or ReadBlock has to run first.
    static CNinjaMission& Mission(int32_t clan) { return *Manager().GetMission(clan); }
    // Asks for the record type, which for a number the file leaves out is an empty type and not
    // null.
    static const CNinjaMissionType* Type(int32_t number) { return Manager().GetRecordType(number); }

    // A lord is his own employer and host, which sets him apart from Hanzo and Kotaro, who serve
    // at another's court.
    CCharacter* Lord(uint32_t id, const std::string& name) {
        CCharacter* lord = AddCharacter(id, name);
        AddClan("e_" + name, lord);
        lord->SetEmployer(lord);
        lord->SetHost(lord);
        return lord;
    }
    // Ties the county together from three sides: the province knows its title, the title its
    // holder, and the holder's demesne the title. Leaving one out would let the sides disagree
    // about who owns the province.
    CLandedTitle* County(const std::string& key, int32_t province, CCharacter* holder) {
        CLandedTitle* title = GetTitleDatabase()->CreateLandedTitle(key, CLandedTitle::TIER_COUNT);
        m_map->GetProvince(province)->SetCountyTitle(title);
        title->AssignHolder(holder);
        holder->GetDemesne().AddTitle(title);
        return title;
    }
    CProvince* Province(int32_t id) { return m_map->GetProvince(id); }
    // A clan of the first record set to the values, for the rolls.
    static void SetClan(int32_t clan, int32_t ability, int32_t stealth) {
        // GetClans gives read access only, so the cast reaches the live clans. The change lasts
        // until the next Load, and values far outside the file's, such as an ability of 200, are
        // used to force an outcome. The index isn't checked.
        auto& clans = const_cast<std::vector<std::unique_ptr<CNinjaClan>>&>(Manager().GetClans());
        clans[static_cast<size_t>(clan)]->SetAbility(ability);
        clans[static_cast<size_t>(clan)]->SetStealth(stealth);
    }
    // Gives the same "ninja = { ... }" text that ReadBlock takes, so the two can be chained for a
    // round trip.
    std::string SaveBlock() const {
        return WriteText([](CWriter& writer) { writer.WriteObject(TOKEN_NINJA, Manager()); });
    }
    static void ReadBlock(const std::string& text) {
        std::unique_ptr<CParser> parser = TextParser(text, "save.txt");
        // Clears the records of the running manager but keeps its clans and mission types, as a
        // save names types by number and relies on the database already being loaded.
        Manager().Clear();
        if (parser->Next() && parser->IsValueBlock()) parser->ReadObject(Manager());
    }
    // Counts since the last m_log.clear().
    size_t ErrorCount() const { return TextsOfCategory(m_log, LOGCAT_ERROR).size(); }

    std::unique_ptr<maptest::CMapFolder> m_folder;
    std::unique_ptr<CMap> m_map;
    CCharacter* m_oda = nullptr;
    CCharacter* m_takeda = nullptr;
    CCharacter* m_uesugi = nullptr;
    CCharacter* m_hanzo = nullptr;
    CCharacter* m_kotaro = nullptr;
};

// ---- The file ----

TEST_F(NinjaTest, TypeNamesAreMatchedExactly) {
    // The match is by exact spelling and case: the key is "assasinate", and "assassinate" or
    // "Idle" finds nothing. The types run from 0 to 8, so 9 is the answer for no match.
    const struct {
        const char* name;
        int32_t number;
    } cases[] = {
        {"idle", 0},        {"assasinate", 1}, {"protect", 2}, {"free_hostage", 4}, {"undermine_honor", 8},
        {"assassinate", 9}, {"Idle", 9},       {"", 9}};
    for (const auto& c : cases) EXPECT_EQ(CNinjaMissionTypeFromName(c.name), c.number) << c.name;
    EXPECT_STREQ(GetNinjaMissionTypeName(7), "burn_manufactory");
    // The way back gives an empty text for 9, not null, so it can be printed as it is.
    EXPECT_STREQ(GetNinjaMissionTypeName(9), "");
}

TEST_F(NinjaTest, PricesFollowTheClansBaseValue) {
    // Raw values are thousandths, so 1200 is 1.2. The base values used in these tests fit (ability
    // + 1) x (stealth + 1) / 10: clan 0 gives 3 x 4 / 10 = 1.2, clan 1 gives 1 x 1 / 10 = 0.1,
    // clan 2 gives 5 x 5 / 10 = 2.5. The price is the type's cost times that value, for clan 2
    // 10.0 x 2.5 = 25.0.
    const struct {
        int32_t clan;
        int32_t type;
        int32_t baseRaw;
        int32_t costRaw;
    } cases[] = {
        {0, NINJA_ASSASSINATE, 1200, 60000},  // 50.0 x 1.2
        {1, NINJA_PROTECT, 100, 2000},        // ability and stealth 0: 0.1, and 20.0 x 0.1
        {2, NINJA_UNDERMINE_HONOR, 2500, 25000},
        {0, NINJA_IDLE, 1200, 0},
        {0, 9, 1200, 0},  // no such type: no price
    };
    for (const auto& c : cases) {
        const CNinjaClan& clan = *Manager().GetClans()[static_cast<size_t>(c.clan)];
        EXPECT_EQ(clan.GetBaseValue().GetRaw(), c.baseRaw) << c.clan;
        EXPECT_EQ(clan.GetMissionCost(c.type).GetRaw(), c.costRaw) << c.clan << " " << c.type;
    }
    // Mean base value (1.2 + 0.1 + 2.5) / 3 = 1.266, times a ninth of the costs 210: 23.333 -> 29.539.
    EXPECT_EQ(Manager().GetReferencePrice().GetRaw(), 1266 * 23333 / 1000);
}

TEST_F(NinjaTest, ARepeatedTypeReplacesTheEarlierAndBothCostsCount) {
    // The empty clan block still counts as a clan, with ability and stealth 0 and so a base value
    // of 0.1. That pulls the mean down to (1.2 + 0.1) / 2 = 0.65.
    CNinjaClanManager* manager = Load(
        "ninja_clan = { ability = 2 stealth = 3 }\n"
        "ninja_clan = { }\n"
        "ninja_mission = { type = kidnap cost = 36 time = 5 }\n"
        "ninja_mission = { type = kidnap cost = 54 time = 7 }\n");
    ASSERT_NE(manager->GetMissionType(NINJA_KIDNAP), nullptr);
    EXPECT_EQ(manager->GetMissionType(NINJA_KIDNAP)->GetTime(), 7);
    // Mean 0.65, a ninth of 90 is 10: 6.5.
    EXPECT_EQ(manager->GetReferencePrice().GetRaw(), 6500);
}

TEST_F(NinjaTest, BadStatementsAreLoggedWithFileAndLineAndSkipped) {
    // The messages carry line numbers, so the order of these lines is part of the test. Each bad
    // statement is followed by another one to show that reading goes on.
    CNinjaClanManager* manager = Load(
        "ninja_clan = { name = \"A\" ability = 1 }\n"
        "ninja_clan = 5\n"
        "dragon = { }\n"
        "ninja_mission = { type = poison cost = 900 time = 1 }\n"
        "ninja_mission = { type = protect cost = 9 time = 1 colour = red }\n");
    // The value 5 is no block and makes no clan; clan A before it stays.
    EXPECT_EQ(manager->GetClans().size(), 1u);
    // A number past the last type answers null, while the record types below stay usable for the
    // numbers in range.
    EXPECT_EQ(manager->GetMissionType(9), nullptr);
    // (Text in memory has no file name; a file's lines carry it.)
    EXPECT_TRUE(Logged("Unknown ninja mission type 'poison' in file  : 4, skipped"));
    EXPECT_TRUE(Logged("Malformed token: 5, near line: 2"));
    EXPECT_TRUE(Logged("Unexpected token: dragon, near line: 3"));
    // The unknown key is passed over but its mission is kept: the cost of 9 still enters the
    // reference price below.
    EXPECT_TRUE(Logged("Unexpected token: colour, near line: 5"));
    // Seven of the types are missing: each is named once; their records take an empty type of the number.
    EXPECT_TRUE(Logged("defines no ninja mission 'idle'"));
    ASSERT_NE(manager->GetRecordType(NINJA_IDLE), nullptr);
    EXPECT_EQ(manager->GetRecordType(NINJA_IDLE)->GetTime(), 0);
    // The unknown type's cost does not count: base 0.2, a ninth of 9 is 1.
    EXPECT_EQ(manager->GetReferencePrice().GetRaw(), 200);
}

TEST_F(NinjaTest, AFileWithoutClansPricesNothingAndTheDailyPassRunsEmpty) {
    CNinjaClanManager* manager = Load("ninja_mission = { type = idle time = 1 cost = 5 }\n");
    // With no clans there is no mean base value to take; the price is then 0.
    EXPECT_EQ(manager->GetReferencePrice().GetRaw(), 0);
    EXPECT_TRUE(Logged("defines no ninja clan"));
    manager->DailyUpdate();
    EXPECT_TRUE(manager->GetMissions().empty());
    // The weights belong to provinces and not to clans, so they grow even when no record is made.
    EXPECT_EQ(manager->GetWeight(3), 2);
}

// ---- Records, weights and the employer ----

TEST_F(NinjaTest, EveryRecordOfAnEmployerIsWalkedInClanOrder) {
    // Makes one record per clan, all without an employer. Clan 1 is left that way below, so the
    // walk has something to skip.
    Manager().CreateMissions();
    Mission(0).SetEmployer(m_oda);
    Mission(2).SetEmployer(m_oda);
    // Null starts the walk; after that the record found last is passed in and the search goes on
    // behind it. Null as the result ends the walk.
    CNinjaMission* first = Manager().FindNextMissionOf(m_oda, nullptr);
    ASSERT_EQ(first, &Mission(0));
    EXPECT_EQ(Manager().FindNextMissionOf(m_oda, first), &Mission(2));
    EXPECT_EQ(Manager().FindNextMissionOf(m_oda, &Mission(2)), nullptr);  // the last record
    EXPECT_EQ(Manager().FindNextMissionOf(m_takeda, nullptr), nullptr);
}

TEST_F(NinjaTest, WithoutWeightsThePickDrawsNothing) {
    const int32_t draws = GetGameRandomCount();
    // No daily pass has run, so there is nothing to choose from. The answer is the null character,
    // which can be asked IsValid, and not a null pointer.
    EXPECT_FALSE(Manager().PickWeighted()->IsValid());
    EXPECT_EQ(GetGameRandomCount(), draws);
}

TEST_F(NinjaTest, APickedProvinceLosesItsWeightAndGoesToARecruitingOwnerOnly) {
    Manager().CreateMissions();
    Manager().DailyUpdate();  // each province gains 2
    const int32_t draws = GetGameRandomCount();
    // Only province 3 weighs: Takeda's spymaster recruits once his intrigue counts.
    std::vector<int32_t>& weights = const_cast<std::vector<int32_t>&>(Manager().GetWeights());
    // With the other weights at zero the pick must fall on province 3 whatever number is drawn, so
    // the test doesn't hang on the seed.
    for (int32_t& weight : weights) weight = 0;
    weights[3] = 5;
    m_kotaro->SetAttribute(CAttributes::INTRIGUE, 8);
    // The new intrigue enters the modifier total only through this call.
    m_kotaro->RecalculateModifiers();
    // The precondition of the next line: an owner is chosen only while his spymaster brings a
    // recruitment chance above zero.
    ASSERT_GT(m_kotaro->GetModifierTotal().GetValue(MODIFIER_NINJA_RECRUITMENT_CHANCE).GetRaw(), 0);
    EXPECT_EQ(Manager().PickWeighted(), m_takeda);
    // The pick costs a single draw.
    EXPECT_EQ(GetGameRandomCount(), draws + 1);
    EXPECT_EQ(Manager().GetWeight(3), 0);
    // Uesugi has no spymaster: nobody, the weight reset all the same.
    weights[4] = 7;
    EXPECT_FALSE(Manager().PickWeighted()->IsValid());
    EXPECT_EQ(Manager().GetWeight(4), 0);
}

TEST_F(NinjaTest, TheDailyPassMakesTheRecordsAndGrowsTheWeights) {
    // The first pass both makes the records and adds the first 2 to each province; the second
    // finds the records there and just adds. Two passes therefore leave 4.
    Manager().DailyUpdate();
    ASSERT_EQ(Manager().GetMissions().size(), 3u);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Mission(i).GetClan()->GetIndex(), i);
        EXPECT_FALSE(Mission(i).GetEmployer()->IsValid());
    }
    Manager().DailyUpdate();
    // One weight per province slot, slot 0 included, so that a province id can be used as the
    // index.
    ASSERT_EQ(Manager().GetWeights().size(),
              static_cast<size_t>(m_state->GetServices().GetProvinceSlotCount()));
    EXPECT_EQ(Manager().GetWeight(0), 0);  // province 0 never gains
    EXPECT_EQ(Manager().GetWeight(1), 4);
    EXPECT_EQ(Manager().GetWeight(4), 4);
}

TEST_F(NinjaTest, TheAllNinjaModeHandsEveryFreeClanToItsCharacterAfterThePick) {
    Manager().CreateMissions();
    // Gives the provinces weights. Without them the pick would draw nothing and the count below
    // would be one short.
    Manager().DailyUpdate();
    Manager().SetAllNinjaEmployer(m_uesugi);
    const int32_t draws = GetGameRandomCount();
    // The usual pick runs in full and its result is then overruled, so the mode uses up the same
    // draw and weight as normal play.
    Mission(1).FindNewEmployer();
    EXPECT_EQ(Mission(1).GetEmployer(), m_uesugi);
    EXPECT_EQ(Mission(1).GetTypeNumber(), NINJA_IDLE);
    // The weighted pick (one draw, a weight reset) and the two draws of the start.
    EXPECT_EQ(GetGameRandomCount(), draws + 3);
    int32_t zeroed = 0;
    // Each comparison adds 0 or 1, so the sum is the number of provinces at zero. Slot 0 is left
    // out because it is zero anyway.
    for (size_t id = 1; id < Manager().GetWeights().size(); ++id) zeroed += Manager().GetWeights()[id] == 0;
    EXPECT_EQ(zeroed, 1);
}

// ---- Running a mission ----

TEST_F(NinjaTest, AGuardRunsItsTimeWithoutDrawsAndEndsThePassAfter) {
    Manager().CreateMissions();
    Mission(0).SetEmployer(m_oda);
    Mission(0).Start(Type(NINJA_PROTECT), nullptr, nullptr);
    // Taken after Start, which makes draws of its own.
    const int32_t draws = GetGameRandomCount();
    // A guard moves exactly one step a pass. Its time is 30, and a pass checks the progress it
    // finds before adding to it: the 30th raises it from 29 to 30 and goes on, the 31st finds 30
    // and ends.
    for (int32_t day = 1; day <= 30; ++day) ASSERT_FALSE(Mission(0).Resolve()) << day;
    EXPECT_EQ(Mission(0).GetProgress(), 30);
    EXPECT_EQ(GetGameRandomCount(), draws);
    EXPECT_TRUE(Mission(0).Resolve());  // the 31st pass, still without a draw
    EXPECT_EQ(GetGameRandomCount(), draws);
}

TEST_F(NinjaTest, AnIdleClanWithoutEmployerMovesTenTimesAsFast) {
    Manager().CreateMissions();
    Mission(1).SetEmployer(m_oda);
    for (int32_t day = 0; day < 3; ++day) {
        // Both start each day from 0, so the progress read below is one day's step. A free clan
        // can make 100 in one step, past the idle time of 50, and would otherwise end its mission
        // on the next pass.
        Mission(0).SetProgress(0);
        Mission(1).SetProgress(0);
        Mission(0).Resolve();
        Mission(1).Resolve();
        // The hired clan's step is 1 to 10. The free clan's is ten times such a step, so it lies
        // in 10 to 100 and has to be a multiple of 10.
        const int32_t free = Mission(0).GetProgress();
        const int32_t hired = Mission(1).GetProgress();
        EXPECT_TRUE(free >= 10 && free <= 100 && free % 10 == 0) << free;
        EXPECT_TRUE(hired >= 1 && hired <= 10) << hired;
    }
}

TEST_F(NinjaTest, TheDefenderLearnsOfTheMissionOnTheDayItPassesTheMarkOnly) {
    Manager().CreateMissions();
    Mission(0).SetEmployer(m_oda);
    Mission(0).Start(Type(NINJA_ASSASSINATE), Province(3), m_hanzo);
    EXPECT_EQ(Mission(0).GetDefender(), m_takeda);
    // Sets the mark by hand to a progress of 1, as low as the crossing can be tested from 0.
    Mission(0).SetDiscovered(1);
    Mission(0).SetProgress(0);
    SetClan(0, 1000, 3);  // any draw above 0 passes the mark at once
    int32_t days = 0;
    // CDate(0) means that no ninja was noticed yet. A draw of 0 leaves the progress below the
    // mark, so several days may pass; the limit of 20 keeps a fault from looping without end.
    while (m_takeda->GetLastNinja() == CDate(0) && days < 20) {
        Mission(0).Resolve();
        ++days;
    }
    ASSERT_EQ(m_takeda->GetLastNinja(), m_state->GetDate());
    // Past the mark, later days discover nothing more.
    m_state->SetDate(CDate("1600.2.1"));
    SetClan(0, 1, 3);
    for (int32_t i = 0; i < 5; ++i) {
        // Progress 2 already lies behind the mark of 1 and far below the time of 100, so the pass
        // neither crosses the mark nor finishes the mission.
        Mission(0).SetProgress(2);
        Mission(0).Resolve();
    }
    EXPECT_EQ(m_takeda->GetLastNinja(), CDate("1600.1.1"));
}

// ---- Outcomes ----

TEST_F(NinjaTest, AMissionIntoTheEmployersOwnProvinceEndsWithoutARoll) {
    Manager().CreateMissions();
    Mission(0).SetEmployer(m_oda);
    Mission(0).Start(Type(NINJA_WEAKEN_DEFENSES), Province(2), nullptr);
    // The type's time is 100, so the next pass is the one that settles the mission.
    Mission(0).SetProgress(100);
    const int32_t draws = GetGameRandomCount();
    EXPECT_TRUE(Mission(0).Resolve());
    EXPECT_EQ(GetGameRandomCount(), draws);
    // Neither a win nor a failure is logged, as there was no outcome to roll.
    EXPECT_FALSE(Logged("Ninja mission"));
}

TEST_F(NinjaTest, OutcomesByAbilityGuardsAndCapture) {
    // ability 200 always succeeds before guards; discovery 0 never catches before guards; a guard of
    // ability 10 or more always foils; stealth 0 against discovery 30 catches on every draw but 0.
    const struct {
        const char* name;
        int32_t ability;
        int32_t stealth;
        int32_t guardAbility;  // -1: no guard
        int32_t type;
        bool success;
        bool captured;
        int32_t draws;  // of the outcome, on-action seeds included
    } cases[] = {
        {"sure hand, unseen", 200, 1, -1, NINJA_UNDERMINE_HONOR, true, false, 3},
        {"foiled by a guard", 200, 1, 10, NINJA_UNDERMINE_HONOR, false, false, 6},
        {"failed and caught: no guard rolls", 0, 0, 10, NINJA_ASSASSINATE, false, true, 6},
        {"sure hand, caught", 200, 0, -1, NINJA_ASSASSINATE, true, true, 6},
    };
    // Row order matters: the last row kills Hanzo, and the rows before it need him alive.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Manager().CreateMissions();
        // An earlier row may have taken 10 of his honour.
        m_hanzo->SetHonor(CFixedPoint(50));
        SetClan(0, c.ability, c.stealth);
        // Without a guard clan 1 gets ability 0 and no protecting mission.
        SetClan(1, c.guardAbility < 0 ? 0 : c.guardAbility, 0);
        if (c.guardAbility >= 0) {
            // The guard works for Takeda, who as owner of province 3 is the defender of the
            // mission below.
            Mission(1).SetEmployer(m_takeda);
            Mission(1).Start(Type(NINJA_PROTECT), nullptr, nullptr);
        }
        Mission(0).SetEmployer(m_oda);
        Mission(0).Start(Type(c.type), Province(3), m_hanzo);
        // Failure needs a difficulty above every draw: Takeda's spymaster makes it 10 x 20.
        m_kotaro->SetAttribute(CAttributes::INTRIGUE, c.ability == 0 ? 20 : 0);
        Mission(0).SetProgress(100);
        m_log.clear();
        // Counted from here because the starts above draw too; the difference is then the
        // outcome's alone.
        const int32_t draws = GetGameRandomCount();
        CChronicle chronicle;
        SetChronicle(&chronicle);
        m_state->SetGameStarted(true);
        ASSERT_TRUE(Mission(0).Resolve());
        m_state->SetGameStarted(false);
        // The chronicle is a local of this row, so it must be unhooked before the row ends and
        // destroys it.
        SetChronicle(nullptr);
        EXPECT_EQ(GetGameRandomCount() - draws, c.draws);
        // The year's chronicle counts the outcome once.
        EXPECT_EQ(chronicle.Get(CChronicle::MISSIONS_WON), c.success ? 1 : 0);
        EXPECT_EQ(chronicle.Get(CChronicle::MISSIONS_FAILED), c.success ? 0 : 1);
        EXPECT_TRUE(Logged(std::string(c.success ? ": won" : ": failed") +
                           (c.captured ? ", agent captured" : ", agent escaped")));
        const COpinionModifier* sent = GetOpinionModifierDatabase()->GetModifier("sent_ninja");
        // The grudge follows the capture and not the result: a win without capture leaves none, a
        // failure with capture does.
        EXPECT_EQ(m_takeda->HasOpinionModifier(m_oda, sent), c.captured);
        if (c.type == NINJA_UNDERMINE_HONOR) {
            // A success takes 10 from the target, from 50.0 to 40.0; a foiled attempt leaves him
            // at 50.0.
            EXPECT_EQ(m_hanzo->GetHonor().GetRaw(), c.success ? 40000 : 50000);
        }
        // Taken off again, so that the next row sees only a grudge of its own making.
        m_takeda->RemoveOpinionModifier(m_oda, "sent_ninja");
    }
}

TEST_F(NinjaTest, ASuccessfulAssassinationKillsAndOnlyTheDefenderHoldsTheGrudge) {
    Manager().CreateMissions();
    // Ability 200 makes the killing sure, and stealth 0 gets the agent caught, which the grudge
    // needs.
    SetClan(0, 200, 0);
    Mission(0).SetEmployer(m_oda);
    Mission(0).Start(Type(NINJA_ASSASSINATE), Province(3), m_hanzo);
    Mission(0).SetProgress(100);
    ASSERT_TRUE(Mission(0).Resolve());
    EXPECT_FALSE(m_hanzo->IsLiving());
    const COpinionModifier* sent = GetOpinionModifierDatabase()->GetModifier("sent_ninja");
    EXPECT_TRUE(m_takeda->HasOpinionModifier(m_oda, sent));
    // Hanzo was the target, yet the modifier goes to the lord whose court was entered. The dead
    // character can still be asked.
    EXPECT_FALSE(m_hanzo->HasOpinionModifier(m_oda, sent));
}

TEST_F(NinjaTest, AGuardCatchesByTheRemaindersOfWrappedProducts) {
    // The rows agree with (b x stealth) % 100 < (a x (discovery + guard stealth)) % 100, in 32
    // bits that wrap. The remainder keeps the sign of the product: -294967296 gives -96 and not 4,
    // which decides the third and fourth rows. The comparison is strict, so in the last row 0
    // against 0 catches nobody.
    const struct {
        int32_t a, b, stealth, discovery, guardStealth;
        bool caught;
    } cases[] = {
        {3, 1, 10, 5, 0, true},           // 10 < 15
        {1, 2, 10, 5, 0, false},          // 20 < 5 fails
        {0, 2000000000, 2, 1, 1, true},   // b x 2 wraps to -294967296: -96 < 0
        {2000000000, 0, 5, 1, 1, false},  // a x 2 wraps: 0 < -96 fails
        {150, 0, 3, 1, 0, true},          // the remainder of 150, not of a remainder: 0 < 50
        {7, 0, 3, 0, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NinjaGuardCatches(c.a, c.b, c.stealth, c.discovery, c.guardStealth), c.caught)
            << c.a << " " << c.b;
}

// ---- The save block ----

TEST_F(NinjaTest, TheBlockComesBackExactly) {
    // Run first so that there are weights to save; CreateMissions alone is not enough for the
    // "chance" list checked below.
    Manager().DailyUpdate();
    Mission(0).SetEmployer(m_oda);
    Mission(0).Start(Type(NINJA_KIDNAP), Province(3), m_hanzo);
    Mission(0).SetProgress(17);
    Mission(2).SetEmployer(m_takeda);
    Mission(2).Start(Type(NINJA_PROTECT), nullptr, nullptr);
    const std::string saved = SaveBlock();
    EXPECT_NE(saved.find("chance="), std::string::npos) << saved;
    ReadBlock(saved);
    // Writing again what was read must give the same text, which covers each saved field at once.
    // The checks below then make sure that ids turned back into the same objects.
    EXPECT_EQ(SaveBlock(), saved);
    EXPECT_EQ(Mission(0).GetTarget(), m_hanzo);
    EXPECT_EQ(Mission(0).GetEmployer(), m_oda);
    EXPECT_EQ(Mission(0).GetProvinceId(), 3);
    EXPECT_EQ(Mission(0).GetType(), Type(NINJA_KIDNAP));
    EXPECT_EQ(Mission(2).GetTypeNumber(), NINJA_PROTECT);
    EXPECT_EQ(ErrorCount(), 0u);
}

TEST_F(NinjaTest, BadRecordsAreLoggedAndAShortSaveKeepsWhatItHolds) {
    // A record's place gives its clan, so the first is clan 0's and the second clan 1's. The
    // second names a type, a province and a character that don't exist, and must survive with
    // defaults in their place.
    ReadBlock(
        "ninja = {\n"
        "  ninja_mission = { employer = { id = 1 type = 45 } progress = 5 mission = 2 }\n"
        "  ninja_mission = { mission = 9 province = 77 target = { id = 99 type = 45 } }\n"
        "  chance = { 0 3 4 5 6 }\n"
        "}\n");
    ASSERT_EQ(Manager().GetMissions().size(), 2u);
    EXPECT_TRUE(Logged("Ninja mission type 9 outside 0..8 in file  : 3, kept idle"));
    EXPECT_TRUE(Logged("Ninja mission names no province 77"));
    EXPECT_TRUE(Logged("Ninja mission names no character 99"));
    EXPECT_EQ(Mission(1).GetTypeNumber(), NINJA_IDLE);
    // An unknown province becomes 0, meaning none.
    EXPECT_EQ(Mission(1).GetProvinceId(), 0);
    // The pass adds the third clan's record and keeps the two read, and their weights.
    Manager().DailyUpdate();
    ASSERT_EQ(Manager().GetMissions().size(), 3u);
    EXPECT_EQ(Mission(0).GetEmployer(), m_oda);
    EXPECT_EQ(Mission(0).GetTypeNumber(), NINJA_PROTECT);
    // The pass also moves the guard one step, from the 5 read to 6.
    EXPECT_EQ(Mission(0).GetProgress(), 6);
    // The list starts with province 0, so province 1 was read as 3 and gains 2.
    EXPECT_EQ(Manager().GetWeight(1), 5);

    m_log.clear();
    // One record more than there are clans: the fourth, index 3, has no clan to belong to and is
    // dropped.
    ReadBlock(
        "ninja = { ninja_mission = { } ninja_mission = { } ninja_mission = { } ninja_mission = { } }\n");
    EXPECT_EQ(Manager().GetMissions().size(), 3u);
    EXPECT_TRUE(Logged("Ninja mission record 3 has no clan (3 clans)"));
}

// ---- Targets ----

TEST_F(NinjaTest, TargetsByType) {
    m_takeda->SetPlayable(true);
    // Province 1 is the sender's own, 3 belongs to the lord Hanzo lives with, and 4 to a lord he
    // doesn't live with. A valid kidnap or assassination needs the target at the court of the
    // province's owner. Province 0 in a row stands for no province.
    const struct {
        const char* name;
        int32_t type;
        CCharacter* sender;
        CCharacter* target;
        int32_t province;
        bool valid;
    } cases[] = {
        {"protect without province", NINJA_PROTECT, m_oda, nullptr, 0, true},
        {"kidnap in his own province", NINJA_KIDNAP, m_oda, m_hanzo, 1, false},
        {"kidnap at the owner's court", NINJA_KIDNAP, m_oda, m_hanzo, 3, true},
        {"kidnap elsewhere", NINJA_KIDNAP, m_oda, m_hanzo, 4, false},
        {"assassinate without province", NINJA_ASSASSINATE, m_oda, m_hanzo, 0, false},
        {"assassinate at court", NINJA_ASSASSINATE, m_oda, m_hanzo, 3, true},
        {"free a hostage nobody holds", NINJA_FREE_HOSTAGE, m_oda, m_hanzo, 3, false},
        {"undermine a faithless lord", NINJA_UNDERMINE_FACTION, m_oda, nullptr, 3, false},
        {"burn where no trade post stands", NINJA_BURN_MANUFACTORY, m_oda, nullptr, 3, false},
        {"weaken another's castle", NINJA_WEAKEN_DEFENSES, m_oda, nullptr, 3, true},
        {"type 9", 9, m_oda, nullptr, 3, false},
    };
    for (const auto& c : cases) {
        // A row without a target passes the null character, while a missing province goes in as a
        // null pointer.
        const CCharacter* target = c.target ? c.target : GetNullCharacter();
        EXPECT_EQ(IsNinjaTargetValid(c.type, c.sender, target, c.province ? Province(c.province) : nullptr),
                  c.valid)
            << c.name;
    }
}

// ---- The hire command ----

TEST_F(NinjaTest, TheHireCommandChecksEmployerPriceAndTarget) {
    Manager().CreateMissions();
    Mission(0).SetEmployer(m_oda);
    // Enough for either order below: clan 0 takes 50 x 1.2 = 60 for an assassination and 40 x 1.2
    // = 48 for a kidnap.
    m_oda->SetWealth(CFixedPoint(100));
    const struct {
        const char* name;
        CCharacter* employer;
        int32_t clan;
        int32_t type;
        CCharacter* target;
        int32_t province;
        bool valid;
    } cases[] = {
        {"an order to his clan", m_oda, 0, NINJA_ASSASSINATE, m_hanzo, 3, true},
        {"not his clan", m_takeda, 0, NINJA_ASSASSINATE, m_hanzo, 3, false},
        {"calling back an idle clan", m_oda, 0, NINJA_IDLE, nullptr, 0, false},
        {"a target not at court", m_oda, 0, NINJA_ASSASSINATE, m_hanzo, 4, false},
        {"a kidnap within his purse", m_oda, 0, NINJA_KIDNAP, m_hanzo, 3, true},
        {"clan out of range", m_oda, 7, NINJA_ASSASSINATE, m_hanzo, 3, false},
        {"type 9", m_oda, 0, 9, m_hanzo, 3, false},
    };
    for (const auto& c : cases) {
        CHireNinjaCommand command(c.employer, c.clan, c.type, c.target,
                                  c.province ? Province(c.province) : nullptr);
        // Asking changes nothing, so one world serves the whole table; the idle clan in the third
        // row is still idle when its turn comes.
        EXPECT_EQ(command.IsValid(), c.valid) << c.name;
    }
    // One short of the price of 60.
    m_oda->SetWealth(CFixedPoint(59));
    EXPECT_FALSE(CHireNinjaCommand(m_oda, 0, NINJA_ASSASSINATE, m_hanzo, Province(3)).IsValid());

    m_oda->SetWealth(CFixedPoint(100));
    CHireNinjaCommand order(m_oda, 0, NINJA_ASSASSINATE, m_hanzo, Province(3));
    ASSERT_TRUE(order.IsValid());
    order.Execute();
    // Executing takes the price, 100 - 60 = 40, and starts the mission in one step.
    EXPECT_EQ(m_oda->GetWealth().GetRaw(), 40000);
    EXPECT_EQ(Mission(0).GetTypeNumber(), NINJA_ASSASSINATE);
    EXPECT_EQ(Mission(0).GetTarget(), m_hanzo);
    EXPECT_EQ(Mission(0).GetProvinceId(), 3);

    // On a mission it can be called back (for the idle price, nothing) and goes to a new employer.
    CHireNinjaCommand back(m_oda, 0, NINJA_IDLE, nullptr, nullptr);
    ASSERT_TRUE(back.IsValid());
    back.Execute();
    EXPECT_EQ(Mission(0).GetTypeNumber(), NINJA_IDLE);
    EXPECT_NE(Mission(0).GetEmployer(), m_oda);
    EXPECT_EQ(m_oda->GetWealth().GetRaw(), 40000);
}

TEST_F(NinjaTest, AnotherMachineHiresOnlyForItsOwnCharacterAndExistingClans) {
    Manager().CreateMissions();
    CTestWorldServices& services = m_state->GetServices();
    services.m_host = true;
    // The character played on the machine that sends the commands; an order for another one is
    // refused.
    services.m_machineCharacter = m_oda;
    // Lends its address as a sender that isn't null. There is no connection behind it, so it must
    // not be used as one.
    static int connection = 0;
    // The clans loaded are 0 to 2, so 3 is the first number past the end and -1 the first below
    // it.
    const struct {
        const char* name;
        CCharacter* employer;
        int32_t clan;
        int32_t type;
        bool allowed;
    } cases[] = {
        {"his own", m_oda, 0, NINJA_PROTECT, true},
        {"another's", m_takeda, 0, NINJA_PROTECT, false},
        {"no such clan", m_oda, 3, NINJA_PROTECT, false},
        {"negative clan", m_oda, -1, NINJA_PROTECT, false},
        {"no such type", m_oda, 0, 9, false},
    };
    for (const auto& c : cases) {
        CHireNinjaCommand command(c.employer, c.clan, c.type, nullptr, nullptr);
        command.SetSender(reinterpret_cast<CNetConnection*>(&connection));
        command.SetMachineId(2);
        m_log.clear();
        // This check covers who may send and whether clan and type exist. Clan 0 has no employer
        // here, and the first row passes all the same: who employs the clan is for IsValid to
        // decide.
        EXPECT_EQ(command.IsSenderAllowed(), c.allowed) << c.name;
        // A refusal logs exactly one error, an allowed command none; the log was emptied just
        // before, so the rows don't add up.
        EXPECT_EQ(ErrorCount(), c.allowed ? 0u : 1u) << c.name;
        // The refusal names the machine it came from.
        if (!c.allowed) {
            const std::vector<std::string> errors = TextsOfCategory(m_log, LOGCAT_ERROR);
            // Stops before the index below reads an empty list.
            ASSERT_EQ(errors.size(), 1u) << c.name;
            EXPECT_NE(errors[0].find("from machine 2"), std::string::npos) << errors[0];
        }
    }
    services.m_machineCharacter = nullptr;
}

}  // namespace
