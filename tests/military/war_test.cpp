// Tests of wars: joining and leaving while the game runs (relations, hostages, truces, hostility), a
// relation claimed by two wars, names, scores, dead parties and the save block with its battle results.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/script/textdatabase.h"
#include "brennagardlib/session/chronicle.h"
#include "source/military/battleresult.h"
#include "source/military/diplomaticrelation.h"
#include "source/titles/titlerelations.h"
#include "tests/support/gameworld.h"

namespace {

// Sets up four clan titles, A to D, each with its own holder, and drives wars between them through
// joins, departures, deaths and a save round trip. The results are read off the relation between
// two titles, the hostility between their holders, and the log. SetGameStarted decides what a join
// does: before it, a war links no relation and kills no hostage, so the tests that need links call
// it ahead of AddWar. The text database is set up before each test and cleared after it, because
// generated war names are built from its entries.
const char* const TEXTS =
    "#CODE;ENGLISH;x\n"
    "NORMAL_WAR_NAME;$ORDER$$FIRST$-$SECOND$ War;x\n"
    "e_a_adj;Aki;x\n"
    "e_b_adj;Bizen;x\n"
    "ST;st;x\n"
    "ND;nd;x\n"
    "RD;rd;x\n"
    "TH;th;x\n";

class WarTest : public gametest::GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        CByteBuffer buffer;
        // The length leaves out the terminating zero, so the database reads text alone.
        buffer.Append(TEXTS, std::char_traits<char>::length(TEXTS));
        // Only e_a and e_b have an adjective here, so a war whose name is to be generated needs
        // these two first on their sides.
        CreateTextDatabase(buffer, 1);
        m_a = AddClan("e_a", AddCharacter(1, "A"));
        m_b = AddClan("e_b", AddCharacter(2, "B"));
        m_c = AddClan("e_c", AddCharacter(3, "C"));
        m_d = AddClan("e_d", AddCharacter(4, "D"));
    }
    void TearDown() override {
        // The instance is static and would outlast the test, so it is cleared here.
        CTextDatabase::SetInstance(nullptr);
        GameWorldTest::TearDown();
    }

    // The truce date of a removal today.
    static CDate TruceFromToday() {
        // This repeats the current date of the test world; if the fixture starts on another day,
        // the truce checks need the new date here.
        CDate date("1600.1.1");
        date.AddMonths(NDefines::NDiplomacy::TRUCE_MONTHS);
        return date;
    }

    // SetUp fills these anew for each test; the holders are characters 1 to 4 in the same order,
    // so added characters need other ids.
    CLandedTitle* m_a = nullptr;
    CLandedTitle* m_b = nullptr;
    CLandedTitle* m_c = nullptr;
    CLandedTitle* m_d = nullptr;
};

TEST_F(WarTest, JoiningWhileTheGameRunsSetsTheWarKillsHostagesAndMakesHostile) {
    // A hostage each way: B's man held by A and A's man held by B.
    CCharacter* heldByA = AddCharacter(10, "HeldByA");
    CCharacter* heldByB = AddCharacter(11, "HeldByB");
    CDiplomaticRelation* relation = m_a->GetOrCreateRelationWith(m_b);
    // The last argument is the keeper's title, not the hostage's own.
    relation->SetHostage(heldByA, CDate("1601.1.1"), m_a);
    relation->SetHostage(heldByB, CDate("1601.1.1"), m_b);

    // Outside play (history, loading) nothing happens to the relation or the hostages.
    CWar* early = AddWar("early", {m_a}, {m_b});
    EXPECT_FALSE(relation->HasWar());
    EXPECT_TRUE(heldByA->IsLiving());
    early->RemoveAttacker(m_a);
    early->RemoveDefender(m_b);
    // Leaving grants a truce even outside play, so the date is cleared and the real war below
    // starts from a clean relation.
    relation->SetTruceDate(CDate(0));

    m_state->SetGameStarted(true);
    CWar* war = AddWar("war", {m_a, m_c}, {m_b});
    EXPECT_EQ(relation->GetWar(), war);
    // The test never created this relation; C's joining did.
    EXPECT_EQ(m_c->GetRelationWith(m_b)->GetWar(), war);
    EXPECT_TRUE(m_a->GetRelationWith(m_c)->IsFightingWarTogether());
    EXPECT_FALSE(heldByA->IsLiving());
    EXPECT_FALSE(heldByB->IsLiving());
    // Hostility follows at once, not with the next daily pass.
    EXPECT_TRUE(m_a->GetHolder()->IsHostileTo(m_b->GetHolder()));
    EXPECT_TRUE(m_b->GetHolder()->IsHostileTo(m_c->GetHolder()));
    EXPECT_FALSE(m_a->GetHolder()->IsHostileTo(m_c->GetHolder()));

    // C fights on alone, so hostility has to end for the pair A and B and stay for C and B.
    war->RemoveAttacker(m_a);
    EXPECT_FALSE(m_a->GetHolder()->IsHostileTo(m_b->GetHolder()));
    EXPECT_TRUE(m_c->GetHolder()->IsHostileTo(m_b->GetHolder()));
}

