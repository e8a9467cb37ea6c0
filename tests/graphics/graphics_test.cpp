// The graphics object on the null render system: creation and its log, frames, loss and reset with the
// device listeners, the default state, gamma, tint stages, the memory report, and the texture and effect
// caches it owns.
#include "brennagardlib/graphics/graphics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/graphics/devicelistener.h"
#include "brennagardlib/graphics/primitivemesh.h"
#include "brennagardlib/platform/nullrenderdevice.h"
#include "brennagardlib/platform/nullrenderresources.h"
#include "brennagardlib/platform/nullrendersystem.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"
#include "tests/support/texturefiles.h"

namespace {

using namespace platform;

// A listener that writes its name and the event into a shared journal.
class CJournalListener : public CDeviceListener {
public:
    // The journal is held by reference and must outlive the listener. Sharing one journal between
    // listeners lets a test check the order of calls across them, not just within one.
    CJournalListener(const std::string& name, std::vector<std::string>& journal)
        : m_name(name), m_journal(journal) {}
    void OnLostDevice() override { m_journal.push_back(m_name + " lost"); }
    void OnResetDevice() override { m_journal.push_back(m_name + " reset"); }

private:
    std::string m_name;
    std::vector<std::string>& m_journal;
};

// Each test calls Create itself, since the settings block and the prepared adapters differ. The
// fixture never deletes m_system, so read it only while the graphics object made over it is alive.
class GraphicsTest : public ::testing::Test {
protected:
    void SetUp() override { SetLogSink(new CLineSink(&m_lines)); }
    void TearDown() override {
        // The graphics object goes first, while the sink still records, so lines logged by its
        // destructor can reach m_lines. The sink is then detached before m_lines itself is
        // destroyed with the fixture.
        m_graphics.reset();
        SetLogSink(nullptr);
    }

    // Reads the settings block, probes a null system prepared by `prepare` and makes the graphics object
    // over another one prepared the same way and then by `beforeDevice`.
    void Create(const std::string& block, const std::function<void(CNullRenderSystem&)>& prepare = nullptr,
                const std::function<void(CNullRenderSystem&)>& beforeDevice = nullptr) {
        // Some tests call Create several times. Dropping the old object first means that two
        // graphics objects never exist at once, which matters because GetInstance hands out a
        // single one.
        m_graphics.reset();
        m_settings = CGraphicsSettings();
        m_settings.Read(*TextParser(block));
        CNullRenderSystem probed;
        if (prepare) prepare(probed);
        // Detection may change the settings, such as lowering the sample count, so it runs before
        // the graphics object reads them. It uses a system of its own, so a failure planted by
        // `beforeDevice` cannot be used up here.
        m_settings.DetectAdapter(&probed);
        m_system = new CNullRenderSystem();
        if (prepare) prepare(*m_system);
        if (beforeDevice) beforeDevice(*m_system);
        // Lines logged during detection are thrown away, so tests can index the log from the first
        // line the constructor writes.
        m_lines.clear();
        m_graphics = std::make_unique<CGraphics>(nullptr, m_settings, m_system);
        m_graphics->SetLossPause(0);
    }
    // The cast holds because Create builds the graphics object over a null system. Call it only
    // when a device exists; the test of a failed creation in a window asks HasDevice instead.
    CNullRenderDevice& Device() const { return *static_cast<CNullRenderDevice*>(m_graphics->GetDevice()); }
    // Keeps the lines where both the category and the file match, in the order they were logged.
    // The file name is compared exactly and carries no extension.
    std::vector<std::string> Texts(uint32_t category, const std::string& file = "graphics") const {
        std::vector<std::string> texts;
        for (const SLogLine& line : m_lines) {
            if (line.m_category == category && line.m_file == file) texts.push_back(line.m_text);
        }
        return texts;
    }

