// The graphics block: its keys and corrections, its write form, and the choice of display mode.
#include "brennagardlib/core/graphicssettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/platform/nullrendersystem.h"
#include "brennagardlib/platform/window.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"

namespace {

// Drives the graphics block from text and from made-up adapters, with no real device needed. Text
// goes through ReadBlock into a settings object, the getters show the corrected values, and
// Written turns them back into text that can be compared and read again. The tests of display
// modes and of the adapter probe supply a list of modes or a null render system whose data they
// set beforehand. A sink installed for each test gathers the logged lines in m_lines, so that
// corrections can also be checked by their messages.
class GraphicsSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { SetLogSink(new CLineSink(&m_lines)); }
    // The sink writes through a pointer to m_lines, so it has to be out of use before the fixture
    // and its vector are destroyed.
    void TearDown() override { SetLogSink(nullptr); }

    std::vector<std::string> Texts(uint32_t category) const { return TextsOfCategory(m_lines, category); }

    std::vector<SLogLine> m_lines;
};

// Takes the inside of the block, without the graphics key and its braces. Keys that the text
// leaves out keep their defaults, and messages go to the fixture's sink.
CGraphicsSettings ReadBlock(const std::string& text) {
    CGraphicsSettings settings;
    settings.Read(*TextParser(text));
    return settings;
}

// Gives the fields without braces around them, the same form that ReadBlock takes, so the two can
// be chained for a round trip.
std::string Written(const CGraphicsSettings& settings) {
    return WriteText([&settings](CWriter& writer) { settings.WriteFields(writer); });
}

TEST_F(GraphicsSettingsTest, ResolutionAndFullScreenComeFromTheBlock) {
    // Asked for at run time because the row without a size expects the desktop of the machine the
    // test runs on, raised to at least 1024 x 600.
    const int32_t desktopWidth = platform::GetSystemMetrics(platform::SM_CXSCREEN);
    const int32_t desktopHeight = platform::GetSystemMetrics(platform::SM_CYSCREEN);
    // x=99999999999 does not fit into 32 bits and still has to end at 16384, not at a wrapped
    // value. With x=abc the width ends at the minimum of 1024, while the good height of 1000
    // beside it is kept.
    const struct {
        const char* text;
        int32_t width;
        int32_t height;
        bool fullScreen;
    } cases[] = {
        {"size={ x=1280 y=800 } fullScreen=no", 1280, 800, false},
        {"fullScreen=yes size={ x=1600 y=900 }", 1600, 900, true},
        // Nothing set: the desktop in full screen.
        {"refreshRate=60", desktopWidth < 1024 ? 1024 : desktopWidth,
         desktopHeight < 600 ? 600 : desktopHeight, true},
        // Too small sizes are raised; a size no screen has is cut; the last statement counts. The
        // desktops of 1280 x 720 and 1366 x 768 are taken as they are.
        {"size={ x=640 y=480 }", 1024, 600, true},
        {"size={ x=1280 y=720 } fullScreen=no", 1280, 720, false},
        {"size={ x=1366 y=700 } fullScreen=no", 1366, 700, false},
        {"size={ x=99999999999 y=2000000 }", 16384, 16384, true},
        {"size={ x=1280 y=800 } size={ x=1440 y=900 } fullScreen=no fullScreen=yes", 1440, 900, true},
        // A block where a flag belongs leaves the default.
        {"size={ x=abc y=1000 } fullScreen={ no }", 1024, 1000, true},
    };
    for (const auto& c : cases) {
        const CGraphicsSettings settings = ReadBlock(c.text);
        // Starting at 0 for each row keeps a result of the row before from passing as this row's.
        int32_t width = 0;
        int32_t height = 0;
        settings.GetResolution(width, height);
        EXPECT_EQ(width, c.width) << c.text;
        EXPECT_EQ(height, c.height) << c.text;
        EXPECT_EQ(settings.IsFullScreen(), c.fullScreen) << c.text;
    }
}

