// Scope keys as condition keys and the subjects named by scope words, on a small family: a daimyo whose
// father is dead, his son, and the county of province 1 that the daimyo holds.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "source/characters/eventscope.h"
#include "source/conditions/scopetrigger.h"
#include "source/conditions/trigger.h"
#include "tests/characters/demesneworld.h"
#include "tests/conditions/leafdoubles.h"
#include "tests/support/englishtexts.h"

namespace {

// A leaf that holds when the character named by its scope word is the expected one.
class CNamesLeaf : public CTrigger {
public:
    explicit CNamesLeaf(CCharacter* expected) : m_expected(expected) {}
    bool Evaluate(const CEventScope& scope) const override {
        return GetReferencedCharacter(scope) == m_expected;
    }

private:
    CCharacter* m_expected;
};

class ScopeTriggerTest : public demesnetest::DemesneTest {
protected:
    // People are created eldest first because each Person call takes an already existing father as
    // its last argument. The grandfather's death date is what makes the daimyo's own `father` key
    // fail to resolve in the rows below, while the son's key resolves to the living daimyo.
    void SetUp() override {
        DemesneTest::SetUp();
        m_grandfather = Person(4, "1530.1.1", nullptr);
        m_grandfather->SetDeathDate(CDate("1590.1.1"));
        m_daimyo = Person(1, "1560.1.1", m_grandfather);
        m_son = Person(3, "1585.1.1", m_daimyo);
        m_county = Title("c_one", 2, 1);
        Give(m_county, m_daimyo);
        gametest::UseEnglishTexts("FAM_FATHER;The father;x\n");
    }
    void TearDown() override {
        gametest::DropEnglishTexts();
        DemesneTest::TearDown();
    }

    // Only the character is set here. A test that needs ROOT, FROM or PREV sets them itself or
    // relies on what the scope answers without them.
    static CEventScope On(CCharacter* character) {
        CEventScope scope;
        scope.SetCharacter(character);
        return scope;
    }
    // The text becomes the children of a root and-block, so several statements would all have to
    // hold and an empty text would be true.
    bool Holds(const std::string& text, const CEventScope& scope) {
        CAndTrigger root;
        TextParser(text)->ReadObject(root);
        return root.Evaluate(scope);
    }

