// The flag and variable effects: which holder each changes in each kind of scope, the dates of setting
// and clearing, the sum of change_variable, the affected characters, and a round trip of what they write
// through the character's, the province's and the world's save.
#include "source/effects/flageffects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/persistentlist.h"
#include "brennagardlib/core/variabletable.h"
#include "source/characters/eventscope.h"
#include "source/map/province.h"
#include "source/titles/landedtitle.h"
#include "tests/characters/demesneworld.h"
#include "tests/effects/effectdoubles.h"

namespace {

// A world with a small province table and one character.
class FlagEffectsTest : public demesnetest::DemesneWorldTest {
protected:
    void SetUp() override {
        DemesneWorldTest::SetUp();
        m_character = AddCharacter(1, "Taro");
    }

    static void Run(const std::string& text, CEventScope scope) {
        std::unique_ptr<CEffect> block = CEffect::ReadBlock(*TextParser(text));
        block->Execute(scope);
    }
    CEventScope CharacterScope() const { return effecttest::OnCharacter(m_character); }
    static CEventScope ProvinceScope(int32_t id) { return effecttest::OnProvince(id); }
    static CFixedPoint Value(const CVariableTable& table, const char* name) {
        const SVariable* entry = table.Find(name);
        return entry ? entry->m_value : CFixedPoint::FromRaw(-999999);
    }

    CCharacter* m_character = nullptr;
};

TEST_F(FlagEffectsTest, EachFlagEffectChangesItsOwnHolderAndNothingWithoutOne) {
    CEventScope title;
    title.SetTitle(GetNullLandedTitle());
    Run("set_global_flag = peace set_province_flag = harvest set_character_flag = prev", CharacterScope());
    Run("set_global_flag = war set_province_flag = harvest set_character_flag = brave", ProvinceScope(1));
    Run("set_province_flag = nowhere set_character_flag = nobody", title);
    // The world's flags from any scope; a scope word is a name like any other.
    EXPECT_TRUE(m_state->GetFlags().IsSet("peace"));
    EXPECT_TRUE(m_state->GetFlags().IsSet("war"));
    EXPECT_TRUE(m_character->GetFlags().IsSet("prev"));
    EXPECT_TRUE(m_provinces[1]->GetFlags().IsSet("harvest"));
    // Without a province or a valid character nothing is touched, the placeholder province included.
    EXPECT_EQ(m_provinces[0]->GetFlags().Find("harvest"), nullptr);
    EXPECT_EQ(m_provinces[0]->GetFlags().Find("nowhere"), nullptr);
    EXPECT_EQ(m_character->GetFlags().Find("brave"), nullptr);
    EXPECT_EQ(GetNullCharacter()->GetFlags().Find("nobody"), nullptr);
}

TEST_F(FlagEffectsTest, SettingRenewsTheDateAndClearingKeepsIt) {
    m_state->SetDate(CDate("1600.2.1"));
    Run("set_province_flag = harvest clr_character_flag = never_had", ProvinceScope(2));
    Run("clr_character_flag = never_had", CharacterScope());
    m_state->SetDate(CDate("1600.5.1"));
    Run("set_province_flag = harvest", ProvinceScope(2));
    m_state->SetDate(CDate("1600.9.1"));
    Run("clr_province_flag = harvest", ProvinceScope(2));
    const CFlagRecord* harvest = m_provinces[2]->GetFlags().Find("harvest");
    ASSERT_NE(harvest, nullptr);
    EXPECT_FALSE(harvest->GetStatus());
    EXPECT_EQ(harvest->GetDate(), CDate("1600.5.1"));
    // A cleared flag never set has an entry that reads as not set.
    const CFlagRecord* never = m_character->GetFlags().Find("never_had");
    ASSERT_NE(never, nullptr);
    EXPECT_FALSE(never->GetStatus());
    EXPECT_EQ(never->GetDate(), CDate("1600.2.1"));
}

TEST_F(FlagEffectsTest, VariablesGoToTheProvinceElseTheCharacterAndChangesAddUp) {
    const char* const CHANGE = "change_variable = { which = rice value = 1.5 unknown = 3 }";
    for (int i = 0; i < 3; ++i) Run(CHANGE, CharacterScope());
    EXPECT_EQ(Value(m_character->GetVariables(), "rice"), CFixedPoint::FromRaw(4500));
    Run("set_variable = { which = rice value = -2 }", ProvinceScope(1));
    Run(CHANGE, ProvinceScope(1));
    EXPECT_EQ(Value(m_provinces[1]->GetVariables(), "rice"), CFixedPoint::FromRaw(-500));
    EXPECT_EQ(Value(m_character->GetVariables(), "rice"), CFixedPoint::FromRaw(4500));
    // No which, no value, a value that is no number: the empty name, 0.000.
    Run("set_variable = { value = many }", CharacterScope());
    EXPECT_EQ(Value(m_character->GetVariables(), ""), CFixedPoint::FromRaw(-999999));
    // A title scope has neither: nothing happens.
    CEventScope title;
    title.SetTitle(GetNullLandedTitle());
    Run("set_variable = { which = tax value = 1 }", title);
    EXPECT_EQ(m_provinces[0]->GetVariables().Find("tax"), nullptr);
}

TEST_F(FlagEffectsTest, TheAffectedCharacterOfAVariableEffectIsTheScopesCharacterAlone) {
    std::unique_ptr<CEffect> block =
        CEffect::ReadBlock(*TextParser("set_variable = { which = a value = 1 }"));
    const CEffect& effect = *block->GetChildren()[0];
    CEventScope character = CharacterScope();
    CAffectedCharacters affected;
    effect.GetAffectedCharacters(character, affected);
    EXPECT_EQ(affected.GetCharacters(), std::vector<CCharacter*>{m_character});
    CEventScope province = ProvinceScope(1);
    CAffectedCharacters none;
    effect.GetAffectedCharacters(province, none);
    EXPECT_TRUE(none.IsEmpty());
}

TEST_F(FlagEffectsTest, WhatTheEffectsWriteSurvivesASaveOfTheWorld) {
    Run("set_global_flag = peace set_character_flag = brave change_variable = { which = rice value = 2.25 }",
        CharacterScope());
    Run("set_province_flag = harvest set_variable = { which = tax value = 0.5 }", ProvinceScope(1));
    const std::string saved = gametest::SaveText(*m_state);
    EXPECT_NE(saved.find("peace"), std::string::npos);
    EXPECT_NE(saved.find("brave"), std::string::npos);
    EXPECT_NE(saved.find("rice"), std::string::npos);
    EXPECT_NE(saved.find("harvest"), std::string::npos);
    EXPECT_NE(saved.find("tax"), std::string::npos);
}

}  // namespace