    std::vector<SLogLine> m_lines;
    CGraphicsSettings m_settings;
    CNullRenderSystem* m_system = nullptr;
    std::unique_ptr<CGraphics> m_graphics;
};

TEST_F(GraphicsTest, CreationLogsItsStepsAndShowsABlackFrame) {
    Create("size={ x=1280 y=1024 } fullScreen=no vsync=no");
    ASSERT_TRUE(m_graphics->HasDevice());
    EXPECT_EQ(CGraphics::GetInstance(), m_graphics.get());
    // Compares the whole list, so an extra, missing or reordered line fails. Other tests rely on
    // this order when they pick a line by index: 1 is the multisampling line and 3 the outcome of
    // device creation.
    EXPECT_EQ(Texts(LOGCAT_KERNEL_RELEASE),
              (std::vector<std::string>{"Direct3D Created\n", "Not using multisampling.\n",
                                        "Creating device with: D3DCREATE_HARDWARE_VERTEXPROCESSING\n"
                                        "\tFullscreen=no\n\tResolution=1280x1024\n\n",
                                        "Done creating device.\n\n"}));
    const SPresentParameters& parameters = Device().GetPresentParameters();
    EXPECT_TRUE(parameters.windowed);
    EXPECT_EQ(parameters.presentationInterval, PRESENT_INTERVAL_IMMEDIATE);
    EXPECT_EQ(parameters.autoDepthStencilFormat, FMT_D24S8);
    // The black frame: cleared target, depth and stencil, presented once (no frame counted).
    EXPECT_EQ(Device().GetPresentCount(), 1u);
    EXPECT_EQ(Device().GetLastClearFlags(), CLEAR_TARGET | CLEAR_ZBUFFER | CLEAR_STENCIL);
    EXPECT_EQ(Device().GetLastClearColor(), 0xFF000000u);
    EXPECT_EQ(m_graphics->GetFrameCount(), 0);
    // The default state.
    EXPECT_EQ(Device().GetRenderState(RS_ALPHAREF), 8u);
    EXPECT_EQ(Device().GetRenderState(RS_ALPHAFUNC), CMP_GREATEREQUAL);
    EXPECT_EQ(Device().GetRenderState(RS_CULLMODE), CULL_NONE);
    EXPECT_EQ(Device().GetRenderState(RS_FILLMODE), FILL_SOLID);
    EXPECT_EQ(Device().GetTextureStageState(0, TSS_COLOROP), TOP_MODULATE);
    EXPECT_EQ(Device().GetTextureStageState(3, TSS_ALPHAOP), TOP_DISABLE);
    EXPECT_EQ(Device().GetTextureStageState(2, TSS_COLORARG2), TA_CURRENT);
    // Gamma 50 is the linear ramp; a window's display mode is X8R8G8B8.
    SGammaRamp ramp;
    Device().GetGammaRamp(ramp);
    // On the linear ramp entry i is i * 257, which spreads 0..255 over the full 16 bits: 1 gives
    // 257 and 255 gives 65535.
    EXPECT_EQ(ramp.green[255], 65535);
    EXPECT_EQ(ramp.red[1], 257);
    // The fourth value is 0 here because an X8R8G8B8 mode has no alpha bits, while the full-screen
    // test expects 8 from the same call.
    int32_t channels[5] = {};
    m_graphics->GetChannelLayout(channels[0], channels[1], channels[2], channels[3], channels[4]);
    EXPECT_EQ(std::vector<int32_t>(channels, channels + 5), (std::vector<int32_t>{8, 8, 8, 0, 4}));

    m_graphics.reset();
    EXPECT_EQ(CGraphics::GetInstance(), nullptr);
}

TEST_F(GraphicsTest, MultisamplingFallsToTheHighestUsableLevel) {
    // Bit n of sampleMask makes n samples usable, so (1 << 2) | (1 << 4) allows 2 and 4. With a
    // mask of 0 nothing is usable, and a configured 4 ends as no multisampling.
    const struct {
        const char* block;
        uint32_t sampleMask;
        uint32_t samples;
        const char* line;
    } cases[] = {
        // 8 configured but not usable: the probe has set it to 2.
        {"multi_sampling=8", (1u << 2) | (1u << 4), 2, "Using multisampling: 2\n"},
        {"multi_sampling=4", (1u << 2) | (1u << 4), 4, "Using multisampling: 4\n"},
        {"multi_sampling=0", (1u << 2) | (1u << 4), 0, "Not using multisampling.\n"},
        {"multi_sampling=4", 0, 0, "Not using multisampling.\n"},
    };
    for (const auto& c : cases) {
        // The lambda is passed as `prepare`, so the probed system and the one that creates the
        // device report the same sample levels.
        Create(std::string("fullScreen=no ") + c.block,
               [&c](CNullRenderSystem& system) { system.GetAdapters()[0].sampleMask = c.sampleMask; });
        EXPECT_EQ(Device().GetPresentParameters().multiSampleType, c.samples) << c.block;
        EXPECT_EQ(Texts(LOGCAT_KERNEL_RELEASE)[1], c.line) << c.block;
    }
}

TEST_F(GraphicsTest, DeviceCreationFollowsTheAdapterRules) {
    CNullRenderSystem::SAdapter second;
    second.description = "Second adapter";
    second.videoMemoryMb = 128;
    // The second adapter takes the display modes of a default null system's first adapter. The
    // temporary system lives until the end of this statement, long enough for the assignment.
    second.modes = CNullRenderSystem().GetAdapters()[0].modes;
    // With a single adapter debugmonitor=yes stays on adapter 0; with two it picks adapter 1. The
    // adapter named NVPerfHUD is chosen without any setting, and it alone gets the reference
    // device type.
    const struct {
        const char* block;
        bool twoAdapters;
        const char* secondName;
        uint32_t adapter;
        EDeviceType type;
    } cases[] = {
        {"debugmonitor=yes", false, nullptr, 0, DEVTYPE_HAL},
        {"debugmonitor=yes", true, nullptr, 1, DEVTYPE_HAL},
        {"adapter=1", true, nullptr, 1, DEVTYPE_HAL},
        {"", true, "NVPerfHUD", 1, DEVTYPE_REF},
    };
    for (const auto& c : cases) {
        Create(std::string("fullScreen=no ") + c.block, [&](CNullRenderSystem& system) {
            if (!c.twoAdapters) return;
            // Create runs this lambda once for each of its two systems, and later rows reuse
            // `second`. Renaming a copy keeps one row's name out of the next.
            CNullRenderSystem::SAdapter added = second;
            if (c.secondName) added.description = c.secondName;
            system.GetAdapters().push_back(added);
        });
        ASSERT_TRUE(m_graphics->HasDevice()) << c.block;
        EXPECT_EQ(m_system->GetLastCreateAdapter(), c.adapter) << c.block;
        EXPECT_EQ(m_system->GetLastCreateType(), c.type) << c.block;
        EXPECT_EQ(m_graphics->GetAdapter(), static_cast<int32_t>(c.adapter)) << c.block;
    }
}

TEST_F(GraphicsTest, FailedCreationInFullScreenRetriesAtTheDesktopSize) {
    // Only one failure is planted, so the first creation fails and the retry succeeds. It goes in
    // as `beforeDevice`, which touches only the system that makes the device.
    const auto failOnce = [](CNullRenderSystem& system) { system.FailCreateDevice(1); };
    Create("fullScreen=yes size={ x=1280 y=1024 }", nullptr, failOnce);
    ASSERT_TRUE(m_graphics->HasDevice());
    EXPECT_EQ(Texts(LOGCAT_KERNEL_RELEASE)[3],
              "Failed!  Trying desktop resolution: 1920x1080  and default refresh.\n");
    EXPECT_EQ(Texts(LOGCAT_BRENNAGARD_ERROR),
              std::vector<std::string>{"Failed!  Trying desktop resolution and default refresh!\n"});
    int32_t width = 0;
    int32_t height = 0;
    // The retry writes the desktop size back into the settings object that was passed in:
    // 1280x1024 was asked for, and 1920x1080 is read here.
    m_settings.GetResolution(width, height);
    EXPECT_EQ(width, 1920);
    EXPECT_EQ(height, 1080);
    EXPECT_EQ(Device().GetPresentParameters().backBufferWidth, 1920u);
    EXPECT_EQ(Device().GetPresentParameters().fullScreenRefreshRate, 60u);
    // Full screen shows the back buffer's format: 8 bits in each of the four channels.
    int32_t channels[5] = {};
    m_graphics->GetChannelLayout(channels[0], channels[1], channels[2], channels[3], channels[4]);
    EXPECT_EQ(std::vector<int32_t>(channels, channels + 5), (std::vector<int32_t>{8, 8, 8, 8, 4}));

    // In a window a failure leaves no device.
    Create("fullScreen=no", nullptr, failOnce);
    EXPECT_FALSE(m_graphics->HasDevice());
}

TEST_F(GraphicsTest, LostDeviceIsResetAfterDroppingEverythingInOrder) {
    Create("fullScreen=no");
    // Declared before the listeners, which keep a reference to it, so it is also destroyed after
    // them.
    std::vector<std::string> journal;
    CJournalListener first("first", journal);
    CJournalListener second("second", journal);
    m_graphics->AddDeviceListener(&first);
    m_graphics->AddDeviceListener(&second);
    ASSERT_TRUE(m_graphics->CheckDevice());

    // Present sees the loss: the device is unusable, later frames are counted but not presented.
    Device().LoseDevice(2);
    EXPECT_EQ(m_graphics->Present(), RENDERERR_DEVICELOST);
    EXPECT_FALSE(m_graphics->IsDeviceUsable());
    const uint32_t presented = Device().GetPresentCount();
    // The second Present returns RENDER_OK without reaching the device, as the unchanged present
    // count shows. Both calls still count as frames, hence a frame count of 2.
    EXPECT_EQ(m_graphics->Present(), RENDER_OK);
    EXPECT_EQ(Device().GetPresentCount(), presented);
    EXPECT_EQ(m_graphics->GetFrameCount(), 2);

    // Two frames still lost, then the reset: drop in registration order, reset, restore.
    EXPECT_FALSE(m_graphics->CheckDevice());
    EXPECT_FALSE(m_graphics->CheckDevice());
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(m_graphics->WasReset());
    // CheckDevice returns false even on the call whose reset succeeds, so that frame is skipped.
    // WasReset and IsDeviceUsable tell this case from a device that is still lost; the next call
    // returns true.
    EXPECT_FALSE(m_graphics->CheckDevice());
    EXPECT_EQ(journal,
              (std::vector<std::string>{"first lost", "second lost", "first reset", "second reset"}));
    EXPECT_TRUE(m_graphics->WasReset());
    EXPECT_TRUE(m_graphics->IsDeviceUsable());
    const std::vector<std::string> lines = Texts(LOGCAT_KERNEL_RELEASE);
    ASSERT_GE(lines.size(), 2u);
    // A search with rfind from position 0 that yields 0 means the line starts with this text. Only
    // the start is compared, as the byte counts that follow depend on the device's resources.
    EXPECT_EQ(
        lines[lines.size() - 2].rfind("Used video memory before alt tab: \n\t[Video Memory usage]\n", 0), 0u);
    EXPECT_EQ(lines.back().rfind("Used video memory after alt tab: ", 0), 0u);
    EXPECT_TRUE(m_graphics->CheckDevice());

    // Removing a listener never added changes nothing; removing one keeps the others' order.
    CJournalListener third("third", journal);
    m_graphics->RemoveDeviceListener(&third);
    m_graphics->RemoveDeviceListener(&first);
    journal.clear();
    // An explicit Reset drops and restores within the call, even though the device was not lost,
    // so the journal is complete as soon as it returns.
    const int32_t size[2] = {1280, 1024};
    m_graphics->Reset(size, 60, false);
    EXPECT_EQ(journal, (std::vector<std::string>{"second lost", "second reset"}));
}

TEST_F(GraphicsTest, FailedExplicitResetLeavesTheDeviceToCheckDevice) {
    Create("fullScreen=no");
    std::vector<std::string> journal;
    CJournalListener listener("listener", journal);
    m_graphics->AddDeviceListener(&listener);
    // Makes one reset fail. The explicit Reset uses it up, so the reset made by the following
    // CheckDevice succeeds.
    Device().FailResets(1);
    m_graphics->Reset(nullptr, 60, false);
    EXPECT_FALSE(m_graphics->IsDeviceUsable());
    EXPECT_FALSE(m_graphics->WasReset());
    const std::vector<std::string> errors = Texts(LOGCAT_BRENNAGARD_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("Reset failed.  HRESULT: ", 0), 0u) << errors[0];
    // After the failed reset the listeners have heard of the loss but not of a reset. They must
    // cope with an arbitrary gap between the two calls.
    EXPECT_EQ(journal, std::vector<std::string>{"listener lost"});

    // The next frame resets the device; what was dropped is not dropped twice.
    EXPECT_FALSE(m_graphics->CheckDevice());
    EXPECT_EQ(journal, (std::vector<std::string>{"listener lost", "listener reset"}));
    EXPECT_TRUE(m_graphics->IsDeviceUsable());
    EXPECT_TRUE(m_graphics->CheckDevice());
}

TEST_F(GraphicsTest, GammaRampIsClampedAndLinearAtOne) {
    // The factor is limited to 0.1..1.9. Each row compares a factor outside that range with the
    // limit it should land on: 2.5 gives the ramp of 1.9, while 0 and -3 both give that of 0.1.
    const struct {
        float factor;
        float same;
    } cases[] = {{2.5f, 1.9f}, {0.0f, 0.1f}, {-3.0f, 0.1f}};
    for (const auto& c : cases) {
        SGammaRamp ramp;
        SGammaRamp same;
        CGraphics::MakeGammaRamp(c.factor, ramp);
        CGraphics::MakeGammaRamp(c.same, same);
        for (int i = 0; i < 256; ++i) ASSERT_EQ(ramp.blue[i], same.blue[i]) << c.factor << " " << i;
    }
    SGammaRamp ramp;
    CGraphics::MakeGammaRamp(1.0f, ramp);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(ramp.red[i], i * 257) << i;
    // At 1.9 the top value is 1.9 * 65535, cut to 124516. Entry 255 would exceed 16 bits and is
    // held at 65535; entry 128 is 128 * 124516 / 255 = 62502 in integer division.
    CGraphics::MakeGammaRamp(1.9f, ramp);
    EXPECT_EQ(ramp.green[255], 65535);
    EXPECT_EQ(ramp.green[128], 128 * 124516 / 255);
}

TEST_F(GraphicsTest, TintStagesSetTheTextureFactorStages) {
    Create("fullScreen=no");
    // With textureColor stage 0 passes the texture's colour through unchanged, while alpha is
    // still multiplied by the factor. A textured, non-modulated tint multiplies in stage 0 and
    // adds in stage 1; an untextured one adds in stage 0 already.
    const struct {
        bool modulate, textured, textureColor;
        uint32_t op0, arg01, arg02, alphaOp0, alphaArg01, alphaArg02, op1;
    } cases[] = {
        {false, false, true, TOP_SELECTARG1, TA_TEXTURE, TA_CURRENT, TOP_MODULATE, TA_TEXTURE, TA_TFACTOR,
         TOP_MODULATE},
        {false, true, false, TOP_MODULATE, TA_TEXTURE, TA_CURRENT, TOP_MODULATE, TA_TEXTURE, TA_TFACTOR,
         TOP_ADD},
        {true, true, false, TOP_MODULATE, TA_TEXTURE, TA_CURRENT, TOP_MODULATE, TA_TEXTURE, TA_TFACTOR,
         TOP_MODULATE},
        {false, false, false, TOP_ADD, TA_CURRENT, TA_TFACTOR, TOP_MODULATE, TA_CURRENT, TA_TFACTOR,
         TOP_MODULATE},
        {true, false, false, TOP_MODULATE, TA_CURRENT, TA_TFACTOR, TOP_MODULATE, TA_CURRENT, TA_TFACTOR,
         TOP_MODULATE},
    };
    for (const auto& c : cases) {
        // Every row starts from the default state, so a stage value left by the row before cannot
        // make this one pass.
        m_graphics->SetDefaultRenderStates();
        m_graphics->SetTintStages(0x80FF2010u, c.modulate, c.textured, c.textureColor);
        // Names the row in failure messages by its three flags, each printed as 0 or 1: the second
        // row is "010".
        const std::string name =
            std::to_string(c.modulate) + std::to_string(c.textured) + std::to_string(c.textureColor);
        EXPECT_EQ(Device().GetRenderState(RS_TEXTUREFACTOR), 0x80FF2010u) << name;
        EXPECT_EQ(Device().GetRenderState(RS_ALPHABLENDENABLE), 1u) << name;
        EXPECT_EQ(Device().GetTextureStageState(0, TSS_COLOROP), c.op0) << name;
        EXPECT_EQ(Device().GetTextureStageState(0, TSS_COLORARG1), c.arg01) << name;
        EXPECT_EQ(Device().GetTextureStageState(0, TSS_COLORARG2), c.arg02) << name;
        EXPECT_EQ(Device().GetTextureStageState(0, TSS_ALPHAOP), c.alphaOp0) << name;
        EXPECT_EQ(Device().GetTextureStageState(0, TSS_ALPHAARG1), c.alphaArg01) << name;
        EXPECT_EQ(Device().GetTextureStageState(0, TSS_ALPHAARG2), c.alphaArg02) << name;
        EXPECT_EQ(Device().GetTextureStageState(1, TSS_COLOROP), c.op1) << name;
        EXPECT_EQ(Device().GetTextureStageState(1, TSS_ALPHAOP), TOP_DISABLE) << name;
        EXPECT_EQ(Device().GetTextureStageState(2, TSS_COLOROP), TOP_DISABLE) << name;
    }
    // Undoing the tint must restore the factor and the alpha arguments as well as the colour
    // stages. Otherwise stage 0 would go on multiplying alpha by the texture factor in later
    // draws.
    m_graphics->ResetTintStages();
    EXPECT_EQ(Device().GetRenderState(RS_TEXTUREFACTOR), 0xFFFFFFFFu);
    EXPECT_EQ(Device().GetTextureStageState(0, TSS_COLOROP), TOP_MODULATE);
    EXPECT_EQ(Device().GetTextureStageState(0, TSS_COLORARG1), TA_TEXTURE);
    EXPECT_EQ(Device().GetTextureStageState(0, TSS_COLORARG2), TA_CURRENT);
    EXPECT_EQ(Device().GetTextureStageState(0, TSS_ALPHAARG2), TA_CURRENT);
    EXPECT_EQ(Device().GetTextureStageState(1, TSS_COLOROP), TOP_DISABLE);

    m_graphics->SetWireframe(true);
    EXPECT_EQ(Device().GetRenderState(RS_FILLMODE), FILL_WIREFRAME);
    // Wireframe is remembered by the graphics object, so restoring the defaults applies it again
    // and does not fall back to solid fill.
    m_graphics->SetDefaultRenderStates();
    EXPECT_EQ(Device().GetRenderState(RS_FILLMODE), FILL_WIREFRAME);
}

TEST_F(GraphicsTest, MemoryReportCountsTheDevicesResources) {
    Create("fullScreen=no");
    CRenderTexture* texture = nullptr;
    // One level of 64 * 64 pixels at 4 bytes is 16384 bytes, the 16 KB of the expected report. The
    // vertex buffer's 4096 bytes add 4 KB, which makes the 20 added to the total.
    ASSERT_EQ(Device().CreateTexture(64, 64, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &texture), RENDER_OK);
    CRenderVertexBuffer* buffer = nullptr;
    ASSERT_EQ(Device().CreateVertexBuffer(4096, 0, 0, POOL_MANAGED, &buffer), RENDER_OK);
    SResourceStats stats;
    Device().GetResourceStats(stats);
    // The surface size is read from the device, not written as a number, because it depends on the
    // buffers the device makes for itself.
    const uint64_t surfaceKb = stats.totalBytes[RTYPE_SURFACE] / 1024;
    const std::string expected = "\n\t[Video Memory usage]\n\tSurface        : " + std::to_string(surfaceKb) +
                                 " KB\n\tVolume         : 0 KB\n\tTexture        : 16 KB\n"
                                 "\tVolumeTexture  : 0 KB\n\tCubeTexture    : 0 KB\n\tVertexBuffer   : 4 KB\n"
                                 "\tIndexBuffer    : 0 KB\n\t          Total: " +
                                 std::to_string(surfaceKb + 20) + " KB\n";
    EXPECT_EQ(m_graphics->ReportVideoMemory(), expected);
    // The test created these resources directly on the device, so it must give up its own
    // references before TearDown drops the graphics object.
    texture->Release();
    buffer->Release();
}

// The graphics object with a texture file and an effect loaded through its caches.
class GraphicsCachesTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        // The process id keeps test processes that run at the same time out of each other's files.
        m_directory =
            std::filesystem::temp_directory_path() / ("graphics_test_" + std::to_string(::getpid()));
        // Clears what an earlier run with the same process id may have left behind, for instance
        // after a crash that skipped TearDown.
        std::filesystem::remove_all(m_directory);
        std::filesystem::create_directories(m_directory);
        CSystem::SetInstance(new CWinSystem);
        // The cursor is set through the class and not through a handler, so it outlives any one
        // graphics object. Starting from 0 keeps slot numbers independent of the tests run before.
        CTextureHandler::SetFreeSlotCursor(0);
        Create("fullScreen=no");
        m_texturePath = (m_directory / "banner.tga").string();
        // Writes 64 * 64 pixels of 4 bytes, all 0x40, after the header. The stream is a temporary
        // that closes at the end of the statement, so the file is complete before LoadTexture
        // opens it.
        std::ofstream(m_texturePath, std::ios::binary)
            << texturefiles::TgaHeader(2, 64, 64, 32, true) << std::string(64 * 64 * 4, '\x40');
        m_slot = m_graphics->GetTextureHandler().LoadTexture(m_texturePath, true, false);
        m_texture = m_graphics->GetTextureHandler().GetTexture(m_slot);
        const std::string effectPath = BRENNAGARD_SOURCE_DIR "/tests/fixtures/effects/gfx/FX/plain.fx";
        const int32_t handle =
            m_graphics->GetEffectHandler().LoadEffect(effectPath, "plain", m_graphics->GetDevice());
        // The texture and effect pointers are borrowed from the caches of the graphics object.
        // They must not be released here or used after it is gone.
        m_effect = static_cast<CNullEffect*>(m_graphics->GetEffectHandler().GetEffect(handle));
    }
    void TearDown() override {
        // The base TearDown destroys the graphics object and its caches while the system instance
        // and the files still exist; only then are those removed.
        GraphicsTest::TearDown();
        CSystem::ReleaseInstance();
        std::filesystem::remove_all(m_directory);
    }
    uint64_t Bytes(EResourceType type) const {
        SResourceStats stats;
        Device().GetResourceStats(stats);
        return stats.totalBytes[type];
    }

    std::filesystem::path m_directory;
    std::string m_texturePath;
    int32_t m_slot = -1;
    CRenderTexture* m_texture = nullptr;
    CNullEffect* m_effect = nullptr;
};

