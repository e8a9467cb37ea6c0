// The effect block: reading with the keyword factory (bad input logged and skipped whole), the value
// forms and scope words, targets by flag, execution order, affected characters, changes of scope and
// the joined tooltips with their value lines.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/token.h"
#include "source/characters/character.h"
#include "source/characters/eventscope.h"
#include "source/effects/effect.h"
#include "source/effects/effectfactory.h"
#include "tests/characters/demesneworld.h"
#include "tests/effects/effectdoubles.h"
#include "tests/support/englishtexts.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"

namespace {

using effecttest::Journal;

// The byte that starts a colour code in the texts. The letter after it names the colour: the
// expected lines use G for a gain, R for a loss and Y for zero, and W to go back after the amount.
const std::string COLOUR = "\xA7";

// A world with a daimyo (P1) holding the county of province 1, his son P2 and a courtier P3 without
// parents. Every test reads with the effect doubles installed and records the error log.
class EffectTest : public demesnetest::DemesneTest {
protected:
    void SetUp() override {
        DemesneTest::SetUp();
        // Must be in place before the first Read, since the factory then creates the doubles that
        // write to the journal.
        m_doubles = std::make_unique<effecttest::CInstalledDoubles>();
        m_daimyo = Person(1, "1560.1.1", nullptr);
        // The third argument is the father, so the scope word father leads from the son to the
        // daimyo. The other two have none.
        m_son = Person(2, "1585.1.1", m_daimyo);
        m_courtier = Person(3, "1570.1.1", nullptr);
        m_county = Title("c_one", 2, 1);
        Give(m_county, m_daimyo);
        // The log owns its sink.
        SetLogSink(new CLineSink(&m_log));
        // The journal lives outside the fixture and is shared by all doubles, so entries of an
        // earlier test would otherwise show up here.
        Journal().clear();
    }
    // The log lets go of m_log first, then the doubles are removed, and the world goes last.
    void TearDown() override {
        SetLogSink(nullptr);
        m_doubles.reset();
        DemesneTest::TearDown();
    }

    std::unique_ptr<CEffect> Read(const std::string& text) {
        // The text comes from memory and has no file name, which is why the expected messages read
        // "in  : 1" with nothing before the colon. The parser ends with this call; the block that
        // is returned lives on without it.
        std::unique_ptr<CParser> parser = TextParser(text);
        return CEffect::ReadBlock(*parser);
    }
    std::vector<std::string> Errors() const { return TextsOfCategory(m_log, LOGCAT_ERROR); }
    // A scope with a character and nothing else: no root, from or prev. Tests that need those set
    // them by hand.
    static CEventScope OnCharacter(CCharacter* character) {
        CEventScope scope;
        scope.SetCharacter(character);
        return scope;
    }

