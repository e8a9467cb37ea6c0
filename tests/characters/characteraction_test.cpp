// Job actions: reading the action file, where an action may be carried out, the order that starts one,
// the daily check that ends one, the province's modifiers and the save form.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "source/characters/character.h"
#include "source/characters/characteraction.h"
#include "source/characters/characteractiondatabase.h"
#include "source/characters/charactercommands.h"
#include "source/map/building.h"
#include "source/map/buildingdatabase.h"
#include "source/map/construction.h"
#include "source/map/map.h"
#include "source/map/modifiertype.h"
#include "source/map/province.h"
#include "source/map/settlement.h"
#include "source/titles/jobtitle.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"
#include "source/world/worldcontext.h"
#include "tests/map/mapfolder.h"
#include "tests/support/gameworld.h"
#include "tests/support/scriptmemoryio.h"
#include "tests/support/testworldservices.h"

namespace {

// The position of an entry here counts: the null action takes index 0, so act_demesne is 1,
// act_abroad 2, act_vassals 3, act_nowhere 4 and act_build 5. The save test expects act_abroad as
// action=2, so a new entry belongs at the end. The attribute "cooking" is meant to match no
// attribute.
const char* const ACTIONS =
    "act_demesne = { demesne = yes attribute = martial multiplied = { local_tax_modifier = 0.1 }\n"
    "  simple = { local_tax_modifier = 0.05 } }\n"
    "act_abroad = { abroad = yes attribute = intrigue events = { 7 9 } sow_dissent = 2 }\n"
    "act_vassals = { abroad = yes vassals = yes improve_relations = 3 }\n"
    "act_nowhere = { attribute = cooking }\n"
    "act_build = { province_improvement = yes demesne = yes }\n";

// Provinces 1..4: Oda holds 1, his vassal Shibata 2 (clan Oda), Takeda 3, Uesugi 4. Ninja is a courtier
// of Oda, so Oda is his liege.
class CharacterActionTest : public gametest::GameWorldTest {
protected:
    // The modifier types are created before the actions are loaded, because the action blocks name
    // modifiers by their keys. The titles come after the map and the characters, since County
    // links a province, a title and a holder that must already exist.
    void SetUp() override {
        GameWorldTest::SetUp();
        CModifierType::CreateAll();
        Load(ACTIONS);
        m_folder = std::make_unique<maptest::CMapFolder>("character_actions");
        m_folder->DrawProvinces({"1122", "3344"}, 8);
        m_map.reset(m_folder->Load());
        // Loading the map keeps its own log: the test's is taken up again.
        SetLogSink(new CLineSink(&m_log));
        // The game state is given the map's own provinces, so what an order does through the state
        // shows up in Province(id). TearDown takes them out again before it frees the map.
        m_state->SetProvinces(m_map->GetProvinces());
        m_oda = AddCharacter(1, "Oda");
        m_shibata = AddCharacter(2, "Shibata");
        m_takeda = AddCharacter(3, "Takeda");
        m_uesugi = AddCharacter(4, "Uesugi");
        m_ninja = AddCharacter(5, "Hanzo");
        m_ninja->SetEmployer(m_oda);
        m_ninja->SetHost(m_oda);
        CLandedTitle* odaClan = AddClan("e_oda", m_oda);
        AddClan("e_takeda", m_takeda);
        AddClan("e_uesugi", m_uesugi);
        County("c_1", 1, m_oda);
        // The county hangs under Oda's clan title while Shibata holds it. That makes province 2 a
        // vassal's land: not Oda's own, yet inside his realm.
        County("c_2", 2, m_shibata)->SetDeFactoLiege(odaClan);
        County("c_3", 3, m_takeda);
        County("c_4", 4, m_uesugi);
        // The vassals are worked out from the title links, so this comes after the last county has
        // its holder and liege.
        m_oda->GetDemesne().RebuildRealmVassals();
        m_shibata->GetDemesne().RebuildRealmVassals();
        // Lines logged during the setup would otherwise count in a test's Logged checks.
        m_log.clear();
    }
    void TearDown() override {
        // A character with an action is listed among those present in its province, so the actions
        // end while the provinces still exist.
        for (CCharacter* c : {m_oda, m_shibata, m_takeda, m_uesugi, m_ninja}) c->EndJobAction();
        m_state->SetProvinces({});
        m_map.reset();
        m_folder.reset();
        GameWorldTest::TearDown();
        // The actions and the modifier types sit in shared static stores that outlast a fixture.
        // They are destroyed here so that the next test starts with its own.
        CCharacterActionDatabase::DestroyInstance();
        CModifierType::DestroyAll();
    }
    // Each call replaces what was loaded before: after an empty text the null action alone is
    // left.
    static void Load(const std::string& text) {
        CCharacterActionDatabase::GetInstance()->Load(*TextParser(text, "job_actions.txt"));
    }
    // Reads a character record from its fields, the way a block of a save is read.
    static void ReadRecord(CCharacter& character, const std::string& fields) {
        // The fields are wrapped in a named block. Next steps to that name, and ReadObject then
        // reads the block into the character, who need not be one the manager knows.
        std::unique_ptr<CParser> parser = TextParser("character = { " + fields + " }", "save.txt");
        if (parser->Next() && parser->IsValueBlock()) parser->ReadObject(character);
    }
    // An unknown name gives the null action and not a null pointer, so the result can be asked for
    // IsValid at once.
    static const CCharacterAction* Action(const std::string& name) {
        return CCharacterActionDatabase::GetInstance()->Find(name);
    }
    // Ties a new county in at three places: the province knows its title, the title its holder,
    // and the holder's demesne the title. The title is returned so that the caller can set its
    // liege.
    CLandedTitle* County(const std::string& key, int32_t province, CCharacter* holder) {
        CLandedTitle* title = GetTitleDatabase()->CreateLandedTitle(key, CLandedTitle::TIER_COUNT);
        m_map->GetProvince(province)->SetCountyTitle(title);
        title->AssignHolder(holder);
        holder->GetDemesne().AddTitle(title);
        return title;
    }
    CProvince* Province(int32_t id) { return m_map->GetProvince(id); }