TEST_F(GraphicsSettingsTest, TooSmallSizeIsRaisedWithOneMessagePerSide) {
    const CGraphicsSettings settings = ReadBlock("size={ x=800 y=480 }");
    int32_t width = 0;
    int32_t height = 0;
    settings.GetResolution(width, height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 600);
    const std::vector<std::string> errors = Texts(LOGCAT_BRENNAGARD_ERROR);
    // Both sides are too small, so two messages are expected, the width first. The ASSERT guards
    // the two indexes below.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "Resolution width to low. Setting it to 1024.\n");
    EXPECT_EQ(errors[1], "Resolution height to low. Setting it to 600.\n");

    // A single value where the block belongs is reported and leaves the size.
    const CGraphicsSettings kept = ReadBlock("size={ x=1280 y=1024 } size=5");
    kept.GetResolution(width, height);
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 1024);
}

TEST_F(GraphicsSettingsTest, KeysAreReadAndShadowSizeBecomesAPowerOfTwo) {
    const CGraphicsSettings settings = ReadBlock(
        "refreshRate=75 shadows=yes gamma=42.5 vsync=no debugmonitor=yes adapter=1 "
        "anisotropic_filtering=4 multi_sampling=8 firstRun=yes anti_alias_geometry=no dynamic_lights=yes "
        "userAnisotropy=2 multisampling=4 anisotropicFiltering=3");
    EXPECT_EQ(settings.GetRefreshRate(), 75);
    EXPECT_TRUE(settings.GetShadows());
    EXPECT_FLOAT_EQ(settings.GetGamma(), 42.5f);
    EXPECT_FALSE(settings.GetVsync());
    EXPECT_TRUE(settings.GetDebugMonitor());
    EXPECT_EQ(settings.GetAdapter(), 1);
    // The text also holds anisotropicFiltering=3 and multisampling=4, placed behind the current
    // keys. Reading 4 and 8 here shows that the old spellings do not overwrite them.
    EXPECT_EQ(settings.GetAnisotropicFiltering(), 4);
    EXPECT_EQ(settings.GetMultiSamplingSetting(), 8);
    // The keys of older versions are passed over without a message.
    EXPECT_TRUE(m_lines.empty());

    // The size goes up to the next power of two and is held within 256 to 4096: 300 becomes 512,
    // 3000 becomes 4096 and 512 stays, while 0 and -5 are raised to 256 and 9000 is cut to 4096.
    const struct {
        const char* value;
        int32_t size;
    } sizes[] = {{"3000", 4096}, {"0", 256}, {"-5", 256}, {"512", 512}, {"300", 512}, {"9000", 4096}};
    for (const auto& c : sizes) {
        EXPECT_EQ(ReadBlock(std::string("shadowSize=") + c.value).GetShadowSize(), c.size) << c.value;
    }
    EXPECT_EQ(CGraphicsSettings().GetShadowSize(), 2048);
}

TEST_F(GraphicsSettingsTest, WritesItsFieldsInOrderWithTheOptionalOnesWhenSet) {
    // The part that all the rows have in common. What a row adds is expected behind it, after
    // gamma.
    const std::string fixed =
        "size=\n{\nx=1280\ny=1024\n}\nrefreshRate=75\nfullScreen=no\nshadows=yes\nshadowSize=1024\n"
        "multi_sampling=4\nanisotropic_filtering=2\ngamma=45.000000\n";
    const struct {
        const char* optional;
        const char* written;
    } cases[] = {
        {"", ""},
        // vsync on is the default and is not written; off is.
        {"vsync=yes", ""},
        {"vsync=no", "vsync=no\n"},
        {"adapter=2", "adapter=2\n"},
        {"debugmonitor=yes", "debugmonitor=yes\n"},
        // The debug monitor is written only with adapter 0.
        {"debugmonitor=yes adapter=1 vsync=no", "adapter=1\nvsync=no\n"},
    };
    for (const auto& c : cases) {
        // The common text ends in a space so that the added key does not run into the value of
        // gamma.
        const CGraphicsSettings settings =
            ReadBlock(std::string("size={ x=1280 y=1024 } refreshRate=75 fullScreen=no shadows=yes "
                                  "shadowSize=1024 multi_sampling=4 anisotropic_filtering=2 gamma=45 ") +
                      c.optional);
        const std::string text = Written(settings);
        EXPECT_EQ(text, fixed + c.written) << c.optional;
        // Read back, the block writes the same text.
        EXPECT_EQ(Written(ReadBlock(text)), text) << c.optional;
    }
}

