// Tests of one character's opinion of another: the terms and their breakdown lines in order, the clamp,
// the like and dislike thresholds, and the one-way and two-way opinion texts.
#include <gtest/gtest.h>

#include <sstream>

#include "brennagardlib/core/tooltip.h"
#include "source/map/modifiertype.h"
#include "source/military/diplomaticrelation.h"
#include "source/titles/jobtitle.h"
#include "source/titles/opinionmodifier.h"
#include "source/titles/titlerelations.h"
#include "source/titles/trait.h"
#include "tests/support/englishtexts.h"
#include "tests/support/worldfixture.h"

namespace {

using Lines = std::vector<std::string>;

// Every fixed modifier of the opinion rules with a value of its own, and a few held ones.
const char* const OPINION_MODIFIERS =
    "same_dynasty = { opinion = 5 }\n"
    "opinion_ally = { opinion = 20 }\n"
    "opinion_at_war = { opinion = -30 }\n"
    "opinion_mother_child = { opinion = 11 }\n"
    "opinion_father_child = { opinion = 12 }\n"
    "opinion_siblings = { opinion = 13 }\n"
    "opinion_high_honor = { opinion = 7 }\n"
    "opinion_low_honor = { opinion = -8 }\n"
    "opinion_liege_deficit = { opinion = -2 }\n"
    "betrothal = { opinion = 3 }\n"
    "primary_marriage = { opinion = 15 }\n"
    "secondary_marriage = { opinion = 9 }\n"
    "lesser_marriage = { opinion = 4 }\n"
    "opinion_nominee = { opinion = 25 }\n"
    "opinion_pretender = { opinion = -25 }\n"
    "opinion_backs_pretender = { opinion = -15 }\n"
    "opinion_same_faction = { opinion = 6 }\n"
    "opinion_different_faction = { opinion = -6 }\n"
    "sent_gift = { opinion = 10 months = 12 }\n"
    "plus_75 = { opinion = 75 }\n"
    "plus_74 = { opinion = 74 }\n"
    "minus_75 = { opinion = -75 }\n"
    "minus_74 = { opinion = -74 }\n"
    "plus_65 = { opinion = 65 }\n"
    "minus_65 = { opinion = -65 }\n";

const char* const TRAITS =
    "kind = { dynasty_opinion = 4 vassal_opinion = 3 liege_opinion = 2 same_opinion = 8 "
    "opposite_opinion = -9 opposites = { cruel } }\n"
    "cruel = { personality = yes dynasty_opinion = -4 }\n"
    "proud = { personality = yes opposites = { kind } opposite_opinion = -7 }\n"
    "charming = { diplomacy = 3 }\n"
    "awkward = { diplomacy = -9 }\n";

class CharacterOpinionTest : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        CModifierType::CreateAll();
        gametest::UseEnglishTexts(
            "DIPLOMATIC_SKILL;Diplomacy;x\n"
            "OPINION_OF_CHAR;Opinion of $CHAR$;x\n"
            "OPINION_OF_INSTANT;$FIRST$ of $SECOND$: $VALUE$;x\n"
            "DYNASTY_VIEW_ON_TRAIT;Dynasty on $TRAIT$: $VALUE$;x\n"
            "VASSAL_VIEW_ON_TRAIT;Vassals on $TRAIT$: $VALUE$;x\n"
            "TRAIT_VIEW_ON_LIEGE;$TRAIT$ on liege: $VALUE$;x\n"
            "SAME_TRAIT_VIEW;Same $TRAIT$: $VALUE$;x\n"
            "OPPOSITE_TRAIT_VIEW;$TRAIT$ against $OTHER$: $VALUE$;x\n"
            "steward;Steward;x\n");
        GetOpinionModifierDatabase()->ReadOpinionModifiersFile(*TextParser(OPINION_MODIFIERS));
        GetTraitDatabase()->ReadTraitsFile(*TextParser(TRAITS));
        GetTitleDatabase()->ReadJobTitles(*TextParser("steward = { opinion_effect = 5 }\n"));
        m_taro = Person(1, "Taro");
        m_jiro = Person(2, "Jiro");
    }
    void TearDown() override {
        gametest::DropEnglishTexts();
        CModifierType::DestroyAll();
        WorldTest::TearDown();
    }

    // An adult man whose diplomacy (4) and honour (50) give no term, without dynasty.
    CCharacter* Person(uint32_t id, const std::string& name, bool female = false) {
        CCharacter* character = AddCharacter(id, name);
        character->SetFemale(female);
        character->SetDiplomacy(4);
        character->SetHonor(CFixedPoint(50));
        character->UpdateAge();
        return character;
    }
    static void Hold(CCharacter* holder, CCharacter* target, const char* key) {
        holder->AddOpinionModifierEntry(target, GetOpinionModifierDatabase()->GetModifier(key),
                                        CDate("1700.1.1"));
    }
    static CTrait* Trait(const char* key) { return GetTraitDatabase()->GetTrait(key); }
    static void SetDynasty(CCharacter* character, uint32_t id) {
        character->SetDynasty(nullptr, CId(ID_TYPE_DYNASTY, id));
    }
    // The breakdown of a's opinion of b, one entry per line; checks that the value is the same without
    // the breakdown.
    static Lines Breakdown(const CCharacter* a, const CCharacter* b, int32_t* value = nullptr) {
        std::string text;
        const int32_t withLines = a->CalcOpinionOf(b, &text);
        EXPECT_EQ(withLines, a->CalcOpinionOf(b));
        if (value) *value = withLines;
        Lines lines;
        std::istringstream stream(text);
        for (std::string line; std::getline(stream, line);) lines.push_back(line);
        return lines;
    }
    static std::string Plus(const std::string& name, int32_t value) {
        return name + ": \xA7G+" + std::to_string(value) + "\xA7W";
    }
    static std::string Minus(const std::string& name, int32_t value) {
        return name + ": \xA7R" + std::to_string(value) + "\xA7W";
    }

    CCharacter* m_taro = nullptr;
    CCharacter* m_jiro = nullptr;
};

