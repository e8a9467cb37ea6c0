// The family, court and opinion effects: marriages and partings, prison, moves between courts, new
// courtiers, names, opinion modifiers given and taken, bad names in their blocks, and the null character
// that none of them may change.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/random.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/characters/eventscope.h"
#include "source/characters/opinionmodifierentrylist.h"
#include "source/effects/effect.h"
#include "source/titles/dynasty.h"
#include "source/titles/dynastydatabase.h"
#include "source/titles/opinionmodifierdatabase.h"
#include "source/titles/opinionmodifierentry.h"
#include "tests/characters/demesneworld.h"
#include "tests/effects/effectdoubles.h"
#include "tests/support/englishtexts.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"

namespace {

// Runs script blocks given as text and compares the tooltip and what the characters hold
// afterwards. Run is the common path: it reads the block, builds the scopes, takes the tooltip and
// executes. The fixture sets up two courts with a married lord each, and the log shows which names
// could not be resolved. The dynasty tests reuse all this and add a father and two dynasties.
// These texts are the templates behind the expected tooltips, so rewording one changes those
// strings.
const char* const TEXTS =
    "MARRIAGEEFFECT;$WHO$ marries $SPOUSE$;x\n"
    "DIVORCEEFFECT;$WHO$ parts from $SPOUSE$;x\n"
    "CHARIMPRISONEFFECT;is imprisoned;x\n"
    "CHARRELEASEEFFECT;is released;x\n"
    "MOVE_CHARACTER;$WHO$ moves to $WHERE$;x\n"
    "SET_NAME_EFFECT;$OLD_NAME$ is now $NEW_NAME$;x\n"
    "OPINION_CHANGE;$ACTIVE$ of $PASSIVE$: $MUCH$;x\n";

// One modifier lies above zero, one below and one at zero, because an opinion line marks each
// differently: \xA7G+20, \xA7R-30 and a 0 with no marker in front.
const char* const MODIFIERS =
    "opinion_grateful = { opinion = 20 months = 12 }\n"
    "opinion_insulted = { opinion = -30 }\n"
    "opinion_indifferent = { opinion = 0 }\n";

// A daimyo P1 (county of province 1) married to P2; P3 and P4 serve at his court; P5 is a lord of his own
// (county of province 2) married to P6.
class FamilyEffectsTest : public demesnetest::DemesneTest {
protected:
    void SetUp() override {
        DemesneTest::SetUp();
        gametest::UseEnglishTexts(TEXTS);
        GetOpinionModifierDatabase()->ReadOpinionModifiersFile(*TextParser(MODIFIERS));
        m_daimyo = Person(1, "1560.1.1", nullptr);
        m_wife = Person(2, "1565.1.1", nullptr, true);
        m_retainer = Person(3, "1580.1.1", nullptr);
        m_maid = Person(4, "1582.1.1", nullptr, true);
        m_lord = Person(5, "1562.1.1", nullptr);
        m_lady = Person(6, "1570.1.1", nullptr, true);
        Give(Title("c_one", 2, 1), m_daimyo);
        Give(Title("c_two", 2, 2), m_lord);
        // Each ruler is his own employer and host as well. The test of the ruler who stays
        // compares his employer with himself.
        for (CCharacter* person : {m_daimyo, m_wife, m_retainer, m_maid}) Serve(person, m_daimyo);
        for (CCharacter* person : {m_lord, m_lady}) Serve(person, m_lord);
        Wed(m_daimyo, m_wife);
        Wed(m_lord, m_lady);
        // Drops whatever was logged while the world was built, so that tests expecting an exact
        // number of errors count only their own.
        m_log.clear();
    }
    void TearDown() override {
        gametest::DropEnglishTexts();
        DemesneTest::TearDown();
    }