// Sets the list of modes directly, so the choice among them can be tested without a render system
// to enumerate.
CGraphicsSettings WithModes(const std::vector<CGraphicsSettings::SDisplayMode>& modes) {
    CGraphicsSettings settings;
    settings.SetDisplayModes(modes);
    return settings;
}

TEST_F(GraphicsSettingsTest, ChoosesTheClosestDisplayModeAndItsRefreshRate) {
    // The list holds the awkward cases on purpose: rates out of order, a rate above 1000 and a
    // mode with no rates.
    const std::vector<CGraphicsSettings::SDisplayMode> modes = {
        {1280, 768, {60, 75}}, {1360, 768, {60, 72, 1200}}, {1280, 1024, {75, 60, 85}}, {1920, 1080, {}}};
    // For 1300 x 768 the widths 1280 and 1360 are 20 and 60 away, so 1280 is taken, and of its
    // rates 75 is closer to 74 than 60 is. For 1280 x 1000 the height 1024 is 24 away and 768 is
    // 232 away. A configured rate of 80 is 5 away from both 75 and 85, and 75 is expected, the one
    // listed first. A configured 0 stays 0.
    const struct {
        int32_t width;
        int32_t height;
        bool lowest;
        int32_t refresh;
        int32_t chosenWidth;
        int32_t chosenHeight;
        int32_t chosenRefresh;
    } cases[] = {
        // Exact size; the rate closest to the configured one.
        {1280, 1024, false, 80, 1280, 1024, 75},
        {1280, 1024, false, 0, 1280, 1024, 0},
        {1280, 1024, true, 80, 1280, 1024, 60},
        // The closest width at that height.
        {1366, 768, false, 60, 1360, 768, 60},
        {1300, 768, false, 74, 1280, 768, 75},
        // The closest height at that width.
        {1280, 1000, false, 60, 1280, 1024, 60},
        // The lowest rate below 1000, and 60 for a mode without rates.
        {1360, 768, true, 85, 1360, 768, 60},
        {1920, 1080, true, 85, 1920, 1080, 60},
        // Nothing similar: 1024 x 768, the refresh rate unchanged.
        {2560, 1440, false, 85, 1024, 768, 85},
    };
    for (const auto& c : cases) {
        // The choice writes the refresh rate back into the settings, so each row needs an object
        // of its own, and the rate is read from there and not from an output argument.
        CGraphicsSettings settings = WithModes(modes);
        settings.SetRefreshRate(c.refresh);
        int32_t width = 0;
        int32_t height = 0;
        settings.ChooseDisplayMode(c.width, c.height, c.lowest, width, height);
        EXPECT_EQ(width, c.chosenWidth) << c.width << "x" << c.height;
        EXPECT_EQ(height, c.chosenHeight) << c.width << "x" << c.height;
        EXPECT_EQ(settings.GetRefreshRate(), c.chosenRefresh) << c.width << "x" << c.height;
    }
    const std::vector<std::string> errors = Texts(LOGCAT_BRENNAGARD_ERROR);
    // m_lines is not cleared between the rows, so this counts the messages of the whole table: the
    // one row without a similar mode may log, the others may not.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(
        errors[0],
        "The resolution \"2560x1440\" (or something similar) isn't supported by your screen. Please change "
        "resolution in settings.txt.\n");
}

TEST_F(GraphicsSettingsTest, ChoosesARefreshRateOnlyWhenNoneIsSet) {
    const std::vector<CGraphicsSettings::SDisplayMode> modes = {{1280, 800, {50}},
                                                                {1440, 900, {2000, 75, 60}}};
    // The width is 1440 in all the rows. At height 900 the rate 2000 is passed over and 60 is the
    // lowest of the rest; a rate already set, 85, is kept. 1440 x 800 is not in the list, yet it
    // gets the 50 of 1280 x 800. Height 1080 has no mode at all and gets 60.
    const struct {
        int32_t height;
        int32_t refresh;
        int32_t chosen;
    } cases[] = {{900, 0, 60}, {900, 85, 85}, {800, 0, 50}, {1080, 0, 60}};
    for (const auto& c : cases) {
        CGraphicsSettings settings = WithModes(modes);
        settings.SetResolution(1440, c.height);
        settings.SetRefreshRate(c.refresh);
        settings.ChooseRefreshRate();
        EXPECT_EQ(settings.GetRefreshRate(), c.chosen) << c.height << " " << c.refresh;
    }
}