TEST_F(WarTest, AHostageWhoIsDeadAlreadyIsNotExecutedAgain) {
    CCharacter* dead = AddCharacter(10, "Dead");
    dead->SetBirthDate(CDate("1560.1.1"));
    dead->SetDeathDate(CDate("1590.1.1"));
    CCharacter* living = AddCharacter(11, "Living");
    CDiplomaticRelation* relation = m_a->GetOrCreateRelationWith(m_b);
    // One relation holds both hostages, so a single declaration of war meets the dead one and the
    // living one together.
    relation->SetHostage(dead, CDate("1601.1.1"), m_a);
    relation->SetHostage(living, CDate("1601.1.1"), m_b);
    CChronicle chronicle;
    // The chronicle lives on this test's stack, so it is taken out again before the test ends; it
    // is in place only around the declaration, which keeps other events out of the count.
    SetChronicle(&chronicle);
    m_state->SetGameStarted(true);
    AddWar("war", {m_a}, {m_b});
    SetChronicle(nullptr);
    EXPECT_FALSE(living->IsLiving());
    // A second execution would have overwritten the date of 1590 with today's.
    EXPECT_EQ(dead->GetDeathDate(), CDate("1590.1.1"));
    // The living hostage's death alone, named.
    EXPECT_EQ(chronicle.Get(CChronicle::DEATHS), 1);
    EXPECT_TRUE(Logged("executed as a hostage, his clan at war with his keepers"));
}

TEST_F(WarTest, ALeavingAttackerGetsTrucesAndLosesItsAllies) {
    m_state->SetGameStarted(true);
    CLandedTitle* e = AddClan("e_e", AddCharacter(5, "E"));
    // Three attackers against two defenders give six opposing pairs. A's leaving must end two of
    // them, A-B and A-E, and leave the other four linked.
    CWar* war = AddWar("war", {m_a, m_c, m_d}, {m_b, e});
    war->RemoveAttacker(m_a);
    for (CLandedTitle* defender : {m_b, e}) {
        CDiplomaticRelation* relation = m_a->GetRelationWith(defender);
        EXPECT_FALSE(relation->HasWar());
        EXPECT_EQ(relation->GetTruceDate(), TruceFromToday()) << defender->GetTag();
        EXPECT_TRUE(relation->HasTruce());
        EXPECT_EQ(m_c->GetRelationWith(defender)->GetWar(), war);
    }
    // The two checks ask from opposite ends, A about C and D about A, so the mark must be gone
    // whichever title is asked.
    EXPECT_FALSE(m_a->GetRelationWith(m_c)->IsFightingWarTogether());
    EXPECT_FALSE(m_d->GetRelationWith(m_a)->IsFightingWarTogether());
    EXPECT_TRUE(m_c->GetRelationWith(m_d)->IsFightingWarTogether());
    EXPECT_FALSE(Logged("Illegal"));

    // A title that is no party gets no truce with opponents it never fought.
    CLandedTitle* stranger = AddClan("e_f", AddCharacter(6, "F"));
    war->RemoveAttacker(stranger);
    war->RemoveDefender(stranger);
    // GetRelationWith returns an object even for titles without a relation; IsReal tells whether
    // one was truly created.
    EXPECT_FALSE(stranger->GetRelationWith(m_b)->IsReal());
    EXPECT_FALSE(stranger->GetRelationWith(m_c)->IsReal());
}

