// The coat-of-arms atlas: its texture in the cache, its cells given out lowest first, freed by id, and a
// full atlas logged once.
#include "source/mapgraphics/flagtexturemap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/graphics/texturehandler.h"
#include "brennagardlib/platform/nullrendersystem.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/platform/renderresource.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/tokenregistry.h"
#include "source/mapgraphics/gamegraphics.h"
#include "source/titles/coatofarms.h"
#include "source/titles/coatofarmsmanager.h"
#include "tests/mapgraphics/cachedimage.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"

namespace {

class FlagTextureMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        CTokenRegistry::EnsureBuilt();
        SetLogSink(new CLineSink(&m_lines));
    }
    void TearDown() override {
        DestroyCoatOfArmsManager();
        SetLogSink(nullptr);
    }
    int32_t AddImage(const std::string& name, int32_t width, int32_t height,
                     const std::vector<uint32_t>& argb) {
        return mapgraphicstest::AddCachedImage(m_graphics, name, width, height, argb);
    }
    // The atlas pixel (x, y) of texture 0 as A8R8G8B8.
    uint32_t AtlasPixel(int32_t x, int32_t y) {
        platform::CRenderTexture* texture = m_graphics.GetFlagTextureMap().GetTexture(0);
        platform::SLockedBox box;
        EXPECT_EQ(texture->Lock(0, 0, box, platform::LOCK_READONLY), platform::RENDER_OK);
        uint32_t pixel = 0;
        std::memcpy(&pixel, static_cast<uint8_t*>(box.bits) + y * box.rowPitch + x * 4, 4);
        texture->Unlock(0, 0);
        return pixel;
    }

    CGraphicsSettings m_settings;
    CGameGraphics m_graphics{nullptr, m_settings, new platform::CNullRenderSystem()};
    std::vector<SLogLine> m_lines;
};

TEST_F(FlagTextureMapTest, CellsGoToIdsLowestFirstUntilTheAtlasIsFull) {
    CFlagTextureMap& atlas = m_graphics.GetFlagTextureMap();
    CCoatOfArms arms;
    // No texture yet: nothing is given.
    EXPECT_FALSE(atlas.Assign(arms, 1, -1));
    atlas.SetCellSize(46, 46);
    atlas.SetAtlasSize(100, 60);
    atlas.Create();
    ASSERT_TRUE(atlas.HasTexture());
    EXPECT_EQ(m_graphics.GetTextureHandler().GetSlot("flagmap0"), atlas.GetTextureSlot());
    EXPECT_EQ(atlas.GetGridSize(), std::make_pair(2, 1));

    ASSERT_TRUE(atlas.Assign(arms, 5, -1));
    EXPECT_EQ(arms.m_atlasSlot, 0);
    EXPECT_EQ(arms.m_atlasTexture, atlas.GetTextureSlot());
    ASSERT_TRUE(atlas.Assign(arms, 6, -1));
    EXPECT_EQ(arms.m_atlasSlot, 1);
    // Full: the arms keep their cell and the refusal is logged once.
    EXPECT_FALSE(atlas.Assign(arms, 7, -1));
    EXPECT_FALSE(atlas.Assign(arms, 8, -1));
    EXPECT_EQ(arms.m_atlasSlot, 1);
    EXPECT_EQ(CountLinesContaining(m_lines, "atlas full"), 1);

    // A freed cell is the next one given; freeing again lets the next full atlas be logged.
    atlas.FreeKey(5);
    EXPECT_EQ(atlas.GetSlotKey(0), -1);
    ASSERT_TRUE(atlas.Assign(arms, 9, -1));
    EXPECT_EQ(arms.m_atlasSlot, 0);
    EXPECT_FALSE(atlas.Assign(arms, 10, -1));
    EXPECT_EQ(CountLinesContaining(m_lines, "atlas full"), 2);
    atlas.ResetSlots();
    EXPECT_EQ(atlas.GetSlotKey(0), -1);
    EXPECT_EQ(atlas.GetSlotKey(1), -1);
    // A second Initialize keeps the texture.
    const int32_t slot = atlas.GetTextureSlot();
    atlas.Create();
    EXPECT_EQ(atlas.GetTextureSlot(), slot);
}

TEST_F(FlagTextureMapTest, SizesThatHoldNoCellAreLoggedAndMakeNoTexture) {
    CFlagTextureMap& atlas = m_graphics.GetFlagTextureMap();
    atlas.SetCellSize(64, 64);
    atlas.SetAtlasSize(32, 32);
    atlas.Create();
    EXPECT_FALSE(atlas.HasTexture());
    EXPECT_EQ(CountLinesContaining(m_lines, "holds no cell"), 1);
}

