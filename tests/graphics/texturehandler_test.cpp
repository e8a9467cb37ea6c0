// CTextureHandler on the null render device: loading, sharing, releasing, failures, reloading, the full
// cache and per-texel transparency.
#include "brennagardlib/graphics/texturehandler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/platform/nullrenderdevice.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/texturefiles.h"

using namespace platform;
using namespace texturefiles;

namespace {

namespace fs = std::filesystem;

// A 32-bit TGA of the sides whose texels all hold the byte value.
std::string Tga(int width, int height, char value) {
    return TgaHeader(2, width, height, 32, true) +
           std::string(static_cast<size_t>(width * height * 4), value);
}

class TextureHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_directory = fs::temp_directory_path() / ("texturehandler_test_" + std::to_string(::getpid()));
        fs::remove_all(m_directory);
        fs::create_directories(m_directory);
        m_system = new CWinSystem;
        CSystem::SetInstance(m_system);
        SetLogSink(new CLineSink(&m_lines));
        m_device = new CNullRenderDevice(SPresentParameters());
        m_handler.SetDevice(m_device);
        CTextureHandler::SetFreeSlotCursor(0);
    }
    void TearDown() override {
        m_handler.ReleaseAll();
        m_device->Release();
        SetLogSink(nullptr);
        CSystem::ReleaseInstance();
        fs::remove_all(m_directory);
    }

    // Writes the file under the test's folder and answers its path.
    std::string Write(const std::string& relative, const std::string& bytes) {
        const fs::path path = m_directory / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    std::string PathOf(const std::string& relative) const { return (m_directory / relative).string(); }

    std::vector<std::string> Texts(uint32_t category) const { return TextsOfCategory(m_lines, category); }

    fs::path m_directory;
    CWinSystem* m_system = nullptr;
    std::vector<SLogLine> m_lines;
    CNullRenderDevice* m_device = nullptr;
    CTextureHandler m_handler;
};

TEST_F(TextureHandlerTest, DdsBesideTgaIsPreferredAndSharedByReference) {
    Write("flag.tga", Tga(2, 2, 1));
    Write("flag.dds", DdsHeader(8, 4, 1, "DXT1") + SolidDxt1Block(0xF800) + SolidDxt1Block(0x001F));
    const std::string name = PathOf("flag.tga");
    const int32_t slot = m_handler.LoadTexture(name, true, false);
    ASSERT_GE(slot, 0);
    CRenderTexture* texture = m_handler.GetTexture(slot);
    ASSERT_NE(nullptr, texture);
    SResourceDesc desc;
    ASSERT_EQ(RENDER_OK, texture->GetLevelDesc(0, desc));
    EXPECT_EQ(FMT_DXT1, desc.format);
    EXPECT_EQ(8, m_handler.GetTextureSize(slot).width);
    EXPECT_EQ(4, m_handler.GetTextureSizeByName(name).height);
    EXPECT_EQ(slot, m_handler.GetSlot(name));
    EXPECT_NE(std::string::npos, m_handler.GetReport().find(name + " (1)  [8x4]\n"));

    EXPECT_EQ(slot, m_handler.LoadTexture(name, true, false));
    EXPECT_EQ(2, m_handler.GetReferenceCount(slot));
    EXPECT_EQ(1, m_handler.GetTextureCount());
    EXPECT_EQ(8 * 4 * 4, m_handler.GetBytesInUse());
    m_handler.ReleaseTexture(slot);
    EXPECT_EQ(texture, m_handler.FindTexture(name));
    EXPECT_EQ(0, m_handler.ReleaseTextureByName(name));
    EXPECT_EQ(-1, m_handler.GetSlot(name));
    EXPECT_EQ(nullptr, m_handler.GetTexture(slot));
    EXPECT_EQ(0, m_handler.GetTextureCount());
    EXPECT_EQ(0, m_handler.GetBytesInUse());
    EXPECT_EQ(0u, m_device->GetLiveResourceCount());
    EXPECT_TRUE(Texts(LOGCAT_BRENNAGARD_ERROR).empty());
}

TEST_F(TextureHandlerTest, PathsResolveIgnoringCaseWithMixedSeparators) {
    Write("Gfx/Interface/Button.TGA", Tga(4, 2, 9));
    const std::string name = m_directory.string() + "/gfx\\INTERFACE\\button.tga";
    const int32_t slot = m_handler.LoadTexture(name, true, false);
    ASSERT_NE(nullptr, m_handler.GetTexture(slot));
    EXPECT_EQ(4, m_handler.GetTextureSize(slot).width);
}

