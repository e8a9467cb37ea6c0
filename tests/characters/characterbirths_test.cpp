// Tests of conception, birth and the birthday: who may conceive and how long she waits, the age share of
// fertility, the delivery of due children with their parents' court, dynasty and traits, and the
// inherited traits from lists of one (mended).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/random.h"
#include "source/characters/charactermanager.h"
#include "source/characters/pregnancy.h"
#include "source/titles/dynasty.h"
#include "source/titles/dynastydatabase.h"
#include "source/titles/landedtitle.h"
#include "source/titles/trait.h"
#include "source/titles/traitdatabase.h"
#include "source/world/worldcontext.h"
#include "tests/support/worldfixture.h"

namespace {

// Drives conception and birth through a small court of one lord and married couples, replacing
// each day's random table with a single chosen value so that outcomes can be computed by hand.
// SetUp loads traits and dynasties, restarts the game generator and makes the lord before the
// first couple, because Couple attaches its pair to him. Conception tests call UpdatePregnancy on
// the wife, then read her pregnancies and her countdown. Birth tests either let DeliverBirths take
// due pregnancies from the wife or build a CPregnancy and deliver it directly.
class CharacterBirthsTest : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        GetTraitDatabase()->ReadTraitsFile(*TextParser(TraitsText()));
        GetDynastyDatabase()->ReadDynastiesFile(
            *TextParser("1 = { name = \"Oda\" }\n2 = { name = \"Mori\" }\n"));
        // Births take random draws, so the generator starts each test from the same seed and
        // count, and the reset follows once both are set.
        SetGameRandomSeed(7);
        SetGameRandomCount(0);
        ResetGameRandom();
        m_lord = AddCharacter(1, "Nobu");
        AddClan("e_oda", m_lord);
        m_lord->SetEmployer(m_lord);
        m_lord->UpdateAge();
        m_wife = Couple();
        // Couple answers only the wife, so the husband is reached through the marriage.
        m_husband = m_wife->GetCurrentSpouse();
    }

    // Virtual so that a derived fixture can swap the trait list. SetUp runs after the object is
    // fully built, so its call reaches the override.
    virtual const char* TraitsText() const {
        return "clubfooted = { congenital = yes }\n"
               "harelip = { congenital = yes }\n"
               "inbred = { inbred = yes }\n"
               "brave = { personality = yes }\n";
    }

    // A new married couple of the lord's court, both 40 years old; answers the wife.
    CCharacter* Couple() {
        CCharacter* husband = AddCharacter(m_nextId++, "Taro");
        CCharacter* wife = AddCharacter(m_nextId++, "Hana");
        wife->SetFemale(true);
        for (CCharacter* c : {husband, wife}) {
            c->SetEmployer(m_lord);
            c->SetHost(m_lord);
            c->UpdateAge();
        }
        // One call links both sides: the tests find the husband through the wife's current spouse.
        husband->Marry(wife);
        return wife;
    }

    // A day of the world's date with the whole table set to the value.
    CDayContext Day(int32_t value) const {
        // Filling every slot alike means it doesn't matter which slot a draw reads, but one number
        // then decides conception, twins and the extra wait together.
        return CDayContext(m_state->GetDate(), true, 13, std::vector<int32_t>(DAILY_DRAW_COUNT, value));
    }

    // Starts at 2 because the lord holds 1, so the first couple gets 2 and 3. Ids given by hand in
    // a test must stay clear of this counter.
    uint32_t m_nextId = 2;
    CCharacter* m_lord = nullptr;
    CCharacter* m_husband = nullptr;
    CCharacter* m_wife = nullptr;
};

