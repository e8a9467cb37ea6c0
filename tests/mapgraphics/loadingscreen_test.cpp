// The loading screen and the icon font of the game graphics: pictures, projection, wrapping and icons.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/maprenderingoptions.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/graphics/texturehandler.h"
#include "brennagardlib/platform/nullrenderdevice.h"
#include "brennagardlib/platform/nullrendersystem.h"
#include "brennagardlib/script/parser.h"
#include "source/mapgraphics/flagtexturemap.h"
#include "source/mapgraphics/gamegraphics.h"
#include "source/mapgraphics/iconfont.h"
#include "source/mapgraphics/loadingscreens.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"
#include "tests/support/texturefiles.h"

namespace {

// Each test runs in a temporary directory of its own, made the working directory so that relative
// paths such as gfx/loadingscreens resolve there. A test first writes its files and sets its
// options, then calls Create, which builds the game graphics on the null render system. Frames
// drawn afterwards are checked through the draws the null device recorded, and the log through the
// lines captured in m_lines. One plain test checks the view height arithmetic without files or a
// device.
class LoadingScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        // The process id and the test's name keep tests that run at the same time out of each
        // other's files.
        m_directory =
            fs::temp_directory_path() / ("loadingscreen_test_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_directory);
        fs::create_directories(m_directory / "gfx/loadingscreens");
        m_previous = fs::current_path();
        fs::current_path(m_directory);
        CSystem::SetInstance(new CWinSystem);
        SetLogSink(new CLineSink(&m_lines));
        // The rendering options belong to the shared game settings, so a changed option would leak
        // into later tests without this copy, which TearDown puts back.
        m_savedOptions = Options();
    }
    void TearDown() override {
        // The graphics go first, while the system instance, the log sink and the working directory
        // they were created under are still in place. The directory is deleted last, after the
        // process has left it.
        m_graphics.reset();
        Options() = m_savedOptions;
        SetLogSink(nullptr);
        CSystem::ReleaseInstance();
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_directory);
    }
    static CMapRenderingOptions& Options() { return CGameSettings::GetInstance()->GetMapRenderingOptions(); }
    // Binary mode keeps the bytes as given, and the temporary stream closes at the end of the
    // statement, so the file is complete on return.
    void Write(const std::string& relative, const std::string& bytes) const {
        std::filesystem::create_directories((m_directory / relative).parent_path());
        std::ofstream(m_directory / relative, std::ios::binary) << bytes;
    }
    // The pixel data is 4 bytes a pixel, all 0x40: an 8 x 8 picture has 256 bytes after the
    // header.
    static std::string Dds(int32_t width, int32_t height) {
        return texturefiles::DdsHeader(width, height, 0, "") +
               std::string(size_t(width * height * 4), '\x40');
    }
    // The list of pictures is already filled when this returns, so picture files and options must
    // be in place before the call.
    void Create(const std::string& size) {
        m_settings = CGraphicsSettings();
        m_settings.Read(*TextParser("size={ " + size + " } fullScreen=no"));
        platform::CNullRenderSystem probe;
        m_settings.DetectAdapter(&probe);
        m_graphics = std::make_unique<CGameGraphics>(nullptr, m_settings, new platform::CNullRenderSystem());
        ASSERT_TRUE(m_graphics->HasDevice());
    }
    platform::CNullRenderDevice& Device() const {
        // The cast relies on Create having passed a null render system; before Create there is no
        // graphics object to ask.
        return *static_cast<platform::CNullRenderDevice*>(m_graphics->GetDevice());
    }
    // Draws a loading frame and answers the picture the quad showed (-1: none).
    int32_t DrawnPicture(bool advance) {
        Device().ClearDraws();
        m_graphics->DrawLoadingScreen("", true, advance);
        const auto& draws = Device().GetDraws();
        EXPECT_FALSE(draws.empty());
        // -2 sets a frame that drew nothing apart from -1, a quad drawn without a picture.
        if (draws.empty()) return -2;
        const auto& textures = m_graphics->GetLoadingScreens().m_textures;
        // Failed and released pictures stay in the list as null. Without the null check, a quad
        // with no texture could match such an entry and be answered as its index.
        for (size_t i = 0; i < textures.size(); ++i)
            if (textures[i] != nullptr && draws[0].texture0 == textures[i]) return static_cast<int32_t>(i);
        return -1;
    }

    std::filesystem::path m_directory;
    std::filesystem::path m_previous;
    std::vector<SLogLine> m_lines;
    CMapRenderingOptions m_savedOptions;
    CGraphicsSettings m_settings;
    std::unique_ptr<CGameGraphics> m_graphics;
};

