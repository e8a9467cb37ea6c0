// The decision and law orders: refusals with the sender named, the order of the tables, what executing
// does (the law list, the effects on a restarted generator, the message) and the sender's right.
#include "source/effects/decisioncommands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/persistentlist.h"
#include "brennagardlib/script/tokenregistry.h"
#include "source/application/playerinfo.h"
#include "source/characters/opinionmodifierentrylist.h"
#include "source/effects/decision.h"
#include "source/effects/decisiondatabase.h"
#include "source/map/modifiertype.h"
#include "source/titles/opinionmodifier.h"
#include "source/titles/opinionmodifierdatabase.h"
#include "source/titles/opinionmodifierentry.h"
#include "tests/characters/demesneworld.h"
#include "tests/support/gameworld.h"

namespace {

const char* const DECISIONS =
    "decisions = {\n"
    "  hold_feast = { allow = { has_global_flag = peace } effect = { set_global_flag = feast_held } }\n"
    "  never_open = { potential = { always = no } }\n"
    "  crown_charters = { effect = { set_global_flag = taken_as_decision } }\n"
    "  draw = { effect = { random = { chance = 50 set_global_flag = heads } } }\n"
    "}\n"
    "laws = {\n"
    "  crown_charters = { effect = { set_global_flag = charters } revoke_effect = { clr_global_flag = "
    "charters } }\n"
    "  iron_law = { revoke_allowed = { always = no } }\n"
    "}\n";

class DecisionCommandsTest : public gametest::GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        CTokenRegistry::EnsureBuilt();
        CModifierType::CreateAll();
        CDecisionDatabase::GetInstance()->ReadFile(*TextParser(DECISIONS));
        m_ruler = AddCharacter(1, "Taro");
        m_title = AddClan("k_akitsu", m_ruler, 4);
        m_log.clear();
    }
    void TearDown() override {
        CDecisionDatabase::DestroyInstance();
        CModifierType::DestroyAll();
        GameWorldTest::TearDown();
    }
    CEventScope CharacterScope(uint32_t seed = 7) const {
        CEventScope scope(seed);
        scope.SetCharacter(m_ruler);
        return scope;
    }
    CEventScope TitleScope() const {
        CEventScope scope(7);
        scope.SetTitle(m_title);
        return scope;
    }
    CDecision* Law(const char* name) const { return CDecisionDatabase::GetInstance()->GetLaw(name); }
    bool Flag(const char* name) { return m_state->GetFlags().IsSet(name); }
    // Makes the command another machine's.
    static void FromMachine(CCommand& command, uint16_t machine) {
        static int connection = 0;
        command.SetSender(reinterpret_cast<CNetConnection*>(&connection));
        command.SetMachineId(machine);
    }

    CCharacter* m_ruler = nullptr;
    CLandedTitle* m_title = nullptr;
};

