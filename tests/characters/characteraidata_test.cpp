// The AI record of a character: its sorted lists, the personality choice, the rebuild, the save form and
// the war target score's parts.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"
#include "source/characters/characteraidata.h"
#include "source/characters/objective.h"
#include "source/characters/objectivedatabase.h"
#include "source/titles/landedtitle.h"
#include "tests/characters/demesneworld.h"
#include "tests/support/scriptmemoryio.h"

namespace {

class CharacterAIDataTest : public demesnetest::DemesneTest {
protected:
    void SetUp() override {
        DemesneTest::SetUp();
        m_lord = Person(1, "1550.1.1", nullptr);
        m_vassal = Person(2, "1560.1.1", nullptr);
        m_stranger = Person(3, "1560.1.1", nullptr);
        m_duchy = Title("d_lord", 3);
        Give(m_duchy, m_lord);
        Give(Title("c_one", 2, 1), m_lord);
        m_two = Title("c_two", 2, 2);
        Give(m_two, m_vassal);
        m_two->SetDeFactoLiege(m_duchy);
        m_three = Title("c_three", 2, 3);
        Give(m_three, m_stranger);
        m_duchy->AddDeJureVassal(m_two);
        m_duchy->AddDeJureVassal(m_three);
        m_lord->GetDemesne().RebuildRealmVassals();
    }

    void TearDown() override {
        // The characters let go of their plots before the plot types go.
        DemesneTest::TearDown();
        CObjectiveDatabase::DestroyInstance();
    }

    // The record written as the character's "ai" block.
    static std::string Saved(const CCharacterAIData& record) {
        return WriteText([&record](CWriter& w) { w.WriteObject(TOKEN_AI, record); });
    }
    // The block read into the record and its entries entered.
    static void Load(CCharacterAIData& record, const std::string& text) {
        std::unique_ptr<CParser> parser = TextParser(text, "save.txt");
        ASSERT_TRUE(parser->Next());
        parser->ReadObject(record);
        record.ResolveReadEntries("save.txt");
    }
    std::string LogText() const {
        std::string text;
        for (const auto& line : m_log) text += line.m_text;
        return text;
    }
    template <typename List>
    static std::vector<int32_t> Values(const List& list) {
        std::vector<int32_t> values;
        for (const auto& entry : list.GetEntries()) values.push_back(entry.m_value);
        return values;
    }