    // Sets employer and host alike, so a person lives at the court he serves. The prison test
    // depends on that host being the daimyo.
    static void Serve(CCharacter* person, CCharacter* employer) {
        person->SetEmployer(employer);
        person->SetHost(employer);
    }
    // Enters the marriage on both characters, since the tests and the effects look at it from
    // either side.
    static void Wed(CCharacter* a, CCharacter* b) {
        a->AddSpouse(b);
        b->AddSpouse(a);
    }
    // Runs the block on a scope of the character whose FROM and ROOT are a scope of `from`; answers the
    // tooltip shown before it ran.
    std::string Run(const std::string& text, CCharacter* character, CCharacter* from = nullptr) {
        std::unique_ptr<CEffect> block = CEffect::ReadBlock(*TextParser(text));
        // With no second character, FROM and ROOT hold the null character and are not left unset.
        // Both link to this one object, so from and root name the same person in a block, and it
        // has to live until the block has run.
        CEventScope other = effecttest::OnCharacter(from ? from : GetNullCharacter());
        CEventScope scope = effecttest::OnCharacter(character);
        scope.SetDate(m_state->GetDate());
        scope.SetFrom(other);
        scope.SetRoot(other);
        // Has to come before Execute, because the line depends on the state that the effect is
        // about to change: prisoner = yes gives a line for a free P3 but an empty string once he
        // is imprisoned.
        const std::string tooltip = block->GetTooltip(scope);
        block->Execute(scope);
        return tooltip;
    }
    // Keeps only the error category, so messages of other kinds do not disturb the counts. The
    // list is built anew on each call and reflects the log at that moment.
    std::vector<std::string> Errors() const { return TextsOfCategory(m_log, LOGCAT_ERROR); }
    // The expiries of the holder's entries towards the other, in order.
    static std::vector<CDate> Opinions(const CCharacter* holder, CCharacter* towards) {
        std::vector<CDate> expiries;
        const auto& lists = holder->GetOpinionModifiers();
        const auto it = lists.find(towards);
        // Having no list towards the other counts as having no entries, so callers need not tell
        // the two apart. The result has one date per entry, which lets its size serve as the
        // number of entries.
        if (it == lists.end()) return expiries;
        for (const COpinionModifierEntry* entry : it->second->GetEntries())
            expiries.push_back(entry->GetExpiry());
        return expiries;
    }

    CCharacter* m_daimyo = nullptr;
    CCharacter* m_wife = nullptr;
    CCharacter* m_retainer = nullptr;
    CCharacter* m_maid = nullptr;
    CCharacter* m_lord = nullptr;
    CCharacter* m_lady = nullptr;
};

TEST_F(FamilyEffectsTest, AMarriedWomanIsPartedFirstWhileTheManKeepsHisWife) {
    const std::string tooltip = Run("add_spouse = from", m_daimyo, m_lady);
    EXPECT_EQ(tooltip, "P1 marries P6");
    EXPECT_FALSE(m_lord->IsMarried());
    EXPECT_FALSE(m_lady->GetSpouses().Contains(m_lord));
    // P2 and P6 together: the new marriage is added to the man's, while for P6 the one with P5 has
    // ended on both sides.
    EXPECT_EQ(m_daimyo->CountLivingSpouses(), 2);
    EXPECT_EQ(m_lady->GetCurrentSpouse(), m_daimyo);
}

TEST_F(FamilyEffectsTest, AnIdNamesTheSpouseAndAnUnknownIdIsLoggedWithItsPlace) {
    Run("add_spouse = 4", m_retainer);
    EXPECT_EQ(m_retainer->GetCurrentSpouse(), m_maid);
    EXPECT_TRUE(Errors().empty());

    Run("add_spouse = 1234", m_lord);
    // A spouse that cannot be found leaves the existing marriage alone: P5 is not parted from P6
    // first.
    EXPECT_EQ(m_lord->GetCurrentSpouse(), m_lady);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("1234"), std::string::npos) << Errors()[0];
    EXPECT_NE(Errors()[0].find(" : 1"), std::string::npos) << Errors()[0];
}

TEST_F(FamilyEffectsTest, RemoveSpouseIgnoresItsValue) {
    EXPECT_EQ(Run("remove_spouse = no", m_daimyo), "P1 parts from P2");
    EXPECT_FALSE(m_daimyo->IsMarried());
    EXPECT_FALSE(m_wife->IsMarried());
    // The first run parted the couple although it said no, so by now there is no spouse to name
    // and the line is empty.
    EXPECT_EQ(Run("remove_spouse = yes", m_daimyo), "");
}