TEST_F(CharacterBirthsTest, AFreeWifeConceivesAndTheBarredWaitTheDefaultInterval) {
    // Table value 4: the conception draw is below the chance, the twins draw is not, and the wait draw
    // adds 4 days.
    const struct {
        const char* what;
        void (*bar)(CCharacter* wife, CCharacter* husband);
        bool conceives;
    } cases[] = {
        {"a free wife", [](CCharacter*, CCharacter*) {}, true},
        {"a prisoner wife", [](CCharacter* w, CCharacter* h) { w->Imprison(h); }, false},
        {"a wife whose husband is a prisoner", [](CCharacter* w, CCharacter* h) { h->Imprison(w); }, false},
        {"an unmarried woman",
         [](CCharacter* w, CCharacter* h) {
             // Each spouse keeps a link of their own, so both must be cut.
             w->RemoveSpouse(h);
             h->RemoveSpouse(w);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCharacter* wife = Couple();
        CCharacter* husband = wife->GetCurrentSpouse();
        c.bar(wife, husband);
        // The countdown is still zero here, so this call makes the conception test and sets the
        // next wait: the king interval after a conception, the default interval plus the draw of 4
        // for a barred wife.
        wife->UpdatePregnancy(Day(4));
        EXPECT_EQ(wife->GetPregnancies().size(), c.conceives ? 1u : 0u);
        EXPECT_EQ(wife->GetNextImpregnation(), c.conceives
                                                   ? NDefines::NCharacter::KING_IMPREGNATION_INTERVAL
                                                   : NDefines::NCharacter::DEFAULT_IMPREGNATION_INTERVAL + 4);
        // The countdown runs before the next test.
        wife->UpdatePregnancy(Day(4));
        EXPECT_EQ(wife->GetNextImpregnation(), c.conceives
                                                   ? NDefines::NCharacter::KING_IMPREGNATION_INTERVAL - 1
                                                   : NDefines::NCharacter::DEFAULT_IMPREGNATION_INTERVAL + 3);
    }
}

TEST_F(CharacterBirthsTest, ALaterWifeWaitsLongerButADeadEarlierWifeCountsNot) {
    CCharacter* second = AddCharacter(90, "Ume");
    CCharacter* third = AddCharacter(91, "Kiku");
    for (CCharacter* wife : {second, third}) {
        wife->SetFemale(true);
        wife->UpdateAge();
        // Both directions are added by hand, and the order matters: the husband's list now reads
        // m_wife, second, third, and a wife's place in it sets her wait.
        m_husband->AddSpouse(wife);
        wife->AddSpouse(m_husband);
    }
    // Table value 9124: no conception, only the waits.
    const int32_t king = NDefines::NCharacter::KING_IMPREGNATION_INTERVAL;
    const int32_t rank = NDefines::NCharacter::WIFE_RANK_IMPREGNATION_INTERVAL;
    for (CCharacter* wife : {m_wife, second, third}) wife->UpdatePregnancy(Day(9124));
    EXPECT_EQ(m_wife->GetNextImpregnation(), king);
    EXPECT_EQ(second->GetNextImpregnation(), king * rank);
    // Each living wife ahead of her multiplies the wait by the rank interval once more, so the
    // third wife has the factor twice.
    EXPECT_EQ(third->GetNextImpregnation(), king * rank * rank);
    EXPECT_TRUE(third->GetPregnancies().empty());

    // The first wife dies: the third waits as a second wife would.
    m_wife->SetDeathDate(CDate("1599.1.1"));
    // Without clearing the countdown, the next call would only take a day off it and never work
    // out the new wait.
    third->SetNextImpregnation(0);
    third->UpdatePregnancy(Day(9124));
    EXPECT_EQ(third->GetNextImpregnation(), king * rank);
}

TEST_F(CharacterBirthsTest, AnOlderWifeHasAShareOfHerFertility) {
    // The highest fertile age is 45 in the defines; both have fertility 0.6: the chance is 0.6 * share *
    // 50, rounded. A draw just under K * interval conceives, one at it does not.
    const struct {
        int32_t age;
        // The expected chance before it is multiplied by the interval. At 26 the share is 0.9, so
        // 0.6 * 0.9 * 50 = 27. The ages 25 and 26, and 35 and 36, sit on either side of a step,
        // while 33 and 35 share one.
        int32_t k;
    } cases[] = {
        {20, 30}, {25, 30}, {26, 27}, {33, 21}, {35, 21}, {36, 15}, {40, 15}, {42, 10},
    };
    const int32_t king = NDefines::NCharacter::KING_IMPREGNATION_INTERVAL;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.age);
        for (int32_t draw : {c.k * king - 1, c.k * king}) {
            // A fresh couple for each draw, since a pregnancy or countdown left by the first draw
            // would spoil the second.
            CCharacter* wife = Couple();
            // Dates count in hours, so the age is taken off as whole years. UpdateAge must follow,
            // and the assertion stops the test if the age misses the one the case needs.
            wife->SetBirthDate(CDate(m_state->GetDate().GetRaw() - c.age * CDate::HOURS_PER_YEAR));
            wife->UpdateAge();
            ASSERT_EQ(wife->GetAge(), c.age);
            wife->UpdatePregnancy(Day(draw));
            EXPECT_EQ(wife->GetPregnancies().size(), draw < c.k * king ? 1u : 0u) << draw;
        }
    }
}

