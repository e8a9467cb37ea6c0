// Coats of arms: the record's data list, layers and save form, the order of the registered table, the
// manager's file, generation, colours and registration with the atlas.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "brennagardlib/script/tokenregistry.h"
#include "source/titles/coatofarms.h"
#include "source/titles/coatofarmsmanager.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"
#include "tests/titles/fakecoatofarmsatlas.h"

namespace {

using titlestest::CFakeAtlas;

CCoatOfArms ReadArms(const std::string& text) {
    CCoatOfArms arms;
    std::unique_ptr<CParser> parser = TextParser(text);
    parser->ReadObject(arms);
    return arms;
}

CCoatOfArms Arms(int32_t templ, const std::vector<CCoatOfArmsLayer>& layers) {
    CCoatOfArms arms;
    arms.m_template = templ;
    arms.m_layers = layers;
    return arms;
}

class CoatOfArmsTest : public ::testing::Test {
protected:
    void SetUp() override {
        CTokenRegistry::EnsureBuilt();
        SetLogSink(new CLineSink(&m_lines));
    }
    void TearDown() override {
        DestroyCoatOfArmsManager();
        SetLogSink(nullptr);
    }
    // The fixture file read into the manager, with the atlas attached first.
    CCoatOfArmsManager* ReadFixture() {
        CCoatOfArmsManager* manager = GetCoatOfArmsManager();
        manager->SetAtlas(&m_atlas);
        CParser parser(new CTextLexer(BRENNAGARD_SOURCE_DIR "/tests/fixtures/titles/coats_of_arms.txt"),
                       "UNNAMED_SESSION", true);
        manager->ReadCoatsOfArmsFile(parser);
        return manager;
    }
    int CountLogged(const std::string& text) const { return CountLinesContaining(m_lines, text); }

