// The title, law and succession effects: who takes a title and who never loses one by them, the laws and
// succession law of a title, hereditary jobs and the owner of a province; unknown law names.
#include "source/effects/titleeffects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "source/characters/character.h"
#include "source/characters/eventscope.h"
#include "source/effects/decisiondatabase.h"
#include "source/map/province.h"
#include "source/titles/jobtitle.h"
#include "source/titles/landedtitle.h"
#include "source/titles/lawtable.h"
#include "source/titles/titledatabase.h"
#include "tests/characters/demesneworld.h"
#include "tests/effects/effectdoubles.h"
#include "tests/support/englishtexts.h"

namespace {

// Runs short script blocks against one county and two characters and checks both the tooltip line
// and the state left behind. These law groups are read through the decision database in SetUp, and
// CLawTable then finds the laws by name. Run parses a block, takes its tooltip and executes it, so
// a test can chain calls and see each start from the state the last one left. The tooltips are
// built from the texts SetUp installs, which is why the expected lines are plain English.
const char* const LAWS =
    "succession_laws = { succ_primogeniture = { } succ_feudal_elective = { } }\n"
    "laws = { crown_charters = { } }\n";

// Taro holds c_one, the county of province 1; Jiro starts without a title. The name m_heir sets up
// no kinship: he is simply the other character, to whom titles can move.
class TitleEffectsTest : public demesnetest::DemesneTest {
protected:
    // The base fixture comes first because characters and titles are added to its world. The log
    // is cleared last, so the tests that count lines see none left over from the setup.
    void SetUp() override {
        DemesneTest::SetUp();
        CDecisionDatabase::GetInstance()->ReadFile(*TextParser(LAWS));
        // The x field closes each row and the texts contain no line break themselves, so a "\n" at
        // the end of an expected tooltip was added by the effect.
        gametest::UseEnglishTexts(
            "SET_TITLE_HOLDER_GRANT_EFFECT;$CHAR$ gets $TITLE$;x\nSUCCESSION_BY;by;x\n"
            "IMPLEMENT_LAW;enact ;x\nREVOKE_LAW;repeal ;x\nGRANT_PROVINCE;owns;x\n"
            "GIVE_TITLE_EFFECT;$CHAR$ serves as $TITLE$;x\nREMOVE_TITLE_EFFECT;$CHAR$ loses $TITLE$;x\n"
            "BECOMES_INDEPENDENT_EFFECT;free;x\nBECOMES_LIEGE_EFFECT;serves $LIEGE$;x\n"
            "GAIN_ALL_OCCUPIED_TITLES_EFFECT;from $HOLDER$;x\nCROWN_INVESTITURE;crown;x\n"
            "CHURCH_INVESTITURE;church;x\nFREE_INVESTITURE;free;x\n");
        m_lord = AddCharacter(1, "Taro");
        m_heir = AddCharacter(2, "Jiro");
        m_county = Title("c_one", 2, 1);
        Give(m_county, m_lord);
        m_log.clear();
    }
    // The provinces go last, so they outlive the base fixture's clean-up.
    void TearDown() override {
        gametest::DropEnglishTexts();
        CDecisionDatabase::DestroyInstance();
        DemesneTest::TearDown();
        m_provinces.clear();
    }

    // The tooltip must be taken before the block runs, because it describes a change still to
    // come. The first add_law = crown_charters gives an "enact" line; taken afterwards it would be
    // empty, as it is when the county already has the law.
    static std::string Run(const std::string& text, CEventScope& scope) {
        std::unique_ptr<CEffect> block = CEffect::ReadBlock(*TextParser(text));
        const std::string line = block->GetTooltip(scope);
        block->Execute(scope);
        return line;
    }
    // Holds the county and no character, so an effect that needs a person has to get him through
    // root or from.
    CEventScope TitleScope() const {
        CEventScope scope;
        scope.SetTitle(m_county);
        return scope;
    }

