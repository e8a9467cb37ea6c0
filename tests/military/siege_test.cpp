// Sieges: who besieges, the garrison commander, the siege phase and its roll, the assault, victory and
// the province's new holder, the save (straight and reloaded runs alike, bad blocks), the texts and the
// estimate; the tactic lookup and the combat events.
#include "source/military/siege.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/defines.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/session/messagehandler.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/characters/character.h"
#include "source/map/buildingdatabase.h"
#include "source/map/modifiertype.h"
#include "source/map/settlement.h"
#include "source/military/army.h"
#include "source/military/combatmanager.h"
#include "source/military/siegedefenderside.h"
#include "source/military/subunit.h"
#include "source/military/subunittypedatabase.h"
#include "source/military/tactic.h"
#include "source/titles/landedtitle.h"
#include "source/world/worldcontext.h"
#include "source/world/worldlists.h"
#include "tests/characters/demesneworld.h"
#include "tests/support/englishtexts.h"

namespace {

// Makes itself the message handler's receiver for as long as it lives and keeps what is posted in
// order of arrival, so a test can check messages by index. Declare it before the step whose first
// message matters: what is posted earlier does not reach it.
class CCollectingReceiver : public CMessageReceiver {
public:
    CCollectingReceiver() { CMessageHandler::GetInstance()->SetReceiver(this); }
    // The handler was given a plain pointer to an object that lives on a test's stack, so it must
    // be cleared before that object goes. It is set to null, not to an earlier receiver: of two
    // nested ones, the inner leaves none behind.
    ~CCollectingReceiver() override { CMessageHandler::GetInstance()->SetReceiver(nullptr); }
    void OnMessagePosted(std::unique_ptr<CMessageValue> message) override {
        m_messages.push_back(std::move(message));
    }
    std::vector<std::unique_ptr<CMessageValue>> m_messages;
};

// The world of the siege tests: a lord holding provinces 1 and 2, of which only province 1 has a
// fort, and a rebel whose armies do the besieging. The helpers raise armies, report their arrival,
// pass days and carry the combat manager through a save.
class SiegeTest : public demesnetest::DemesneWorldTest {
protected:
    // The databases are filled before Fortify and Army look up "walls", "keep", "foot" and "horse"
    // in them.
    void SetUp() override {
        DemesneWorldTest::SetUp();
        CTokenRegistry::EnsureBuilt();
        CModifierType::CreateAll();
        // Each building adds one fort level and the keep requires the walls, so walls alone make a
        // fort of level 1 and both together one of level 2.
        CBuildingDatabase::GetInstance()->Read(
            *TextParser("castle = { walls = { fort_level = 1 } keep = { prerequisites = { walls } "
                        "fort_level = 1 } }\n"));
        CSubUnitTypeDatabase::GetInstance()->Load(
            *TextParser("foot = { type = infantry maneuver = 1 offensive_shock = 2 }\n"
                        "horse = { type = cavalry maneuver = 2 offensive_shock = 3 }\n"));
        CDefines::GetInstance()->Read(
            *TextParser("military = { 0 0.1 0.01 4 0 0.05 0 0 0 0 0 1 0 0 0 0 0 0 0 0 10 0 }\n"));
        m_lord = Person(1, "1550.1.1", nullptr);
        AddClan("k_lord", m_lord);
        Give(Title("c_one", 2, 1), m_lord);
        Give(Title("c_two", 2, 2), m_lord);
        // No war is declared anywhere in the fixture; the rebel mark is all that is set before his
        // armies lay siege.
        m_rebel = AddCharacter(7, "Ikki");
        m_rebel->SetRebel(true);
        // Province 2 is left without a fort on purpose: the cases where no siege can be laid or
        // kept point at it.
        Fortify(1, 2);
        m_lord->GetDemesne().RebuildProvinces();
        m_lord->UpdateAge();
        // Drops what the setup itself logged, so Errors() gives only the lines a test caused.
        m_log.clear();
    }
    void TearDown() override {
        // The sieges go first, which releases their links to armies and provinces; then the
        // armies, while the regiment types they were built from still exist; the databases and the
        // base world come last.
        Manager().Clear();
        for (auto& province : m_provinces) {
            // Takes the head anew each time, since deleting a unit also takes it off this list and
            // an iterator over it would not survive.
            while (!province->GetUnits().IsEmpty())
                m_state->DeleteUnit(province->GetUnits().GetHead()->GetValue());
        }
        CSubUnitTypeDatabase::Destroy();
        CDefines::DestroyInstance();
        CBuildingDatabase::DestroyInstance();
        CModifierType::DestroyAll();
        DemesneWorldTest::TearDown();
    }