TEST_F(WarTest, PartiesLeavingOutsidePlayAreNoInconsistency) {
    // The history joins and leaves wars before the game runs: joining links no relation then, so leaving
    // finds none to check, and the leaver still gets its truce.
    CWar* war = AddWar("history", {m_a}, {m_b});
    // The truce comes from this call, while B is still an opponent; when B leaves, no attacker
    // remains.
    war->RemoveAttacker(m_a);
    war->RemoveDefender(m_b);
    EXPECT_FALSE(Logged("Illegal"));
    EXPECT_TRUE(m_a->GetRelationWith(m_b)->HasTruce());
}

TEST_F(WarTest, ARelationClaimedByTwoWarsKeepsTheFirstAndPassesToTheOther) {
    m_state->SetGameStarted(true);
    CWar* first = AddWar("first", {m_a}, {m_b});
    CWar* second = AddWar("second", {m_a}, {m_b});
    CDiplomaticRelation* relation = m_a->GetRelationWith(m_b);
    // The pair is complete only when the defender joins, so the complaint comes from AddDefender.
    // The names stand between the two fragments, which is why they are looked for separately.
    EXPECT_TRUE(Logged("Illegal AddDefender:  "));
    EXPECT_TRUE(Logged(" is already at war with "));
    // The relation is not taken from the first war.
    EXPECT_EQ(relation->GetWar(), first);

    // Leaving the second war does not clear the first war's link.
    second->RemoveDefender(m_b);
    EXPECT_EQ(relation->GetWar(), first);
    EXPECT_TRUE(Logged("Illegal RemoveDefender:  "));
    // B goes back in, so that the second war opposes the pair again when the first one ends.
    second->AddDefender(m_b, true);

    // The first war ends for them: the second still opposes them and takes the relation, without a truce.
    first->RemoveAttacker(m_a);
    EXPECT_EQ(relation->GetWar(), second);
    EXPECT_FALSE(relation->HasTruce());
    EXPECT_TRUE(m_a->GetHolder()->IsHostileTo(m_b->GetHolder()));
    // No other war claims the pair now, so this departure clears the link and brings the truce
    // that the handover above withheld.
    second->RemoveAttacker(m_a);
    EXPECT_FALSE(relation->HasWar());
    EXPECT_TRUE(relation->HasTruce());
}

TEST_F(WarTest, OrdinalPrefixes) {
    // Numbers 11 to 13 take "th" in spite of their last digit, while 21 to 23 return to "st", "nd"
    // and "rd". The trailing space belongs to the prefix.
    const std::pair<int32_t, const char*> cases[] = {
        {2, "2nd "},   {3, "3rd "},   {4, "4th "},   {10, "10th "}, {11, "11th "}, {12, "12th "},
        {13, "13th "}, {21, "21st "}, {22, "22nd "}, {23, "23rd "}, {99, "99th "}};
    for (const auto& entry : cases) EXPECT_EQ(CWar::OrdinalPrefix(entry.first), entry.second) << entry.first;
}

TEST_F(WarTest, GeneratedNamesCountPastActiveAndEndedWars) {
    CWar* first = AddWar("", {m_a}, {m_b});
    first->GenerateName();
    EXPECT_EQ(first->GetName(), "Aki-Bizen War");
    // An ended war still holds its name.
    m_state->AddEndedWar(std::make_unique<CWar>())->SetName("2nd Aki-Bizen War");
    // C stands second among the attackers and stays out of the name. The plain name and "2nd" are
    // taken, so the count reaches 3.
    CWar* third = AddWar("", {m_a, m_c}, {m_b});
    third->GenerateName();
    EXPECT_EQ(third->GetName(), "3rd Aki-Bizen War");
}

