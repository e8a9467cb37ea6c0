// Tests of the changes of a character's record: traits and their counters, titles and the council,
// money and honour, age, and the tests that guard them.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "brennagardlib/core/luadefines.h"
#include "source/characters/characteraidata.h"
#include "source/characters/charactermanager.h"
#include "source/titles/jobtitle.h"
#include "source/titles/minortitle.h"
#include "source/titles/titledatabase.h"
#include "source/titles/trait.h"
#include "source/titles/traitdatabase.h"
#include "tests/support/worldfixture.h"

namespace {

class CharacterStateTest : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The traits come before any character: each keeps a presence flag per trait.
        std::unique_ptr<CParser> parser = TextParser(
            "plain_a = { }\n"
            "plain_b = { }\n"
            "scholar = { education = yes }\n"
            "scribe = { education = yes }\n"
            "harelip = { congenital = yes personality = yes }\n"
            "brave = { personality = yes combat = wedge }\n"
            "craven = { personality = yes opposites = { brave } }\n"
            "stubborn = { personality = yes combat = rally }\n"
            "maimed = { is_health = yes incapacitating = yes }\n"
            "schemer = { ai_ambition = 80 ai_honor = -30 ai_rationality = 10 ai_innovative = 5 }\n"
            "zealot = { ai_ambition = 40 ai_honor = 60 ai_rationality = -50 ai_innovative = -20 }\n");
        GetTraitDatabase()->ReadTraitsFile(*parser);
        std::unique_ptr<CParser> jobs = TextParser("job_marshal = { attribute = martial }\n");
        GetTitleDatabase()->ReadJobTitles(*jobs);
        std::unique_ptr<CParser> minor = TextParser("title_hatamoto = { grant_limit = 1 }\n");
        GetTitleDatabase()->ReadMinorTitles(*minor);
    }
    CTrait* Trait(const char* key) { return GetTraitDatabase()->GetTrait(key); }
    std::vector<std::string> Keys(const CCharacter* character) {
        std::vector<std::string> keys;
        for (const CTrait* trait : character->GetTraits()) keys.push_back(trait->GetKey());
        return keys;
    }
};

TEST_F(CharacterStateTest, TraitsKeepTheirOrderAndCountTheirFirstCategory) {
    CCharacter* character = AddCharacter(1, "Kenshin");
    // Priorities 900, 1000, 900: the later 900 follows the earlier one.
    character->AddTrait(Trait("plain_a"), false);
    character->AddTrait(Trait("scholar"), false);
    character->AddTrait(Trait("plain_b"), false);
    EXPECT_EQ(Keys(character), (std::vector<std::string>{"scholar", "plain_a", "plain_b"}));
    // Congenital and personality: counted as congenital only. Category order: personality, congenital,
    // lifestyle, health, education.
    character->AddTrait(Trait("harelip"), false);
    EXPECT_EQ(character->GetTraitCounter(0), 0);
    EXPECT_EQ(character->GetTraitCounter(1), 1);
    EXPECT_EQ(character->GetTraitCounter(4), 1);
    // Adding it again changes nothing; removing one not held changes no counter.
    character->AddTrait(Trait("harelip"), false);
    character->RemoveTrait(Trait("brave"), false);
    EXPECT_EQ(character->GetTraitCounter(1), 1);
    EXPECT_EQ(character->GetTraits().size(), 4u);
    character->RemoveTrait(Trait("harelip"), false);
    EXPECT_EQ(character->GetTraitCounter(1), 0);
    EXPECT_FALSE(character->HasTrait(Trait("harelip")));
    // The null character takes no trait.
    GetNullCharacter()->AddTrait(Trait("plain_a"), false);
    EXPECT_TRUE(GetNullCharacter()->GetTraits().empty());
}

TEST_F(CharacterStateTest, ATraitChangeMarksOrAppliesAtOnce) {
    CCharacter* character = AddCharacter(1, "Shingen");
    character->RecalculateModifiers();
    character->RegeneratePortraitProperties();
    character->AddTrait(Trait("plain_a"), false);
    EXPECT_TRUE(character->AreModifiersDirty());
    EXPECT_TRUE(character->IsPortraitRefreshPending());
    // Mended: with recalculation the change is applied even when nothing was marked before.
    character->RecalculateModifiers();
    character->RegeneratePortraitProperties();
    character->AddTrait(Trait("plain_b"), true);
    EXPECT_FALSE(character->AreModifiersDirty());
    EXPECT_FALSE(character->IsPortraitRefreshPending());
}

