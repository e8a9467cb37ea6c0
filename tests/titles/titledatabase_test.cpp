// The title database: the landed, job and minor title files read from small fixtures, lookups and the
// null titles, the kinds, and the log of bad input.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "brennagardlib/script/tokenregistry.h"
#include "source/characters/character.h"
#include "source/characters/characteraction.h"
#include "source/characters/characteractiondatabase.h"
#include "source/titles/jobtitle.h"
#include "source/titles/landedtitle.h"
#include "source/titles/minortitle.h"
#include "source/titles/titledatabase.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"

namespace {

std::string FixturePath(const char* name) {
    return std::string(BRENNAGARD_SOURCE_DIR) + "/tests/fixtures/titles/" + name;
}

class TitleDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        CTokenRegistry::EnsureBuilt();
        SetLogSink(new CLineSink(&m_lines));
    }
    void TearDown() override {
        DestroyTitleDatabase();
        SetLogSink(nullptr);
    }
    // Reads a fixture file with one of the database's readers.
    void Read(const char* name, void (CTitleDatabase::*reader)(CParser&)) {
        CParser parser(new CTextLexer(FixturePath(name)), "UNNAMED_SESSION", true);
        (GetTitleDatabase()->*reader)(parser);
    }
    std::vector<std::string> Lines(uint32_t category) const { return TextsOfCategory(m_lines, category); }
    CLandedTitle* Landed(const char* key) const { return GetTitleDatabase()->GetLandedTitle(key); }

    std::vector<SLogLine> m_lines;
};

TEST_F(TitleDatabaseTest, LandedTitlesTakeTheirTierFromTheKeyAndNestInTheirLieges) {
    Read("landed_titles.txt", &CTitleDatabase::ReadLandedTitles);
    const struct {
        const char* key;
        int32_t tier;
        const char* deJureLiege;
    } cases[] = {
        {"e_realm", 5, "---"},    {"k_north", 4, "e_realm"}, {"d_hills", 3, "k_north"},
        {"c_pass", 2, "d_hills"}, {"b_fort", 2, "d_hills"},  {"x_plain", 2, "k_south"},
        {"c_lone", 2, "---"},     {"mx", 2, "---"},
    };
    for (const auto& c : cases) {
        CLandedTitle* title = Landed(c.key);
        ASSERT_TRUE(title->IsValid()) << c.key;
        EXPECT_EQ(title->GetTier(), c.tier) << c.key;
        EXPECT_EQ(title->GetDeJureLiege()->GetTag(), c.deJureLiege) << c.key;
    }
    // The vassals in file order; the top de jure title of each is the empire, of the empire itself.
    const std::vector<CLandedTitle*> hills = {Landed("c_pass"), Landed("b_fort")};
    EXPECT_EQ(Landed("d_hills")->GetDeJureVassals(), hills);
    EXPECT_EQ(Landed("b_fort")->GetTopDeJureTitle(), Landed("e_realm"));
    EXPECT_EQ(Landed("e_realm")->GetTopDeJureTitle(), Landed("e_realm"));
    // "oddly" is no title key: it is an unknown field of k_south, not a title.
    EXPECT_FALSE(Landed("oddly")->IsValid());
}

TEST_F(TitleDatabaseTest, ANestedTitleWithoutColourTakesItsLiegesColour) {
    Read("landed_titles.txt", &CTitleDatabase::ReadLandedTitles);
    const CColor red(1, 0, 0, 1);
    EXPECT_EQ(Landed("e_realm")->GetColor(), red);
    EXPECT_EQ(Landed("k_north")->GetColor(), red);
    // A title takes the colour its liege has when the title's own block ends, and a liege without a
    // colour of its own takes its liege's only after its block: below such a liege, the liege's own hue.
    auto hueOf = [&](const char* key, int32_t tier) {
        return CLandedTitle("again", Landed(key)->GetIndex(), tier).GetColor();
    };
    EXPECT_EQ(Landed("d_hills")->GetColor(), hueOf("k_north", 4));
    EXPECT_EQ(Landed("b_fort")->GetColor(), hueOf("d_hills", 3));
    EXPECT_EQ(Landed("c_pass")->GetColor(), CColor(0, 0, 1, 1));
    EXPECT_EQ(Landed("x_plain")->GetColor(), CColor(0, 1, 0, 1));
    EXPECT_TRUE(Landed("c_pass")->IsColorRead());
    EXPECT_FALSE(Landed("b_fort")->IsColorRead());
    // A top-level title without a colour keeps its random hue, the same for the same index every time.
    const CColor hue = Landed("mx")->GetColor();
    EXPECT_LE(std::max({hue.GetRed(), hue.GetGreen(), hue.GetBlue()}), 0.99f);
    EXPECT_EQ(CLandedTitle("again", Landed("mx")->GetIndex(), 2).GetColor(), hue);
}