TEST_F(CharacterBirthsTest, TheHusbandsLivingChildrenLowerTheChanceAndHisDeadOnesNot) {
    // A wife of 20 with fertility 0.6 and a husband of 0.6: K is 30; each living child of his takes 0.15
    // from his share, so two make K 15. A draw between the two bounds conceives only without them.
    const struct {
        int32_t living;
        int32_t dead;
        int32_t draw;
        bool conceives;
    } cases[] = {
        {0, 0, 30, true}, {0, 2, 30, true}, {2, 0, 29, true}, {2, 0, 30, false}, {2, 2, 30, false},
    };
    const int32_t king = NDefines::NCharacter::KING_IMPREGNATION_INTERVAL;
    // The draws in the table are plain numbers that fit only this interval: with two living
    // children the bound is 15 * 2 = 30, so 29 conceives and 30 does not, while without them it is
    // 30 * 2 = 60.
    ASSERT_EQ(king, 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.living) + " living, " + std::to_string(c.dead) + " dead, draw " +
                     std::to_string(c.draw));
        CCharacter* wife = Couple();
        CCharacter* husband = wife->GetCurrentSpouse();
        wife->SetBirthDate(CDate(m_state->GetDate().GetRaw() - 20 * CDate::HOURS_PER_YEAR));
        wife->UpdateAge();
        for (int32_t i = 0; i < c.living + c.dead; ++i) {
            CCharacter* child = AddCharacter(m_nextId++, "Child");
            // The child is linked to the husband alone, so a lower chance can come only from his
            // side.
            child->SetFather(husband);
            husband->AddChild(child);
            // The first children stay alive and the rest die: with 2 living and 2 dead, indexes 2
            // and 3 get the death date.
            if (i >= c.living) child->SetDeathDate(CDate("1599.1.1"));
        }
        wife->UpdatePregnancy(Day(c.draw));
        EXPECT_EQ(wife->GetPregnancies().size(), c.conceives ? 1u : 0u);
    }
}

TEST_F(CharacterBirthsTest, ADueChildIsBornAtHisMothersCourtAndNothingBeforeTheDay) {
    m_husband->SetDynastyById(1, true);
    m_wife->SetDynastyById(2, true);
    m_wife->Impregnate(m_husband, false);
    m_wife->Impregnate(m_husband, false);
    // Before the due day the call answers false and must leave both pregnancies in place.
    EXPECT_FALSE(m_wife->DeliverBirths());
    EXPECT_EQ(m_wife->GetPregnancies().size(), 2u);

    m_state->SetDate(CDate("1600.10.1"));
    const size_t before = m_state->GetCharacterManager().GetLivingCharacters().size();
    EXPECT_TRUE(m_wife->DeliverBirths());
    EXPECT_TRUE(m_wife->GetPregnancies().empty());
    ASSERT_EQ(m_state->GetCharacterManager().GetLivingCharacters().size(), before + 2);
    // Newborns are appended to the living characters, so the last entry is the second child
    // delivered.
    const CCharacter* twin = m_state->GetCharacterManager().GetLivingCharacters().back();
    EXPECT_EQ(twin->GetMother(), m_wife);
    EXPECT_EQ(twin->GetFather(), m_husband);
    EXPECT_EQ(twin->GetBirthDate(), CDate("1600.10.1"));
    EXPECT_EQ(twin->GetEmployer(), m_lord);
    EXPECT_EQ(twin->GetHost(), m_lord);
    EXPECT_TRUE(m_lord->GetDemesne().GetCourtiers().Contains(const_cast<CCharacter*>(twin)));
    // The parents have different dynasties, so this shows that a child born in wedlock to a mother
    // who isn't playable takes the father's.
    EXPECT_EQ(twin->GetDynasty(), m_husband->GetDynasty());
    EXPECT_EQ(m_wife->GetChildren().GetCount(), 2);
    EXPECT_EQ(m_husband->GetChildren().GetCount(), 2);
    EXPECT_TRUE(m_lord->GetDemesne().AreTitlesDirty());
    EXPECT_TRUE(Logged("Birth: "));
}