TEST_F(CharacterOpinionTest, AVassalSonSeesHisLiegeFatherTermByTermInOrder) {
    SetDynasty(m_taro, 7);
    SetDynasty(m_jiro, 7);
    m_jiro->SetFather(m_taro);
    m_taro->AddChild(m_jiro);
    m_jiro->SetEmployer(m_taro);
    m_jiro->SetJobTitle(GetTitleDatabase()->GetJobTitle("steward"));
    m_taro->SetDiplomacy(6);
    m_taro->SetHonor(CFixedPoint(80));
    m_taro->SetWealth(CFixedPoint(-5));
    m_taro->SetEstimatedMonthlyIncome(CFixedPoint::FromRaw(-2500));  // i = -2: three times the deficit
    Hold(m_jiro, m_taro, "sent_gift");
    ASSERT_EQ(m_jiro->GetLiege(), m_taro);

    int32_t value = 0;
    EXPECT_EQ(Breakdown(m_jiro, m_taro, &value),
              (Lines{Plus("Diplomacy", 6), Plus("sent_gift", 10), Plus("same_dynasty", 5),
                     Plus("opinion_father_child", 12), Plus("opinion_high_honor", 7),
                     Minus("opinion_liege_deficit", -6), Plus("Steward", 5)}));
    EXPECT_EQ(value, 6 + 10 + 5 + 12 + 7 - 6 + 5);

    // The father sees his son without the terms of a liege: the honour term goes both ways.
    m_jiro->SetHonor(CFixedPoint(10));
    EXPECT_EQ(Breakdown(m_taro, m_jiro), (Lines{Plus("same_dynasty", 5), Plus("opinion_father_child", 12),
                                                Minus("opinion_low_honor", -8)}));
}

TEST_F(CharacterOpinionTest, SumIsClampedOnceAndTheThresholdsAreInclusive) {
    struct SCase {
        std::vector<const char*> held;
        int32_t value;
        bool likes;
        bool dislikes;
    };
    const SCase cases[] = {
        {{"plus_75"}, 75, true, false},
        {{"plus_74"}, 74, false, false},
        {{"minus_75"}, -75, false, true},
        {{"minus_74"}, -74, false, false},
        {{"plus_65", "plus_65"}, 65, false, false},  // one entry per modifier
        {{"plus_65", "plus_75"}, 100, true, false},
        {{"minus_65", "minus_75"}, -100, false, true},
        {{"plus_65", "plus_75", "minus_74"}, 66, false, false},  // intermediate sums are not clamped
    };
    uint32_t id = 10;
    for (const SCase& c : cases) {
        CCharacter* other = Person(id++, "Other");
        for (const char* key : c.held) Hold(m_taro, other, key);
        EXPECT_EQ(m_taro->CalcOpinionOf(other), c.value) << c.value;
        EXPECT_EQ(m_taro->LikesCharacter(other), c.likes) << c.value;
        EXPECT_EQ(m_taro->DislikesCharacter(other), c.dislikes) << c.value;
    }
}