    std::unique_ptr<effecttest::CInstalledDoubles> m_doubles;
    CCharacter* m_daimyo = nullptr;
    CCharacter* m_son = nullptr;
    CCharacter* m_courtier = nullptr;
    CLandedTitle* m_county = nullptr;
    // Hides the member of the same name inherited from DemesneTest. The sink set in SetUp writes
    // to this one, so Errors sees only what came after the world was built.
    std::vector<SLogLine> m_log;
};

struct SReadCase {
    const char* m_name;
    std::string m_text;
    // What executing the block on the son's scope records, in order.
    std::vector<std::string> m_journal;
    // A piece of each error line, in order.
    std::vector<std::string> m_errors;
};

// `inner` within `depth` changes of scope to the county's holder.
std::string Nested(int depth, const std::string& inner) {
    std::string text = inner;
    // Wraps from the inside out: a depth of 2 gives "c_one = { c_one = { wealth = 1 } }", and 0
    // gives the text unchanged. Every level names the same county, so the innermost statement acts
    // on the daimyo at any depth from 1 up.
    for (int i = 0; i < depth; ++i) text = "c_one = { " + text + " }";
    return text;
}

TEST_F(EffectTest, BadStatementsAreLoggedAndSkippedWholeWhileTheOthersRunInFileOrder) {
    // Longer than a message shows: the last part of the expected error is 255 times k and the
    // closing quote, so the key is cut there.
    const std::string longKey(400, 'k');
    // The root block and the blocks inside it count towards the deepest nesting.
    const int deepest = CEffect::MAX_DEPTH - 1;
    // Journal entries give the value in thousandths and the character acted on: wealth = 10 in the
    // son's scope is "wealth 10000 P2". For the nesting cases, the root block and 15 blocks inside
    // it make the 16 that are allowed. With one more, only the innermost block is dropped, and the
    // wealth = 2 after it is still read and run.
    const std::vector<SReadCase> cases = {
        {"unknown key with a value",
         "add_trait = brave no_such_effect = 7 wealth = 10",
         {"trait brave", "wealth 10000 P2"},
         {"Unknown effect-type 'no_such_effect' in  : 1"}},
        {"value keyword given a block",
         "wealth = { wealth = 3 } wealth = 2",
         {"wealth 2000 P2"},
         {"Effect-type 'wealth' expects a single value"}},
        {"keyword without a value",
         "wealth add_trait = brave",
         {"trait brave"},
         {"Effect-type 'wealth' expects a single value"}},
        {"block keyword given a value",
         "create_clan = 5 wealth = 2",
         {"wealth 2000 P2"},
         {"Effect-type 'create_clan' expects a block"}},
        {"stray limit",
         "limit = { wealth = 4 } wealth = 1",
         {"wealth 1000 P2"},
         {"Effect block under 'limit', which names no scope"}},
        {"word that names no scope",
         "nowhere = { wealth = 4 }\nwealth = 1",
         {"wealth 1000 P2"},
         {"'nowhere', which names no scope, in  : 1"}},
        {"bad statements inside a nested block stay inside it",
         "create_clan = { bad = { wealth = 9 } wealth = 1 oops = 2 } wealth = 3",
         {"wealth 1000 P2", "wealth 3000 P2"},
         {"names no scope", "Unknown effect-type 'oops'"}},
        {"two changes of one value run in file order",
         "wealth = 1 wealth = -1",
         {"wealth 1000 P2", "wealth -1000 P2"},
         {}},
        {"long key",
         longKey + " = 1 wealth = 1",
         {"wealth 1000 P2"},
         {"Unknown effect-type '" + std::string(255, 'k') + "'"}},
        {"scope keyword", "father = { wealth = 5 }", {"wealth 5000 P1"}, {}},
        {"landed title key", "c_one = { wealth = 6 }", {"wealth 6000 P1"}, {}},
        {"province number", "1 = { wealth = 7 }", {"wealth 7000 P1"}, {}},
        {"blocks nested as deep as they may be",
         Nested(deepest, "wealth = 1") + " wealth = 2",
         {"wealth 1000 P1", "wealth 2000 P2"},
         {}},
        {"a block nested deeper is skipped whole, the blocks around it read on",
         Nested(deepest + 1, "wealth = 1") + " wealth = 2",
         {"wealth 2000 P2"},
         {"Effect block nested deeper than 16 blocks, skipped, in file  : 1"}},
    };
    for (const SReadCase& c : cases) {
        SCOPED_TRACE(c.m_name);
        // Both records are emptied for each case, because they are compared whole.
        m_log.clear();
        Journal().clear();
        std::unique_ptr<CEffect> block = Read(c.m_text);
        // Starting from the son makes the scope visible in the journal: P2 stands for a statement
        // run where it began, P1 for one run after a change of scope.
        CEventScope scope = OnCharacter(m_son);
        block->Execute(scope);
        EXPECT_EQ(Journal(), c.m_journal);
        const std::vector<std::string> errors = Errors();
        // The loop below indexes both lists, so their lengths have to agree first. A mismatch ends
        // the whole test, and the cases after it do not run.
        ASSERT_EQ(errors.size(), c.m_errors.size());
        for (size_t i = 0; i < errors.size(); ++i) {
            EXPECT_NE(errors[i].find(c.m_errors[i]), std::string::npos) << errors[i];
        }
    }
}

TEST_F(EffectTest, AStatementIsAppendedEvenWhenItsValueIsRefused) {
    std::unique_ptr<CEffect> block = Read("wealth = lots\nprisoner = 1");
    ASSERT_EQ(block->GetChildren().size(), 2u);
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Value 'lots' of 'wealth' is not a number in  : 1\n",
                                                  "Value '1' of 'prisoner' is not yes or no in  : 2\n"}));
}