// A refusal is an error, but for this machine's own order that was open and allowed when it was made
// and is no longer when it runs (its ruler died, or his clan went to war the same day): that is play, a
// game line. The same order from another machine stays an error.
TEST_F(DecisionCommandsTest, RefusedOrdersAreLoggedWithTheirReason) {
    m_title->AppendLaw(Law("iron_law"));
    CCharacter* dead = AddCharacter(2, "Jiro");
    dead->SetDeathDate(CDate("1590.1.1"));
    CEventScope deadScope;
    deadScope.SetCharacter(dead);
    struct SCase {
        std::unique_ptr<CCommand> command;
        const char* reason;
        int category;
    };
    SCase cases[] = {
        {std::make_unique<CExecuteDecisionCommand>("no_such_thing", CharacterScope()), "no decision or law",
         LOGCAT_ERROR},
        {std::make_unique<CExecuteDecisionCommand>("never_open", CharacterScope()), "is not open to",
         LOGCAT_GAME},
        {std::make_unique<CExecuteDecisionCommand>("hold_feast", CharacterScope()), "is not allowed",
         LOGCAT_GAME},
        {std::make_unique<CExecuteDecisionCommand>("crown_charters", deadScope), "who is gone", LOGCAT_GAME},
        {std::make_unique<CRevokeDecisionCommand>("hold_feast", TitleScope()), "no law hold_feast",
         LOGCAT_ERROR},
        {std::make_unique<CRevokeDecisionCommand>("crown_charters", TitleScope()), "does not hold",
         LOGCAT_ERROR},
        {std::make_unique<CRevokeDecisionCommand>("iron_law", TitleScope()), "may not be revoked",
         LOGCAT_ERROR},
    };
    for (SCase& c : cases) {
        m_log.clear();
        EXPECT_FALSE(c.command->IsValid()) << c.reason;
        const std::vector<std::string> lines = TextsOfCategory(m_log, c.category);
        ASSERT_EQ(lines.size(), 1u) << c.reason;
        EXPECT_NE(lines[0].find("from this machine"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
        if (c.category != LOGCAT_ERROR) {
            EXPECT_TRUE(TextsOfCategory(m_log, LOGCAT_ERROR).empty()) << c.reason;
        }
    }

    // The player of machine 2 holds the ruler: his order is his to give, but not allowed.
    m_state->SetSessionRole(true, 1);
    CPlayerInfo player("Aki", 2);
    player.SetCharacter(m_ruler);
    m_state->AddPlayer(player);
    m_log.clear();
    CExecuteDecisionCommand remote("hold_feast", CharacterScope());
    FromMachine(remote, 2);
    EXPECT_FALSE(remote.IsValid());
    const std::vector<std::string> errors = TextsOfCategory(m_log, LOGCAT_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("from machine 2: hold_feast is not allowed"), std::string::npos) << errors[0];

    m_state->GetFlags().FindOrCreateMarked("peace");
    EXPECT_TRUE(CExecuteDecisionCommand("hold_feast", CharacterScope()).IsValid());
}

TEST_F(DecisionCommandsTest, ANameThatIsBothADecisionAndALawExecutesAsTheDecision) {
    EXPECT_FALSE(CExecuteDecisionCommand::FindEntry("crown_charters")->IsLaw());
    EXPECT_TRUE(CExecuteDecisionCommand::FindEntry("iron_law")->IsLaw());
    CExecuteDecisionCommand order("crown_charters", CharacterScope());
    ASSERT_TRUE(order.IsValid());
    order.Execute();
    EXPECT_TRUE(Flag("taken_as_decision"));
    EXPECT_FALSE(Flag("charters"));
    EXPECT_TRUE(Logged("Message DECISIONOTHER: "));
}

TEST_F(DecisionCommandsTest, EnactingAndRevokingALawChangesTheTitlesListAndRaisesTheMessages) {
    CExecuteDecisionCommand enact("iron_law", TitleScope());
    ASSERT_TRUE(enact.IsValid());
    enact.Execute();
    EXPECT_TRUE(m_title->HasLaw(Law("iron_law")));
    EXPECT_TRUE(Logged("Message LAWOTHER: "));
    m_title->AppendLaw(Law("crown_charters"));
    m_state->GetFlags().FindOrCreateMarked("charters");
    CRevokeDecisionCommand revoke("crown_charters", TitleScope());
    ASSERT_TRUE(revoke.IsValid());
    revoke.Execute();
    EXPECT_FALSE(m_title->HasLaw(Law("crown_charters")));
    EXPECT_FALSE(Flag("charters"));
    EXPECT_TRUE(Logged("Message LAWREVOKEOTHER: Taro"));
}

TEST_F(DecisionCommandsTest, TheEffectsDrawFromTheScopesRestartedGeneratorOnEveryMachine) {
    // Two machines holding the order, one of them with its generator moved on: the same draws.
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        CEventScope moved = CharacterScope(seed);
        moved.Random();
        moved.Random();
        CEventScope fresh = CharacterScope(seed);
        const int32_t expected = fresh.Random() % 100 < 50;
        m_state->GetFlags().FindOrCreate("heads");
        CExecuteDecisionCommand order("draw", moved);
        std::unique_ptr<CCommand> copy(order.Clone(""));
        copy->Execute();
        EXPECT_EQ(Flag("heads"), expected != 0) << seed;
    }
}

TEST_F(DecisionCommandsTest, AnotherMachineMayOrderOnlyForTheCharacterItsPlayerHolds) {
    m_state->SetSessionRole(true, 1);
    CPlayerInfo player("Aki", 2);
    player.SetCharacter(m_ruler);
    m_state->AddPlayer(player);
    m_state->AddPlayer(CPlayerInfo("Ren", 3));
    CExecuteDecisionCommand own("iron_law", TitleScope());
    FromMachine(own, 2);
    EXPECT_TRUE(own.IsValid());
    CExecuteDecisionCommand other("iron_law", TitleScope());
    FromMachine(other, 3);
    EXPECT_FALSE(other.IsValid());
    const std::vector<std::string> errors = TextsOfCategory(m_log, LOGCAT_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0],
              "Refused command execute_decision_command from machine 3: its player does not hold " +
                  m_ruler->GetFullName() + " (iron_law)\n");
}