TEST_F(CharacterOpinionTest, DiplomaticSkillOfAnAdultOnly) {
    struct SCase {
        int32_t diplomacy;
        bool adult;
        Lines lines;
    };
    const SCase cases[] = {
        {4, true, {}},
        {0, true, {Minus("Diplomacy", -12)}},
        {-3, true, {Minus("Diplomacy", -12)}},
        {7, true, {Plus("Diplomacy", 9)}},
        {0, false, {}},
    };
    for (const SCase& c : cases) {
        m_jiro->SetDiplomacy(c.diplomacy);
        m_jiro->SetBirthDate(c.adult ? CDate("1560.1.1") : CDate("1595.1.1"));
        m_jiro->UpdateAge();
        EXPECT_EQ(Breakdown(m_taro, m_jiro), c.lines) << c.diplomacy << " " << c.adult;
    }
    // The modifier total adds its whole points to the base.
    m_jiro->SetBirthDate(CDate("1560.1.1"));
    m_jiro->UpdateAge();
    m_jiro->SetDiplomacy(4);
    m_jiro->AddTrait(Trait("charming"), true);
    EXPECT_EQ(Breakdown(m_taro, m_jiro), (Lines{Plus("Diplomacy", 9)}));
    m_jiro->RemoveTrait(Trait("charming"), false);
    m_jiro->AddTrait(Trait("awkward"), true);
    EXPECT_EQ(Breakdown(m_taro, m_jiro), (Lines{Minus("Diplomacy", -12)}));
}

TEST_F(CharacterOpinionTest, ClansAtWarAndAlliedGetBothTerms) {
    CLandedTitle* east = AddClan("east", m_taro);
    CLandedTitle* west = AddClan("west", m_jiro);
    AddWar("war", {east}, {west})->LinkRelations();
    east->GetOrCreateRelationWith(west)->SetAlliance(true);
    EXPECT_EQ(Breakdown(m_taro, m_jiro), (Lines{Minus("opinion_at_war", -30), Plus("opinion_ally", 20)}));
}

TEST_F(CharacterOpinionTest, KinTermsTakeTheFirstThatHolds) {
    CCharacter* mother = Person(3, "Hana", true);
    CCharacter* father = Person(4, "Goro");
    CCharacter* other = Person(5, "Ken");
    struct SCase {
        const char* name;
        CCharacter* jiroFather;
        CCharacter* jiroMother;
        CCharacter* otherFather;
        CCharacter* otherMother;
        CCharacter* a;
        CCharacter* b;
        Lines lines;
    };
    CCharacter* none = GetNullCharacter();
    const SCase cases[] = {
        {"mother, also father",
         mother,
         mother,
         none,
         none,
         m_jiro,
         mother,
         {Plus("opinion_mother_child", 11)}},
        {"child of mother", none, mother, none, none, mother, m_jiro, {Plus("opinion_mother_child", 11)}},
        {"father", father, none, none, none, m_jiro, father, {Plus("opinion_father_child", 12)}},
        {"full siblings", father, mother, father, mother, m_jiro, other, {Plus("opinion_siblings", 13)}},
        {"half siblings", none, mother, father, mother, m_jiro, other, {Plus("opinion_siblings", 13)}},
        {"no parents", none, none, none, none, m_jiro, other, {}},
    };
    for (const SCase& c : cases) {
        m_jiro->SetFather(c.jiroFather);
        m_jiro->SetMother(c.jiroMother);
        other->SetFather(c.otherFather);
        other->SetMother(c.otherMother);
        EXPECT_EQ(Breakdown(c.a, c.b), c.lines) << c.name;
    }
}