    CCombatManager& Manager() { return m_state->GetCombatManager(); }
    // The id is used directly as the index and is not checked, so a test may ask only for
    // provinces the base world has made.
    CProvince* P(int32_t id) const { return m_provinces[static_cast<size_t>(id)].get(); }
    // Walls (and a keep for level 2) in the province, and a full garrison.
    void Fortify(int32_t id, int32_t level) {
        CSettlement& castle = P(id)->GetCastle();
        castle.AddBuilding(CBuildingDatabase::GetInstance()->FindBuildingOrNull("walls"), true, false);
        if (level > 1)
            castle.AddBuilding(CBuildingDatabase::GetInstance()->FindBuildingOrNull("keep"), true, false);
        // The fort level reaches the province through the modifiers of its buildings, so they are
        // refreshed once the buildings stand.
        P(id)->RefreshModifiers(m_state->GetDate());
        P(id)->SetGarrison(CFixedPoint(level));
    }
    // An army of the owner standing in the province: `foot` infantry and `horse` cavalry regiments.
    // With `id` the army takes that id and its regiments 100 * id + 1 and on.
    CUnit* Army(CCharacter* owner, int32_t location, int32_t foot, int32_t horse = 0, uint32_t id = 0) {
        CUnit* army = new CArmy();
        // An id of 0 takes the next number from the world's counter. Runs whose saved texts are
        // compared pass a fixed id, because the counter moves on from run to run.
        army->SetId(CId(ID_TYPE_UNIT, id ? id : static_cast<uint32_t>(m_state->TakeNextUnitId())));
        for (int32_t i = 0; i < foot + horse; ++i) {
            // The first `foot` regiments are infantry and the rest cavalry: with foot 0 and horse
            // 4 all four are horse.
            auto* regiment =
                new CSubUnit(CSubUnitTypeDatabase::GetInstance()->FindType(i < foot ? "foot" : "horse"));
            // Army 900 with five regiments gets 90001 to 90005. Past 100 regiments the numbers
            // would run into those of army 901, which start at 90101.
            const uint32_t number = id ? 100 * id + static_cast<uint32_t>(i) + 1
                                       : static_cast<uint32_t>(m_state->TakeNextRegimentId());
            regiment->SetId(CId(ID_TYPE_REGIMENT, number));
            // Strength 1 for each regiment makes an army's total strength equal to its number of
            // regiments, which the tests compare with the garrison and with the strength left
            // after an assault.
            regiment->SetStrength(CFixedPoint(1));
            regiment->SetMorale(CFixedPoint(1));
            army->AddSubUnit(regiment);
        }
        army->SetOwner(owner);
        owner->GetDemesne().AddUnit(army);
        // Standing in a province puts the army on the list from which TearDown deletes it. It
        // begins no siege yet: that takes NewUnitArrived, called by Besiege or by the test.
        army->SetLocation(P(location));
        return army;
    }
    // Reports the army's arrival and hands back the siege it began or joined, or null, so callers
    // check before use. The pointer owns nothing: it goes stale once the siege ends or the manager
    // is cleared or reloaded.
    CSiege* Besiege(CUnit* army) {
        Manager().NewUnitArrived(army, army->GetLocation());
        const std::shared_ptr<CCombat> siege = army->GetSiege();
        return siege ? static_cast<CSiege*>(siege.get()) : nullptr;
    }
    // Moves the date on before each update, as the manager reads the day from the world. Only the
    // combat manager is run: the daily passes of characters are not, and a test that needs one
    // calls it itself.
    void Days(int32_t n) {
        for (int32_t i = 0; i < n; ++i) {
            m_state->SetDate(CDate(m_state->GetDate().GetRaw() + CDate::HOURS_PER_DAY));
            Manager().DailyUpdate();
        }
    }
    // Writes the combat manager alone. The armies are not in the text except by id, so they must
    // still stand in the world when it is read back.
    std::string SaveManager() {
        return WriteText([this](CWriter& writer) { writer.WriteObject(TOKEN_COMBAT, Manager()); });
    }
    // Clears the running sieges, reads the saved ones and then links them to the armies and
    // provinces they name. Pointers to sieges taken before the call are dead after it.
    void LoadManager(const std::string& text) {
        Manager().Clear();
        std::unique_ptr<CParser> parser = TextParser(text, "sieges.txt");
        // A failed assertion here leaves only this helper; the calling test runs on.
        ASSERT_TRUE(parser->Next());
        parser->ReadObject(Manager());
        Manager().LinkAfterRead("sieges.txt");
    }
    std::vector<std::string> Errors() const { return TextsOfCategory(m_log, LOGCAT_ERROR); }