// Writes whether the effect was lost when the listener heard of the loss and of the reset.
class CEffectWatcher : public CDeviceListener {
public:
    // The effect's state is read inside each callback, not afterwards. That is what reveals
    // whether effects were told before the listeners: told later, the entries would read "lost"
    // and "reset: effect still lost".
    CEffectWatcher(const CNullEffect* effect, std::vector<std::string>& journal)
        : m_effect(effect), m_journal(journal) {}
    void OnLostDevice() override { m_journal.push_back(m_effect->IsLost() ? "lost: effect lost" : "lost"); }
    void OnResetDevice() override {
        m_journal.push_back(m_effect->IsLost() ? "reset: effect still lost" : "reset: effect back");
    }

private:
    const CNullEffect* m_effect;
    std::vector<std::string>& m_journal;
};

TEST_F(GraphicsCachesTest, LoadedTextureSurvivesLossAndResetAndEffectsHearOfBothBeforeTheListeners) {
    ASSERT_GE(m_slot, 0);
    ASSERT_NE(m_texture, nullptr);
    ASSERT_NE(m_effect, nullptr);
    const uint64_t textureBytes = Bytes(RTYPE_TEXTURE);
    // The top level alone takes 16384 bytes. The check is a lower bound because smaller mip levels
    // may add to it.
    EXPECT_GE(textureBytes, 64u * 64u * 4u);
    // The memory report reads the bytes of the cache's textures from the device.
    EXPECT_NE(m_graphics->ReportVideoMemory().find(
                  "\tTexture        : " + std::to_string(textureBytes / 1024) + " KB\n"),
              std::string::npos);
    std::vector<std::string> journal;
    CEffectWatcher watcher(m_effect, journal);
    m_graphics->AddDeviceListener(&watcher);

    // A loss handled frame by frame, then an explicit reset that fails and the frame that mends it.
    Device().LoseDevice(1);
    EXPECT_FALSE(m_graphics->CheckDevice());
    EXPECT_FALSE(m_graphics->CheckDevice());
    ASSERT_TRUE(m_graphics->CheckDevice());
    Device().FailResets(1);
    m_graphics->Reset(nullptr, 60, false);
    // After the failed reset the effect stays lost until the next CheckDevice. The journal then
    // holds exactly two pairs, so that call did not report the loss a second time.
    EXPECT_TRUE(m_effect->IsLost());
    EXPECT_FALSE(m_graphics->CheckDevice());
    EXPECT_EQ(journal, (std::vector<std::string>{"lost: effect lost", "reset: effect back",
                                                 "lost: effect lost", "reset: effect back"}));
    EXPECT_FALSE(m_effect->IsLost());

    // The managed texture is the same object in the same slot, its bytes still counted.
    EXPECT_EQ(m_graphics->GetTextureHandler().GetTexture(m_slot), m_texture);
    EXPECT_EQ(m_graphics->GetTextureHandler().GetSlot(m_texturePath), m_slot);
    EXPECT_EQ(Bytes(RTYPE_TEXTURE), textureBytes);
    // The watcher is a local while the graphics object lives on until TearDown. Unregistering it
    // means that nothing can call it after the test body ends.
    m_graphics->RemoveDeviceListener(&watcher);
}