TEST_F(TextureHandlerTest, MissingAndMalformedFilesHoldASlotWithoutTexture) {
    // Missing, not reported: nothing logged, a slot all the same, shared by the next request.
    const int32_t quiet = m_handler.LoadTexture(PathOf("none.dds"), false, false);
    ASSERT_GE(quiet, 0);
    EXPECT_EQ(nullptr, m_handler.GetTexture(quiet));
    EXPECT_TRUE(m_lines.empty());
    EXPECT_EQ(quiet, m_handler.LoadTexture(PathOf("none.dds"), true, false));
    EXPECT_EQ(2, m_handler.GetReferenceCount(quiet));
    EXPECT_TRUE(m_lines.empty());

    // Missing, reported.
    m_handler.LoadTexture(PathOf("gone.tga"), true, false);
    EXPECT_EQ((std::vector<std::string>{"Couldn't find texture file: " + PathOf("gone.tga") + ".\n"}),
              Texts(LOGCAT_BRENNAGARD_ERROR));
    EXPECT_EQ((std::vector<std::string>{"Couldn't find texture: " + PathOf("gone.tga") + "\n"}), Texts(770));

    // Malformed: the reader's reason is logged; the size stays 0 and the report marks the slot.
    m_lines.clear();
    const std::string broken = Write("broken.dds", DdsHeader(16, 16, 1, "DXT5") + "short");
    const int32_t slot = m_handler.LoadTexture(broken, false, false);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(nullptr, m_handler.GetTexture(slot));
    EXPECT_EQ(0, m_handler.GetTextureSize(slot).width);
    const std::vector<std::string> errors = Texts(LOGCAT_BRENNAGARD_ERROR);
    ASSERT_EQ(1u, errors.size());
    EXPECT_EQ(0u, errors[0].find("Texture creation failed for file: " + broken +
                                 " with error: DDS file too short"));
    EXPECT_EQ((std::vector<std::string>{"Failed to load texture: " + broken + "\n"}), Texts(770));
    EXPECT_NE(std::string::npos,
              m_handler.GetReport().find(" *** ERROR *** " + broken + " (1)  This texture wasn't loaded!\n"));
}

// A sprite asks for its texture each time it is shown: a missing or broken file is reported the first
// time, not again when its slot was given up and the file is asked for anew.
TEST_F(TextureHandlerTest, AMissingOrBrokenFileIsReportedOnce) {
    const std::string broken = Write("broken.dds", DdsHeader(16, 16, 1, "DXT5") + "short");
    for (const std::string& file : {PathOf("gone.tga"), broken}) {
        m_lines.clear();
        for (int shown = 0; shown < 3; ++shown) {
            const int32_t slot = m_handler.LoadTexture(file, true, false);
            ASSERT_GE(slot, 0);
            EXPECT_EQ(nullptr, m_handler.GetTexture(slot));
            m_handler.ReleaseTexture(slot);
        }
        EXPECT_EQ(1u, Texts(LOGCAT_BRENNAGARD_ERROR).size()) << file;
        EXPECT_EQ(1u, Texts(770).size()) << file;
    }
}

TEST_F(TextureHandlerTest, ShapesFormatsAndDecodingFollowTheFileAndTheDevice) {
    std::string cube = DdsHeader(4, 4, 1, "", DDS_CUBE) + std::string(6 * 64, '\x40');
    const std::string cubePath = Write("sky.dds", cube);
    const std::string volumePath =
        Write("fog-VOLUME.dds", DdsHeader(4, 4, 1, "DXT5", DDS_VOLUME, 2) + std::string(32, 'v'));
    const std::string flatPath = Write("plain.dds", DdsHeader(4, 4, 1, "DXT3") + std::string(16, '\0'));
    const std::string cubeVolumePath = Write("sky-VOLUME.dds", cube);

    struct {
        std::string path;
        bool cube;
        bool loads;
        EResourceType type;
        uint32_t levels;
    } cases[] = {
        {cubePath, true, true, RTYPE_CUBETEXTURE, 3},  // a cube gets its whole mip chain
        {volumePath, false, true, RTYPE_VOLUMETEXTURE, 1},
        {cubeVolumePath, true, true, RTYPE_CUBETEXTURE, 3},  // the cube flag wins over "-VOLUME"
        {flatPath, false, true, RTYPE_TEXTURE, 1},
        {flatPath + "x", true, false, RTYPE_TEXTURE, 0},  // no such file
    };
    for (const auto& test : cases) {
        const int32_t slot = m_handler.LoadTexture(test.path, false, test.cube);
        CRenderTexture* texture = m_handler.GetTexture(slot);
        ASSERT_EQ(test.loads, texture != nullptr) << test.path;
        if (!texture) continue;
        EXPECT_EQ(test.type, texture->GetType()) << test.path;
        EXPECT_EQ(test.levels, texture->GetLevelCount()) << test.path;
    }

    // A flat file asked for as a cube fails.
    m_handler.ReleaseAll();
    EXPECT_EQ(nullptr, m_handler.GetTexture(m_handler.LoadTexture(flatPath, false, true)));

    // Without S3TC in the driver the blocks are decoded.
    m_handler.ReleaseAll();
    m_device->SetCompressedTexturesSupported(false);
    CRenderTexture* decoded = m_handler.GetTexture(m_handler.LoadTexture(flatPath, false, false));
    ASSERT_NE(nullptr, decoded);
    SResourceDesc desc;
    decoded->GetLevelDesc(0, desc);
    EXPECT_EQ(FMT_A8R8G8B8, desc.format);
}

