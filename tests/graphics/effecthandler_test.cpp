// CEffectHandler on the null render device: handles, failures, the legacy variants and reloading.
#include "brennagardlib/graphics/effecthandler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/platform/nullrenderdevice.h"
#include "tests/support/recordinglogsink.h"

using namespace platform;

namespace {

namespace fs = std::filesystem;

// Runs CEffectHandler on effect files copied to a temporary folder, so that tests can overwrite
// them without touching the fixtures. An effect is loaded under a name and answered as a handle
// counting from 1; later calls go through that handle or name, whatever the path. Failures show in
// two places, a null effect behind the handle and an error line in the captured log, and the tests
// check both. Device and handler are made anew for each test, so handles start again at 1.
class EffectHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side out of each other's folders.
        m_directory = fs::temp_directory_path() / ("effecthandler_test_" + std::to_string(::getpid()));
        fs::remove_all(m_directory);
        fs::create_directories(m_directory);
        // Copied with subfolders, because the legacy variants lie in one of their own.
        fs::copy(fs::path(BRENNAGARD_SOURCE_DIR) / "tests/fixtures/effects", m_directory,
                 fs::copy_options::recursive);
        SetLogSink(new CLineSink(&m_lines));
        m_device = new CNullRenderDevice(SPresentParameters());
    }
    void TearDown() override {
        // The handler goes first, while the device its effects were made on is still there.
        m_handler.reset();
        m_device->Release();
        // The sink writes to m_lines, so it is taken away before the fixture and that vector are
        // destroyed.
        SetLogSink(nullptr);
        fs::remove_all(m_directory);
    }

    // The path of a fixture effect in the Windows form the data uses ("gfx\FX\plain.fx").
    std::string PathOf(const std::string& file) const { return m_directory.string() + "/gfx\\FX\\" + file; }
    std::vector<std::string> Errors() const { return TextsOfCategory(m_lines, LOGCAT_BRENNAGARD_ERROR); }

    fs::path m_directory;
    std::vector<SLogLine> m_lines;
    CNullRenderDevice* m_device = nullptr;
    std::unique_ptr<CEffectHandler> m_handler = std::make_unique<CEffectHandler>();
};

TEST_F(EffectHandlerTest, EachNameCompilesOnceAndKeepsItsHandle) {
    const int32_t plain = m_handler->LoadEffect(PathOf("plain.fx"), "plain", m_device);
    EXPECT_EQ(1, plain);
    CRenderEffect* effect = m_handler->GetEffect(plain);
    ASSERT_NE(nullptr, effect);
    EXPECT_TRUE(effect->HasTechnique("Plain"));
    EXPECT_EQ(plain, m_handler->LoadEffect(PathOf("broken.fx"), "plain", m_device));  // the name decides
    EXPECT_EQ(effect, m_handler->FindEffect("plain"));

    // Another name for the same file compiles it again.
    const int32_t again = m_handler->LoadEffect(PathOf("plain.fx"), "plain too", m_device);
    EXPECT_EQ(2, again);
    EXPECT_NE(nullptr, m_handler->GetEffect(again));
    // Sharing goes by name and not by file, so the two handles lead to separate effects.
    EXPECT_NE(effect, m_handler->GetEffect(again));

    EXPECT_EQ(nullptr, m_handler->GetEffect(0));
    // Handles 1 and 2 are in use; 0 and anything past the last one answer null.
    EXPECT_EQ(nullptr, m_handler->GetEffect(3));
    EXPECT_EQ(nullptr, m_handler->FindEffect("never loaded"));
    EXPECT_FALSE(m_handler->ReloadEffect("never loaded", m_device));  // entered with handle 0 by the lookup
    // The lookups that failed leave the count and the list at the two loaded effects, and log no
    // error.
    EXPECT_EQ(2, m_handler->GetCount());
    EXPECT_EQ(2u, m_handler->GetEffects().size());
    EXPECT_TRUE(Errors().empty());
}

// A failed load still uses up a handle, so a caller must ask for the effect and test it for null
// rather than judge by the handle.
TEST_F(EffectHandlerTest, MissingAndBrokenFilesGiveAHandleWithoutEffect) {
    const int32_t missing = m_handler->LoadEffect(PathOf("missing.fx"), "missing", m_device);
    const int32_t broken = m_handler->LoadEffect(PathOf("broken.fx"), "broken", m_device);
    EXPECT_EQ(1, missing);
    EXPECT_EQ(2, broken);
    EXPECT_EQ(nullptr, m_handler->GetEffect(missing));
    EXPECT_EQ(nullptr, m_handler->GetEffect(broken));
    const std::vector<std::string> errors = Errors();
    ASSERT_EQ(2u, errors.size());
    EXPECT_EQ("CreateEffectFromFile failed for file: " + PathOf("missing.fx") + ". Couldn't open file.\n",
              errors[0]);
    // What the compiler says follows this prefix, so only the start and one word of it are
    // compared.
    EXPECT_EQ(
        0u, errors[1].find("CreateEffectFromFile failed for file: " + PathOf("broken.fx") + " with error: "));
    EXPECT_NE(std::string::npos, errors[1].find("shader"));

    // The failure is shared: no second attempt, no second line.
    EXPECT_EQ(broken, m_handler->LoadEffect(PathOf("broken.fx"), "broken", m_device));
    EXPECT_EQ(2u, Errors().size());
    // The list keeps a null entry for each failed handle.
    EXPECT_EQ((std::vector<CRenderEffect*>{nullptr, nullptr}), m_handler->GetEffects());
}

