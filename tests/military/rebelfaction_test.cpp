// Rebel factions: their type in the save record, and the armies they raise.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"
#include "source/map/culturedatabase.h"
#include "source/map/province.h"
#include "source/military/rebelfaction.h"
#include "source/military/rebeltypedatabase.h"
#include "source/military/subunit.h"
#include "source/military/subunittypedatabase.h"
#include "source/military/unit.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"
#include "tests/support/testworldservices.h"

namespace {

// Checks that a rebel faction's type and armies survive writing and reading, and that raising an
// army ties it to its leader, province and faction. The fixture loads one regiment type and two
// rebel types: "ikki" names that regiment type and can raise armies, "bare" names none and cannot.
// Raising also needs a world context, which a test creates for itself when it wants one.
class RebelFactionTest : public ::testing::Test {
protected:
    void SetUp() override {
        CTokenRegistry::EnsureBuilt();
        InitIdRegistry(0, 0);
        SetLogSink(new CLineSink(&m_lines));
        CSubUnitTypeDatabase::GetInstance()->Load(*TextParser("ashigaru = { type = infantry }\n"));
        CRebelTypeDatabase::GetInstance()->Load(*TextParser("ikki = { unit = ashigaru }\nbare = { }\n"));
    }
    void TearDown() override {
        CRebelTypeDatabase::Destroy();
        CSubUnitTypeDatabase::Destroy();
        CCultureDatabase::DestroyInstance();
        SetLogSink(nullptr);
    }
    std::vector<SLogLine> m_lines;
};

TEST_F(RebelFactionTest, TheTypeRoundTripsAndAnUnknownTypeIsLoggedAndLeavesNone) {
    CRebelFaction faction(CRebelTypeDatabase::GetInstance()->FindType("ikki"));
    faction.AddArmy(CId(ID_TYPE_UNIT, 7));
    // Writes the fields to text and reads them into a fresh faction. The type is saved by its key,
    // so reading finds the same object in the database and the pointers compare equal.
    const std::string text = WriteText([&](CWriter& writer) { faction.WriteFields(writer); });
    EXPECT_NE(text.find("type=\"ikki\""), std::string::npos) << text;
    CRebelFaction read;
    read.Read(*TextParser(text));
    EXPECT_EQ(read.GetRebelType(), faction.GetRebelType());
    EXPECT_TRUE(read.HasArmy(CId(ID_TYPE_UNIT, 7)));

    // A faction without a type writes no type key (the record of older saves).
    CRebelFaction untyped;
    // The search includes the opening quote, so only a quoted value, as the rebel type's key is
    // written, would match.
    EXPECT_EQ(WriteText([&](CWriter& writer) { untyped.WriteFields(writer); }).find("type=\""),
              std::string::npos);

    // Loading the types in SetUp has already logged lines; without this the count of exactly one
    // would fail.
    m_lines.clear();
    CRebelFaction unknown;
    unknown.Read(*TextParser("type = \"gone\"\n"));
    // Unlike an unknown regiment name, which finds a default type, an unknown rebel type leaves
    // the faction with null.
    EXPECT_EQ(unknown.GetRebelType(), nullptr);
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_NE(m_lines[0].m_text.find("gone"), std::string::npos);
}

TEST_F(RebelFactionTest, AnArmyHasTheCountOfRegimentsOfTheTypeAndStandsInTheProvince) {
    CProvince province(5);
    CCharacter leader;
    // Locals are destroyed in reverse order, so the context goes before the province and the
    // leader that the raised armies refer to.
    CTestWorldServices context;
    leader.CreateId(CId(ID_TYPE_CHARACTER, 90201));
    CRebelFaction* faction = context.CreateRebelFaction(CRebelTypeDatabase::GetInstance()->FindType("ikki"));
    // Before a leader is set, GetLeader still answers an object, one that is not valid.
    EXPECT_FALSE(faction->GetLeader()->IsValid());
    faction->SetLeader(&leader);

    CUnit* army = faction->AddRebelArmy(&province, 3, "band");
    ASSERT_NE(army, nullptr);
    EXPECT_EQ(army->GetRegimentCount(), 3);
    // Each new regiment starts at full strength, 1, so three give 3.
    EXPECT_EQ(army->GetTotalStrength(), CFixedPoint(3));
    EXPECT_EQ(army->GetOwner(), &leader);
    EXPECT_EQ(army->GetName(), "band");
    EXPECT_TRUE(leader.GetDemesne().GetUnits().Contains(army));
    EXPECT_TRUE(province.GetUnits().Contains(army));
    EXPECT_TRUE(faction->HasArmy(army->GetId()));
    EXPECT_TRUE(faction->HoldsProvince(5));
    for (const CSubUnit* regiment : army->GetRegiments()) {
        EXPECT_EQ(regiment->GetType()->GetName(), "ashigaru");
        EXPECT_EQ(regiment->GetOwner(), &leader);
        EXPECT_EQ(regiment->GetUnit(), army);
    }
    // A count below one raises one; a type without a regiment type raises none.
    EXPECT_EQ(faction->AddRebelArmy(&province, 0, "")->GetRegimentCount(), 1);
    CRebelFaction* bare = context.CreateRebelFaction(CRebelTypeDatabase::GetInstance()->FindType("bare"));
    EXPECT_EQ(bare->AddRebelArmy(&province, 2, ""), nullptr);
    // The band and the army raised from a count of 0 make two; the refused call for "bare" added
    // nothing.
    EXPECT_EQ(province.GetUnits().GetCount(), 2);
}

// The type is one that can raise armies and the count is valid, so the null result comes from the
// absent context alone, and the province's unit list stays untouched.
TEST_F(RebelFactionTest, WithoutAContextNoArmyIsRaised) {
    CRebelFaction faction(CRebelTypeDatabase::GetInstance()->FindType("ikki"));
    CProvince province(5);
    EXPECT_EQ(faction.AddRebelArmy(&province, 2, ""), nullptr);
    EXPECT_TRUE(province.GetUnits().IsEmpty());
}

}  // namespace
