// The succession screen's shell: the order of its rows and the clicks of its two kinds of entries.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "brennagardlib/core/id.h"
#include "source/characters/character.h"
#include "source/ingame/diplomacyview.h"
#include "source/ingame/dynasticview.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/successionview.h"
#include "tests/ingame/idlerhoststub.h"
#include "tests/support/testclock.h"
#include "tests/support/testworld.h"

namespace {

// Checks how succession entries are ordered and what their clicks open, using a real CGameIdler on
// a stub host. Add puts characters into the test world, Entry wraps them in entries tied to the
// idler, and the tests then read the list or the idler's diplomacy and dynastic views. The id
// registry must be set up before any character is created, and CreateTabViews must run before a
// click, since the clicks act on those views.
class SuccessionViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitIdRegistry(0, 0);
        m_world = std::make_unique<CTestWorld>();
        m_world->SetDate(CDate("1600.1.1"));
        m_idler = std::make_unique<CGameIdler>(m_host, m_clock, false);
        m_idler->CreateTabViews();
    }
    // Entries refer to the idler and to characters of the world, so they go first, then the idler,
    // then the world.
    void TearDown() override {
        m_entries.clear();
        m_idler.reset();
        m_world.reset();
    }
    CCharacter* Add(uint32_t id) {
        auto* character = new CCharacter();
        character->CreateId(CId(ID_TYPE_CHARACTER, id));
        character->SetName("Heir" + std::to_string(id));
        character->SetBirthDate(CDate("1560.1.1"));
        m_world->GetCharacterManager().AddLiving(character);
        return character;
    }
    // The fixture owns the entry. The returned pointer stays good while the vector grows, because
    // only the owning pointers move.
    CSuccessionEntry* Entry(CCharacter* character) {
        m_entries.push_back(std::make_unique<CSuccessionEntry>(*m_idler, character));
        return m_entries.back().get();
    }

    std::unique_ptr<CTestWorld> m_world;
    CStubIdlerHost m_host;
    testclock::CTestClock m_clock;
    std::unique_ptr<CGameIdler> m_idler;
    std::vector<std::unique_ptr<CSuccessionEntry>> m_entries;
};

TEST_F(SuccessionViewTest, EntriesGoInAscendingIdOrderAnEqualIdBeforeTheEarlierOne) {
    CCharacter* five = Add(5);
    CSuccessionEntry* first = Entry(five);
    CSuccessionEntry* three = Entry(Add(3));
    CSuccessionEntry* second = Entry(five);
    CSuccessionEntry* nine = Entry(Add(9));
    CList<CSuccessionEntry*> list;
    // With the two entries of id 5 the list grows as 5, then 3 5, then 3 5' 5, then 3 5' 5 9,
    // where 5' is the later one.
    for (CSuccessionEntry* entry : {first, three, second, nine}) InsertSortedById(list, entry);
    std::vector<CSuccessionEntry*> order;
    for (auto* node = list.GetHead(); node; node = node->GetNext()) {
        order.push_back(node->GetValue());
        EXPECT_FALSE(node->IsRemoved());
    }
    EXPECT_EQ(order, (std::vector<CSuccessionEntry*>{three, second, first, nine}));
    EXPECT_EQ(list.GetCount(), 4);
    // Walks backwards from the tail, so the previous links are checked too and not just the next
    // links followed above.
    EXPECT_EQ(list.GetTail()->GetPrevious()->GetValue(), first);

    // Ids compare as unsigned: one above 2^31 goes last.
    CSuccessionEntry* high = Entry(Add(0x80000001u));
    // Read as a signed number this id would be negative and go to the front.
    InsertSortedById(list, high);
    EXPECT_EQ(list.GetTail()->GetValue(), high);
}

TEST_F(SuccessionViewTest, APortraitOpensTheCharacterAndAShieldTheDiplomacyOfTheLivingOnly) {
    CCharacter* living = Add(11);
    CCharacter* dead = Add(12);
    dead->SetDeathDate(CDate("1590.5.1"));
    Entry(dead)->OnShieldClicked();
    EXPECT_FALSE(m_idler->GetDiplomacyView()->IsShown());
    Entry(living)->OnShieldClicked();
    EXPECT_TRUE(m_idler->GetDiplomacyView()->IsShown());
    EXPECT_EQ(m_idler->GetDiplomacyView()->GetTarget().GetId(), living->GetId());

    Entry(dead)->OnPortraitClicked();
    EXPECT_EQ(m_idler->GetDynasticView()->GetCharacter(), dead);
    // A pretender is looked up by id: once he is gone, his clicks open nothing.
    CCharacter* pretender = Add(13);
    CPretenderEntry entry(*m_idler, pretender);
    entry.OnPortraitClicked();
    EXPECT_EQ(m_idler->GetDynasticView()->GetCharacter(), pretender);
    // Moves the dynastic view to another character first; otherwise the check after the
    // pretender's clicks would pass even if they had opened him again.
    Entry(living)->OnPortraitClicked();
    pretender->LeaveRegistry();
    entry.OnPortraitClicked();
    entry.OnShieldClicked();
    EXPECT_EQ(m_idler->GetDynasticView()->GetCharacter(), living);
    pretender->ReturnToRegistry();

    CSuccessionView view(*m_idler);
    view.SetRulers(living, dead);
    view.OnOldRulerClicked();
    EXPECT_EQ(m_idler->GetDynasticView()->GetCharacter(), living);
    view.OnNewRulerClicked();
    EXPECT_EQ(m_idler->GetDynasticView()->GetCharacter(), dead);
    // Rebuild reports success although no window exists here.
    EXPECT_TRUE(view.Rebuild());
    EXPECT_EQ(view.GetWindow(), nullptr);
}

}  // namespace