TEST_F(TextureHandlerTest, CachedTexturesAreRoundedUpToPowersOfTwoAndReportTheirImage) {
    // The sprites find their image as the used part (size over the power of two) of a cached texture;
    // an uncached one (the map's, the loading screens') keeps the file's size.
    const std::string path = Write("panel.tga", Tga(12, 5, '\x40'));
    const int32_t slot = m_handler.LoadTexture(path, true, false);
    CRenderTexture* texture = m_handler.GetTexture(slot);
    ASSERT_NE(texture, nullptr);
    SResourceDesc desc;
    texture->GetLevelDesc(0, desc);
    EXPECT_EQ(desc.width, 16u);
    EXPECT_EQ(desc.height, 8u);
    EXPECT_EQ(m_handler.GetTextureSize(slot).width, 12);
    EXPECT_EQ(m_handler.GetTextureSize(slot).height, 5);
    // The padding is transparent: the image's texels keep their place.
    EXPECT_FALSE(CTextureHandler::IsTexelTransparent(texture, 11, 4, 0, 1));
    EXPECT_TRUE(CTextureHandler::IsTexelTransparent(texture, 13, 6, 0, 1));
    CRenderTexture* uncached = m_handler.CreateUncachedTexture(path, false, true);
    ASSERT_NE(uncached, nullptr);
    uncached->GetLevelDesc(0, desc);
    EXPECT_EQ(desc.width, 12u);
    EXPECT_EQ(desc.height, 5u);
    uncached->Release();
}

TEST_F(TextureHandlerTest, SlotBoundsFullCacheAndTheRotatingCursor) {
    EXPECT_EQ(nullptr, m_handler.GetTexture(-1));
    EXPECT_EQ(nullptr, m_handler.GetTexture(CTextureHandler::SLOT_COUNT));
    EXPECT_EQ(0, m_handler.GetTextureSize(CTextureHandler::SLOT_COUNT).width);
    EXPECT_EQ(0, m_handler.GetTextureSize(-1).height);

    // A freed slot is reused last: the cursor moves on past it.
    const int32_t first = m_handler.AddTexture("a", nullptr, {2, 2});
    m_handler.ReleaseTexture(first);
    EXPECT_EQ(first + 1, m_handler.AddTexture("b", nullptr, {2, 2}));

    CTextureHandler::SetFreeSlotCursor(CTextureHandler::SLOT_COUNT);  // counts as 0
    for (int32_t i = 1; i < CTextureHandler::SLOT_COUNT; ++i) {
        ASSERT_GE(m_handler.AddTexture("t" + std::to_string(i), nullptr, {1, 1}), 0);
    }
    EXPECT_EQ(CTextureHandler::SLOT_COUNT, m_handler.GetTextureCount());
    const int32_t cursor = CTextureHandler::GetFreeSlotCursor();
    EXPECT_EQ(-1, m_handler.FindFreeSlot());
    EXPECT_EQ(cursor, CTextureHandler::GetFreeSlotCursor());
    m_lines.clear();
    EXPECT_EQ(-1, m_handler.LoadTexture(PathOf("late.dds"), true, false));
    EXPECT_EQ(-1, m_handler.GetSlot(PathOf("late.dds")));
    ASSERT_EQ(1u, Texts(LOGCAT_BRENNAGARD_ERROR).size());
    EXPECT_NE(std::string::npos, Texts(LOGCAT_BRENNAGARD_ERROR)[0].find("No free texture slot"));

    // ReleaseAll forgets names, sizes and counts: the same name starts again with one reference.
    m_handler.ReleaseAll();
    EXPECT_EQ(0, m_handler.GetTextureCount());
    EXPECT_EQ(0, m_handler.GetBytesInUse());
    EXPECT_EQ(-1, m_handler.GetSlot("t5"));
    EXPECT_EQ(0, m_handler.GetTextureSizeByName("t5").width);
    EXPECT_EQ(1, m_handler.GetReferenceCount(m_handler.AddTexture("t5", nullptr, {1, 1})));
}