TEST_F(TitleDatabaseTest, LookupsByKeyAndIndexAndTheirNullTitles) {
    Read("landed_titles.txt", &CTitleDatabase::ReadLandedTitles);
    const CTitleDatabase& database = *GetTitleDatabase();
    const std::vector<CLandedTitle*>& list = database.GetLandedTitles();
    ASSERT_GT(list.size(), 2u);
    EXPECT_EQ(list[0], GetNullLandedTitle());
    for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i]->GetIndex(), static_cast<int32_t>(i));
    // Both entries of a key stay in the list; the later one wins the lookup (dignity clamped when read).
    int lone = 0;
    for (const CLandedTitle* title : list) lone += title->GetTag() == "c_lone";
    EXPECT_EQ(lone, 2);
    EXPECT_EQ(Landed("c_lone")->GetDignity(), 0);
    EXPECT_EQ(database.GetLandedTitleByIndex(Landed("c_lone")->GetIndex() - 1)->GetDignity(), 900);
    // Failed lookups answer the null titles of each kind.
    for (int32_t index : {-1, static_cast<int32_t>(list.size()), 0})
        EXPECT_EQ(database.GetLandedTitleByIndex(index), GetNullLandedTitle()) << index;
    EXPECT_EQ(Landed("e_nowhere"), GetNullLandedTitle());
    EXPECT_EQ(database.GetJobTitle("job_nowhere"), GetNullJobTitle());
    EXPECT_EQ(database.GetMinorTitle("title_nowhere"), GetNullMinorTitle());
    EXPECT_EQ(GetNullLandedTitle()->GetDeJureLiege(), GetNullLandedTitle());
    EXPECT_FALSE(GetNullLandedTitle()->GetLiegeTitle()->IsValid());
}

// The landed name table grows as titles are made: thousands of tags, some made twice and some generated,
// are each found as the title made last under them, before and after the generated ones are dropped and
// after the database is cleared.
TEST_F(TitleDatabaseTest, ThousandsOfLandedTitlesAreFoundByTagAsTheTableGrows) {
    CTitleDatabase& database = *GetTitleDatabase();
    constexpr int COUNT = 3000;
    std::vector<CLandedTitle*> first;
    for (int i = 0; i < COUNT; ++i)
        first.push_back(database.CreateLandedTitle("c_grow" + std::to_string(i), 1, nullptr));
    // Every tenth tag made again, and a generated title from every seventh.
    std::vector<CLandedTitle*> again(COUNT, nullptr);
    for (int i = 0; i < COUNT; i += 10)
        again[i] = database.CreateLandedTitle("c_grow" + std::to_string(i), 1, nullptr);
    std::vector<CLandedTitle*> generated;
    for (int i = 0; i < COUNT; i += 7) generated.push_back(database.CreateLandedTitleFrom(*first[i], "_gen"));
    for (int i = 0; i < COUNT; ++i) {
        const std::string tag = "c_grow" + std::to_string(i);
        ASSERT_EQ(database.GetLandedTitle(tag), again[i] ? again[i] : first[i]) << tag;
    }
    for (size_t g = 0; g < generated.size(); ++g)
        ASSERT_EQ(database.GetLandedTitle("c_grow" + std::to_string(7 * g) + "_gen"), generated[g]);
    EXPECT_EQ(database.GetLandedTitle("c_grow" + std::to_string(COUNT)), GetNullLandedTitle());

    database.DropGeneratedTitles();
    EXPECT_EQ(database.GetLandedTitle("c_grow0_gen"), GetNullLandedTitle());
    EXPECT_EQ(database.GetLandedTitle("c_grow10"), again[10]);
    EXPECT_EQ(database.GetLandedTitle("c_grow11"), first[11]);

    database.Clear();
    EXPECT_EQ(database.GetLandedTitle("c_grow11"), GetNullLandedTitle());
    EXPECT_EQ(database.GetLandedTitle(GetNullLandedTitle()->GetTag()), GetNullLandedTitle());
    CLandedTitle* made = database.CreateLandedTitle("c_grow11", 1, nullptr);
    EXPECT_EQ(database.GetLandedTitle("c_grow11"), made);
}

