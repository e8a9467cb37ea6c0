// Tests of the held opinion modifiers of a character: giving and refreshing, the test, removal, the daily
// expiry and the save form of one target's list.
#include <gtest/gtest.h>

#include "source/characters/character.h"
#include "source/characters/opinionmodifierentrylist.h"
#include "source/titles/opinionmodifier.h"
#include "source/titles/opinionmodifierdatabase.h"
#include "source/titles/opinionmodifierentry.h"
#include "source/world/worldcontext.h"
#include "tests/support/worldfixture.h"

namespace {

class HeldOpinionModifierTest : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        GetOpinionModifierDatabase()->ReadOpinionModifiersFile(
            *TextParser("sent_gift = { opinion = 10 months = 12 }\n"
                        "insult = { opinion = -20 months = 2 }\n"
                        "oath = { opinion = 30 }\n"
                        "shrug = { opinion = 0 months = 5 }\n"
                        "same_day = { opinion = 4 months = 0 }\n"));
        m_taro = AddCharacter(1, "Taro");
        m_jiro = AddCharacter(2, "Jiro");
        m_saburo = AddCharacter(3, "Saburo");
    }
    static COpinionModifier* Modifier(const char* key) {
        return GetOpinionModifierDatabase()->GetModifier(key);
    }
    // The keys and expiries of Taro's entries towards the target, in order.
    std::vector<std::pair<std::string, std::string>> Entries(CCharacter* target) const {
        std::vector<std::pair<std::string, std::string>> entries;
        auto found = m_taro->GetOpinionModifiers().find(target);
        if (found == m_taro->GetOpinionModifiers().end()) return entries;
        for (const COpinionModifierEntry* entry : found->second->GetEntries()) {
            entries.emplace_back(entry->GetModifier()->GetKey(), entry->GetExpiry().ToString());
        }
        return entries;
    }
    using Entries_t = std::vector<std::pair<std::string, std::string>>;

    CCharacter* m_taro = nullptr;
    CCharacter* m_jiro = nullptr;
    CCharacter* m_saburo = nullptr;
};

TEST_F(HeldOpinionModifierTest, GivingTwiceKeepsOneEntryWithTheLaterExpiry) {
    m_taro->AddOpinionModifier(m_jiro, "sent_gift");  // 1601.1.1
    m_taro->AddOpinionModifier(m_jiro, "insult");     // 1600.3.1
    m_taro->AddOpinionModifierEntry(m_jiro, Modifier("sent_gift"), CDate("1602.5.1"));
    m_taro->AddOpinionModifierEntry(m_jiro, Modifier("sent_gift"), CDate("1600.6.1"));  // earlier: no change
    m_state->SetDate(CDate("1600.2.1"));
    m_taro->AddOpinionModifier(m_jiro, "insult");  // refreshed to 1600.4.1
    EXPECT_EQ(Entries(m_jiro), (Entries_t{{"sent_gift", "1602.5.1"}, {"insult", "1600.4.1"}}));
    EXPECT_EQ(m_taro->GetOpinionModifiers().size(), 1u);
}

TEST_F(HeldOpinionModifierTest, GivingNothingWorthHoldingChangesNothing) {
    m_taro->AddOpinionModifier(m_jiro, "no_such_modifier");
    m_taro->AddOpinionModifier(m_jiro, "shrug");
    m_taro->AddOpinionModifier(GetNullCharacter(), "sent_gift");
    m_taro->AddOpinionModifierEntry(m_jiro, nullptr, CDate("1601.1.1"));
    m_taro->AddOpinionModifierEntry(m_jiro, GetNullOpinionModifier(), CDate("1601.1.1"));
    m_taro->AddOpinionModifierEntry(nullptr, Modifier("sent_gift"), CDate("1601.1.1"));
    EXPECT_TRUE(m_taro->GetOpinionModifiers().empty());
}

