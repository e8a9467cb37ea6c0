// Tests of the change of a title's holder (duchies following their counties, vacated clans and duchies,
// rulers who lose their last province, re-homed retinues), the civil war and the filling of vacant titles.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "source/military/subunit.h"
#include "tests/characters/demesneworld.h"

namespace {

// The three title pointers stay null until a test calls MakeDuchy, so a test that uses them must
// call it first. GoogleTest builds a fresh fixture object for each test, so no title or holder set
// here carries over.
class LandedTitleHolderTest : public demesnetest::DemesneTest {
protected:
    // A duchy "d_a" whose de jure counties are "c_1" (province 1) and "c_2" (province 2).
    void MakeDuchy() {
        m_duchy = Title("d_a", 3);
        m_c1 = Title("c_1", 2, 1);
        m_c2 = Title("c_2", 2, 2);
        // The de jure links matter here, not a de facto liege: the duchy tests below set no liege,
        // and the duchy is still expected to follow these two counties.
        m_duchy->AddDeJureVassal(m_c1);
        m_duchy->AddDeJureVassal(m_c2);
    }
    // A man whose cached clan is the clan title.
    CCharacter* Member(uint32_t id, CLandedTitle* clan) {
        CCharacter* person = Person(id, "1560.1.1", nullptr);
        // The clan is set directly on the character, so he counts as a member without holding any
        // title in it.
        person->SetClan(clan);
        return person;
    }