    CCharacter* m_lord = nullptr;
    CCharacter* m_rebel = nullptr;
};

TEST_F(SiegeTest, AnEnemyArmyStandingInAFortifiedProvinceLaysSiegeAndItsLordCommandsTheGarrison) {
    CUnit* army = Army(m_rebel, 1, 4);
    CSiege* siege = Besiege(army);
    ASSERT_NE(siege, nullptr);
    EXPECT_EQ(Manager().GetCount(), 1);
    EXPECT_TRUE(P(1)->HasSiege());
    EXPECT_EQ(siege->GetBesiegedOwner(), m_lord);
    EXPECT_EQ(siege->GetMorale(), m_lord->GetLandMorale());
    // The lord besieged in his first province commands the garrison and can lead no army meanwhile.
    EXPECT_EQ(siege->GetDefender()->GetCommander(), m_lord);
    EXPECT_FALSE(m_lord->CanLeadArmy());
    // Where no siege can be laid: no fort, the owner's own army.
    EXPECT_EQ(Manager().CheckSiege(P(2), Army(m_rebel, 2, 4)), CCombat::TYPE_NONE);
    EXPECT_EQ(Manager().CheckSiege(P(1), Army(m_lord, 1, 4)), CCombat::TYPE_NONE);
    // A later besieger joins the siege; an army that marches off leaves it.
    CUnit* second = Army(m_rebel, 1, 2);
    Manager().NewUnitArrived(second, P(1));
    EXPECT_EQ(siege->GetAttacker()->GetUnitCount(), 2);
    CList<int32_t> path;
    path.AddTail(2);
    // Giving the path is enough to leave the siege; no day has to pass.
    second->SetPath(path, true);
    EXPECT_FALSE(second->IsSieging());
    EXPECT_EQ(siege->GetAttacker()->GetUnitCount(), 1);
    // The end releases every link.
    Manager().Clear();
    EXPECT_FALSE(P(1)->HasSiege());
    EXPECT_FALSE(army->IsSieging());
    EXPECT_TRUE(m_lord->CanLeadArmy());
}

TEST_F(SiegeTest, AttackersWeakerThanTheGarrisonStallAndPhasesCountOnceTheyAreStrongEnough) {
    // One regiment of strength 1 stands against the garrison of 2 that Fortify set.
    CUnit* army = Army(m_rebel, 1, 1);
    CSiege* siege = Besiege(army);
    ASSERT_NE(siege, nullptr);
    // Counting the draws shows whether a roll was made, whatever number it gave.
    const int32_t draws = GetGameRandomCount();
    Days(5);
    EXPECT_EQ(siege->GetPrevious(), CSiege::PREVIOUS_WEAK);
    // The total counts stalled days too, unlike the day of the phase.
    EXPECT_EQ(siege->GetTotal(), 5);
    EXPECT_EQ(GetGameRandomCount(), draws);
    // Reinforced: the phase counts from where the day stood; the roll comes at the end of the phase.
    // The day of a new siege starts at -1: its first phase is a day longer.
    Manager().NewUnitArrived(Army(m_rebel, 1, 5), P(1));
    // From -1, a full phase's worth of days leads to the phase length less one, still without a
    // roll. The next day completes the phase, puts the day back to 0 and makes exactly one draw.
    Days(NDefines::NMilitary::DAYS_PER_SIEGE_PHASE);
    EXPECT_EQ(siege->GetDay(), NDefines::NMilitary::DAYS_PER_SIEGE_PHASE - 1);
    EXPECT_EQ(GetGameRandomCount(), draws);
    Days(1);
    EXPECT_EQ(siege->GetDay(), 0);
    EXPECT_EQ(GetGameRandomCount(), draws + 1);
    // A previous result of 0 or more comes from a roll; the mark for weak attackers has been
    // replaced.
    EXPECT_GE(siege->GetPrevious(), 0);
    EXPECT_LE(siege->GetResult(), NDefines::NMilitary::SIEGE_MAX_RESULT);
}

TEST_F(SiegeTest, AGarrisonOfNothingSurrendersAtTheEndOfThePhaseAndTheProvinceChangesHands) {
    CSiege* siege = Besiege(Army(m_rebel, 1, 3));
    ASSERT_NE(siege, nullptr);
    // Emptied only after the siege has begun, so it starts against a fort with its full garrison
    // and the end comes from the phase roll's day, not from the arrival.
    P(1)->SetGarrison(CFixedPoint());
    // One day more than a phase, because a new siege starts at day -1.
    Days(NDefines::NMilitary::DAYS_PER_SIEGE_PHASE + 1);
    EXPECT_EQ(Manager().GetCount(), 0);
    EXPECT_FALSE(P(1)->HasSiege());
    EXPECT_EQ(P(1)->GetCountyTitle()->GetHolder(), m_rebel);
    // A small garrison, whatever the fort would hold.
    EXPECT_EQ(P(1)->GetGarrison(), std::min(CFixedPoint::FromRaw(100), CFixedPoint(P(1)->GetFortLevel())));
}

TEST_F(SiegeTest, TheLordWhoLostHisCastleIsToldHowItFell) {
    CMessageHandler* messages = CMessageHandler::GetInstance();
    // The types are registered before the siege begins, so that its messages have a type to be
    // posted under.
    for (const char* type : {"SIEGETHEM", "SIEGEUS", "SIEGEOVER"}) messages->AddMessageType(type);
    CCollectingReceiver receiver;
    // The lord is the local player, so he receives the messages of the besieged: SIEGEUS when it
    // begins and SIEGEOVER with a loss when it ends.
    m_state->SetLocalPlayerCharacter(CObjectRef(m_lord));
    CSiege* siege = Besiege(Army(m_rebel, 1, 3));
    ASSERT_NE(siege, nullptr);
    P(1)->SetGarrison(CFixedPoint());
    // Read now, because the siege is gone by the time its last message is checked.
    const std::string attackers = siege->GetAttacker()->GetPartyNames();
    Days(NDefines::NMilitary::DAYS_PER_SIEGE_PHASE + 1);
    ASSERT_EQ(receiver.m_messages.size(), 2u);
    EXPECT_EQ(receiver.m_messages[0]->GetType()->GetName(), "SIEGEUS");
    const CMessageValue& over = *receiver.m_messages[1];
    EXPECT_EQ(over.GetType()->GetName(), "SIEGEOVER");
    // The time is the siege's whole length, so it includes the extra day of the first phase.
    EXPECT_EQ(over.GetParameters().Find("TIME"),
              std::to_string(NDefines::NMilitary::DAYS_PER_SIEGE_PHASE + 1));
    EXPECT_EQ(over.GetParameters().Find("RESULT"), CMessageHandler::LocalizeKey("RESULT_LOSS"));
    EXPECT_EQ(over.GetParameters().Find("REASON"), CMessageHandler::LocalizeKey("SIEGE_DEFEAT"));
    EXPECT_EQ(over.GetParameters().Find("ATTACKER"), attackers);
    EXPECT_EQ(over.GetParameters().Find("NUM"), "0");
}

// A lord whose last castle falls loses his realm with it: his court is scattered (his wife and son follow
// him to his clan leader's court, a retainer with no kin there commits seppuku) and nobody is left at a
// court in no province. (Taken as an inheritance, the castle left him and his whole household to die the
// next day as found nowhere, logged as ordinary deaths.)
TEST_F(SiegeTest, ALordWhoseLastCastleFallsLosesHisRealmAndNoneOfHisCourtIsLeftInNoProvince) {
    CCharacter* vassal = Person(20, "1540.1.1", nullptr);
    Give(Title("c_three", 2, 3), vassal);
    // Being his own employer and host gives him a court of his own, which is what he loses with
    // the castle.
    vassal->SetEmployer(vassal);
    vassal->SetHost(vassal);
    // Sharing the lord's clan gives him a clan leader's court to go to; the checks below expect
    // him there.
    vassal->SetClan(m_lord->GetClan());
    CCharacter* wife = Member(21, vassal, "1545.1.1", true);
    Wed(vassal, wife);
    CCharacter* son = Member(22, vassal, "1565.1.1", false, vassal);
    // Made like the son but with no father given, so no kinship takes him along.
    CCharacter* retainer = Member(23, vassal, "1550.1.1");
    Fortify(3, 1);
    vassal->GetDemesne().RebuildProvinces();
    const std::vector<CCharacter*> household = {vassal, wife, son, retainer};
    // All must start in the province that falls, or their later whereabouts would prove nothing.
    for (CCharacter* member : household) ASSERT_EQ(member->GetLocationId(), 3) << member->GetFullName();

    CSiege* siege = Besiege(Army(m_rebel, 3, 3));
    ASSERT_NE(siege, nullptr);
    P(3)->SetGarrison(CFixedPoint());
    m_log.clear();
    Days(NDefines::NMilitary::DAYS_PER_SIEGE_PHASE + 1);
    ASSERT_EQ(P(3)->GetOwner(), m_rebel);

    // The next day's pass: the death of one found in no province.
    const CDayContext day(m_state->GetDate(), true, 0, std::vector<int32_t>(DAILY_DRAW_COUNT, 0));
    for (CCharacter* member : household) {
        // The retainer is already dead by then and has no pass to go through.
        if (!member->IsLiving()) continue;
        EXPECT_GT(member->GetLocationId(), 0) << member->GetFullName();
        EXPECT_FALSE(member->FinishRealmPass(day)) << member->GetFullName();
    }
    for (CCharacter* member : {vassal, wife, son}) {
        SCOPED_TRACE(member->GetFullName());
        EXPECT_TRUE(member->IsLiving());
        EXPECT_EQ(member->GetHost(), m_lord);
        EXPECT_EQ(member->GetLocationId(), m_lord->GetLocationId());
    }
    EXPECT_FALSE(retainer->IsLiving());
    EXPECT_TRUE(Logged("Death of " + retainer->GetFullName() +
                       " (23), reason 2, age 50: seppuku, left at the court of a lord who lost his realm"));
    EXPECT_FALSE(Logged("found in no province"));
}

TEST_F(SiegeTest, AnAssaultOfHorseOnlyStopsOnItsFirstDayWithoutHarmToTheGarrison) {
    CSiege* siege = Besiege(Army(m_rebel, 1, 0, 4));
    ASSERT_NE(siege, nullptr);
    // The order is only a mark; the next daily update acts on it, finds no infantry to storm with
    // and withdraws it.
    siege->SetAssault(true);
    const CFixedPoint garrison = P(1)->GetGarrison();
    Days(1);
    EXPECT_FALSE(siege->IsAssaultOrdered());
    // The day stands at -1 as in a new siege, so the stopped assault counts nothing towards the
    // first phase.
    EXPECT_EQ(siege->GetDay(), -1);
    EXPECT_EQ(P(1)->GetGarrison(), garrison);
}

TEST_F(SiegeTest, AStrongAssaultStormsTheWallsAndRollsItsDiceOnTheFirstDayAndEveryThirdDay) {
    CUnit* army = Army(m_rebel, 1, 12);
    // Morale 20 in place of the helper's 1 lets the regiments bear a long assault without
    // breaking.
    for (CSubUnit* regiment : army->GetRegiments()) regiment->SetMorale(CFixedPoint(20));
    CSiege* siege = Besiege(army);
    ASSERT_NE(siege, nullptr);
    siege->SetAssault(true);
    const int32_t draws = GetGameRandomCount();
    // The first day of the assault rolls one die for each side; the second and third days roll
    // none, so the count stays two above the start.
    Days(1);
    EXPECT_EQ(GetGameRandomCount(), draws + 2);  // both dice
    Days(2);
    EXPECT_EQ(GetGameRandomCount(), draws + 2);
    EXPECT_LT(army->GetTotalStrength(), CFixedPoint(12));
    // An upper bound, not the expected length: the assault has to be won somewhere within it. The
    // siege pointer must not be used after this.
    Days(150);
    EXPECT_EQ(P(1)->GetCountyTitle()->GetHolder(), m_rebel);
    EXPECT_EQ(Manager().GetCount(), 0);
}

// A siege saved on any day, mid-phase or mid-assault, and read back goes on as the unbroken one.
TEST_F(SiegeTest, ASiegeSavedAndReadBackMidwayGoesOnAsTheUnbrokenOne) {
    // Plays the same 45 days from the same start and returns a trace of them. `reloadOn` is the
    // day before whose update the manager is saved and read back; days count from 1, so 0 gives
    // the unbroken run.
    auto run = [this](int32_t reloadOn) {
        // Each run puts back what the one before changed: sieges, then armies, garrison, date and
        // random numbers. Any remainder would show up as a difference between traces.
        Manager().Clear();
        for (auto& province : m_provinces) {
            while (!province->GetUnits().IsEmpty())
                m_state->DeleteUnit(province->GetUnits().GetHead()->GetValue());
        }
        P(1)->SetGarrison(CFixedPoint(2));
        m_state->SetDate(CDate("1600.1.1"));
        SetGameRandomSeed(77);
        ResetGameRandom();
        // The fixed id 900 keeps the army and its regiments named alike in every saved text.
        CSiege* siege = Besiege(Army(m_rebel, 1, 5, 0, 900));
        std::string trace;
        for (int32_t day = 1; day <= 45; ++day) {
            if (day == reloadOn) LoadManager(SaveManager());
            // Looks the siege up through the province, since the pointer from Besiege is dead
            // after a reload. The siege may also have ended by day 32.
            if (day == 32 && P(1)->GetSiege()) static_cast<CSiege&>(*P(1)->GetSiege()).SetAssault(true);
            Days(1);
            // The whole saved state and the number of draws are compared for each day, so a value
            // lost in the save shows on the day it first matters.
            trace += SaveManager() + "|" + std::to_string(GetGameRandomCount()) + "\n";
        }
        (void)siege;
        return trace;
    };
    const std::string straight = run(0);
    // Day 10 falls within a phase and day 31 just before the assault is ordered on day 32; days 33
    // and 34 reload it after its first and second day, between two rolls of the dice.
    for (int32_t reloadOn : {10, 31, 33, 34}) EXPECT_EQ(run(reloadOn), straight) << reloadOn;
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
}

TEST_F(SiegeTest, SavedSiegesWithoutAFortAreLoggedAndDroppedAndOnesWithoutArmiesEndNextDay) {
    CUnit* army = Army(m_rebel, 1, 4);
    ASSERT_NE(Besiege(army), nullptr);
    const std::string good = SaveManager();
    ASSERT_NE(good.find("siege_combat"), std::string::npos);
    LoadManager(good);
    EXPECT_EQ(Manager().GetCount(), 1);
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
    // Saving what was just read must give the same text, so nothing is lost or changed on the way.
    EXPECT_EQ(SaveManager(), good);

    // Its armies left on the day of the save: the siege is kept, and the next day ends it. Its end
    // looks again at the armies standing there: the hostile army begins a siege of its own.
    LoadManager("combat = {\n siege_combat = { location = 1 morale = 1 }\n}\n");
    EXPECT_EQ(Manager().GetCount(), 1);
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
    // The load cleared the army's link to its old siege, and the saved one names no army.
    EXPECT_FALSE(army->IsSieging());
    Days(1);
    // The count is 1 again, but of another siege: the one without armies has ended and the army
    // has begun its own.
    EXPECT_EQ(Manager().GetCount(), 1);
    EXPECT_TRUE(army->IsSieging());

    m_log.clear();
    std::string unfortified = good;
    // Replaces the ten characters of "location=1", moving the siege to province 2, which has no
    // fort.
    unfortified.replace(unfortified.find("location=1"), 10, "location=2");
    LoadManager(unfortified);
    EXPECT_EQ(Manager().GetCount(), 0);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("without a fort in file sieges.txt : "), std::string::npos) << Errors()[0];
    EXPECT_FALSE(army->IsSieging());
}