TEST_F(HeldOpinionModifierTest, ModifierWithoutMonthsLastsUntilRemoved) {
    m_taro->AddOpinionModifier(m_jiro, "oath");
    for (const char* day : {"1600.1.2", "1700.1.1"}) {
        m_taro->ExpireOpinionModifiers(CDate(day));
        EXPECT_TRUE(m_taro->HasOpinionModifier(m_jiro, Modifier("oath"))) << day;
    }
    m_taro->RemoveOpinionModifier(m_jiro, "oath");
    EXPECT_TRUE(m_taro->GetOpinionModifiers().empty());
}

TEST_F(HeldOpinionModifierTest, HasAsksOneTargetOrAnyone) {
    m_taro->AddOpinionModifier(m_jiro, "sent_gift");
    EXPECT_TRUE(m_taro->HasOpinionModifier(m_jiro, Modifier("sent_gift")));
    EXPECT_FALSE(m_taro->HasOpinionModifier(m_saburo, Modifier("sent_gift")));
    EXPECT_FALSE(m_taro->HasOpinionModifier(m_jiro, Modifier("insult")));
    EXPECT_TRUE(m_taro->HasOpinionModifier(GetNullCharacter(), Modifier("sent_gift")));
    EXPECT_FALSE(m_taro->HasOpinionModifier(GetNullCharacter(), Modifier("insult")));
    EXPECT_FALSE(m_jiro->HasOpinionModifier(GetNullCharacter(), Modifier("sent_gift")));
}

TEST_F(HeldOpinionModifierTest, RemovingDropsEveryEntryOfTheKeyAndTheEmptiedList) {
    // A list read from a save may hold a modifier twice.
    COpinionModifierEntryList& list = m_taro->GetOrCreateOpinionModifiers(m_jiro);
    list.Add(Modifier("insult"), CDate("1601.1.1"));
    list.Add(Modifier("sent_gift"), CDate("1601.1.1"));
    list.Add(Modifier("insult"), CDate("1602.1.1"));
    m_taro->RemoveOpinionModifier(m_saburo, "insult");  // no list towards him: nothing
    m_taro->RemoveOpinionModifier(m_jiro, "Insult");    // case-sensitive: nothing
    EXPECT_EQ(Entries(m_jiro).size(), 3u);
    m_taro->RemoveOpinionModifier(m_jiro, "insult");
    EXPECT_EQ(Entries(m_jiro), (Entries_t{{"sent_gift", "1601.1.1"}}));
    m_taro->RemoveOpinionModifier(m_jiro, "sent_gift");
    EXPECT_TRUE(m_taro->GetOpinionModifiers().empty());
}

TEST_F(HeldOpinionModifierTest, ExpiryKeepsTheLastDayAndDropsDeadTargets) {
    m_taro->AddOpinionModifierEntry(m_jiro, Modifier("insult"), CDate("1600.3.1"));
    m_taro->AddOpinionModifierEntry(m_jiro, Modifier("sent_gift"), CDate("1600.9.1"));
    m_taro->AddOpinionModifier(m_saburo, "same_day");  // expires today, 1600.1.1
    // An empty list (as a save may leave one) goes at the next pass.
    m_taro->GetOrCreateOpinionModifiers(AddCharacter(4, "Shiro"));

    m_taro->ExpireOpinionModifiers(CDate("1600.1.1"));
    EXPECT_TRUE(m_taro->HasOpinionModifier(m_saburo, Modifier("same_day")));
    EXPECT_EQ(m_taro->GetOpinionModifiers().size(), 2u);
    m_taro->ExpireOpinionModifiers(CDate("1600.3.1"));
    EXPECT_EQ(Entries(m_jiro).size(), 2u);
    EXPECT_TRUE(Entries(m_saburo).empty());
    m_taro->ExpireOpinionModifiers(CDate("1600.3.2"));
    EXPECT_EQ(Entries(m_jiro), (Entries_t{{"sent_gift", "1600.9.1"}}));

    // Whatever the expiry, a target dead on the day loses every entry towards him.
    m_jiro->SetDeathDate(CDate("1600.4.1"));
    m_taro->ExpireOpinionModifiers(CDate("1600.4.1"));
    EXPECT_TRUE(m_taro->GetOpinionModifiers().empty());
}