TEST_F(GraphicsSettingsTest, MultisamplingNeedsAUsableLevel) {
    CGraphicsSettings settings = ReadBlock("multi_sampling=4");
    // The configured 4 is not enough by itself: as long as its table entry is not marked usable,
    // the result is 0.
    EXPECT_EQ(settings.GetMultisampling(), 0);
    // The index is the number of samples minus 2, so entry 2 is the one for 4 samples.
    settings.GetMultisampleEntry(2).usable = true;
    EXPECT_EQ(settings.GetMultisampling(), 4);
    EXPECT_EQ(ReadBlock("multi_sampling=1").GetMultisampling(), 0);
    // The index is clamped to the table of 2 to 16 samples.
    EXPECT_EQ(settings.GetMultisampleEntry(-3).samples, 2);
    EXPECT_EQ(settings.GetMultisampleEntry(0).samples, 2);
    EXPECT_EQ(settings.GetMultisampleEntry(14).samples, 16);
    EXPECT_EQ(settings.GetMultisampleEntry(40).samples, 16);
}

TEST_F(GraphicsSettingsTest, ProbeCorrectsMultisamplingToTheAdaptersLevels) {
    // Bit n of sampleMask stands for n samples, so (1u << 2) | (1u << 4) offers 2 and 4. An
    // unsupported setting does not go to the next lower level: 16 becomes 2 even where 8 is
    // offered. With an empty mask the 2 is itself above the highest level and ends at 0, although
    // the message still speaks of 2.
    const struct {
        const char* block;
        uint32_t sampleMask;
        int32_t setting;
        bool notSupportedLine;
    } cases[] = {
        // Not supported: changed to 2, which is not above the highest supported level.
        {"multi_sampling=8", (1u << 2) | (1u << 4), 2, true},
        {"multi_sampling=8", 0, 0, true},
        {"multi_sampling=4", (1u << 2) | (1u << 4), 4, false},
        {"multi_sampling=16", (1u << 2) | (1u << 4) | (1u << 8), 2, true},
        {"multi_sampling=0", 1u << 4, 0, false},
    };
    for (const auto& c : cases) {
        m_lines.clear();
        CGraphicsSettings settings = ReadBlock(c.block);
        platform::CNullRenderSystem system;
        // Has to be set before DetectAdapter, which takes the levels from the adapter.
        system.GetAdapters()[0].sampleMask = c.sampleMask;
        ASSERT_TRUE(settings.DetectAdapter(&system)) << c.block;
        EXPECT_EQ(settings.GetMultiSamplingSetting(), c.setting) << c.block;
        bool notSupported = false;
        for (const std::string& text : Texts(LOGCAT_KERNEL_RELEASE)) {
            if (text.find("samples NOT supported, yet set as option. Changing to 2 samples.") !=
                std::string::npos)
                notSupported = true;
        }
        EXPECT_EQ(notSupported, c.notSupportedLine) << c.block;
        // The table follows the adapter and not the setting: with multi_sampling=0 the entry for 4
        // samples is still marked usable.
        for (int32_t samples = 2; samples <= 16; ++samples) {
            EXPECT_EQ(settings.GetMultisampleEntry(samples - 2).usable, ((c.sampleMask >> samples) & 1u) != 0)
                << c.block << " " << samples;
        }
    }
}

