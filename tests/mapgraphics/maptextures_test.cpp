// The map's textures: which files fill the terrain slots, the terrain id texels and the province colour
// texture's life across refills and device loss.
#include "source/mapgraphics/maptextures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/maprenderingoptions.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/platform/nullrenderdevice.h"
#include "brennagardlib/platform/nullrendersystem.h"
#include "source/map/map.h"
#include "source/mapgraphics/gamegraphics.h"
#include "source/mapgraphics/provincecoloring.h"
#include "tests/map/mapfolder.h"
#include "tests/support/bmpbytes.h"

using namespace platform;

namespace {

// The bytes of level 0, row by row without padding.
std::vector<uint8_t> Texels(CRenderTexture* texture) {
    SResourceDesc desc;
    EXPECT_EQ(RENDER_OK, texture->GetLevelDesc(0, desc));
    SLockedBox locked;
    EXPECT_EQ(RENDER_OK, texture->Lock(0, 0, locked, LOCK_READONLY));
    std::vector<uint8_t> bytes;
    for (uint32_t y = 0; y < desc.height; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(locked.bits) + y * locked.rowPitch;
        bytes.insert(bytes.end(), row, row + desc.width * 4);
    }
    texture->Unlock(0, 0);
    return bytes;
}

uint32_t Texel(const std::vector<uint8_t>& bytes, int32_t width, int32_t x, int32_t y) {
    uint32_t value;
    std::memcpy(&value, &bytes[static_cast<size_t>(y * width + x) * 4], 4);
    return value;
}

class MapTexturesTest : public ::testing::Test {
protected:
    void SetUp() override { m_device = new CNullRenderDevice(SPresentParameters()); }
    void TearDown() override {
        m_textures.ReleaseAll();
        m_device->Release();
    }

