// The event manager: the pulse's slices and filters, firing (immediate block, the AI's order, the
// player's window, major events), the event-firing effects and pending events with their save form,
// the bounded statistics and the order of the event files of game and mod.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/directorysettings.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "source/effects/pendingevent.h"
#include "tests/effects/eventtestworld.h"

using effecttest::Journal;
using eventtest::EventWorldTest;

namespace {

// A character event that happens at once when the pulse considers it, with the filters given.
std::string PulseEvent(const std::string& filters) {
    // The filters go in beside desc, so they are read as entries of the event itself. The
    // immediate block's add_trait leaves one journal line, and a test counts that line to learn
    // whether the event fired.
    return "character_event = { id = 100 desc = D " + filters +
           " mean_time_to_happen = { days = 1 } immediate = { add_trait = fired } option = { name = A } }";
}

}  // namespace

TEST(EventPulseSliceTest, EveryDayOfTheYearHasItsSliceAndTheTurnOfTheYearRepeatsSliceZero) {
    // The slice is the day of the year, counted from 0, modulo 28, in a year of 365 days. 1600.2.1
    // is day 31, slice 3; 1600.12.30 is day 363, slice 27; 1600.12.31 is day 364 = 13 * 28, slice
    // 0, and 1601.1.1 is slice 0 again. A leap day in 1600 would shift the December rows by one.
    const struct {
        const char* date;
        int32_t slice;
    } cases[] = {
        {"1600.1.1", 0},    {"1600.1.2", 1},   {"1600.1.28", 27}, {"1600.1.29", 0}, {"1600.2.1", 3},
        {"1600.12.30", 27}, {"1600.12.31", 0}, {"1601.1.1", 0},   {"1601.1.2", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(CEventManager::GetSlice(CDate(c.date).GetRaw()), c.slice) << c.date;
}

// ---- The pulse's filters ----

struct SPulseCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // and underscores.
    const char* name;
    std::string filters;
    int32_t age;
    bool female;
    bool ruler;
    bool playable;
    bool dead;
    bool fires;
};

// EventWorldTest already brings the gtest fixture base, so the parameter comes in through
// WithParamInterface; TestWithParam would add that base a second time.
class EventPulseTest : public EventWorldTest, public ::testing::WithParamInterface<SPulseCase> {};

TEST_P(EventPulseTest, TheFiltersAndTheTriggerDecideWhetherTheFirstCharacterOfTheSliceGetsTheEvent) {
    const SPulseCase& c = GetParam();
    // 1600.1.1 is slice 0: the character at position 0 is considered.
    CCharacter* subject = Person(1, (std::to_string(1600 - c.age) + ".1.1").c_str(), nullptr, c.female);
    // The birthday is 1 January of the year 1600 - age, so on the day of the pulse the subject has
    // exactly the age of the row: 49 gives 1551.1.1.
    subject->UpdateAge(m_state->GetDate());
    if (c.ruler) Give(Title("c_one", 2, 1), subject);
    subject->SetPlayable(c.playable);
    // Died yesterday: still in the list of the living until the next update of the list.
    if (c.dead) subject->SetDeathDate(CDate("1599.12.31"));
    LoadEvents(PulseEvent(c.filters));
    CEventManager::GetInstance()->DailyPulse();
    EXPECT_EQ(Journal().size(), c.fires ? 1u : 0u);
}

// The rows sit on the edges: min_age is inclusive (16 passes, 15 fails) and max_age exclusive (49
// passes, 50 fails). With only_playable set, the ruler filter no longer counts: a playable
// character without land passes both, a ruler who is not playable fails. An OR without entries has
// nothing that can be true, so that trigger fails.
INSTANTIATE_TEST_SUITE_P(
    Filters, EventPulseTest,
    ::testing::Values(
        SPulseCase{"none", "", 40, false, false, false, false, true},
        SPulseCase{"youngest", "min_age = 16 max_age = 50", 16, false, false, false, false, true},
        SPulseCase{"oldest", "min_age = 16 max_age = 50", 49, false, false, false, false, true},
        SPulseCase{"too_old", "min_age = 16 max_age = 50", 50, false, false, false, false, false},
        SPulseCase{"too_young", "min_age = 16 max_age = 50", 15, false, false, false, false, false},
        SPulseCase{"women_only", "only_women = yes", 40, false, false, false, false, false},
        SPulseCase{"woman", "only_women = yes", 40, true, false, false, false, true},
        SPulseCase{"men_only", "only_men = yes", 40, true, false, false, false, false},
        SPulseCase{"no_ruler", "only_rulers = yes", 40, false, false, false, false, false},
        SPulseCase{"ruler", "only_rulers = yes", 40, false, true, false, false, true},
        SPulseCase{"playable_not_ruler", "only_playable = yes only_rulers = yes", 40, false, false, true,
                   false, true},
        SPulseCase{"ruler_not_playable", "only_playable = yes", 40, false, true, false, false, false},
        SPulseCase{"triggered_only", "is_triggered_only = yes", 40, false, false, false, false, false},
        SPulseCase{"trigger_fails", "trigger = { OR = { } }", 40, false, false, false, false, false},
        SPulseCase{"dead", "", 40, false, false, false, true, false}),
    [](const ::testing::TestParamInfo<SPulseCase>& info) { return std::string(info.param.name); });

TEST_F(EventWorldTest, ThePulseVisitsEvery28thCharacterFromTheSliceAndDrawsOnlyForCandidates) {
    // 60 characters; on 1600.1.3 (slice 2) the pulse visits positions 2, 30 and 58.
    for (uint32_t id = 1; id <= 60; ++id) Person(id, "1560.1.1", nullptr);
    // Ids start at 1 and positions at 0, so the character at position p has id p + 1: positions 2,
    // 30 and 58 are P3, P31 and P59 in the journal below.
    m_state->SetDate(CDate("1600.1.3"));
    LoadEvents(
        "character_event = { id = 100 desc = D mean_time_to_happen = { days = 1 }"
        " immediate = { wealth = 1 } option = { name = A } }"
        "character_event = { id = 101 desc = D trigger = { OR = { } } mean_time_to_happen = { days = 1 }"
        " option = { name = A } }");
    const int32_t before = GetGameRandomCount();
    CEventManager::GetInstance()->DailyPulse();
    // The journal shows wealth in thousandths: 1 in the script is 1000 here.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"wealth 1000 P3", "wealth 1000 P31", "wealth 1000 P59"}));
    // The pulse's seed and one draw for each of the three candidates; none for the failing trigger.
    EXPECT_EQ(GetGameRandomCount() - before, 4);
}

// ---- Firing ----

TEST_F(EventWorldTest, TheRecipientsMachineAndControllerDecideBetweenTheAIsOrderAndThePlayersWindow) {
    CCharacter* ai = Person(1, "1560.1.1", nullptr);
    CCharacter* player = Person(2, "1560.1.1", nullptr);
    CCharacter* remote = Person(3, "1560.1.1", nullptr);
    // The first argument is this machine's player, the second the player of another machine;
    // whoever is neither is answered for by the AI.
    SetPlayers(player, remote);
    LoadEvents(
        "character_event = { id = 100 desc = D immediate = { add_trait = imm } option = { name = A } }");
    const CEvent& event = *FindEvent(100);
    // A call reads 'order event option recipient' for an AI's answer and 'window event recipient
    // first|other' for a player's window. The last field says whether the immediate block ran: it
    // follows the first flag and not the machine, so the rows off the host and of the remote
    // player still run it when first is set.
    const struct {
        CCharacter* recipient;
        bool host;
        bool first;
        bool console;
        std::vector<std::string> calls;
        bool immediate;
    } cases[] = {
        {ai, true, true, false, {"order 100 0 P1"}, true},
        // Another machine leaves the AI's answer to the host.
        {ai, false, true, false, {}, true},
        // The console fires without the AI's answer (a major event still gets one).
        {ai, true, true, true, {}, true},
        {player, true, true, false, {"window 100 P2 first"}, true},
        {player, false, false, false, {"window 100 P2 other"}, false},
        // Another machine's player sees his window on his own machine.
        {remote, true, true, false, {}, true},
    };
    for (const auto& c : cases) {
        SetHostMachine(c.host);
        m_host.m_calls.clear();
        Journal().clear();
        CEventScope scope = ScopeOf(c.recipient);
        CEventManager::GetInstance()->FireEvent(event, scope, c.first, c.console);
        EXPECT_EQ(m_host.m_calls, c.calls) << effecttest::Who(scope) << " host " << c.host;
        EXPECT_EQ(Journal().size(), c.immediate ? 1u : 0u) << effecttest::Who(scope);
    }
}

TEST_F(EventWorldTest, AnEventWithoutRecipientDoesNothingNotEvenItsImmediateBlock) {
    LoadEvents(
        "province_event = { id = 200 desc = D immediate = { add_trait = imm } option = { name = A } }");
    CEventScope scope(5);
    scope.SetProvince(3);  // no county, no owner
    CEventManager::GetInstance()->FireEvent(*FindEvent(200), scope, true, false);
    EXPECT_TRUE(Journal().empty());
    EXPECT_TRUE(m_host.m_calls.empty());
}

TEST_F(EventWorldTest, TheAIsRollNeverFallsBackToAnOptionItCannotTake) {
    CCharacter* ai = Person(1, "1560.1.1", nullptr);
    // Option 0 is offered only to the further recipients of a major event; its weight dwarfs the other.
    LoadEvents(
        "character_event = { id = 100 desc = D"
        " option = { name = A original_recipient_only = no ai_chance = { factor = 50 } }"
        " option = { name = B ai_chance = { factor = 1 } }"
        " option = { name = C trigger = { OR = { } } } }");
    // The roll follows the scope's seed: forty seeds, forty rolls.
    for (uint32_t seed = 0; seed < 40; ++seed) {
        // With a weight of 50 against 1, a roll that still counted option 0 would land there about
        // 50 times in 51, so forty orders for option 1 rule that out. Option 2 stays out because
        // its empty OR fails.
        CEventScope scope = ScopeOf(ai, seed);
        CEventManager::GetInstance()->FireEvent(*FindEvent(100), scope, true, false);
    }
    ASSERT_EQ(m_host.m_calls.size(), 40u);
    for (const std::string& call : m_host.m_calls) EXPECT_EQ(call, "order 100 1 P1");
}

TEST_F(EventWorldTest, WithNoPossibleOptionTheAIPostsNoAnswer) {
    CCharacter* ai = Person(1, "1560.1.1", nullptr);
    LoadEvents(
        "character_event = { id = 101 desc = D"
        " option = { name = A trigger = { OR = { } } } option = { name = B trigger = { OR = { } } } }");
    CEventScope scope = ScopeOf(ai);
    CEventManager::GetInstance()->FireEvent(*FindEvent(101), scope, true, false);
    EXPECT_TRUE(m_host.m_calls.empty());
}

TEST_F(EventWorldTest, TheAIsRollFollowsTheScopeAloneSoThatARunRepeatsItsAnswers) {
    CCharacter* ai = Person(1, "1560.1.1", nullptr);
    LoadEvents(
        "character_event = { id = 100 desc = D"
        " option = { name = A ai_chance = { factor = 1 } } option = { name = B ai_chance = { factor = 1 } } "
        "}");
    // Forty scopes answered twice, the second time after other firings: the same answers, and both
    // options among them.
    for (int pass = 0; pass < 2; ++pass) {
        // The factor in the seed below spreads the seeds apart; the largest, 39 * 7919 = 308841,
        // fits easily into 32 bits.
        for (uint32_t seed = 0; seed < 40; ++seed) {
            CEventScope scope = ScopeOf(ai, seed * 7919u);
            CEventManager::GetInstance()->FireEvent(*FindEvent(100), scope, true, false);
        }
    }
    ASSERT_EQ(m_host.m_calls.size(), 80u);
    const std::vector<std::string> first(m_host.m_calls.begin(), m_host.m_calls.begin() + 40);
    // A roll taken from the game's shared generator would differ in the second pass, since the
    // first pass would have moved it on.
    EXPECT_EQ(std::vector<std::string>(m_host.m_calls.begin() + 40, m_host.m_calls.end()), first);
    // Without these two checks an AI that picks the same option for all seeds would pass as well.
    EXPECT_NE(std::count(first.begin(), first.end(), "order 100 0 P1"), 0);
    EXPECT_NE(std::count(first.begin(), first.end(), "order 100 1 P1"), 0);
}

TEST_F(EventWorldTest, AMajorEventGoesToEveryOtherLivingPlayableCharacterWithoutItsImmediateBlock) {
    CCharacter* first = Person(1, "1560.1.1", nullptr);
    CCharacter* otherAI = Person(2, "1560.1.1", nullptr);
    CCharacter* player = Person(3, "1560.1.1", nullptr);
    CCharacter* notPlayable = Person(4, "1560.1.1", nullptr);
    CCharacter* dead = Person(5, "1560.1.1", nullptr);
    for (CCharacter* c : {first, otherAI, player, dead}) c->SetPlayable(true);
    (void)notPlayable;
    // The dead character is playable, so it is the death alone that keeps it out; character 4 is
    // living and fails on playable alone.
    dead->SetDeathDate(CDate("1599.1.1"));
    SetPlayers(player, nullptr);
    // The first option only for the first recipient, the second only for the others.
    LoadEvents(
        "character_event = { id = 100 desc = D major = yes immediate = { add_trait = imm }"
        " option = { name = A original_recipient_only = yes }"
        " option = { name = B original_recipient_only = no } }");
    CEventScope scope = ScopeOf(first);
    CEventManager::GetInstance()->FireEvent(*FindEvent(100), scope, true, false);
    // The first recipient is answered for before the others. P1 may take just option 0 and P2 just
    // option 1, so the option numbers show which role each was given; P4 and P5 get nothing.
    EXPECT_EQ(m_host.m_calls,
              (std::vector<std::string>{"order 100 0 P1", "order 100 1 P2", "window 100 P3 other"}));
    EXPECT_EQ(Journal(), std::vector<std::string>{"trait imm"});
}

TEST_F(EventWorldTest, TheStatisticsCountAnyEventNumberInBoundedSpace) {
    CCharacter* ai = Person(1, "1560.1.1", nullptr);
    // A number near the top of the range: a counter table indexed by number would need gigabytes.
    LoadEvents("character_event = { id = 2000000000 desc = D option = { name = A } }");
    CEventScope scope = ScopeOf(ai);
    CEventManager::GetInstance()->FireEvent(*FindEvent(2000000000), scope, true, false);
    // The firing above came before the statistics were enabled and is not counted afterwards
    // either: two more firings give 2, not 3.
    EXPECT_EQ(CEventManager::GetFireCount(2000000000), 0);
    CEventManager::SetStatisticsEnabled(true);
    CEventManager::GetInstance()->FireEvent(*FindEvent(2000000000), scope, true, false);
    CEventManager::GetInstance()->FireEvent(*FindEvent(2000000000), scope, true, false);
    EXPECT_EQ(CEventManager::GetFireCount(2000000000), 2);
    CEventManager::DumpStatistics();
    EXPECT_TRUE(Logged("2000000000 : 2"));
}

// ---- Event-firing effects and pending events ----

TEST_F(EventWorldTest, ACharacterEventEffectWithDaysWaitsForThatManyDailyPassesOfItsCharacter) {
    CCharacter* daimyo = Person(1, "1560.1.1", nullptr);
    CCharacter* son = Person(2, "1580.1.1", daimyo);
    // The effects send event 2 to the son in three days and event 3 at once; both show their FROM.
    LoadEvents(
        "character_event = { id = 2 desc = D is_triggered_only = yes"
        "  immediate = { wealth = 2 from = { wealth = 20 } } option = { name = A } }"
        "character_event = { id = 3 desc = D is_triggered_only = yes"
        "  immediate = { wealth = 3 from = { wealth = 30 } } option = { name = A } }");
    // The option's effects, read the way an option reads them, run on a scope of the son whose ROOT is
    // the daimyo.
    std::unique_ptr<CEffect> effects = CEffect::ReadBlock(
        *TextParser("character_event = { id = 2 days = 3 } character_event = { id = 3 } }"));
    CEventScope root = ScopeOf(daimyo);
    CEventScope sonScope = ScopeOf(son);
    // EnterFrom makes the daimyo's scope the ROOT of the son's. The fired event then sees the
    // daimyo as FROM, which is why from = { wealth = 30 } lands on P1. root must outlive sonScope,
    // because a scope refers to its ROOT by address.
    sonScope.EnterFrom(root);
    effects->Execute(sonScope);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"wealth 3000 P2", "wealth 30000 P1"}));
    ASSERT_EQ(son->GetPendingEvents().GetCount(), 1u);
    Journal().clear();
    // days = 3 means the third pass: two passes leave the journal empty, the next one fires the
    // event and removes its record.
    son->GetPendingEvents().DailyPass();
    son->GetPendingEvents().DailyPass();
    EXPECT_TRUE(Journal().empty());
    son->GetPendingEvents().DailyPass();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"wealth 2000 P2", "wealth 20000 P1"}));
    EXPECT_EQ(son->GetPendingEvents().GetCount(), 0u);
}

