// The character value and trait effects: what each keyword changes on the scope's character (or the
// province owner, for money), their bounds, the trait opposites, culture by name and by scope word, bad
// names, and their tooltip lines.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "source/characters/attributes.h"
#include "source/characters/character.h"
#include "source/characters/eventscope.h"
#include "source/effects/charactereffects.h"
#include "source/effects/effect.h"
#include "source/effects/traiteffects.h"
#include "source/map/culture.h"
#include "source/map/culturedatabase.h"
#include "source/map/modifiertype.h"
#include "source/titles/trait.h"
#include "tests/characters/demesneworld.h"
#include "tests/effects/effectdoubles.h"
#include "tests/support/englishtexts.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"

namespace {

const std::string COLOUR = "\xA7";

// craven names no opposite; brave names craven (the database makes the pair symmetric). hale carries a
// health modifier of 0.5.
const char* const TRAITS =
    "brave = { personality = yes opposites = { craven } }\n"
    "craven = { personality = yes }\n"
    "patient = { personality = yes }\n"
    "hale = { health = 0.5 }\n";

const char* const CULTURES = "akitsu_group = { kaigan = { } yamabito = { } }\n";

const char* const TEXTS =
    "GAIN;gains;x\n"
    "LOSE;loses;x\n"
    "TREASURY_EFFECT;$WHO$ $DIRECTION$ $VALUE$ koku in $WHERE$|;x\n"
    "HONOR_EFFECT;$WHO$ $DIRECTION$ $VALUE$ honor|;x\n"
    "HEALTH_EFFECT;$WHO$ $DIRECTION$ $VALUE$ health|;x\n"
    "MARTIALEFFECT;$WHO$ $DIRECTION$ $VALUE$ martial|;x\n"
    "ARQUEBUS_EFFECT;$WHO$ $DIRECTION$ $VALUE$ arquebus|;x\n"
    "ADDTRAITEFFECT;$WHO$ becomes $TRAIT$|;x\n"
    "REMOVETRAITEFFECT;$WHO$ is no longer $TRAIT$|;x\n"
    "CHANGECULTUREFFECT;culture $TRAIT$|;x\n"
    "brave;Brave;x\n"
    "craven;Craven;x\n"
    "patient;Patient;x\n"
    "kaigan;Kaigan;x\n";

// A daimyo (P1) holding the county of province 1, his son P2 and a stranger P3 of another culture.
class CharacterEffectsTest : public demesnetest::DemesneTest {
protected:
    void SetUp() override {
        DemesneTest::SetUp();
        CModifierType::CreateAll();
        // The traits take their names from the texts when read.
        gametest::UseEnglishTexts(TEXTS);
        GetTraitDatabase()->ReadTraitsFile(*TextParser(TRAITS));
        CCultureDatabase::GetInstance()->Read(*TextParser(CULTURES));
        m_daimyo = Person(1, "1560.1.1", nullptr);
        m_son = Person(2, "1585.1.1", m_daimyo);
        m_stranger = Person(3, "1570.1.1", nullptr);
        m_daimyo->SetCulture(Culture("yamabito"));
        m_son->SetCulture(Culture("yamabito"));
        m_stranger->SetCulture(Culture("kaigan"));
        Give(Title("c_one", 2, 1), m_daimyo);
        m_log.clear();
    }
    void TearDown() override {
        gametest::DropEnglishTexts();
        DemesneTest::TearDown();
        m_provinces.clear();
        CCultureDatabase::DestroyInstance();
        CModifierType::DestroyAll();
    }

    static std::unique_ptr<CEffect> Read(const std::string& text) {
        return CEffect::ReadBlock(*TextParser(text));
    }
    static CTrait* Trait(const char* key) { return GetTraitDatabase()->GetTrait(key); }
    static CCulture* Culture(const char* key) { return CCultureDatabase::GetInstance()->FindCulture(key); }
    // Runs the block on the character's scope and answers the tooltip it showed before.
    static std::string Run(const std::string& text, CCharacter* character) {
        std::unique_ptr<CEffect> block = Read(text);
        CEventScope scope = effecttest::OnCharacter(character);
        const std::string tooltip = block->GetTooltip(scope);
        block->Execute(scope);
        return tooltip;
    }
    // The error lines about values (a world without static modifiers logs its own the first time).
    std::vector<std::string> ValueErrors() const {
        std::vector<std::string> errors;
        for (const std::string& line : TextsOfCategory(m_log, LOGCAT_ERROR))
            if (line.find("Value '") == 0) errors.push_back(line);
        return errors;
    }
    static std::vector<std::string> TraitKeys(const CCharacter* character) {
        std::vector<std::string> keys;
        for (const CTrait* trait : character->GetTraits()) keys.push_back(trait->GetKey());
        return keys;
    }