TEST_F(LoadingScreenTest, PicturesAdvanceToTheLastAndWrapPastReleasedOnes) {
    Write("gfx/loadingscreens/a_castle.dds", Dds(8, 8));
    Write("gfx/loadingscreens/b_broken.dds", "not a picture");
    Write("gfx/loadingscreens/c_harbour.dds", Dds(8, 8));
    Write("gfx/loadingscreens/notes.txt", "");
    Create("x=1920 y=1080");
    // The reference is kept for the whole test, so the releases further down show through it. The
    // broken file still has its place in the list, while notes.txt has none, which makes three
    // names.
    const SLoadingScreens& screens = m_graphics->GetLoadingScreens();
    ASSERT_EQ(screens.m_names.size(), 3u);
    EXPECT_EQ(screens.m_textures[1], nullptr);

    EXPECT_EQ(DrawnPicture(false), 0);
    // The broken picture is passed over to the next one; advancing on the last keeps it.
    EXPECT_EQ(DrawnPicture(true), 2);
    EXPECT_EQ(DrawnPicture(true), 2);
    EXPECT_EQ(Device().GetPresentCount() > 0, true);

    // With all but the first released, the screen wraps to the first.
    m_graphics->ReleaseLoadingScreens(true);
    EXPECT_EQ(screens.m_textures[2], nullptr);
    // The screen stood on picture 2, now released, so even a frame that does not advance has to
    // move to picture 0.
    EXPECT_EQ(DrawnPicture(false), 0);
    // With false the first picture goes too; the quad is still drawn, but with no texture.
    m_graphics->ReleaseLoadingScreens(false);
    EXPECT_EQ(DrawnPicture(false), -1);
}

TEST_F(LoadingScreenTest, LegacyModeKeepsTheLastPicture) {
    Write("gfx/loadingscreens/a.dds", Dds(4, 4));
    Write("gfx/loadingscreens/b.dds", Dds(4, 4));
    // Set before Create, because the list is cut to its last name while the graphics are built.
    // b.dds is then entry 0.
    Options().SetOption(CMapRenderingOptions::LEGACY_MODE, true);
    Create("x=1024 y=768");
    ASSERT_EQ(m_graphics->GetLoadingScreens().m_names, std::vector<std::string>{"b.dds"});
    EXPECT_EQ(DrawnPicture(true), 0);
}

TEST(LoadingScreenViewTest, WideScreensCutThePictureAndTallOnesCapIt) {
    // A 1920 x 1080 back buffer shows 1024 x 576 of the 1024 x 768 picture; 1280 x 1024 is capped.
    const int32_t CASES[][3] = {
        {1920, 1080, 576}, {1280, 1024, 768}, {1024, 768, 768}, {1280, 720, 576}, {0, 0, 768}};
    // The expected height is 1024 x height / width, at most 768: 1280 x 720 gives 576, while 1280
    // x 1024 gives 819 and is cut to 768. A size of 0 x 0 must answer the full 768.
    for (const auto& c : CASES)
        EXPECT_EQ(SLoadingScreens::ViewHeight(c[0], c[1]), c[2]) << c[0] << " x " << c[1];
}