TEST_F(CharacterOpinionTest, MarriageTiesByRankAndBetrothal) {
    // Jiro's son and Taro's daughter; other wives of the son fill his spouse list before her.
    CCharacter* son = Person(3, "Ichiro");
    CCharacter* daughter = Person(4, "Yuki", true);
    son->SetFather(m_jiro);
    m_jiro->AddChild(son);
    daughter->SetFather(m_taro);
    m_taro->AddChild(daughter);
    std::vector<CCharacter*> wives;
    for (uint32_t id = 20; id < 24; ++id) wives.push_back(Person(id, "Wife", true));

    struct SCase {
        const char* name;
        int32_t earlierWives;  // -1: not married
        bool betrothed;
        Lines lines;
    };
    const SCase cases[] = {
        {"first wife", 0, false, {Plus("primary_marriage", 15)}},
        {"second wife", 1, false, {Plus("secondary_marriage", 9)}},
        {"fifth wife", 4, false, {Plus("lesser_marriage", 4)}},
        {"betrothed", -1, true, {Plus("betrothal", 3)}},
        {"none", -1, false, {}},
    };
    for (const SCase& c : cases) {
        for (CCharacter* wife : wives) son->RemoveSpouse(wife);
        son->RemoveSpouse(daughter);
        daughter->RemoveSpouse(son);
        daughter->BreakBetrothal();
        for (int32_t i = 0; i < c.earlierWives; ++i) son->AddSpouse(wives[static_cast<size_t>(i)]);
        if (c.earlierWives >= 0) {
            son->AddSpouse(daughter);
            daughter->AddSpouse(son);
        }
        if (c.betrothed) daughter->SetBetrothal(son);
        EXPECT_EQ(Breakdown(m_jiro, m_taro), c.lines) << c.name;
        EXPECT_EQ(Breakdown(m_taro, m_jiro), c.lines) << c.name;
    }

    // A betrothal beside a primary tie gives the marriage only; a woman on either side gives nothing.
    son->AddSpouse(daughter);
    daughter->AddSpouse(son);
    m_jiro->SetBetrothal(Person(30, "Aiko", true));
    m_jiro->GetBetrothed()->SetFather(m_taro);
    EXPECT_EQ(Breakdown(m_jiro, m_taro), (Lines{Plus("primary_marriage", 15)}));
    m_taro->SetFemale(true);
    EXPECT_EQ(Breakdown(m_jiro, m_taro), Lines{});
}

TEST_F(CharacterOpinionTest, MarriageTiesAmongSeveralChildrenOfBoth) {
    // Jiro: a son and two daughters, the elder married elsewhere; Taro: a daughter between two sons. Each
    // wife's tie counts only with the husband she has (or is betrothed to), wherever he stands among the
    // other's children.
    CCharacter* elderDaughter = Person(10, "Aya", true);
    CCharacter* elderHusband = Person(11, "Daisuke");
    elderDaughter->AddSpouse(elderHusband);
    elderHusband->AddSpouse(elderDaughter);
    CCharacter* jiroSon = Person(3, "Ichiro");
    CCharacter* jiroDaughter = Person(4, "Hana", true);
    CCharacter* taroSon = Person(5, "Kenji");
    CCharacter* taroDaughter = Person(6, "Yuki", true);
    CCharacter* taroLastSon = Person(7, "Saburo");
    CCharacter* firstWife = Person(8, "Mai", true);
    CCharacter* stranger = Person(9, "Goro");
    for (CCharacter* child : {elderDaughter, jiroSon, jiroDaughter}) m_jiro->AddChild(child);
    for (CCharacter* child : {taroSon, taroDaughter, taroLastSon}) m_taro->AddChild(child);

    struct SCase {
        const char* name;
        bool taroDaughterSecondWife;  // of Jiro's son, after Mai
        CCharacter* jiroDaughterHusband;
        CCharacter* jiroDaughterBetrothed;
        Lines lines;
    };
    const SCase cases[] = {
        {"his daughter the second wife", true, nullptr, nullptr, {Plus("secondary_marriage", 9)}},
        {"and her the first wife of his last son",
         true,
         taroLastSon,
         nullptr,
         {Plus("primary_marriage", 15)}},
        {"her betrothed to his last son", false, nullptr, taroLastSon, {Plus("betrothal", 3)}},
        {"betrothal beside a second wife", true, nullptr, taroLastSon, {Plus("betrothal", 3)}},
        {"married outside", false, stranger, nullptr, {}},
    };
    for (const SCase& c : cases) {
        for (CCharacter* spouse : {firstWife, taroDaughter}) jiroSon->RemoveSpouse(spouse);
        taroDaughter->RemoveSpouse(jiroSon);
        for (CCharacter* husband : {taroLastSon, stranger}) {
            jiroDaughter->RemoveSpouse(husband);
            husband->RemoveSpouse(jiroDaughter);
        }
        jiroDaughter->BreakBetrothal();
        if (c.taroDaughterSecondWife) {
            jiroSon->AddSpouse(firstWife);
            jiroSon->AddSpouse(taroDaughter);
            taroDaughter->AddSpouse(jiroSon);
        }
        if (c.jiroDaughterHusband) {
            jiroDaughter->AddSpouse(c.jiroDaughterHusband);
            c.jiroDaughterHusband->AddSpouse(jiroDaughter);
        }
        if (c.jiroDaughterBetrothed) jiroDaughter->SetBetrothal(c.jiroDaughterBetrothed);
        EXPECT_EQ(Breakdown(m_jiro, m_taro), c.lines) << c.name;
        EXPECT_EQ(Breakdown(m_taro, m_jiro), c.lines) << c.name;
    }
}