    std::unique_ptr<maptest::CMapFolder> m_folder;
    std::unique_ptr<CMap> m_map;
    CCharacter* m_oda = nullptr;
    CCharacter* m_shibata = nullptr;
    CCharacter* m_takeda = nullptr;
    CCharacter* m_uesugi = nullptr;
    CCharacter* m_ninja = nullptr;
};

TEST_F(CharacterActionTest, TheFileIsReadInOrderAfterTheNullAction) {
    const std::vector<const CCharacterAction*>& all = CCharacterActionDatabase::GetInstance()->GetAll();
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[0]->GetKey(), "NO_TITLE");
    EXPECT_FALSE(all[0]->IsValid());
    EXPECT_EQ(Action("act_abroad")->GetIndex(), 2);
    EXPECT_EQ(Action("act_abroad")->GetEvents(), (std::vector<int32_t>{7, 9}));
    EXPECT_EQ(Action("act_abroad")->GetSowDissent(), 2);
    EXPECT_EQ(Action("act_abroad")->GetAttribute(), CCharacterAction::ATTRIBUTE_INTRIGUE);
    EXPECT_EQ(Action("act_vassals")->GetImproveRelations(), 3);
    EXPECT_EQ(Action("act_demesne")->GetAttribute(), CCharacterAction::ATTRIBUTE_MARTIAL);
    EXPECT_EQ(Action("act_nowhere")->GetAttribute(), CCharacterAction::ATTRIBUTE_NONE);
    EXPECT_EQ(Action("no_such_action"), CCharacterActionDatabase::GetInstance()->GetNullAction());
    // An index past the end falls back to the null action, just as an unknown name does.
    EXPECT_EQ(CCharacterActionDatabase::GetInstance()->GetByIndex(99)->GetKey(), "NO_TITLE");
}

TEST_F(CharacterActionTest, AnEmptyFileLeavesTheNullActionAndBadStatementsAreLoggedAndSkipped) {
    Load("");
    EXPECT_EQ(CCharacterActionDatabase::GetInstance()->GetAll().size(), 1u);
    EXPECT_TRUE(Logged("Job Action #0 tag = NO_TITLE"));
    m_log.clear();
    // The two faults differ in reach. "broken" has a number where a block is due, so the whole
    // entry is dropped. The unknown key "colour" costs only itself and its block: act_ok is still
    // made and keeps its demesne flag, which gives two actions with the null one.
    Load("broken = 3\nact_ok = { demesne = yes colour = { 1 2 } }\n");
    EXPECT_EQ(CCharacterActionDatabase::GetInstance()->GetAll().size(), 2u);
    EXPECT_TRUE(Action("act_ok")->IsDemesne());
    EXPECT_TRUE(Logged("Malformed job action 'broken'"));
    EXPECT_TRUE(Logged("Unexpected token: colour, near line: 2"));
}

