// Tests of lieges and clans: changing liege, the king-tier clan above a character, joining, leaving and
// forming clans with their conditions, the end of a civil war, dynasty membership and name lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/stringutils.h"
#include "source/map/culturedatabase.h"
#include "source/military/army.h"
#include "source/military/diplomaticrelation.h"
#include "source/military/subunit.h"
#include "source/military/unit.h"
#include "source/military/war.h"
#include "tests/characters/clanworld.h"
#include "tests/support/englishtexts.h"

namespace {

// Finds the row of the interaction cost table that carries the given name, so a test can set a
// cost without knowing the order of the rows. The name must match an entry of INTERACTION_NAMES
// letter for letter; a name with no match gives -1, which is no row of the table.
int32_t CostRow(const char* name) {
    for (int32_t row = 0; row < NDefines::INTERACTION_COUNT; ++row) {
        if (std::string(NDefines::INTERACTION_NAMES[row]) == name) return row;
    }
    return -1;
}

// A failure line as the conditions write it.
std::string Line(const std::string& text) { return FormatConditionMark(false, "\xA7!") + text + "\n"; }

// Base of the clan tests. It adds armies, which the clan world does not keep itself, and a way to
// empty a title. Some tests run TearDown and SetUp by hand between rounds, so both must leave the
// fixture ready for another start.
class ClanTest : public clanworld::ClanWorldTest {
protected:
    // The order matters: first the armies, then the world with its characters, and the culture
    // database last. Clearing m_armies also lets a later round begin with an empty list.
    void TearDown() override {
        // The armies go while their regiments' owners still live.
        m_armies.clear();
        ClanWorldTest::TearDown();
        CCultureDatabase::DestroyInstance();
    }