    CLandedTitle* m_duchy = nullptr;
    CLandedTitle* m_c1 = nullptr;
    CLandedTitle* m_c2 = nullptr;
};

TEST_F(LandedTitleHolderTest, InvalidTitleTakesNoHolderAndChangesNothing) {
    CCharacter* taro = Person(1, "1560.1.1", nullptr);
    GetNullLandedTitle()->SetHolder(taro, true, false, true);
    // A title without a holder answers with an invalid character object, not a null pointer, so
    // IsValid can be asked straight away. The vacancy checks further down rely on this too.
    EXPECT_FALSE(GetNullLandedTitle()->GetHolder()->IsValid());
    EXPECT_EQ(taro->GetDemesne().GetTitles().GetLiveCount(), 0);
    EXPECT_FALSE(Logged("TITLE_GAINED"));
}

TEST_F(LandedTitleHolderTest, TitleMovesBetweenRealmsAndAnInheritedOneStaysAnOldHolding) {
    CCharacter* father = Person(1, "1540.1.1", nullptr);
    CCharacter* son = Person(2, "1570.1.1", father);
    CLandedTitle* county = Title("c_home", 2, 1);
    county->SetHolder(father, false, false, true);
    EXPECT_EQ(county->GetHolder(), father);
    EXPECT_TRUE(father->GetDemesne().HoldsTitle(county));
    EXPECT_EQ(father->GetDemesne().GetProvinceCount(), 1);

    // The third argument marks the transfer as an inheritance. It is what spares the father at the
    // end of this test, although his single province goes to his son.
    county->SetHolder(son, true, true, true);
    EXPECT_EQ(county->GetHolder(), son);
    EXPECT_EQ(county->GetHolderRef().GetId(), son->GetId());
    EXPECT_FALSE(father->GetDemesne().HoldsTitle(county));
    EXPECT_TRUE(father->GetDemesne().GetOldHoldings().Contains(county));
    // Both sides are expected to be flagged dirty, as the change alters the titles of the one who
    // gains and of the one who loses.
    EXPECT_TRUE(son->GetDemesne().AreTitlesDirty());
    EXPECT_TRUE(father->GetDemesne().AreTitlesDirty());
    EXPECT_TRUE(Logged("TITLE_GAINED"));
    // Inherited: the old holder, left without land, does not die for it.
    EXPECT_TRUE(father->IsLiving());
}

TEST_F(LandedTitleHolderTest, AClanTitleTakesTheNameOfItsHoldersDynasty) {
    CLandedTitle* clan = Title("k_named", 4);
    const std::string name = clan->GetLocalizedName();
    // This first holder was given no dynasty, so the clan title must keep the name it had before.
    clan->SetHolder(Person(1, "1560.1.1", nullptr), false, false, true);
    EXPECT_EQ(clan->GetLocalizedName(), name);
    CCharacter* taro = Person(2, "1560.1.1", nullptr);
    CDynasty* dynasty =
        GetDynastyDatabase()->CreateDynasty(nullptr, "Oda", taro, false, GetNullDynasty(), -1);
    // The dynasty must be on the man before he takes the title, because the name is compared
    // straight after SetHolder.
    taro->SetDynasty(dynasty, dynasty->GetId());
    clan->SetHolder(taro, false, false, true);
    EXPECT_EQ(clan->GetLocalizedName(), dynasty->GetDisplayName());
}

TEST_F(LandedTitleHolderTest, ACountyGivenWithinTheDukesClanLeavesTheDuchyAlone) {
    MakeDuchy();
    CLandedTitle* clan = AddClan("e_a", Person(9, "1540.1.1", nullptr));
    CCharacter* duke = Member(1, clan);
    Give(m_duchy, duke);
    Give(m_c1, duke);
    Give(m_c2, duke);
    CCharacter* kin = Member(2, clan);
    // The duke keeps c_1 while c_2 goes to a kinsman in e_a. The counties are now split between
    // two men, but both are of the duke's clan, so the duchy stays.
    m_c2->SetHolder(kin, false, false, true);
    EXPECT_EQ(m_duchy->GetHolder(), duke);
}

TEST_F(LandedTitleHolderTest, TheDuchyFollowsItsCountiesToOneCharacterOfTheNewClanOrFallsVacant) {
    MakeDuchy();
    CLandedTitle* clanA = AddClan("e_a", Person(7, "1540.1.1", nullptr));
    CLandedTitle* clanB = AddClan("e_b", Person(8, "1540.1.1", nullptr));
    CLandedTitle* clanC = AddClan("e_c", Person(9, "1540.1.1", nullptr));
    CCharacter* duke = Member(1, clanA);
    Give(m_duchy, duke);
    Give(m_c1, duke);

    // Both counties end up with one man of clan B, neither the duke's vassal nor his liege: he takes the
    // duchy, with the message.
    CCharacter* newcomer = Member(2, clanB);
    // c_2 is handed over first, so that the SetHolder on c_1 below is the step that puts both
    // counties in one hand and moves the duchy.
    Give(m_c2, newcomer);
    m_c1->SetHolder(newcomer, false, false, true);
    EXPECT_EQ(m_duchy->GetHolder(), newcomer);
    EXPECT_TRUE(Logged("TITLE_GAINED"));
    EXPECT_FALSE(duke->GetDemesne().HoldsTitle(m_duchy));

    // The counties split between two clans, and the duke keeps none of them: the duchy falls vacant.
    CCharacter* other = Member(3, clanC);
    // Rebuilds the duke's position one title at a time: he gets the duchy, then c_1, and c_2 goes
    // to clan C. While he still holds c_1 the duchy stays with him, which the ASSERT confirms
    // before the last step.
    m_duchy->SetHolder(duke, false, false, true);
    m_c1->SetHolder(duke, false, false, true);
    m_c2->SetHolder(other, false, false, true);
    ASSERT_EQ(m_duchy->GetHolder(), duke);
    // Now c_1 is with clan B and c_2 with clan C. The duke has no county left and no one man holds
    // both, so nobody takes the duchy.
    m_c1->SetHolder(newcomer, false, false, true);
    EXPECT_FALSE(m_duchy->GetHolder()->IsValid());
}

TEST_F(LandedTitleHolderTest, VacatingAClanDestroysItsRelationsAndADuchyHandsItsVassalsUp) {
    CCharacter* leader = Person(1, "1540.1.1", nullptr);
    CLandedTitle* clan = AddClan("e_a", leader);
    // The table has to be real before the clan is vacated, or the check after it would pass
    // without anything having been destroyed.
    clan->EnsureRelationTable();
    ASSERT_TRUE(clan->GetRelationTable()->IsReal());
    // Passing the null character as holder is how a title is vacated.
    clan->SetHolder(GetNullCharacter(), false, false, true);
    EXPECT_FALSE(clan->GetRelationTable()->IsReal());

    // King K over duke D over count V: the vacated duchy's count serves the kingdom.
    CCharacter* king = Person(2, "1540.1.1", nullptr);
    CLandedTitle* kingdom = Title("k_top", 4);
    Give(kingdom, king);
    CCharacter* duke = Person(3, "1550.1.1", nullptr);
    CLandedTitle* duchy = Title("d_mid", 3);
    Give(duchy, duke);
    duchy->SetDeFactoLiege(kingdom);
    CCharacter* count = Person(4, "1560.1.1", nullptr);
    CLandedTitle* county = Title("c_low", 2, 3);
    Give(county, count);
    county->SetDeFactoLiege(duchy);
    // Gives the duchy a candidate, so that the empty list checked below shows that vacating
    // cleared it.
    duchy->AddCandidate(count);

    duchy->SetHolder(GetNullCharacter(), false, false, true);
    EXPECT_EQ(county->GetLiegeTitle(), kingdom);
    EXPECT_TRUE(duchy->GetCandidates().empty());
    // A vacated title keeps its own liege.
    EXPECT_EQ(duchy->GetLiegeTitle(), kingdom);
}

TEST_F(LandedTitleHolderTest, ARulerWhoLosesHisLastProvinceDiesUnlessHeInheritsItAway) {
    struct Case {
        bool inherited;
        bool started;
        bool survives;
    };
    // Read as inherited, started, survives: a ruler dies when he loses his last province by other
    // means than inheritance in a started game. Inheritance spares him, and so does a game that
    // has not started.
    const Case cases[] = {{false, true, false}, {true, true, true}, {false, false, true}};
    uint32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "inherited " << c.inherited << " started " << c.started);
        m_state->SetGameStarted(c.started);
        CCharacter* ruler = Person(id++, "1550.1.1", nullptr);
        CCharacter* conqueror = Person(id++, "1550.1.1", nullptr);
        // The id has already been raised twice here, so the names run c_lost3, c_lost5, c_lost7
        // and no two cases share a county title.
        CLandedTitle* county = Title("c_lost" + std::to_string(id), 2, 1);
        Give(county, ruler);
        county->SetHolder(conqueror, false, c.inherited, true);
        EXPECT_EQ(ruler->IsLiving(), c.survives);
        EXPECT_TRUE(conqueror->IsLiving());
        // Each case builds its county on province 1, so the province is detached from the old
        // county before the next one is made.
        m_provinces[1]->SetCountyTitle(GetNullLandedTitle());
    }
}

