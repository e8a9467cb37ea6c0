// The view of the AI records through the reader of the characters' own records.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/script/parser.h"
#include "source/characters/characteraidata.h"
#include "source/interactions/airecordview.h"
#include "tests/interactions/fixedrecords.h"
#include "tests/support/scriptmemoryio.h"
#include "tests/support/worldfixture.h"

namespace {

class AIRecordViewTest : public worldtest::WorldTest {};

// A character listed in a record who died since its last rebuild is in no list of the view and has no
// value in it, while the record still keeps him.
TEST_F(AIRecordViewTest, TheViewShowsNoCharacterWhoDiedSinceTheRebuild) {
    CCharacter* owner = AddCharacter(1, "Owner");
    CCharacter* dying = AddCharacter(2, "Dying");
    CCharacter* living = AddCharacter(3, "Living");
    const std::string text =
        "ai={ threat={ id=2 value=60 } threat={ id=3 value=40 } clan_threat={ id=2 value=20 }\n"
        "ally={ id=2 value=30 } friend={ id=2 value=25 } enemy={ id=2 value=15 } }\n";
    std::unique_ptr<CParser> parser = TextParser(text, "save.txt");
    ASSERT_TRUE(parser->Next());
    parser->ReadObject(owner->GetAIData());
    owner->GetAIData().ResolveReadEntries("save.txt");

    auto threats = [owner] {
        std::vector<CCharacter*> listed;
        for (const CAIRecordView::SCharacterEntry& entry : CAIRecordView::GetThreats(owner))
            listed.push_back(entry.m_character);
        return listed;
    };
    auto values = [owner, dying] {
        return std::vector<int32_t>{
            CAIRecordView::GetThreatValue(owner, dying), CAIRecordView::GetClanThreatValue(owner, dying),
            CAIRecordView::GetAllyValue(owner, dying), CAIRecordView::GetFriendValue(owner, dying),
            CAIRecordView::GetEnemyValue(owner, dying)};
    };
    EXPECT_EQ(threats(), (std::vector<CCharacter*>{dying, living}));
    EXPECT_EQ(values(), (std::vector<int32_t>{60, 20, 30, 25, 15}));

    dying->SetDeathDate(CDate("1600.1.1"));
    EXPECT_EQ(threats(), std::vector<CCharacter*>{living});
    EXPECT_EQ(values(), std::vector<int32_t>(5, 0));
    EXPECT_EQ(CAIRecordView::GetThreatValue(owner, living), 40);
}

// The first war target is the first of the whole list, through the characters' own records and through a
// reader that answers with whole lists alone; an owner without targets has none.
TEST_F(AIRecordViewTest, TheFirstWarTargetIsTheFirstOfTheList) {
    CCharacter* owner = AddCharacter(1, "Owner");
    CCharacter* bare = AddCharacter(2, "Bare");
    CLandedTitle* lower = AddClan("k_lower", nullptr);
    CLandedTitle* higher = AddClan("k_higher", nullptr);
    std::unique_ptr<CParser> parser =
        TextParser("ai={ war={ id=k_lower value=40 } war={ id=k_higher value=90 } }\n", "save.txt");
    ASSERT_TRUE(parser->Next());
    parser->ReadObject(owner->GetAIData());
    owner->GetAIData().ResolveReadEntries("save.txt");
    CFixedRecords fixed;
    fixed.m_warTargets[owner] = {{higher, 90}, {lower, 40}};
    const CAIRecordView::IReader* const readers[] = {CAIRecordView::GetCharacterRecordReader(), &fixed};
    const CAIRecordView::IReader* const before = CAIRecordView::GetReader();
    for (const CAIRecordView::IReader* reader : readers) {
        CAIRecordView::SetReader(reader);
        const std::vector<CAIRecordView::STitleEntry> targets = CAIRecordView::GetWarTargets(owner);
        ASSERT_EQ(targets.size(), 2u);
        CAIRecordView::STitleEntry first{nullptr, 0};
        ASSERT_TRUE(CAIRecordView::GetFirstWarTarget(owner, first));
        EXPECT_EQ(first.m_title, targets.front().m_title);
        EXPECT_EQ(first.m_value, targets.front().m_value);
        EXPECT_FALSE(CAIRecordView::GetFirstWarTarget(bare, first));
        EXPECT_FALSE(CAIRecordView::GetFirstWarTarget(nullptr, first));
    }
    CAIRecordView::SetReader(before);
}

}  // namespace