TEST_F(FamilyEffectsTest, PrisonChangesOnlyAFreeOrAnImprisonedCharacter) {
    struct SCase {
        const char* m_effect;
        bool m_prisonerBefore;
        bool m_prisonerAfter;
        const char* m_tooltip;
    };
    // A line is expected only where the state really changes. These lines end in a newline from
    // the effect itself, as the templates above have none.
    const SCase cases[] = {
        {"prisoner = yes", false, true, "P3 is imprisoned\n"},
        {"prisoner = yes", true, true, ""},
        {"prisoner = no", true, false, "P3 is released\n"},
        {"prisoner = no", false, false, ""},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(std::string(test.m_effect) +
                     (test.m_prisonerBefore ? " on a prisoner" : " on a free man"));
        // The same P3 passes through all rows, so his state is set for each one and not inherited
        // from the row before.
        if (test.m_prisonerBefore) {
            m_retainer->Imprison(m_daimyo);
        } else {
            m_retainer->ReleaseFromPrison();
        }
        EXPECT_EQ(Run(test.m_effect, m_retainer), test.m_tooltip);
        EXPECT_EQ(m_retainer->IsPrisoner(), test.m_prisonerAfter);
        // His captor is the daimyo at whose court he already lives, so neither imprisonment nor
        // release may move him elsewhere.
        EXPECT_EQ(m_retainer->GetHost(), m_daimyo);
    }
}

TEST_F(FamilyEffectsTest, ARulerStaysWithHisLandsAndHisLineIsLeftOut) {
    EXPECT_EQ(Run("move_character = from", m_daimyo, m_lord), "");
    EXPECT_EQ(m_daimyo->GetEmployer(), m_daimyo);

    // A title key stands for the holder of that title: c_two was given to P5, so P3, who holds no
    // land, goes into his service.
    EXPECT_EQ(Run("move_character = c_two", m_retainer), "P3 moves to P5");
    EXPECT_EQ(m_retainer->GetEmployer(), m_lord);
}

TEST_F(FamilyEffectsTest, AnUnknownTitleKeyIsLoggedAndMovesNoOne) {
    Run("move_character = c_nowhere", m_retainer);
    EXPECT_EQ(m_retainer->GetEmployer(), m_daimyo);
    // One error, although Run both asks for the tooltip and executes: the bad key is reported once
    // and not at each use.
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("c_nowhere"), std::string::npos);
}

TEST_F(FamilyEffectsTest, NewCourtiersOfHisOwnDynastyAreOfOneAgeAtHisCourt) {
    // Born 1560: 40 in 1600, so 16 + 40 mod 3 = 17.
    m_daimyo->UpdateAge(m_state->GetDate());
    const size_t before = m_state->GetCharacterManager().GetLivingCharacters().size();
    // A fixed seed makes the generated courtiers the same on each run of the test.
    SetGameRandomSeed(77);
    Run("generate_random_courtiers = 3", m_daimyo);
    // A reference to the manager's own list and not a copy, so the last check of this test still
    // sees what the later effects would add.
    const auto& living = m_state->GetCharacterManager().GetLivingCharacters();
    ASSERT_EQ(living.size(), before + 3);
    // Newcomers are appended to the living, so the entries from index before onward are the three
    // just made.
    for (size_t i = before; i < living.size(); ++i) {
        EXPECT_EQ(living[i]->GetAge(), 17);
        EXPECT_EQ(living[i]->GetEmployer(), m_daimyo);
        EXPECT_EQ(living[i]->GetDynasty(), m_daimyo->GetDynasty());
    }
    // Zero and a negative count create no one; neither may be taken as a large number.
    Run("generate_random_courtiers = 0", m_daimyo);
    Run("generate_random_courtiers = -2", m_daimyo);
    EXPECT_EQ(living.size(), before + 3);
}

TEST_F(FamilyEffectsTest, SetNameRenamesTheScopesCharacter) {
    EXPECT_EQ(Run("set_name = { name = Takeshi }", m_retainer), "P3 is now Takeshi");
    EXPECT_EQ(m_retainer->GetName(), "Takeshi");
}