TEST_F(FlagTextureMapTest, DefaultGeometryGivesFourHundredEightyFourCells) {
    CFlagTextureMap& atlas = m_graphics.GetFlagTextureMap();
    atlas.Create();
    EXPECT_EQ(atlas.GetGridSize(), std::make_pair(22, 22));
    EXPECT_EQ(atlas.GetSlotCount(), 484);
    EXPECT_EQ(atlas.GetCellsPerTexture(), 484);
    EXPECT_FLOAT_EQ(atlas.GetCellUSize(), 92.0f / 2048.0f);
    EXPECT_FLOAT_EQ(atlas.GetInnerVSize(), 90.0f / 2048.0f);
    CCoatOfArms arms;
    for (int32_t key = 0; key < 484; ++key) ASSERT_TRUE(atlas.Assign(arms, key, -1)) << key;
    EXPECT_EQ(arms.m_atlasSlot, 483);
    EXPECT_FALSE(atlas.Assign(arms, 484, -1));
    // Slot 25 is column 3 of row 1; its corner lies one pixel inside the cell.
    EXPECT_EQ(atlas.GetCellPosition(25).x, 3.0f);
    EXPECT_EQ(atlas.GetCellPosition(25).y, 1.0f);
    EXPECT_FLOAT_EQ(atlas.GetCellUV(25).x, (3 * 92 + 1) / 2048.0f);
    EXPECT_FLOAT_EQ(atlas.GetCellUV(25).y, (92 + 1) / 2048.0f);
    // Slots beyond the single texture answer texture 0.
    EXPECT_EQ(atlas.GetTextureIndex(484 * 3), 0);
    EXPECT_EQ(atlas.GetTexture(484 * 3), atlas.GetTexture(0));
}

// The colours of the layers weighted by the template's red, green and blue, with the emblem of the strip
// blended over the centre of the cell by its alpha.
TEST_F(FlagTextureMapTest, ComposesLayersFromTemplateWeightsColoursAndEmblem) {
    // The strip first, so that it takes the cache's slot 0 when that is free: slot 0 is a strip too.
    const uint32_t white = 0xffffffffu, clear = 0x00ff0000u;
    const int32_t strip =
        AddImage("emblems.tga", 6, 2,
                 {clear, clear, white, white, clear, clear, clear, clear, white, white, clear, clear});
    ASSERT_GE(strip, 0);
    // A template of two 4 x 4 cells side by side: cell 1 holds red, green, blue and black quarters.
    std::vector<uint32_t> pixels(8 * 4, 0xff808080u);
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 4; ++x) {
            const uint32_t quarter[4] = {0xffff0000u, 0xff00ff00u, 0xff0000ffu, 0xff000000u};
            pixels[static_cast<size_t>(y * 8 + 4 + x)] = quarter[(y / 2) * 2 + x / 2];
        }
    }
    AddImage("tpl.tga", 8, 4, pixels);
    CCoatOfArmsManager manager;
    TextParser(
        "textures = { tpl = { file = \"tpl.tga\" noOfFrames = 2 size = { 2 1 } } }\n"
        "color = { { 1 1 0 } { 0 1 1 } { 1 0 1 } }\nemblem = \"emblems.tga\"\nnoOfEmblem = 3\n")
        ->ReadObject(manager);
    manager.LoadTextures(m_graphics.GetTextureHandler());
    ASSERT_EQ(manager.GetEmblemTextureSlot(), strip);
    CFlagTextureMap& atlas = m_graphics.GetFlagTextureMap();
    atlas.SetCellSize(4, 4);
    atlas.SetAtlasSize(8, 8);
    atlas.Create();

    struct SCase {
        int32_t emblem;
        int32_t x, y;
        uint32_t pixel;
    };
    const SCase cases[] = {
        {0, 0, 0, 0xffffff00u},  // red weight: colour 1
        {0, 3, 0, 0xff00ffffu},  // green weight: colour 2
        {0, 0, 3, 0xffff00ffu},  // blue weight: colour 3
        {0, 3, 3, 0xff000000u},  // black stays black
        {1, 1, 1, 0xffffff00u},  // emblem number 1 is the strip's first emblem: never drawn
        {2, 1, 1, 0xffffffffu},  // emblem 2 covers the centre
        {2, 2, 2, 0xffffffffu}, {2, 3, 3, 0xff000000u},
        {2, 0, 0, 0xffffff00u},  // outside the emblem the template shows
        {3, 1, 1, 0xffffff00u},  // an emblem of alpha 0 leaves the colour
    };
    for (const SCase& c : cases) {
        CCoatOfArms arms;
        arms.m_template = 0;
        arms.m_layers.push_back(CCoatOfArmsLayer(0, c.emblem, 1, 0, 1, 2));
        atlas.UpdateCell(arms, 3, manager.GetEmblemTextureSlot(), manager);
        // Slot 3 is the cell at (4, 4).
        EXPECT_EQ(AtlasPixel(4 + c.x, 4 + c.y), c.pixel) << c.emblem << " " << c.x << "," << c.y;
        EXPECT_EQ(AtlasPixel(0, 0), 0u) << "other cells keep their pixels";
    }
    // A template cell beyond its texture is logged and leaves the cell.
    CCoatOfArms bad;
    bad.m_layers.push_back(CCoatOfArmsLayer(0, 0, 5, 1, 1, 1));
    atlas.UpdateCell(bad, 3, -1, manager);
    EXPECT_EQ(CountLinesContaining(m_lines, "has no cell 5"), 1);
    EXPECT_EQ(AtlasPixel(4 + 3, 4 + 3), 0xff000000u);

    const std::string path = ::testing::TempDir() + "flagtest1.tga";
    ASSERT_TRUE(atlas.SaveDebugImage(path));
    std::ifstream written(path, std::ios::binary | std::ios::ate);
    EXPECT_EQ(static_cast<long>(written.tellg()), 18 + 8 * 8 * 4);
    std::remove(path.c_str());
}

}  // namespace