TEST_F(CharacterStateTest, WhoMayGainATrait) {
    CCharacter* adult = AddCharacter(1, "Ujiyasu");
    adult->UpdateAge();
    CCharacter* youth = AddCharacter(2, "Ujimasa");
    youth->SetBirthDate(CDate(GetWorldDate().GetRaw() -
                              (CCharacter::GetAdultAge() - 1) * CDate::HOURS_PER_YEAR -
                              CDate::HOURS_PER_DAY));
    youth->UpdateAge();
    EXPECT_EQ(youth->GetAge(), CCharacter::GetAdultAge() - 1);
    EXPECT_FALSE(youth->CanGainTrait(Trait("scholar")));
    EXPECT_TRUE(adult->CanGainTrait(Trait("scholar")));
    adult->AddTrait(Trait("scholar"), false);
    EXPECT_FALSE(adult->CanGainTrait(Trait("scribe")));
    // One combat tactic at most; a trait without one is still allowed; an opposite is not.
    adult->AddTrait(Trait("brave"), false);
    EXPECT_FALSE(adult->CanGainTrait(Trait("stubborn")));
    EXPECT_TRUE(adult->CanGainTrait(Trait("plain_a")));
    EXPECT_FALSE(adult->CanGainTrait(Trait("craven")));
    EXPECT_FALSE(adult->CanGainTrait(Trait("brave")));
}

TEST_F(CharacterStateTest, TheOfficeJoinsAndLeavesTheHostsCouncil) {
    CCharacter* lord = AddCharacter(1, "Nobunaga");
    CCharacter* retainer = AddCharacter(2, "Hideyoshi");
    retainer->SetEmployer(lord);
    retainer->SetHost(lord);
    CJobTitle* marshal = GetTitleDatabase()->GetJobTitle("job_marshal");
    EXPECT_FALSE(retainer->SetJobTitle(GetNullJobTitle()));
    EXPECT_TRUE(lord->GetDemesne().GetCouncillors().IsEmpty());
    lord->RecalculateModifiers();
    EXPECT_TRUE(retainer->CanBeGrantedTitle(marshal, lord, true));
    EXPECT_FALSE(retainer->CanBeGrantedTitle(marshal, retainer, true));
    ASSERT_TRUE(retainer->SetJobTitle(marshal));
    EXPECT_EQ(retainer->GetJobTitle(), marshal);
    EXPECT_TRUE(lord->GetDemesne().GetCouncillors().Contains(retainer));
    EXPECT_TRUE(lord->AreModifiersDirty());
    EXPECT_FALSE(retainer->CanBeGrantedTitle(marshal, lord, true));
    // Mended: he leaves the council he joined.
    retainer->SetBuildingAction(0, 3, 5);
    retainer->RemoveJobTitle(true);
    EXPECT_FALSE(retainer->GetJobTitle()->IsValid());
    EXPECT_FALSE(lord->GetDemesne().GetCouncillors().Contains(retainer));
    EXPECT_EQ(retainer->GetBuildingActionKind(), -1);
}

// A council is the host's: an office holder who goes to another court sits in its council, as a load
// seats him, and comes back to his lord's with him.
TEST_F(CharacterStateTest, AnOfficeHolderMovesToTheCouncilOfHisNewHost) {
    CCharacter* lord = AddCharacter(1, "Nobunaga");
    CCharacter* jailer = AddCharacter(3, "Yoshimoto");
    CCharacter* retainer = AddCharacter(2, "Hideyoshi");
    retainer->SetEmployer(lord);
    retainer->SetHost(lord);
    ASSERT_TRUE(retainer->SetJobTitle(GetTitleDatabase()->GetJobTitle("job_marshal")));
    lord->RecalculateModifiers();
    retainer->SetHost(jailer);
    EXPECT_FALSE(lord->GetDemesne().GetCouncillors().Contains(retainer));
    EXPECT_TRUE(jailer->GetDemesne().GetCouncillors().Contains(retainer));
    EXPECT_TRUE(lord->AreModifiersDirty());
    retainer->SetHost(lord);
    EXPECT_TRUE(lord->GetDemesne().GetCouncillors().Contains(retainer));
    EXPECT_FALSE(jailer->GetDemesne().GetCouncillors().Contains(retainer));
}