// One statement and all that reading it should leave behind. The fields that do not apply to the
// kind of value stay 0 or empty, and they are compared too.
struct SValueCase {
    const char* m_text;
    int32_t m_number;  // the integer, the raw thousandths or the yes/no as 1/0
    std::string m_name;
    // "root", "prev", "from", "this" or "" for no flag.
    const char* m_flag;
    // The error line logged, or "" for none.
    std::string m_error;
};

TEST_F(EffectTest, ValueFormsReadTheirNumberOrAScopeWordAndLogAValueTheyCannotUse) {
    const std::vector<SValueCase> cases = {
        {"wealth = 12.5", 12500, "", "", ""},
        {"wealth = -0.25", -250, "", "", ""},
        {"wealth = root", 0, "", "root", ""},
        {"wealth = plenty", 0, "", "", "Value 'plenty' of 'wealth' is not a number in  : 1\n"},
        {"wealth = .5", 0, "", "", "Value '.5' of 'wealth' is not a number in  : 1\n"},
        {"prisoner = yes", 1, "", "", ""},
        {"prisoner = no", 0, "", "", ""},
        {"prisoner = 1", 0, "", "", "Value '1' of 'prisoner' is not yes or no in  : 1\n"},
        {"prisoner = \"yes\"", 0, "", "", "Value 'yes' of 'prisoner' is not yes or no in  : 1\n"},
        {"prisoner = from", 0, "", "from", ""},
        {"add_castle_level = 3x", 3, "", "", ""},
        {"add_castle_level = -2", -2, "", "", ""},
        {"add_castle_level = abc", 0, "", "",
         "Value 'abc' of 'add_castle_level' is not an integer in  : 1\n"},
        {"\nadd_castle_level =\n-", 0, "", "", "Value '-' of 'add_castle_level' is not an integer in  : 3\n"},
        {"add_castle_level = prev", 0, "", "prev", ""},
        {"add_trait = prev", 0, "prev", "", ""},
        {"add_trait = this", 0, "this", "", ""},
        {"add_trait = 12", 0, "12", "", ""},
    };
    for (const SValueCase& c : cases) {
        SCOPED_TRACE(c.m_text);
        m_log.clear();
        std::unique_ptr<CEffect> block = Read(c.m_text);
        // Holds for the refused values as well, so the effect can be inspected in every case.
        ASSERT_EQ(block->GetChildren().size(), 1u);
        const CEffect& effect = *block->GetChildren()[0];
        EXPECT_EQ(effecttest::NumberOf(effect), c.m_number);
        EXPECT_EQ(effecttest::NameOf(effect), c.m_name);
        const std::string flag = c.m_flag;
        // All four flags are compared each time, so a word that sets a second flag fails as well
        // as one that sets the wrong one.
        EXPECT_EQ(effect.IsRootFlag(), flag == "root");
        EXPECT_EQ(effect.IsPrevFlag(), flag == "prev");
        EXPECT_EQ(effect.IsFromFlag(), flag == "from");
        EXPECT_EQ(effect.IsThisFlag(), flag == "this");
        const std::vector<std::string> expected =
            c.m_error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.m_error};
        EXPECT_EQ(Errors(), expected);
    }
}

