// The walks of the script's iterators: the sets, their order, the snapshot and the filters, on a small
// family and court.
#include "source/conditions/characterwalk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source/application/gamestate.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/characters/demesne.h"
#include "tests/characters/demesneworld.h"

namespace {

// Builds walks over a family and a court and checks which candidates they visit, and in what
// order. A walk takes its candidates when it is constructed and hands them to the visitor later,
// so some tests change the court or kill a candidate during a visit and compare what was seen. The
// characters come from the fixture, made afresh for each test.
class CharacterWalkTest : public demesnetest::DemesneWorldTest {
protected:
    void SetUp() override {
        // The base world must stand before the family is made in it.
        DemesneWorldTest::SetUp();
        m_family = MakeLordFamily();
    }

    // Names are gathered in visiting order, so a comparison also catches a wrong order.
    static std::vector<std::string> Names(const CCharacterWalk& walk) {
        std::vector<std::string> names;
        walk.ForEach([&](CCharacter* candidate) { names.push_back(candidate->GetDisplayName()); });
        return names;
    }

    demesnetest::SLordFamily m_family;
};

TEST_F(CharacterWalkTest, EachSetListsItsCandidatesInOrderAndTheFiltersDropTheDeadAndTheSkipped) {
    EXPECT_EQ(Names(CCharacterWalk(EWalkSet::CHILDREN, m_family.lord)),
              (std::vector<std::string>{"P3", "P4", "P5"}));
    EXPECT_EQ(Names(CCharacterWalk(EWalkSet::CHILDREN, m_family.lord).OnlyLiving()),
              (std::vector<std::string>{"P3", "P5"}));
    // The father's children first, then the mother's not yet listed; never himself.
    EXPECT_EQ(Names(CCharacterWalk(EWalkSet::SIBLINGS, m_family.last)),
              (std::vector<std::string>{"P3", "P4", "P6"}));
    EXPECT_EQ(Names(CCharacterWalk(EWalkSet::COURT, m_family.lord).Skip(m_family.dead)),
              (std::vector<std::string>{"P3", "P5"}));
    // A courtier's employer's court is his lord's.
    EXPECT_EQ(Names(CCharacterWalk(EWalkSet::EMPLOYER_COURT, m_family.first).OnlyLiving()),
              (std::vector<std::string>{"P3", "P5"}));
    // This set covers the whole world and needs no starting character, so null is allowed. For
    // NEIGHBORS below, null gives an empty walk.
    EXPECT_EQ(CCharacterWalk(EWalkSet::LIVING_CHARACTERS, nullptr).GetCandidates().size(), 6u);
    EXPECT_TRUE(CCharacterWalk(EWalkSet::CHILDREN, GetNullCharacter()).GetCandidates().empty());
    EXPECT_TRUE(CCharacterWalk(EWalkSet::NEIGHBORS, nullptr).GetCandidates().empty());
}

TEST_F(CharacterWalkTest, AVisitThatChangesTheCourtNeitherSkipsNorRepeatsACandidate) {
    // The candidates are fixed here, before the visits. A walk over the live court could miss some
    // as others leave, or meet the newcomer.
    const CCharacterWalk walk(EWalkSet::COURT, m_family.lord);
    std::vector<CCharacter*> visited;
    walk.ForEach([&](CCharacter* candidate) {
        visited.push_back(candidate);
        // Each visit sends the visited courtier away and brings a newcomer in.
        candidate->LeaveHostCourt();
        m_family.half->SetEmployer(m_family.lord);
        m_family.half->SetHost(m_family.lord);
    });
    EXPECT_EQ(visited, (std::vector<CCharacter*>{m_family.first, m_family.dead, m_family.last}));
}

TEST_F(CharacterWalkTest, ALifeFilterTestsTheCandidateWhenItIsVisited) {
    const CCharacterWalk walk = CCharacterWalk(EWalkSet::CHILDREN, m_family.lord).OnlyLiving();
    std::vector<CCharacter*> visited;
    walk.ForEach([&](CCharacter* candidate) {
        visited.push_back(candidate);
        // The last child is alive when the walk is built and dies during the first visit, so the
        // filter drops him when his turn comes.
        m_family.last->SetDeathDate(CDate("1599.1.1"));
    });
    EXPECT_EQ(visited, std::vector<CCharacter*>{m_family.first});
    CCharacter* found = nullptr;
    // No life filter is set, so the dead child can be found. found keeps the last candidate looked
    // at; going on past the match would leave the last child in it.
    EXPECT_TRUE(CCharacterWalk(EWalkSet::CHILDREN, m_family.lord).FindFirst([&](CCharacter* candidate) {
        found = candidate;
        return candidate == m_family.dead;
    }));
    EXPECT_EQ(found, m_family.dead);
}

}  // namespace
