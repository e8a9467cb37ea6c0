// Tests of a character's liege and clan walks, his court moves and hostage stays.
#include <gtest/gtest.h>

#include "brennagardlib/core/luadefines.h"
#include "source/characters/demesne.h"
#include "source/military/diplomaticrelation.h"
#include "source/military/unit.h"
#include "tests/support/worldfixture.h"

namespace {

using worldtest::WorldTest;

class CharacterLinksTest : public WorldTest {
protected:
    // A landed title of the tier held by the character, serving the liege title when given.
    CLandedTitle* Grant(const std::string& key, int32_t tier, CCharacter* holder, CLandedTitle* liege) {
        CLandedTitle* title = GetTitleDatabase()->CreateLandedTitle(key, tier);
        title->AssignHolder(holder);
        holder->GetDemesne().AddTitle(title);
        holder->SetPlayable(true);
        if (liege) title->SetDeFactoLiege(liege);
        return title;
    }
    // A landless character in the employer's service and at his court.
    CCharacter* AddCourtier(uint32_t id, const std::string& name, CCharacter* employer) {
        CCharacter* character = AddCharacter(id, name);
        character->SetEmployer(employer);
        character->SetHost(employer);
        return character;
    }
};

TEST_F(CharacterLinksTest, LiegeWalksClimbTitlesAndEmployers) {
    CCharacter* emperor = AddCharacter(1, "Emperor");
    CCharacter* king = AddCharacter(2, "King");
    CCharacter* duke = AddCharacter(3, "Duke");
    CCharacter* count = AddCharacter(4, "Count");
    CLandedTitle* empire = Grant("e_a", 5, emperor, nullptr);
    CLandedTitle* kingdom = Grant("k_a", 4, king, empire);
    CLandedTitle* duchy = Grant("d_a", 3, duke, kingdom);
    Grant("c_a", 2, count, duchy);
    CCharacter* courtier = AddCourtier(5, "Courtier", duke);

    EXPECT_EQ(courtier->GetLiege(), duke);
    EXPECT_EQ(count->GetLiege(), duke);
    EXPECT_EQ(duke->GetLiege(), king);
    EXPECT_EQ(emperor->GetLiege(), emperor);
    // A courtier serves his employer and everyone above; the top serves nobody.
    EXPECT_TRUE(courtier->IsVassalOf(duke));
    EXPECT_TRUE(courtier->IsVassalOf(emperor));
    EXPECT_FALSE(courtier->IsVassalOf(courtier));
    EXPECT_FALSE(courtier->IsVassalOf(count));
    EXPECT_FALSE(emperor->IsVassalOf(courtier));
    EXPECT_FALSE(emperor->IsVassalOf(king));

    EXPECT_EQ(courtier->FindClan(), empire);
    EXPECT_EQ(count->FindClan(), empire);
    EXPECT_EQ(emperor->FindClan(), empire);
    // Tiers rise all the way up.
    EXPECT_EQ(count->GetTopLiegeByTier(), emperor);
    EXPECT_EQ(courtier->GetTopLiegeByTier(), emperor);
    EXPECT_EQ(courtier->GetPrimaryOrEmployerTitle(), duchy);
    EXPECT_EQ(count->GetHighestTier(), 2);
    EXPECT_EQ(courtier->GetHighestTier(), 0);

    // A landless chain: the second step finds no higher tier, so the walk stops after the first.
    CCharacter* steward = AddCharacter(6, "Steward");
    CCharacter* page = AddCourtier(7, "Page", steward);
    CCharacter* boy = AddCourtier(8, "Boy", page);
    EXPECT_EQ(boy->GetTopLiegeByTier(), page);
    // A landless character who is his own employer is the top of his own realm: no clan.
    EXPECT_FALSE(boy->FindClan()->IsValid());
    EXPECT_FALSE(boy->IsVassalOf(courtier));
}

TEST_F(CharacterLinksTest, EmployerGivesHisClanAndHostMovesKeepTheCourtLists) {
    CCharacter* a = AddCharacter(1, "A");
    CCharacter* b = AddCharacter(2, "B");
    CLandedTitle* clanA = AddClan("e_a", a);
    CLandedTitle* clanB = AddClan("e_b", b);
    CCharacter* x = AddCourtier(3, "X", a);
    CCharacter* child = AddCourtier(4, "Child", x);
    EXPECT_EQ(x->GetClan(), clanA);
    EXPECT_TRUE(a->GetDemesne().GetCourtiers().Contains(x));
    EXPECT_TRUE(x->GetDemesne().GetCourtiers().Contains(child));

    // Abroad and back.
    x->SetHost(b);
    EXPECT_FALSE(a->GetDemesne().GetCourtiers().Contains(x));
    EXPECT_TRUE(b->GetDemesne().GetCourtiers().Contains(x));
    EXPECT_TRUE(a->GetDemesne().GetAbroad().Contains(x));
    x->SetHost(a);
    EXPECT_FALSE(a->GetDemesne().GetAbroad().Contains(x));
    EXPECT_FALSE(b->GetDemesne().GetCourtiers().Contains(x));
    EXPECT_EQ(a->GetDemesne().GetCourtiers().GetLiveCount(), 1);
    // At home a character stands in no courtier list, his own included.
    x->SetHost(x);
    EXPECT_FALSE(x->GetDemesne().GetCourtiers().Contains(x));
    EXPECT_TRUE(a->GetDemesne().GetAbroad().Contains(x));
    x->SetHost(a);

    // A new clan reaches everyone the ruler employs, through his employees' courts too.
    a->SetClan(clanB);
    EXPECT_EQ(x->GetClan(), clanB);
    EXPECT_EQ(child->GetClan(), clanB);
    // A vassal loop ends.
    a->GetDemesne().AddVassal(b);
    b->GetDemesne().AddVassal(a);
    a->SetClan(clanA);
    EXPECT_EQ(b->GetClan(), clanA);
    EXPECT_EQ(child->GetClan(), clanA);

    // The dead join no court.
    CCharacter* ghost = AddCharacter(5, "Ghost");
    ghost->SetDeathDate(CDate("1590.1.1"));
    ghost->SetEmployer(a);
    ghost->SetHost(a);
    EXPECT_EQ(ghost->GetHost(), a);
    EXPECT_FALSE(a->GetDemesne().GetCourtiers().Contains(ghost));

    // Serving the other ruler takes the clan found from him (the top of his realm); the host stays.
    x->SetEmployer(b);
    EXPECT_EQ(x->GetClan(), clanB);
    EXPECT_EQ(x->GetHost(), a);
}

// The clan walk reaches whom the ruler employs, at his court or abroad, and his vassals with their own
// courts and vassals, one reached along two ways included; a guest at his court in another's service, and
// the other's court, keep their clan.
TEST_F(CharacterLinksTest, TheClanWalkReachesTheEmployedAndTheVassalsButNoGuest) {
    CCharacter* lord = AddCharacter(1, "Lord");
    CCharacter* other = AddCharacter(2, "Other");
    CLandedTitle* clan = AddClan("e_a", lord);
    CLandedTitle* otherClan = AddClan("e_b", other);
    CLandedTitle* newClan = AddClan("e_c", nullptr);
    CCharacter* vassal = AddCharacter(3, "Vassal");
    lord->GetDemesne().AddVassal(vassal);
    CCharacter* vassalCourtier = AddCourtier(4, "Vassal's courtier", vassal);
    CCharacter* envoy = AddCourtier(5, "Envoy", lord);
    envoy->SetHost(other);
    CCharacter* guest = AddCourtier(6, "Guest", other);
    guest->SetHost(lord);
    CCharacter* shared = AddCharacter(7, "Shared");
    lord->GetDemesne().AddVassal(shared);
    vassal->GetDemesne().AddVassal(shared);
    CCharacter* sharedCourtier = AddCourtier(8, "Shared's courtier", shared);
    ASSERT_TRUE(lord->GetDemesne().GetCourtiers().Contains(guest));
    ASSERT_TRUE(lord->GetDemesne().GetAbroad().Contains(envoy));

    lord->SetClan(newClan);
    for (const CCharacter* reached : {lord, vassal, vassalCourtier, envoy, shared, sharedCourtier})
        EXPECT_EQ(reached->GetClan(), newClan) << reached->GetName();
    EXPECT_EQ(guest->GetClan(), otherClan);
    EXPECT_EQ(other->GetClan(), otherClan);
    // The walk's marks are gone: the next walk reaches everyone again.
    lord->SetClan(clan);
    for (const CCharacter* reached : {lord, vassal, vassalCourtier, envoy, shared, sharedCourtier})
        EXPECT_EQ(reached->GetClan(), clan) << reached->GetName();
}

// The clan leader is the holder of the clan title, seen the moment either the holder or the clan changes,
// also for a character who held a title before and for one who never held any.
TEST_F(CharacterLinksTest, TheClanLeaderChangesTheMomentTheHolderOrTheClanChanges) {
    CCharacter* lord = AddCharacter(1, "Lord");
    CCharacter* son = AddCourtier(2, "Son", lord);
    CCharacter* rival = AddCharacter(3, "Rival");
    CLandedTitle* clan = Grant("k_clan", 4, lord, nullptr);
    CLandedTitle* other = Grant("k_other", 4, rival, nullptr);
    lord->SetClan(clan);
    rival->SetClan(other);
    EXPECT_TRUE(lord->IsClanLeader());
    EXPECT_FALSE(son->IsClanLeader());
    EXPECT_EQ(son->GetClan(), clan);

    clan->AssignHolder(son);
    EXPECT_TRUE(son->IsClanLeader());
    EXPECT_FALSE(lord->IsClanLeader());
    clan->AssignHolder(lord);
    EXPECT_TRUE(lord->IsClanLeader());
    EXPECT_FALSE(son->IsClanLeader());

    // A new clan for the son makes him its leader when he holds it, and the old one leaves him.
    son->SetClan(other);
    EXPECT_FALSE(son->IsClanLeader());
    other->AssignHolder(son);
    EXPECT_TRUE(son->IsClanLeader());
    EXPECT_FALSE(rival->IsClanLeader());
    son->SetClan(clan);
    EXPECT_FALSE(son->IsClanLeader());

    // A vacant clan title has no leader among the living; the null character holds the null title.
    clan->AssignHolder(nullptr);
    EXPECT_FALSE(lord->IsClanLeader());
    EXPECT_FALSE(son->IsClanLeader());
    EXPECT_TRUE(GetNullCharacter()->IsClanLeader());
}

TEST_F(CharacterLinksTest, HostageStaysAreRecordedInTheClansRelation) {
    CCharacter* a = AddCharacter(1, "A");
    CCharacter* b = AddCharacter(2, "B");
    CLandedTitle* clanA = AddClan("e_a", a);
    CLandedTitle* clanB = AddClan("e_b", b);
    CCharacter* x = AddCourtier(3, "X", a);
    CCharacter* y = AddCourtier(4, "Y", a);

    x->SetHostage(clanB);
    EXPECT_TRUE(x->IsHostage());
    EXPECT_EQ(x->GetHost(), b);
    EXPECT_TRUE(a->GetDemesne().GetAbroad().Contains(x));
    CDiplomaticRelation* relation = clanA->GetRelationWith(clanB);
    ASSERT_TRUE(relation->IsReal());
    EXPECT_EQ(relation->GetHostage(clanB), x);
    CDate end = CDate("1600.1.1");
    end.AddMonths(NDefines::NDiplomacy::HOSTAGE_MONTHS);
    EXPECT_EQ(relation->GetHostageEndFor(clanB), end);

    // Another hostage for the same clan sends the first one home.
    y->SetHostage(clanB);
    EXPECT_FALSE(x->IsHostage());
    EXPECT_EQ(x->GetHost(), a);
    EXPECT_EQ(relation->GetHostage(clanB), y);

    y->ReturnHostage();
    EXPECT_FALSE(y->IsHostage());
    EXPECT_EQ(y->GetHost(), a);
    EXPECT_FALSE(relation->GetHostage(clanB)->IsValid());
    EXPECT_FALSE(a->GetDemesne().GetAbroad().Contains(y));
    // Returning without a stay changes nothing.
    y->ReturnHostage();
    EXPECT_EQ(y->GetHost(), a);

    // A relation that dissolves sends its hostages home.
    x->SetHostage(clanB);
    clanB->DestroyRelationTable();
    EXPECT_FALSE(x->IsHostage());
    EXPECT_EQ(x->GetHost(), a);
}

// A courtier whose cached clan is still the one that takes him (his realm not yet rebuilt) has his stay
// recorded in that clan's relation with itself, and no relation joins his own clan and the holder. When
// the stay ends he still goes home: a relation that holds nothing is not saved, so whether one joins the
// two clans differs between an unbroken game and a loaded one.
TEST_F(CharacterLinksTest, AStayThatNoRelationOfHisClanRecordsEndsAtHisEmployersCourt) {
    CCharacter* a = AddCharacter(1, "A");
    CCharacter* b = AddCharacter(2, "B");
    CLandedTitle* clanA = AddClan("e_a", a);
    CLandedTitle* clanB = AddClan("e_b", b);
    CCharacter* x = AddCourtier(3, "X", a);
    x->SetClan(clanB);
    x->SetHostage(clanB);
    ASSERT_EQ(x->GetHost(), b);
    ASSERT_FALSE(clanA->GetRelationWith(clanB)->IsReal());
    ASSERT_EQ(clanB->GetRelationWith(clanB)->GetHostage(clanB), x);

    x->ReturnHostage();
    EXPECT_FALSE(x->IsHostage());
    EXPECT_EQ(x->GetHost(), a);
    EXPECT_FALSE(a->GetDemesne().GetAbroad().Contains(x));
}

TEST_F(CharacterLinksTest, RelationsBetweenClansAsCharactersSeeThem) {
    CCharacter* a = AddCharacter(1, "A");
    CCharacter* b = AddCharacter(2, "B");
    CCharacter* c = AddCharacter(3, "C");
    CLandedTitle* clanA = AddClan("e_a", a);
    CLandedTitle* clanB = AddClan("e_b", b);
    AddClan("e_c", c);
    CCharacter* x = AddCourtier(4, "X", a);
    EXPECT_FALSE(x->IsAtWar());
    EXPECT_FALSE(x->IsHostileTo(b));
    EXPECT_FALSE(x->GetRelationWith(b)->IsReal());
    EXPECT_EQ(x->GetRelationWith(GetNullCharacter()), CDiplomaticRelation::GetDefault());

    CWar* war = AddWar("war", {clanA}, {clanB});
    war->LinkRelations();
    clanA->RefreshEnemies();
    clanB->RefreshEnemies();
    EXPECT_TRUE(x->IsAtWar());
    EXPECT_TRUE(x->IsHostileTo(b));
    EXPECT_FALSE(x->IsHostileTo(c));
    EXPECT_EQ(x->GetWarWith(b), war);
    ASSERT_EQ(x->GetEnemyTitles().size(), 1u);
    EXPECT_EQ(x->GetEnemyTitles()[0], clanB);
    // Rebels are hostile to the loyal whatever the clans.
    c->SetRebel(true);
    EXPECT_TRUE(x->IsHostileTo(c));
    EXPECT_TRUE(c->IsHostileTo(x));
}

TEST_F(CharacterLinksTest, WithoutArmyTheUnitIsThePlaceholder) {
    CCharacter* x = AddCharacter(1, "X");
    EXPECT_FALSE(x->HasUnitReference());
    EXPECT_EQ(x->GetUnit(), CUnit::GetPlaceholderUnit());
    EXPECT_EQ(GetNullCharacter()->GetUnit(), CUnit::GetPlaceholderUnit());
}

TEST_F(CharacterLinksTest, ChooseCourtToJoinScoresTheCandidates) {
    CCharacter* loner = AddCharacter(1, "Loner");
    // Nobody holds a title: no court to join.
    EXPECT_FALSE(loner->ChooseCourtToJoin(nullptr)->IsValid());

    CCharacter* a = AddCharacter(2, "A");
    CCharacter* b = AddCharacter(3, "B");
    AddClan("e_a", a);
    AddClan("e_b", b);
    CCharacter* x = AddCourtier(4, "X", a);
    // He lives at his employer's court, which is therefore no candidate; b is the only one.
    EXPECT_EQ(x->ChooseCourtToJoin(nullptr), b);
    EXPECT_FALSE(x->ChooseCourtToJoin(b)->IsValid());
    // Abroad, his employer's court is worth 1000 more than any other.
    CCharacter* c = AddCharacter(5, "C");
    AddClan("e_c", c);
    x->SetHost(b);
    EXPECT_EQ(x->ChooseCourtToJoin(nullptr), a);
    // His father's employer, beyond what the ids give.
    CCharacter* y = AddCharacter(6, "Y");
    CCharacter* father = AddCourtier(7, "Father", b);
    y->SetFather(father);
    EXPECT_EQ(y->ChooseCourtToJoin(nullptr), b);
}

}  // namespace