TEST_F(TextureHandlerTest, ReloadReadsTheFileAgainKeepingTheSize) {
    const std::string path = Write("sub/icon.tga", Tga(2, 2, 1));
    // Loaded under its Windows form, every separator a "\".
    std::string name = path;
    for (char& c : name) {
        if (c == '/') c = '\\';
    }
    const int32_t slot = m_handler.LoadTexture(name, true, false);
    ASSERT_NE(nullptr, m_handler.GetTexture(slot));

    Write("sub/icon.tga", Tga(4, 4, 2));
    EXPECT_TRUE(m_handler.ReloadTexture(path, false));  // found through "/" -> "\"
    SResourceDesc desc;
    m_handler.GetTexture(slot)->GetLevelDesc(0, desc);
    EXPECT_EQ(4u, desc.width);
    EXPECT_EQ(2, m_handler.GetTextureSize(slot).width);

    Write("sub/icon.tga", "garbage");
    EXPECT_FALSE(m_handler.ReloadTexture(name, false));
    EXPECT_EQ(nullptr, m_handler.GetTexture(slot));
    EXPECT_FALSE(m_handler.ReloadTexture(PathOf("unknown.tga"), false));
    EXPECT_EQ(0u, m_device->GetLiveResourceCount());
}

TEST_F(TextureHandlerTest, TexelTransparencyByFormatAndFrame) {
    // A 64 x 32 DXT3 texture whose only transparent texel is at column 35, row 5.
    CRenderTexture* dxt3 = nullptr;
    ASSERT_EQ(RENDER_OK, m_device->CreateTexture(64, 32, 1, 0, FMT_DXT3, POOL_MANAGED, &dxt3));
    SLockedBox locked;
    ASSERT_EQ(RENDER_OK, dxt3->Lock(0, 0, locked, 0));
    uint8_t* bits = static_cast<uint8_t*>(locked.bits);
    for (int32_t row = 0; row < 8; ++row) std::memset(bits + row * locked.rowPitch, 0xFF, 16 * 16);
    // Block column 8, block row 1; texel index 3 + 4 * 1 = 7: high nibble of byte 3.
    bits[1 * locked.rowPitch + 8 * 16 + 3] = 0x0F;
    dxt3->Unlock(0, 0);

    // A 2 x 1 ARGB texture: the second texel is transparent.
    CRenderTexture* argb = nullptr;
    ASSERT_EQ(RENDER_OK, m_device->CreateTexture(2, 1, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &argb));
    ASSERT_EQ(RENDER_OK, argb->Lock(0, 0, locked, 0));
    const uint8_t texels[8] = {1, 2, 3, 255, 4, 5, 6, 0};
    std::memcpy(locked.bits, texels, 8);
    argb->Unlock(0, 0);

    const struct {
        CRenderTexture* texture;
        int32_t x, y, frame, frames;
        bool transparent;
    } cases[] = {
        {dxt3, 3, 5, 2, 2, true},     {dxt3, 35, 5, 1, 2, true},  {dxt3, 35, 5, 0, 1, true},
        {dxt3, 3, 5, 1, 2, false},    {dxt3, 34, 5, 0, 1, false}, {dxt3, 35, 4, 0, 1, false},
        {dxt3, 3, 5, 9, 2, true},  // a frame beyond the count is the last
        {argb, 1, 0, 0, 1, true},     {argb, 0, 0, 1, 1, false},  {argb, 0, 0, 2, 2, true},
        {argb, 2, 0, 1, 1, false},    {argb, 0, 1, 1, 1, false},  {argb, -1, 0, 1, 1, false},
        {nullptr, 0, 0, 1, 1, false},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(test.transparent,
                  CTextureHandler::IsTexelTransparent(test.texture, test.x, test.y, test.frame, test.frames))
            << test.x << "," << test.y << " frame " << test.frame << "/" << test.frames;
    }
    dxt3->Release();
    argb->Release();
}

}  // namespace