TEST_F(WarTest, ScoreForACharacterFollowsHisClan) {
    CWar* war = AddWar("war", {m_a}, {m_b});
    war->AddAttackerScore(3);
    war->AddDefenderScore(1);
    EXPECT_EQ(war->GetScoreFor(m_a->GetHolder()), 3);
    EXPECT_EQ(war->GetScoreFor(m_b->GetHolder()), 1);
    // Neither side: the defender score.
    EXPECT_EQ(war->GetScoreFor(m_c->GetHolder()), 1);
    // C has a clan outside the war and this character has no clan at all; both fall back to the
    // defenders' 1.
    EXPECT_EQ(war->GetScoreFor(AddCharacter(20, "Clanless")), 1);
}

TEST_F(WarTest, DeadPartiesLeaveDefendersFirst) {
    m_state->SetGameStarted(true);
    CLandedTitle* empty = AddClan("e_empty", nullptr);
    // Two ways of being dead are covered, one on each side: a title without a holder and a title
    // whose holder has died.
    m_d->GetHolder()->SetDeathDate(CDate("1599.1.1"));
    CWar* war = AddWar("war", {m_a, empty}, {m_b, m_d});
    war->RemoveDeadParties();
    EXPECT_EQ(war->GetAttackers().GetLiveCount(), 1);
    EXPECT_EQ(war->GetDefenders().GetLiveCount(), 1);
    EXPECT_TRUE(war->GetAttackers().Contains(m_a));
    EXPECT_TRUE(war->GetDefenders().Contains(m_b));
    // Clearing out the dead must leave the link between the two survivors alone.
    EXPECT_EQ(m_a->GetRelationWith(m_b)->GetWar(), war);
}

TEST_F(WarTest, SaveBlockKeepsBattleResultsAndSkipsUnknownParties) {
    CWar* war = AddWar("war", {m_a}, {m_b});
    auto result = std::make_unique<CBattleResult>();
    result->SetName("Battle of the strait");
    result->SetLocation(3);
    war->KeepBattleResult(std::move(result));
    // Only the fields are written, without the closing brace, so the test can add a statement
    // before it closes the block itself.
    const std::string text = WriteText([&](CWriter& w) { war->WriteFields(w); });

    CWar read;
    // The unknown attacker comes after the name, so the war can be named in the log line.
    std::unique_ptr<CParser> parser = TextParser(text + " attacker=\"e_nowhere\" }");
    read.Read(*parser);
    EXPECT_EQ(read.GetName(), "war");
    ASSERT_EQ(read.GetBattleResults().size(), 1u);
    EXPECT_EQ(read.GetBattleResults()[0]->GetName(), "Battle of the strait");
    EXPECT_EQ(read.GetBattleResults()[0]->GetLocation(), 3);
    EXPECT_TRUE(read.GetAttackers().Contains(m_a));
    EXPECT_TRUE(Logged("Unknown attacker e_nowhere in war - war"));
    // Writing the war again gives the same text, so the unknown attacker left no trace and the
    // known fields survived.
    EXPECT_EQ(WriteText([&](CWriter& w) { read.WriteFields(w); }), text);
}

TEST_F(WarTest, ABlockInPlaceOfAValueIsSkippedWholeAndItsStatementsAreNotTheWars) {
    CWar read;
    // The inner block has its own closing brace. If only its opening were skipped, the 9 would be
    // taken as the war's score, or that brace would end the war before 5 and 2 were read.
    std::unique_ptr<CParser> parser = TextParser(
        "name = { attacker = \"e_a\" attacker_score = 9 } attacker_score = 5 defender_score = 2 }");
    read.Read(*parser);
    EXPECT_EQ(read.GetName(), "");
    EXPECT_EQ(read.GetAttackerScore(), 5);
    EXPECT_EQ(read.GetDefenderScore(), 2);
    EXPECT_TRUE(Logged("Malformed"));
}

}  // namespace
