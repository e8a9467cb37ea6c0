// Timed modifiers and a holder's list of them: expiry, summing, the save form and bad save records.
#include "source/map/timedmodifierlist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "source/map/modifiertype.h"
#include "source/map/staticmodifiermanager.h"
#include "source/map/timedmodifier.h"
#include "source/world/worldcontext.h"
#include "source/world/worldservices.h"
#include "tests/support/plainfile.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"

namespace {

// Gives each test the two named modifiers "harvest" and "unrest" and a captured log.
class TimedModifierListTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetLogSink(new CLineSink(&m_lines));
        // The modifier types must exist before the static modifiers are read, because the text
        // sets values of such types by name.
        CModifierType::CreateAll();
        CParser parser(new CTextLexer(new CPlainFile("harvest = { local_tax_modifier = 0.2 }\n"
                                                     "unrest = { local_revolt_risk = 2 }\n"),
                                      true),
                       "UNNAMED_SESSION", true);
        CStaticModifierManager::GetInstance()->Read(parser);
        // Borrowed from the static modifier manager and valid until TearDown destroys it. The
        // tests' own lists are locals, so they are gone by then.
        m_harvest = CStaticModifierManager::GetInstance()->FindModifier("harvest");
        m_unrest = CStaticModifierManager::GetInstance()->FindModifier("unrest");
        m_lines.clear();
    }
    void TearDown() override {
        // Reverse order of SetUp: the named modifiers go before the types their values refer to,
        // and the sink goes last, before m_lines is destroyed.
        CStaticModifierManager::DestroyInstance();
        CModifierType::DestroyAll();
        SetLogSink(nullptr);
    }
    // Reads the `modifier` blocks of a save record's text into the list, as a holder's reader does.
    static void ReadRecord(CTimedModifierList& list, CParser& parser) {
        while (parser.NextTopLevelStatement()) {
            if (parser.GetKeyId() == TOKEN_MODIFIER && parser.IsBlockStatement()) {
                list.ReadEntry(parser);
            } else {
                // A statement that is not a modifier block still has to be consumed, or the next
                // call would start in the middle of its value.
                parser.SkipValue();
            }
        }
    }
    // Collects both error categories, in the order logged. The texts keep their line end, so tests
    // search them for fragments.
    std::vector<std::string> Errors() const {
        std::vector<std::string> texts;
        for (const SLogLine& line : m_lines) {
            if (line.m_category == LOGCAT_ERROR || line.m_category == LOGCAT_BRENNAGARD_ERROR)
                texts.push_back(line.m_text);
        }
        return texts;
    }
    std::vector<SLogLine> m_lines;
    const CNamedModifier* m_harvest = nullptr;
    const CNamedModifier* m_unrest = nullptr;
};

// The last hour of year 1 still counts as for good; the first hour of year 2 is a date that passes.
TEST_F(TimedModifierListTest, YearTwoIsTheFirstYearThatExpires) {
    CDate lastOfYearOne("2.1.1");
    // Raw dates count hours, so one less than the start of year 2 is the last hour of year 1.
    lastOfYearOne.SetRaw(lastOfYearOne.GetRaw() - 1);
    EXPECT_FALSE(CTimedModifier(m_harvest, lastOfYearOne, false, false).IsExpired(CDate("1600.1.1")));
    EXPECT_TRUE(CTimedModifier(m_harvest, CDate("2.1.1"), false, false).IsExpired(CDate("1600.1.1")));
}

TEST_F(TimedModifierListTest, ExpiryFollowsTheDurationAndYearOneNeverExpires) {
    const CDate today("1560.3.10");
    struct SCase {
        int32_t days;
        const char* expiry;
        const char* firstDayExpired;  // null: never
    };
    // An entry still holds on its expiry date and is expired from the day after. With 0 days it
    // therefore lasts through today, 1560.3.10, and is first expired on 1560.3.11.
    const SCase cases[] = {
        {0, "1560.3.10", "1560.3.11"},
        {1, "1560.3.11", "1560.3.12"},
        {365, "1561.3.10", "1561.3.11"},
        // A negative duration keeps today's day of the year in year 1: for good.
        {-1, "1.3.10", nullptr},
        // A duration past the last date of play stops there.
        {2000000000, "9999.1.1", nullptr},
    };
    for (const SCase& c : cases) {
        const CDate expiry = CTimedModifier::ComputeExpiry(today, c.days);
        EXPECT_EQ(expiry.ToString(), c.expiry) << c.days;
        const CTimedModifier entry(m_harvest, expiry, false, false);
        EXPECT_FALSE(entry.IsExpired(today)) << c.days;
        EXPECT_FALSE(entry.IsExpired(expiry)) << c.days;
        if (c.firstDayExpired) {
            // Checks both sides of the change: one day earlier the entry must still hold, on the
            // given day it must not.
            CDate dayBefore(c.firstDayExpired);
            dayBefore.SetRaw(dayBefore.GetRaw() - CDate::HOURS_PER_DAY);
            EXPECT_FALSE(entry.IsExpired(dayBefore)) << c.days;
            EXPECT_TRUE(entry.IsExpired(CDate(c.firstDayExpired))) << c.days;
        } else {
            // For the negative duration this date lies far behind the stored 1.3.10, so only the
            // special treatment of year 1 keeps the entry alive.
            EXPECT_FALSE(entry.IsExpired(CDate("9998.12.31"))) << c.days;
        }
    }
}

