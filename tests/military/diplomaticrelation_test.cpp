// Tests of the diplomatic relation: its terms against the date, the default relation, the save block and
// its dissolution.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source/military/diplomaticrelation.h"
#include "tests/support/threadsatonce.h"
#include "tests/support/worldfixture.h"

namespace {

using worldtest::WorldTest;
using DiplomaticRelationTest = WorldTest;

TEST_F(DiplomaticRelationTest, TermsAgainstTheDate) {
    CLandedTitle* clanA = AddClan("e_a", AddCharacter(1, "A"));
    CLandedTitle* clanB = AddClan("e_b", AddCharacter(2, "B"));
    CDiplomaticRelation* relation = clanA->GetOrCreateRelationWith(clanB);
    EXPECT_FALSE(relation->HasActiveTerms());
    relation->SetAlliance(true);
    EXPECT_FALSE(relation->HasActiveTerms());  // the alliance alone is no term

    // Today is 1600.1.1: a truce to 1600.1.2 runs, one to 1600.1.1 has ended.
    relation->SetTruceDate(CDate("1600.1.2"));
    EXPECT_TRUE(relation->HasTruce());
    EXPECT_TRUE(relation->HasActiveTerms());
    relation->SetTruceDate(CDate("1600.1.1"));
    EXPECT_FALSE(relation->HasTruce());

    // A war hides a truce that lies ahead.
    relation->SetTruceDate(CDate("1610.1.1"));
    CWar* war = AddWar("war", {clanA}, {clanB});
    relation->SetWar(war);
    EXPECT_TRUE(relation->HasWar());
    EXPECT_FALSE(relation->HasTruce());

    CCharacter* hostage = AddCharacter(3, "Hostage");
    relation->SetHostage(hostage, CDate("1601.1.1"), clanB);
    EXPECT_EQ(relation->GetHostage(clanB), hostage);
    EXPECT_FALSE(relation->GetHostage(clanA)->IsValid());
    EXPECT_FALSE(relation->GetHostage(GetNullLandedTitle())->IsValid());
    EXPECT_EQ(relation->GetHostageEndFor(clanB), CDate("1601.1.1"));
    EXPECT_FALSE(relation->GetNegotiator()->IsValid());

    // Negotiation rights run NEGOTIATION_RIGHTS_MONTHS (12) from today; to anyone else they are cleared.
    relation->SetNegotiationRights(clanB);
    EXPECT_EQ(relation->GetNegotiator(), clanB);
    m_state->SetDate(CDate("1600.12.31"));
    EXPECT_EQ(relation->GetNegotiator(), clanB);
    m_state->SetDate(CDate("1601.1.1"));
    EXPECT_FALSE(relation->GetNegotiator()->IsValid());
    m_state->SetDate(CDate("1600.1.1"));
    relation->SetNegotiationRights(clanA);
    EXPECT_EQ(relation->GetNegotiator(), clanA);
    relation->SetNegotiationRights(AddClan("e_other", nullptr));
    EXPECT_FALSE(relation->GetNegotiator()->IsValid());
    EXPECT_EQ(WriteText([&](CWriter& w) { relation->WriteFields(w); }).find("negotiat"), std::string::npos);
}

TEST_F(DiplomaticRelationTest, TheDefaultRelationIgnoresAWar) {
    CDiplomaticRelation* relation = CDiplomaticRelation::GetDefault();
    CWar* war = AddWar("war", {}, {});
    relation->SetWar(war);
    EXPECT_FALSE(relation->HasWar());
    EXPECT_EQ(relation->GetWar(), nullptr);
    EXPECT_FALSE(relation->IsReal());
}

// The default relation may first be asked for by several threads of a parallel pass at once: they all
// get the same one, and no other is left behind (the leak checker of the sanitizer build sees one).
TEST_F(DiplomaticRelationTest, TheDefaultRelationFirstAskedForOnManyThreadsIsOne) {
    // Made once first on this thread, as the game's start-up does: the tables a relation's making reads
    // (the script's tokens) are then built before the threads race.
    CDiplomaticRelation::GetDefault();
    for (int round = 0; round < 20; ++round) {
        CDiplomaticRelation::DestroyDefault();
        std::vector<CDiplomaticRelation*> got(8, nullptr);
        RunOnThreadsAtOnce(got.size(), [&got](size_t t) { got[t] = CDiplomaticRelation::GetDefault(); });
        for (CDiplomaticRelation* relation : got) EXPECT_EQ(relation, CDiplomaticRelation::GetDefault());
    }
}

TEST_F(DiplomaticRelationTest, SaveBlockKeysAndContent) {
    CLandedTitle* clanA = AddClan("e_a", AddCharacter(1, "A"));
    CLandedTitle* clanB = AddClan("e_b", AddCharacter(2, "B"));
    CDiplomaticRelation relation;
    relation.SetParties(clanB, clanA);
    // Only the parties: nothing to save, although they are written.
    EXPECT_FALSE(relation.HasContent());
    EXPECT_EQ(WriteText([&](CWriter& w) { relation.WriteFields(w); }), "first=\"e_b\"\nsecond=\"e_a\"\n");

    relation.SetFightingWarTogether(true);
    relation.SetHostage(AddCharacter(7, "H"), CDate("1603.5.1"), clanA);
    EXPECT_TRUE(relation.HasContent());
    const std::string text = WriteText([&](CWriter& w) { relation.WriteFields(w); });
    EXPECT_LT(text.find("fighting_war_together=yes"), text.find("first="));
    EXPECT_LT(text.find("second="), text.find("second_hostage="));
    EXPECT_NE(text.find("second_hostage_end=\"1603.5.1\""), std::string::npos) << text;
    EXPECT_EQ(text.find("first_hostage"), std::string::npos) << text;

    // Parties read by index or key; a hostage whose id resolves to nobody keeps the field.
    std::unique_ptr<CParser> parser = TextParser(
        "first=2 second=\"e_a\" first_hostage={ id=99 type=45 } first_negotiates=yes "
        "negotiation_rights=\"1600.6.1\" }");
    CDiplomaticRelation read;
    read.Read(*parser);
    EXPECT_EQ(read.GetFirst(), clanB);
    EXPECT_EQ(read.GetSecond(), clanA);
    EXPECT_FALSE(read.GetHostage(clanB)->IsValid());
    EXPECT_EQ(read.GetNegotiator(), clanB);
    EXPECT_EQ(clanA->GetRelationWith(clanB), &read);
    clanA->GetRelationTable()->RemovePair(clanB);
    clanB->GetRelationTable()->RemovePair(clanA);
}

TEST_F(DiplomaticRelationTest, DissolveTakesBothPartiesOutOfTheWar) {
    CLandedTitle* clanA = AddClan("e_a", AddCharacter(1, "A"));
    CLandedTitle* clanB = AddClan("e_b", AddCharacter(2, "B"));
    CLandedTitle* clanC = AddClan("e_c", AddCharacter(3, "C"));
    // The first party is a defender here: it leaves the defenders, the second the attackers.
    CWar* war = AddWar("war", {clanB, clanC}, {clanA});
    CDiplomaticRelation* relation = clanA->GetOrCreateRelationWith(clanB);
    relation->SetWar(war);
    relation->SetAlliance(true);
    relation->Dissolve();
    EXPECT_FALSE(war->GetDefenders().Contains(clanA));
    EXPECT_FALSE(war->GetAttackers().Contains(clanB));
    EXPECT_TRUE(war->GetAttackers().Contains(clanC));
    EXPECT_FALSE(relation->HasWar());
    EXPECT_FALSE(relation->IsAlliance());
    EXPECT_FALSE(relation->GetFirst()->IsValid());
}

}  // namespace
