// The dynasties' coats of arms: read from the dynasties file or generated, coloured, saved, registered
// in the atlas, again after a reset, and released with their dynasty.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "source/titles/coatofarmsmanager.h"
#include "tests/titles/fakecoatofarmsatlas.h"
#include "tests/titles/titlesworld.h"

namespace {

using titlestest::TitlesWorldTest;

using titlestest::CFakeAtlas;

class DynastyArmsTest : public TitlesWorldTest {
protected:
    void SetUp() override {
        TitlesWorldTest::SetUp();
        CCoatOfArmsManager* manager = GetCoatOfArmsManager();
        manager->SetAtlas(&m_atlas);
        std::unique_ptr<CParser> parser = TextParser(
            "textures = { a = { noOfFrames = 2 } b = { noOfFrames = 1 emblem = no } }\n"
            "templates = { \"shield:1\" }\n"
            "color = { { 255 0 0 } { 0 255 0 } { 0 0 255 } }\n"
            "rebel = 9 noOfEmblem = 4\n",
            "coats_of_arms.txt");
        manager->ReadCoatsOfArmsFile(*parser);
    }
    void TearDown() override {
        TitlesWorldTest::TearDown();
        DestroyCoatOfArmsManager();
    }
    static CDynasty* Dynasty(int32_t id) { return GetDynastyDatabase()->FindDynasty(id); }
    std::vector<int32_t> HeldCells() const { return m_atlas.HeldCells(); }

    CFakeAtlas m_atlas{8};
};

TEST_F(DynastyArmsTest, FileArmsAreReadAndColouredAndOthersGeneratedEachInItsOwnCell) {
    ReadDynasties(
        "1 = { name = \"Oda\" color = { 10 20 30 } coat_of_arms = { data = { 0 1 2 0 1 2 2 } } }\n"
        "2 = { name = \"Ito\" coat_of_arms = { template = 0 layer = { texture = 0 color = 2 color = 1 } } }\n"
        "3 = { name = \"Hojo\" }\n");
    const CCoatOfArms& oda = Dynasty(1)->GetCoatOfArms();
    ASSERT_TRUE(Dynasty(1)->HasCoatOfArms());
    EXPECT_TRUE(oda.m_layers[0] == CCoatOfArmsLayer(1, 2, 0, 1, 2, 2));
    // Ito's layer lacked a colour: all three were chosen from his id, and his colour is the second.
    const CCoatOfArmsLayer& ito = Dynasty(2)->GetCoatOfArms().m_layers[0];
    CCoatOfArmsLayer expected(0, -1, -1, -1, -1, -1);
    GetCoatOfArmsManager()->ChooseColours(expected, 2);
    EXPECT_TRUE(ito == expected);
    EXPECT_TRUE(Dynasty(2)->HasColor());
    EXPECT_EQ(Dynasty(2)->GetColor().ToArgb(), GetCoatOfArmsManager()->GetColors()[ito.m_color2].ToArgb());
    // Oda keeps his own colour.
    EXPECT_EQ(Dynasty(1)->GetColor().ToArgb(), CColor(10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 1.0f).ToArgb());
    // Hojo and the clans of the culture got generated arms; every dynasty holds its own cell.
    for (int32_t id = 3; id <= 6; ++id) EXPECT_TRUE(Dynasty(id)->HasCoatOfArms()) << id;
    EXPECT_EQ(HeldCells(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
    for (int32_t id = 1; id <= 6; ++id) EXPECT_EQ(Dynasty(id)->GetCoatOfArms().m_atlasSlot, id - 1) << id;
}

TEST_F(DynastyArmsTest, ArmsAreSavedAndTakeTheirCellsAgainAfterClearing) {
    ReadDynasties("1 = { name = \"Oda\" coat_of_arms = { data = { 0 1 2 0 1 2 2 } } }\n");
    CDynastyDatabase* database = GetDynastyDatabase();
    CDynasty* made =
        database->CreateDynasty(Culture("Japanese"), "Hojo", GetNullCharacter(), false, GetNullDynasty(), 3);
    ASSERT_TRUE(made->HasCoatOfArms());
    EXPECT_EQ(made->GetCoatOfArms().m_layers[0].m_emblem, 3);
    // A civil-war split shows its origin's arms with the rebel emblem, in a cell of its own.
    CDynasty* rebels =
        database->CreateDynasty(Culture("Japanese"), "Oda", GetNullCharacter(), false, Dynasty(1), -1);
    EXPECT_EQ(rebels->GetCoatOfArms().m_layers[0].m_emblem, 9);
    EXPECT_EQ(rebels->GetCoatOfArms().m_layers[0].m_texture, 1);
    const int32_t rebelId = static_cast<int32_t>(rebels->GetId().GetId());
    EXPECT_EQ(m_atlas.m_keys[static_cast<size_t>(rebels->GetCoatOfArms().m_atlasSlot)], rebelId);

    const std::string text = WriteText([](CWriter& writer) { GetDynastyDatabase()->WriteFields(writer); });
    EXPECT_NE(text.find("name=\"Oda\"\ncoat_of_arms=\n{\n\tdata=\n\t{\n0 1 2 0 1 2 2 \t}"), std::string::npos)
        << text;

    // Deleting a dynasty frees its cell; the next dynasty made takes it.
    const int32_t madeSlot = made->GetCoatOfArms().m_atlasSlot;
    database->DeleteDynasty(made);
    EXPECT_EQ(m_atlas.m_keys[static_cast<size_t>(madeSlot)], -1);

    // Cleared and registered again, the dynasties hold the cells in their order.
    ClearUsedCoatsOfArms();
    EXPECT_TRUE(HeldCells().empty());
    database->RegisterCoatsOfArms();
    EXPECT_EQ(HeldCells().front(), 1);
    EXPECT_EQ(HeldCells().back(), rebelId);
}

}  // namespace
