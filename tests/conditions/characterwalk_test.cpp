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

class CharacterWalkTest : public demesnetest::DemesneWorldTest {
protected:
    void SetUp() override {
        DemesneWorldTest::SetUp();
        m_lord = Person(1, "1550.1.1", nullptr);
        m_wife = Person(2, "1555.1.1", nullptr, true);
        m_first = Person(3, "1575.1.1", m_lord);
        m_dead = Person(4, "1578.1.1", m_lord);
        m_last = Person(5, "1580.1.1", m_lord);
        m_half = Person(6, "1582.1.1", nullptr);
        m_last->SetMother(m_wife);
        m_half->SetMother(m_wife);
        m_wife->InsertChildByBirthDate(m_last);
        m_wife->InsertChildByBirthDate(m_half);
        Give(Title("c_one", 2, 1), m_lord);
        for (CCharacter* courtier : {m_first, m_dead, m_last}) {
            courtier->SetEmployer(m_lord);
            courtier->SetHost(m_lord);
        }
        m_dead->SetDeathDate(CDate("1590.1.1"));
    }

    static std::vector<std::string> Names(const CCharacterWalk& walk) {
        std::vector<std::string> names;
        walk.ForEach([&](CCharacter* candidate) { names.push_back(candidate->GetDisplayName()); });
        return names;
    }

    CCharacter* m_lord = nullptr;
    CCharacter* m_wife = nullptr;
    CCharacter* m_first = nullptr;
    CCharacter* m_dead = nullptr;
    CCharacter* m_last = nullptr;
    CCharacter* m_half = nullptr;
};

TEST_F(CharacterWalkTest, EachSetListsItsCandidatesInOrderAndTheFiltersDropTheDeadAndTheSkipped) {
    EXPECT_EQ(Names(CCharacterWalk(EWalkSet::CHILDREN, m_lord)),
              (std::vector<std::string>{"P3", "P4", "P5"}));
    EXPECT_EQ(Names(CCharacterWalk(EWalkSet::CHILDREN, m_lord).OnlyLiving()),
              (std::vector<std::string>{"P3", "P5"}));
    // The father's children first, then the mother's not yet listed; never himself.
    EXPECT_EQ(Names(CCharacterWalk(EWalkSet::SIBLINGS, m_last)),
              (std::vector<std::string>{"P3", "P4", "P6"}));
    EXPECT_EQ(Names(CCharacterWalk(EWalkSet::COURT, m_lord).Skip(m_dead)),
              (std::vector<std::string>{"P3", "P5"}));
    // A courtier's employer's court is his lord's.
    EXPECT_EQ(Names(CCharacterWalk(EWalkSet::EMPLOYER_COURT, m_first).OnlyLiving()),
              (std::vector<std::string>{"P3", "P5"}));
    EXPECT_EQ(CCharacterWalk(EWalkSet::LIVING_CHARACTERS, nullptr).GetCandidates().size(), 6u);
    EXPECT_TRUE(CCharacterWalk(EWalkSet::CHILDREN, GetNullCharacter()).GetCandidates().empty());
    EXPECT_TRUE(CCharacterWalk(EWalkSet::NEIGHBORS, nullptr).GetCandidates().empty());
}

TEST_F(CharacterWalkTest, AVisitThatChangesTheCourtNeitherSkipsNorRepeatsACandidate) {
    const CCharacterWalk walk(EWalkSet::COURT, m_lord);
    std::vector<CCharacter*> visited;
    walk.ForEach([&](CCharacter* candidate) {
        visited.push_back(candidate);
        // Each visit sends the visited courtier away and brings a newcomer in.
        candidate->LeaveHostCourt();
        m_half->SetEmployer(m_lord);
        m_half->SetHost(m_lord);
    });
    EXPECT_EQ(visited, (std::vector<CCharacter*>{m_first, m_dead, m_last}));
}

TEST_F(CharacterWalkTest, ALifeFilterTestsTheCandidateWhenItIsVisited) {
    const CCharacterWalk walk = CCharacterWalk(EWalkSet::CHILDREN, m_lord).OnlyLiving();
    std::vector<CCharacter*> visited;
    walk.ForEach([&](CCharacter* candidate) {
        visited.push_back(candidate);
        m_last->SetDeathDate(CDate("1599.1.1"));
    });
    EXPECT_EQ(visited, std::vector<CCharacter*>{m_first});
    CCharacter* found = nullptr;
    EXPECT_TRUE(CCharacterWalk(EWalkSet::CHILDREN, m_lord).FindFirst([&](CCharacter* candidate) {
        found = candidate;
        return candidate == m_dead;
    }));
    EXPECT_EQ(found, m_dead);
}

}  // namespace