// One case for a damaged save: what is written into a good one, and what the load must make of it.
struct SBadSiegeCase {
    const char* m_name;
    // The saved siege's armies: "" the one besieging, "U" an army the save lacks, "UA" both.
    std::string m_armies;
    int32_t m_result;
    // What the load leaves: the siege kept, its result, and a piece of each error line.
    bool m_kept;
    // Checked only when the siege is kept; a dropped one has no result to compare.
    int32_t m_readResult;
    // One piece for each logged error, in the order of logging; the numbers of both must agree.
    std::vector<std::string> m_errors;
};

TEST_F(SiegeTest, SavedSiegesMissingTheirArmiesOrPastTheLargestResultAreLoggedAndMended) {
    // With the id fixed, the army's entry in the save can be written out below and found by its
    // text.
    CUnit* army = Army(m_rebel, 1, 4, 0, 900);
    CSiege* siege = Besiege(army);
    ASSERT_NE(siege, nullptr);
    // Puts a result of 2 in the save, the text each case replaces with its own number.
    siege->AddResult(2);
    const CFixedPoint men = siege->GetAttacker()->GetMenAtStart(REGIMENT_INFANTRY);
    ASSERT_GT(men, CFixedPoint());
    const std::string good = SaveManager();
    // Must match the writer's layout to the last tab, as it is searched for as plain text; the
    // assertion after it prints the save if they differ.
    const std::string entry = "unit=\n\t\t{\n\t\t\tid=900\n\t\t\ttype=41\n\t\t}\n";
    ASSERT_NE(good.find(entry), std::string::npos) << good;
    const std::string unknown = "unit=\n\t\t{\n\t\t\tid=901\n\t\t\ttype=41\n\t\t}\n";
    const int32_t largest = NDefines::NMilitary::SIEGE_MAX_RESULT;
    // A siege survives the loss of one army as long as another is left, with one error for the
    // missing army. When its only army is missing it is dropped and a second error names the
    // siege. A result out of range is clamped, not dropped: 11 becomes 10 and -3 becomes 0.
    const std::vector<SBadSiegeCase> cases = {
        {"as saved", "A", 2, true, 2, {}},
        {"its only army is missing",
         "U",
         2,
         false,
         0,
         {"Unknown army (id 901, type 41) in a combat in file ",
          "A siege of province 1 whose attacking armies are missing in file sieges.txt : "}},
        {"one of its armies is missing", "UA", 2, true, 2, {"Unknown army (id 901, type 41)"}},
        {"the largest result", "A", largest, true, largest, {}},
        {"a result past the largest",
         "A",
         largest + 1,
         true,
         largest,
         {"Number 11 of result lies past the range of values 0 to 10, clamped to 10, in file "}},
        {"a negative result", "A", -3, true, 0, {"clamped to 0"}},
    };
    for (const SBadSiegeCase& c : cases) {
        SCOPED_TRACE(c.m_name);
        // Each case starts from the good save, so damage does not carry over from the one before.
        std::string text = good;
        std::string armies;
        // Read letter by letter: each U writes the entry of the unknown army, any other letter
        // that of the besieging one, so "UA" writes both in that order.
        for (char a : c.m_armies) armies += a == 'U' ? unknown : entry;
        text.replace(text.find(entry), entry.size(), armies);
        text.replace(text.find("result=2"), 8, "result=" + std::to_string(c.m_result));
        m_log.clear();
        LoadManager(text);
        ASSERT_EQ(Manager().GetCount(), c.m_kept ? 1 : 0);
        const std::vector<std::string> errors = Errors();
        ASSERT_EQ(errors.size(), c.m_errors.size()) << ::testing::PrintToString(errors);
        for (size_t i = 0; i < errors.size(); ++i)
            EXPECT_NE(errors[i].find(c.m_errors[i]), std::string::npos) << errors[i];
        // The army standing there joins the siege, or begins one, counting its men once.
        Manager().NewUnitArrived(army, P(1));
        ASSERT_TRUE(army->IsSieging());
        const CSiege& read = static_cast<const CSiege&>(*army->GetSiege());
        EXPECT_EQ(read.GetAttacker()->GetMenAtStart(REGIMENT_INFANTRY), men);
        // A newly begun siege did not come from the save, so its result is not compared.
        if (c.m_kept) {
            EXPECT_EQ(read.GetResult(), c.m_readResult);
        }
    }
}

