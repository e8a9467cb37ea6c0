// The graphics block's resolution, full-screen flag and the detected adapter values.
#include <gtest/gtest.h>

#include <string>

#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/platform/window.h"
#include "tests/support/scriptmemoryio.h"

namespace {

CGraphicsSettings ReadBlock(const std::string& text) {
    CGraphicsSettings settings;
    settings.Read(*TextParser(text));
    return settings;
}

TEST(GraphicsSettingsTest, ResolutionAndFullScreenComeFromTheBlock) {
    const int32_t desktopWidth = platform::GetSystemMetrics(platform::SM_CXSCREEN);
    const int32_t desktopHeight = platform::GetSystemMetrics(platform::SM_CYSCREEN);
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
         desktopHeight < 768 ? 768 : desktopHeight, true},
        // Too small sizes are raised; a size no screen has is cut; the last statement counts.
        {"size={ x=640 y=480 }", 1024, 768, true},
        {"size={ x=99999999999 y=2000000 }", 16384, 16384, true},
        {"size={ x=1280 y=800 } size={ x=1440 y=900 } fullScreen=no fullScreen=yes", 1440, 900, true},
        // A block where a flag belongs leaves the default.
        {"size={ x=abc y=1000 } fullScreen={ no }", 1024, 1000, true},
    };
    for (const auto& c : cases) {
        const CGraphicsSettings settings = ReadBlock(c.text);
        int32_t width = 0;
        int32_t height = 0;
        settings.GetResolution(width, height);
        EXPECT_EQ(width, c.width) << c.text;
        EXPECT_EQ(height, c.height) << c.text;
        EXPECT_EQ(settings.IsFullScreen(), c.fullScreen) << c.text;
    }
}

TEST(GraphicsSettingsTest, DetectionRecordsTheAdapter) {
    CGraphicsSettings settings;
    EXPECT_EQ(settings.GetVideoMemory(), 0);
    EXPECT_EQ(settings.GetPixelShaderVersion(), 0);
    settings.DetectAdapters();
    const platform::SAdapterInfo adapter = platform::GetGraphicsAdapterInfo();
    EXPECT_EQ(settings.GetVideoMemory(), static_cast<int32_t>(adapter.videoMemoryMB));
    EXPECT_EQ(settings.GetPixelShaderVersion(), static_cast<int32_t>(adapter.pixelShaderVersion & 0xFFFF));
    EXPECT_GT(settings.GetPixelShaderVersion(), 0);
}

}  // namespace