TEST_F(TimedModifierListTest, SumDropsExpiredEntriesAndAddsTheRestInOrder) {
    const CDate today("1560.3.10");
    CTimedModifierList list;
    // Add takes either a name or a modifier. An unknown name or a null modifier returns false and
    // adds nothing, which leaves three entries from five calls.
    EXPECT_TRUE(list.Add("harvest", today, 10, false));
    EXPECT_TRUE(list.Add(m_unrest, today, -1, true));
    EXPECT_TRUE(list.Add(m_unrest, today, 0, false));
    EXPECT_FALSE(list.Add("drought", today, 10, false));
    EXPECT_FALSE(list.Add(nullptr, today, 10, false));
    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_TRUE(list.Contains(m_unrest));

    // Next day: the 0-day "unrest" has expired, the permanent one and "harvest" stay.
    CModifier sum;
    // Summing also changes the list: expired entries are removed on the way, so the count drops
    // from three to two.
    list.AddTo(sum, CDate("1560.3.11"));
    EXPECT_EQ(list.GetCount(), 2u);
    // Raw values are thousandths: 0.2 is 200 and 2 is 2000. Had the expired "unrest" been added
    // too, the second value would be 4000.
    EXPECT_EQ(sum.GetValue(MODIFIER_LOCAL_TAX_MODIFIER).GetRaw(), 200);
    EXPECT_EQ(sum.GetValue(MODIFIER_LOCAL_REVOLT_RISK).GetRaw(), 2000);
    ASSERT_EQ(sum.GetSources().size(), 2u);
    // Sources follow the order of the entries, and "harvest" was added first.
    EXPECT_EQ(sum.GetSources().front(), m_harvest);

    // Removing a modifier removes every entry of it.
    list.Add(m_unrest, today, 30, false);
    // The permanent entry from before and the 30-day one just added both go, hence 2.
    EXPECT_EQ(list.Remove(m_unrest), 2);
    EXPECT_FALSE(list.Contains(m_unrest));
    EXPECT_EQ(list.GetCount(), 1u);
}

// The list answers "has one expired" from the earliest date it keeps; after each kind of change the
// answer must equal a walk over the entries, on the days around every date in play.
TEST_F(TimedModifierListTest, ExpiredTestFollowsEveryChangeOfTheList) {
    const CDate today("1560.3.10");
    // Compares HasExpired with a check of each entry, from 1560.3.9 to 40 days after today. That
    // range covers the dated expiries used below, 3.13, 3.15, 3.20 and 3.30, with days on both
    // sides. The step name tells which change broke the agreement.
    const auto agreesWithEntries = [today](const CTimedModifierList& list, const char* step) {
        for (int32_t day = -1; day <= 40; ++day) {
            const CDate date(today.GetRaw() + day * CDate::HOURS_PER_DAY);
            const bool walked = std::any_of(
                list.GetEntries().begin(), list.GetEntries().end(),
                [date](const std::unique_ptr<CTimedModifier>& entry) { return entry->IsExpired(date); });
            EXPECT_EQ(list.HasExpired(date), walked) << step << " day " << day;
        }
    };
    CTimedModifierList list;
    agreesWithEntries(list, "empty");
    list.Add(m_harvest, today, 20, false);
    // The permanent entry has a date in year 1, earlier than the others. It must not be taken for
    // the earliest expiry, or the list would report an expired entry on each day tested.
    list.Add(m_unrest, today, -1, false);
    list.Add(m_unrest, today, 3, false);
    agreesWithEntries(list, "added");
    // The earliest entry leaves: the next one decides.
    EXPECT_EQ(list.Remove(m_unrest), 2);
    agreesWithEntries(list, "removed");
    list.AddUntil(m_unrest, CDate("1560.3.15"), false, true);
    agreesWithEntries(list, "added until");
    CModifier sum;
    // Drops the entry that ran until 1560.3.15 and keeps "harvest", which lasts to 1560.3.30, so
    // the earliest date has to move on again.
    list.AddTo(sum, CDate("1560.3.20"));
    EXPECT_EQ(list.GetCount(), 1u);
    agreesWithEntries(list, "summed");
    const CByteBuffer bytes = WriteToMemory(false, [&list](CWriter& writer) { list.Write(writer); });
    CTimedModifierList read;
    // Reading fills a fresh list through ReadEntry instead of Add, and that path has to keep the
    // earliest date up to date as well.
    ReadRecord(read, *ParserOver(bytes, false));
    agreesWithEntries(read, "read");
    list.Clear();
    // An empty list has nothing expired on any date, so a date left over from before Clear would
    // show up here.
    agreesWithEntries(list, "cleared");
}