TEST_F(SiegeTest, TheGarrisonCommanderIsNeverADeadManAndIsOtherwiseKept) {
    CSiege* siege = Besiege(Army(m_rebel, 1, 4));
    ASSERT_NE(siege, nullptr);
    CSiegeDefenderSide* side = siege->GetDefenderSide();
    // Busy elsewhere, nobody else available: the commander stays.
    CCharacter* courtier = Member(20, m_lord, "1570.1.1");
    // A high martial skill makes the courtier tempting, yet he must not displace a living
    // commander.
    courtier->SetAttribute(CAttributes::MARTIAL, 9);
    side->SelectCommander();
    EXPECT_EQ(side->GetCommander(), m_lord);
    // Dead, he is replaced by the courtier; dead too, nobody commands.
    m_lord->SetDeathDate(CDate("1599.1.1"));
    side->SelectCommander();
    EXPECT_EQ(side->GetCommander(), courtier);
    courtier->SetDeathDate(CDate("1599.1.1"));
    side->SelectCommander();
    // With nobody left the side still returns a character object, an invalid one, so callers test
    // IsValid and not for null.
    EXPECT_FALSE(side->GetCommander()->IsValid());
}

TEST_F(SiegeTest, TextsResultAndEstimate) {
    gametest::UseEnglishTexts(
        "STATUS_QUO;quo;x\nFOOD_SHORTAGE;food;x\nBREACH;breach;x\nSURRENDER;gone;x\n"
        "SIEGE_ATTACKER_STALLING;stall;x\nCRBSIEGE1;s1;x\nCRBSIEGE2;s2;x\nCRBSIEGE6;s6;x\nCRBBREACH;b;x\n");
    CUnit* army = Army(m_rebel, 1, 6);
    CSiege* siege = Besiege(army);
    ASSERT_NE(siege, nullptr);
    // Both ends outside the known results, -1 and 6, read as stalling attackers.
    const struct {
        int32_t previous;
        const char* text;
    } statuses[] = {{-1, "stall"}, {0, "quo"}, {1, "food"}, {3, "breach"}, {5, "gone"}, {6, "stall"}};
    for (const auto& c : statuses) {
        siege->SetPrevious(c.previous);
        EXPECT_EQ(siege->GetStatusText(), c.text) << c.previous;
    }
    // The tooltip follows the result gathered so far: 0 gives the first text, 3 the second and the
    // largest result the sixth.
    EXPECT_EQ(siege->GetTooltip(), "s1");
    siege->AddResult(3);
    EXPECT_EQ(siege->GetTooltip(), "s2");
    // The sum is held within its range at both ends: 3 + 100 stops at the largest result, and
    // taking 100 from that stops at 0.
    siege->AddResult(100);
    EXPECT_EQ(siege->GetResult(), NDefines::NMilitary::SIEGE_MAX_RESULT);
    EXPECT_EQ(siege->GetTooltip(), "s6");
    siege->AddResult(-100);
    EXPECT_EQ(siege->GetResult(), 0);
    // Fresh attackers outlast the garrison; broken ones (morale below 0.200) are judged at 0.
    EXPECT_GT(siege->EstimateAssault(), CFixedPoint());
    // Raw 150 lies below the limit of 200, so every regiment counts as broken.
    for (CSubUnit* regiment : army->GetRegiments()) regiment->SetMorale(CFixedPoint::FromRaw(150));
    EXPECT_EQ(siege->EstimateAssault(), CFixedPoint());
    // The texts are shared beyond this test, so they are dropped again for the ones that follow.
    gametest::DropEnglishTexts();
}

