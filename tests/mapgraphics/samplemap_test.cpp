// The sample world's map graphics files: the placement of the land provinces and the terrain textures
// load without an error line, and the computed textures cover the sample map.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/maprenderingoptions.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/platform/nullrendersystem.h"
#include "brennagardlib/platform/renderdevice.h"
#include "source/map/map.h"
#include "source/mapgraphics/gamegraphics.h"
#include "source/mapgraphics/maptextures.h"
#include "source/mapgraphics/provincecoloring.h"
#include "source/mapgraphics/provincemapicons.h"
#include "source/mapgraphics/provinceplacements.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/sampleworld.h"

using namespace platform;

namespace {

// A copy of the sample world's map folder; the working directory is its parent while the object lives.
class SampleMapTest : public ::testing::Test {
protected:
    // The folder comes first because the map is loaded from the working directory it sets up; the
    // process id in its name keeps test processes running side by side out of each other's copy.
    void SetUp() override {
        m_folder = std::make_unique<CSampleMapFolder>("samplemap_" + std::to_string(::getpid()));
        SetLogSink(new CLineSink(&m_lines));
        CSystem::SetInstance(new CWinSystem);
        m_map.reset(CMap::GetInstance(nullptr));
        // What the map database logs of the sample map is its own business.
        m_lines.clear();
    }
    // Undoes SetUp in reverse: the current map pointer is cleared before the map it could refer to
    // is deleted, the system outlives the map, and the folder goes last.
    void TearDown() override {
        CMap::SetCurrent(nullptr);
        m_map.reset();
        CSystem::ReleaseInstance();
        SetLogSink(nullptr);
        m_folder.reset();
    }
    // Sees only what was logged after SetUp emptied the lines, so a test calls it once its own
    // loading is done.
    void ExpectNoErrors() {
        for (const SLogLine& line : m_lines) {
            EXPECT_NE(LOGCAT_ERROR, line.m_category) << line.m_text;
            EXPECT_NE(LOGCAT_BRENNAGARD_ERROR, line.m_category) << line.m_text;
        }
    }

    std::unique_ptr<CSampleMapFolder> m_folder;
    std::vector<SLogLine> m_lines;
    std::unique_ptr<CMap> m_map;
};

TEST_F(SampleMapTest, EveryLandProvinceHasItsPlacement) {
    CProvincePlacements placements(*m_map);
    // The store is attached just for the loading. It is a local that dies before the fixture's
    // map, so the map must not keep the pointer.
    m_map->SetPlacementStore(&placements);
    m_map->LoadPositions();
    m_map->SetPlacementStore(nullptr);
    ExpectNoErrors();
    // Asahara's anchors as the generator placed them; Tsukishima's name runs straight.
    const CProvinceMapIcons& asahara = *placements.GetIcons(1);
    EXPECT_FLOAT_EQ(290.0f, asahara.GetAnchorX(0));
    EXPECT_FLOAT_EQ(175.0f, asahara.GetAnchorY(1));
    EXPECT_FLOAT_EQ(0.1f, placements.GetIcons(12)->GetAnchorRotation(3));
    // Land ids run from 1 up to, but not including, the sea start.
    for (int32_t id = 1; id < m_map->GetSeaStart(); ++id) {
        const CProvinceMapIcons& icons = *placements.GetIcons(id);
        // Every shield stands inside its own province.
        const CVector3& shield = icons.GetSlotPosition(1);
        // The cast drops the fraction, giving the pixel the point lies in: 290.7 becomes 290. The
        // map's second axis is z, while y is the height.
        EXPECT_EQ(id, m_map->GetProvinceIdAt(static_cast<int32_t>(shield.x), static_cast<int32_t>(shield.z)))
            << id;
        EXPECT_GE(shield.y, m_map->GetHeightAtPosition(shield.x, shield.z, false)) << id;
    }
}

TEST_F(SampleMapTest, TerrainTexturesLoadInBothModesAndTheComputedTexturesCoverTheMap) {
    // A reference into the shared game settings: changes here reach other tests of the process,
    // hence the saved value put back after the loop.
    CMapRenderingOptions& options = CGameSettings::GetInstance()->GetMapRenderingOptions();
    const bool saved = options.IsOptionOn(CMapRenderingOptions::LEGACY_MODE);
    CGraphicsSettings settings;
    CGameGraphics graphics(nullptr, settings, new CNullRenderSystem());
    // The texture builders below dereference the device, so the test stops here without one.
    ASSERT_TRUE(graphics.HasDevice());
    for (const bool legacy : {false, true}) {
        options.SetOption(CMapRenderingOptions::LEGACY_MODE, legacy);
        // A fresh set for each mode, so a texture left over from the first pass cannot hide one
        // that fails to load in the second.
        CMapTextures textures;
        textures.LoadTerrainTextures(graphics);
        for (int32_t slot = 0; slot < TERRAIN_TEXTURE_COUNT; ++slot)
            EXPECT_NE(nullptr, textures.GetTerrainTexture(slot)) << "slot " << slot << " legacy " << legacy;
        // Repeats the loop's check as an assertion because the next line dereferences the texture.
        ASSERT_NE(nullptr, textures.GetTerrainTexture(TERRAIN_TEX_REFLECTION));
        EXPECT_EQ(RTYPE_CUBETEXTURE, textures.GetTerrainTexture(TERRAIN_TEX_REFLECTION)->GetType());
    }
    options.SetOption(CMapRenderingOptions::LEGACY_MODE, saved);

    CMapTextures textures;
    textures.BuildTerrainIdTexture(*graphics.GetDevice(), *m_map);
    ASSERT_EQ(RENDER_OK, textures.BuildProvinceColorTexture(*graphics.GetDevice(), *m_map, 3, nullptr));
    SResourceDesc desc;
    ASSERT_EQ(RENDER_OK, textures.GetTerrainIdTexture()->GetLevelDesc(0, desc));
    // The id texture has one texel per pixel of the province bitmap, with no rounding up to
    // another size.
    EXPECT_EQ(uint32_t(m_map->GetBitmapWidth()), desc.width);
    EXPECT_EQ(uint32_t(m_map->GetBitmapHeight()), desc.height);
    // The corner of the map is sea.
    SLockedBox locked;
    ASSERT_EQ(RENDER_OK, textures.GetProvinceColorTexture()->Lock(0, 0, locked, LOCK_READONLY));
    // The locked bits start at the first texel of level 0, read as one 32-bit colour; the pointer
    // is used only until the unlock.
    EXPECT_EQ(CProvinceColoring::COLOR_SEA, *static_cast<const uint32_t*>(locked.bits));
    textures.GetProvinceColorTexture()->Unlock(0, 0);
    // Covers the terrain loads of both modes as well as the two computed textures.
    ExpectNoErrors();
}

}  // namespace
