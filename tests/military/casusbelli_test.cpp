// Tests of casus belli: the type's block and validity, the registry's lookups (also while empty) and the
// record's save block.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "source/conditions/trigger.h"
#include "source/military/casusbelli.h"
#include "source/military/casusbellitype.h"
#include "source/military/casusbellitypedatabase.h"
#include "tests/support/worldfixture.h"

namespace {

class CasusBelliTest : public worldtest::WorldTest {
protected:
    void TearDown() override {
        DestroyCasusBelliTypeDatabase();
        WorldTest::TearDown();
    }
};

TEST_F(CasusBelliTest, TypeBlockDefaultsFlagsAndUnknownKeys) {
    CCasusBelliType type("claim", 1);
    EXPECT_TRUE(type.GetFlag(CCasusBelliType::FLAG_ALLOW_WHITEPEACE));
    std::unique_ptr<CParser> parser = TextParser(
        "name=\"CB_CLAIM\" war_name=\"CLAIM_WAR\" sprite=4 is_permanent=yes allow_whitepeace=no "
        "on_success={ } colour=3 }");
    type.Read(*parser);
    parser->LogErrors("test", 0);
    EXPECT_EQ(type.GetNameKey(), "CB_CLAIM");
    EXPECT_EQ(type.GetWarName(), "CLAIM_WAR");
    EXPECT_EQ(type.GetSprite(), 4);
    EXPECT_TRUE(type.GetFlag(CCasusBelliType::FLAG_IS_PERMANENT));
    EXPECT_FALSE(type.GetFlag(CCasusBelliType::FLAG_ALLOW_WHITEPEACE));
    EXPECT_FALSE(type.GetFlag(CCasusBelliType::FLAG_IS_CLAIM_CB));
    EXPECT_TRUE(Logged("colour")) << "the unknown key is reported";
}

TEST_F(CasusBelliTest, ValidityNeedsTheScopesItsBlocksTest) {
    CCasusBelliType plain("plain", 1);
    EXPECT_TRUE(plain.IsValidFor(nullptr, nullptr));
    EXPECT_FALSE(GetNullCasusBelliType()->IsValidFor(nullptr, nullptr));

    // A condition block that holds in any scope still needs its scope to be given.
    CCasusBelliType guarded("guarded", 2);
    std::unique_ptr<CParser> parser = TextParser("is_valid_title={ always=yes } }");
    guarded.Read(*parser);
    ASSERT_FALSE(guarded.GetIsValidTitle().GetChildren().empty());
    EXPECT_FALSE(guarded.IsValidFor(nullptr, nullptr));
}

TEST_F(CasusBelliTest, RegistryLookups) {
    CCasusBelliTypeDatabase* types = GetCasusBelliTypeDatabase();
    // Empty (as in play): every index gives the null type.
    for (int32_t index : {-1, 0, 5}) EXPECT_EQ(types->GetType(index), GetNullCasusBelliType()) << index;
    types->AddType(std::make_unique<CCasusBelliType>("first", 0));
    types->AddType(std::make_unique<CCasusBelliType>("second", 1));
    EXPECT_EQ(types->GetType(1)->GetKey(), "second");
    for (int32_t index : {-1, 2}) EXPECT_EQ(types->GetType(index)->GetKey(), "first") << index;
}

TEST_F(CasusBelliTest, RecordSaveBlock) {
    CCasusBelli record;
    EXPECT_EQ(record.GetType(), GetNullCasusBelliType());
    EXPECT_EQ(record.GetName(), "");
    // The null third party and title are not written; the null actor and recipient and the default date
    // are.
    const std::string none = std::to_string(static_cast<int>(GetNullCharacter()->GetId().GetId()));
    EXPECT_EQ(WriteText([&](CWriter& w) { record.WriteFields(w); }),
              "casus_belli=0\nactor=" + none + "\nrecipient=" + none + "\ndate=\"1.1.1\"\n");

    CCharacter* actor = AddCharacter(7, "Actor");
    CLandedTitle* clan = AddClan("e_a", actor);
    std::unique_ptr<CParser> parser =
        TextParser("casus_belli=3 actor=7 recipient=99 landed_title=" + std::to_string(clan->GetIndex()) +
                   " date=\"1600.2.3\" }");
    CCasusBelli read;
    read.Read(*parser);
    EXPECT_EQ(read.GetType(), GetNullCasusBelliType());
    EXPECT_EQ(read.GetActor().GetId(), actor->GetId());
    EXPECT_EQ(read.GetActor().GetName(), actor->GetRefName());
    // An id that resolves to nobody keeps the reference.
    EXPECT_EQ(read.GetRecipient().GetId(), GetNullCharacter()->GetId());
    EXPECT_EQ(read.GetLandedTitle(), clan);
    EXPECT_EQ(read.GetDate(), CDate("1600.2.3"));
    const std::string text = WriteText([&](CWriter& w) { read.WriteFields(w); });
    EXPECT_NE(text.find("landed_title="), std::string::npos) << text;
}

}  // namespace