TEST_F(FamilyEffectsTest, AnOpinionGivenTwiceIsHeldOnceUntilTheLaterDate) {
    const std::string block = "opinion = { modifier = opinion_grateful who = from months = 6 }";
    EXPECT_EQ(Run(block, m_retainer, m_daimyo), "P3 of P1: \xA7G+20\xA7W");
    Run(block, m_retainer, m_daimyo);
    // Six months after the world's 1600.1.1. The single date shows that the second giving found
    // the entry already held and did not add another.
    EXPECT_EQ(Opinions(m_retainer, m_daimyo), std::vector<CDate>{CDate("1600.7.1")});

    // A year is twelve months, and the later expiry wins.
    Run("opinion = { modifier = opinion_grateful who = from years = 1 }", m_retainer, m_daimyo);
    EXPECT_EQ(Opinions(m_retainer, m_daimyo), std::vector<CDate>{CDate("1601.1.1")});
    // Given again, the six months would end on 1600.7.1, earlier than the year already held, so
    // the entry keeps 1601.1.1 and is not shortened.
    Run(block, m_retainer, m_daimyo);
    EXPECT_EQ(Opinions(m_retainer, m_daimyo), std::vector<CDate>{CDate("1601.1.1")});
}

TEST_F(FamilyEffectsTest, AReverseOpinionIsHeldByTheNamedCharacter) {
    EXPECT_EQ(Run("reverse_opinion = { modifier = opinion_insulted who = root }", m_retainer, m_lord),
              "P5 of P3: \xA7R-30\xA7W");
    // The entry lies with P5 and points at P3, the opposite of what opinion does with the same
    // who. Here root is P5, because Run links ROOT and FROM to one scope.
    EXPECT_EQ(Opinions(m_lord, m_retainer).size(), 1u);
    EXPECT_TRUE(Opinions(m_retainer, m_lord).empty());
}

TEST_F(FamilyEffectsTest, OpinionBlocksWithoutAUsableModifierChangeNothing) {
    struct SCase {
        const char* m_block;
        const char* m_tooltip;
        size_t m_errors;
    };
    // A block with no modifier is no error and shows no line. A modifier worth 0 keeps its line
    // but leaves no entry. An unknown modifier or title key costs one error each, and the known
    // modifier still shows its value.
    const SCase cases[] = {
        {"opinion = { who = from }", "", 0},
        {"opinion = { modifier = opinion_indifferent who = from }", "P3 of P1: 0\xA7W", 0},
        {"opinion = { modifier = opinion_unheard who = from }", "", 1},
        // The line shows whom the opinion would be about: no one.
        {"opinion = { modifier = opinion_grateful who = k_nowhere }", "P3 of NO_CHAR: \xA7G+20\xA7W", 1},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.m_block);
        // The log is shared by all rows; without this the error of one row would be counted again
        // in the next.
        m_log.clear();
        EXPECT_EQ(Run(test.m_block, m_retainer, m_daimyo), test.m_tooltip);
        EXPECT_TRUE(m_retainer->GetOpinionModifiers().empty());
        EXPECT_EQ(Errors().size(), test.m_errors);
        for (const std::string& error : Errors()) EXPECT_NE(error.find(" : 1"), std::string::npos) << error;
    }
}

// A removal shows the change it brings about and not the modifier's own value: taking away -30
// reads as \xA7G30, without the plus sign that a given opinion of +20 has.
TEST_F(FamilyEffectsTest, RemoveOpinionTakesEveryEntryOfTheModifierTowardsTheOther) {
    Run("opinion = { modifier = opinion_insulted who = from }", m_retainer, m_daimyo);
    // this names no one for remove_opinion.
    Run("remove_opinion = { modifier = opinion_insulted who = this }", m_retainer, m_daimyo);
    // The entry is still there, so a who that names no one must not be taken as meaning everyone.
    EXPECT_EQ(Opinions(m_retainer, m_daimyo).size(), 1u);
    // His liege is the daimyo he serves.
    EXPECT_EQ(Run("remove_opinion = { modifier = opinion_insulted who = liege }", m_retainer),
              "P3 of P1: \xA7G30\xA7W");
    EXPECT_TRUE(Opinions(m_retainer, m_daimyo).empty());
    // A daimyo is his own liege: nothing to remove.
    EXPECT_EQ(Run("remove_opinion = { modifier = opinion_insulted who = liege }", m_daimyo), "");
}