TEST(TacticTest, TheLookupFallsBackOnTheFirstTacticAndAnEmptyTableHasNone) {
    CTactic::Registry tactics;
    // With no tactic to fall back on the lookup gives null, so callers must allow for an empty
    // table.
    EXPECT_EQ(CTactic::FindTactic(tactics, "wedge"), nullptr);
    tactics["hold"] = std::make_unique<CTactic>("hold", 1);
    tactics["charge"] = std::make_unique<CTactic>("charge", 2);
    EXPECT_EQ(CTactic::FindTactic(tactics, "hold")->GetIndex(), 1);
    // First means first by key, not by order of adding or by index: "charge" was added second and
    // has index 2, but sorts before "hold".
    EXPECT_EQ(CTactic::FindTactic(tactics, "unknown")->GetKey(), "charge");
}

TEST(TacticTest, CombatEventKeywordsAndTheirNames) {
    const struct {
        const char* word;
        int32_t index;
    } cases[] = {{"rally", 0},        {"envelope", 1}, {"wedge", 2}, {"hold_ground", 3},
                 {"force_attack", 4}, {"charge", 5},   {"", 5}};
    for (const auto& c : cases) EXPECT_EQ(ParseCombatEvent(c.word), c.index) << c.word;
    // An index without a name gives an empty text, so callers need not check it beforehand.
    EXPECT_EQ(GetCombatEventName(COMBAT_EVENT_NONE), "");
    EXPECT_EQ(GetCombatEventName(-1), "");
    EXPECT_EQ(GetTacticPhaseName(3), "");
}

}  // namespace
