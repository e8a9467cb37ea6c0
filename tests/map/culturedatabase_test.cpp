// Tests of the culture database: reading the culture file, the null culture and group, lookups, the
// naming rules of a culture and bad input.
#include "source/map/culturedatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/tokenregistry.h"
#include "source/map/culture.h"
#include "source/map/culturegroup.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"

namespace {

// Two groups; "dup" is a culture key used in both.
const char* const TWO_GROUPS =
    "eastern = {\n"
    "  kanto = {\n"
    "    color = { 200 40 40 }\n"
    "    graphical_culture = nosuchgfx\n"
    "    modifier = hardy_folk\n"
    "    male_names = { a b c }\n"
    "    prefix = yes\n"
    "    male_patronym = \"no\"\n"
    "    from_dynasty_suffix = \"-ke\"\n"
    "    father_name_chance = 12\n"
    "    graphical_unit_culture = easternunits\n"
    "    clans = { Asano Kiriya \"Mori\" }\n"
    "    unknown_key = { whatever = 1 }\n"
    "  }\n"
    "  dup = { female_names = { first } }\n"
    "}\n"
    "western = {\n"
    "  dup = { female_names = { second } }\n"
    "}\n";

class CultureDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        CTokenRegistry::EnsureBuilt();
        SetLogSink(new CLineSink(&m_lines));
        m_database = CCultureDatabase::GetInstance();
    }
    void TearDown() override {
        CCultureDatabase::DestroyInstance();
        SetLogSink(nullptr);
    }
    void Read(const std::string& text) { m_database->Read(*TextParser(text)); }
    std::vector<std::string> Lines(uint32_t category) const {
        std::vector<std::string> texts;
        for (const SLogLine& line : m_lines) {
            if (line.m_category != category) continue;
            std::string text = line.m_text;
            if (!text.empty() && text.back() == '\n') text.pop_back();
            texts.push_back(text);
        }
        return texts;
    }

    std::vector<SLogLine> m_lines;
    CCultureDatabase* m_database = nullptr;
};

TEST_F(CultureDatabaseTest, AnEmptyFileLeavesTheNullGroupWithTheNullCulture) {
    Read("");
    ASSERT_EQ(1u, m_database->GetGroups().size());
    const CCultureGroup* group = m_database->GetGroups()[0].get();
    EXPECT_EQ(group, m_database->GetNullCultureGroup());
    EXPECT_FALSE(group->IsValid());
    EXPECT_EQ(0, group->GetIndex());
    EXPECT_EQ(1, group->GetCultures().GetLiveCount());
    CCulture* nullCulture = m_database->FindCulture("noculture");
    EXPECT_EQ(nullCulture, m_database->GetDefaultCulture());
    EXPECT_EQ(nullCulture, m_database->GetFirstCulture());
    EXPECT_FALSE(nullCulture->IsValid());
    EXPECT_EQ(std::vector<std::string>{"Culture Group #0 tag = noculturegroup name =  ===>noculture "},
              Lines(LOGCAT_SETUP));
}

TEST_F(CultureDatabaseTest, GroupsAndCulturesInFileOrderFirstCultureAndLookups) {
    Read(TWO_GROUPS);
    const auto& groups = m_database->GetGroups();
    ASSERT_EQ(3u, groups.size());
    EXPECT_EQ(groups[1].get(), m_database->FindCultureGroup("eastern"));
    EXPECT_EQ(2, m_database->FindCultureGroup("western")->GetIndex());
    EXPECT_EQ(groups[0].get(), m_database->FindCultureGroup("nosuchgroup"));

    CCulture* kanto = m_database->FindCulture("kanto");
    ASSERT_TRUE(kanto->IsValid());
    EXPECT_EQ(groups[1].get(), kanto->GetGroup());
    EXPECT_EQ(kanto, m_database->GetFirstCulture());
    // The null culture stays the answer of GetDefaultCulture.
    EXPECT_EQ(m_database->FindCulture("noculture"), m_database->GetDefaultCulture());
    EXPECT_EQ(m_database->GetDefaultCulture(), m_database->FindCulture("nosuchculture"));
    EXPECT_EQ(m_database->GetDefaultCulture(), m_database->FindCulture("Kanto"));  // keys are exact

    // A key used twice: the lookup finds the culture read last, both groups list theirs.
    EXPECT_EQ("second", m_database->FindCulture("dup")->GetFemaleName(0));
    EXPECT_EQ(2, groups[1]->GetCultures().GetLiveCount());
    EXPECT_EQ(1, groups[2]->GetCultures().GetLiveCount());

    EXPECT_EQ((std::vector<std::string>{"Culture Group #0 tag = noculturegroup name =  ===>noculture ",
                                        "Culture Group #1 tag = eastern name = eastern ===>kanto dup ",
                                        "Culture Group #2 tag = western name = western ===>dup "}),
              Lines(LOGCAT_SETUP));
    EXPECT_TRUE(Lines(LOGCAT_ERROR).empty());
}