TEST_F(TimedModifierListTest, SaveFormRoundTripsInTextAndBinary) {
    const CDate today("1560.3.10");
    CTimedModifierList list;
    // The fourth argument is the hidden flag and the fifth the inherit flag, as the text below
    // shows with hidden=no and inherit=yes. The ten days become the date 1560.3.20: the expiry is
    // saved, not the duration.
    list.Add(m_harvest, today, 10, false, true);
    list.Add(m_unrest, today, -1, true);
    const std::string text = WriteText([&list](CWriter& writer) { list.Write(writer); });
    EXPECT_NE(text.find("modifier=\n{\nmodifier=\"harvest\"\ndate=\"1560.3.20\"\ninherit=yes\nhidden=no\n}"),
              std::string::npos)
        << text;

    for (bool binary : {false, true}) {
        const CByteBuffer bytes = WriteToMemory(binary, [&list](CWriter& writer) { list.Write(writer); });
        CTimedModifierList read;
        ReadRecord(read, *ParserOver(bytes, binary));
        ASSERT_EQ(read.GetCount(), 2u) << binary;
        for (size_t i = 0; i < 2; ++i) {
            const CTimedModifier& a = *list.GetEntries()[i];
            const CTimedModifier& b = *read.GetEntries()[i];
            // Compares pointers: the saved name must lead back to the same modifier object.
            // Entries are compared by position, so the order has to survive too.
            EXPECT_EQ(b.GetModifier(), a.GetModifier()) << binary << i;
            EXPECT_EQ(b.GetDate(), a.GetDate()) << binary << i;
            EXPECT_EQ(b.IsInherited(), a.IsInherited()) << binary << i;
            EXPECT_EQ(b.IsHidden(), a.IsHidden()) << binary << i;
        }
    }
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
}

// A save leaves out what a load would drop as the game starts: entries the world's date has passed.
TEST_F(TimedModifierListTest, EntriesExpiredByTheWorldsDateAreNotWritten) {
    CTimedModifierList list;
    list.Add(m_harvest, CDate("1560.3.10"), 10, false, true);  // to 1560.3.20
    list.Add(m_unrest, CDate("1560.3.10"), 30, false, true);   // to 1560.4.9
    // Before the expiry of "harvest", on it and one day after. Only the last leaves it out, since
    // an entry still holds on its expiry date.
    for (const char* date : {"1560.3.15", "1560.3.20", "1560.3.21"}) {
        CWorldContext world;
        world.SetDate(CDate(date));
        // Makes this world the current one for the rest of the loop body. It is declared after the
        // world and so ends before it.
        const CWorldServicesScope scope(&world, nullptr);
        const std::string text = WriteText([&list](CWriter& writer) { list.Write(writer); });
        // Compares two yes/no answers: the name must be found exactly when the date is not
        // 1560.3.21.
        EXPECT_EQ(text.find("\"harvest\"") != std::string::npos, std::string(date) != "1560.3.21") << date;
        EXPECT_NE(text.find("\"unrest\""), std::string::npos) << date;
    }
    // Writing only passes over the expired entry; the list itself still holds both.
    EXPECT_EQ(list.GetCount(), 2u);
}

TEST_F(TimedModifierListTest, UnresolvableRecordsAreDroppedAndLoggedTheRestIsKept) {
    CTimedModifierList list;
    CParser parser(
        new CTextLexer(
            new CPlainFile(
                "modifier = { modifier = \"plague\" date = \"1560.5.1\" }\n"
                "modifier = { date = \"1560.5.1\" }\n"
                "modifier = { modifier = \"harvest\" date = \"soon\" }\n"
                "modifier = { modifier = \"unrest\" date = \"1560.5.1\" colour = red hidden = yes }\n"),
            true),
        "UNNAMED_SESSION", true);
    ReadRecord(list, parser);
    // Only the last record is whole; its unknown key is passed over without a message.
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list.GetEntries()[0]->GetModifier(), m_unrest);
    EXPECT_TRUE(list.GetEntries()[0]->IsHidden());
    const std::vector<std::string> errors = Errors();
    // Looks for a fragment in any of the lines, so neither their order nor the text around the
    // fragment matters.
    auto logged = [&errors](const std::string& fragment) {
        for (const std::string& line : errors) {
            if (line.find(fragment) != std::string::npos) return true;
        }
        return false;
    };
    EXPECT_TRUE(logged("Timed modifier of unknown modifier 'plague' dropped in file plain : 1"))
        << ::testing::PrintToString(errors);
    // The quotes are empty because the record has no name to report.
    EXPECT_TRUE(logged("Timed modifier without modifier '' dropped in file plain : 2"))
        << ::testing::PrintToString(errors);
    EXPECT_TRUE(logged("Timed modifier with a bad date 'harvest' dropped in file plain : 3"))
        << ::testing::PrintToString(errors);
    EXPECT_FALSE(logged("colour")) << ::testing::PrintToString(errors);
}

}  // namespace