    CNullRenderDevice* m_device = nullptr;
    CMapTextures m_textures;
};

TEST_F(MapTexturesTest, TerrainIdTexelsHoldTheFourNeighboursAndMarkUniformSquares) {
    maptest::CMapFolder folder("maptextures_terrain_id");
    // Terrain indices by row (y = 0 first); the last column and row repeat at the edges.
    const std::vector<std::vector<uint8_t>> terrain = {{1, 1, 2}, {1, 1, 3}};
    folder.Write8Bit("terrain.bmp", 3, 2, [&terrain](int32_t x, int32_t y) { return terrain[y][x]; });
    folder.DrawProvinces({"123", "123"}, 8);
    std::unique_ptr<CMap> map(folder.Load());
    ASSERT_EQ(3, map->GetBitmapWidth());
    ASSERT_EQ(1, map->GetTerrainIndexAt(CPoint(0, 1)));
    ASSERT_EQ(3, map->GetTerrainIndexAt(CPoint(2, 1)));

    m_textures.BuildTerrainIdTexture(*m_device, *map);
    ASSERT_NE(nullptr, m_textures.GetTerrainIdTexture());
    const std::vector<uint8_t> texels = Texels(m_textures.GetTerrainIdTexture());
    // Bytes in memory: t(x, y), t(x+1, y), t(x, y+1), t(x+1, y+1).
    struct SCase {
        int32_t x, y;
        uint8_t bytes[4];
    };
    const SCase cases[] = {
        {0, 0, {101, 1, 1, 1}},                          // all four agree
        {1, 0, {1, 2, 1, 3}},   {2, 0, {2, 2, 3, 3}},    // right edge repeats the last column
        {0, 1, {101, 1, 1, 1}},                          // lower edge repeats the last row
        {1, 1, {1, 3, 1, 3}},   {2, 1, {103, 3, 3, 3}},  // the corner sees only itself
    };
    for (const SCase& c : cases) {
        const uint8_t* texel = &texels[static_cast<size_t>(c.y * 3 + c.x) * 4];
        EXPECT_EQ(0, std::memcmp(texel, c.bytes, 4))
            << c.x << "," << c.y << ": " << int(texel[0]) << " " << int(texel[1]) << " " << int(texel[2])
            << " " << int(texel[3]);
    }
}

TEST_F(MapTexturesTest, ProvinceColourTextureShowsSeaLandAndTheNoneEntry) {
    maptest::CMapFolder folder("maptextures_colours");
    // Provinces 1..5 are land, 6 and 7 sea; '_' is a pixel without a province.
    folder.DrawProvinces({"126_", "3467"}, 8);
    std::unique_ptr<CMap> map(folder.Load());
    ASSERT_EQ(-1, map->GetProvinceIdAt(3, 0));

    // Type 0 has no colours for land; land shows the none entry like the pixel without a province.
    ASSERT_EQ(RENDER_OK, m_textures.BuildProvinceColorTexture(*m_device, *map, 0, nullptr));
    CRenderTexture* texture = m_textures.GetProvinceColorTexture();
    ASSERT_NE(nullptr, texture);
    SResourceDesc desc;
    ASSERT_EQ(RENDER_OK, texture->GetLevelDesc(0, desc));
    EXPECT_EQ(USAGE_DYNAMIC, desc.usage & USAGE_DYNAMIC);
    EXPECT_EQ(FMT_A8R8G8B8, desc.format);
    std::vector<uint8_t> texels = Texels(texture);
    EXPECT_EQ(CProvinceColoring::COLOR_NONE, Texel(texels, 4, 3, 0));
    EXPECT_EQ(CProvinceColoring::COLOR_NONE, Texel(texels, 4, 0, 0));
    EXPECT_EQ(CProvinceColoring::COLOR_SEA, Texel(texels, 4, 2, 0));
    EXPECT_EQ(CProvinceColoring::COLOR_SEA, Texel(texels, 4, 3, 1));
    // Memory order is blue, green, red, alpha.
    EXPECT_EQ(230, texels[(4 * 0 + 2) * 4 + 0]);
    EXPECT_EQ(170, texels[(4 * 0 + 2) * 4 + 2]);

    // A refill writes into the same texture; type 17 with the tool's flags colours sea too.
    const std::vector<bool> flags = {false, true, false, false, false, false, true, false};
    CProvinceColoring::SetProvinceFlags(&flags);
    ASSERT_EQ(RENDER_OK, m_textures.BuildProvinceColorTexture(*m_device, *map, 17, nullptr));
    CProvinceColoring::SetProvinceFlags(nullptr);
    EXPECT_EQ(texture, m_textures.GetProvinceColorTexture());
    texels = Texels(texture);
    EXPECT_EQ(0xFF64E664u, Texel(texels, 4, 0, 0));  // province 1, flag set
    EXPECT_EQ(0xFF646496u, Texel(texels, 4, 1, 0));  // province 2, clear
    EXPECT_EQ(0xFF64E664u, Texel(texels, 4, 2, 0));  // sea province 6, set
    EXPECT_EQ(CProvinceColoring::COLOR_NONE, Texel(texels, 4, 3, 0));

    // The texture lives in the default pool: released before a reset, built anew after it.
    m_textures.ReleaseProvinceColorTexture();
    EXPECT_EQ(nullptr, m_textures.GetProvinceColorTexture());
    m_device->LoseDevice();
    ASSERT_EQ(RENDER_OK, m_device->Reset(m_device->GetPresentParameters()));
    ASSERT_EQ(RENDER_OK, m_textures.BuildProvinceColorTexture(*m_device, *map, 0, nullptr));
    ASSERT_NE(nullptr, m_textures.GetProvinceColorTexture());
    EXPECT_EQ(CProvinceColoring::COLOR_SEA, Texel(Texels(m_textures.GetProvinceColorTexture()), 4, 2, 0));
}

// The terrain files: each slot from its file, the legacy files in legacy mode, a missing file an
// empty slot without an error line.
TEST(MapTerrainTexturesTest, SlotsComeFromTheirFilesAndMissingFilesLeaveThemEmpty) {
    maptest::CMapFolder folder("maptextures_files");
    // Texture files are read only when the file system says they exist.
    CSystem::SetInstance(new CWinSystem);
    auto square = [&folder](const std::string& name, int32_t edge) {
        folder.Write(name, BmpBytes(edge, edge, 24, [](int32_t, int32_t, uint8_t* pixel) { pixel[0] = 9; }));
    };
    square("topology.bmp", 4);
    square("terrain/atlas0.dds", 8);
    square("terrain/legacy/atlas0.dds", 16);
    square("terrain/colormap.dds", 2);
    square("terrain/legacy/blank.dds", 1);
    square("terrain/Boarder.tga", 4);

    CMapRenderingOptions& options = CGameSettings::GetInstance()->GetMapRenderingOptions();
    const bool saved = options.IsOptionOn(CMapRenderingOptions::LEGACY_MODE);
    CGraphicsSettings settings;
    CGameGraphics graphics(nullptr, settings, new CNullRenderSystem());
    ASSERT_TRUE(graphics.HasDevice());
    auto width = [](CRenderTexture* texture) {
        SResourceDesc desc;
        return texture != nullptr && texture->GetLevelDesc(0, desc) == RENDER_OK ? int32_t(desc.width) : -1;
    };
    struct SCase {
        bool legacy;
        int32_t atlas, atlasNormal, colormap;
    };
    for (const SCase& c : {SCase{false, 8, -1, 2}, SCase{true, 16, 1, 1}}) {
        options.SetOption(CMapRenderingOptions::LEGACY_MODE, c.legacy);
        folder.GetLines().clear();
        CMapTextures textures;
        textures.LoadTerrainTextures(graphics);
        EXPECT_EQ(4, width(textures.GetTerrainTexture(TERRAIN_TEX_TOPOLOGY)));
        EXPECT_EQ(c.atlas, width(textures.GetTerrainTexture(TERRAIN_TEX_ATLAS))) << c.legacy;
        EXPECT_EQ(c.atlasNormal, width(textures.GetTerrainTexture(TERRAIN_TEX_ATLAS_NORMAL))) << c.legacy;
        EXPECT_EQ(c.colormap, width(textures.GetTerrainTexture(TERRAIN_TEX_COLORMAP))) << c.legacy;
        EXPECT_EQ(4, width(textures.GetTerrainTexture(TERRAIN_TEX_BORDER)));
        EXPECT_EQ(nullptr, textures.GetTerrainTexture(TERRAIN_TEX_WESTERNIZATION));
        EXPECT_EQ(nullptr, textures.GetTerrainTexture(TERRAIN_TEXTURE_COUNT));
        // Loading again replaces the slots (no texture is leaked or kept twice).
        textures.LoadTerrainTextures(graphics);
        EXPECT_EQ(c.atlas, width(textures.GetTerrainTexture(TERRAIN_TEX_ATLAS)));
        for (const SLogLine& line : folder.GetLines()) {
            EXPECT_NE(LOGCAT_BRENNAGARD_ERROR, line.m_category) << line.m_text;
            EXPECT_NE(LOGCAT_ERROR, line.m_category) << line.m_text;
        }
    }
    options.SetOption(CMapRenderingOptions::LEGACY_MODE, saved);
    CSystem::ReleaseInstance();
}

}  // namespace
