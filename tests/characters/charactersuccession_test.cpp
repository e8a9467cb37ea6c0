// Tests of the hand-over of a character's titles (heirs, the emperor clan's order, the clan successor,
// the county grant, the dishonoured death), the rebel succession and the loss of a realm.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "brennagardlib/core/luadefines.h"
#include "source/military/army.h"
#include "source/military/subunit.h"
#include "source/military/unit.h"
#include "tests/characters/demesneworld.h"
#include "tests/support/testworldservices.h"

namespace {

// Person, Title and Give come from the base fixture; a test builds its realm with them, runs the
// hand-over and then reads the holders back from the titles. The titles and not only the returned
// character are checked, because the return value names the new top man while single titles may go
// elsewhere or fall vacant.
class CharacterSuccessionTest : public demesnetest::DemesneTest {
protected:
    // A dynasty of the name with the character in it.
    static CDynasty* Dynasty(const std::string& name, CCharacter* member) {
        CDynasty* dynasty =
            GetDynastyDatabase()->CreateDynasty(nullptr, name, member, false, GetNullDynasty(), -1);
        // Naming the member at creation is not relied on to enrol him. SetDynasty takes pointer
        // and id separately, so both must come from the same dynasty.
        member->SetDynasty(dynasty, dynasty->GetId());
        return dynasty;
    }
};

// Two hand-overs run in a row over the same titles, father to son and then son to grandson. The
// first is a death, the second a departure, so the honour share can be compared between them.
TEST_F(CharacterSuccessionTest, TheSonInheritsEveryTitleAndTheHonourShare) {
    CCharacter* father = Person(1, "1540.1.1", nullptr);
    CCharacter* son = Person(2, "1575.1.1", father);
    CLandedTitle* duchy = Title("d_home", 3);
    CLandedTitle* county = Title("c_home", 2, 1);
    duchy->AddDeJureVassal(county);
    Give(duchy, father);
    Give(county, father);
    father->SetHonor(CFixedPoint(80));
    son->SetHonor(CFixedPoint(10));

    CCharacter* top =
        father->PassOnTitles(nullptr, CCharacter::HAND_OVER_COMPLETE, CCharacter::DEATH_NATURAL);
    EXPECT_EQ(top, son);
    EXPECT_EQ(duchy->GetHolder(), son);
    EXPECT_EQ(county->GetHolder(), son);
    EXPECT_FALSE(father->HoldsTitles());
    // He dies with them among his old holdings; his heir has the share of his honour.
    EXPECT_TRUE(father->GetDemesne().GetOldHoldings().Contains(duchy));
    // The share is added to what the heir already has and does not replace it. With a faction of
    // 0.25, for example, he would end at 10 + 80 * 0.25 = 30. Reading the define keeps the test
    // valid when the balance value changes.
    EXPECT_EQ(son->GetHonor(),
              CFixedPoint(10) + CFixedPoint(80) * NDefines::NCharacter::NORMAL_DEATH_HONOR_FACTION);
    EXPECT_TRUE(son->AreModifiersDirty());
    // PassOnTitles moves the titles but does not end his life, even with a death reason and
    // without the stays-alive flag. The death date has to be set separately.
    EXPECT_TRUE(father->IsLiving());

    // A departure (stays alive) gives no honour.
    CCharacter* grandson = Person(3, "1595.1.1", son);
    const CFixedPoint honor = grandson->GetHonor();
    // The reason is still DEATH_NATURAL, so it is the stays-alive flag alone that withholds the
    // honour share.
    EXPECT_EQ(son->PassOnTitles(nullptr, CCharacter::HAND_OVER_STAYS_ALIVE | CCharacter::HAND_OVER_COMPLETE,
                                CCharacter::DEATH_NATURAL),
              grandson);
    EXPECT_EQ(county->GetHolder(), grandson);
    EXPECT_EQ(grandson->GetHonor(), honor);
}

TEST_F(CharacterSuccessionTest, TheKingClanTitleGoesBeforeTheEmperorClanToTheSameHeir) {
    CCharacter* father = Person(1, "1540.1.1", nullptr);
    CCharacter* son = Person(2, "1575.1.1", father);
    CLandedTitle* emperor = AddClan("e_house", father);
    CLandedTitle* king = Title("k_house", 4);
    Give(king, father);
    Give(Title("c_seat", 2, 1), father);
    // Guards the premise: the emperor clan is the primary title, so a hand-over that simply began
    // with the primary title would take the two clans in the wrong order.
    ASSERT_EQ(father->GetDemesne().GetPrimaryTitle(), emperor);
    // Primogeniture makes the son heir of the emperor clan too; the order only matters when both
    // clans go to the same man.
    emperor->SetSuccessionLawValue(CLandedTitle::LAW_PRIMOGENITURE);

    father->PassOnTitles(nullptr, CCharacter::HAND_OVER_COMPLETE, CCharacter::DEATH_NATURAL);
    // Handed the other way round, the son would hold an emperor clan when the king clan comes and it
    // would fall vacant.
    EXPECT_EQ(king->GetHolder(), son);
    EXPECT_EQ(emperor->GetHolder(), son);
}

// The counterpart of the test before: here the son has an emperor clan of his own from the start,
// so no order of handing over can give him the king clan.
TEST_F(CharacterSuccessionTest, AnHeirWhoHoldsAnEmperorClanLeavesAnInheritedClanTitleVacant) {
    CCharacter* father = Person(1, "1540.1.1", nullptr);
    CCharacter* son = Person(2, "1575.1.1", father);
    AddClan("e_own", son);
    Give(Title("c_son", 2, 2), son);
    CLandedTitle* king = Title("k_house", 4);
    Give(king, father);
    Give(Title("c_seat", 2, 1), father);

    father->PassOnTitles(nullptr, CCharacter::HAND_OVER_COMPLETE, CCharacter::DEATH_NATURAL);
    // A vacant title still returns a character object, the null one, so vacancy is tested with
    // IsValid and not against nullptr.
    EXPECT_FALSE(king->GetHolder()->IsValid());
}

TEST_F(CharacterSuccessionTest, TheStrongestVassalOfAHeirlessClanLeaderSucceedsAndJoinsHisDynasty) {
    m_state->SetGameStarted(false);
    CCharacter* leader = Person(1, "1540.1.1", nullptr);
    CDynasty* house = Dynasty("Oda", leader);
    CLandedTitle* clan = AddClan("k_clan", leader, 4);
    Give(Title("c_seat", 2, 1), leader);
    CCharacter* weak = Person(2, "1560.1.1", nullptr);
    CCharacter* strong = Person(3, "1560.1.1", nullptr);
    // He is no vassal and gets no title. He is here to show that the change of dynasty reaches the
    // successor's kin as well as the successor.
    CCharacter* brother = Person(4, "1562.1.1", nullptr);
    CDynasty* other = Dynasty("Hata", strong);
    brother->SetDynasty(other, other->GetId());
    // Membership of the leader's clan is what lets the successor take over the dynasty without
    // resentment, so it is set for all three.
    for (CCharacter* member : {weak, strong, brother}) member->SetClan(clan);
    // The stronger vassal stands second: he must outdo the first, not merely come later.
    auto* army = new CArmy();
    army->AddSubUnit(new CSubUnit());
    strong->GetDemesne().AddUnit(army);
    leader->GetDemesne().AddVassal(weak);
    leader->GetDemesne().AddVassal(strong);
    // The one regiment gives the strong vassal 1 troop against 0. Without this lead the choice of
    // successor below would prove nothing.
    ASSERT_GT(strong->CalcRealmTroops(), weak->CalcRealmTroops());

    CCharacter* top =
        leader->PassOnTitles(nullptr, CCharacter::HAND_OVER_COMPLETE, CCharacter::DEATH_NATURAL);
    EXPECT_EQ(top, strong);
    EXPECT_EQ(clan->GetHolder(), strong);
    // Of the same clan: he and his living kin take the dead man's dynasty, and nobody resents it.
    EXPECT_EQ(strong->GetDynasty(), house);
    EXPECT_EQ(brother->GetDynasty(), house);
    EXPECT_TRUE(weak->GetOpinionModifiers().empty());
    // The demesne keeps a plain pointer to the army, so it must be taken out before the delete.
    strong->GetDemesne().RemoveUnit(army);
    delete army;
}

// The son receives only the duchy and so has no land of his own. The large vassal holds two
// counties against one, so he is the one asked, and after giving up c_large2 he still keeps
// c_large1.
TEST_F(CharacterSuccessionTest, ALandlessNewTopTakesTheLowestCountyOfHisFirstLandedVassal) {
    m_state->SetGameStarted(false);
    CCharacter* father = Person(1, "1540.1.1", nullptr);
    CCharacter* son = Person(2, "1575.1.1", father);
    CLandedTitle* duchy = Title("d_realm", 3);
    Give(duchy, father);
    duchy->AddCandidate(son);
    CCharacter* small = Person(3, "1560.1.1", nullptr);
    CCharacter* large = Person(4, "1560.1.1", nullptr);
    CLandedTitle* smallCounty = Title("c_small", 2, 1);
    CLandedTitle* first = Title("c_large1", 2, 2);
    CLandedTitle* second = Title("c_large2", 2, 3);
    Give(smallCounty, small);
    Give(first, large);
    Give(second, large);
    // This link makes the two counts vassals under the duchy; without it the new duke would have
    // nobody to take a county from.
    for (CLandedTitle* county : {smallCounty, first, second}) county->SetDeFactoLiege(duchy);

    EXPECT_EQ(father->PassOnTitles(nullptr, CCharacter::HAND_OVER_COMPLETE, CCharacter::DEATH_NATURAL), son);
    EXPECT_EQ(duchy->GetHolder(), son);
    // The vassal with more provinces gives up his last-ranked county.
    EXPECT_EQ(second->GetHolder(), son);
    EXPECT_EQ(first->GetHolder(), large);
    EXPECT_EQ(smallCounty->GetHolder(), small);
}

TEST_F(CharacterSuccessionTest, ADishonouredCountsCountyGoesToHisLiegeUnlessHeIsARebel) {
    for (bool rebel : {false, true}) {
        SCOPED_TRACE(rebel);
        // Both passes share one world, so ids, keys and the county's last argument must differ:
        // the first pass uses characters 1 to 3, the second 10 to 12.
        const uint32_t base = rebel ? 10 : 1;
        CCharacter* lord = Person(base, "1530.1.1", nullptr);
        CLandedTitle* duchy = Title("d_lord" + std::to_string(base), 3);
        Give(duchy, lord);
        CCharacter* count = Person(base + 1, "1550.1.1", nullptr);
        count->SetRebel(rebel);
        CCharacter* son = Person(base + 2, "1575.1.1", count);
        CLandedTitle* county = Title("c_count" + std::to_string(base), 2, rebel ? 2 : 1);
        Give(county, count);
        county->SetDeFactoLiege(duchy);

        count->PassOnTitles(nullptr, CCharacter::HAND_OVER_COMPLETE, CCharacter::DEATH_DISHONORED);
        // A living son stands ready in both passes, so the liege's gain in the first is due to the
        // dishonour and not to a lack of heirs.
        EXPECT_EQ(county->GetHolder(), rebel ? son : lord);
    }
}

TEST_F(CharacterSuccessionTest, ARebelLeaderPassesToHisKinsmanOrToANewRebelOfHisDynasty) {
    CCharacter* rebel = Person(1, "1550.1.1", nullptr);
    rebel->SetRebel(true);
    CDynasty* dynasty = Dynasty("Ikko", rebel);
    CCharacter* kinsman = Person(2, "1560.1.1", nullptr);
    kinsman->SetDynasty(dynasty, dynasty->GetId());
    CLandedTitle* county = Title("c_rebel", 2, 1);
    Give(county, rebel);

    // The old rebel is still alive here; the call picks another member of the dynasty, not the
    // leader himself.
    EXPECT_EQ(rebel->PassOnRebelTitles(), kinsman);
    EXPECT_EQ(county->GetHolder(), kinsman);

    // The kinsman, alone alive in his dynasty, gets a new man of it.
    rebel->SetDeathDate(CDate("1599.1.1"));
    kinsman->SetRebel(true);
    // Counted after the old rebel's death and before the call, so that the difference is the newly
    // made man alone. The kinsman stays alive through his own hand-over and does not lower the
    // count.
    const int32_t living = m_state->GetCharacterManager().GetLivingCount();
    CCharacter* heir = kinsman->PassOnRebelTitles();
    // Stops the test here if no heir was made, as the later checks would only describe the null
    // character.
    ASSERT_TRUE(heir->IsValid());
    EXPECT_NE(heir, kinsman);
    EXPECT_EQ(m_state->GetCharacterManager().GetLivingCount(), living + 1);
    EXPECT_TRUE(heir->IsRebel());
    EXPECT_FALSE(heir->IsFemale());
    EXPECT_EQ(heir->GetDynasty(), dynasty);
    EXPECT_EQ(county->GetHolder(), heir);
}

TEST_F(CharacterSuccessionTest, AFallenRulerLosesHisClanTitlesHisCourtDiesAndHisRegimentsDisband) {
    // It is not passed to anything and takes effect by being constructed, so it has to exist
    // before the first LoseRealm. Its m_deleted counts deletions over the whole test.
    CTestWorldServices military;
    CCharacter* ruler = Person(1, "1540.1.1", nullptr);
    CLandedTitle* kingdom = Title("k_fallen", 4);
    CLandedTitle* duchy = Title("d_fallen", 3);
    CLandedTitle* overlord = Title("e_over", 5);
    Give(overlord, Person(9, "1530.1.1", nullptr));
    Give(kingdom, ruler);
    Give(duchy, ruler);
    // Gives the duchy a liege beforehand, so that the later check shows the tie being cut and not
    // merely absent from the start.
    duchy->SetDeFactoLiege(overlord);
    CCharacter* courtier = Person(2, "1570.1.1", nullptr);
    courtier->SetEmployer(ruler);
    courtier->SetHost(ruler);

    // Without regiments nothing saves him.
    EXPECT_FALSE(ruler->LoseRealm(GetNullLandedTitle(), GetNullLandedTitle()));
    EXPECT_FALSE(kingdom->GetHolder()->IsValid());
    EXPECT_FALSE(duchy->GetHolder()->IsValid());
    EXPECT_FALSE(duchy->GetLiegeTitle()->IsValid());
    EXPECT_FALSE(courtier->IsLiving());

    // With regiments he leads ronin; his regiments and the army they leave empty are gone.
    CCharacter* ronin = Person(3, "1550.1.1", nullptr);
    // Army and regiment are made with new because LoseRealm does away with them. The test neither
    // deletes them nor touches them after the call.
    CUnit* army = new CArmy();
    auto* regiment = new CSubUnit();
    army->AddSubUnit(regiment);
    army->SetOwner(ronin);
    ronin->GetDemesne().AddUnit(army);
    // The regiment is entered in both lists, owned and held, since the fall of the realm has to
    // empty each of them.
    ronin->AddOwnedRegiment(regiment);
    ronin->AddHeldRegiment(regiment);
    EXPECT_TRUE(ronin->LoseRealm(GetNullLandedTitle(), GetNullLandedTitle()));
    EXPECT_TRUE(ronin->GetOwnedRegiments().empty());
    EXPECT_TRUE(ronin->GetHeldRegiments().empty());
    // The first fall had no regiments or army, so the single deletion counted here belongs to the
    // ronin's.
    EXPECT_EQ(military.m_deleted, 1);
}

TEST_F(CharacterSuccessionTest, AFallenRulerWithARefugeHandsHisArmiesAndRetinueOver) {
    CTestWorldServices military;
    CCharacter* lord = Person(1, "1530.1.1", nullptr);
    CLandedTitle* refuge = Title("d_refuge", 3);
    Give(refuge, lord);
    CCharacter* ruler = Person(2, "1550.1.1", nullptr);
    // Locals will do here: with a refuge the army and regiments change hands instead of being
    // deleted. The army is left without regiments on purpose of the check below, which shows that
    // even an empty one is handed over.
    CArmy army;
    ruler->GetDemesne().AddUnit(&army);
    CSubUnit first;
    CSubUnit second;
    ruler->AddHeldRegiment(&first);
    ruler->AddHeldRegiment(&second);

    ruler->LoseRealm(refuge, GetNullLandedTitle());
    EXPECT_TRUE(ruler->GetHeldRegiments().empty());
    // Both regiments arrive in the order in which the ruler held them.
    EXPECT_EQ(lord->GetHeldRegiments(), (std::vector<CSubUnit*>{&first, &second}));
    // Each regiment records its new holder: a load lists it by that record.
    EXPECT_EQ(first.GetHolder(), lord);
    EXPECT_EQ(second.GetHolder(), lord);
    EXPECT_TRUE(lord->GetDemesne().GetUnits().Contains(&army));
    // The army and regiments are locals and die at the end of this body, while the lord lives on
    // until the fixture is torn down. Left in his lists, they would be dangling pointers.
    lord->GetDemesne().RemoveUnit(&army);
    lord->RemoveHeldRegiment(&first);
    lord->RemoveHeldRegiment(&second);
}

}  // namespace
