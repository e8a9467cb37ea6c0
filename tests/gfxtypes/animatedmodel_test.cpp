// Vertex-animated models: the ".mrda" script, the text form they write, their binary cache and the
// choice between cache and script on load.
#include "brennagardlib/gfxtypes/animatedmodel.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/gfxtypes/animatedmodelcache.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"

namespace {

namespace fs = std::filesystem;

// Two frames of two triangles over four vertices; frame 0 names two locators, frame 1 moves them.
const char* const BANNER =
    "textureFile = \"banner.dds\" speed = 4 version = 1.5 versionName = \"first\" frames = 2 "
    "stance = \"idle\" EffectStartFrame = 1\n"
    "frame = { noOfTriangles = 2 noOfVertices = 4 indices = { 0 1 2 0 2 3 }\n"
    "  vertices = { 0 0 0 0 0 0 1 0 0  1 0 0 0 0 0 1 1 0  1 1 0 0 0 0 1 1 1  0 1 0 0 0 0 1 0 1 }\n"
    "  locatorname = \"top\" locatormatrix = { 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 }\n"
    "  locatorname = \"base\" locatormatrix = { 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 } }\n"
    "frame = { mrda = { noOfTriangles = 2 noOfVertices = 4\n"
    "  vertices = { 0 0 1 0 0 0 1 0 0  1 0 1 0 0 0 1 1 0  1 1 1 0 0 0 1 1 1  0 1 1 0 0 0 1 0 1 }\n"
    "  locatorname = \"top\" locatormatrix = { 16 15 14 13 12 11 10 9 8 7 6 5 4 3 2 1 }\n"
    "  locatorname = \"base\" locatormatrix = { 2 0 0 0 0 2 0 0 0 0 2 0 0 0 0 1 } } }\n";

void ReadModel(CAnimatedModel& model, const std::string& text) {
    std::unique_ptr<CParser> parser = TextParser(text);
    parser->ReadObject(model);
}

std::vector<uint8_t> Encoded(const CAnimatedModel& model) {
    std::vector<uint8_t> bytes;
    std::string refusal;
    EXPECT_TRUE(CAnimatedModelCache::Encode(model, bytes, refusal)) << refusal;
    return bytes;
}

class AnimatedModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_directory =
            fs::temp_directory_path() / ("animatedmodel_test_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_directory);
        fs::create_directories(m_directory);
        SetLogSink(new CLineSink(&m_lines));
    }
    void TearDown() override {
        SetLogSink(nullptr);
        fs::remove_all(m_directory);
    }
    std::string Write(const std::string& name, const std::string& bytes) const {
        const fs::path path = m_directory / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    static std::string Contents(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }
    // Moves the file's write time by the seconds given.
    static void Age(const std::string& path, int seconds) {
        fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(seconds));
    }
    int Logged(const std::string& text) const { return CountLinesContaining(m_lines, text); }

    fs::path m_directory;
    std::vector<SLogLine> m_lines;
};