TEST_F(CharacterActionTest, TheFirstMatchingFlagDecidesWhereAnActionIsValid) {
    struct SCase {
        const char* action;
        int32_t province;
        bool valid;
    };
    // Hanzo's liege Oda is the measure: 1 is Oda's own, 2 his vassal's, 3 another lord's.
    // act_vassals also carries the abroad flag, yet 3 is refused, so vassals is decided before
    // abroad. act_abroad alone accepts 2 as well as 3. act_nowhere has no place flag and fits
    // nowhere.
    const SCase cases[] = {
        {"act_demesne", 1, true},
        {"act_demesne", 3, false},
        {"act_abroad", 1, false},
        {"act_abroad", 3, true},
        {"act_abroad", 2, true},
        {"act_vassals", 2, true},
        {"act_vassals", 3, false},
        {"act_vassals", 1, false},
        {"act_nowhere", 1, false},
        {"act_nowhere", 3, false},
        // Improvement comes first: the liege's own province without a construction is no place for it.
        {"act_build", 1, false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Action(c.action)->IsValidLocation(Province(c.province), m_ninja), c.valid)
            << c.action << " in " << c.province;
}

TEST_F(CharacterActionTest, TheOrderStartsAnActionWhichAddsItsModifiersAndEndsWhenThePlaceIsLost) {
    m_ninja->SetAttribute(CAttributes::MARTIAL, 4);
    // The tax value is compared as a difference, so the test does not depend on what the province
    // starts with.
    const CFixedPoint before = Province(1)->GetModifiers().GetValue(MODIFIER_LOCAL_TAX_MODIFIER);
    CCharacterActionCommand order(m_oda, m_ninja, "act_demesne", 1);
    ASSERT_TRUE(order.IsValid());
    order.Execute();
    ASSERT_EQ(m_ninja->GetJobAction(), Action("act_demesne"));
    EXPECT_EQ(m_ninja->GetActionProvinceId(), 1);
    // 0.05 plain and 0.1 for each of his 4 points of martial skill.
    EXPECT_EQ(Province(1)->GetModifiers().GetValue(MODIFIER_LOCAL_TAX_MODIFIER) - before,
              CFixedPoint::FromRaw(450));
    // False means that nothing was ended: the county is still Oda's and the action goes on.
    EXPECT_FALSE(m_ninja->CheckJobAction());

    // Takeda takes the county: the demesne action has no place there any more.
    GetTitleDatabase()->GetLandedTitle("c_1")->AssignHolder(m_takeda);
    // True reports that the check has ended the action. The same call also resets the province id
    // to 0 and takes him off the province's list.
    EXPECT_TRUE(m_ninja->CheckJobAction());
    EXPECT_FALSE(m_ninja->GetJobAction()->IsValid());
    EXPECT_EQ(m_ninja->GetActionProvinceId(), 0);
    EXPECT_TRUE(Province(1)->GetCharactersPresent().empty());
}

// Pass 3 checks the place of a job action every day: its forecast, which lets the pass skip the step of
// a character it finds quiet on more than one thread, must never find one with a job action quiet.
TEST_F(CharacterActionTest, PassThreeForecastsACharacterWithAJobActionBusy) {
    m_state->SetGameStarted(true);
    m_state->SetDate(CDate("1600.3.10"));
    const CDayContext day(m_state->GetDate(), true, 4, std::vector<int32_t>(DAILY_DRAW_COUNT, 5));
    m_ninja->SetHonor(CFixedPoint(10));
    // With the monthly step done, and the day checked below not to be his monthly slot, the job
    // action is the one thing that changes between the two forecasts.
    m_ninja->SetMonthlyStepDone(true);
    ASSERT_FALSE(m_ninja->IsMonthlySlot(day));
    // A quiet character's forecast is his natural death threshold, worked out from age and health,
    // and not a plain yes or no. REALM_PASS_BUSY is the separate answer for one whose step may not
    // be skipped.
    EXPECT_EQ(m_ninja->ForecastRealmPass(day, false),
              GetNaturalDeathThreshold(m_ninja->GetAge(), m_ninja->GetHealth()));
    CCharacterActionCommand(m_oda, m_ninja, "act_demesne", 1).Execute();
    ASSERT_TRUE(m_ninja->GetJobAction()->IsValid());
    EXPECT_EQ(m_ninja->ForecastRealmPass(day, false), CCharacter::REALM_PASS_BUSY);
}

TEST_F(CharacterActionTest, LosingTheOfficeTakesTheActionsModifiersOffTheProvinceAtOnce) {
    // The job title names act_demesne as its action, which ties the running action to the office:
    // when the office goes, the action goes with it.
    GetTitleDatabase()->ReadJobTitles(*TextParser("job_agent = { action = act_demesne }", "job_titles.txt"));
    m_ninja->SetJobTitle(GetTitleDatabase()->GetJobTitle("job_agent"));
    m_ninja->SetAttribute(CAttributes::MARTIAL, 4);
    const CFixedPoint before = Province(1)->GetModifiers().GetValue(MODIFIER_LOCAL_TAX_MODIFIER);
    CCharacterActionCommand(m_oda, m_ninja, "act_demesne", 1).Execute();
    ASSERT_EQ(m_ninja->GetJobAction(), Action("act_demesne"));
    m_ninja->RemoveJobTitle(true);
    EXPECT_FALSE(m_ninja->GetJobAction()->IsValid());
    EXPECT_TRUE(Province(1)->GetCharactersPresent().empty());
    // Nothing refreshes the province between the loss of the office and this line, so the removal
    // itself must have taken the bonus off.
    EXPECT_EQ(Province(1)->GetModifiers().GetValue(MODIFIER_LOCAL_TAX_MODIFIER), before)
        << "no tax bonus of an action nobody carries out is left behind until the next refresh";
}

TEST_F(CharacterActionTest, AnUnknownTagOrAnInvalidPlaceCallsTheCharacterBack) {
    CCharacterActionCommand(m_oda, m_ninja, "act_abroad", 3).Execute();
    ASSERT_TRUE(m_ninja->GetJobAction()->IsValid());
    // Three ways to fail: a known action in a province that does not suit it, a tag that names no
    // action, and a province id of 0. Each must end the action he already has, not merely be
    // ignored.
    for (const auto& order :
         {std::make_pair("act_demesne", 3), std::make_pair("no_such", 1), std::make_pair("act_abroad", 0)}) {
        CCharacterActionCommand(m_oda, m_ninja, order.first, order.second).Execute();
        EXPECT_FALSE(m_ninja->GetJobAction()->IsValid()) << order.first;
        // A raw date of 0 means no return is set, so any other value shows that he is on his way
        // back.
        EXPECT_NE(m_ninja->GetReturnDate().GetRaw(), 0) << order.first;
        // Sends him out again so that the next bad order also meets a running action. It shows too
        // that a pending return does not block a new order.
        CCharacterActionCommand(m_oda, m_ninja, "act_abroad", 3).Execute();
    }
    // He has been sent to province 3 four times by now and must still be listed there once.
    EXPECT_EQ(Province(3)->GetCharactersPresent().size(), 1u);
}

// An improvement is ordered where no work is under way yet: the councillor's arrival begins it (the
// first building of his action's kind the castle may raise) and lists him among those working there.
TEST_F(CharacterActionTest, AnImprovementBeginsItsWorkInTheLiegesProvinceAndListsTheCouncillor) {
    // The actions are loaded afresh before any order is given, as a running action is held by
    // pointer into this database. act_castle is appended last, so the other indexes stay as they
    // were.
    CCharacterActionDatabase::DestroyInstance();
    Load(std::string(ACTIONS) +
         "act_castle = { province_improvement = yes demesne = yes attribute = diplomacy }\n");
    // The keep requires the walls, which the castle does not have yet, so the walls are the one
    // building that can be started.
    CBuildingDatabase::GetInstance()->Read(*TextParser(
        "castle = { walls = { build_time = 100 } keep = { build_time = 200 prerequisites = { walls } } }\n"));
    CCharacter* second = AddCharacter(6, "Masanobu");
    second->SetEmployer(m_oda);
    second->SetHost(m_oda);

    // Another lord's province is no place for it: he is called back.
    CCharacterActionCommand(m_oda, m_ninja, "act_castle", 3).Execute();
    EXPECT_FALSE(m_ninja->GetJobAction()->IsValid());
    EXPECT_FALSE(Province(3)->HasConstruction());

    CCharacterActionCommand(m_oda, m_ninja, "act_castle", 1).Execute();
    ASSERT_EQ(m_ninja->GetJobAction(), Action("act_castle"));
    ASSERT_TRUE(Province(1)->IsConstructing());
    const CConstruction* work = Province(1)->GetCastle().GetConstruction();
    // Must hold before the cast below, which does not check the kind of construction itself.
    ASSERT_TRUE(work->IsSettlementConstruction());
    EXPECT_EQ(static_cast<const CSettlementConstruction*>(work)->GetBuilding()->GetKey(), "walls");
    EXPECT_EQ(Province(1)->GetCharactersPresent(), std::vector<CCharacter*>{m_ninja});
    // Listed at the work, the action holds at its place from then on.
    EXPECT_TRUE(Action("act_castle")->IsValidLocation(Province(1), m_ninja));

    // With the work under way a second councillor is no more sent to begin it.
    CCharacterActionCommand(m_oda, second, "act_castle", 1).Execute();
    // The province and the action are the same as for Hanzo. What differs is that the work has
    // begun and Masanobu is not listed at it.
    EXPECT_FALSE(second->GetJobAction()->IsValid());
    EXPECT_NE(second->GetReturnDate().GetRaw(), 0);
    EXPECT_EQ(Province(1)->GetCharactersPresent().size(), 1u);

    // The order matters: the councillor leaves the work first, then the construction goes, and the
    // building database last, because the construction points to one of its buildings.
    m_ninja->EndJobAction();
    EXPECT_TRUE(Province(1)->GetCharactersPresent().empty());
    Province(1)->GetCastle().ClearConstruction();
    CBuildingDatabase::DestroyInstance();
}

TEST_F(CharacterActionTest, TheActionIsSavedByIndexAndABadIndexIsLoggedAndDropped) {
    CCharacterActionCommand(m_oda, m_ninja, "act_abroad", 3).Execute();
    const std::string text = WriteText([this](CWriter& writer) { m_ninja->WriteFields(writer); });
    // The action, then its location.
    EXPECT_NE(text.find("\naction=2\naction_location=3\n"), std::string::npos) << text;
    // Hanzo must leave province 3 before the records are read, or he would stand in its list
    // beside the character just read.
    m_ninja->EndJobAction();

    // Either order reads alike (older saves wrote the location first).
    for (const std::string& block : {text, std::string("action_location = 3 action = 2")}) {
        SCOPED_TRACE(block);
        CCharacter read;
        ReadRecord(read, block);
        EXPECT_EQ(read.GetJobAction(), Action("act_abroad"));
        EXPECT_EQ(Province(3)->GetCharactersPresent(), std::vector<CCharacter*>{&read});
        // The character lives only for this pass of the loop. Without this call the province would
        // keep a pointer to him after he is gone.
        read.EndJobAction();
    }

    for (const char* block : {"action_location = 3 action = 40", "action = 40 action_location = 3"}) {
        SCOPED_TRACE(block);
        // Both passes expect the same line, so the first one's must not satisfy the second.
        m_log.clear();
        CCharacter bad;
        ReadRecord(bad, block);
        EXPECT_FALSE(bad.GetJobAction()->IsValid());
        // The message names both the action and the province, whichever of the two keys the record
        // gives first.
        EXPECT_TRUE(Logged("Job action 40 in province 3"));
        EXPECT_TRUE(Province(3)->GetCharactersPresent().empty());
    }
}

}  // namespace

namespace {

// Raw values are thousandths, so the sum is 50 + 100 x skill: 7 gives 750 and -3 gives -250. A
// negative skill is not cut off at 0, and the two large skills show that the product is neither
// capped nor overflows there.
TEST_F(CharacterActionTest, ModifierValueIsTheSimpleValuePlusTheMultipliedValueTimesTheSkill) {
    const int type = CModifierType::FindIndexByScriptKey(TOKEN_LOCAL_TAX_MODIFIER);
    ASSERT_GE(type, 0);
    // simple 0.05 + multiplied 0.1 x skill.
    const std::pair<int32_t, int32_t> cases[] = {
        {0, 50}, {7, 750}, {-3, -250}, {8191, 819150}, {-8192, -819150}};
    for (const auto& c : cases)
        EXPECT_EQ(Action("act_demesne")->GetModifierValue(type, c.first).GetRaw(), c.second) << c.first;
    // An action without modifier blocks adds nothing, whatever the skill of 5 would multiply.
    EXPECT_EQ(Action("act_abroad")->GetModifierValue(type, 5).GetRaw(), 0);
}

}  // namespace