    conditiontest::CLeafDoubles m_doubles;
    CCharacter* m_grandfather = nullptr;
    CCharacter* m_daimyo = nullptr;
    CCharacter* m_son = nullptr;
    CLandedTitle* m_county = nullptr;
};

TEST_F(ScopeTriggerTest, AScopeKeyHoldsWhenItsSubjectExistsAndItsChildrenHoldThere) {
    // Empty braces test only that the subject exists, since a block without children has nothing
    // that could fail. The `c_one` and `1` rows name a title and a province directly, so their
    // answer does not depend on the son. The `not` row shows that an unresolved key is plainly
    // false and can be negated.
    struct SRow {
        const char* m_text;
        CCharacter* m_subject;
        bool m_truth;
    } rows[] = {
        {"father = { }", m_son, true},
        {"father = { always = no }", m_son, false},
        {"father = { father = { } }", m_son, false},  // the grandfather is dead
        {"father = { }", m_daimyo, false},
        {"c_one = { }", m_son, true},
        {"1 = { }", m_son, true},
        {"not = { father = { } }", m_daimyo, true},
    };
    for (const SRow& row : rows) EXPECT_EQ(Holds(row.m_text, On(row.m_subject)), row.m_truth) << row.m_text;
    EXPECT_TRUE(TextsOfCategory(m_log, LOGCAT_ERROR).empty());
}

TEST_F(ScopeTriggerTest, AnUnresolvedKeyNeverAsksItsChildren) {
    CAndTrigger root;
    TextParser("father = { always = yes }")->ReadObject(root);
    // The recorded evaluations outlive a single condition, so the list is emptied just before the
    // call under test. The child would answer yes, so the false result can only come from the
    // missing father.
    conditiontest::Evaluations().clear();
    EXPECT_FALSE(root.Evaluate(On(m_daimyo)));
    EXPECT_TRUE(conditiontest::Evaluations().empty());
}

TEST_F(ScopeTriggerTest, InsideAScopeKeyPrevIsTheAskingScopeAndRootStaysTheRoot) {
    // Inside `father` the scope has moved to the daimyo, so only `this` names him. The asking
    // scope has no ROOT or FROM set, yet both words still lead back to the son.
    const struct {
        const char* m_word;
        CCharacter* m_named;
    } rows[] = {{"prev", m_son}, {"root", m_son}, {"this", m_daimyo}, {"from", m_son}};
    for (const auto& row : rows) {
        // The tree is built by hand because CNamesLeaf has no keyword a script could use. AddChild
        // takes over the leaf, so its value must be set before the move.
        CScopeTrigger father(CToken(TOKEN_FATHER, "father"));
        auto leaf = std::make_unique<CNamesLeaf>(row.m_named);
        leaf->SetValue(CToken(row.m_word));
        father.AddChild(std::move(leaf));
        EXPECT_TRUE(father.Evaluate(On(m_son))) << row.m_word;
    }
}

TEST_F(ScopeTriggerTest, TheReferencedSubjectsFollowTheScopeWordInThePrevFromRootThisOrder) {
    CEventScope root = On(m_daimyo);
    CEventScope from;
    from.SetTitle(m_county);
    CEventScope prev;
    prev.SetProvince(1);
    CEventScope scope = On(m_son);
    scope.SetRoot(root);
    scope.SetFrom(from);
    scope.SetPrev(prev);
    struct SRow {
        const char* m_words;
        CCharacter* m_character;
        CLandedTitle* m_title;
        int32_t m_province;
    } rows[] = {
        {"", GetNullCharacter(), GetNullLandedTitle(), 0},
        {"this", m_son, scope.GetTitle(), 0},
        {"root this", m_daimyo, root.GetTitle(), 0},
        // FROM's character field as stored: no holder fallback for the title scope.
        {"from root", from.GetCharacterField(), m_county, 0},
        {"prev from", prev.GetCharacterField(), prev.GetTitle(), 1},
    };
    for (const SRow& row : rows) {
        conditiontest::CScopeWordLeaf leaf;
        std::string words = row.m_words;
        // Each word goes to the same leaf in turn, so its scope-word flags add up and the rows can
        // show which one wins. For "prev from" the loop passes "prev" (0 to 4), then "from" (5 to
        // 9), and stops at 10. Both flags are then set and PREV's province 1 is returned, not
        // FROM's county. An empty string never enters the loop.
        for (size_t start = 0; start < words.size();) {
            size_t end = words.find(' ', start);
            if (end == std::string::npos) end = words.size();
            leaf.SetValue(CToken(words.substr(start, end - start)));
            start = end + 1;
        }
        EXPECT_EQ(leaf.GetReferencedCharacter(scope), row.m_character) << row.m_words;
        EXPECT_EQ(leaf.GetReferencedTitle(scope), row.m_title) << row.m_words;
        EXPECT_EQ(leaf.GetReferencedProvinceId(scope), row.m_province) << row.m_words;
    }
    // ROOT's character follows the title's holder.
    CEventScope titleRoot;
    // This ROOT has a title but no character. The daimyo is found only because he was given the
    // county in SetUp, in contrast to the FROM row above, where the stored field is returned as it
    // is.
    titleRoot.SetTitle(m_county);
    scope.SetRoot(titleRoot);
    conditiontest::CScopeWordLeaf rootLeaf;
    rootLeaf.SetValue(CToken("root"));
    EXPECT_EQ(rootLeaf.GetReferencedCharacter(scope), m_daimyo);
}

TEST_F(ScopeTriggerTest, AScopeKeyIsDescribedAsAHeaderOverItsChildrenInTheResolvedScope) {
    CAndTrigger root;
    TextParser("father = { always = yes } or = { father = { always = no } }")->ReadObject(root);
    // The hex escapes end at G, R and W because none of these is a hex digit. A letter from A to F
    // there would be swallowed into the escape.
    const std::string met = "(\xA7G*\xA7W)";
    const std::string failed = "(\xA7R*\xA7W)";
    // Only the two lines at level 0 carry a marker, and each deeper level adds three spaces.
    // FAM_FATHER has a text loaded in SetUp, but OR_TRIGGER_STARTS has none in this fixture, so
    // its bare key is printed as the header.
    EXPECT_EQ(
        root.DescribeChildren(On(m_son), false, 0),
        met + "The father:\n   YES_LEAF\n" + failed + "OR_TRIGGER_STARTS:\n   The father:\n      NO_LEAF\n");
}

}  // namespace