TEST_F(AnimatedModelTest, TheScriptFillsTheModelAndAnInnerBlockReadsLikeTheFrameItself) {
    CAnimatedModel model;
    ReadModel(model, BANNER);
    EXPECT_EQ(model.m_textureFile, "banner.dds");
    EXPECT_FLOAT_EQ(model.m_speed, 4.0f);
    EXPECT_FLOAT_EQ(model.m_version, 1.5f);
    EXPECT_EQ(model.m_versionName, "first");
    EXPECT_EQ(model.m_frames, 2);
    EXPECT_EQ(model.m_stance, "idle");
    EXPECT_EQ(model.m_effectStartFrame, 1);
    ASSERT_EQ(model.m_frameList.size(), 2u);
    const CAnimatedModelFrame& first = *model.m_frameList[0];
    const CAnimatedModelFrame& second = *model.m_frameList[1];
    EXPECT_EQ(first.m_indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_TRUE(second.m_indices.empty());
    EXPECT_EQ(second.m_noOfTriangles, 2);
    EXPECT_EQ(second.GetVertexCount(), 4u);
    EXPECT_FLOAT_EQ(second.m_vertices[2], 1.0f);
    // Row by row in the order written.
    EXPECT_FLOAT_EQ(first.m_locators.at("top").m[0][1], 2.0f);
    EXPECT_FLOAT_EQ(first.m_locators.at("top").m[1][0], 5.0f);
    EXPECT_FLOAT_EQ(second.m_locators.at("base").m[0][0], 2.0f);
    EXPECT_TRUE(m_lines.empty());
}

TEST_F(AnimatedModelTest, LocatorsKeepTheLastMatrixOfANameAndAShortMatrixIsLoggedAndFilledWithZero) {
    CAnimatedModel model;
    ReadModel(model,
              "frame = { locatormatrix = { 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 }\n"
              "  locatorname = \"gun\" locatormatrix = { 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 }\n"
              "  locatormatrix = { 3 0 0 0 0 3 0 0 0 0 3 0 0 0 0 3 17 18 }\n"
              "  locatorname = \"flag\"\n"
              "  locatormatrix = { 5 6 7 } }\n");
    ASSERT_EQ(model.m_frameList.size(), 1u);
    const auto& locators = model.m_frameList[0]->m_locators;
    ASSERT_EQ(locators.size(), 3u);
    // Before any name: the empty name.
    EXPECT_EQ(locators.at(""), CMatrix44());
    // The second matrix of a name replaces the first; values past 16 are not read into it.
    EXPECT_FLOAT_EQ(locators.at("gun").m[0][0], 3.0f);
    EXPECT_FLOAT_EQ(locators.at("gun").m[3][3], 3.0f);
    const CMatrix44& flag = locators.at("flag");
    EXPECT_FLOAT_EQ(flag.m[0][2], 7.0f);
    EXPECT_FLOAT_EQ(flag.m[0][3], 0.0f);
    EXPECT_FLOAT_EQ(flag.m[3][3], 0.0f);
    EXPECT_EQ(Logged("locatormatrix with 3 of 16 values"), 1);
    EXPECT_EQ(Logged("locatormatrix with 18"), 0);
}

TEST_F(AnimatedModelTest, TheWrittenFormLeavesOutSpeedLocatorsAndEmptyLists) {
    CAnimatedModel model;
    ReadModel(model, BANNER);
    const std::string text = WriteText([&](CWriter& writer) { writer.WriteRoot(model); });
    EXPECT_EQ(text.find("speed"), std::string::npos);
    EXPECT_EQ(text.find("locator"), std::string::npos);
    EXPECT_EQ(text.find("EffectStartFrame"), std::string::npos);
    EXPECT_NE(text.find("0.000000 0.000000 1.000000 "), std::string::npos);
    // Frame 1 has no indices: its list is not written at all.
    EXPECT_EQ(text.find("indices"), text.rfind("indices"));
    CAnimatedModel again;
    ReadModel(again, text);
    EXPECT_FLOAT_EQ(again.m_speed, 0.0f);
    EXPECT_EQ(again.m_versionName, "first");
    ASSERT_EQ(again.m_frameList.size(), 2u);
    EXPECT_EQ(again.m_frameList[1]->m_vertices, model.m_frameList[1]->m_vertices);
    EXPECT_EQ(again.m_frameList[0]->m_indices, model.m_frameList[0]->m_indices);
}

TEST_F(AnimatedModelTest, TheCacheLaysOutItsFieldsAndGivesBackTheScriptsMatrices) {
    CAnimatedModel model;
    ReadModel(model, BANNER);
    const std::vector<uint8_t> bytes = Encoded(model);
    const std::vector<uint8_t> header = {'M', 'R', 'D', 'A', 'B', 0, 1,    0,    4, 0, 2,  0,
                                         6,   0,   2,   0,   0,   0, 0x80, 0x40, 1, 0, 10, 0};
    ASSERT_GT(bytes.size(), header.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 24), header);
    EXPECT_EQ(std::string(bytes.begin() + 24, bytes.begin() + 35), std::string("banner.dds\0", 11));
    // Frame 0's indices, then its two locator names in name order ("base" before "top").
    EXPECT_EQ(bytes[35 + 2], 1);
    EXPECT_EQ(bytes[47], 2);
    EXPECT_EQ(bytes[49], 4);
    EXPECT_EQ(std::string(bytes.begin() + 51, bytes.begin() + 56), std::string("base\0", 5));
    EXPECT_EQ(bytes[56], 3);
    EXPECT_EQ(std::string(bytes.begin() + 58, bytes.begin() + 62), std::string("top\0", 4));
    // Header, texture, 6 indices, names, then per frame: count, 2 matrices, count, 36 floats.
    EXPECT_EQ(bytes.size(), 24u + 11 + 12 + 2 + 7 + 6 + 2 * (2 + 2 * 64 + 2 + 36 * 4));
    // The first matrix of frame 0 ("base" is the identity); the second ("top") is written column by
    // column: 1 5 9 13 ...
    float value = 0.0f;
    const size_t top = 62 + 2 + 64;
    std::memcpy(&value, &bytes[top + 4], 4);
    EXPECT_FLOAT_EQ(value, 5.0f);

    CAnimatedModel cached;
    cached.m_versionName = "kept";
    ASSERT_TRUE(CAnimatedModelCache::Decode(bytes.data(), bytes.size(), cached));
    EXPECT_EQ(cached.m_versionName, "kept");
    EXPECT_EQ(cached.m_frames, 0);
    EXPECT_FLOAT_EQ(cached.m_speed, 4.0f);
    EXPECT_EQ(cached.m_effectStartFrame, 1);
    EXPECT_EQ(cached.m_textureFile, "banner.dds");
    ASSERT_EQ(cached.m_frameList.size(), 2u);
    for (size_t f = 0; f < 2; ++f) {
        // One convention on both paths: the matrices read from the script.
        EXPECT_EQ(cached.m_frameList[f]->m_locators, model.m_frameList[f]->m_locators);
        EXPECT_EQ(cached.m_frameList[f]->m_vertices, model.m_frameList[f]->m_vertices);
        // Every frame draws with frame 0's indices and triangle count.
        EXPECT_EQ(cached.m_frameList[f]->m_indices, model.m_frameList[0]->m_indices);
        EXPECT_EQ(cached.m_frameList[f]->m_noOfTriangles, 2);
    }
    EXPECT_EQ(Encoded(cached), bytes);
}