TEST_F(EventWorldTest, AnEventEffectForAnUnknownEventOrAFailingTriggerDoesNothing) {
    CCharacter* daimyo = Person(1, "1560.1.1", nullptr);
    LoadEvents(
        "character_event = { id = 2 desc = D trigger = { OR = { } } immediate = { wealth = 2 }"
        " option = { name = A } }");
    // ReadBlock starts inside a block whose opening brace is already behind it, hence the unpaired
    // brace at the end of the text.
    std::unique_ptr<CEffect> effects = CEffect::ReadBlock(
        *TextParser("character_event = { id = 2 } character_event = { id = 9 days = 2 } }"));
    CEventScope scope = ScopeOf(daimyo);
    effects->Execute(scope);
    EXPECT_TRUE(Journal().empty());
    // days = 2 alone queues nothing: event 9 is not loaded, so no record is made that would find
    // nothing two days later.
    EXPECT_EQ(daimyo->GetPendingEvents().GetCount(), 0u);
}

namespace {

// The list's save text.
std::string ListText(const CPendingEventList& list) {
    return WriteText([&list](CWriter& writer) { list.Write(writer); });
}

// Reads every `delayed_event` of the text into the list.
void ReadList(CPendingEventList& list, const std::string& text) {
    // The parser ends with this function. What was read still needs ResolveAfterLoad, which the
    // tests call once the events are loaded, before the first daily pass.
    std::unique_ptr<CParser> parser = TextParser(text);
    while (parser->Next()) list.ReadEntry(*parser);
}

}  // namespace

