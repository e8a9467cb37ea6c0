// The sample world's modifier files (data/common) load without an error, with every name localised.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/script/textdatabase.h"
#include "source/map/modifiertype.h"
#include "source/map/staticmodifiermanager.h"
#include "source/map/triggeredmodifiermanager.h"
#include "tests/support/recordinglogsink.h"

namespace {

// Runs the data files through the process-wide managers in one test: a log sink collects what the
// loaders report, the modifier types and the texts are set up, the static and triggered modifiers
// are read, and only then are the log, the slots and the tags checked. These objects outlive a
// test, so the end of it takes them down again.
const std::filesystem::path DATA = std::filesystem::path(BRENNAGARD_SOURCE_DIR) / "data";

TEST(ModifierDataTest, SampleWorldModifiersLoadCleanAndAreNamed) {
    std::vector<SLogLine> lines;
    // Set before the first loader runs, so that an error from any step below lands in the list.
    SetLogSink(new CLineSink(&lines));
    CModifierType::CreateAll();
    CByteBuffer tables;
    for (const char* name : {"text.csv", "modifiers.csv"}) {
        std::ifstream file(DATA / "localisation" / name, std::ios::binary);
        // The extra parentheses round the first iterator keep this from being parsed as a function
        // declaration.
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // A file that could not be opened also reads as empty and stops the test here.
        ASSERT_FALSE(bytes.empty()) << name;
        tables.Append(bytes.data(), bytes.size());
    }
    CreateTextDatabase(tables, 1);

    CStaticModifierManager* statics = CStaticModifierManager::GetInstance();
    // Both files fill the same manager, so the tag check below also finds a tag used once in each.
    statics->ReadFile((DATA / "common" / "static_modifiers.txt").string());
    statics->ReadFile((DATA / "common" / "event_modifiers.txt").string());
    CTriggeredModifierManager* triggered = CTriggeredModifierManager::GetInstance();
    triggered->ReadFile((DATA / "common" / "triggered_modifiers.txt").string());

    for (const SLogLine& line : lines) {
        EXPECT_NE(line.m_category, LOGCAT_ERROR) << line.m_text;
        EXPECT_NE(line.m_category, LOGCAT_BRENNAGARD_ERROR) << line.m_text;
    }
    // The slots the province's computations use, and every series, are defined.
    for (EStaticModifier slot :
         {STATIC_MODIFIER_REVOLT_RISK, STATIC_MODIFIER_PROVINCE_BASE_VALUES,
          STATIC_MODIFIER_RECENTLY_CONQUERED, STATIC_MODIFIER_LOOTED, STATIC_MODIFIER_UNDER_SIEGE,
          STATIC_MODIFIER_LAND_PROVINCE, STATIC_MODIFIER_MILD_WINTER, STATIC_MODIFIER_NORMAL_WINTER,
          STATIC_MODIFIER_SEVERE_WINTER}) {
        EXPECT_NE(statics->GetStaticModifier(slot), nullptr)
            << CStaticModifierManager::GetStaticModifierName(slot);
    }
    EXPECT_FALSE(statics->GetDemesneLimitPenalty(1).IsUnset());
    EXPECT_FALSE(statics->GetRetinueLimitPenalty(1).IsUnset());
    EXPECT_FALSE(statics->GetCannotAffordLevyModifier(1).IsUnset());
    // No tag is defined twice, and every one has a text of its own.
    EXPECT_GE(statics->GetModifiers().size(), 50u);
    for (const CNamedModifier* modifier : statics->GetModifiers()) {
        // The lookup must give back this very object: of two modifiers sharing a tag it can return
        // only one, and the other fails here.
        EXPECT_EQ(statics->FindModifier(modifier->GetTag()), modifier) << modifier->GetTag();
        EXPECT_NE(modifier->GetName(), modifier->GetTag());
    }
    // An exact count: a modifier added to the file needs a new number here.
    ASSERT_EQ(triggered->GetModifiers().size(), 3u);
    for (const CTriggeredModifier* modifier : triggered->GetModifiers()) {
        EXPECT_NE(modifier->GetName(), modifier->GetTag());
        EXPECT_FALSE(modifier->GetTrigger().IsEmpty()) << modifier->GetTag();
    }

    CTriggeredModifierManager::DestroyInstance();
    CStaticModifierManager::DestroyInstance();
    CTextDatabase::SetInstance(nullptr);
    CModifierType::DestroyAll();
    // The sink writes to the local list, so it must go before the list does.
    SetLogSink(nullptr);
}

}  // namespace