    CCharacter* m_lord = nullptr;
    CCharacter* m_heir = nullptr;
    CLandedTitle* m_county = nullptr;
};

TEST_F(TitleEffectsTest, ATitleGoesToTheNamedCharacterAndIsNeverVacated) {
    CEventScope root = effecttest::OnCharacter(m_heir);
    CEventScope title = TitleScope();
    title.SetRoot(root);
    // A title scope holds no character: yes, no and a scope word whose scope is empty leave the holder.
    for (const char* effect : {"inherit_title = yes", "gain_title = no", "grant_title = from"}) {
        SCOPED_TRACE(effect);
        CEventScope nobody;
        // An empty from scope makes "grant_title = from" name nobody; the other two effects do not
        // look at it.
        title.SetFrom(nobody);
        EXPECT_EQ(Run(effect, title), "");
        EXPECT_EQ(m_county->GetHolder(), m_lord);
    }
    EXPECT_EQ(Run("grant_title = root", title), m_heir->GetFullName() + " gets " + m_county->GetName());
    EXPECT_EQ(m_county->GetHolder(), m_heir);
}

TEST_F(TitleEffectsTest, SuccessionAndLawsChangeTheTitlesLaws) {
    CEventScope title = TitleScope();
    const CLaw* charters = CLawTable::FindValid("crown_charters");
    // The rows are one sequence on the same county, so their order matters. LAWS does not list
    // gavelkind, so row two keeps the feudal elective law set by row one. Adding the charters a
    // second time, or revoking them once they are gone, gives no line and changes nothing. The
    // \xA7Y and \xA7W around a law's name are markup; the hex escape ends there because neither Y
    // nor W is a hex digit.
    const struct {
        const char* effect;
        const char* line;
        int32_t succession;
        bool charters;
    } cases[] = {
        {"succession = feudal_elective", "by feudal_elective\n", CLandedTitle::LAW_FEUDAL_ELECTIVE, false},
        {"succession = gavelkind", "", CLandedTitle::LAW_FEUDAL_ELECTIVE, false},
        {"succession = primogeniture", "by primogeniture\n", CLandedTitle::LAW_PRIMOGENITURE, false},
        {"add_law = crown_charters", "enact '\xA7Ycrown_charters\xA7W'\n", CLandedTitle::LAW_PRIMOGENITURE,
         true},
        {"add_law = crown_charters", "", CLandedTitle::LAW_PRIMOGENITURE, true},
        {"revoke_law = crown_charters", "repeal '\xA7Ycrown_charters\xA7W'\n",
         CLandedTitle::LAW_PRIMOGENITURE, false},
        {"revoke_law = crown_charters", "", CLandedTitle::LAW_PRIMOGENITURE, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.effect);
        EXPECT_EQ(Run(c.effect, title), c.line);
        EXPECT_EQ(m_county->GetSuccessionLaw(), c.succession);
        EXPECT_EQ(m_county->HasLaw(charters), c.charters);
    }
}

TEST_F(TitleEffectsTest, UnknownLawsAreLoggedAndScopesWithoutATitleChangeNothing) {
    CEventScope title = TitleScope();
    const size_t laws = m_county->GetLaws().size();
    std::unique_ptr<CEffect> unknown = CEffect::ReadBlock(*TextParser("\n\nadd_law = tea_ceremony_law"));
    // Executing twice and then asking for the tooltip shows that repeated use does not repeat the
    // message.
    unknown->Execute(title);
    unknown->Execute(title);
    EXPECT_EQ(unknown->GetTooltip(title), "");
    // Logged once, with the place it was read at.
    EXPECT_EQ(CountLinesContaining(m_log, "Unknown law 'tea_ceremony_law' in "), 1);
    EXPECT_EQ(CountLinesContaining(m_log, " : 3"), 1);
    EXPECT_EQ(m_county->GetLaws().size(), laws);
    // A law named before its group is read is found when the effect runs.
    std::unique_ptr<CEffect> later = CEffect::ReadBlock(*TextParser("add_law = tea_law"));
    CDecisionDatabase::GetInstance()->ReadFile(*TextParser("laws = { tea_law = { } }\n"));
    later->Execute(title);
    EXPECT_TRUE(m_county->HasLaw(CLawTable::FindValid("tea_law")));
    CEventScope lord = effecttest::OnCharacter(m_lord);
    // In a character scope the succession line is still shown, while add_law and gain_title stay
    // silent. The two checks that follow make sure the shared null title, which stands in where a
    // scope has none, took on neither law.
    EXPECT_EQ(Run("succession = feudal_elective\nadd_law = crown_charters\ngain_title = yes", lord),
              "by feudal_elective\n");
    EXPECT_EQ(GetNullLandedTitle()->GetLaws().size(), 0u);
    EXPECT_EQ(GetNullLandedTitle()->GetSuccessionLaw(), CLandedTitle::LAW_PRIMOGENITURE);
}

TEST_F(TitleEffectsTest, HereditaryJobsAreSwitchedOnAndOff) {
    CEventScope title = TitleScope();
    Run("set_hereditary_job = { title = job_chancellor status = yes }", title);
    // The same job with its keys in the other order: both orders are accepted, and the job is
    // listed once, not twice.
    Run("set_hereditary_job = { status = yes title = job_chancellor }", title);
    EXPECT_EQ(m_county->GetHereditary(), std::vector<std::string>{"job_chancellor"});
    Run("set_hereditary_job = { title = job_chancellor status = no }", title);
    EXPECT_TRUE(m_county->GetHereditary().empty());
}

TEST_F(TitleEffectsTest, AProvinceOwnerIsSetOnlyForAProvinceOfTheTable) {
    // The numbers 0, 99 and -1 are tried first and must leave no line and no change. For province
    // 1 the owner is the holder of its county, so making Jiro the owner moves c_one to him.
    CEventScope heir = effecttest::OnCharacter(m_heir);
    for (const char* effect :
         {"set_province_owner = 0", "set_province_owner = 99", "set_province_owner = -1"}) {
        EXPECT_EQ(Run(effect, heir), "") << effect;
    }
    EXPECT_EQ(m_county->GetHolder(), m_lord);
    EXPECT_EQ(Run("set_province_owner = 1", heir), "owns \n");
    EXPECT_EQ(m_county->GetHolder(), m_heir);
    // The owner himself changes nothing but still sees the line.
    EXPECT_EQ(Run("set_province_owner = 1", heir), "owns \n");
    EXPECT_EQ(m_county->GetHolder(), m_heir);
}

TEST_F(TitleEffectsTest, JobTitlesAreGivenAndTakenAndALandedTitleFallsVacantWhoeverHoldsIt) {
    GetTitleDatabase()->ReadJobTitles(*TextParser("job_marshal = { }\njob_steward = { }\n"));
    const CJobTitle* marshal = GetTitleDatabase()->GetJobTitle("job_marshal");
    m_heir->SetEmployer(m_lord);
    m_heir->SetHost(m_lord);
    CEventScope heir = effecttest::OnCharacter(m_heir);
    const std::string name = m_heir->GetFullName();
    EXPECT_EQ(Run("give_job_title = job_marshal", heir), name + " serves as " + marshal->GetLocalizedName());
    EXPECT_EQ(m_heir->GetJobTitle(), marshal);
    // The key only chooses the job branch: whatever job he holds goes.
    Run("remove_title = job_steward", heir);
    // Having no job is expressed by an invalid job title object, not a null pointer, so the result
    // can be dereferenced; the vacant county's holder below works the same way.
    EXPECT_FALSE(m_heir->GetJobTitle()->IsValid());
    // The heir's scope vacates the lord's county.
    EXPECT_EQ(Run("remove_title = c_one", heir), name + " loses " + m_county->GetName());
    EXPECT_FALSE(m_county->GetHolder()->IsValid());
    // Keys that name nothing: no line, no change, logged once with their line.
    std::unique_ptr<CEffect> unknown =
        CEffect::ReadBlock(*TextParser("give_job_title = job_nobody\n\nremove_title = c_nowhere"));
    EXPECT_EQ(unknown->GetTooltip(heir), "");
    unknown->Execute(heir);
    EXPECT_EQ(CountLinesContaining(m_log, "Unknown job title 'job_nobody' in "), 1);
    EXPECT_EQ(CountLinesContaining(m_log, "Unknown title 'c_nowhere' in "), 1);
    EXPECT_EQ(CountLinesContaining(m_log, " : 3"), 1);
    // Without a character nothing changes.
    CEventScope nobody;
    Run("give_job_title = job_marshal", nobody);
    // The null character is shared by all empty scopes; a job stored on it would show up wherever
    // a character is missing.
    EXPECT_FALSE(GetNullCharacter()->GetJobTitle()->IsValid());
}

TEST_F(TitleEffectsTest, ADefactoLiegeIsTheNamedScopesCharacterOrTheTitlesLivingHolder) {
    // Taro gets a title created with rank 3 and Jiro a county of rank 2, so the liege stands above
    // the man who is to serve him.
    Give(Title("d_big", 3, 0), m_lord);
    Give(Title("c_two", 2, 2), m_heir);
    CEventScope root = effecttest::OnCharacter(m_lord);
    CEventScope heir = effecttest::OnCharacter(m_heir);
    heir.SetRoot(root);
    EXPECT_EQ(Run("set_defacto_liege = root", heir), "serves \xA7Y" + m_lord->GetFullName() + "\xA7W\n");
    EXPECT_EQ(m_heir->GetLiege(), m_lord);
    // Naming himself reads as independence (the realm code keeps a count that names himself where he is).
    EXPECT_EQ(Run("set_defacto_liege = this", heir), "free\n");
    // The title's holder, unless he died.
    CCharacter* dead = AddCharacter(3, "Saburo");
    Give(Title("d_dead", 3, 0), dead);
    dead->SetDeathDate(CDate("1500.1.1"));
    EXPECT_EQ(Run("set_defacto_liege = d_dead", heir), "");
    EXPECT_EQ(m_heir->GetLiege(), m_lord);
    CEventScope nobody;
    // Here c_one has a living holder, Taro, but the scope has no character to put under him.
    EXPECT_EQ(Run("set_defacto_liege = c_one", nobody), "");
}

TEST_F(TitleEffectsTest, TheOccupiedTitleOfTheNamedCharacterGoesToTheScopesCharacter) {
    CEventScope from = effecttest::OnCharacter(m_lord);
    CEventScope heir = effecttest::OnCharacter(m_heir);
    heir.SetFrom(from);
    EXPECT_EQ(Run("gain_all_occupied_titles = from", heir), "from \xA7Y" + m_lord->GetFullName() + "\xA7W\n");
    EXPECT_EQ(m_county->GetHolder(), m_heir);
    CEventScope lord = effecttest::OnCharacter(m_lord);
    // The value is now a title key instead of a scope word. The county has been Jiro's since the
    // first half, so this run brings it back to Taro.
    Run("gain_all_occupied_titles = c_one", lord);
    EXPECT_EQ(m_county->GetHolder(), m_lord);
}

TEST_F(TitleEffectsTest, InvestitureIsCrownChurchOrFree) {
    CEventScope title = TitleScope();
    // The rows run on the same county, so each choice must also clear the one before: "head" drops
    // the king flag set by the first row, and "yes" drops the head flag, leaving neither.
    const struct {
        const char* effect;
        const char* line;
        bool king;
        bool head;
    } cases[] = {
        {"set_investiture = king", "crown", true, false},
        {"set_investiture = head", "church", false, true},
        {"set_investiture = yes", "free", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.effect);
        EXPECT_EQ(Run(c.effect, title), c.line);
        EXPECT_EQ(m_county->HasKingInvestiture(), c.king);
        EXPECT_EQ(m_county->HasHeadInvestiture(), c.head);
    }
}

}  // namespace