TEST_F(EventWorldTest, PendingEventsRoundTripThroughTheSaveAndThoseWhoseEventIsGoneAreDropped) {
    CCharacter* daimyo = Person(1, "1560.1.1", nullptr);
    CCharacter* son = Person(2, "1580.1.1", daimyo);
    LoadEvents(
        "character_event = { id = 2 desc = D is_triggered_only = yes immediate = { wealth = 2 "
        " from = { wealth = 20 } } option = { name = A } }"
        "province_event = { id = 4 desc = D is_triggered_only = yes option = { name = A } }");
    // The second effect is a character_event naming a province event. It is queued for the son all
    // the same, so with a delay the kind is not a condition for being put on the list.
    std::unique_ptr<CEffect> effects = CEffect::ReadBlock(
        *TextParser("character_event = { id = 2 days = 5 } character_event = { id = 4 days = 9 } }"));
    CEventScope root = ScopeOf(daimyo);
    CEventScope sonScope = ScopeOf(son);
    sonScope.EnterFrom(root);
    effects->Execute(sonScope);
    ASSERT_EQ(son->GetPendingEvents().GetCount(), 2u);
    const std::string text = ListText(son->GetPendingEvents());
    // A fired event's PREV is its own scope: no prev_scope.
    EXPECT_EQ(text.find("prev_scope"), std::string::npos) << text;

    CPendingEventList read;
    ReadList(read, text);
    read.ResolveAfterLoad();
    EXPECT_EQ(ListText(read), text);
    // The record has days = 5: before passes 1 to 4 nothing is due, before pass 5 it is. The other
    // record waits for 9 days and leaves no line in the journal.
    for (int day = 0; day < 4; ++day) {
        EXPECT_FALSE(read.HasRecordDueAtNextPass()) << day;
        read.DailyPass();
    }
    EXPECT_TRUE(read.HasRecordDueAtNextPass());
    read.DailyPass();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"wealth 2000 P2", "wealth 20000 P1"}));

    // The events change between saving and loading: the waiting event 4 has no event any more.
    CEventManager::GetInstance()->Clear();
    LoadEvents("character_event = { id = 2 desc = D is_triggered_only = yes option = { name = A } }");
    CPendingEventList later;
    // The son's list and read still hold records, so the count of all lists is not 0 here; the
    // checks use the difference.
    const size_t records = CPendingEventList::GetRecordCountOfAllLists();
    ReadList(later, text);
    // Reading keeps both records, event 4's included. It is ResolveAfterLoad that looks for the
    // events and drops the record that finds none.
    EXPECT_EQ(CPendingEventList::GetRecordCountOfAllLists(), records + 2);
    later.ResolveAfterLoad();
    EXPECT_EQ(later.GetCount(), 1u);
    EXPECT_EQ(CPendingEventList::GetRecordCountOfAllLists(), records + 1);
    EXPECT_TRUE(Logged("Dropped a delayed event: no event #4 is loaded"));
}

