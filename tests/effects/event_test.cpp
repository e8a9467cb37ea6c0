// Events and their options: the keys of an event, the filters of the daily pulse, which options are
// offered to whom, running options and the immediate block, and the AI's pick.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/script/tokenregistry.h"
#include "source/characters/character.h"
#include "source/characters/eventscope.h"
#include "source/effects/event.h"
#include "source/effects/eventoption.h"
#include "tests/characters/demesneworld.h"
#include "tests/conditions/leafdoubles.h"
#include "tests/effects/effectdoubles.h"
#include "tests/support/scriptmemoryio.h"

namespace {

class EventTest : public demesnetest::DemesneTest {
protected:
    void SetUp() override {
        DemesneTest::SetUp();
        CTokenRegistry::EnsureBuilt();
        effecttest::Journal().clear();
    }

    // An event read from the statements of its block.
    static std::unique_ptr<CEvent> Event(const std::string& text) {
        std::unique_ptr<CEvent> event(new CEvent());
        event->Read(*TextParser(text, "events.txt"));
        return event;
    }

    conditiontest::CLeafDoubles m_conditions;
    effecttest::CInstalledDoubles m_effects;
    CEventScope m_scope;
};

TEST_F(EventTest, TheKeysOfAnEventSetItsFields) {
    const std::unique_ptr<CEvent> event = Event(
        "id = 4711 title = EVT_T desc = EVT_D picture = GFX_p background = bg major = yes "
        "min_age = 16 max_age = 50 only_rulers = yes only_women = yes "
        "trigger = { always = no } mean_time_to_happen = { days = 280 } "
        "option = { name = A } option = { name = B } unknown_key = { id = 5 }");
    ASSERT_TRUE(event->IsComplete());
    EXPECT_EQ(event->GetNumber(), 4711);
    EXPECT_EQ(event->GetTitle(), "EVT_T");
    EXPECT_EQ(event->GetDesc(), "EVT_D");
    EXPECT_EQ(event->GetPicture(), "GFX_p");
    EXPECT_EQ(event->GetBackground(), "bg");
    EXPECT_TRUE(event->IsMajor());
    EXPECT_EQ(event->GetMinAge(), 16);
    EXPECT_EQ(event->GetMaxAge(), 50);
    EXPECT_TRUE(event->IsOnlyRulers());
    EXPECT_TRUE(event->IsOnlyWomen());
    EXPECT_FALSE(event->IsOnlyMen());
    EXPECT_FALSE(event->IsTriggered(m_scope));
    EXPECT_EQ(event->GetChance(m_scope, 28), 100000);
    ASSERT_EQ(event->GetOptionCount(), 2);
    EXPECT_EQ(event->GetOption(1)->GetName(), "B");
    EXPECT_EQ(event->GetOption(2), nullptr);
    EXPECT_EQ(event->GetOption(-1), nullptr);
    // The id is only registered by the file reader.
    EXPECT_EQ(FindById(CId(ID_TYPE_EVENT, 4711)), nullptr);
    event->Register();
    EXPECT_EQ(FindById(CId(ID_TYPE_EVENT, 4711)), event.get());
}

TEST_F(EventTest, OnlyTheWordYesSetsTheTriggeredOnlyAndMajorFlags) {
    const struct {
        const char* value;
        bool set;
    } cases[] = {{"yes", true}, {"no", false}, {"true", false}, {"1", false}};
    for (const auto& c : cases) {
        const std::string value = c.value;
        EXPECT_EQ(Event("is_triggered_only = " + value)->IsTriggeredOnly(), c.set) << value;
        EXPECT_EQ(Event("major = " + value)->IsMajor(), c.set) << value;
    }
    // The yes/no filters take the parser's booleans; a bad value is a fault of the event's block.
    EXPECT_FALSE(Event("only_men = maybe")->IsComplete());
}

TEST_F(EventTest, AnOptionIsOfferedByItsRecipientMarkAndItsCondition) {
    const std::unique_ptr<CEvent> event = Event(
        "option = { name = all } option = { name = first original_recipient_only = yes } "
        "option = { name = others original_recipient_only = no } "
        "option = { name = never trigger = { always = no } }");
    const struct {
        int32_t index;
        bool toFirst;
        bool toOthers;
    } cases[] = {{0, true, true},   {1, true, false},  {2, false, true},
                 {3, false, false}, {4, false, false}, {-1, false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(event->IsOptionPossible(m_scope, c.index, true), c.toFirst) << c.index;
        EXPECT_EQ(event->IsOptionPossible(m_scope, c.index, false), c.toOthers) << c.index;
    }
}

TEST_F(EventTest, ExecutingAnOptionRunsItsEffectsTheImmediateBlockBelowZeroAndNothingBeyond) {
    const std::unique_ptr<CEvent> event = Event(
        "immediate = { wealth = 1 } option = { name = a wealth = 2 trigger = { always = no } } "
        "option = { name = b ai_chance = { factor = 2 } wealth = 3 add_trait = brave }");
    const struct {
        int32_t index;
        std::vector<std::string> journal;
    } cases[] = {
        {-1, {"wealth 1000 -"}},
        {-7, {"wealth 1000 -"}},
        // The option's condition is not asked here.
        {0, {"wealth 2000 -"}},
        {1, {"wealth 3000 -", "trait brave"}},
        {2, {}},
    };
    for (const auto& c : cases) {
        effecttest::Journal().clear();
        event->ExecuteOption(m_scope, c.index);
        EXPECT_EQ(effecttest::Journal(), c.journal) << c.index;
    }
    // Option keys are not effects.
    EXPECT_EQ(event->GetOption(1)->GetName(), "b");
    EXPECT_FLOAT_EQ(event->GetOption(1)->GetAIChance(m_scope), 2.0f);
}

TEST_F(EventTest, TheAIPicksByShareOfWeightAndNeverAnOptionThatIsNotOffered) {
    const struct {
        const char* options;
        int32_t roll;
        int32_t picked;
    } cases[] = {
        // Weights 1 and 3: shares 25 and 75.
        {"option = { } option = { ai_chance = { factor = 3 } }", 0, 0},
        {"option = { } option = { ai_chance = { factor = 3 } }", 25, 0},
        {"option = { } option = { ai_chance = { factor = 3 } }", 26, 1},
        {"option = { } option = { ai_chance = { factor = 3 } }", 99, 1},
        // An option that is not offered takes no share and is never the fallback.
        {"option = { trigger = { always = no } } option = { }", 0, 1},
        {"option = { original_recipient_only = no } option = { }", 0, 1},
        // Three equal shares of 33 leave the roll 99 unreached: the last weighted option, not option 0.
        {"option = { } option = { } option = { } option = { trigger = { always = no } }", 99, 2},
        // An option of weight 0 is never picked while another has weight.
        {"option = { ai_chance = { factor = 0 } } option = { }", 0, 1},
        // Every offered weight 0: the first offered option; nothing offered: none.
        {"option = { trigger = { always = no } } option = { ai_chance = { factor = 0 } }", 50, 1},
        {"option = { trigger = { always = no } }", 50, -1},
        {"", 50, -1},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<CEvent> event = Event(c.options);
        EXPECT_EQ(event->PickAIOption(m_scope, true, c.roll), c.picked) << c.options << " roll " << c.roll;
    }
}

TEST_F(EventTest, TheFiltersOfThePulseAskAgeSexRulePlayabilityAndIndependence) {
    CCharacter* lord = Person(1, "1570.1.1", nullptr);
    CCharacter* vassal = Person(2, "1590.1.1", nullptr);
    CCharacter* lady = Person(3, "1584.1.1", nullptr, true);
    CLandedTitle* clan = AddClan("k_clan", lord);
    CLandedTitle* county = Title("c_one", 1, 1);
    Give(county, vassal);
    county->SetDeFactoLiege(clan);
    for (CCharacter* character : {lord, vassal, lady}) character->UpdateAge(CDate("1600.1.1"));
    // Ages 30, 10 and 16; the lord is independent, playable and rules; the vassal rules and, holding a
    // landed title, is playable too.
    const struct {
        const char* filters;
        bool lordPasses, vassalPasses, ladyPasses;
    } cases[] = {
        {"", true, true, true},
        {"min_age = 16 max_age = 30", false, false, true},
        {"min_age = 10 max_age = 17", false, true, true},
        {"only_men = yes", true, true, false},
        {"only_women = yes", false, false, true},
        {"only_rulers = yes", true, true, false},
        {"only_independent = yes", true, false, true},
        {"only_rulers = yes only_independent = yes", true, false, false},
        // Playability alone decides once it is asked for.
        {"only_playable = yes only_rulers = yes", true, true, false},
        {"only_playable = yes only_independent = yes", true, true, false},
        // No one is both.
        {"only_men = yes only_women = yes", false, false, false},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<CEvent> event = Event(c.filters);
        EXPECT_EQ(event->PassesFilters(*lord), c.lordPasses) << c.filters;
        EXPECT_EQ(event->PassesFilters(*vassal), c.vassalPasses) << c.filters;
        EXPECT_EQ(event->PassesFilters(*lady), c.ladyPasses) << c.filters;
    }
}

}  // namespace