TEST_F(LoadingScreenTest, MissingFolderDrawsTheQuadWithoutPicture) {
    // SetUp made this folder, so it has to be removed again before Create looks for it.
    std::filesystem::remove_all(m_directory / "gfx");
    Create("x=1024 y=768");
    EXPECT_TRUE(m_graphics->GetLoadingScreens().m_names.empty());
    EXPECT_EQ(DrawnPicture(true), -1);
    // Without the picture flag nothing but the text is drawn, and there is no loading font.
    Device().ClearDraws();
    m_graphics->DrawLoadingScreen("Saving", false, false);
    EXPECT_TRUE(Device().GetDraws().empty());
}

TEST_F(LoadingScreenTest, IconFontDrawsAtlasCellsSpriteFramesAndTextIcons) {
    Write("gold.dds", Dds(64, 16));
    Write("ship.dds", Dds(24, 12));
    Create("x=1024 y=768");
    m_graphics->ReadGfx(*TextParser(
        "spriteTypes = { spriteType = { name = \"GFX_icon_font_gold\" textureFile = \"gold.dds\" noOfFrames "
        "= 4 }"
        " spriteType = { name = \"GFX_text_ship\" textureFile = \"ship.dds\" norefcount = yes } }"));
    m_graphics->LoadAllTypes();
    CIconFont font(m_graphics.get());
    EXPECT_EQ(font.GetIconWidth(), 16);
    EXPECT_EQ(font.GetNamedIconWidth(), 18);

    // Frame 7 of record 3 of a 4-frame, 64-wide gold sprite: 16 pixels a frame, a quarter of U each.
    Device().ClearDraws();
    // Frame 7 lies past the sprite's 4 frames, and the call must still make one draw.
    font.DrawSpecial(3, 100.0f, 50.0f, 7, 0);
    ASSERT_EQ(Device().GetDraws().size(), 1u);
    EXPECT_EQ(font.GetRecords()[3].frameWidth, 16);
    EXPECT_EQ(font.GetRecords()[0].frames, 4);

    // The text icon of a known word; an unknown word draws nothing.
    Device().ClearDraws();
    const uint32_t filter = Device().GetSamplerState(0, platform::SAMP_MINFILTER);
    font.DrawNamedIcon("ship", 10.0f, 10.0f);
    font.DrawNamedIcon("nothing", 10.0f, 10.0f);
    // The repeat is deliberate: two misses of the same word must leave a single log line, counted
    // below.
    font.DrawNamedIcon("nothing", 10.0f, 10.0f);
    EXPECT_EQ(Device().GetDraws().size(), 1u);
    int32_t reported = 0;
    for (const SLogLine& line : m_lines)
        reported += line.m_text.find("GFX_text_nothing") != std::string::npos;
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(Device().GetSamplerState(0, platform::SAMP_MINFILTER), filter);

    // "@012" draws the cell of atlas slot 12; a code that is not three digits or a slot past the atlas
    // draws nothing.
    CFlagTextureMap& atlas = m_graphics->GetFlagTextureMap();
    // Cells of 32 x 32 in a 128 x 128 atlas make 4 x 4 = 16 slots, 0 to 15, so slot 12 exists and
    // 999 does not.
    atlas.SetCellSize(32, 32);
    atlas.SetAtlasSize(128, 128);
    atlas.Create();
    ASSERT_TRUE(atlas.HasTexture());
    Device().ClearDraws();
    font.DrawIcon("012", 0.0f, 0.0f);
    // Three characters long, so only the check for digits can turn it away.
    font.DrawIcon("0x2", 0.0f, 0.0f);
    font.DrawIcon("999", 0.0f, 0.0f);
    ASSERT_EQ(Device().GetDraws().size(), 1u);
    EXPECT_EQ(Device().GetDraws()[0].type, platform::PT_TRIANGLEFAN);
}

}  // namespace