TEST_F(LandedTitleHolderTest, OnlyALandlessNewHolderTakesHisHomelessRegiments) {
    CSubUnit homeless;
    CSubUnit homed;
    // A regiment with a home province must stay out of the held list, even though the landless man
    // owns it just like the homeless one.
    homed.SetHome(m_provinces[4].get());
    CCharacter* landless = Person(1, "1560.1.1", nullptr);
    landless->AddOwnedRegiment(&homeless);
    landless->AddOwnedRegiment(&homed);
    Title("c_one", 2, 1)->SetHolder(landless, false, false, true);
    ASSERT_EQ(landless->GetHeldRegiments().size(), 1u);
    EXPECT_EQ(landless->GetHeldRegiments().front(), &homeless);
    EXPECT_EQ(homeless.GetOwner(), landless);
    EXPECT_EQ(homeless.GetHolder(), landless);

    // Landed already: the second county re-homes nothing.
    CSubUnit later;
    // This regiment has no home either, so the man's existing county is the sole reason it is not
    // taken up.
    landless->AddOwnedRegiment(&later);
    Title("c_two", 2, 2)->SetHolder(landless, false, false, true);
    EXPECT_EQ(landless->GetHeldRegiments().size(), 1u);
    // The regiments are locals of this test while the character keeps pointers to them, so they
    // are taken off him before they go out of scope. The homeless one is in both the owned and the
    // held list and needs two removals.
    landless->RemoveOwnedRegiment(&homeless);
    landless->RemoveOwnedRegiment(&homed);
    landless->RemoveOwnedRegiment(&later);
    landless->RemoveHeldRegiment(&homeless);
}

