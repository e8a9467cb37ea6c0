// The modifier effects: the entries they attach and take away, their expiry by the duration, the holders
// of scopes without a province or a character, the names that name no modifier, and their tooltip lines.
#include "source/effects/modifiereffects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "source/characters/eventscope.h"
#include "source/map/modifiertype.h"
#include "source/map/province.h"
#include "source/map/staticmodifiermanager.h"
#include "source/map/timedmodifier.h"
#include "source/map/timedmodifierlist.h"
#include "tests/characters/demesneworld.h"
#include "tests/effects/effectdoubles.h"
#include "tests/support/englishtexts.h"

namespace {

// Runs the script effects that attach and remove timed modifiers, each read from a small text
// block, against a province or a character, and checks the holder's entry list. A test asks for
// the tooltip, executes the effect and then looks at the entries, often asking for the tooltip
// again. The order matters, because the tooltip depends on what the holder already has. Expiry is
// checked by handing a chosen date to the province's refresh. This text defines the two modifiers
// that the effects name.
const char* const MODIFIERS =
    "peasant_unrest = { local_revolt_risk = 2 }\n"
    "court_scandal = { diplomacy = -2 }\n";

class ModifierEffectsTest : public demesnetest::DemesneTest {
protected:
    // The modifier types are created before the definitions built on their keys are read. Clearing
    // the log last drops whatever the setup wrote, so CountLogged sees only lines from the test
    // body.
    void SetUp() override {
        DemesneTest::SetUp();
        CModifierType::CreateAll();
        CStaticModifierManager::GetInstance()->Read(*TextParser(MODIFIERS));
        m_character = AddCharacter(1, "Taro");
        m_log.clear();
    }
    void TearDown() override {
        DemesneTest::TearDown();
        // The provinces go before the manager, since their entries were made from modifiers that
        // the manager holds.
        m_provinces.clear();
        CStaticModifierManager::DestroyInstance();
        CModifierType::DestroyAll();
    }

    // The text may hold several effects: the one returned object shows and executes them all, and
    // the caller owns it.
    static std::unique_ptr<CEffect> Read(const std::string& text) {
        return CEffect::ReadBlock(*TextParser(text));
    }
    CEventScope CharacterScope() const { return effecttest::OnCharacter(m_character); }
    static CEventScope ProvinceScope(int32_t id) { return effecttest::OnProvince(id); }
    static const CNamedModifier* Modifier(const char* tag) {
        return CStaticModifierManager::GetInstance()->FindModifier(tag);
    }
    int CountLogged(const std::string& text) const { return CountLinesContaining(m_log, text); }