TEST_F(AnimatedModelTest, AModelWithoutTextureHoldsOneZeroByteForItsName) {
    CAnimatedModel model;
    ReadModel(model, "frame = { vertices = { 1 2 3 4 5 6 7 8 9 } }");
    const std::vector<uint8_t> bytes = Encoded(model);
    EXPECT_EQ(bytes[22], 0);
    EXPECT_EQ(bytes[23], 0);
    EXPECT_EQ(bytes[24], 0);
    // No indices, no locator names, one frame of no locators and 9 floats.
    EXPECT_EQ(bytes.size(), 25u + 2 + 2 + 2 + 36);
}

TEST_F(AnimatedModelTest, DamagedCachesAreRefusedAndLeaveTheModelAlone) {
    CAnimatedModel source;
    ReadModel(source, BANNER);
    const std::vector<uint8_t> good = Encoded(source);
    std::vector<std::vector<uint8_t>> damaged;
    // Every cut: the data ends inside some field.
    for (size_t size = 0; size < good.size(); ++size) damaged.emplace_back(good.begin(), good.begin() + size);
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    damaged.push_back(longer);
    std::vector<uint8_t> version = good;
    version[8] = 5;
    damaged.push_back(version);
    // Frame 1 holds three locators where frame 0 names two.
    std::vector<uint8_t> moreLocators = good;
    const size_t secondFrame = 62 + 2 + 128 + 2 + 144;
    ASSERT_EQ(moreLocators[secondFrame], 2);
    moreLocators[secondFrame] = 3;
    damaged.push_back(moreLocators);
    // A frame count far past the data.
    std::vector<uint8_t> frames = good;
    frames[10] = 0xFF;
    frames[11] = 0xFF;
    damaged.push_back(frames);
    for (const std::vector<uint8_t>& bytes : damaged) {
        CAnimatedModel model;
        model.m_speed = 7.0f;
        EXPECT_FALSE(CAnimatedModelCache::Decode(bytes.data(), bytes.size(), model)) << bytes.size();
        EXPECT_FLOAT_EQ(model.m_speed, 7.0f);
        EXPECT_TRUE(model.m_frameList.empty());
    }
}

TEST_F(AnimatedModelTest, ModelsTheCacheCannotHoldWriteNoCache) {
    struct SCase {
        const char* what;
        std::function<void(CAnimatedModel&)> change;
        const char* refusal;
    };
    const std::vector<SCase> cases = {
        {"frames", [](CAnimatedModel& m) { m.m_frameList.resize(65536); }, "65536 frames"},
        {"indices", [](CAnimatedModel& m) { m.m_frameList[0]->m_indices.resize(65536); }, "65536 indices"},
        {"triangles", [](CAnimatedModel& m) { m.m_frameList[0]->m_noOfTriangles = 70000; },
         "70000 triangles"},
        {"vertex floats", [](CAnimatedModel& m) { m.m_frameList[1]->m_vertices.resize(65536); },
         "65536 vertex floats in frame 1"},
        {"texture", [](CAnimatedModel& m) { m.m_textureFile.assign(65536, 'a'); }, "65536 characters"},
        {"locator names", [](CAnimatedModel& m) { m.m_frameList[1]->m_locators.erase("top"); },
         "locator names unlike frame 0's in frame 1"},
        {"renamed locator",
         [](CAnimatedModel& m) {
             m.m_frameList[1]->m_locators.erase("top");
             m.m_frameList[1]->m_locators["tip"] = CMatrix44();
         },
         "locator names unlike frame 0's in frame 1"},
    };
    for (const SCase& entry : cases) {
        CAnimatedModel model;
        ReadModel(model, BANNER);
        entry.change(model);
        for (auto& frame : model.m_frameList)
            if (!frame) frame.reset(new CAnimatedModelFrame);
        std::vector<uint8_t> bytes;
        std::string refusal;
        EXPECT_FALSE(CAnimatedModelCache::Encode(model, bytes, refusal)) << entry.what;
        EXPECT_NE(refusal.find(entry.refusal), std::string::npos) << entry.what << ": " << refusal;
        const std::string path = (m_directory / "refused.mrdab").string();
        EXPECT_FALSE(CAnimatedModelCache::WriteFile(model, path)) << entry.what;
        EXPECT_FALSE(fs::exists(path)) << entry.what;
    }
    EXPECT_EQ(Logged("no cache written"), static_cast<int>(cases.size()));
}

