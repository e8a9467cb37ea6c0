// Tests of the traits: reading the trait file, indexes, category lists, symmetric opposites, opinion
// entries, sort priorities, view lines and the tooltip.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "source/map/modifiertype.h"
#include "source/titles/trait.h"
#include "source/titles/traitdatabase.h"
#include "tests/support/englishtexts.h"
#include "tests/support/worldfixture.h"

namespace {

// The world fixture with the modifier types and a small text table.
class TraitTest : public worldtest::WorldTest {
protected:
    // The modifier types and the text table are set up after the base world but before a test
    // reads traits. The read logs trait names such as "Brave", and the value checks look up
    // MODIFIER_MARTIAL, so both must exist by then.
    void SetUp() override {
        WorldTest::SetUp();
        CModifierType::CreateAll();
        // Only brave and craven have a name here. A trait with no entry is shown by its key, which
        // is why a later view line reads "Dynasty on wrathful". The words between dollar signs are
        // filled in when a line is built.
        gametest::UseEnglishTexts(
            "brave;Brave;x\ncraven;Craven;x\nWEDGE;Wedge;x\n"
            "ENABLE_COMBAT_EVENT;Tactic $WHICH$;x\n"
            "OPPOSITE_TRAIT_VIEW;$TRAIT$ against $OTHER$: $VALUE$;x\n"
            "DYNASTY_VIEW_ON_TRAIT;Dynasty on $TRAIT$: $VALUE$;x\n");
    }
    // Undone in the reverse order of SetUp, so the base world goes last.
    void TearDown() override {
        gametest::DropEnglishTexts();
        CModifierType::DestroyAll();
        WorldTest::TearDown();
    }
    // The texts of the lines logged in the category, without their line ends.
    std::vector<std::string> Texts(uint32_t category) const {
        // Works on a copy and strips one line end from each text, so that tests can compare whole
        // lines for equality. The log itself keeps its line ends.
        std::vector<std::string> texts = TextsOfCategory(m_log, category);
        for (std::string& text : texts) {
            if (!text.empty() && text.back() == '\n') text.pop_back();
        }
        return texts;
    }
};

// A small trait file with one trait of each kind that the category rules tell apart.
const char* const TRAITS =
    "taught = { education = yes }\n"                                                     // 1
    "schooled = { education = yes incapacitating = yes }\n"                              // 2
    "brave = { personality = yes opposites = { craven } martial = 2 combat = wedge }\n"  // 3
    "craven = { personality = yes opposites = { brave } }\n"                             // 4
    "blind = { is_health = yes incapacitating = yes }\n"                                 // 5
    "inbred = { congenital = yes inbred = yes }\n"                                       // 6
    "cousin = { congenital = yes inbred = yes }\n"                                       // 7
    "kinslayer = { education = yes }\n"                                                  // 8
    "monk = { priest = yes lifestyle = yes combat = dance opinions = { brave = 5 nobody = 3 brave = 4 } }\n"
    "wrathful = { opposites = { ghost } dynasty_opinion = -5 same_opinion = 10 }\n";  // 10

void ReadTraits(const char* text) {
    std::unique_ptr<CParser> parser = TextParser(text);
    GetTraitDatabase()->ReadTraitsFile(*parser);
}

// Keeps the order of the list, so comparing the result also checks that a category list stands in
// file order.
std::vector<std::string> Keys(const std::vector<CTrait*>& traits) {
    std::vector<std::string> keys;
    for (const CTrait* trait : traits) keys.push_back(trait->GetKey());
    return keys;
}

TEST_F(TraitTest, IndexesLookupsAndCategoryLists) {
    ReadTraits(TRAITS);
    const CTraitDatabase* database = GetTraitDatabase();
    // Ten traits in the text plus the null trait, which holds index 0. Valid indexes therefore run
    // from 1 to 10, and 11 is the first one past the end.
    EXPECT_EQ(database->GetTraitCount(), 11);
    EXPECT_EQ(database->GetTrait("taught")->GetIndex(), 1);
    EXPECT_FALSE(database->GetTraitByIndex(0)->IsValid());
    EXPECT_FALSE(database->GetTraitByIndex(11)->IsValid());
    EXPECT_FALSE(database->GetTraitByIndex(-1)->IsValid());
    EXPECT_FALSE(database->GetTrait("nobody")->IsValid());
    EXPECT_EQ(database->GetTraitByIndex(10)->GetKey(), "wrathful");

    // The kinslayer is in neither the education nor the ordinary list; an incapacitating education
    // trait stays an education trait; an incapacitating other trait is in no ordinary list.
    EXPECT_EQ(Keys(database->GetEducationTraits()), (std::vector<std::string>{"taught", "schooled"}));
    // Of the ten, taught, schooled and kinslayer fall out as education traits and blind as an
    // incapacitating one, which leaves six. The lists overlap: brave is also a personality trait
    // and inbred also a congenital one.
    EXPECT_EQ(Keys(database->GetOrdinaryTraits()),
              (std::vector<std::string>{"brave", "craven", "inbred", "cousin", "monk", "wrathful"}));
    EXPECT_EQ(Keys(database->GetPersonalityTraits()), (std::vector<std::string>{"brave", "craven"}));
    EXPECT_EQ(Keys(database->GetHealthTraits()), (std::vector<std::string>{"blind"}));
    EXPECT_EQ(Keys(database->GetCongenitalTraits()), (std::vector<std::string>{"inbred", "cousin"}));
    EXPECT_EQ(Keys(database->GetLifestyleTraits()), (std::vector<std::string>{"monk"}));
    EXPECT_EQ(Keys(database->GetPriestTraits()), (std::vector<std::string>{"monk"}));
    // Two traits carry the inbred flag and the later one wins, so the flag decides and not the key
    // "inbred". The kinslayer has no flag of its own in the text and is known by its key.
    EXPECT_EQ(database->GetInbredTrait()->GetKey(), "cousin");
    EXPECT_EQ(database->GetKinslayerTrait()->GetKey(), "kinslayer");
    EXPECT_TRUE(database->GetKinslayerTrait()->IsKinslayer());
    EXPECT_EQ(database->GetTrait("brave")->GetValue(MODIFIER_MARTIAL), CFixedPoint(2));
}

TEST_F(TraitTest, OppositesAreSymmetricAndLoggedOnce) {
    ReadTraits(TRAITS);
    const CTraitDatabase* database = GetTraitDatabase();
    const CTrait* brave = database->GetTrait("brave");
    const CTrait* craven = database->GetTrait("craven");
    // Opposites are kept as indexes in file order: brave is 3 and craven is 4, so each lists the
    // other's number.
    EXPECT_EQ(brave->GetOpposites(), std::vector<int32_t>{4});
    EXPECT_EQ(craven->GetOpposites(), std::vector<int32_t>{3});
    EXPECT_TRUE(craven->IsOppositeOf(brave));
    // The names read from the file are gone once they have been turned into indexes.
    EXPECT_TRUE(brave->GetOppositeNames().empty());
    const std::vector<std::string> setup = Texts(LOGCAT_SETUP);
    // Both traits name each other, yet only one line is logged: handling brave makes both halves
    // of the pair, so craven's own entry finds nothing left to make.
    EXPECT_EQ(std::count(setup.begin(), setup.end(), "Made craven into opposite of brave"), 1);
    EXPECT_EQ(std::count(setup.begin(), setup.end(), "Made brave into opposite of craven"), 0);
    EXPECT_NE(std::find(setup.begin(), setup.end(), "Trait #3 tag = brave name = Brave"), setup.end());

    // A trait naming an opposite that only one side lists still makes the pair.
    ReadTraits("a = { opposites = { b } }\nb = { }\n");
    // Both traits are looked up afresh after the second read instead of going through the pointers
    // taken before it.
    EXPECT_TRUE(GetTraitDatabase()->GetTrait("b")->IsOppositeOf(GetTraitDatabase()->GetTrait("a")));
}

TEST_F(TraitTest, UnknownNamesAreLoggedAndDropped) {
    ReadTraits(TRAITS);
    const CTrait* monk = GetTraitDatabase()->GetTrait("monk");
    // Both entries naming brave are unresolved when read, so both resolve; the unknown one is dropped.
    ASSERT_EQ(monk->GetOpinions().size(), 2u);
    // Index 3 is brave. The two entries for the same trait stay separate and in file order, 5 and
    // then 4; the later one does not overwrite the earlier.
    EXPECT_EQ(monk->GetOpinions()[0].m_traitIndex, 3);
    EXPECT_EQ(monk->GetOpinions()[0].m_value, 5);
    EXPECT_EQ(monk->GetOpinions()[1].m_value, 4);
    EXPECT_TRUE(GetTraitDatabase()->GetTrait("wrathful")->GetOpposites().empty());
    const std::vector<std::string> errors = Texts(LOGCAT_ERROR);
    // In both messages the unknown name comes first and the trait that listed it last.
    for (const char* line : {"Try to make unknown trait ghost into opposite of wrathful",
                             "Illegal opinion of nobody for trait monk"}) {
        EXPECT_NE(std::find(errors.begin(), errors.end(), line), errors.end()) << line;
    }
}

TEST_F(TraitTest, BadStatementsAreLoggedWithFileAndLine) {
    // The second statement has a plain value where a block is expected and makes no trait. The
    // third has an unknown key inside its block and still counts as a trait. Reading goes on after
    // both, so the last one is found.
    ReadTraits("good = { martial = 1 }\nbare = 5\nodd = { fuzzy = 3 }\nlast = { }\n");
    EXPECT_EQ(GetTraitDatabase()->GetTraitCount(), 4);  // null, good, odd, last
    EXPECT_TRUE(GetTraitDatabase()->GetTrait("last")->IsValid());
    bool lineTwo = false;
    // The name and the line number must stand in the same log line, so the records are searched
    // one by one. The text has four lines, so "line: 2" cannot match a longer number such as 20.
    for (const SLogLine& line : m_log) {
        if (line.m_category == LOGCAT_ERROR && line.m_text.find("bare") != std::string::npos &&
            line.m_text.find("line: 2") != std::string::npos)
            lineTwo = true;
    }
    EXPECT_TRUE(lineTwo);
    EXPECT_TRUE(Logged("fuzzy"));
}

TEST_F(TraitTest, SortPriorityCombatAndViewLines) {
    ReadTraits(TRAITS);
    const CTraitDatabase* database = GetTraitDatabase();
    struct Case {
        const char* key;
        int32_t priority;
        int32_t combat;
    };
    // Combat 5 stands both for a trait without a combat key and for monk's unknown keyword
    // "dance"; brave's "wedge" gives 2. Priority 900 goes to the congenital inbred and also to
    // wrathful, which has no category flag.
    const Case cases[] = {{"taught", 1000, 5}, {"monk", 800, 5},   {"brave", 500, 2},
                          {"blind", 10, 5},    {"inbred", 900, 5}, {"wrathful", 900, 5}};
    for (const Case& c : cases) {
        EXPECT_EQ(database->GetTrait(c.key)->GetSortPriority(), c.priority) << c.key;
        EXPECT_EQ(database->GetTrait(c.key)->GetCombatEvent(), c.combat) << c.key;
    }
    // The byte A7 and a letter switch the colour: G above zero, R below, Y for zero, and W at the
    // end of each. Only a positive number gets a plus sign. A letter from A to F right after the
    // escape would be read as part of it.
    EXPECT_EQ(CTrait::ColouredValue(10), "\xA7G+10\xA7W");
    EXPECT_EQ(CTrait::ColouredValue(-5), "\xA7R-5\xA7W");
    EXPECT_EQ(CTrait::ColouredValue(0), "\xA7Y0\xA7W");
    // The combat event line comes first, then the modifier lines; a keyword outside the five gives none.
    EXPECT_EQ(database->GetTrait("brave")->GetTraitTooltip().rfind("Tactic Wedge", 0), 0u);
    EXPECT_EQ(database->GetTrait("monk")->GetTraitTooltip().find("Tactic"), std::string::npos);
    // Neither trait sets an opinion of its opposite, so the value shown is zero.
    EXPECT_EQ(database->GetTrait("brave")->GetOppositeViewLine(database->GetTrait("craven")),
              "Brave against Craven: \xA7Y0\xA7W");
    EXPECT_EQ(database->GetTrait("wrathful")->GetDynastyViewLine(), "Dynasty on wrathful: \xA7R-5\xA7W");
}

TEST_F(TraitTest, SampleTraitFileHasEveryKindWithoutErrors) {
    // The path starts from the source directory, so the working directory does not matter. If the
    // file cannot be opened the text stays empty, and the list checks below fail.
    std::ifstream file(std::string(BRENNAGARD_SOURCE_DIR) + "/data/common/traits.txt", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    // The temporary string lives until the end of this statement, which covers the whole read.
    ReadTraits(text.str().c_str());
    const CTraitDatabase* database = GetTraitDatabase();
    EXPECT_TRUE(Texts(LOGCAT_ERROR).empty());
    for (const std::vector<CTrait*>* list :
         {&database->GetEducationTraits(), &database->GetOrdinaryTraits(), &database->GetCongenitalTraits(),
          &database->GetPersonalityTraits(), &database->GetLifestyleTraits(), &database->GetHealthTraits(),
          &database->GetPriestTraits()}) {
        EXPECT_FALSE(list->empty());
    }
    // Creation never takes the first education trait, so a choice needs two.
    EXPECT_GE(database->GetEducationTraits().size(), 2u);
    EXPECT_TRUE(database->GetKinslayerTrait()->IsValid());
    EXPECT_TRUE(database->GetInbredTrait()->IsValid());
    bool opposites = false;
    bool tactic = false;
    // Starts at 1 to pass over the null trait, which the count includes. One trait with an
    // opposite and one with a combat event are enough; they need not be the same trait.
    for (int32_t i = 1; i < database->GetTraitCount(); ++i) {
        opposites = opposites || !database->GetTraitByIndex(i)->GetOpposites().empty();
        tactic = tactic || database->GetTraitByIndex(i)->GetCombatEvent() != CTrait::COMBAT_NONE;
    }
    EXPECT_TRUE(opposites);
    EXPECT_TRUE(tactic);
}

}  // namespace