TEST_F(CharacterOpinionTest, MarryingTheOthersDaughterTiesByHisOwnSpouseList) {
    CCharacter* first = Person(3, "Mai", true);
    CCharacter* daughter = Person(4, "Yuki", true);
    daughter->SetFather(m_taro);
    m_jiro->AddSpouse(first);
    m_jiro->AddSpouse(daughter);
    EXPECT_EQ(Breakdown(m_jiro, m_taro), (Lines{Plus("secondary_marriage", 9)}));
    EXPECT_EQ(Breakdown(m_taro, m_jiro), (Lines{Plus("secondary_marriage", 9)}));
}

TEST_F(CharacterOpinionTest, TraitsOfTheOtherAndOfHimself) {
    SetDynasty(m_taro, 7);
    SetDynasty(m_jiro, 7);
    m_jiro->SetEmployer(m_taro);  // Taro is Jiro's liege
    m_taro->AddTrait(Trait("kind"), false);
    m_taro->AddTrait(Trait("cruel"), false);
    m_jiro->AddTrait(Trait("kind"), false);
    EXPECT_EQ(
        Breakdown(m_jiro, m_taro),
        (Lines{Plus("same_dynasty", 5), "Dynasty on kind: \xA7G+4\xA7W", "Vassals on kind: \xA7G+3\xA7W",
               "Dynasty on cruel: \xA7R-4\xA7W", "kind on liege: \xA7G+2\xA7W", "Same kind: \xA7G+8\xA7W",
               "kind against cruel: \xA7R-9\xA7W"}));

    // One opposite line per trait of the other that his trait opposes; a liege's own view has no liege
    // terms.
    m_taro->AddTrait(Trait("proud"), false);
    EXPECT_EQ(Breakdown(m_taro, m_jiro),
              (Lines{Plus("same_dynasty", 5), "Dynasty on kind: \xA7G+4\xA7W", "Same kind: \xA7G+8\xA7W",
                     "proud against kind: \xA7R-7\xA7W"}));
}

TEST_F(CharacterOpinionTest, NomineePretenderAndClanHead) {
    // Taro holds a clan and two counties; Jiro serves him and stands in the lines of the counties.
    CLandedTitle* clan = AddClan("clan", m_taro);
    CLandedTitle* north = GetTitleDatabase()->CreateLandedTitle("north", CLandedTitle::TIER_COUNT);
    CLandedTitle* south = GetTitleDatabase()->CreateLandedTitle("south", CLandedTitle::TIER_COUNT);
    for (CLandedTitle* county : {north, south}) {
        county->AssignHolder(m_taro);
        m_taro->GetDemesne().AddTitle(county);
    }
    m_jiro->SetEmployer(m_taro);
    CCharacter* first = Person(3, "Ichiro");

    // Second in a line: pretender; first in every line: nothing.
    north->AddCandidates({first, m_jiro});
    EXPECT_EQ(Breakdown(m_jiro, m_taro), (Lines{Minus("opinion_pretender", -25)}));
    north->ClearCandidates();
    north->AddCandidates({m_jiro});
    EXPECT_EQ(Breakdown(m_jiro, m_taro), Lines{});

    // Nominated for the title he stands second in: the nominee term, no pretender for that title.
    north->ClearCandidates();
    north->AddCandidates({first, m_jiro});
    north->SetNomination(m_taro, m_jiro);
    EXPECT_EQ(Breakdown(m_jiro, m_taro), (Lines{Plus("opinion_nominee", 25)}));
    // Second in the other county's line as well: the pretender term again.
    south->AddCandidates({first, m_jiro});
    EXPECT_EQ(Breakdown(m_jiro, m_taro),
              (Lines{Plus("opinion_nominee", 25), Minus("opinion_pretender", -25)}));

    // The clan head sees one nominated by a voter of his clan, unless he is his heir.
    CCharacter* voter = Person(4, "Saburo");
    clan->SetNomination(voter, m_jiro);
    EXPECT_EQ(Breakdown(m_taro, m_jiro), (Lines{Minus("opinion_backs_pretender", -15)}));
    m_taro->SetHeir(m_jiro);
    EXPECT_EQ(Breakdown(m_taro, m_jiro), Lines{});
}