TEST_F(EventWorldTest, AProvinceKeepsItsPendingEventsInItsSaveRecordAndCountsThemDownDaily) {
    LoadEvents(
        "province_event = { id = 4 desc = D is_triggered_only = yes immediate = { add_trait = p }"
        " option = { name = A } }");
    CEventScope scope(9);
    scope.SetProvince(2);
    // The list takes ownership of the record. Its delay of 2 is what the two passes at the end
    // count down, after the trip through the save.
    m_provinces[2]->AddPendingEvent(std::make_unique<CPendingEvent>(*FindEvent(4), scope, 2));
    const std::string text = WriteText([this](CWriter& writer) { writer.WriteObject(*m_provinces[2]); });
    EXPECT_NE(text.find("delayed_event"), std::string::npos) << text;
    CProvince copy(2);
    std::unique_ptr<CParser> parser = TextParser(text);
    parser->Next();
    parser->ReadObject(copy);
    copy.GetPendingEvents().ResolveAfterLoad();
    ASSERT_EQ(copy.GetPendingEvents().GetCount(), 1u);
    // A province without owner has no recipient: the event fires into nothing, but it leaves the list.
    copy.GetPendingEvents().DailyPass();
    copy.GetPendingEvents().DailyPass();
    EXPECT_EQ(copy.GetPendingEvents().GetCount(), 0u);
}

