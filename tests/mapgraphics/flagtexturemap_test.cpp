// The coat-of-arms atlas: its texture in the cache, its cells given out lowest first, freed by id, and a
// full atlas logged once.
#include "source/mapgraphics/flagtexturemap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/platform/nullrendersystem.h"
#include "source/mapgraphics/gamegraphics.h"
#include "source/titles/coatofarms.h"
#include "tests/support/recordinglogsink.h"

namespace {

class FlagTextureMapTest : public ::testing::Test {
protected:
    void SetUp() override { SetLogSink(new CLineSink(&m_lines)); }
    void TearDown() override { SetLogSink(nullptr); }

    CGraphicsSettings m_settings;
    CGameGraphics m_graphics{nullptr, m_settings, new platform::CNullRenderSystem()};
    std::vector<SLogLine> m_lines;
};

TEST_F(FlagTextureMapTest, CellsGoToIdsLowestFirstUntilTheAtlasIsFull) {
    CFlagTextureMap& atlas = m_graphics.GetFlagTextureMap();
    CCoatOfArms arms;
    // No texture yet: nothing is given.
    EXPECT_FALSE(atlas.AddCoatOfArms(1, arms, 0));
    atlas.SetFlagSize(46, 46);
    atlas.SetTextureSize(100, 60);
    atlas.Initialize();
    ASSERT_TRUE(atlas.HasTexture());
    EXPECT_EQ(m_graphics.GetTextureHandler().GetSlot("flagmap0"), atlas.GetTextureSlot());
    EXPECT_EQ(atlas.GetColumns(), 2);
    EXPECT_EQ(atlas.GetRows(), 1);

    ASSERT_TRUE(atlas.AddCoatOfArms(5, arms, 0));
    EXPECT_EQ(arms.m_atlasSlot, 0);
    EXPECT_EQ(arms.m_atlasTexture, atlas.GetTextureSlot());
    ASSERT_TRUE(atlas.AddCoatOfArms(6, arms, 0));
    EXPECT_EQ(arms.m_atlasSlot, 1);
    // Full: the arms keep their cell and the refusal is logged once.
    EXPECT_FALSE(atlas.AddCoatOfArms(7, arms, 0));
    EXPECT_FALSE(atlas.AddCoatOfArms(8, arms, 0));
    EXPECT_EQ(arms.m_atlasSlot, 1);
    EXPECT_EQ(CountLinesContaining(m_lines, "atlas full"), 1);

    // A freed cell is the next one given; freeing again lets the next full atlas be logged.
    atlas.FreeSlot(5);
    EXPECT_EQ(atlas.GetSlotKey(0), -1);
    ASSERT_TRUE(atlas.AddCoatOfArms(9, arms, 0));
    EXPECT_EQ(arms.m_atlasSlot, 0);
    EXPECT_FALSE(atlas.AddCoatOfArms(10, arms, 0));
    EXPECT_EQ(CountLinesContaining(m_lines, "atlas full"), 2);
    atlas.ClearSlots();
    EXPECT_EQ(atlas.GetSlotKey(0), -1);
    EXPECT_EQ(atlas.GetSlotKey(1), -1);
    // A second Initialize keeps the texture.
    const int32_t slot = atlas.GetTextureSlot();
    atlas.Initialize();
    EXPECT_EQ(atlas.GetTextureSlot(), slot);
}

TEST_F(FlagTextureMapTest, SizesThatHoldNoCellAreLoggedAndMakeNoTexture) {
    CFlagTextureMap& atlas = m_graphics.GetFlagTextureMap();
    atlas.SetFlagSize(64, 64);
    atlas.SetTextureSize(32, 32);
    atlas.Initialize();
    EXPECT_FALSE(atlas.HasTexture());
    EXPECT_EQ(CountLinesContaining(m_lines, "holds no cell"), 1);
}

}  // namespace