TEST_F(HeldOpinionModifierTest, ExpiryBetweenWalksMissesNoEntryOrDeadTargetDue) {
    // The days between two walks are skipped: each step below must still drop what is due on its day.
    m_taro->AddOpinionModifier(m_jiro, "oath");
    m_taro->AddOpinionModifierEntry(m_saburo, Modifier("insult"), CDate("1600.3.1"));
    m_taro->ExpireOpinionModifiers(CDate("1600.2.1"));
    // An entry given after the walk that expires before every other.
    m_taro->AddOpinionModifierEntry(m_jiro, Modifier("sent_gift"), CDate("1600.2.10"));
    m_taro->ExpireOpinionModifiers(CDate("1600.2.10"));
    EXPECT_EQ(Entries(m_jiro).size(), 2u);
    m_taro->ExpireOpinionModifiers(CDate("1600.2.11"));
    EXPECT_EQ(Entries(m_jiro).size(), 1u);
    // A death date set ahead (as a history sets one) takes the list on its day, not before.
    m_jiro->SetDeathDate(CDate("1600.5.1"));
    m_taro->ExpireOpinionModifiers(CDate("1600.4.1"));
    EXPECT_TRUE(Entries(m_saburo).empty());
    EXPECT_EQ(Entries(m_jiro).size(), 1u);
    m_taro->ExpireOpinionModifiers(CDate("1600.4.30"));
    EXPECT_EQ(Entries(m_jiro).size(), 1u);
    m_taro->ExpireOpinionModifiers(CDate("1600.5.1"));
    EXPECT_TRUE(m_taro->GetOpinionModifiers().empty());
    // A list made towards a man already dead goes at the next walk, however late its entry expires.
    m_taro->AddOpinionModifier(m_saburo, "oath");
    m_taro->ExpireOpinionModifiers(CDate("1600.5.2"));
    CCharacter* shiro = AddCharacter(4, "Shiro");
    shiro->SetDeathDate(CDate("1599.1.1"));
    m_taro->ExpireOpinionModifiers(CDate("1600.5.3"));
    m_taro->AddOpinionModifier(shiro, "oath");
    m_taro->ExpireOpinionModifiers(CDate("1600.5.4"));
    EXPECT_EQ(m_taro->GetOpinionModifiers().size(), 1u);
    EXPECT_EQ(m_taro->GetOpinionModifiers().count(m_saburo), 1u);
}

TEST_F(HeldOpinionModifierTest, DailySecondPassExpiresTheEntries) {
    m_taro->AddOpinionModifierEntry(m_jiro, Modifier("insult"), CDate("1600.3.1"));
    m_taro->ProcessIncomingActions(CDayContext(CDate("1600.3.1"), true, 13, std::vector<int32_t>(64, 7)));
    EXPECT_EQ(Entries(m_jiro).size(), 1u);
    m_taro->ProcessIncomingActions(CDayContext(CDate("1600.3.2"), true, 13, std::vector<int32_t>(64, 7)));
    EXPECT_TRUE(m_taro->GetOpinionModifiers().empty());
}

TEST_F(HeldOpinionModifierTest, ListSaveFormRoundTripsByteForByte) {
    m_taro->AddOpinionModifier(m_jiro, "insult");
    m_taro->AddOpinionModifier(m_jiro, "oath");
    m_taro->AddOpinionModifier(m_jiro, "sent_gift");
    const COpinionModifierEntryList& list = *m_taro->GetOpinionModifiers().at(m_jiro);
    const std::string text = WriteText([&list](CWriter& writer) { writer.WriteRoot(list); });

    COpinionModifierEntryList read;
    TextParser(text + "\nrenamed=\"1601.1.1\"\n")->ReadObject(read);
    EXPECT_EQ(WriteText([&read](CWriter& writer) { writer.WriteRoot(read); }), text);
    ASSERT_EQ(read.GetEntries().GetCount(), 3);
    EXPECT_EQ(read.GetEntries().GetHead()->GetNext()->GetValue()->GetExpiry(),
              COpinionModifierEntry::GetLastingExpiry());
}

}  // namespace