TEST_F(EventWorldTest, ReloadingTheEventsLeavesWaitingEventsAndListsFindingTheNewEventsByNumber) {
    CCharacter* daimyo = Person(1, "1560.1.1", nullptr);
    LoadEvents(
        "character_event = { id = 2 desc = D is_triggered_only = yes immediate = { add_trait = old }"
        " option = { name = A } }");
    CEventScope scope = ScopeOf(daimyo);
    daimyo->AddPendingEvent(std::make_unique<CPendingEvent>(*FindEvent(2), scope, 1));
    // Clear ends the event the record was made from. The record must therefore hold its number and
    // not a pointer, and look the event up when it is due.
    CEventManager::GetInstance()->Clear();
    EXPECT_EQ(FindEvent(2), nullptr);
    LoadEvents(
        "character_event = { id = 2 desc = D is_triggered_only = yes immediate = { add_trait = new }"
        " option = { name = A } }");
    daimyo->GetPendingEvents().DailyPass();
    EXPECT_EQ(Journal(), std::vector<std::string>{"trait new"});
}

// ---- The event files of game and mod ----

class EventFilesTest : public EventWorldTest {
protected:
    // The base comes first. The paths here and in the test are relative, so the temporary folder
    // becomes the current directory before anything is created in it.
    void SetUp() override {
        EventWorldTest::SetUp();
        m_previousDir = std::filesystem::current_path();
        m_folder = TempDirectory();
        std::filesystem::current_path(m_folder);
        CSystem::SetInstance(new CWinSystem);
        std::filesystem::create_directories("events");
        std::filesystem::create_directories("mod/tide/events");
        std::ofstream("mod/tide.mod") << "name = \"Tide\"\nextend = \"events\"\n";
    }
    void TearDown() override {
        // The steps of SetUp are undone in reverse. The current directory must go back before
        // remove_all, since Windows does not delete a directory that a process has as its current
        // one.
        CDirectorySettings::DestroyInstance();
        CSystem::ReleaseInstance();
        std::filesystem::current_path(m_previousDir);
        std::filesystem::remove_all(m_folder);
        EventWorldTest::TearDown();
    }
    static void Write(const std::string& path, int32_t id) {
        std::ofstream(path) << "character_event = { id = " << id
                            << " desc = D is_triggered_only = yes option = { name = A } }\n";
    }

    std::filesystem::path m_previousDir;
    std::filesystem::path m_folder;
};

TEST_F(EventFilesTest, TheGamesFilesComeFirstAndAModFileReplacesTheGameFileWhoseNameDiffersOnlyInCase) {
    // The files are not created in the expected order, so the result must come from sorting by
    // name without regard to case: A_war, b_court, c_sea, then a_tide, B_Court of the mod. b_court
    // gives way to B_Court, but 20 stands among the mod's events and not in the place of 2: 1, 3,
    // 10, 20.
    Write("events/b_court.txt", 2);
    Write("events/A_war.txt", 1);
    Write("events/c_sea.txt", 3);
    Write("mod/tide/events/B_Court.txt", 20);
    Write("mod/tide/events/a_tide.txt", 10);
    CreateDirectorySettings();
    ASSERT_TRUE(CDirectorySettings::GetInstance()->LoadMod("tide"));
    CEventManager::GetInstance()->LoadEvents();
    std::vector<int32_t> order;
    for (const auto& event : CEventManager::GetInstance()->GetTriggeredOnlyEvents())
        order.push_back(event->GetNumber());
    EXPECT_EQ(order, (std::vector<int32_t>{1, 3, 10, 20}));
}
