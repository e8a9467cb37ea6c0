// The sample map and a game graphics object on the null back end, for the tests of the graphical map
// and of the map view state. The working directory is the sample world's data folder while it lives.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/gfxtypes/gfxobjecttype.h"
#include "brennagardlib/gfxtypes/gfxtypefactory.h"
#include "brennagardlib/platform/nullrenderdevice.h"
#include "brennagardlib/platform/nullrendersystem.h"
#include "brennagardlib/script/keywords.h"
#include "source/map/map.h"
#include "source/mapgraphics/gamegraphics.h"
#include "source/mapgraphics/mapfatal.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"

// A 3D type whose instances are culled beyond 100 map units when its name starts with "culled".
class CPostType : public CGfxObjectType {
public:
    void Load(CGraphics&) override {}
    void Unload(CGraphics&) override {}
    float GetCullDistanceSquared() const override {
        return GetName().compare(0, 6, "culled") == 0 ? 100.0f * 100.0f
                                                      : CGfxObjectType::GetCullDistanceSquared();
    }
};

class GraphicalMapTestBase : public ::testing::Test {
protected:
    void SetUp() override {
        SetLogSink(new CLineSink(&m_lines));
        m_previousDir = std::filesystem::current_path();
        std::filesystem::current_path(BRENNAGARD_SOURCE_DIR "/data");
        CSystem::SetInstance(new CWinSystem);
        SetMapFatalHandler([this](const std::string& text) { m_fatal.push_back(text); });
        m_map.reset(CMap::GetInstance(nullptr));
        m_graphics = std::make_unique<CGameGraphics>(nullptr, m_settings, new platform::CNullRenderSystem());
        m_graphics->SetLossPause(0);
        m_graphics->GetGameGfxTypeFactory().Register(
            TOKEN_PROVINCE_TYPE, [](CGraphics&) -> CDefinitionReader* { return new CPostType(); });
        m_graphics->ReadGfx(
            *TextParser("objectTypes = { provinceType = { name = \"culled_post\" }\n"
                        "  provinceType = { name = \"plain_post\" } }\n"));
        m_lines.clear();
    }
    void TearDown() override {
        m_graphics.reset();
        CMap::SetCurrent(nullptr);
        m_map.reset();
        SetMapFatalHandler(nullptr);
        std::filesystem::current_path(m_previousDir);
        CSystem::ReleaseInstance();
        SetLogSink(nullptr);
    }
    platform::CNullRenderDevice& Device() const {
        return *static_cast<platform::CNullRenderDevice*>(m_graphics->GetDevice());
    }
    // The log lines of the category that contain every one of the texts.
    int32_t CountLines(uint32_t category, const std::vector<std::string>& texts) const {
        int32_t count = 0;
        for (const SLogLine& line : m_lines) {
            if (line.m_category != category) continue;
            bool all = true;
            for (const std::string& text : texts) all = all && line.m_text.find(text) != std::string::npos;
            count += all ? 1 : 0;
        }
        return count;
    }

    std::vector<SLogLine> m_lines;
    std::vector<std::string> m_fatal;
    std::filesystem::path m_previousDir;
    CGraphicsSettings m_settings;
    std::unique_ptr<CMap> m_map;
    std::unique_ptr<CGameGraphics> m_graphics;
};