// Without a parser there is neither a key nor a line to report, so the message is cut down to the
// value and what was expected of it.
TEST_F(EffectTest, AValueSetOutsideAReaderIsLoggedWithoutAPlace) {
    effecttest::CCastleDouble castle;
    castle.SetValue(CToken("many"));
    // A refused value leaves the number at 0.
    EXPECT_EQ(castle.GetValue(), 0);
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Value 'many' is not an integer\n"}));
}

TEST_F(EffectTest, TheTargetIsTakenFromTheFirstFlagInTheOrderPrevFromRootThis) {
    // ROOT on the county title (its holder the daimyo), FROM on the courtier, PREV on province 2, the
    // scope itself on province 1 (owner: the daimyo through the county).
    CEventScope root;
    // Only the title is set here, so a character target has to come from the title's holder.
    root.SetTitle(m_county);
    CEventScope from = OnCharacter(m_courtier);
    CEventScope prev;
    // No title was made for province 2, so it has no owner, and the character target through prev
    // is the null character.
    prev.SetProvince(2);
    CEventScope scope;
    scope.SetProvince(1);
    scope.SetRoot(root);
    scope.SetFrom(from);
    scope.SetPrev(prev);
    struct SCase {
        const char* m_text;
        CCharacter* m_character;
        int32_t m_province;
    };
    // Each of the four scopes gives a different pair of character and province, so a wrong choice
    // of scope cannot pass. A plain number sets no flag and gives the null character and province
    // 0.
    const std::vector<SCase> cases = {
        {"wealth = this", m_daimyo, 1},        {"wealth = root", m_daimyo, 0},
        {"wealth = from", m_courtier, 0},      {"wealth = prev", GetNullCharacter(), 2},
        {"wealth = 1", GetNullCharacter(), 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_text);
        std::unique_ptr<CEffect> block = Read(c.m_text);
        const CEffect& effect = *block->GetChildren()[0];
        // An absent target is the null character object and not a null pointer, so the results can
        // be compared directly.
        EXPECT_EQ(effect.GetTargetCharacter(scope), c.m_character);
        EXPECT_EQ(effect.GetTargetProvinceId(scope), c.m_province);
    }
    // Several flags: prev decides before the others, root before this.
    std::unique_ptr<CEffect> both = Read("wealth = this");
    // Adds prev to an effect that was read with this. Province 2 is the one from prev; the scope's
    // own would be 1.
    const_cast<CEffect&>(*both->GetChildren()[0]).SetValue(CToken(TOKEN_PREV, "prev"));
    EXPECT_EQ(both->GetChildren()[0]->GetTargetProvinceId(scope), 2);
}

TEST_F(EffectTest, AffectedCharactersAreTheScopesOrFromsThenTheChildrensDistinct) {
    CEventScope from = OnCharacter(m_courtier);
    CEventScope onProvince;
    // A province scope with no character of its own, so the set falls back to the character of
    // from, the courtier.
    onProvince.SetProvince(3);
    onProvince.SetFrom(from);
    CAffectedCharacters empty;
    Read("")->GetAffectedCharacters(onProvince, empty);
    EXPECT_EQ(empty.GetCharacters(), std::vector<CCharacter*>{m_courtier});

    // The scope change adds only its children's sets, computed in the named scope (the father).
    CEventScope onSon = OnCharacter(m_son);
    CAffectedCharacters merged;
    Read("wealth = 1 father = { wealth = 2 } create_clan = { wealth = 3 }")
        ->GetAffectedCharacters(onSon, merged);
    // The root block adds the son, and the father block adds the daimyo through its child.
    // create_clan stays in the son's scope and meets him again, but he is listed once, in the
    // place where he first came up.
    EXPECT_EQ(merged.GetCharacters(), (std::vector<CCharacter*>{m_son, m_daimyo}));

    // A father that is missing: the scope is not valid but the set is still computed in it.
    CEventScope onCourtier = OnCharacter(m_courtier);
    CAffectedCharacters missing;
    Read("father = { wealth = 2 }")->GetAffectedCharacters(onCourtier, missing);
    // The one character is the courtier, whom the root block adds from its own scope. The missing
    // father adds no further entry.
    EXPECT_EQ(missing.GetCount(), 1u);
}