    // A new army of n regiments (each counts one troop) for the character; the test owns it, as the
    // fake world keeps no armies.
    void Troops(CCharacter* character, int32_t n) {
        m_armies.push_back(std::make_unique<CArmy>());
        CArmy* unit = m_armies.back().get();
        for (int32_t i = 0; i < n; ++i) unit->AddSubUnit(new CSubUnit());
        character->GetDemesne().AddUnit(unit);
    }
    // The armies of Troops, deleted at TearDown before the characters (the demesnes only point to them).
    std::vector<std::unique_ptr<CArmy>> m_armies;
    // Takes a title from its holder on both sides, the demesne's list and the title's own holder.
    // The demesne has to come first, because it is reached through GetHolder, which no longer
    // leads to the old holder after AssignHolder(nullptr). The title's liege is not touched.
    static void Vacate(CLandedTitle* title) {
        title->GetHolder()->GetDemesne().RemoveTitle(title);
        title->AssignHolder(nullptr);
    }
};

// ---- The king-tier clan title above a character ----

TEST_F(ClanTest, KingClanTitleIsTheFirstKingTierTitleUpTheChain) {
    CDynasty* oda = NewDynasty("Oda");
    CCharacter* lord = Person(1, "1560.1.1", nullptr);
    LeadClan(lord, oda);
    CLandedTitle* emperor = oda->GetEmperorClanTitle();
    CCharacter* daimyo = Person(2, "1570.1.1", nullptr);
    // Held takes the key, the tier, the holder and the liege title. In these tests tier 2 goes
    // with c_ keys, 3 with d_, 4 with k_ and 5 with e_.
    CLandedTitle* west = Held("k_west", 4, daimyo, emperor);
    CCharacter* count = Person(3, "1575.1.1", nullptr);
    Held("c_one", 2, count, west);
    // A county placed under the emperor clan hangs under the leader's king clan title.
    CCharacter* direct = Person(4, "1575.1.1", nullptr);
    Held("c_two", 2, direct, emperor);
    CCharacter* courtier = Person(5, "1580.1.1", nullptr);
    // The courtier holds no title, so his answer has to come through his employer: from the
    // count's county c_one up to k_west.
    courtier->SetEmployer(count);
    CCharacter* alone = Person(6, "1575.1.1", nullptr);
    // With no liege title above this county, the search ends without a king-tier title. The
    // expected answer is then the null title object, not a null pointer.
    Held("c_three", 2, alone, nullptr);

    const struct {
        CCharacter* character;
        CLandedTitle* expected;
    } cases[] = {{lord, oda->GetKingClanTitle()},   {daimyo, west},   {count, west},
                 {direct, oda->GetKingClanTitle()}, {courtier, west}, {alone, GetNullLandedTitle()}};
    for (const auto& c : cases)
        EXPECT_EQ(c.character->FindKingClanTitle(), c.expected) << c.character->GetName();
}

// ---- Changing liege ----

TEST_F(ClanTest, EmperorClanLeaderTakingALiegeGivesUpHisClanAndHisKingsFollow) {
    // Oda is led by m_lord and Takeda by m_tak. k_west hangs directly under Oda's emperor clan
    // title, while c_one hangs one step lower, under Oda's king clan title, so the two take
    // different paths when the emperor clan is given up.
    TwoClans();
    CCharacter* daimyo = Person(2, "1570.1.1", nullptr);
    CLandedTitle* west = Held("k_west", 4, daimyo, m_oda->GetEmperorClanTitle());
    CCharacter* count = Person(3, "1575.1.1", nullptr);
    CLandedTitle* county = Held("c_one", 2, count, m_oda->GetKingClanTitle());
    Refresh({m_lord, m_tak});

    // A leader cannot keep an emperor clan title and have a liege at once. m_lord therefore loses
    // that title but keeps his king clan title, which moves under Takeda's emperor clan title.
    // k_west loses its liege title with it and moves to the same place.
    m_lord->SetLiege(m_tak);

    // A title without a holder answers with a character object that is not valid, so the result
    // may be asked IsValid without a check for null.
    EXPECT_FALSE(m_oda->GetEmperorClanTitle()->GetHolder()->IsValid());
    EXPECT_FALSE(m_lord->GetDemesne().HoldsTitle(m_oda->GetEmperorClanTitle()));
    EXPECT_EQ(m_oda->GetKingClanTitle()->GetLiegeTitle(), m_takeda->GetEmperorClanTitle());
    EXPECT_EQ(west->GetLiegeTitle(), m_takeda->GetEmperorClanTitle());
    EXPECT_EQ(m_lord->GetLiege(), m_tak);
    EXPECT_EQ(daimyo->GetLiege(), m_tak);
    // The count stays with his m_lord, whose realm is now part of the new clan.
    EXPECT_EQ(county->GetLiegeTitle(), m_oda->GetKingClanTitle());
    EXPECT_EQ(count->GetClan(), m_takeda->GetEmperorClanTitle());
}

// A title whose de jure liege title belongs to the new liege goes back under that title; the
// lord's primary goes under the new liege's primary. Here c_a ends under d_x and d_own under
// k_big, although both belong to the same lord.
TEST_F(ClanTest, TitlesAreReattachedByDeJureLiegeOrUnderTheNewPrimary) {
    CCharacter* liege = Person(1, "1560.1.1", nullptr);
    CLandedTitle* big = Held("k_big", 4, liege, nullptr);
    CLandedTitle* duchy = Held("d_x", 3, liege, big);
    CCharacter* lord = Person(2, "1570.1.1", nullptr);
    CLandedTitle* own = Held("d_own", 3, lord, nullptr);
    CLandedTitle* county = Title("c_a", 2);
    // De jure c_a belongs to d_x, which the future liege holds, but de facto it is placed under
    // the lord's own d_own below. Only because the two differ can the test tell which of them
    // ChangeLiege followed.
    duchy->AddDeJureVassal(county);
    Give(county, lord);
    county->SetDeFactoLiege(own);
    // A king-tier primary alone changes liege: his county stays under it.
    CCharacter* king = Person(3, "1570.1.1", nullptr);
    CLandedTitle* north = Held("k_north", 4, king, nullptr);
    CLandedTitle* northCounty = Held("c_n", 2, king, north);
    CCharacter* emperor = Person(4, "1560.1.1", nullptr);
    CLandedTitle* empire = Held("e_top", 5, emperor, nullptr);

    // The first argument is the one who changes liege, the second his new liege.
    CCharacter::ChangeLiege(lord, liege);
    CCharacter::ChangeLiege(king, emperor);

    EXPECT_EQ(county->GetLiegeTitle(), duchy);
    EXPECT_EQ(own->GetLiegeTitle(), big);
    EXPECT_EQ(north->GetLiegeTitle(), empire);
    EXPECT_EQ(northCounty->GetLiegeTitle(), north);

    // An independent character made his own liege stays as he is.
    CCharacter::ChangeLiege(emperor, emperor);
    EXPECT_TRUE(emperor->GetDemesne().HoldsTitle(empire));
    EXPECT_FALSE(empire->GetLiegeTitle()->IsValid());
}

// ---- Joining a clan ----

TEST_F(ClanTest, SonsFollowTheirFatherUnlessAlreadyInTheClanAndDaughtersNever) {
    TwoClans();
    CLandedTitle* odaKing = m_oda->GetKingClanTitle();
    // The father and most of his family start in Oda. When he joins Takeda, the move passes from
    // father to son and on to the grandson, each of whom holds a title of his own under Oda's king
    // clan title.
    CCharacter* father = Person(30, "1550.1.1", nullptr);
    Held("d_f", 3, father, odaKing);
    CCharacter* son = Person(31, "1570.1.1", father);
    Held("c_s1", 2, son, odaKing);
    CCharacter* grandson = Person(35, "1590.1.1", son);
    Held("c_g1", 2, grandson, odaKing);
    CCharacter* takedaSon = Person(32, "1572.1.1", father);
    Held("c_s2", 2, takedaSon, m_takeda->GetKingClanTitle());
    // He is still in Oda although his father is already in Takeda. The walk down the family stops
    // at a son who is in the target clan already, so this grandson is not reached and keeps m_lord
    // as his liege.
    CCharacter* skippedGrandson = Person(33, "1592.1.1", takedaSon);
    Held("c_g2", 2, skippedGrandson, odaKing);
    // The last argument makes the character a woman. Her county lies under the same title as her
    // brother's, so only her sex separates the two cases.
    CCharacter* daughter = Person(34, "1574.1.1", father, true);
    Held("c_d", 2, daughter, odaKing);
    Refresh({m_lord, m_tak});

    // Nothing happens towards a character who heads no clan, or towards one's own king-tier clan.
    father->JoinClanOf(son);
    father->JoinClanOf(m_lord);
    EXPECT_EQ(father->GetLiege(), m_lord);

    father->JoinClanOf(m_tak);

    EXPECT_EQ(father->GetLiege(), m_tak);
    EXPECT_EQ(son->GetLiege(), m_tak);
    EXPECT_EQ(grandson->GetLiege(), m_tak);
    // He had this liege before the call as well; the check shows that his father's move leaves him
    // where he was.
    EXPECT_EQ(takedaSon->GetLiege(), m_tak);
    EXPECT_EQ(skippedGrandson->GetLiege(), m_lord);
    EXPECT_EQ(daughter->GetLiege(), m_lord);
    EXPECT_EQ(grandson->GetClan(), m_takeda->GetEmperorClanTitle());
}

// ---- The conditions ----

TEST_F(ClanTest, JoinConditionsWriteOneLineEachOrStopAtTheFirst) {
    TwoClans();
    CLandedTitle* odaKing = m_oda->GetKingClanTitle();
    CCharacter* son = Person(40, "1560.1.1", m_lord);
    Held("c_son", 2, son, odaKing);
    CCharacter* sonsSon = Person(41, "1580.1.1", son);
    Held("c_ss", 2, sonsSon, odaKing);
    CCharacter* daughter = Person(42, "1562.1.1", m_lord, true);
    CCharacter* daughtersSon = Person(43, "1582.1.1", nullptr);
    // Person takes only a father, so the tie to the mother is made by hand and in both directions:
    // the child names his mother, and she lists the child.
    daughtersSon->SetMother(daughter);
    daughter->InsertChildByBirthDate(daughtersSon);
    Held("c_ds", 2, daughtersSon, odaKing);
    CCharacter* vassal = Person(44, "1560.1.1", nullptr);
    Held("c_v", 2, vassal, odaKing);
    CCharacter* takedaVassal = Person(45, "1560.1.1", nullptr);
    Held("c_t", 2, takedaVassal, m_takeda->GetKingClanTitle());
    CCharacter* loneA = Person(50, "1560.1.1", nullptr);
    CCharacter* loneB = Person(51, "1560.1.1", nullptr);
    Refresh({m_lord, m_tak});

    // Each case names who wants to join, whom he would join, and the lines expected; an empty
    // string means that joining is allowed. The two grandsons of m_lord differ only in descent:
    // the one through a son is refused as a descendant of his clan's leader, the one through a
    // daughter may go.
    const struct {
        CCharacter* joiner;
        CCharacter* leader;
        std::string lines;
    } cases[] = {
        // Two characters without a clan share the (null) clan, and the other leads none.
        {loneA, loneB, Line("in clan") + Line("not leader")},
        {vassal, takedaVassal, Line("not leader")},
        {vassal, m_lord, Line("in clan")},
        {sonsSon, m_tak, Line("descendant")},
        {daughtersSon, m_tak, ""},
        {vassal, m_tak, ""},
    };
    for (const auto& c : cases) {
        std::string lines;
        // Given a string, the check goes on past the first failure and adds a line for each
        // condition that fails, as the pair of characters without a clan shows with its two lines.
        EXPECT_EQ(c.joiner->CanJoinClan(&lines, c.leader), c.lines.empty()) << c.joiner->GetName();
        EXPECT_EQ(lines, c.lines) << c.joiner->GetName();
        // A null string asks for the verdict alone. It must be the same as that of the call which
        // writes the lines.
        EXPECT_EQ(c.joiner->CanJoinClan(nullptr, c.leader), c.lines.empty()) << c.joiner->GetName();
    }
}

TEST_F(ClanTest, StrengthShareMustBeAboveTheDefineAndAnEmptyLeaderNeverBlocks) {
    TwoClans();
    CCharacter* vassal = Person(44, "1560.1.1", nullptr);
    Held("c_v", 2, vassal, m_oda->GetKingClanTitle());
    // The honour condition of forming a clan wants more honour than the leader has. With 10 the
    // vassal meets it, so the share of troops alone decides the CanFormClan checks below.
    vassal->SetHonor(CFixedPoint(10));
    Refresh({m_lord, m_tak});
    Troops(vassal, 1);
    // No troops with the leader: the condition holds.
    EXPECT_TRUE(vassal->CanJoinClan(nullptr, m_tak));
    EXPECT_TRUE(vassal->CanFormClan(nullptr));

    // Joining compares the demesnes: 1 of 20 is 50 thousandths, not above 0.05.
    Troops(m_lord, 20);
    std::string lines;
    EXPECT_FALSE(vassal->CanJoinClan(&lines, m_tak));
    EXPECT_EQ(lines, Line("troops 5"));
    // Raw values count thousandths and the share must be strictly above the define. His share is
    // 50: refused at the initial 0.05, which is also 50, and accepted at 49.
    NDefines::NCharacter::SWITCH_CLAN_FORCE_REQ = CFixedPoint::FromRaw(49);
    EXPECT_TRUE(vassal->CanJoinClan(nullptr, m_tak));

    // Forming compares the realms, his own inside the leader's: 1 of 21 is 47 thousandths.
    lines.clear();
    EXPECT_FALSE(vassal->CanFormClan(&lines));
    // The line names the share that is required, 10 percent, and not the share he has, which is
    // below 5 percent.
    EXPECT_EQ(lines, Line("troops 10"));
    // 1 / 21 is 0.0476, which is cut to 47 thousandths and not rounded to 48. A define of 47
    // therefore still refuses him, and 46 is the highest value that lets him pass.
    NDefines::NCharacter::NEW_CLAN_FORCE_REQ = CFixedPoint::FromRaw(47);
    EXPECT_FALSE(vassal->CanFormClan(nullptr));
    NDefines::NCharacter::NEW_CLAN_FORCE_REQ = CFixedPoint::FromRaw(46);
    EXPECT_TRUE(vassal->CanFormClan(nullptr));
}

TEST_F(ClanTest, FormConditionsForLeaderOuterVassalHonourAndRebel) {
    CDynasty* oda = NewDynasty("Oda");
    CCharacter* lord = Person(1, "1540.1.1", nullptr);
    LeadClan(lord, oda);
    // Leader and daimyo both get 5, since equal honour is not enough to form a clan. The leader is
    // also measured against himself, which is why his case expects the honour line besides the one
    // for leading.
    lord->SetHonor(CFixedPoint(5));
    CCharacter* daimyo = Person(2, "1560.1.1", nullptr);
    CLandedTitle* west = Held("k_west", 4, daimyo, oda->GetEmperorClanTitle());
    daimyo->SetHonor(CFixedPoint(5));
    CCharacter* count = Person(3, "1570.1.1", nullptr);
    Held("c_one", 2, count, west);
    // Honour of 50 is far above the leader's 5, so the count and the son are refused only for
    // their place: the count is a vassal of k_west and not of the leader directly, and the son
    // descends from the leader.
    count->SetHonor(CFixedPoint(50));
    CCharacter* son = Person(40, "1560.1.1", lord);
    Held("c_son", 2, son, oda->GetKingClanTitle());
    son->SetHonor(CFixedPoint(50));
    Refresh({lord});

    const struct {
        CCharacter* character;
        bool rebel;
        std::string lines;
    } cases[] = {
        {lord, false, Line("leads") + Line("honour")},
        {count, false, Line("not direct")},
        {son, false, Line("descendant")},
        // Not more honour than the leader.
        {daimyo, false, Line("honour")},
        // A rebel never passes, without a line of his own.
        {count, true, Line("not direct")},
    };
    for (const auto& c : cases) {
        // The mark is set for this case only and taken off at the end of the round, because the
        // same character can appear in several cases.
        c.character->SetRebel(c.rebel);
        std::string lines;
        EXPECT_FALSE(c.character->CanFormClan(&lines)) << c.character->GetName();
        EXPECT_EQ(lines, c.lines) << c.character->GetName();
        c.character->SetRebel(false);
    }
    // 6 against the leader's 5 is enough. Neither side has troops, and an empty leader never
    // blocks, so the daimyo passes every condition. Being a rebel is then the only thing that
    // stops him, and no line explains it.
    daimyo->SetHonor(CFixedPoint(6));
    EXPECT_TRUE(daimyo->CanFormClan(nullptr));
    daimyo->SetRebel(true);
    std::string lines;
    EXPECT_FALSE(daimyo->CanFormClan(&lines));
    EXPECT_EQ(lines, "");
}

// ---- Leaving a clan ----

TEST_F(ClanTest, LeavingChargesTheJoinerTheCostOfItsKind) {
    // The three kinds of leaving have different costs, so the honour lost shows which row of the
    // cost table was read.
    const struct {
        const char* label;
        bool ask;
        bool defector;
        CFixedPoint cost;
    } cases[] = {
        {"joins", false, false, CFixedPoint(7)},
        {"is asked", true, false, CFixedPoint(3)},
        {"defects in a civil war", false, true, CFixedPoint(11)},
    };
    for (const auto& c : cases) {
        // The defines go back to their initial values with every fresh world.
        NDefines::INTERACTION_COSTS[CostRow("JOIN_CLAN_INTERACTION")][NDefines::COST_HONOR_BASE] =
            CFixedPoint(7);
        NDefines::INTERACTION_COSTS[CostRow("ASK_JOIN_CLAN_INTERACTION")][NDefines::COST_HONOR_BASE] =
            CFixedPoint(3);
        NDefines::INTERACTION_COSTS[CostRow("JOIN_CLAN_CIVILWAR_INTERACTION")][NDefines::COST_HONOR_BASE] =
            CFixedPoint(11);
        TwoClans();
        CCharacter* vassal = Person(44, "1560.1.1", nullptr);
        Held("c_v", 2, vassal, m_oda->GetKingClanTitle());
        // Kai is made as a dynasty split off from Takeda. Its member goes over to the clan his
        // dynasty split from, which is what makes the civil war cost apply instead of the plain
        // one.
        if (c.defector) Join(vassal, NewDynasty("Kai", m_takeda));
        Refresh({m_lord, m_tak});

        std::vector<std::pair<std::string, std::string>> parameters;
        if (c.ask) {
            // When the leader does the asking, the roles in the call are turned round: the leader
            // is the object and the vassal the argument. It is still the vassal who changes clan
            // and who pays.
            m_tak->LeaveClan(vassal, CCharacter::LEAVE_CLAN_PAY_HONOR | CCharacter::LEAVE_CLAN_ASK,
                             &parameters);
        } else {
            vassal->LeaveClan(m_tak, CCharacter::LEAVE_CLAN_PAY_HONOR, &parameters);
        }
        EXPECT_EQ(vassal->GetLiege(), m_tak) << c.label;
        // He starts with no honour, so what he has afterwards is exactly the cost below zero: -7,
        // -3 and -11 in the three rounds.
        EXPECT_EQ(vassal->GetHonor(), -c.cost) << c.label;
        EXPECT_EQ(m_tak->GetHonor(), CFixedPoint()) << c.label;
        ASSERT_EQ(parameters.size(), 1u) << c.label;
        // The text parameter names the clan he left, so the name has to be taken from his state
        // before the move.
        EXPECT_EQ(parameters[0], std::make_pair(std::string("OLDCLAN"), m_oda->GetNameText())) << c.label;
        // Every round gets a world of its own. The test framework's SetUp opens the first round
        // and its TearDown closes the world made last, so the calls stay balanced, also when an
        // ASSERT leaves the test early.
        TearDown();
        SetUp();
    }
}

TEST_F(ClanTest, LeavingTowardsAClanOneMayNotJoinChangesNothing) {
    // A cost other than zero is needed here: at zero, honour charged for a refused move would not
    // show.
    NDefines::INTERACTION_COSTS[CostRow("JOIN_CLAN_INTERACTION")][NDefines::COST_HONOR_BASE] = CFixedPoint(7);
    CDynasty* oda = NewDynasty("Oda");
    CCharacter* lord = Person(1, "1540.1.1", nullptr);
    LeadClan(lord, oda);
    CCharacter* son = Person(40, "1560.1.1", lord);
    Held("c_son", 2, son, oda->GetKingClanTitle());
    CCharacter* vassal = Person(44, "1560.1.1", nullptr);
    Held("c_v", 2, vassal, oda->GetKingClanTitle());
    Refresh({lord});

    std::vector<std::pair<std::string, std::string>> parameters;
    // The son holds a county but leads no clan, and he is in the vassal's own clan. The move is
    // refused before anything happens, so liege, honour and the parameter list all stay as they
    // were.
    vassal->LeaveClan(son, CCharacter::LEAVE_CLAN_PAY_HONOR, &parameters);
    EXPECT_EQ(vassal->GetLiege(), lord);
    EXPECT_EQ(vassal->GetHonor(), CFixedPoint());
    EXPECT_TRUE(parameters.empty());
}

// ---- Forming a clan ----

TEST_F(ClanTest, FoundingWhileAnotherHoldsTheKingClanMakesACounterpartDynasty) {
    CDynasty* oda = NewDynasty("Oda");
    CCharacter* lord = Person(1, "1540.1.1", nullptr);
    LeadClan(lord, oda);
    // Oda's king clan title stays with the lord. The founder is of the same dynasty and cannot
    // lead a clan with titles that another man holds, which is why a second dynasty has to be made
    // for him.
    CLandedTitle* odaKing = oda->GetKingClanTitle();
    CCharacter* founder = Person(61, "1545.1.1", nullptr);
    Join(founder, oda);
    Held("d_f", 3, founder, odaKing);
    CCharacter* landedChild = Person(62, "1565.1.1", founder);
    Join(landedChild, oda);
    // This county hangs under the lord's title and not under the founder's, so the son is at first
    // no vassal of his father. He comes into the new clan as a son who follows his father.
    CLandedTitle* childCounty = Held("c_c", 2, landedChild, odaKing);
    CCharacter* landlessChild = Person(63, "1570.1.1", founder);
    Join(landlessChild, oda);
    // He has no land; he belongs to the founder's clan only through his employer. The courtier
    // below is the opposite case: he serves the lord and so stays in Oda.
    landlessChild->SetEmployer(founder);
    CCharacter* founderVassal = Person(64, "1560.1.1", nullptr);
    Join(founderVassal, oda);
    Held("c_v", 2, founderVassal, GetTitleDatabase()->GetLandedTitle("d_f"));
    CCharacter* courtier = Person(65, "1560.1.1", nullptr);
    Join(courtier, oda);
    courtier->SetEmployer(lord);
    Refresh({lord});

    founder->FormClan(CCharacter::FORM_CLAN_CIVIL_WAR);

    CDynasty* made = founder->GetDynasty();
    // ASSERT is used because all the checks that follow would otherwise look at the old dynasty.
    ASSERT_NE(made, oda);
    EXPECT_TRUE(made->IsCivilWar());
    EXPECT_EQ(made->GetCivilWarDynasty(), oda);
    EXPECT_EQ(made->GetEmperorClanTitle()->GetHolder(), founder);
    EXPECT_EQ(made->GetKingClanTitle()->GetHolder(), founder);
    // An independent ruler is his own liege.
    EXPECT_EQ(founder->GetLiege(), founder);
    EXPECT_EQ(landedChild->GetLiege(), founder);
    EXPECT_EQ(childCounty->GetLiegeTitle(), made->GetKingClanTitle());
    // The old dynasty's members in the new clan pass into the new dynasty; the others stay.
    for (CCharacter* member : {landlessChild, founderVassal}) EXPECT_EQ(member->GetDynasty(), made);
    EXPECT_EQ(courtier->GetDynasty(), oda);
    EXPECT_EQ(lord->GetDynasty(), oda);
    EXPECT_EQ(landedChild->GetDynasty(), made);
}

TEST_F(ClanTest, FoundingWithAFreeKingClanKeepsTheDynasty) {
    CDynasty* oda = NewDynasty("Oda");
    CDynasty* hojo = NewDynasty("Hojo");
    CCharacter* lord = Person(1, "1540.1.1", nullptr);
    LeadClan(lord, oda);
    CCharacter* founder = Person(70, "1545.1.1", nullptr);
    Join(founder, hojo);
    // The founder is a Hojo who lives as a vassal in Oda's clan. Nobody holds the clan titles of
    // his own dynasty, so he can take them without a new dynasty being made.
    Held("c_h", 2, founder, oda->GetKingClanTitle());
    Refresh({lord});
    // The count is taken before the founding, so a dynasty made without need would show as one
    // more.
    const int32_t dynasties = GetDynastyDatabase()->GetCount();

    founder->FormClan(CCharacter::FormClanOptions());

    EXPECT_EQ(founder->GetDynasty(), hojo);
    EXPECT_EQ(GetDynastyDatabase()->GetCount(), dynasties);
    EXPECT_EQ(hojo->GetEmperorClanTitle()->GetHolder(), founder);
    EXPECT_EQ(hojo->GetKingClanTitle()->GetHolder(), founder);
    EXPECT_EQ(founder->GetLiege(), founder);
}

// ---- The end of a civil war ----

class CivilWarTest : public ClanTest {
protected:
    void SetUp() override {
        ClanTest::SetUp();
        // Lord leads the main side (Oda), Kat the side that split off (Kai); Takeda fights Kai.
        TwoClans();
        m_kai = NewDynasty("Kai", m_oda);
        m_kat = Person(2, "1545.1.1", nullptr);
        LeadClan(m_kat, m_kai);
        m_ancestor = Person(3, "1500.1.1", nullptr);
        // A dead member makes sure that the reunion goes through the dead of the split-off dynasty
        // as well as the living.
        m_ancestor->SetDeathDate(CDate("1550.1.1"));
        Join(m_ancestor, m_kai);
        m_son = Person(4, "1565.1.1", m_kat);
        Join(m_son, m_kai);
        m_sonCounty = Held("c_s", 2, m_son, m_kai->GetKingClanTitle());
        m_vassal = Person(5, "1560.1.1", nullptr);
        Join(m_vassal, m_oda);
        Held("c_v", 2, m_vassal, m_oda->GetKingClanTitle());
        // The link is set on both emperor clan titles, since the end of the war can be checked
        // from either side, and each side looks for its opponent from its own title.
        m_oda->GetEmperorClanTitle()->SetCivilWarOpponent(m_kai->GetEmperorClanTitle());
        m_kai->GetEmperorClanTitle()->SetCivilWarOpponent(m_oda->GetEmperorClanTitle());
        // Kai is the attacker here. The war is entered in the list of wars, in the relation
        // between the two titles and among Kai's enemies, and after a reunion Oda's title has to
        // stand in all three places.
        CWar* war = AddWar("Kai-Takeda", {m_kai->GetEmperorClanTitle()}, {m_takeda->GetEmperorClanTitle()});
        war->LinkRelations();
        m_kai->GetEmperorClanTitle()->RefreshEnemies();
        Refresh({m_lord, m_kat, m_tak});
    }