TEST_F(LandedTitleHolderTest, CivilWarLinksBothClansAndMakesTheWarWithAMessageOnlyOnceStarted) {
    GetTitleDatabase()->CreateLandedTitle("e_clanleader", 5);
    GetTitleDatabase()->CreateLandedTitle("k_clanleader", 4);
    for (bool started : {false, true}) {
        SCOPED_TRACE(started);
        // The log is emptied for each pass, so the CIVIL_WAR check sees just the messages of its
        // own pass.
        m_log.clear();
        m_state->SetGameStarted(started);
        // Both passes share one world, so ids must differ: 1 and 2 in the first, 10 and 11 in the
        // second. The clan and dynasty names change for the same reason.
        const uint32_t base = started ? 10 : 1;
        CCharacter* ruler = Person(base, "1540.1.1", nullptr);
        CLandedTitle* clan = AddClan(started ? "e_ruled2" : "e_ruled1", ruler);
        CCharacter* rebel = Person(base + 1, "1560.1.1", nullptr);
        CDynasty* dynasty = GetDynastyDatabase()->CreateDynasty(nullptr, started ? "Hata" : "Oda", rebel,
                                                                false, GetNullDynasty(), -1);
        rebel->SetDynasty(dynasty, dynasty->GetId());
        // Counted anew in each pass, since the war made in the first is still there in the second.
        const size_t wars = m_state->GetWars().GetLiveCount();

        // A clan's own holder cannot rebel against it: the call must make no war.
        clan->StartCivilWar(ruler);
        EXPECT_EQ(m_state->GetWars().GetLiveCount(), wars);

        clan->StartCivilWar(rebel);
        CLandedTitle* rebelClan = rebel->GetClan();
        ASSERT_TRUE(rebelClan->IsValid());
        EXPECT_NE(rebelClan, clan);
        EXPECT_EQ(rebelClan->GetHolder(), rebel);
        EXPECT_EQ(clan->GetCivilWarOpponent(), rebelClan);
        EXPECT_EQ(rebelClan->GetCivilWarOpponent(), clan);
        ASSERT_EQ(m_state->GetWars().GetLiveCount(), wars + 1);
        CWar* war = nullptr;
        // Keeps the last war of the iteration, which relies on the newest one coming last. In the
        // second pass the list also holds the first pass's war.
        for (CWar* w : m_state->GetWars()) war = w;
        // The sides are easy to mix up: the ruled clan is the attacker and the rebel's new clan
        // the defender.
        EXPECT_TRUE(war->GetAttackers().Contains(clan));
        EXPECT_TRUE(war->GetDefenders().Contains(rebelClan));
        EXPECT_EQ(war->GetStartDate(), m_state->GetDate());
        EXPECT_EQ(Logged("CIVIL_WAR"), started);
    }
}

TEST_F(LandedTitleHolderTest, FillVacantTitlesGivesEveryVacantCountyAndItsUnheldLiegesAHolder) {
    CLandedTitle* duchy = Title("d_fill", 3);
    CLandedTitle* vacant = Title("c_vacant", 2, 1);
    vacant->SetDeFactoLiege(duchy);
    CCharacter* owner = Person(1, "1550.1.1", nullptr);
    CLandedTitle* held = Title("c_held", 2, 2);
    Give(held, owner);

    // Starts from the vacant county and goes up: c_vacant gets a newly made character, and its
    // unheld liege d_fill goes to that same man. c_held already has an owner and is left alone.
    GetTitleDatabase()->FillVacantTitles(m_state->GetCharacterManager());
    CCharacter* created = vacant->GetHolder();
    ASSERT_TRUE(created->IsValid());
    EXPECT_NE(created, owner);
    EXPECT_TRUE(created->IsLiving());
    EXPECT_EQ(duchy->GetHolder(), created);
    EXPECT_EQ(held->GetHolder(), owner);
    EXPECT_FALSE(Logged("TITLE_GAINED"));
}

}  // namespace