TEST_F(EffectTest, ChangesOfScopeRunOnlyInAValidScopeAndShowTheInnermostHeader) {
    gametest::UseEnglishTexts("TREASURY_EFFECT;$WHO$ $DIRECTION$ $VALUE$\\n;x\nGAIN;gains;x\nLOSE;loses;x\n");
    // The expected line puts the amount between a colour code and the W that ends it; wealth = 1
    // shows as 1.00 in green.
    const std::string sonLine = m_son->GetFullName() + " gains " + COLOUR + "G1.00" + COLOUR + "W\n";
    const std::string daimyoLine = m_daimyo->GetFullName() + " gains " + COLOUR + "G2.00" + COLOUR + "W\n";
    struct SCase {
        const char* m_text;
        CCharacter* m_subject;
        std::string m_tooltip;
        std::vector<std::string> m_journal;
    };
    const std::string daimyoHeader = "(" + m_daimyo->GetFullName() + "): ";
    // No father: the body is computed on the null character, without a header.
    const std::string nullLine =
        GetNullCharacter()->GetFullName() + " gains " + COLOUR + "G2.00" + COLOUR + "W\n";
    // The header appears only when the body has a line to show, so add_trait and an empty father
    // block give none. In the case with c_one inside father, both scopes lead to the daimyo, and
    // his header is still shown once, for the inner one.
    const std::vector<SCase> cases = {
        {"father = { wealth = 2 }", m_son, daimyoHeader + daimyoLine, {"wealth 2000 P1"}},
        // No father: nothing runs and there is no header, but the body is shown.
        {"father = { wealth = 2 }", m_courtier, nullLine, {}},
        {"father = { c_one = { wealth = 2 } }", m_son, daimyoHeader + daimyoLine, {"wealth 2000 P1"}},
        {"father = { add_trait = brave }", m_son, "", {"trait brave"}},
        {"wealth = 1 father = { }", m_son, sonLine, {"wealth 1000 P2"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_text);
        Journal().clear();
        std::unique_ptr<CEffect> block = Read(c.m_text);
        CEventScope scope = OnCharacter(c.m_subject);
        // Runs before the tooltip is asked for, and the journal is compared in between, so it
        // holds only what Execute did.
        block->Execute(scope);
        EXPECT_EQ(Journal(), c.m_journal);
        EXPECT_EQ(block->GetTooltip(scope), c.m_tooltip);
    }
    gametest::DropEnglishTexts();
}

TEST_F(EffectTest, TooltipsJoinTheLinesOfTheChildrenWithNothingBetween) {
    // The line break belongs to the text itself. The effects join their children's lines as they
    // are, so a text without one would run into the next line.
    gametest::UseEnglishTexts("TREASURY_EFFECT;$DIRECTION$ $VALUE$\\n;x\nGAIN;gains;x\nLOSE;loses;x\n");
    CEventScope scope = OnCharacter(m_son);
    EXPECT_EQ(Read("")->GetTooltip(scope), "");
    EXPECT_EQ(Read("add_trait = brave add_trait = shy")->GetTooltip(scope), "");
    // add_trait has no line and leaves no gap. create_clan changes no scope and so adds no header.
    // The loss shows 5.00 without a minus, since the word and the colour already carry the sign.
    EXPECT_EQ(Read("wealth = 10 add_trait = brave create_clan = { wealth = -5 }")->GetTooltip(scope),
              "gains " + COLOUR + "G10.00" + COLOUR + "W\nloses " + COLOUR + "R5.00" + COLOUR + "W\n");
    gametest::DropEnglishTexts();
}

TEST_F(EffectTest, ValueLinesColourTheAmountAndReadItAsAMultiplier) {
    // The bars keep the placeholders apart, so each one can be checked in a single comparison. The
    // castle text leaves out PERC and WHERE.
    gametest::UseEnglishTexts(
        "TREASURY_EFFECT;$VALUE$|$DIRECTION$|$PERC$|$WHO$|$WHERE$;x\n"
        "ARQUEBUS_EFFECT;$VALUE$|$DIRECTION$|$WHO$;x\nGAIN;up;x\nLOSE;down;x\n");
    // WHO is the scope's character; a character scope stands on no province, so WHERE holds no name.
    CEventScope scope = OnCharacter(m_daimyo);
    const std::string who = m_daimyo->GetFullName();
    // An empty name still gets its colour codes, so the field is not an empty string.
    const std::string where = COLOUR + "Y" + COLOUR + "W";
    const std::string c = COLOUR;
    struct SCase {
        const char* m_text;
        std::string m_line;
    };
    // PERC reads the amount as a multiplier, (value - 1) * 100: 10 gives +900.0%, -5 gives -600.0%
    // and 1 gives 0.0% without a sign. Its colour follows the amount and not the percentage, so
    // 0.5 shows -50.0% in green. An amount of 0 is yellow but takes the word for a gain. The
    // castle level is an integer and has no decimals.
    const std::vector<SCase> cases = {
        {"wealth = 10", c + "G10.00" + c + "W|up|" + c + "G+900.0%" + c + "W|" + who + "|" + where},
        {"wealth = -5", c + "R5.00" + c + "W|down|" + c + "R-600.0%" + c + "W|" + who + "|" + where},
        {"wealth = 0", c + "Y0.00" + c + "W|up|" + c + "Y-100.0%" + c + "W|" + who + "|" + where},
        {"wealth = 1.5", c + "G1.50" + c + "W|up|" + c + "G+50.0%" + c + "W|" + who + "|" + where},
        {"wealth = 0.5", c + "G0.50" + c + "W|up|" + c + "G-50.0%" + c + "W|" + who + "|" + where},
        {"wealth = 1", c + "G1.00" + c + "W|up|" + c + "G0.0%" + c + "W|" + who + "|" + where},
        {"add_castle_level = -3", c + "R3" + c + "W|down|" + who},
        {"add_castle_level = 0", c + "Y0" + c + "W|up|" + who},
    };
    for (const SCase& k : cases) {
        SCOPED_TRACE(k.m_text);
        EXPECT_EQ(Read(k.m_text)->GetTooltip(scope), k.m_line);
    }
    gametest::DropEnglishTexts();
}

// Shows that an effect can claim a key before the factory sees it. Elsewhere limit is an error
// that names no scope, but here it fills the effect's own block.
TEST_F(EffectTest, ASubKeyIsReadIntoItsEmbeddedBlockThroughTheHook) {
    // The limited double keeps `limit` for itself and gives every other key to the factory.
    std::unique_ptr<CEffect> block =
        Read("if = { limit = { wealth = 9 } wealth = 1 } if = { limit = 3 wealth = 2 }");
    CEventScope scope = OnCharacter(m_son);
    block->Execute(scope);
    // The 9000 from inside the first limit is absent, so that block is read but not run with the
    // children. The second limit is refused as a plain value, and the wealth after it is still
    // read and run.
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"limit 1", "wealth 1000 P2", "limit 0", "wealth 2000 P2"}));
    const std::vector<std::string> errors = Errors();
    // Only the limit = 3 is logged; the well-formed limit before it passes without an error.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Effect-type 'limit' expects a block"), std::string::npos);
}

}  // namespace