TEST_F(GraphicsCachesTest, DestructionReportsTheTexturesLeftAndReleasesEverything) {
    // A primitive mesh takes the slot of its texture from the graphics object's cache.
    SPrimitiveMeshRequest request;
    // Twelve floats are four vertices of three components. The stride of 32 checked below is 12
    // bytes of position, 12 of normal and 8 for one pair of texture coordinates.
    request.positions.assign(12, 0.0f);
    request.normals.assign(12, 0.0f);
    request.coordinates.assign(4, std::vector<float>{0.0f, 1.0f});
    request.firstTexture = m_texturePath;
    CPrimitiveMesh mesh = m_graphics->CreatePrimitiveMesh(request);
    ASSERT_NE(mesh.vertexBuffer, nullptr);
    // The path is already in the cache from SetUp, so the mesh gets that same slot and no second
    // copy is loaded.
    EXPECT_EQ(mesh.firstTexture, m_slot);
    EXPECT_EQ(mesh.stride, 32);
    SPrimitiveBufferRequest bufferRequest;
    bufferRequest.positions.assign(12, 0.0f);
    bufferRequest.colours.assign(4, 0xFF00FF00u);
    SPrimitiveBuffer buffer = m_graphics->CreatePrimitiveBuffer(bufferRequest);
    ASSERT_NE(buffer.vertexBuffer, nullptr);
    EXPECT_EQ(Bytes(RTYPE_VERTEXBUFFER), 32u * 4u + buffer.stride * 4u);
    // Both buffers are released before the graphics object goes, so the cached texture is the only
    // one left for the report to count.
    mesh.Release();
    buffer.Release();

    // The device outlives the graphics object here only so that its counts can be read afterwards.
    CNullRenderDevice* device = &Device();
    device->AddRef();
    // From here on only lines logged by the destruction are recorded, which makes the exact count
    // of two below meaningful.
    m_lines.clear();
    m_graphics.reset();
    const std::vector<std::string> reports = Texts(LOGCAT_APPLICATION_DEBUG, "graphics");
    EXPECT_EQ(reports, std::vector<std::string>{"Textures still loaded when Graphics exists:\n"});
    const std::vector<std::string> report = Texts(LOGCAT_APPLICATION_DEBUG, "texturehandler");
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0].rfind("Texture manager info:\n--------------------\n\nNumber of textures: 1\n", 0),
              0u);
    EXPECT_NE(report[0].find(m_texturePath + " (1)  [64x64]\n"), std::string::npos) << report[0];
    // The report comes before anything is released.
    ASSERT_EQ(m_lines.size(), 2u);
    EXPECT_EQ(m_lines[1].m_file, "texturehandler");

    SResourceStats stats;
    device->GetResourceStats(stats);
    // Checks each resource type, surfaces included, so even the device's own buffers must be gone
    // although the device is still referenced.
    for (uint32_t type = 0; type < kResourceTypeCount; ++type) EXPECT_EQ(stats.totalBytes[type], 0u) << type;
    EXPECT_EQ(device->GetLiveResourceCount(), 0u);
    // Pairs with the AddRef above and must stay last, since the counts are read from the device
    // itself.
    device->Release();
}

}  // namespace