TEST_F(AnimatedModelTest, LoadWritesTheCacheThenReadsItAndRebuildsAStaleOrShortOne) {
    const std::string script = Write("banner.mrda", BANNER);
    const std::string cache = script + "b";
    CAnimatedModel first;
    ASSERT_TRUE(CAnimatedModelCache::Load(first, script));
    ASSERT_TRUE(fs::exists(cache));
    const std::string written = Contents(cache);
    EXPECT_EQ(first.m_versionName, "first");

    // From the cache: the fields it does not hold stay as they were.
    CAnimatedModel second;
    Write("banner.mrda", "");
    Age(script, -10);
    ASSERT_TRUE(CAnimatedModelCache::Load(second, script));
    EXPECT_EQ(second.m_versionName, "");
    ASSERT_EQ(second.m_frameList.size(), 2u);
    EXPECT_EQ(second.m_frameList[1]->m_locators, first.m_frameList[1]->m_locators);

    // The script edited after its cache: read again, and the cache made again from it.
    Write("banner.mrda", BANNER);
    Age(cache, -20);
    CAnimatedModel third;
    ASSERT_TRUE(CAnimatedModelCache::Load(third, script));
    EXPECT_EQ(third.m_versionName, "first");
    EXPECT_EQ(Contents(cache), written);

    // A cache cut short is made again as well.
    Write("banner.mrdab", written.substr(0, written.size() - 3));
    Age(script, -30);
    CAnimatedModel fourth;
    ASSERT_TRUE(CAnimatedModelCache::Load(fourth, script));
    EXPECT_EQ(fourth.m_versionName, "first");
    EXPECT_EQ(Contents(cache), written);
    EXPECT_TRUE(m_lines.empty());
}

TEST_F(AnimatedModelTest, AMissingScriptIsLoggedAndBadFramesAreNamed) {
    CAnimatedModel missing;
    EXPECT_FALSE(CAnimatedModelCache::Load(missing, (m_directory / "none.mrda").string()));
    EXPECT_TRUE(missing.m_frameList.empty());
    EXPECT_EQ(Logged("Could not open file"), 1);

    CAnimatedModel empty;
    EXPECT_TRUE(CAnimatedModelCache::Load(empty, Write("empty.mrda", "speed = 3")));
    EXPECT_EQ(Logged("has no frames"), 1);

    CAnimatedModel larger;
    EXPECT_TRUE(CAnimatedModelCache::Load(
        larger, Write("larger.mrda",
                      "frame = { vertices = { 1 2 3 4 5 6 7 8 9 } }\n"
                      "frame = { vertices = { 1 2 3 4 5 6 7 8 9 1 2 3 4 5 6 7 8 9 } }\n")));
    EXPECT_EQ(Logged("frame 1 holds 2 vertices, frame 0 only 1"), 1);
    EXPECT_EQ(larger.GetVertexCount(), 1u);
}

TEST_F(AnimatedModelTest, TheSampleWorldsCachesAreWhatTheEngineWritesForTheirScripts) {
    for (const char* name : {"sample_banner", "sample_flash"}) {
        const std::string script = std::string(BRENNAGARD_SOURCE_DIR) + "/data/gfx/models/" + name + ".mrda";
        CAnimatedModel model;
        ASSERT_TRUE(CAnimatedModelCache::ReadScript(model, script)) << name;
        EXPECT_TRUE(model.CheckFrames(script));
        const std::vector<uint8_t> bytes = Encoded(model);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), Contents(script + "b")) << name;
    }
    EXPECT_TRUE(m_lines.empty());
}

}  // namespace