    CCharacter* m_character = nullptr;
};

TEST_F(ModifierEffectsTest, AProvinceModifierLastsItsDaysAndIsNotAddedTwice) {
    std::unique_ptr<CEffect> unrest =
        Read("add_province_modifier = { name = peasant_unrest duration = 365 }");
    CEventScope scope = ProvinceScope(2);
    // Taken before Execute, because the same call answers an empty line once the entry exists.
    const std::string line = unrest->GetTooltip(scope);
    unrest->Execute(scope);
    // A reference to the province's own list, so the later checks see each change without fetching
    // it again.
    const CTimedModifierList& entries = m_provinces[2]->GetTimedModifiers();
    ASSERT_EQ(entries.GetCount(), 1u);
    // The world starts on 1600.1.1, and 365 days on is 1601.1.1: the calendar counts no leap day
    // in 1600.
    EXPECT_EQ(entries.GetEntries()[0]->GetDate(), CDate("1601.1.1"));
    EXPECT_FALSE(entries.GetEntries()[0]->IsHidden());
    // The line names the province, the modifier and its values before the entry exists, and nothing after.
    EXPECT_NE(line.find("MODIFIER_ADDED"), std::string::npos) << line;
    EXPECT_TRUE(unrest->GetTooltip(scope).empty());

    // A second run before it lapses keeps the first entry and its date.
    m_state->SetDate(CDate("1600.6.1"));
    // A renewed entry would be dated 1601.6.1 and a stacked one would make the count 2, so the
    // checks below rule out both.
    unrest->Execute(scope);
    ASSERT_EQ(entries.GetCount(), 1u);
    EXPECT_EQ(entries.GetEntries()[0]->GetDate(), CDate("1601.1.1"));

    // It counts until the day it lapses, then the province drops it.
    m_provinces[2]->RefreshModifiers(CDate("1601.1.1"));
    EXPECT_EQ(entries.GetCount(), 1u);
    m_provinces[2]->RefreshModifiers(CDate("1601.1.2"));
    EXPECT_EQ(entries.GetCount(), 0u);
}

// All cases start on 1600.1.1. Ten days give an entry dated 1600.1.11, which a refresh on that day
// keeps and one on 1600.1.12 drops.
TEST_F(ModifierEffectsTest, DurationDecidesHowLongAnEntryLasts) {
    const struct {
        const char* duration;
        const char* checked;
        bool kept;
    } cases[] = {
        {"duration = -1", "1650.1.1", true},  // for good
        {"", "1600.1.2", false},              // no duration: lapses once the day has moved on
        {"duration = 0", "1600.1.1", true},   // but not on its own day
        {"duration = 10", "1600.1.11", true},
        {"duration = 10", "1600.1.12", false},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CEffect> effect =
            Read(std::string("add_province_modifier = { name = peasant_unrest ") + c.duration + " }");
        CEventScope scope = ProvinceScope(3);
        effect->Execute(scope);
        // The refresh goes by the date passed in. The world's own date stays put, so the next case
        // again counts from 1600.1.1.
        m_provinces[3]->RefreshModifiers(CDate(c.checked));
        EXPECT_EQ(m_provinces[3]->HasModifier(Modifier("peasant_unrest")), c.kept) << c.duration << c.checked;
        // A province does not take the same modifier twice, so the entry kept for good by the
        // first case would block the second and make it fail.
        Read("remove_province_modifier = peasant_unrest")->Execute(scope);
    }
}

// Characters differ from provinces here: a second run adds a second entry, although the tooltip is
// already empty after the first.
TEST_F(ModifierEffectsTest, CharacterModifiersStackAndAreRemovedTogether) {
    std::unique_ptr<CEffect> scandal =
        Read("add_character_modifier = { name = court_scandal duration = 30 }");
    CEventScope scope = CharacterScope();
    EXPECT_FALSE(scandal->GetTooltip(scope).empty());
    scandal->Execute(scope);
    EXPECT_TRUE(scandal->GetTooltip(scope).empty());
    scandal->Execute(scope);
    const CTimedModifierList& entries = m_character->GetTimedModifiers();
    ASSERT_EQ(entries.GetCount(), 2u);
    EXPECT_EQ(entries.GetEntries()[0]->GetDate(), CDate("1600.1.31"));
    EXPECT_FALSE(entries.GetEntries()[0]->IsInherited());

    std::unique_ptr<CEffect> remove = Read("remove_character_modifier = court_scandal");
    EXPECT_NE(remove->GetTooltip(scope).find("MODIFIER_REMOVED"), std::string::npos);
    // One call takes away both entries, not just the first match.
    remove->Execute(scope);
    EXPECT_TRUE(entries.IsEmpty());
    EXPECT_TRUE(remove->GetTooltip(scope).empty());
}

TEST_F(ModifierEffectsTest, InheritedAndHiddenEntriesKeepTheirFlags) {
    CEventScope scope = CharacterScope();
    std::unique_ptr<CEffect> inherited =
        Read("add_inherited_modifier = { name = court_scandal duration = -1 hidden = no }");
    // The test sets no English text for this key, so the key itself is what appears in the line.
    EXPECT_NE(inherited->GetTooltip(scope).find("INHERITED_MODIFIER"), std::string::npos);
    inherited->Execute(scope);
    // Here hidden stands before name, while the block above has it last: the order of the keys
    // does not matter.
    std::unique_ptr<CEffect> hidden = Read("add_province_modifier = { hidden = yes name = peasant_unrest }");
    CEventScope province = ProvinceScope(1);
    // A hidden entry shows no line but is added all the same.
    EXPECT_TRUE(hidden->GetTooltip(province).empty());
    hidden->Execute(province);
    ASSERT_EQ(m_character->GetTimedModifiers().GetCount(), 1u);
    EXPECT_TRUE(m_character->GetTimedModifiers().GetEntries()[0]->IsInherited());
    ASSERT_EQ(m_provinces[1]->GetTimedModifiers().GetCount(), 1u);
    EXPECT_TRUE(m_provinces[1]->GetTimedModifiers().GetEntries()[0]->IsHidden());
}

TEST_F(ModifierEffectsTest, ScopesWithoutAHolderChangeNothing) {
    // This scope holds neither a province nor a character, so each of the two effects below lacks
    // its holder.
    CEventScope empty;
    std::unique_ptr<CEffect> block = Read(
        "add_province_modifier = { name = peasant_unrest duration = 5 }"
        " add_character_modifier = { name = court_scandal duration = 5 }");
    block->Execute(empty);
    // Neither the placeholder province 0 nor the shared null character takes an entry, and no line shows.
    EXPECT_TRUE(m_provinces[0]->GetTimedModifiers().IsEmpty());
    // The null character is shared, so an entry on it would show up wherever else it is used.
    EXPECT_TRUE(GetNullCharacter()->GetTimedModifiers().IsEmpty());
    EXPECT_TRUE(block->GetTooltip(empty).empty());
    CEventScope scope = CharacterScope();
    EXPECT_TRUE(Read("add_province_modifier = { name = peasant_unrest }")->GetTooltip(scope).empty());
}

TEST_F(ModifierEffectsTest, TheLineShowsTheDayTheEntryIsDated) {
    const struct {
        const char* duration;
        const char* shown;
    } cases[] = {
        {"duration = 0", "1600.1.1"},
        {"", "1600.1.1"},
        {"duration = 31", "1600.2.1"},
    };
    // The text is reduced to the date, so the whole line can be compared. With 31 days from
    // 1600.1.1 it must read 1600.2.1.
    gametest::UseEnglishTexts("MODIFIER_ADDED;until $DATE$;x\n");
    CEventScope scope = ProvinceScope(2);
    for (const auto& c : cases) {
        // Only the tooltip is asked for. Executing would leave an entry on province 2 and empty
        // the line of the next case.
        const std::string line =
            Read(std::string("add_province_modifier = { name = peasant_unrest ") + c.duration + " }")
                ->GetTooltip(scope);
        EXPECT_EQ(line, "until " + CDate(c.shown).ToDisplayString(false, GetLocalizationContext()))
            << c.duration;
    }
    // The cases use EXPECT, which does not leave the test, so the texts are dropped even after a
    // mismatch.
    gametest::DropEnglishTexts();
}

TEST_F(ModifierEffectsTest, ANameThatNamesNoModifierIsLoggedWhenReadAndDoesNothing) {
    std::unique_ptr<CEffect> block = Read(
        "add_province_modifier = { name = dragon_sighting duration = 5 }\n"
        "add_character_modifier = { duration = 5 }\n"
        "remove_character_modifier = dragon_sighting\n");
    // Counted before anything is executed, so these lines come from reading. The ending tells them
    // apart: the add block goes on with " in ", the remove effect ends with a full stop.
    EXPECT_EQ(CountLogged("Unknown modifier-type 'dragon_sighting' in "), 1);
    EXPECT_EQ(CountLogged("Unknown modifier-type 'dragon_sighting'."), 1);
    // A total of 2 shows that the block without any name logs no such line.
    EXPECT_EQ(CountLogged("Unknown modifier-type"), 2);
    CEventScope province = ProvinceScope(2);
    CEventScope character = CharacterScope();
    // The block runs on both kinds of scope, so each of its effects meets a holder it could have
    // changed.
    block->Execute(province);
    block->Execute(character);
    EXPECT_TRUE(block->GetTooltip(character).empty());
    EXPECT_TRUE(m_provinces[2]->GetTimedModifiers().IsEmpty());
    EXPECT_TRUE(m_character->GetTimedModifiers().IsEmpty());
}

}  // namespace