TEST_F(CharacterBirthsTest, ALandedMotherGivesHerDynastyAndABastardHisMothers) {
    m_husband->SetDynastyById(1, true);
    m_wife->SetDynastyById(2, true);
    for (bool landed : {true, false}) {
        SCOPED_TRACE(landed);
        m_wife->SetPlayable(landed);
        // The flags run opposite ways so that each pass has one reason for the mother's dynasty:
        // first a playable mother with a lawful child, then a mother who isn't playable with a
        // bastard.
        const CPregnancy wedlock(m_wife, m_husband, m_state->GetDate(), !landed);
        EXPECT_EQ(wedlock.Deliver(m_state->GetCharacterManager())->GetDynasty(), m_wife->GetDynasty());
    }
}

TEST_F(CharacterBirthsTest, ALoneCongenitalTraitCanPassOnAndTwoGiveAtMostOne) {
    CTrait* clubfooted = GetTraitDatabase()->GetTrait("clubfooted");
    CTrait* harelip = GetTraitDatabase()->GetTrait("harelip");
    m_wife->AddTrait(clubfooted, true);
    int32_t inherited = 0;
    for (int32_t i = 0; i < 40; ++i) {
        const CPregnancy pregnancy(m_wife, m_husband, m_state->GetDate(), false);
        inherited += pregnancy.Deliver(m_state->GetCharacterManager())->HasTrait(clubfooted) ? 1 : 0;
    }
    // Both bounds are strict: over 40 births the trait must pass at least once and fail at least
    // once, so it is neither lost nor certain.
    EXPECT_GT(inherited, 0);
    EXPECT_LT(inherited, 40);

    m_husband->AddTrait(harelip, true);
    for (int32_t i = 0; i < 40; ++i) {
        const CPregnancy pregnancy(m_wife, m_husband, m_state->GetDate(), false);
        const CCharacter* child = pregnancy.Deliver(m_state->GetCharacterManager());
        // The wife still carries her trait from the first half, so each parent now offers a
        // different one and a child may have either or neither, but not both.
        EXPECT_FALSE(child->HasTrait(clubfooted) && child->HasTrait(harelip));
    }
}

// Mended: a birth with no personality trait to draw from takes its draws and gives none.
class CharacterBirthsWithoutPersonalityTest : public CharacterBirthsTest {
protected:
    const char* TraitsText() const override { return "clubfooted = { congenital = yes }\n"; }
};

TEST_F(CharacterBirthsWithoutPersonalityTest, ABirthDrawsAndGivesNoPersonalityTrait) {
    for (int32_t i = 0; i < 8; ++i) {
        const CPregnancy pregnancy(m_wife, m_husband, m_state->GetDate(), false);
        const CCharacter* child = pregnancy.Deliver(m_state->GetCharacterManager());
        // Neither parent has a trait to pass on and the list holds no personality trait, so each
        // child must end with none at all.
        EXPECT_TRUE(child->GetTraits().empty());
    }
}

}  // namespace