// A kingdom whose ruler has a wife, two sons (the elder married) and vassals: a count of his dynasty,
// a count and a duke of another dynasty and a baron.
class SuccessionReactionsTest : public demesnetest::DemesneWorldTest {
protected:
    void SetUp() override {
        DemesneWorldTest::SetUp();
        GetOpinionModifierDatabase()->ReadOpinionModifiersFile(
            *TextParser("succ_law_change = { opinion = -5 months = 24 }\n"
                        "good_succ_law_change = { opinion = 10 months = 24 }\n"
                        "bad_succ_law_change = { opinion = -15 months = 24 }\n"));
        m_ruler = Person(1, "1540.1.1", nullptr);
        m_kingdom = Title("k_realm", 4);
        Give(m_kingdom, m_ruler);
        m_wife = Person(2, "1545.1.1", nullptr, true);
        Marry(m_ruler, m_wife);
        m_elder = Child(3, "1570.1.1");
        m_younger = Child(4, "1574.1.1");
        m_daughterInLaw = Person(5, "1572.1.1", nullptr, true);
        Marry(m_elder, m_daughterInLaw);
        m_kinsman = Vassal(6, "c_kin", 2, false);
        m_stranger = Vassal(7, "c_stranger", 2, true);
        m_duke = Vassal(8, "d_duke", 3, true);
        m_baron = Vassal(9, "b_mill", 1, false);
        m_ruler->GetDemesne().RebuildVassals();
    }
    static void Marry(CCharacter* a, CCharacter* b) {
        a->AddSpouse(b);
        b->AddSpouse(a);
    }
    CCharacter* Child(uint32_t id, const char* born) {
        CCharacter* child = Person(id, born, m_ruler);
        child->SetMother(m_wife);
        m_wife->InsertChildByBirthDate(child);
        return child;
    }
    CCharacter* Vassal(uint32_t id, const std::string& key, int32_t tier, bool otherDynasty) {
        CCharacter* vassal = Person(id, "1560.1.1", nullptr);
        if (otherDynasty) vassal->SetDynasty(nullptr, CId(46, 70 + id));
        CLandedTitle* title = Title(key, tier);
        Give(title, vassal);
        title->SetDeFactoLiege(m_kingdom);
        return vassal;
    }
    // The succession opinion each character holds toward the ruler ("" for none; several joined by ",").
    std::string Held(const CCharacter* character) const {
        std::string keys;
        const auto found = character->GetOpinionModifiers().find(m_ruler);
        if (found == character->GetOpinionModifiers().end()) return keys;
        for (const COpinionModifierEntry* entry : found->second->GetEntries())
            keys += (keys.empty() ? "" : ",") + entry->GetModifier()->GetKey();
        return keys;
    }
    void ExpectHeld(const std::vector<std::pair<CCharacter*, const char*>>& expected) const {
        for (const auto& entry : expected)
            EXPECT_EQ(Held(entry.first), entry.second) << entry.first->GetName();
        EXPECT_EQ(Held(m_ruler), "");
    }
    // Changes the kingdom's law as a succession law's effect does, then gives the opinions.
    void ChangeLaw(int32_t kind) {
        const int32_t old = m_kingdom->GetSuccessionLaw();
        m_kingdom->SetSuccessionLawValue(kind);
        ApplySuccessionLawReactions(m_kingdom, m_ruler, old);
    }

    CCharacter* m_ruler = nullptr;
    CLandedTitle* m_kingdom = nullptr;
    CCharacter* m_wife = nullptr;
    CCharacter* m_elder = nullptr;
    CCharacter* m_younger = nullptr;
    CCharacter* m_daughterInLaw = nullptr;
    CCharacter* m_kinsman = nullptr;
    CCharacter* m_stranger = nullptr;
    CCharacter* m_duke = nullptr;
    CCharacter* m_baron = nullptr;
};

TEST_F(SuccessionReactionsTest, LosersWinnersTheirFamiliesAndTheVassalsTakeTheirOpinions) {
    m_ruler->GetDemesne().UpdateTitles();
    ASSERT_EQ(m_kingdom->GetCandidates(), (std::vector<CCharacter*>{m_elder, m_younger}));

    // To the elective law: every old heir loses, with his family; voters and candidates are glad; the
    // baron, who may do neither, only notes the change.
    m_state->SetDate(CDate("1600.3.1"));
    ChangeLaw(CLandedTitle::LAW_FEUDAL_ELECTIVE);
    EXPECT_EQ(m_kingdom->GetSuccessionLawDate(), CDate("1600.3.1"));
    ExpectHeld({{m_elder, "bad_succ_law_change"},
                {m_younger, "bad_succ_law_change"},
                {m_wife, "bad_succ_law_change"},
                {m_daughterInLaw, "bad_succ_law_change"},
                {m_kinsman, "good_succ_law_change"},
                {m_stranger, "good_succ_law_change"},
                {m_duke, "good_succ_law_change"},
                {m_baron, "succ_law_change"}});

    // The vote goes to the younger son; back to primogeniture he falls to second place and the elder
    // becomes first heir: his good opinion replaces his bad one. Their mother takes none (a winner's
    // parents are glad for him), and of the vassals only the one a tier below the kingdom minds the
    // lost vote.
    for (CCharacter* other : {m_wife, m_daughterInLaw, m_kinsman, m_stranger, m_duke, m_baron}) {
        for (const char* key : {"succ_law_change", "good_succ_law_change", "bad_succ_law_change"})
            other->RemoveOpinionModifier(m_ruler, key);
    }
    m_kingdom->SetNomination(m_ruler, m_younger);
    m_ruler->GetDemesne().UpdateTitles();
    ASSERT_EQ(m_kingdom->GetHeir(), m_younger);
    ChangeLaw(CLandedTitle::LAW_PRIMOGENITURE);
    ASSERT_EQ(m_kingdom->GetCandidates(), (std::vector<CCharacter*>{m_elder, m_younger}));
    ExpectHeld({{m_elder, "good_succ_law_change"},
                {m_younger, "bad_succ_law_change"},
                {m_wife, ""},
                {m_daughterInLaw, ""},
                {m_kinsman, ""},
                {m_stranger, ""},
                {m_duke, "bad_succ_law_change"},
                {m_baron, ""}});
}

}  // namespace