TEST_F(GraphicsSettingsTest, ProbeRecordsTheAdapterAndItsTestDevice) {
    // One failure hits the hardware attempt, and the software attempt then succeeds. With two
    // failures and softwareFails set, no device is made and the processing stays 0. The missing
    // adapter 3 is replaced by 0, and a reported memory of 0 by 1342.
    const struct {
        const char* block;
        uint32_t videoMemory;
        uint32_t failures;
        bool softwareFails;
        bool created;
        int32_t processing;
        int32_t adapter;
        int32_t videoMemorySetting;
    } cases[] = {
        {"", 256, 0, false, true, CGraphicsSettings::HARDWARE_VERTEX_PROCESSING, 0, 256},
        // An adapter that does not exist; a driver that does not tell its memory.
        {"adapter=3", 0, 0, false, true, CGraphicsSettings::HARDWARE_VERTEX_PROCESSING, 0, 1342},
        // The debug monitor on a single adapter tests the first.
        {"debugmonitor=yes", 512, 1, false, true, CGraphicsSettings::SOFTWARE_VERTEX_PROCESSING, 0, 512},
        {"", 256, 2, true, false, 0, 0, 256},
    };
    for (const auto& c : cases) {
        // Cleared for each row, which leaves just the last row's lines for the check after the
        // loop.
        m_lines.clear();
        CGraphicsSettings settings = ReadBlock(c.block);
        platform::CNullRenderSystem system;
        system.GetAdapters()[0].videoMemoryMb = c.videoMemory;
        if (c.failures > 0) system.FailCreateDevice(c.failures, c.softwareFails);
        EXPECT_EQ(settings.DetectAdapter(&system), c.created) << c.block;
        EXPECT_EQ(settings.GetVertexProcessing(), c.processing) << c.block;
        EXPECT_EQ(settings.GetAdapter(), c.adapter) << c.block;
        EXPECT_EQ(system.GetLastCreateAdapter(), 0u) << c.block;
        EXPECT_EQ(settings.GetVideoMemory(), c.videoMemorySetting) << c.block;
        // The shader version and instancing are checked only where a test device was made; the
        // last row says nothing about them.
        if (c.created) {
            EXPECT_EQ(settings.GetPixelShaderVersion(), 0x300) << c.block;
            EXPECT_TRUE(settings.IsInstancingSupported()) << c.block;
        }
    }
    // The lines of the last case: both kinds of vertex processing failed.
    const std::vector<std::string> texts = Texts(LOGCAT_KERNEL_RELEASE);
    const std::vector<std::string> expected = {
        "Using Adapter [0]:\n",
        "Failed to create a device [D3DCREATE_HARDWARE_VERTEXPROCESSING]... trying software.\n",
        "Failed to create a device.\n"};
    // Guards the subtraction below, since end() - 3 would lie before the start of a shorter list.
    // Comparing the last three lines allows for others ahead of them.
    ASSERT_GE(texts.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(texts.end() - 3, texts.end()), expected);
}

TEST_F(GraphicsSettingsTest, DisplayModesAreGroupedBySize) {
    platform::CNullRenderSystem system;
    system.GetAdapters()[0].modes = {
        {1280, 1024, 60, platform::FMT_X8R8G8B8}, {800, 600, 60, platform::FMT_X8R8G8B8},
        {1280, 1024, 75, platform::FMT_X8R8G8B8}, {1920, 1080, 30, platform::FMT_X8R8G8B8},
        {1024, 700, 60, platform::FMT_X8R8G8B8},  {1024, 768, 60, platform::FMT_X8R8G8B8},
    };
    CGraphicsSettings settings;
    settings.EnumerateDisplayModes(system);
    const std::vector<CGraphicsSettings::SDisplayMode>& modes = settings.GetDisplayModes();
    // Six entries give three sizes. 800 x 600 and 1920 x 1080 at a rate of 30 are left out, and
    // the two entries of 1280 x 1024 become one mode with both rates, although another size stands
    // between them.
    ASSERT_EQ(modes.size(), 3u);
    EXPECT_EQ(modes[0].width, 1280);
    EXPECT_EQ(modes[0].refreshRates, (std::vector<int32_t>{60, 75}));
    EXPECT_EQ(modes[1].height, 700);
    EXPECT_EQ(modes[2].height, 768);
    // There is one line for each usable rate, not for each size, and the entries that were left
    // out leave no line.
    EXPECT_EQ(Texts(LOGCAT_KERNEL_RELEASE),
              (std::vector<std::string>{"Usable res: 1280 1024 60\n", "Usable res: 1280 1024 75\n",
                                        "Usable res: 1024 700 60\n", "Usable res: 1024 768 60\n"}));
}

}  // namespace