TEST_F(FamilyEffectsTest, TheNullCharacterNeverChanges) {
    CCharacter* null = GetNullCharacter();
    // Each on the null character, and those that name a second character on the retainer with the null
    // character as FROM.
    const std::pair<const char*, bool> effects[] = {
        {"add_spouse = from", true},
        {"remove_spouse = yes", false},
        {"family = from", true},
        {"death = yes", false},
        {"banish = yes", false},
        {"prisoner = yes", false},
        {"move_character = from", true},
        {"generate_random_courtiers = 2", false},
        {"create_clan = { }", false},
        {"set_name = { name = Nobody }", false},
        {"opinion = { modifier = opinion_grateful who = from }", true},
        {"reverse_opinion = { modifier = opinion_grateful who = from }", true},
        {"war_exhaustion = 5", false},
        {"civil_war = yes", false},
    };
    // Counted once before all the effects: death must not take anyone from the living, and
    // generate_random_courtiers must not add anyone, when the scope's character is the null one.
    const size_t living = m_state->GetCharacterManager().GetLivingCharacters().size();
    for (const auto& effect : effects) {
        SCOPED_TRACE(effect.first);
        Run(effect.first, null, m_daimyo);
        // Here the roles are swapped. Effects that write to both parties, such as a marriage or a
        // reverse opinion, could otherwise change the null character through FROM while the
        // scope's own character is a real one.
        if (effect.second) Run(effect.first, m_retainer, null);
        EXPECT_FALSE(null->IsMarried());
        EXPECT_FALSE(null->IsPrisoner());
        EXPECT_TRUE(null->GetOpinionModifiers().empty());
        EXPECT_EQ(null->GetName(), GetNullCharacter()->GetName());
    }
    EXPECT_EQ(m_state->GetCharacterManager().GetLivingCharacters().size(), living);
}

}  // namespace

namespace {

// The retainer P3's father is the daimyo P1, of the Oda (17); the Takeda (18) are no one's yet.
class DynastyEffectsTest : public FamilyEffectsTest {
protected:
    // The base must run first, since it creates P1 and P3, and the dynasties are read before P1 is
    // given id 17. The log is cleared once more because the base cleared it before these steps.
    void SetUp() override {
        FamilyEffectsTest::SetUp();
        GetDynastyDatabase()->ReadDynastiesFile(
            *TextParser("17 = { name = \"Oda\" }\n18 = { name = \"Takeda\" }\n"));
        m_daimyo->SetDynastyById(17, true);
        m_retainer->SetFather(m_daimyo);
        m_log.clear();
    }
    // Gives the id as a plain number for the table below. A character with no dynasty yields 0,
    // which is what the rows that change nothing expect.
    static int32_t DynastyOf(const CCharacter* character) {
        return static_cast<int32_t>(character->GetDynastyId().GetId());
    }
};

TEST_F(DynastyEffectsTest, TheDynastyComesFromTheFatherTheMotherTheNamedCharacterOrTheId) {
    struct SCase {
        const char* m_effect;
        int32_t m_dynasty;
        size_t m_errors;
    };
    // P1 is both the father of P3 and the FROM of the scope, so family = father and dynasty = from
    // both lead to 17, while 18 can only come from the id.
    const SCase cases[] = {
        {"family = father", 17, 0},
        {"dynasty = 18", 18, 0},
        {"dynasty = from", 17, 0},
        // No mother, and no other choice made: nothing changes.
        {"family = mother", 0, 0},
        {"dynasty = bastard", 0, 0},
        // An id no dynasty carries is logged where it is read.
        {"dynasty = 999", 0, 1},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.m_effect);
        m_log.clear();
        // Takes away what the previous row gave. Otherwise a 17 left over would make family =
        // mother look as if it had set a dynasty.
        m_retainer->SetDynasty(nullptr, CId());
        Run(test.m_effect, m_retainer, m_daimyo);
        EXPECT_EQ(DynastyOf(m_retainer), test.m_dynasty);
        EXPECT_EQ(Errors().size(), test.m_errors);
    }
}

TEST_F(DynastyEffectsTest, DeathKillsTheLivingOnceAndLeavesTheDeadAlone) {
    Run("death = yes", m_retainer);
    EXPECT_FALSE(m_retainer->IsLiving());
    const CDate died = m_retainer->GetDeathDate();
    // A block can still run on the dead man; the second death has to leave the date of the first
    // as it was.
    Run("death = yes", m_retainer);
    EXPECT_EQ(m_retainer->GetDeathDate(), died);
}

}  // namespace