TEST_F(CharacterStateTest, AMinorTitleWithinItsGrantLimit) {
    CCharacter* lord = AddCharacter(1, "Ieyasu");
    CCharacter* first = AddCharacter(2, "Tadakatsu");
    CCharacter* second = AddCharacter(3, "Yasumasa");
    CMinorTitle* hatamoto = GetTitleDatabase()->GetMinorTitle("title_hatamoto");
    for (CCharacter* courtier : {first, second}) {
        courtier->SetEmployer(lord);
        courtier->SetHost(lord);
        lord->GetDemesne().AddCourtier(courtier);
    }
    EXPECT_TRUE(second->CanBeGrantedTitle(hatamoto, lord, true));
    first->AddMinorTitle(hatamoto);
    EXPECT_TRUE(first->HasMinorTitle(hatamoto));
    EXPECT_FALSE(first->CanBeGrantedTitle(hatamoto, lord, true));
    EXPECT_FALSE(second->CanBeGrantedTitle(hatamoto, lord, true));
    first->RecalculateModifiers();
    first->RemoveMinorTitle(hatamoto, true);
    EXPECT_TRUE(first->AreModifiersDirty());
    EXPECT_TRUE(second->CanBeGrantedTitle(hatamoto, lord, true));
}

TEST_F(CharacterStateTest, MoneyHonourAndHealth) {
    CCharacter* character = AddCharacter(1, "Sorin");
    character->AddMoney(CFixedPoint(5), false);
    EXPECT_EQ(character->GetWealth(), CFixedPoint(5));
    EXPECT_EQ(character->GetCurrentIncome(), CFixedPoint(5));
    character->SpendMoney(CFixedPoint(5), false);
    EXPECT_EQ(character->GetWealth(), CFixedPoint());
    EXPECT_EQ(character->GetCurrentIncome(), CFixedPoint(5));
    character->SetHonor(CFixedPoint());
    character->AddHonor(CFixedPoint(-1000));
    EXPECT_EQ(character->GetHonor(), CFixedPoint(-1000));
    character->AddHonor(NDefines::NCharacter::MAX_HONOR + CFixedPoint(2000));
    EXPECT_EQ(character->GetHonor(), NDefines::NCharacter::MAX_HONOR);
    character->SetHealth(CFixedPoint(-2));
    EXPECT_EQ(character->GetBaseHealth(), CFixedPoint());
}

TEST_F(CharacterStateTest, AgeAndLeading) {
    CCharacter* character = AddCharacter(1, "Yoshimoto");
    character->SetBirthDate(CDate("1520.1.1"));
    character->SetDeathDate(CDate("1560.6.12"));
    character->UpdateAge();
    EXPECT_EQ(character->GetAge(), 40);
    EXPECT_FALSE(character->CanLead());
    // A child with a regent, at his employer's court and in no battle, can lead; incapacitated not.
    CCharacter* child = AddCharacter(2, "Ujizane");
    CCharacter* regent = AddCharacter(3, "Sessai");
    child->SetBirthDate(CDate("1595.1.1"));
    child->UpdateAge();
    EXPECT_FALSE(child->CanLead());
    EXPECT_TRUE(child->IsIncapable(false, false));
    EXPECT_FALSE(child->IsIncapable(false, true));
    child->SetRegent(regent);
    EXPECT_TRUE(child->CanLead());
    child->AddTrait(Trait("maimed"), false);
    EXPECT_FALSE(child->CanLead());
    EXPECT_TRUE(child->IsIncapable(false, true));
}