TEST_F(CultureDatabaseTest, CultureFieldsAndDefaults) {
    Read(TWO_GROUPS);
    const CCulture* kanto = m_database->FindCulture("kanto");
    EXPECT_EQ(0xFFC82828u, kanto->GetColor().ToArgb());
    // Without a type of that name the look stays the default one.
    EXPECT_EQ("japanesegfx", kanto->GetGraphicalCultureName());
    EXPECT_EQ("hardy_folk", kanto->GetModifierName());
    EXPECT_TRUE(kanto->IsPrefix());
    EXPECT_EQ("no", kanto->GetMalePatronym());
    EXPECT_EQ("-ke", kanto->GetFromDynastySuffix());
    EXPECT_EQ(12, kanto->GetFatherNameChance());
    EXPECT_EQ(30, kanto->GetPaternalGrandfatherNameChance());
    EXPECT_EQ(30, kanto->GetMaternalGrandmotherNameChance());
    EXPECT_EQ("easternunits", kanto->GetGraphicalUnitCulture());
    std::vector<std::string> clans;
    for (const std::string& clan : kanto->GetClanNames()) clans.push_back(clan);
    EXPECT_EQ((std::vector<std::string>{"Asano", "Kiriya", "Mori"}), clans);

    const CCulture* dup = m_database->FindCulture("dup");
    EXPECT_TRUE(dup->GetColor().IsWhite());
    EXPECT_EQ("japanesegfx", dup->GetGraphicalCultureName());
    EXPECT_TRUE(dup->GetModifierName().empty());
    EXPECT_FALSE(dup->IsPrefix());
}

TEST_F(CultureDatabaseTest, NamesPickedModuloTheListOrTheFallback) {
    Read(TWO_GROUPS);
    const CCulture* kanto = m_database->FindCulture("kanto");
    const struct {
        int32_t n;
        const char* male;
    } cases[] = {{0, "a"}, {2, "c"}, {4, "b"}, {3000000, "a"}};
    for (const auto& c : cases) EXPECT_EQ(c.male, kanto->GetMaleName(c.n)) << c.n;
    for (int32_t n : {0, 1, 7}) EXPECT_EQ(CCulture::FALLBACK_FEMALE_NAME, kanto->GetFemaleName(n));
    EXPECT_EQ(CCulture::FALLBACK_MALE_NAME, m_database->GetDefaultCulture()->GetMaleName(5));
}

TEST_F(CultureDatabaseTest, BadStatementsAreLoggedWithFileLineAndSkipped) {
    Read(
        "plain = 5\n"
        "eastern = {\n"
        "  broken = yes\n"
        "  kanto = { father_name_chance = many male_names = { a { b } c } mother_name_chance = 7 }\n"
        "}\n"
        "} \n"
        "western = { hokuriku = { } }\n");
    ASSERT_EQ(3u, m_database->GetGroups().size());
    EXPECT_EQ("western", m_database->GetGroups()[2]->GetKey());
    const CCulture* kanto = m_database->FindCulture("kanto");
    ASSERT_TRUE(kanto->IsValid());
    EXPECT_EQ(5, kanto->GetFatherNameChance());
    EXPECT_EQ(7, kanto->GetMotherNameChance());
    EXPECT_EQ((std::vector<std::string>{"a", "c"}), kanto->GetMaleNames());
    EXPECT_FALSE(m_database->FindCulture("broken")->IsValid());
    EXPECT_TRUE(m_database->FindCulture("hokuriku")->IsValid());
    // The file's errors and those of a group's or culture's block, each with its line.
    std::string errors;
    for (uint32_t category : {LOGCAT_ERROR, LOGCAT_BRENNAGARD_ERROR}) {
        for (const std::string& line : Lines(category)) errors += line + "\n";
    }
    for (const char* fragment : {"plain", "broken", "many", "line"}) {
        EXPECT_NE(std::string::npos, errors.find(fragment)) << fragment << " in\n" << errors;
    }
}

TEST_F(CultureDatabaseTest, NameChancesAreHeldToAShareOfAHundredAndLoggedWithTheirLine) {
    Read(
        "eastern = {\n"
        "  kanto = {\n"
        "    pat_grf_name_chance = 150\n"
        "    mat_grf_name_chance = -20\n"
        "    father_name_chance = 100\n"
        "  }\n"
        "}\n");
    const CCulture* kanto = m_database->FindCulture("kanto");
    EXPECT_EQ(100, kanto->GetPaternalGrandfatherNameChance());
    EXPECT_EQ(0, kanto->GetMaternalGrandfatherNameChance());
    EXPECT_EQ(100, kanto->GetFatherNameChance());
    std::string errors;
    for (const std::string& line : Lines(LOGCAT_ERROR)) errors += line + "\n";
    EXPECT_NE(std::string::npos,
              errors.find("Number 150 of pat_grf_name_chance lies past the range of values 0 to "
                          "100, clamped to 100, in file"))
        << errors;
    EXPECT_NE(std::string::npos, errors.find(" : 3")) << errors;
    EXPECT_NE(std::string::npos, errors.find("Number -20 of mat_grf_name_chance")) << errors;
    EXPECT_EQ(std::string::npos, errors.find("father_name_chance")) << errors;
}

TEST_F(CultureDatabaseTest, ReadingAgainReplacesEverything) {
    Read(TWO_GROUPS);
    Read("northern = { ezo = { } }\n");
    EXPECT_EQ(2u, m_database->GetGroups().size());
    EXPECT_FALSE(m_database->FindCulture("kanto")->IsValid());
    EXPECT_EQ("ezo", m_database->GetFirstCulture()->GetKey());
    EXPECT_EQ(1, m_database->FindCultureGroup("northern")->GetIndex());
}

}  // namespace