    CDynasty* m_kai = nullptr;
    CCharacter* m_kat = nullptr;
    CCharacter* m_ancestor = nullptr;
    CCharacter* m_son = nullptr;
    CCharacter* m_vassal = nullptr;
    CLandedTitle* m_sonCounty = nullptr;
};

TEST_F(CivilWarTest, SplitOffLeaderTakesBothClansAndItsWarsGoOn) {
    CLandedTitle* emperor = m_oda->GetEmperorClanTitle();
    CLandedTitle* king = m_oda->GetKingClanTitle();
    // The id is kept because the reunion deletes the dynasty, after which m_kai must not be used.
    // Looking up an id that is gone gives a dynasty that is not valid.
    const uint32_t kaiId = m_kai->GetId().GetId();
    // While the rival clan has its leader nothing ends.
    m_kat->CheckCivilWarEnd();
    EXPECT_TRUE(GetDynastyDatabase()->FindDynasty(static_cast<int32_t>(kaiId))->IsValid());
    // Both clan titles have to be empty: the rival side then has no leader left, and Kat can
    // receive them.
    Vacate(emperor);
    Vacate(king);

    m_kat->CheckCivilWarEnd();

    EXPECT_EQ(emperor->GetHolder(), m_kat);
    EXPECT_EQ(king->GetHolder(), m_kat);
    EXPECT_FALSE(GetDynastyDatabase()->FindDynasty(static_cast<int32_t>(kaiId))->IsValid());
    for (CCharacter* member : {m_kat, m_son, m_ancestor}) EXPECT_EQ(member->GetDynasty(), m_oda);
    const std::vector<CCharacter*>& dead = m_oda->GetDeadList();
    // It is not enough that the dead ancestor names Oda as his dynasty; he must also stand in
    // Oda's list of the dead.
    EXPECT_NE(std::find(dead.begin(), dead.end(), m_ancestor), dead.end());
    EXPECT_EQ(m_sonCounty->GetLiegeTitle(), king);
    EXPECT_EQ(m_son->GetLiege(), m_kat);
    // This vassal's county was under Oda's king clan title all along. He gets Kat as his liege
    // only because that title has a new holder.
    EXPECT_EQ(m_vassal->GetLiege(), m_kat);
    EXPECT_FALSE(emperor->GetCivilWarOpponent()->IsValid());
    EXPECT_EQ(m_kat->GetClan(), emperor);
    CWar* continued = nullptr;
    // The war is looked for by its first attacker, which must now be Oda's emperor clan title in
    // place of Kai's. A war without attackers has no head, so that is checked before the value is
    // read.
    for (CWar* war : m_state->GetWars()) {
        if (war->GetAttackers().GetHead() && war->GetAttackers().GetHead()->GetValue() == emperor)
            continued = war;
    }
    ASSERT_NE(continued, nullptr);
    EXPECT_EQ(continued->GetDefenders().GetHead()->GetValue(), m_takeda->GetEmperorClanTitle());
    EXPECT_EQ(continued->GetStartDate(), CDate("1600.1.1"));
    EXPECT_EQ(emperor->GetRelationWith(m_takeda->GetEmperorClanTitle())->GetWar(), continued);
    EXPECT_TRUE(emperor->GetRelationTable()->IsEnemy(m_takeda->GetEmperorClanTitle()));
}

TEST_F(CivilWarTest, MainLeaderTakesTheSplitOffClanBackAndAStaticDynastyStays) {
    // The round with the dynasty that is not static comes first. It deletes m_kai, so the world is
    // built anew before the static round uses that pointer again.
    for (const bool isStatic : {false, true}) {
        m_kai->SetStatic(isStatic);
        const uint32_t kaiId = m_kai->GetId().GetId();
        // Kept: a dynasty that is not static is deleted by the reunion.
        const CLandedTitle* kaiEmperor = m_kai->GetEmperorClanTitle();
        Vacate(m_kai->GetEmperorClanTitle());
        Vacate(m_kai->GetKingClanTitle());

        // The same check as in the test before, now from the main side: the leader who is left
        // already holds the clan titles that remain and takes in the other side's people.
        m_lord->CheckCivilWarEnd();

        for (CCharacter* member : {m_kat, m_son, m_ancestor}) EXPECT_EQ(member->GetDynasty(), m_oda);
        // Both rounds move the members, but only a static dynasty can still be found by its id
        // afterwards, then without these members.
        EXPECT_EQ(GetDynastyDatabase()->FindDynasty(static_cast<int32_t>(kaiId))->IsValid(), isStatic);
        EXPECT_EQ(m_sonCounty->GetLiegeTitle(), m_oda->GetKingClanTitle());
        EXPECT_EQ(m_son->GetLiege(), m_lord);
        EXPECT_FALSE(m_oda->GetEmperorClanTitle()->GetCivilWarOpponent()->IsValid());
        EXPECT_TRUE(m_lord->GetDemesne().HoldsTitle(m_oda->GetEmperorClanTitle()));
        // The leader gets no second emperor clan title beside his own, not even when the static
        // dynasty and its titles go on existing.
        EXPECT_FALSE(m_lord->GetDemesne().HoldsTitle(kaiEmperor));
        if (!isStatic) {
            TearDown();
            SetUp();
        }
    }
}

// ---- Dynasty membership and name lists ----

TEST_F(ClanTest, DynastyReferenceWithAndWithoutMemberLists) {
    CDynasty* oda = NewDynasty("Oda");
    CDynasty* takeda = NewDynasty("Takeda");
    CCharacter* taro = Person(1, "1560.1.1", nullptr);
    Join(taro, oda);
    const auto listed = [](const std::vector<CCharacter*>& list, const CCharacter* c) {
        return std::find(list.begin(), list.end(), c) != list.end();
    };

    // With false, only the character's own reference to his dynasty changes. Afterwards he stands
    // in neither living list, so a caller who passes false has to see to the lists himself.
    taro->SetDynasty(takeda, takeda->GetId(), false);
    EXPECT_EQ(taro->GetDynasty(), takeda);
    EXPECT_FALSE(listed(oda->GetLivingList(), taro));
    EXPECT_FALSE(listed(takeda->GetLivingList(), taro));

    // With true the same change also enters him in the list of the new dynasty.
    taro->SetDynastyById(oda->GetId().GetId(), true);
    EXPECT_EQ(taro->GetDynasty(), oda);
    EXPECT_TRUE(listed(oda->GetLivingList(), taro));
    // An id that names no dynasty changes nothing.
    taro->SetDynastyById(9999, true);
    EXPECT_EQ(taro->GetDynasty(), oda);

    CCharacter* dead = Person(2, "1500.1.1", nullptr);
    // The date of death is set before the dynasty, since it decides whether he is entered among
    // the dead or the living.
    dead->SetDeathDate(CDate("1550.1.1"));
    dead->SetDynastyById(takeda->GetId().GetId(), true);
    EXPECT_TRUE(listed(takeda->GetDeadList(), dead));
    EXPECT_FALSE(listed(takeda->GetLivingList(), dead));
}

TEST_F(ClanTest, CharacterListJoinsFullNamesWithTheLocalisedAnd) {
    CDynasty* oda = NewDynasty("Oda");
    CCharacter* a = Person(1, "1560.1.1", nullptr);
    Join(a, oda);
    CCharacter* b = Person(2, "1560.1.1", nullptr);
    CCharacter* c = Person(3, "1560.1.1", nullptr);
    // Commas stand between the names except before the last, which gets the word for "and". Only
    // the first character has a dynasty, so only his name is written with one: three characters
    // give "Oda P1, P2 and P3".
    const struct {
        std::vector<CCharacter*> list;
        std::string expected;
    } cases[] = {
        {{}, ""},
        {{a}, "Oda P1"},
        {{a, b}, "Oda P1 and P2"},
        {{a, b, c}, "Oda P1, P2 and P3"},
    };
    for (const auto& k : cases) EXPECT_EQ(FormatCharacterList(k.list), k.expected);
}

}  // namespace