TEST_F(CharacterOpinionTest, ClanHeadsCompareTheirFactions) {
    CLandedTitle* east = AddClan("east", m_taro);
    CLandedTitle* west = AddClan("west", m_jiro);
    east->EnsureRelationTable();
    west->EnsureRelationTable();
    struct SCase {
        int32_t east;
        int32_t west;
        Lines lines;
    };
    const int32_t none = CTitleRelations::NO_FACTION;
    const SCase cases[] = {
        {1, 1, {Plus("opinion_same_faction", 6)}},
        {0, 2, {Minus("opinion_different_faction", -6)}},
        {none, 1, {}},
        {1, none, {}},
    };
    for (const SCase& c : cases) {
        east->GetRelationTable()->SetFaction(c.east);
        west->GetRelationTable()->SetFaction(c.west);
        EXPECT_EQ(Breakdown(m_taro, m_jiro), c.lines) << c.east << " " << c.west;
    }
    // A pretender term leaves the clan head's terms out.
    east->GetRelationTable()->SetFaction(1);
    west->GetRelationTable()->SetFaction(1);
    CLandedTitle* county = GetTitleDatabase()->CreateLandedTitle("county", CLandedTitle::TIER_COUNT);
    county->AssignHolder(m_jiro);
    m_jiro->GetDemesne().AddTitle(county);
    county->AddCandidates({Person(3, "Ichiro"), m_taro});
    EXPECT_EQ(Breakdown(m_taro, m_jiro), (Lines{Minus("opinion_pretender", -25)}));
}

TEST_F(CharacterOpinionTest, NobodyIsSeenWithoutTerms) {
    // The null character's empty parent slots must not pass for kinship with an orphan.
    EXPECT_EQ(m_taro->CalcOpinionOf(GetNullCharacter()), 0);
    EXPECT_EQ(m_taro->CalcOpinionOf(nullptr), 0);
}

TEST_F(CharacterOpinionTest, OneWayAndTwoWayTexts) {
    Hold(m_taro, m_jiro, "sent_gift");
    Hold(m_jiro, m_taro, "minus_74");

    CTooltip tooltip;
    tooltip.SetNumber(9);
    tooltip.SetFirstFlag(false);
    m_taro->GetOpinionOfTooltip(tooltip, m_jiro);
    EXPECT_EQ(tooltip.GetTitle(), "Opinion of Jiro: \xA7G10\xA7W");
    EXPECT_EQ(tooltip.GetText(), Plus("sent_gift", 10) + "\n");
    EXPECT_EQ(tooltip.GetNumber(), 0);
    EXPECT_TRUE(tooltip.GetFirstFlag());
    m_taro->GetOpinionOfTooltip(tooltip, m_taro);
    EXPECT_EQ(tooltip.GetTitle(), "");
    EXPECT_EQ(tooltip.GetText(), "");

    std::string value;
    FormatOpinionValue(m_taro, m_jiro, value);
    EXPECT_EQ(value,
              "\xA7G10\xA7!\xA7"
              "b / \xA7R-74\xA7!");
    FormatOpinionValue(m_taro, m_taro, value);
    EXPECT_EQ(value,
              "\xA7Y-\xA7"
              "b / \xA7Y-\xA7W");

    GetOpinionTooltip(m_taro, m_jiro, tooltip);
    const std::string first = m_taro->GetFullName() + " of " + m_jiro->GetFullName() + ": \xA7G10\xA7!";
    const std::string second = m_jiro->GetFullName() + " of " + m_taro->GetFullName() + ": \xA7R-74\xA7!";
    EXPECT_EQ(tooltip.GetTitle(), first + "\n" + second);
    EXPECT_EQ(tooltip.GetText(),
              first + "\n" + Plus("sent_gift", 10) + "\n\n" + second + "\n" + Minus("minus_74", -74) + "\n");

    // Nothing for one who has died.
    CTooltip untouched;
    m_jiro->SetDeathDate(CDate("1599.1.1"));
    GetOpinionTooltip(m_taro, m_jiro, untouched);
    EXPECT_EQ(untouched.GetTitle(), "");
}

}  // namespace