// The trait sums the AI reads and the incapacitation test are kept with the trait list: every change
// of it, and the record's reset, shows in them at once.
TEST_F(CharacterStateTest, TheTraitSumsFollowEveryChangeOfTheTraits) {
    CCharacter* character = AddCharacter(1, "Masamune");
    CCharacterAIData& ai = character->GetAIData();
    struct SStep {
        const char* trait;
        bool add;
        int32_t ambition, honor, rationality, innovation;
        bool incapable;
    };
    const SStep steps[] = {
        {"schemer", true, 80, -30, 10, 5, false},
        {"zealot", true, 100, 30, -40, -15, false},  // ambition 120 clamped
        {"maimed", true, 100, 30, -40, -15, true},
        {"schemer", false, 40, 60, -50, -20, true},
        {"schemer", false, 40, 60, -50, -20, true},  // not held: nothing changes
        {"maimed", false, 40, 60, -50, -20, false},
    };
    for (const SStep& step : steps) {
        SCOPED_TRACE(std::string(step.add ? "add " : "remove ") + step.trait);
        if (step.add) {
            character->AddTrait(Trait(step.trait), false);
        } else {
            character->RemoveTrait(Trait(step.trait), false);
        }
        ai.SumTraitWeights();
        EXPECT_EQ(ai.GetAmbition(), step.ambition);
        EXPECT_EQ(ai.GetHonor(), step.honor);
        EXPECT_EQ(ai.GetRationality(), step.rationality);
        EXPECT_EQ(ai.GetInnovation(), step.innovation);
        EXPECT_EQ(character->IsIncapable(false, true), step.incapable);
    }
    // A regent's traits stand for his ward's, and a change of the regent's shows in the ward's sums.
    CCharacter* regent = AddCharacter(2, "Kojuro");
    character->SetRegent(regent);
    ai.SumTraitWeights();
    EXPECT_EQ(ai.GetAmbition(), 0);
    regent->AddTrait(Trait("schemer"), false);
    ai.SumTraitWeights();
    EXPECT_EQ(ai.GetAmbition(), 80);
    // The record's reset empties the list and the sums with it.
    regent->Reset();
    ai.SumTraitWeights();
    EXPECT_EQ(ai.GetAmbition(), 0);
    EXPECT_EQ(ai.GetHonor(), 0);
}

// The sums are taken again only after a change that may move them; each change below, made after a sum,
// must show in the next one (a change that left no mark would leave the sums of before).
TEST_F(CharacterStateTest, TheTraitSumsAreTakenAgainAfterEveryChangeThatMovesThem) {
    struct SCase {
        const char* name;
        std::function<void(CCharacter*, CCharacter*)> change;
        int32_t ambition, honor;
    };
    const SCase cases[] = {
        {"own trait added", [this](CCharacter* c, CCharacter*) { c->AddTrait(Trait("zealot"), false); }, 100,
         30},
        {"own trait removed", [this](CCharacter* c, CCharacter*) { c->RemoveTrait(Trait("schemer"), false); },
         0, 0},
        {"regent named", [](CCharacter* c, CCharacter* r) { c->SetRegent(r); }, 40, 60},
        {"regent gone",
         [](CCharacter* c, CCharacter* r) {
             c->SetRegent(r);
             c->GetAIData().SumTraitWeights();
             c->SetRegent(nullptr);
         },
         80, -30},
        {"regent become the null character",
         [](CCharacter* c, CCharacter* r) {
             c->SetRegent(r);
             c->GetAIData().SumTraitWeights();
             c->SetRegent(GetNullCharacter());
         },
         80, -30},
        {"regent's trait added",
         [this](CCharacter* c, CCharacter* r) {
             c->SetRegent(r);
             c->GetAIData().SumTraitWeights();
             r->AddTrait(Trait("schemer"), false);
         },
         100, 30},
        {"record reset", [](CCharacter* c, CCharacter*) { c->GetAIData().Reset(); }, 80, -30},
        {"record cleared", [](CCharacter* c, CCharacter*) { c->GetAIData().Clear(); }, 80, -30},
        {"sums set directly", [](CCharacter* c, CCharacter*) { c->GetAIData().SetTraitSums(1, 2, 3, 4); }, 80,
         -30},
    };
    uint32_t id = 10;
    // Each case by the full sum and by the daily pass's, which tests the marks alone.
    for (const bool daily : {false, true}) {
        for (const SCase& test : cases) {
            SCOPED_TRACE(std::string(test.name) + (daily ? ", daily" : ""));
            CCharacter* character = AddCharacter(id++, "Masamune");
            CCharacter* regent = AddCharacter(id++, "Kojuro");
            regent->AddTrait(Trait("zealot"), false);
            character->AddTrait(Trait("schemer"), false);
            CCharacterAIData& ai = character->GetAIData();
            ai.SumTraitWeights();
            // A second sum with nothing changed leaves them as they are.
            ai.SumTraitWeights();
            ASSERT_EQ(ai.GetAmbition(), 80);
            ASSERT_FALSE(ai.IsConsolidate());
            test.change(character, regent);
            if (daily) {
                ai.SumStaleTraitWeights(*character);
            } else {
                ai.SumTraitWeights();
            }
            EXPECT_EQ(ai.GetAmbition(), test.ambition);
            EXPECT_EQ(ai.GetHonor(), test.honor);
            EXPECT_FALSE(ai.IsConsolidate());
        }
    }
}

}  // namespace
