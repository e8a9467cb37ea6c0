// Named modifiers and their manager: reading the files, shadowing, the well-known slots, the series and
// the handling of bad definitions.
#include "source/map/staticmodifiermanager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textdatabase.h"
#include "brennagardlib/script/textlexer.h"
#include "source/map/building.h"
#include "source/map/modifiertype.h"
#include "tests/support/plainfile.h"
#include "tests/support/recordinglogsink.h"

namespace {

const char* const TABLE =
    "#CODE;ENGLISH;x\n"
    "war;At war;x\n"
    "harvest;Harvest;x\n"
    "desc_harvest;The granaries are full.;x\n";

class StaticModifierManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetLogSink(new CLineSink(&m_lines));
        CModifierType::CreateAll();
        CByteBuffer buffer;
        buffer.Append(TABLE, std::string(TABLE).size());
        CreateTextDatabase(buffer, 1);
    }
    void TearDown() override {
        CStaticModifierManager::DestroyInstance();
        CModifierType::DestroyAll();
        CTextDatabase::SetInstance(nullptr);
        SetLogSink(nullptr);
    }
    static CStaticModifierManager& Manager() { return *CStaticModifierManager::GetInstance(); }
    static void Read(const std::string& text) {
        CParser parser(new CTextLexer(new CPlainFile(text), true), "UNNAMED_SESSION", true);
        Manager().Read(parser);
    }
    std::vector<std::string> Lines(uint32_t category) const { return TextsOfCategory(m_lines, category); }
    std::vector<SLogLine> m_lines;
};

CFixedPoint Value(const CModifier& modifier, int index) { return modifier.GetValue(index); }

TEST_F(StaticModifierManagerTest, SecondFileAddsToTheFirstAndALaterNameShadows) {
    Read("war = { local_revolt_risk = 1 }\nharvest = { local_tax_modifier = 0.1 }\n");
    Read("harvest = { local_tax_modifier = 0.3 }\nflood = { supply_limit = -2 }\n");

    // Both definitions of "harvest" stay, in load order; lookups find the later one.
    const std::vector<CNamedModifier*>& all = Manager().GetModifiers();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[1]->GetTag(), "harvest");
    EXPECT_EQ(all[2]->GetTag(), "harvest");
    EXPECT_EQ(Manager().FindModifier("harvest"), all[2]);
    EXPECT_EQ(Value(*Manager().GetModifier("harvest"), MODIFIER_LOCAL_TAX_MODIFIER),
              CFixedPoint::FromRaw(300));
    EXPECT_EQ(Manager().FindModifier("Harvest"), nullptr);
    EXPECT_EQ(Manager().FindModifier("drought"), nullptr);

    // Each reading lists the whole registry from #0; display names come from the tables, or are the tag.
    const std::vector<std::string> expected = {
        "StaticModifier #0 tag = war name = At war\n",
        "StaticModifier #1 tag = harvest name = Harvest\n",
        "StaticModifier #0 tag = war name = At war\n",
        "StaticModifier #1 tag = harvest name = Harvest\n",
        "StaticModifier #2 tag = harvest name = Harvest\n",
        "StaticModifier #3 tag = flood name = flood\n",
    };
    EXPECT_EQ(Lines(LOGCAT_SETUP), expected);
    EXPECT_TRUE(Lines(LOGCAT_ERROR).empty());

    // The display name is what breakdowns show; the description is resolved from "desc_" + tag.
    EXPECT_EQ(all[1]->GetName(), "Harvest");
    EXPECT_EQ(all[1]->GetDescription(), "The granaries are full.");
    EXPECT_EQ(all[3]->GetDescription(), "desc_flood");
}

TEST_F(StaticModifierManagerTest, WellKnownSlotsAreFilledAfterEachFile) {
    Read("war = { local_revolt_risk = 1 }\n");
    EXPECT_EQ(Manager().GetStaticModifier(STATIC_MODIFIER_WAR), Manager().FindModifier("war"));
    EXPECT_EQ(Manager().GetStaticModifier(STATIC_MODIFIER_REVOLT_RISK), nullptr);
    // A name defined only by the second file fills its slot then; the slot names are the data's tags.
    Read("revolt_risk = { local_tax_modifier = -0.05 }\nEMPEROR_modifier = { health = 1 }\n");
    EXPECT_NE(Manager().GetStaticModifier(STATIC_MODIFIER_REVOLT_RISK), nullptr);
    EXPECT_EQ(Manager().GetStaticModifier(STATIC_MODIFIER_EMPEROR_TIER),
              Manager().FindModifier("EMPEROR_modifier"));
    EXPECT_STREQ(CStaticModifierManager::GetStaticModifierName(STATIC_MODIFIER_COUNT_TIER), "COUNT_modifier");
    EXPECT_STREQ(CStaticModifierManager::GetStaticModifierName(STATIC_MODIFIER_SLOT_COUNT), "");
    EXPECT_EQ(Manager().GetStaticModifier(STATIC_MODIFIER_SLOT_COUNT), nullptr);
}