    CCharacter* m_lord = nullptr;
    CCharacter* m_vassal = nullptr;
    CCharacter* m_stranger = nullptr;
    CLandedTitle* m_duchy = nullptr;
    CLandedTitle* m_two = nullptr;
    CLandedTitle* m_three = nullptr;
};

TEST_F(CharacterAIDataTest, ListsStayInDescendingOrderEqualsByIdAndDropWhatFallsToZero) {
    CAICharacterList list;
    CCharacter* a = m_lord;
    CCharacter* b = m_vassal;
    CCharacter* c = m_stranger;
    struct SStep {
        CCharacter* key;
        int32_t amount;
        std::vector<CCharacter*> order;
        std::vector<int32_t> values;
    } steps[] = {
        {a, 0, {}, {}},                    // nothing for nothing
        {a, -5, {}, {}},                   // no entry is made below 1
        {a, 10, {a}, {10}},                //
        {b, 10, {a, b}, {10, 10}},         // equals in the order of their ids
        {c, 20, {c, a, b}, {20, 10, 10}},  //
        {b, 10, {b, c, a}, {20, 20, 10}},  // however they came in: a save reads back the same order
        {c, -20, {b, a}, {20, 10}},        // falling to 0 removes it
        {a, -11, {b}, {20}},               // as does falling below
    };
    for (const SStep& step : steps) {
        list.Add(step.key, step.amount);
        std::vector<CCharacter*> order;
        for (const auto& entry : list.GetEntries()) order.push_back(entry.m_key);
        EXPECT_EQ(order, step.order) << step.key->GetName() << " " << step.amount;
        EXPECT_EQ(Values(list), step.values) << step.key->GetName() << " " << step.amount;
    }
    EXPECT_EQ(list.Get(b), 20);
    EXPECT_EQ(list.Get(a), 0);
}

TEST_F(CharacterAIDataTest, EnteringDistinctKeysInOneGoEqualsAddingThemOneByOne) {
    std::vector<CCharacter*> k;
    for (uint32_t id = 20; id < 27; ++id) k.push_back(Person(id, "1560.1.1", nullptr));
    using SEntry = CAICharacterList::SEntry;
    struct SCase {
        const char* what;
        std::vector<SEntry> before;
        std::vector<SEntry> batch;
    } cases[] = {
        {"into an empty list, equal values by id", {}, {{k[3], 50}, {k[1], 50}, {k[5], 120}, {k[0], 7}}},
        {"merged among listed entries", {{k[2], 60}, {k[4], 10}}, {{k[6], 60}, {k[0], 61}, {k[1], 9}}},
        {"listed keys change in place, or go",
         {{k[2], 60}, {k[4], 10}, {k[5], 30}},
         {{k[4], 55}, {k[2], -60}, {k[1], 30}, {k[5], -31}}},
        {"nothing for 0 or below on a new key", {{k[0], 5}}, {{k[1], 0}, {k[2], -3}, {k[3], 1}}},
        {"an empty batch", {{k[0], 5}, {k[1], 5}}, {}},
    };
    for (const SCase& c : cases) {
        CAICharacterList oneByOne;
        CAICharacterList inOneGo;
        for (const SEntry& entry : c.before) {
            oneByOne.Add(entry.m_key, entry.m_value);
            inOneGo.Add(entry.m_key, entry.m_value);
        }
        for (const SEntry& entry : c.batch) oneByOne.Add(entry.m_key, entry.m_value);
        inOneGo.AddDistinct(c.batch);
        ASSERT_EQ(inOneGo.GetSize(), oneByOne.GetSize()) << c.what;
        for (size_t i = 0; i < oneByOne.GetSize(); ++i) {
            EXPECT_EQ(inOneGo.GetEntries()[i].m_key, oneByOne.GetEntries()[i].m_key) << c.what << " " << i;
            EXPECT_EQ(inOneGo.GetEntries()[i].m_value, oneByOne.GetEntries()[i].m_value)
                << c.what << " " << i;
        }
        for (CCharacter* key : k) EXPECT_EQ(inOneGo.Get(key), oneByOne.Get(key)) << c.what;
    }
}

TEST_F(CharacterAIDataTest, NormalisingBringsTheFirstToTheCeilingAndScalesTheRest) {
    struct SCase {
        std::vector<int32_t> values;
        std::vector<int32_t> expected;
    } cases[] = {
        {{800, 400, 100}, {400, 200, 50}},
        {{400, 300}, {400, 300}},  // at the ceiling nothing changes
        {{1000, 3, 1}, {400, 1}},  // 1.2 rounds to 1; 0.4 rounds to 0 and goes (it could not be read back)
        {{1200, 3}, {400, 1}},     // exactly 1.0
    };
    std::vector<CCharacter*> keys;
    for (uint32_t id = 10; id < 14; ++id) keys.push_back(Person(id, "1560.1.1", nullptr));
    for (const SCase& c : cases) {
        CAICharacterList list;
        for (size_t i = 0; i < c.values.size(); ++i) list.Add(keys[i], c.values[i]);
        list.Normalise(CCharacterAIData::LIST_CEILING);
        EXPECT_EQ(Values(list), c.expected) << c.values.front();
        if (c.expected.size() < c.values.size()) {
            EXPECT_FALSE(list.Contains(keys[c.values.size() - 1]));
        }
    }
}

TEST_F(CharacterAIDataTest, ThePersonalityIsTheBestPositiveScoreAndTheOneHeHasKeepsItsBonus) {
    struct SCase {
        int32_t diplomacy, martial, intrigue;
        int32_t ambition, rationality, honor;
        int32_t before;
        int32_t after;
    } cases[] = {
        {0, 0, 0, 0, 0, 0, 4, 4},    // nothing positive: none is chosen
        {0, 10, 0, 0, 0, 0, 4, 0},   // martial
        {10, 0, 0, 0, 0, 0, 4, 1},   // diplomatic
        {0, 0, 10, 0, 0, 0, 4, 3},   // intriguing
        {4, 4, 4, 0, 0, 0, 4, 2},    // 20, 60, 80, 60
        {4, 4, 4, 0, 0, 0, 1, 1},    // 60 + 50 beats 80
        {0, 0, 0, 100, 0, 0, 4, 0},  // ambition alone: 100 for 0 and 3, the first kept
        {0, 0, 0, 0, 0, 0, 2, 2},    // all 0 but his own 50: he keeps it
    };
    for (const SCase& c : cases) {
        m_lord->SetDiplomacy(c.diplomacy);
        m_lord->SetMartial(c.martial);
        m_lord->SetIntrigue(c.intrigue);
        CCharacterAIData& record = m_lord->GetAIData();
        record.SetTraitSums(c.ambition, c.rationality, c.honor, 0);
        record.SetPersonality(c.before);
        record.ChoosePersonality();
        EXPECT_EQ(record.GetPersonality(), c.after)
            << c.diplomacy << c.martial << c.intrigue << " " << c.ambition << " before " << c.before;
    }
}

// A rebuilt record is due again once every refresh period, on a day set by its character's id, so that the
// records of a world refresh spread over the days; a static one never is.
TEST_F(CharacterAIDataTest, ARebuiltRecordIsDueAgainOnItsRefreshDayOnly) {
    CCharacterAIData& record = m_lord->GetAIData();
    record.Rebuild(CDate("1600.2.1"));
    ASSERT_FALSE(record.IsRebuildDue());
    const int32_t first = CDate("1600.2.1").GetDayNumber();
    std::vector<int32_t> due;
    for (int32_t day = first; day < first + 2 * CCharacterAIData::REFRESH_DAYS; ++day) {
        CDate date;
        date.SetRaw(CDate("1600.2.1").GetRaw() + (day - first) * CDate::HOURS_PER_DAY);
        if (record.IsRebuildDue(date)) due.push_back(day);
    }
    ASSERT_EQ(due.size(), 2u);
    EXPECT_EQ(due[1] - due[0], CCharacterAIData::REFRESH_DAYS);
    EXPECT_EQ((due[0] + static_cast<int32_t>(m_lord->GetId().GetId())) % CCharacterAIData::REFRESH_DAYS, 0);

    // Marked dirty, it is due on any day; static, only when dirty.
    CDate other;
    other.SetRaw(CDate("1600.2.1").GetRaw() + (due[0] + 1 - first) * CDate::HOURS_PER_DAY);
    record.SetDirty();
    EXPECT_TRUE(record.IsRebuildDue(other));
    record.SetStatic(true);
    record.Rebuild(CDate("1600.2.1"));
    CDate refresh;
    refresh.SetRaw(CDate("1600.2.1").GetRaw() + (due[0] - first) * CDate::HOURS_PER_DAY);
    EXPECT_FALSE(record.IsRebuildDue(refresh));
}

TEST_F(CharacterAIDataTest, TheRebuildKeepsPersonalityFlagsAndTraitSumsWhileResetClearsThem) {
    CCharacterAIData& record = m_lord->GetAIData();
    record.SetAIFlag(3, 7);
    record.SetAIFlag(6, 9);  // no such flag
    record.SetTraitSums(20, -30, 10, 5);
    m_lord->SetMartial(10);
    EXPECT_TRUE(record.IsRebuildDue());
    record.Rebuild(CDate("1600.2.1"));
    EXPECT_TRUE(record.IsInitialized());
    EXPECT_FALSE(record.IsDirty());
    EXPECT_EQ(record.GetDate(), CDate("1600.2.1"));
    EXPECT_EQ(record.GetAIFlag(3), 7);
    EXPECT_EQ(record.GetAIFlag(6), 0);
    EXPECT_EQ(record.GetPersonalityValue(1), -30);
    EXPECT_EQ(record.GetNegativeRationality(), CFixedPoint::FromRaw(300));
    EXPECT_EQ(record.GetPositiveRationality(), CFixedPoint());
    EXPECT_EQ(record.GetPersonality(), 0);
    // His wanted titles: the de jure county a stranger holds, not the one his vassal holds.
    EXPECT_EQ(record.GetWantedTitleValue(m_three), 200);
    EXPECT_EQ(record.GetWantedTitleValue(m_two), 0);

    // A static record is emptied by the rebuild and filled by nothing.
    record.SetStatic(true);
    record.SetDirty();
    record.Rebuild(CDate("1600.3.1"));
    EXPECT_TRUE(record.GetWantedTitles().IsEmpty());
    EXPECT_EQ(record.GetAIFlag(3), 7);

    // Without a landed title the record ends empty, its date and personality as they were.
    CCharacter* landless = Person(20, "1570.1.1", nullptr);
    landless->GetAIData().SetPersonality(2);
    landless->GetAIData().Rebuild(CDate("1600.3.1"));
    EXPECT_TRUE(landless->GetAIData().IsInitialized());
    EXPECT_EQ(landless->GetAIData().GetDate(), CDate());
    EXPECT_EQ(landless->GetAIData().GetPersonality(), 2);

    record.Reset();
    EXPECT_EQ(record.GetAIFlag(3), 0);
    EXPECT_EQ(record.GetPersonality(), CCharacterAIData::NO_PERSONALITY);
    EXPECT_EQ(record.GetPersonalityValue(0), 0);
}

TEST_F(CharacterAIDataTest, WantedTitlesCountTheSecondPlaceInALineAndNotTheFirst) {
    CLandedTitle* far = Title("c_far", 2, 4);
    Give(far, m_stranger);
    far->AddCandidate(m_vassal);
    far->AddCandidate(m_lord);
    m_three->AddCandidate(m_lord);
    CCharacterAIData& record = m_lord->GetAIData();
    record.CollectWantedTitles();
    EXPECT_EQ(record.GetWantedTitleValue(far), 300);
    EXPECT_EQ(record.GetWantedTitleValue(m_three), 200);  // first in line: only the de jure wish
}

TEST_F(CharacterAIDataTest, TheSaveFormReadsBackAndSkipsWhatNamesNothing) {
    CCharacterAIData& record = m_lord->GetAIData();
    record.Rebuild(CDate("1600.2.1"));
    record.AddConquerValue(2, 30);
    record.AddConquerValue(1, 12);
    record.AddBuildingWish("castle", 3, 50);
    record.AddBuildingWish("temple", 3, 70);
    record.SetAIFlag(0, 2);
    record.SetAIFlag(5, -1);
    record.SetDirty();
    std::string text = Saved(record);
    // Entries of other machines' records: an ally, a threat who has become his vassal since the
    // record was built (still a threat until the next rebuild), a threat from outside, and what names
    // nothing.
    text.insert(text.rfind('}'),
                "ally={ id=3 value=40 }\n"
                "threat={ id=2 value=30 }\n"
                "threat={ id=3 value=20 }\n"
                "enemy={ id=99 value=5 }\n"
                "wanted_title={ id=\"c_nowhere\" value=3 }\n"
                "conquer_prov={ id=77 value=3 }\n"
                "conquer_prov={ id=4 value=0 }\n"
                "flags={ 1 2 }\n"
                "character=9\n");

    CCharacterAIData read(m_lord);
    Load(read, text);
    EXPECT_TRUE(read.IsInitialized());
    EXPECT_TRUE(read.IsDirty());
    EXPECT_EQ(read.GetDate(), CDate("1600.2.1"));
    EXPECT_EQ(read.GetWantedTitleValue(m_three), 200);
    EXPECT_EQ(read.GetConquerValue(2), 30);
    // His own province's value is read back as written (the next rebuild forgets it).
    EXPECT_EQ(read.GetConquerValue(1), 12);
    EXPECT_EQ(read.GetConquerValue(4), 0);
    EXPECT_EQ(read.GetBuildingWishValue("temple", 3), 70);
    EXPECT_EQ(read.GetBuildingWishList().front().m_building, "temple");
    EXPECT_EQ(read.GetAllyValue(m_stranger), 40);
    EXPECT_EQ(read.GetClanThreatValue(m_vassal), record.GetClanThreatValue(m_vassal));
    EXPECT_EQ(read.GetThreatValue(m_vassal), 30);
    EXPECT_EQ(read.GetThreatValue(m_stranger), 20);
    EXPECT_EQ(read.GetAIFlag(0), 2);
    EXPECT_EQ(read.GetAIFlag(5), -1);
    EXPECT_EQ(read.GetPersonality(), record.GetPersonality());
    for (const char* line :
         {"AI entry \"enemy\" of character 1 names no character 99, skipped, in file save.txt",
          "names no landed title \"c_nowhere\", skipped, in file save.txt",
          "names no province 77, skipped, in file save.txt",
          "AI flags of character 1 give 2 values instead of 6, skipped, in file  : 56",
          "AI personality 9 of character 1 is none of 0 to 4, skipped, in file  : 57"})
        EXPECT_TRUE(Logged(line)) << line << "\n" << LogText();

    // A clean record read back is clean; a new one (every character writes his) reads back as new.
    record.Rebuild(CDate("1600.2.2"));
    CCharacterAIData clean(m_lord);
    Load(clean, Saved(record));
    EXPECT_FALSE(clean.IsDirty());
    EXPECT_EQ(Saved(clean), Saved(record));
    const std::string fresh = Saved(CCharacterAIData(m_stranger));
    CCharacterAIData again(m_stranger);
    Load(again, fresh);
    EXPECT_TRUE(again.IsDirty());
    EXPECT_EQ(Saved(again), fresh);
}

// A record keeps a character who died since its last rebuild until the next, and its save keeps him; but
// from the day of his death no list shows him and every value of him is 0, in a loaded game as well.
TEST_F(CharacterAIDataTest, ACharacterWhoDiedSinceTheRebuildIsInNoListAndHasNoValue) {
    using Values = int32_t (CCharacterAIData::*)(const CCharacter*) const;
    using List = CAILivingEntries (CCharacterAIData::*)() const;
    const struct SKind {
        const char* key;
        List list;
        Values value;
    } kinds[] = {
        {"ally", &CCharacterAIData::GetAllies, &CCharacterAIData::GetAllyValue},
        {"friend", &CCharacterAIData::GetFriends, &CCharacterAIData::GetFriendValue},
        {"enemy", &CCharacterAIData::GetEnemies, &CCharacterAIData::GetEnemyValue},
        {"rival", &CCharacterAIData::GetRivals, &CCharacterAIData::GetRivalValue},
        {"threat", &CCharacterAIData::GetThreats, &CCharacterAIData::GetThreatValue},
        {"clan_threat", &CCharacterAIData::GetClanThreats, &CCharacterAIData::GetClanThreatValue},
    };
    // Each list names the stranger at 50 and, after him, the vassal at 30; the enemies name him alone.
    std::string text = Saved(CCharacterAIData(m_lord));
    for (const SKind& kind : kinds) {
        std::string entries = std::string(kind.key) + "={ id=3 value=50 }\n";
        if (std::string(kind.key) != "enemy") entries += std::string(kind.key) + "={ id=2 value=30 }\n";
        text.insert(text.rfind('}'), entries);
    }
    auto shown = [](const CCharacterAIData& record, const SKind& kind) {
        std::vector<CCharacter*> listed;
        for (const auto& entry : (record.*kind.list)()) listed.push_back(entry.m_key);
        return listed;
    };

    CCharacterAIData record(m_lord);
    Load(record, text);
    for (const SKind& kind : kinds) {
        const std::vector<CCharacter*> both{m_stranger, m_vassal};
        EXPECT_EQ(shown(record, kind), kind.value == &CCharacterAIData::GetEnemyValue
                                           ? std::vector<CCharacter*>{m_stranger}
                                           : both)
            << kind.key;
        EXPECT_EQ((record.*kind.value)(m_stranger), 50) << kind.key;
    }

    // He dies on the world's day, before the record's next rebuild.
    m_stranger->SetDeathDate(CDate("1600.1.1"));
    CCharacterAIData loaded(m_lord);
    Load(loaded, Saved(record));
    EXPECT_EQ(Saved(loaded), Saved(record));
    EXPECT_NE(Saved(loaded).find("id=3"), std::string::npos);
    for (const CCharacterAIData* read : {&record, &loaded}) {
        for (const SKind& kind : kinds) {
            const std::string what = std::string(kind.key) + (read == &loaded ? " loaded" : " unbroken");
            EXPECT_EQ((read->*kind.value)(m_stranger), 0) << what;
            if (kind.value == &CCharacterAIData::GetEnemyValue) {
                EXPECT_TRUE((read->*kind.list)().IsEmpty()) << what;
                continue;
            }
            EXPECT_EQ(shown(*read, kind), std::vector<CCharacter*>{m_vassal}) << what;
            EXPECT_EQ((read->*kind.value)(m_vassal), 30) << what;
        }
    }
}

// An ambition or a backed plot may still aim at a character who has died: the rebuild weighs him in no
// list (his clan link, which a save does not keep for the dead, would choose which).
TEST_F(CharacterAIDataTest, TheRebuildWeighsNoDeadTargetOfAPlot) {
    std::unique_ptr<CParser> parser = TextParser(
        "plot_chief = { type = clan_chief plot = yes chance = { factor = 0 } }\n", "objectives.txt");
    CObjectiveDatabase::GetInstance()->Load(*parser);
    auto plotAgainst = [this](CCharacter* owner) {
        CObjective* plot = new CObjective();
        EXPECT_TRUE(plot->InitAgainst(owner, m_stranger, "plot_chief"));
        return plot;
    };
    // His own ambition (weighed among enemies and rivals), and the vassal's, which he backs (weighed among
    // allies and friends).
    m_lord->SetAmbition(false, 0, plotAgainst(m_lord));
    m_vassal->SetAmbition(false, 0, plotAgainst(m_vassal));
    m_vassal->GetAmbition()->AddBacker(m_lord, CFixedPoint(0));
    ASSERT_EQ(m_lord->GetBackedPlots().size(), 1u);
    auto weighed = [this] {
        CCharacterAIData record(m_lord);
        record.EvaluateEnemies();
        record.EvaluateAllies(nullptr);
        return Saved(record).find("id=3") != std::string::npos;
    };
    EXPECT_TRUE(weighed());
    m_stranger->SetDeathDate(CDate("1600.1.1"));
    EXPECT_FALSE(weighed());
}

TEST_F(CharacterAIDataTest, TheWarTargetScoreStepsAndItsChanceAreTheSameOnEveryMachine) {
    struct SCase {
        int32_t ratio;
        int32_t score;
    } cases[] = {{6001, 10000}, {6000, 30000}, {4500, 70000}, {3001, 120000}, {2500, 70000}, {1600, 25000},
                 {1300, 10000}, {1001, 5000},  {1000, -5000}, {500, -10000},  {400, -15000}, {-1, -15000}};
    for (const SCase& c : cases) EXPECT_EQ(CCharacterAIData::WarTargetBaseScore(c.ratio), c.score) << c.ratio;

    const CDate day("1600.5.1");
    std::set<int32_t> seen;
    for (int32_t title = 0; title < 50; ++title) {
        const int32_t chance = CCharacterAIData::WarTargetChance(day, 7, title);
        EXPECT_EQ(chance, CCharacterAIData::WarTargetChance(day, 7, title));
        EXPECT_GE(chance, 0);
        EXPECT_LE(chance, 32767);
        seen.insert(chance);
    }
    EXPECT_GT(seen.size(), 40u);
    EXPECT_NE(CCharacterAIData::WarTargetChance(day, 7, 1),
              CCharacterAIData::WarTargetChance(CDate("1600.5.2"), 7, 1));
}

}  // namespace