TEST_F(TitleDatabaseTest, BadStatementsAreLoggedWithFileAndLineAndSkipped) {
    Read("landed_titles.txt", &CTitleDatabase::ReadLandedTitles);
    const std::vector<std::string> errors = Lines(LOGCAT_ERROR);
    auto logged = [&](const std::string& a, const std::string& b) {
        for (const std::string& line : errors)
            if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(logged("Unknown field 'bad_key_here' in file ", "landed_titles.txt, line 10"));
    EXPECT_TRUE(logged("Unknown field 'oddly'", ", line 15"));
    EXPECT_TRUE(logged("Malformed token: lonely_statement, near line: 20", "landed_titles.txt"));
    // The plain number inside a title block is accepted silently; what follows the errors is read.
    for (const std::string& line : errors) EXPECT_EQ(line.find("12"), std::string::npos) << line;
    EXPECT_TRUE(Landed("mx")->IsValid());
    // One Setup line per title from index 0, the null title first.
    const std::vector<std::string> setup = Lines(LOGCAT_SETUP);
    ASSERT_EQ(setup.size(), GetTitleDatabase()->GetLandedTitles().size());
    EXPECT_EQ(setup[0], "Landed Title #0 tag = --- name = ---\n");
    EXPECT_EQ(setup[1], "Landed Title #1 tag = e_realm name = e_realm\n");
}

TEST_F(TitleDatabaseTest, JobTitlesReadTheirKeysAndTheLastViceroyWins) {
    // The job actions are read before the job titles, whose `action` keys name them.
    CCharacterActionDatabase::GetInstance()->Load(
        *TextParser("sow_dissent = { abroad = yes }", "job_actions.txt"));
    m_lines.clear();
    Read("job_titles.txt", &CTitleDatabase::ReadJobTitles);
    const CTitleDatabase& database = *GetTitleDatabase();
    const struct {
        const char* key;
        int32_t attribute;
    } attributes[] = {{"job_a", 0}, {"job_b", 2}, {"job_c", 3}};
    for (const auto& c : attributes)
        EXPECT_EQ(database.GetJobTitle(c.key)->GetAttribute(), c.attribute) << c.key;
    const CJobTitle* b = database.GetJobTitle("job_b");
    EXPECT_EQ(b->GetActionNames(), (std::vector<std::string>{"spy_on_clan", "sow_dissent"}));
    EXPECT_EQ(b->GetOpinionEffect(), 4);
    const CJobTitle* c = database.GetJobTitle("job_c");
    EXPECT_TRUE(c->CanLeadTroops());
    EXPECT_TRUE(c->IsMarshal());
    EXPECT_EQ(database.GetViceroyTitle(), c);
    // Only the action the table has is kept; the other one is logged.
    ASSERT_EQ(b->GetActions().size(), 1u);
    EXPECT_EQ(b->GetActions()[0], CCharacterActionDatabase::GetInstance()->Find("sow_dissent"));
    const std::vector<std::string> errors = Lines(LOGCAT_ERROR);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Invalid Job Action: 'spy_on_clan' in job_b, in file"), std::string::npos)
        << errors[0];
    EXPECT_NE(errors[0].find("job_titles.txt : 2"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("'juggling'"), std::string::npos);
    CCharacterActionDatabase::GetInstance()->Load(*TextParser("", "job_actions.txt"));
    // The log starts with the null job title: empty tag, the "NO_TITLE" text.
    EXPECT_EQ(Lines(LOGCAT_SETUP)[0], "Job Title #0 tag =  name = NO_TITLE\n");

    // Read again without a viceroy: the titles are replaced and the viceroy is the null job title.
    CParser parser(new CTextLexer(FixturePath("minor_titles.txt")), "UNNAMED_SESSION", true);
    GetTitleDatabase()->ReadJobTitles(parser);
    EXPECT_EQ(database.GetViceroyTitle(), GetNullJobTitle());
    EXPECT_FALSE(database.GetJobTitle("job_c")->IsValid());
    EXPECT_EQ(database.GetJobTitles().size(), 3u);
}

TEST_F(TitleDatabaseTest, MinorTitlesAndTheRegent) {
    EXPECT_EQ(GetTitleDatabase()->GetRegentTitle(), GetNullMinorTitle());
    Read("minor_titles.txt", &CTitleDatabase::ReadMinorTitles);
    const CMinorTitle* a = GetTitleDatabase()->GetMinorTitle("title_a");
    EXPECT_EQ(GetTitleDatabase()->GetRegentTitle(), a);
    EXPECT_EQ(a->GetGrantLimit(), 12);
    EXPECT_TRUE(a->IsRealmInName());
    const CMinorTitle* b = GetTitleDatabase()->GetMinorTitle("title_b");
    EXPECT_TRUE(b->IsAuto() && b->IsSpouseContext() && !b->IsRegent());
    EXPECT_EQ(Lines(LOGCAT_SETUP)[0], "Minor Title #0 tag =  name = NO_TITLE\n");
    // The automatic ones are listed apart, in the order read; a reading replaces the list.
    EXPECT_EQ(GetTitleDatabase()->GetAutoMinorTitles(),
              (std::vector<CMinorTitle*>{GetTitleDatabase()->GetMinorTitle("title_b")}));
    GetTitleDatabase()->ReadMinorTitles(
        *TextParser("m_1 = { auto = yes }\nm_2 = { }\nm_3 = { auto = yes }\n"));
    EXPECT_EQ(GetTitleDatabase()->GetAutoMinorTitles(),
              (std::vector<CMinorTitle*>{GetTitleDatabase()->GetMinorTitle("m_1"),
                                         GetTitleDatabase()->GetMinorTitle("m_3")}));
    EXPECT_TRUE(CCharacter::HasAutoMinorTitles());
    GetTitleDatabase()->ReadMinorTitles(*TextParser("m_4 = { }\n"));
    EXPECT_TRUE(GetTitleDatabase()->GetAutoMinorTitles().empty());
    EXPECT_FALSE(CCharacter::HasAutoMinorTitles());
}

TEST_F(TitleDatabaseTest, EachKindAnswersItsKindTests) {
    const CTitle plain("plain", 1);
    const CJobTitle job("job", 1);
    const CMinorTitle minor("minor", 1);
    const CLandedTitle landed("c_land", 1, 2);
    const struct {
        const CTitle* title;
        bool valid, isJob, isMinor, isLanded;
    } cases[] = {
        {&plain, true, false, false, false},
        {&job, true, true, false, false},
        {GetNullJobTitle(), false, true, false, false},
        {&minor, true, false, true, false},
        {GetNullMinorTitle(), false, false, true, false},
        {&landed, true, false, false, true},
        {GetNullLandedTitle(), false, false, false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.title->IsValid(), c.valid) << c.title->GetTag();
        EXPECT_EQ(c.title->IsJobTitle(), c.isJob) << c.title->GetTag();
        EXPECT_EQ(c.title->IsMinorTitle(), c.isMinor) << c.title->GetTag();
        EXPECT_EQ(c.title->IsLandedTitle(), c.isLanded) << c.title->GetTag();
    }
}

}  // namespace