namespace {

TEST_F(HeldOpinionModifierTest, ForgettingTheDeadReachesEveryHolderAndOutlivesDestroyedOnes) {
    // Held by two characters; a third held a list once, emptied it and was then destroyed.
    m_taro->AddOpinionModifier(m_jiro, "oath");
    m_saburo->AddOpinionModifier(m_jiro, "sent_gift");
    m_saburo->AddOpinionModifier(m_taro, "insult");
    {
        CCharacterOpinions gone;
        gone.Add(m_jiro, Modifier("oath"), CDate("1700.1.1"));
        gone.Forget(m_jiro);
    }
    CCharacterOpinions::ForgetEverywhere(m_jiro);
    EXPECT_TRUE(m_taro->GetOpinionModifiers().empty());
    ASSERT_EQ(m_saburo->GetOpinionModifiers().size(), 1u);
    EXPECT_EQ(m_saburo->GetOpinionModifiers().begin()->first, m_taro);
}

}  // namespace

namespace {

// Seventy targets share the 64 bits by which the death walk passes over a holder: after the holder's lists
// were thinned by expiry, removal and the deaths before, every dead man's list still goes, and only his.
TEST_F(HeldOpinionModifierTest, ForgettingTheDeadAfterListsWereThinnedDropsEachListAndNoOther) {
    std::vector<CCharacter*> targets;
    for (int32_t id = 10; id < 80; ++id) targets.push_back(AddCharacter(id, "Target"));
    for (size_t i = 0; i < targets.size(); ++i) {
        // Every third one's list expires in two months, every fifth is removed by key.
        m_taro->AddOpinionModifier(targets[i], i % 3 == 0 ? "insult" : "oath");
        m_saburo->AddOpinionModifier(targets[i], "sent_gift");
    }
    m_taro->AddOpinionModifier(m_jiro, "oath");
    for (size_t i = 0; i < targets.size(); i += 5) m_taro->RemoveOpinionModifier(targets[i], "oath");
    m_taro->ExpireOpinionModifiers(CDate("1600.6.1"));
    const auto holds = [](const CCharacter* holder, CCharacter* target) {
        return holder->GetOpinionModifiers().count(target) != 0;
    };
    for (size_t i = 0; i < targets.size(); ++i) {
        SCOPED_TRACE(i);
        const bool taroHeld = i % 3 != 0 && i % 5 != 0;
        ASSERT_EQ(holds(m_taro, targets[i]), taroHeld);
        const size_t taroBefore = m_taro->GetOpinionModifiers().size();
        const size_t saburoBefore = m_saburo->GetOpinionModifiers().size();
        CCharacterOpinions::ForgetEverywhere(targets[i]);
        EXPECT_FALSE(holds(m_taro, targets[i]));
        EXPECT_FALSE(holds(m_saburo, targets[i]));
        EXPECT_EQ(m_taro->GetOpinionModifiers().size(), taroBefore - (taroHeld ? 1 : 0));
        EXPECT_EQ(m_saburo->GetOpinionModifiers().size(), saburoBefore - 1);
        // Lists made again after the holder was emptied are reached as well.
        if (i == 40) {
            for (size_t j = i + 1; j < targets.size(); ++j)
                m_saburo->RemoveOpinionModifier(targets[j], "sent_gift");
            ASSERT_TRUE(m_saburo->GetOpinionModifiers().empty());
            for (size_t j = i + 1; j < targets.size(); ++j)
                m_saburo->AddOpinionModifier(targets[j], "sent_gift");
        }
    }
    EXPECT_TRUE(holds(m_taro, m_jiro));
    EXPECT_TRUE(m_saburo->GetOpinionModifiers().empty());
}

}  // namespace
