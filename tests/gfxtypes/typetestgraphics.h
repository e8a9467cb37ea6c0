// A graphics object on the null render system with a temporary folder of texture and effect
// files, for the tests of the graphical types.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/gfxtypes/gfxtype.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/platform/nullrenderdevice.h"
#include "brennagardlib/platform/nullrendersystem.h"
#include "brennagardlib/script/parser.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"
#include "tests/support/texturefiles.h"

class TypeTestGraphics : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        m_directory =
            fs::temp_directory_path() / ("gfxtypes_test_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_directory);
        fs::create_directories(m_directory);
        m_system = new CWinSystem;
        CSystem::SetInstance(m_system);
        SetLogSink(new CLineSink(&m_lines));
        m_settings.Read(*TextParser("size={ x=1280 y=1024 } fullScreen=no vsync=no"));
        platform::CNullRenderSystem probe;
        m_settings.DetectAdapter(&probe);
        m_graphics = std::make_unique<CGraphics>(nullptr, m_settings, new platform::CNullRenderSystem());
        m_graphics->SetLossPause(0);
        m_lines.clear();
        CTextureHandler::SetFreeSlotCursor(0);
    }
    void TearDown() override {
        m_types.clear();
        m_graphics.reset();
        SetLogSink(nullptr);
        CSystem::ReleaseInstance();
        std::filesystem::remove_all(m_directory);
    }

    // Writes a file under the test's folder and answers its path.
    std::string Write(const std::string& relative, const std::string& bytes) const {
        const std::filesystem::path path = m_directory / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    // A 32-bit DDS whose texel (x, y) has alpha alphaAt(x, y); colour channels are grey.
    template <typename F>
    std::string WriteArgbDds(const std::string& relative, int32_t width, int32_t height, F alphaAt) const {
        std::string data = texturefiles::DdsHeader(width, height, 0, "");
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                data += std::string(3, '\x80');
                data += static_cast<char>(alphaAt(x, y));
            }
        }
        return Write(relative, data);
    }
    // A DXT3 DDS whose texel (x, y) has the 4-bit alpha alphaAt(x, y).
    template <typename F>
    std::string WriteDxt3Dds(const std::string& relative, int32_t width, int32_t height, F alphaAt) const {
        std::string data = texturefiles::DdsHeader(width, height, 0, "DXT3");
        for (int32_t by = 0; by < height / 4; ++by) {
            for (int32_t bx = 0; bx < width / 4; ++bx) {
                std::string block(16, '\0');
                for (int32_t i = 0; i < 16; ++i) {
                    const uint8_t alpha = static_cast<uint8_t>(alphaAt(bx * 4 + i % 4, by * 4 + i / 4) & 15);
                    block[i / 2] =
                        static_cast<char>(static_cast<uint8_t>(block[i / 2]) | (alpha << ((i & 1) * 4)));
                }
                data += block;
            }
        }
        return Write(relative, data);
    }
    // A DXT1, DXT3 or DXT5 DDS of one grey colour, opaque.
    std::string WriteSolidDds(const std::string& relative, int32_t width, int32_t height,
                              const std::string& fourCc) const {
        std::string data = texturefiles::DdsHeader(width, height, 0, fourCc);
        const int32_t blocks = (width / 4) * (height / 4);
        for (int32_t i = 0; i < blocks; ++i) {
            if (fourCc != "DXT1") data += std::string(8, '\xFF');
            data += texturefiles::SolidDxt1Block(0x8410);
        }
        return Write(relative, data);
    }
    // An effect file of the data folder's gfx/FX.
    static std::string EngineEffect(const char* file) {
        return std::string(BRENNAGARD_SOURCE_DIR) + "/data/gfx/FX/" + file;
    }
    // The screen size packed as the 2D types' CreateObject takes it.
    static constexpr uint32_t SCREEN_SIZE = 1280u | (1024u << 16);
    // The sprite effect of the data folder.
    static std::string ButtonStateEffect() {
        return std::string(BRENNAGARD_SOURCE_DIR) + "/data/gfx/FX/buttonstate.fx";
    }

    // Reads the block's statements (without braces) into the type.
    template <typename T>
    T& Read(T& type, const std::string& statements) {
        type.Read(*TextParser(statements + " }"));
        return type;
    }
    // A type of the class made over the graphics object, kept until the end of the test.
    template <typename T>
    T& Make() {
        m_types.push_back(std::make_unique<T>(m_graphics.get()));
        return static_cast<T&>(*m_types.back());
    }

    platform::CNullRenderDevice& Device() const {
        return *static_cast<platform::CNullRenderDevice*>(m_graphics->GetDevice());
    }
    std::vector<std::string> Errors() const { return TextsOfCategory(m_lines, LOGCAT_BRENNAGARD_ERROR); }
    // Every log line that contains the text.
    int32_t LinesWith(const std::string& text) const {
        int32_t count = 0;
        for (const SLogLine& line : m_lines) count += line.m_text.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    std::filesystem::path m_directory;
    CWinSystem* m_system = nullptr;
    std::vector<SLogLine> m_lines;
    CGraphicsSettings m_settings;
    std::unique_ptr<CGraphics> m_graphics;
    std::vector<std::unique_ptr<CGfxType>> m_types;
};