    CCharacter* m_daimyo = nullptr;
    CCharacter* m_son = nullptr;
    CCharacter* m_stranger = nullptr;
};

// One value effect on the son: the field it reads, its value before and after.
struct SValueCase {
    const char* m_effect;
    std::function<void(CCharacter&)> m_prepare;
    std::function<int32_t(const CCharacter&)> m_read;
    int32_t m_expected;
};

int32_t Martial(const CCharacter& c) { return c.GetAttributes().GetBase(CAttributes::MARTIAL); }
int32_t Diplomacy(const CCharacter& c) { return c.GetAttributes().GetBase(CAttributes::DIPLOMACY); }
int32_t Intrigue(const CCharacter& c) { return c.GetAttributes().GetBase(CAttributes::INTRIGUE); }
int32_t HonorRaw(const CCharacter& c) { return c.GetHonor().GetRaw(); }
int32_t WealthRaw(const CCharacter& c) { return c.GetWealth().GetRaw(); }
int32_t IncomeRaw(const CCharacter& c) { return c.GetCurrentIncome().GetRaw(); }
int32_t BaseHealthRaw(const CCharacter& c) { return c.GetBaseHealth().GetRaw(); }
int32_t HealthRaw(const CCharacter& c) { return c.GetHealth().GetRaw(); }

TEST_F(CharacterEffectsTest, EachValueEffectChangesItsFieldWithItsBounds) {
    const auto martial5 = [](CCharacter& c) { c.SetMartial(5); };
    const auto honor = [](int32_t value) {
        return [value](CCharacter& c) { c.SetHonor(CFixedPoint(value)); };
    };
    const auto wealth = [](CCharacter& c) { c.SetWealth(CFixedPoint(100)); };
    // Base health 2 and the hale trait's 0.5: health 2.5.
    const auto hale = [](CCharacter& c) {
        c.SetHealth(CFixedPoint(2));
        c.AddTrait(Trait("hale"), true);
    };
    const std::vector<SValueCase> cases = {
        {"change_martial = 2.7", martial5, &Martial, 7},
        {"change_martial = -0.9", martial5, &Martial, 5},
        // No floor on the base: the effective value elsewhere never goes below 0.
        {"change_martial = -12", martial5, &Martial, -7},
        {"change_diplomacy = 1.999", [](CCharacter& c) { c.SetDiplomacy(3); }, &Diplomacy, 4},
        {"change_intrigue = -1.5", [](CCharacter& c) { c.SetIntrigue(3); }, &Intrigue, 2},
        {"change_martial = root", martial5, &Martial, 5},
        {"honor = 50", honor(80), &HonorRaw, 100000},
        {"honor = -500", honor(10), &HonorRaw, -490000},
        {"wealth = 15", wealth, &WealthRaw, 115000},
        {"wealth = 15", wealth, &IncomeRaw, 15000},
        {"wealth = -150", wealth, &WealthRaw, -50000},
        {"wealth = -15", wealth, &IncomeRaw, 0},
        {"treasury = 15", wealth, &WealthRaw, 115000},
        {"treasury = 15", wealth, &IncomeRaw, 15000},
        {"health = -3", hale, &BaseHealthRaw, 0},
        {"health = -3", hale, &HealthRaw, 500},
        {"health = 1", hale, &BaseHealthRaw, 3000},
        {"health = 1", hale, &HealthRaw, 3500},
        // The amount goes to the base: 0 changes nothing (the modifier is not folded into the base).
        {"health = 0", hale, &BaseHealthRaw, 2000},
        {"health = 0", hale, &HealthRaw, 2500},
    };
    uint32_t id = 10;
    for (const SValueCase& test : cases) {
        SCOPED_TRACE(test.m_effect);
        CCharacter* person = Person(id++, "1585.1.1", nullptr);
        test.m_prepare(*person);
        Run(test.m_effect, person);
        EXPECT_EQ(test.m_read(*person), test.m_expected);
    }
}

TEST_F(CharacterEffectsTest, AttributeWealthAndTraitChangesRebuildHisAndHisSpousesModifiersAtOnce) {
    CCharacter* wife = Person(20, "1565.1.1", nullptr, true);
    m_daimyo->AddSpouse(wife);
    for (const char* effect :
         {"change_diplomacy = 1", "wealth = -500", "add_trait = brave", "remove_trait = brave"}) {
        SCOPED_TRACE(effect);
        m_daimyo->MarkModifiersDirty();
        wife->MarkModifiersDirty();
        Run(effect, m_daimyo);
        // Rebuilt, as a loaded game rebuilds them, before anything of the day reads them.
        EXPECT_FALSE(m_daimyo->AreModifiersDirty());
        EXPECT_FALSE(wife->AreModifiersDirty());
    }
}

TEST_F(CharacterEffectsTest, ArquebusesStayInsideTheWholeNumbersRange) {
    // The parser clamps the huge count to the largest int; adding it, or going below the smallest, must
    // not wrap.
    m_daimyo->AddArquebuses(5 - m_daimyo->GetArquebuses());
    Run("arquebus = 100000000000000000000", m_daimyo);
    EXPECT_EQ(m_daimyo->GetArquebuses(), INT32_MAX);
    m_daimyo->AddArquebuses(-m_daimyo->GetArquebuses());
    m_daimyo->AddArquebuses(INT32_MIN + 3);
    Run("arquebus = -10", m_daimyo);
    EXPECT_EQ(m_daimyo->GetArquebuses(), INT32_MIN);
}

TEST_F(CharacterEffectsTest, MoneyAndArquebusesGoToTheProvinceOwnerWithoutACharacter) {
    m_daimyo->SetWealth(CFixedPoint(20));
    std::unique_ptr<CEffect> block = Read("wealth = 10 arquebus = -3 honor = 5 change_martial = 4");
    const int32_t martial = Martial(*m_daimyo);
    const CFixedPoint honour = m_daimyo->GetHonor();
    m_daimyo->AddArquebuses(1);

    CEventScope province = effecttest::OnProvince(1);
    const std::string tooltip = block->GetTooltip(province);
    block->Execute(province);
    EXPECT_EQ(m_daimyo->GetWealth(), CFixedPoint(30));
    EXPECT_EQ(m_daimyo->GetArquebuses(), -2);
    // The others act on the scope's character alone, and show nothing without one.
    EXPECT_EQ(Martial(*m_daimyo), martial);
    EXPECT_EQ(m_daimyo->GetHonor(), honour);
    // The money line names the scope's own (null) character and the province.
    const std::string nobody = GetNullCharacter()->GetFullName();
    EXPECT_EQ(tooltip, nobody + " gains " + COLOUR + "G10.00" + COLOUR + "W koku in " + COLOUR + "Y" +
                           m_provinces[1]->GetName() + COLOUR + "W|" + nobody + " loses " + COLOUR + "R3" +
                           COLOUR + "W arquebus|");

    // A province without an owner: nothing changes, the line is still shown.
    CEventScope unowned = effecttest::OnProvince(2);
    EXPECT_FALSE(block->GetTooltip(unowned).empty());
    block->Execute(unowned);
    EXPECT_EQ(m_daimyo->GetWealth(), CFixedPoint(30));

    // The affected set is the default one: the scope's character, here FROM's null character.
    CAffectedCharacters affected;
    CEventScope son = effecttest::OnCharacter(m_son);
    block->GetAffectedCharacters(son, affected);
    EXPECT_EQ(affected.GetCharacters(), std::vector<CCharacter*>{m_son});
}

TEST_F(CharacterEffectsTest, ValueLinesNameTheCharacter) {
    m_son->SetMartial(5);
    EXPECT_EQ(Run("change_martial = 2 honor = -1.5", m_son),
              m_son->GetFullName() + " gains " + COLOUR + "G2.00" + COLOUR + "W martial|" +
                  m_son->GetFullName() + " loses " + COLOUR + "R1.50" + COLOUR + "W honor|");
    std::unique_ptr<CEffect> martial = Read("change_martial = 1");
    EXPECT_EQ(martial->GetChildren()[0]->GetKeyword(), TOKEN_CHANGE_MARTIAL);
    EXPECT_EQ(Read("wealth = 1")->GetChildren()[0]->GetKeyword(), TOKEN_EFFECT);
}

TEST_F(CharacterEffectsTest, AddTraitTakesAwayTheOppositesItIsNamedIn) {
    m_son->AddTrait(Trait("craven"), true);
    m_son->AddTrait(Trait("patient"), true);
    const std::string name = m_son->GetFullName();

    const std::string tooltip = Run("add_trait = brave", m_son);
    EXPECT_EQ(tooltip, name + " is no longer Craven|\n" + name + " becomes Brave|");
    EXPECT_EQ(TraitKeys(m_son), (std::vector<std::string>{"patient", "brave"}));

    // Held already: nothing, and no line.
    EXPECT_EQ(Run("add_trait = brave", m_son), "");
    EXPECT_EQ(TraitKeys(m_son), (std::vector<std::string>{"patient", "brave"}));

    // remove_trait of a held trait and of one he lacks.
    EXPECT_EQ(Run("remove_trait = patient", m_son), name + " is no longer Patient|");
    EXPECT_EQ(Run("remove_trait = patient", m_son), "");
    EXPECT_EQ(TraitKeys(m_son), std::vector<std::string>{"brave"});

    // The modifiers follow at once.
    Run("add_trait = hale", m_son);
    EXPECT_EQ(m_son->GetHealth() - m_son->GetBaseHealth(), CFixedPoint(0.5));

    // A province scope has no character to change.
    std::unique_ptr<CEffect> block = Read("add_trait = craven remove_trait = brave");
    CEventScope province = effecttest::OnProvince(1);
    EXPECT_EQ(block->GetTooltip(province), "");
    block->Execute(province);
    EXPECT_TRUE(m_daimyo->GetTraits().empty());
}

TEST_F(CharacterEffectsTest, UnknownTraitAndCultureNamesAreLoggedAndDoNothing) {
    m_son->AddTrait(Trait("craven"), true);
    const std::string tooltip =
        Run("add_trait = bravee\nremove_trait = root\ncharacter_culture = kaigann", m_son);
    EXPECT_EQ(tooltip, "");
    EXPECT_EQ(TraitKeys(m_son), std::vector<std::string>{"craven"});
    EXPECT_EQ(m_son->GetCulture(), Culture("yamabito"));
    const std::vector<std::string> errors = ValueErrors();
    ASSERT_EQ(errors.size(), 3u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find("'bravee' of 'add_trait' is not a trait"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(": 1"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("'root' of 'remove_trait'"), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("'kaigann' of 'character_culture' is not a culture"), std::string::npos)
        << errors[2];
    EXPECT_NE(errors[2].find(": 3"), std::string::npos) << errors[2];
}

TEST_F(CharacterEffectsTest, CharacterCultureByNameOrFromTheCharacterAScopeWordNames) {
    EXPECT_EQ(Run("character_culture = kaigan", m_son), "culture Kaigan|");
    EXPECT_EQ(m_son->GetCulture(), Culture("kaigan"));

    // root: ROOT's character supplies the culture; a ROOT without a valid character changes nothing.
    std::unique_ptr<CEffect> block = Read("character_culture = root");
    CEventScope root = effecttest::OnCharacter(m_daimyo);
    CEventScope child = effecttest::OnCharacter(m_son);
    child.SetRoot(root);
    block->Execute(child);
    EXPECT_EQ(m_son->GetCulture(), Culture("yamabito"));

    CEventScope provinceRoot = effecttest::OnProvince(2);
    CEventScope stranger = effecttest::OnCharacter(m_stranger);
    stranger.SetRoot(provinceRoot);
    EXPECT_EQ(block->GetTooltip(stranger), "");
    block->Execute(stranger);
    EXPECT_EQ(m_stranger->GetCulture(), Culture("kaigan"));
}

}  // namespace