TEST_F(EffectHandlerTest, LegacyPathsAndLegacyMode) {
    // The folder is put in at the last backslash, or at the last slash if there is no backslash,
    // always as "\legacy". A path without a separator, or with its only one at the very start,
    // comes back unchanged.
    const struct {
        const char* path;
        const char* legacy;
    } paths[] = {
        {"gfx\\FX\\shadowmap.fx", "gfx\\FX\\legacy\\shadowmap.fx"},
        {"gfx/FX/shadowmap.fx", "gfx/FX\\legacy/shadowmap.fx"},
        {"gfx\\FX/shadowmap.fx", "gfx\\legacy\\FX/shadowmap.fx"},  // the last "\" wins over a later "/"
        {"shadowmap.fx", "shadowmap.fx"},
        {"\\shadowmap.fx", "\\shadowmap.fx"},
        {"", ""},
    };
    for (const auto& test : paths)
        EXPECT_EQ(test.legacy, CEffectHandler::GetLegacyPath(test.path)) << test.path;

    // Set before loading, since the mode decides which file LoadEffect tries first.
    m_handler->SetLegacyMode(true);
    const int32_t plain = m_handler->LoadEffect(PathOf("plain.fx"), "plain", m_device);
    ASSERT_NE(nullptr, m_handler->GetEffect(plain));
    EXPECT_TRUE(m_handler->GetEffect(plain)->HasTechnique("Legacy"));
    // GetPath answers the file really used, not the one asked for.
    EXPECT_EQ(m_directory.string() + "/gfx\\FX\\legacy\\plain.fx", m_handler->GetPath(plain));
    EXPECT_TRUE(Errors().empty());

    // Without a legacy file its failure is logged and the given path is used.
    fs::copy_file(m_directory / "gfx/FX/plain.fx", m_directory / "gfx/FX/other.fx");
    // The copy was made beside plain.fx only, so the legacy folder has no file of this name.
    const int32_t other = m_handler->LoadEffect(PathOf("other.fx"), "other", m_device);
    ASSERT_NE(nullptr, m_handler->GetEffect(other));
    EXPECT_EQ(PathOf("other.fx"), m_handler->GetPath(other));
    ASSERT_EQ(1u, Errors().size());
    EXPECT_NE(std::string::npos, Errors()[0].find("legacy\\other.fx. Couldn't open file."));
}

TEST_F(EffectHandlerTest, ReloadReplacesTheEffectOnlyWhenTheFileCompiles) {
    const int32_t plain = m_handler->LoadEffect(PathOf("plain.fx"), "plain", m_device);
    CRenderEffect* first = m_handler->GetEffect(plain);
    ASSERT_NE(nullptr, first);
    fs::copy_file(m_directory / "gfx/FX/broken.fx", m_directory / "gfx/FX/plain.fx",
                  fs::copy_options::overwrite_existing);
    EXPECT_FALSE(m_handler->ReloadEffect("plain", m_device));
    // The same pointer as before: a failed compile leaves the working effect in place.
    EXPECT_EQ(first, m_handler->GetEffect(plain));

    // The legacy file serves as a good replacement, because its technique name tells it from the
    // first effect.
    fs::copy_file(m_directory / "gfx/FX/legacy/plain.fx", m_directory / "gfx/FX/plain.fx",
                  fs::copy_options::overwrite_existing);
    // From here on the first pointer is not used again, as its effect has been replaced.
    EXPECT_TRUE(m_handler->ReloadEffect("plain", m_device));
    ASSERT_NE(nullptr, m_handler->GetEffect(plain));
    EXPECT_TRUE(m_handler->GetEffect(plain)->HasTechnique("Legacy"));
    // The name still leads to the same handle, so handles held elsewhere stay valid across a
    // reload.
    EXPECT_EQ(plain, m_handler->LoadEffect(PathOf("plain.fx"), "plain", m_device));

    // Loss and reset reach every effect; the cache releases them all at the end.
    m_handler->OnLostDevice();
    m_handler->OnResetDevice();
    // Dropped here rather than in TearDown, so that the device can still be asked what is alive.
    // The count of zero covers the replaced effect too.
    m_handler.reset();
    EXPECT_EQ(0u, m_device->GetLiveResourceCount());
}

}  // namespace