TEST_F(StaticModifierManagerTest, EachHoldingTypeFindsTheModifierOfItsNameAsDefinedLast) {
    const int32_t types[] = {
        -1, HOLDING_CASTLE, HOLDING_CITY, HOLDING_TEMPLE, HOLDING_TRADE_POST, HOLDING_NONE, 9};
    EXPECT_EQ(Manager().GetHoldingModifier(HOLDING_CASTLE), nullptr);
    Read("castle = { fort_level = 1 }\ntemple = { local_tax_modifier = 0.1 }\n");
    // A later file shadows an earlier name and fills names it did not have; any other type reads "none".
    Read("castle = { fort_level = 2 }\nnone = { supply_limit = 1 }\n");
    for (const int32_t type : types)
        EXPECT_EQ(Manager().GetHoldingModifier(type), Manager().FindModifier(HoldingTypeName(type))) << type;
    EXPECT_EQ(Value(*Manager().GetHoldingModifier(HOLDING_CASTLE), MODIFIER_FORT_LEVEL), CFixedPoint(2));
    EXPECT_EQ(Manager().GetHoldingModifier(HOLDING_CITY), nullptr);
    EXPECT_NE(Manager().GetHoldingModifier(-1), nullptr);
}

TEST_F(StaticModifierManagerTest, SeriesHoldScaledCopiesAndAnUndefinedSeriesAddsNothing) {
    Read(
        "demesne_limit_penalty = { local_revolt_risk = 0.5 icon = 3 }\n"
        "cannot_afford_levy_modifier = { land_morale = -0.1 }\n");
    const CStaticModifierManager& manager = Manager();
    struct SCase {
        int32_t k;
        int32_t raw;
    };
    // Entry k is k times the modifier; 20 and more give entry 19, a negative index entry 0.
    const SCase cases[] = {{0, 0}, {1, 500}, {3, 1500}, {19, 9500}, {20, 9500}, {25, 9500}, {-1, 0}};
    for (const SCase& c : cases) {
        const CNamedModifier& entry = manager.GetDemesneLimitPenalty(c.k);
        EXPECT_EQ(Value(entry, MODIFIER_LOCAL_REVOLT_RISK).GetRaw(), c.raw) << c.k;
        EXPECT_EQ(entry.GetTag(), "demesne_limit_penalty") << c.k;
        EXPECT_FALSE(entry.IsUnset()) << c.k;
        // The icon is not copied into the series.
        EXPECT_EQ(entry.GetIcon(), 0) << c.k;
    }
    EXPECT_EQ(&manager.GetDemesneLimitPenalty(25), &manager.GetDemesneLimitPenalty(19));
    EXPECT_EQ(Value(manager.GetCannotAffordLevyModifier(2), MODIFIER_LAND_MORALE).GetRaw(), -200);

    // "retinue_limit_penalty" is not defined: its entries are unset zero sets that a sum passes over.
    const CNamedModifier& missing = manager.GetRetinueLimitPenalty(5);
    EXPECT_TRUE(missing.IsUnset());
    CModifier sum;
    sum.Add(missing);
    EXPECT_TRUE(sum.GetSources().empty());
    for (int i = 0; i < MODIFIER_TYPE_COUNT; ++i) EXPECT_EQ(Value(sum, i), CFixedPoint()) << i;
}

TEST_F(StaticModifierManagerTest, BadDefinitionsAreLoggedAndTheRestLoads) {
    Read(
        "war = 5\n"
        "peace = {\n"
        "  global_revolt_risk = -0.5\n"
        "  no_such_value = 3\n"
        "  local_tax_modifier = { 1 }\n"
        "}\n"
        "} flood = { supply_limit = -2 }\n");
    // A name without a block defines nothing; a modifier keeps the keys that were understood.
    EXPECT_EQ(Manager().FindModifier("war"), nullptr);
    const CNamedModifier* peace = Manager().FindModifier("peace");
    ASSERT_NE(peace, nullptr);
    EXPECT_EQ(Value(*peace, MODIFIER_GLOBAL_REVOLT_RISK).GetRaw(), -500);
    EXPECT_EQ(Value(*peace, MODIFIER_LOCAL_TAX_MODIFIER).GetRaw(), 0);
    ASSERT_NE(Manager().FindModifier("flood"), nullptr);
    EXPECT_EQ(Manager().GetModifiers().size(), 2u);

    std::vector<std::string> errors = Lines(LOGCAT_ERROR);
    for (const std::string& line : Lines(LOGCAT_BRENNAGARD_ERROR)) errors.push_back(line);
    const std::vector<std::string> expected = {
        "Malformed modifier 'war' in file plain : 1\n",
        "unknown modifier 'no_such_value' in file plain : 4\n",
        "Error: \"Malformed token: {, near line: 5\n\" in file: \"plain\" near line: 6\n",
        "Error: \"Unexpected token: }, near line: 7\n\" in file: \"plain\" near line: 7\n",
    };
    EXPECT_EQ(errors, expected);
}

}  // namespace
