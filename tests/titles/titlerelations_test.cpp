// Tests of the clans' relation tables: shared relations, lookups by index, enemies, destruction and the
// relation blocks of the landed titles' save records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source/military/diplomaticrelation.h"
#include "source/titles/titlerelations.h"
#include "tests/support/gameworld.h"

namespace {

using gametest::GameWorldTest;
using gametest::LoadText;
using gametest::SaveText;
using TitleRelationsTest = GameWorldTest;

TEST_F(TitleRelationsTest, RelationsAreSharedAndFoundWhateverTheOrderOfCreation) {
    std::vector<CLandedTitle*> clans;
    for (int i = 0; i < 6; ++i) clans.push_back(AddClan("e_clan" + std::to_string(i), nullptr));
    CLandedTitle* owner = clans[0];
    // Made out of index order; each must land in its place of the sorted table.
    std::vector<CDiplomaticRelation*> made(clans.size(), nullptr);
    for (int i : {4, 1, 5, 3, 2})
        made[static_cast<size_t>(i)] = owner->GetOrCreateRelationWith(clans[static_cast<size_t>(i)]);
    for (int i = 1; i < 6; ++i) {
        CLandedTitle* other = clans[static_cast<size_t>(i)];
        EXPECT_EQ(owner->GetRelationWith(other), made[static_cast<size_t>(i)]) << i;
        // The other side finds the same record, and asking again creates nothing.
        EXPECT_EQ(other->GetRelationWith(owner), made[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(other->GetOrCreateRelationWith(owner), made[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(made[static_cast<size_t>(i)]->GetFirst(), owner);
        EXPECT_EQ(made[static_cast<size_t>(i)]->GetOther(owner), other);
    }
    const auto& pairs = owner->GetRelationTable()->GetPairs();
    ASSERT_EQ(pairs.size(), 5u);
    for (size_t i = 1; i < pairs.size(); ++i) EXPECT_LT(pairs[i - 1].second, pairs[i].second);
    EXPECT_FALSE(clans[1]->GetRelationWith(clans[2])->IsReal());
}

TEST_F(TitleRelationsTest, ARelationHasItsPartiesInIndexOrderWhicheverSideAskedFirst) {
    // A relation without content is not saved: a loaded game makes it again, maybe from the other side,
    // and must make the same record as the unbroken game.
    CLandedTitle* low = AddClan("e_low", nullptr);
    CLandedTitle* high = AddClan("e_high", nullptr);
    ASSERT_LT(low->GetIndex(), high->GetIndex());
    for (const bool highAsks : {true, false}) {
        CLandedTitle* asker = highAsks ? high : low;
        CDiplomaticRelation* relation = asker->GetOrCreateRelationWith(highAsks ? low : high);
        EXPECT_EQ(relation->GetFirst(), low) << highAsks;
        EXPECT_EQ(relation->GetSecond(), high) << highAsks;
        low->GetRelationTable()->RemovePair(high);
        high->GetRelationTable()->RemovePair(low);
        delete relation;
    }
}

TEST_F(TitleRelationsTest, ASavedRelationNamingTheHigherIndexFirstIsLoadedInIndexOrderWithWhatEachSideHolds) {
    // A save may name the parties the other way round (one written by another game or from the history):
    // loaded, the relation must stand as play makes it, or one kept all along and one that lapsed and was
    // made again after a load would write and order themselves otherwise.
    CCharacter* a = AddCharacter(1, "A");
    CCharacter* b = AddCharacter(2, "B");
    CCharacter* fromLow = AddCharacter(3, "Hostage from the low clan");
    CCharacter* fromHigh = AddCharacter(4, "Hostage from the high clan");
    CLandedTitle* low = AddClan("e_low", a);
    CLandedTitle* high = AddClan("e_high", b);
    ASSERT_LT(low->GetIndex(), high->GetIndex());
    CDiplomaticRelation* relation = low->GetOrCreateRelationWith(high);
    relation->SetParties(high, low);
    relation->SetTruceDate(CDate("1602.3.1"));
    relation->SetHostage(fromLow, CDate("1605.1.1"), low);
    relation->SetHostage(fromHigh, CDate("1606.1.1"), high);
    relation->SetNegotiationRights(high);
    ASSERT_EQ(relation->GetFirst(), high);
    ASSERT_TRUE(LoadText(*m_state, SaveText(*m_state)));
    low = GetTitleDatabase()->GetLandedTitle("e_low");
    high = GetTitleDatabase()->GetLandedTitle("e_high");
    const CDiplomaticRelation* read = low->GetRelationWith(high);
    ASSERT_TRUE(read->IsReal());
    EXPECT_EQ(read->GetFirst(), low);
    EXPECT_EQ(read->GetSecond(), high);
    EXPECT_EQ(read->GetHostage(low)->GetId(), fromLow->GetId());
    EXPECT_EQ(read->GetHostage(high)->GetId(), fromHigh->GetId());
    EXPECT_EQ(read->GetHostageEndFor(low), CDate("1605.1.1"));
    EXPECT_EQ(read->GetHostageEndFor(high), CDate("1606.1.1"));
    EXPECT_EQ(read->GetTruceDate(), CDate("1602.3.1"));
    EXPECT_EQ(read->GetNegotiator(), high);
}

// A hostage whose cached clan is the clan that takes him is recorded in that clan's relation with itself;
// the save keeps it, or the loaded game would forget when his stay ends.
TEST_F(TitleRelationsTest, AClansRelationWithItselfKeepsItsHostageThroughASave) {
    CCharacter* lord = AddCharacter(1, "Lord");
    CCharacter* hostage = AddCharacter(2, "Hostage");
    CLandedTitle* clan = AddClan("e_clan", lord);
    CDiplomaticRelation* relation = clan->GetOrCreateRelationWith(clan);
    ASSERT_TRUE(relation->IsReal());
    relation->SetHostage(hostage, CDate("1605.1.1"), clan);
    ASSERT_TRUE(LoadText(*m_state, SaveText(*m_state)));
    clan = GetTitleDatabase()->GetLandedTitle("e_clan");
    const CDiplomaticRelation* read = clan->GetRelationWith(clan);
    ASSERT_TRUE(read->IsReal());
    EXPECT_EQ(read->GetHostage(clan)->GetId(), hostage->GetId());
    EXPECT_EQ(read->GetHostageEndFor(clan), CDate("1605.1.1"));
    EXPECT_EQ(clan->GetRelationTable()->GetPairs().size(), 1u);
}

TEST_F(TitleRelationsTest, ALowerTierTitleHasNoTableAndAnswersTheDefault) {
    CLandedTitle* clan = AddClan("e_high", nullptr);
    CLandedTitle* king = AddClan("k_low", nullptr, 4);
    CDiplomaticRelation* relation = clan->GetOrCreateRelationWith(king);
    EXPECT_TRUE(relation->IsReal());
    EXPECT_EQ(clan->GetRelationWith(king), relation);
    EXPECT_EQ(king->GetRelationWith(clan), CDiplomaticRelation::GetDefault());
    EXPECT_EQ(king->GetOrCreateRelationWith(clan), CDiplomaticRelation::GetDefault());
    EXPECT_FALSE(king->GetRelationTable()->IsReal());
    king->RefreshEnemies();
    EXPECT_FALSE(king->HasEnemies());
    // The shared empty table takes nothing.
    EXPECT_TRUE(GetEmptyTitleRelations()->GetPairs().empty());
}

TEST_F(TitleRelationsTest, EnemiesComeFromWarsAndDestroyingATableDissolvesItsRelations) {
    CCharacter* a = AddCharacter(1, "A");
    CCharacter* b = AddCharacter(2, "B");
    CCharacter* c = AddCharacter(3, "C");
    CLandedTitle* clanA = AddClan("e_a", a);
    CLandedTitle* clanB = AddClan("e_b", b);
    CLandedTitle* clanC = AddClan("e_c", c);
    CWar* war = AddWar("war", {clanA}, {clanB, clanC});
    war->LinkRelations();
    clanA->GetOrCreateRelationWith(clanC)->SetHostage(b, CDate("1601.1.1"), clanA);
    for (CLandedTitle* clan : {clanA, clanB, clanC}) clan->RefreshEnemies();
    EXPECT_TRUE(clanA->GetRelationTable()->IsEnemy(clanB));
    EXPECT_TRUE(clanA->GetRelationTable()->IsEnemy(clanC));
    EXPECT_TRUE(clanB->GetRelationTable()->IsEnemy(clanA));
    EXPECT_FALSE(clanB->GetRelationTable()->IsEnemy(clanC));
    EXPECT_EQ(clanC->GetRelationTable()->CountOpponentHostages(), 1);

    clanA->DestroyRelationTable();
    EXPECT_FALSE(clanA->GetRelationTable()->IsReal());
    // The others no longer list the clan, and it has left the war.
    EXPECT_FALSE(clanB->HasEnemies());
    EXPECT_FALSE(clanC->HasEnemies());
    EXPECT_FALSE(clanB->GetRelationWith(clanA)->IsReal());
    EXPECT_TRUE(clanB->GetRelationTable()->GetPairs().empty());
    EXPECT_FALSE(war->GetAttackers().Contains(clanA));
    EXPECT_EQ(clanC->GetRelationTable()->CountOpponentHostages(), 0);
}

TEST_F(TitleRelationsTest, RelationsAndFactionWriteBackByteForByteInTheTitleBlocks) {
    CCharacter* a = AddCharacter(1, "A");
    CCharacter* b = AddCharacter(2, "B");
    CCharacter* h = AddCharacter(3, "Hostage");
    CLandedTitle* clanA = AddClan("e_a", a);
    CLandedTitle* clanB = AddClan("e_b", b);
    CLandedTitle* clanC = AddClan("e_c", AddCharacter(4, "C"));
    CDiplomaticRelation* ab = clanA->GetOrCreateRelationWith(clanB);
    ab->SetTruceDate(CDate("1602.3.1"));
    ab->SetAlliance(true);
    ab->SetHostage(h, CDate("1605.1.1"), clanB);
    // Only parties: not written.
    clanC->GetOrCreateRelationWith(clanA);
    clanB->GetRelationTable()->SetFaction(1);

    const std::string text = WriteText([](CWriter& writer) { GetTitleDatabase()->WriteFields(writer); });
    EXPECT_EQ(text.find("relation"), text.rfind("relation")) << text;
    EXPECT_NE(text.find("faction=1"), std::string::npos) << text;
    // Written once, by the clan with the larger index.
    EXPECT_GT(text.find("relation"), text.find("e_b")) << text;

    std::unique_ptr<CParser> parser = TextParser(text, "save.kdv");
    GetTitleDatabase()->ResetLandedTitles();
    for (CLandedTitle* clan : {clanA, clanB, clanC}) EXPECT_FALSE(clan->GetRelationTable()->IsReal());
    parser->ReadObject(*GetTitleDatabase());
    CDiplomaticRelation* read = clanA->GetRelationWith(clanB);
    ASSERT_TRUE(read->IsReal());
    EXPECT_EQ(read, clanB->GetRelationWith(clanA));
    EXPECT_EQ(read->GetHostage(clanB), h);
    EXPECT_EQ(clanB->GetRelationTable()->GetFaction(), 1);
    EXPECT_FALSE(clanC->GetRelationWith(clanA)->IsReal());
    EXPECT_EQ(WriteText([](CWriter& writer) { GetTitleDatabase()->WriteFields(writer); }), text);
}

TEST_F(TitleRelationsTest, BadRelationBlocksAreLoggedAndDropped) {
    AddClan("e_a", AddCharacter(1, "A"));
    AddClan("e_b", AddCharacter(2, "B"));
    std::unique_ptr<CParser> parser = TextParser(
        "e_b={\n"
        "\trelation={ alliance=yes first=\"e_b\" second=\"e_nowhere\" }\n"
        "\trelation={ alliance=yes first=\"e_b\" second=1 colour=red }\n"
        "\trelation={ truce=\"1601.1.1\" first=\"e_b\" second=1 }\n"
        "}\n",
        "save.kdv");
    parser->ReadObject(*GetTitleDatabase());
    EXPECT_TRUE(Logged("between e_b and --- dropped in file  : 2"));
    EXPECT_TRUE(Logged("colour"));
    CLandedTitle* clanA = GetTitleDatabase()->GetLandedTitle("e_a");
    CLandedTitle* clanB = GetTitleDatabase()->GetLandedTitle("e_b");
    // The good block is kept; the second (an unknown key) is dropped whole.
    EXPECT_EQ(clanB->GetRelationTable()->GetPairs().size(), 1u);
    EXPECT_FALSE(clanB->GetRelationWith(clanA)->IsAlliance());
    EXPECT_EQ(clanB->GetRelationWith(clanA)->GetTruceDate(), CDate("1601.1.1"));
}

TEST_F(TitleRelationsTest, WarsOfASaveAreLinkedToTheirRelationsAfterReading) {
    CLandedTitle* clanA = AddClan("e_a", AddCharacter(1, "A"));
    CLandedTitle* clanB = AddClan("e_b", AddCharacter(2, "B"));
    AddWar("Long war", {clanA}, {clanB});
    // A load leaves the world's spare war in the save: the second save is the stable form.
    ASSERT_TRUE(LoadText(*m_state, SaveText(*m_state)));
    const std::string save = SaveText(*m_state);
    ASSERT_TRUE(LoadText(*m_state, save));
    ASSERT_EQ(m_state->GetWars().GetCount(), 1);
    CWar* war = m_state->GetWars().GetHead()->GetValue();
    clanA = GetTitleDatabase()->GetLandedTitle("e_a");
    clanB = GetTitleDatabase()->GetLandedTitle("e_b");
    EXPECT_EQ(clanA->GetRelationWith(clanB)->GetWar(), war);
    EXPECT_EQ(clanB->GetRelationWith(clanA)->GetWar(), war);
    EXPECT_EQ(SaveText(*m_state), save);
}

}  // namespace

namespace {

TEST_F(TitleRelationsTest, ClansJoinTheirFactionAfterReadingTheHoldersOwnFirst) {
    CCharacter* a = AddCharacter(1, "A");
    CCharacter* b = AddCharacter(2, "B");
    CCharacter* c = AddCharacter(3, "C");
    CLandedTitle* first = AddClan("e_first", a);
    CLandedTitle* second = AddClan("e_second", b);
    CLandedTitle* third = AddClan("e_third", c);
    first->EnsureRelationTable();
    second->EnsureRelationTable();
    third->EnsureRelationTable();
    first->GetRelationTable()->SetFaction(1);
    second->GetRelationTable()->SetFaction(1);
    // The holder of the second clan shares its faction: he goes first. The third sides with none.
    b->SetReligiousFaction(1);
    CTitleDatabase* database = GetTitleDatabase();
    database->PostRead();
    EXPECT_EQ(database->GetFactionMembers(1), (std::vector<CLandedTitle*>{second, first}));
    EXPECT_TRUE(database->GetFactionMembers(0).empty());
    EXPECT_TRUE(database->GetFactionMembers(3).empty());
    // Reading again adds no clan twice; a destroyed table leaves its faction.
    database->PostRead();
    EXPECT_EQ(database->GetFactionMembers(1).size(), 2u);
    second->DestroyRelationTable();
    EXPECT_EQ(database->GetFactionMembers(1), (std::vector<CLandedTitle*>{first}));
}

}  // namespace