    CFakeAtlas m_atlas{3};
    std::vector<SLogLine> m_lines;
};

TEST_F(CoatOfArmsTest, DataListGivesTheTemplateAndWholeGroupsOfSixAsLayers) {
    struct SCase {
        const char* data;
        int32_t templ;
        size_t layers;
    };
    const SCase cases[] = {
        {"{ }", -1, 0},
        {"{ 4 }", 4, 0},
        {"{ 4 1 2 3 4 5 }", 4, 0},
        {"{ 4 1 2 3 4 5 6 }", 4, 1},
        {"{ 4 1 2 3 4 5 6 7 8 9 10 11 }", 4, 1},
        {"{ 4 1 2 3 4 5 6 7 8 9 10 11 12 }", 4, 2},
    };
    for (const SCase& c : cases) {
        const CCoatOfArms arms = ReadArms(std::string("data = ") + c.data + " }");
        EXPECT_EQ(arms.m_template, c.templ) << c.data;
        EXPECT_EQ(arms.m_layers.size(), c.layers) << c.data;
    }
    const CCoatOfArms two = ReadArms("data = { 4 1 2 3 4 5 6 7 8 9 10 11 12 } }");
    EXPECT_TRUE(two.m_layers[0] == CCoatOfArmsLayer(1, 2, 3, 4, 5, 6));
    EXPECT_TRUE(two.m_layers[1] == CCoatOfArmsLayer(7, 8, 9, 10, 11, 12));
}

TEST_F(CoatOfArmsTest, LayerColoursFillInOrderAndSaveFormRoundTrips) {
    const CCoatOfArms arms = ReadArms(
        "template = 1\n"
        "layer = { texture = 2 texture_internal = 3 emblem = 4 color = 5 color = 6 }\n"
        "layer = { color = 1 color = 2 color = 3 color = 9 }\n}");
    ASSERT_EQ(arms.m_layers.size(), 2u);
    EXPECT_TRUE(arms.m_layers[0] == CCoatOfArmsLayer(2, 4, 3, 5, 6, -1));
    // A fourth colour is dropped.
    EXPECT_TRUE(arms.m_layers[1] == CCoatOfArmsLayer(-1, -1, -1, 1, 2, 3));

    const std::string text = WriteText([&arms](CWriter& writer) { arms.WriteFields(writer); });
    EXPECT_NE(text.find("data="), std::string::npos) << text;
    for (const bool binary : {false, true}) {
        const CByteBuffer bytes =
            WriteToMemory(binary, [&arms](CWriter& w) { w.WriteObject(TOKEN_DATA, arms); });
        std::unique_ptr<CParser> parser = ParserOver(bytes, binary);
        ASSERT_TRUE(parser->Next());
        CCoatOfArms back;
        parser->ReadObject(back);
        EXPECT_TRUE(back == arms) << binary;
    }
    // Arms without a layer write nothing at all.
    const CCoatOfArms bare = Arms(3, {});
    EXPECT_EQ(WriteText([&bare](CWriter& writer) { bare.WriteFields(writer); }), "");
}

TEST_F(CoatOfArmsTest, OrderTellsApartArmsThatDifferInAnyLayerValue) {
    const CCoatOfArmsLayer base(1, 2, 3, 4, 5, 6);
    const CCoatOfArms a = Arms(0, {base, base});
    CCoatOfArmsLess less;
    const std::vector<CCoatOfArms> others = {
        Arms(1, {base, base}),                                // template
        Arms(0, {base}),                                      // layer count
        Arms(0, {CCoatOfArmsLayer(1, 2, 3, 4, 5, 7), base}),  // colour 3
        Arms(0, {base, CCoatOfArmsLayer(1, 2, 3, 4, 5, 0)}),  // a later layer
        Arms(0, {CCoatOfArmsLayer(1, 9, 3, 4, 5, 6), base}),  // emblem
    };
    for (size_t i = 0; i < others.size(); ++i) {
        EXPECT_TRUE(less(a, others[i]) != less(others[i], a)) << i;
    }
    // The atlas fields are no part of the order.
    CCoatOfArms placed = a;
    placed.m_atlasSlot = 12;
    EXPECT_FALSE(less(a, placed) || less(placed, a));
    EXPECT_FALSE(placed == a);
}

TEST_F(CoatOfArmsTest, FileFillsTheTablesAndTheAtlasSizes) {
    CCoatOfArmsManager* manager = ReadFixture();
    ASSERT_EQ(manager->GetTextures().size(), 3u);
    const CCoatOfArmsTexture& plain = manager->GetTextures()[1];
    EXPECT_EQ(plain.m_file, "plain.tga");
    EXPECT_EQ(plain.m_frameCount, 3);
    EXPECT_EQ(plain.m_columns, 3);
    EXPECT_EQ(plain.m_rows, 1);
    EXPECT_FALSE(plain.m_emblem);
    EXPECT_EQ(plain.m_color, 4);
    EXPECT_TRUE(manager->GetTextures()[2].m_emblem);
    EXPECT_EQ(manager->GetTemplateNames(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(manager->GetTemplateLayerCounts(), (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(manager->GetColors().size(), 4u);
    EXPECT_EQ(manager->GetRebelEmblem(), 5);
    EXPECT_EQ(manager->GetEmblemCount(), 6);
    EXPECT_EQ(manager->GetEmblemFile(), "emblems.tga");
    EXPECT_EQ(m_atlas.m_flag, (std::vector<int32_t>{10, 10}));
    EXPECT_EQ(m_atlas.m_texture, (std::vector<int32_t>{40, 20}));
    EXPECT_EQ(m_atlas.m_initialized, 1);
    // The unknown key is reported with the file; its errors keep the allowed lists from being built.
    EXPECT_EQ(CountLogged("unknown_key"), 1);
    EXPECT_TRUE(manager->GetAllowedColors().empty());
}

TEST_F(CoatOfArmsTest, TemplateCountsReadTheNumberAfterTheColon) {
    const std::pair<const char*, int32_t> cases[] = {
        {"a:2", 2}, {"b: -3x", -3}, {"c:", 0}, {"7", 7}, {"d:+4:5", 4}, {"e:x1", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseTemplateLayerCount(c.first), c.second) << c.first;
}

// A template of billions of layers would take all memory at the first generation: the count is cut to
// the largest a template may give, with a log line naming the file and line.
TEST_F(CoatOfArmsTest, ATemplateOfTooManyLayersIsLoggedAndCut) {
    CCoatOfArmsManager* manager = GetCoatOfArmsManager();
    std::unique_ptr<CParser> parser = TextParser(
        "templates = { \"huge:2000000000\" \"max:16\" }\ncolor = { { 1 0 0 } { 0 1 0 } }\n"
        "textures = { t = { noOfFrames = 1 emblem = no } }");
    manager->ReadCoatsOfArmsFile(*parser);
    EXPECT_EQ(manager->GetTemplateLayerCounts(), (std::vector<int32_t>{16, 16}));
    EXPECT_EQ(CountLogged("template \"huge:2000000000\" has more than 16 layers, 16 taken, in file"), 1);
    EXPECT_EQ(CountLogged("\"max:16\""), 0);
    EXPECT_EQ(manager->Generate(5, -1).m_layers.size(), 16u);
}

TEST_F(CoatOfArmsTest, AllowedListsLeaveOutTheColourAndItsBans) {
    CCoatOfArmsManager* manager = GetCoatOfArmsManager();
    std::unique_ptr<CParser> parser =
        TextParser("color = { { 1 0 0 } { 0 1 0 } { 0 0 1 } } banned_colors = { { 1 2 } { 2 } { } { 0 } }");
    manager->ReadCoatsOfArmsFile(*parser);
    // The fourth banned list is cut; colour 0 may go with nothing.
    EXPECT_EQ(manager->GetAllowedColors(), (std::vector<std::vector<int>>{std::vector<int>{}, {0}, {0, 1}}));
    // With every other colour banned, colour 1 is drawn from the whole table and may equal colour 2.
    bool same = false;
    for (int32_t seed = 0; seed < 40; ++seed) {
        CCoatOfArmsLayer layer;
        manager->ChooseColours(layer, seed);
        EXPECT_EQ(layer.m_color2, layer.m_color3);
        if (layer.m_color2 == 0) same = same || layer.m_color1 == 0;
        if (layer.m_color2 == 2) {
            EXPECT_NE(layer.m_color1, 2);
        }
    }
    EXPECT_TRUE(same);
}

TEST_F(CoatOfArmsTest, GenerationDrawsWeightedTexturesFramesAndEmblems) {
    CCoatOfArmsManager* manager = ReadFixture();
    for (int32_t id = 1; id <= 60; ++id) {
        const CCoatOfArms arms = manager->Generate(id, id % 10 == 0 ? 4 : -1);
        EXPECT_EQ(arms.m_template, 0);
        // The first template's two layers, identical.
        ASSERT_EQ(arms.m_layers.size(), 2u);
        EXPECT_TRUE(arms.m_layers[0] == arms.m_layers[1]);
        const CCoatOfArmsLayer& layer = arms.m_layers[0];
        // The texture of no frames is never drawn.
        EXPECT_NE(layer.m_texture, 0);
        if (id % 10 == 0) {
            EXPECT_EQ(layer.m_emblem, 4);
        } else if (layer.m_texture == 1) {
            EXPECT_EQ(layer.m_emblem, 0);
        } else if (layer.m_textureInternal == 0) {
            EXPECT_GE(layer.m_emblem, 1);
        }
        EXPECT_LT(layer.m_emblem, 6);
        EXPECT_GE(layer.m_color1, 0);
    }
    // Generated arms are registered under their ids.
    EXPECT_GT(manager->GetRegisteredCount(), 3u);
}

TEST_F(CoatOfArmsTest, DataLackingWhatGenerationNeedsIsLoggedAndGivesNoLayers) {
    const char* cases[] = {
        "templates = { \"a:1\" } color = { { 1 0 0 } } textures = { t = { noOfFrames = 0 } }",
        "templates = { \"a:1\" } textures = { t = { noOfFrames = 1 emblem = no } }",
        "color = { { 1 0 0 } } textures = { t = { noOfFrames = 1 emblem = no } }",
        "templates = { \"a:1\" } color = { { 1 0 0 } } noOfEmblem = 1 textures = { t = { noOfFrames = 1 } }",
    };
    for (const char* text : cases) {
        m_lines.clear();
        DestroyCoatOfArmsManager();
        CCoatOfArmsManager* manager = GetCoatOfArmsManager();
        std::unique_ptr<CParser> parser = TextParser(text);
        manager->ReadCoatsOfArmsFile(*parser);
        EXPECT_EQ(CountLogged("no coat of arms is generated"), 1) << text;
        EXPECT_TRUE(manager->Generate(3, -1).m_layers.empty()) << text;
        EXPECT_EQ(CountLogged("no coat of arms is generated"), 1) << text;
    }
}

TEST_F(CoatOfArmsTest, FixColoursReplacesAllThreeColoursOfLayersThatLackOne) {
    CCoatOfArmsManager* manager = ReadFixture();
    CCoatOfArms arms = Arms(0, {CCoatOfArmsLayer(1, 0, 0, 2, 3, -1), CCoatOfArmsLayer(1, 0, 0, 1, 1, 1)});
    manager->FixColours(arms, 20);
    CCoatOfArmsLayer expected(1, 0, 0, -1, -1, -1);
    manager->ChooseColours(expected, 20);
    EXPECT_TRUE(arms.m_layers[0] == expected);
    EXPECT_TRUE(arms.m_layers[1] == CCoatOfArmsLayer(1, 0, 0, 1, 1, 1));
}

TEST_F(CoatOfArmsTest, RegisteredArmsShareTheirCellAndReleasedArmsLeaveTheTable) {
    CCoatOfArmsManager* manager = ReadFixture();
    CCoatOfArms first = Arms(0, {CCoatOfArmsLayer(1, 0, 0, 1, 2, 2)});
    EXPECT_TRUE(manager->Register(first, 11));
    EXPECT_EQ(first.m_atlasSlot, 0);
    EXPECT_EQ(first.m_atlasTexture, CFakeAtlas::TEXTURE);
    // Equal arms under another id take the same cell and change nothing.
    CCoatOfArms same = Arms(0, {CCoatOfArmsLayer(1, 0, 0, 1, 2, 2)});
    EXPECT_FALSE(manager->Register(same, 12));
    EXPECT_EQ(same.m_atlasSlot, 0);
    EXPECT_EQ(manager->GetRegisteredCount(), 1u);
    EXPECT_EQ(m_atlas.m_keys, (std::vector<int32_t>{11, -1, -1}));
    // Arms that differ only in colour 3 get a cell of their own.
    CCoatOfArms other = Arms(0, {CCoatOfArmsLayer(1, 0, 0, 1, 2, 3)});
    EXPECT_TRUE(manager->Register(other, 13));
    EXPECT_EQ(other.m_atlasSlot, 1);

    // Released for the holder that only shares them, the arms keep their cell.
    manager->Release(same, 12);
    EXPECT_EQ(manager->FindRegisteredId(first), 11);
    // Released arms free their cell and leave the table: registered again, they get a cell again.
    manager->Release(first, 11);
    EXPECT_EQ(manager->FindRegisteredId(first), -1);
    EXPECT_EQ(m_atlas.m_keys, (std::vector<int32_t>{-1, 13, -1}));
    CCoatOfArms again = Arms(0, {CCoatOfArmsLayer(1, 0, 0, 1, 2, 2)});
    EXPECT_TRUE(manager->Register(again, 14));
    EXPECT_EQ(again.m_atlasSlot, 0);

    manager->ClearUsed();
    EXPECT_EQ(manager->GetRegisteredCount(), 0u);
    EXPECT_EQ(m_atlas.m_keys, (std::vector<int32_t>{-1, -1, -1}));
}

}  // namespace
