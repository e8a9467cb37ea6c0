// The map's effect files in data/gfx/FX hold every technique, pass and parameter the map code sets: a
// missing name would be skipped silently when drawing.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "brennagardlib/platform/effectfile.h"

namespace {

// Pairs one effect file with the names it must hold. The check runs one way: further techniques or
// parameters in the file do not fail the test.
struct SEffectContract {
    const char* file;
    std::vector<std::pair<std::string, size_t>> techniques;  // name and least number of passes
    std::vector<std::string> parameters;
};

TEST(MapEffectsTest, EffectFilesHoldTheNamesTheMapSets) {
    const std::vector<std::string> camera = {"vCamPos",    "vCamRightDir",         "vCamLookAtDir",
                                             "vCamUpDir",  "ViewProjectionMatrix", "vLightDir",
                                             "ViewMatrix", "InvViewMatrix",        "InvViewProjMatrix"};
    // Starts from a copy of the nine camera names; with the four below and tex0 to tex9 the
    // terrain file must hold 23 parameters.
    std::vector<std::string> terrain = camera;
    for (const char* name : {"vHeightScale", "vUseMultisample", "vSnap", "QuadOffset_Scale_IsDetail"})
        terrain.push_back(name);
    for (int i = 0; i < 10; ++i) terrain.push_back("tex" + std::to_string(i));
    const SEffectContract contracts[] = {
        {"mrdmap.fx",
         {{"Terrain", 2},
          {"TerrainNoVertexTexture", 2},
          {"FakeUnderwater", 1},
          {"Border", 1},
          {"Water", 1},
          {"Sky", 1}},
         terrain},
        {"tree.fx", {{"Tree", 1}}, {"ViewProjectionMatrix", "tex0"}},
        {"river.fx", {{"River", 1}}, {"ViewProjectionMatrix", "tex0"}},
        {"strait.fx", {{"strait", 1}}, {"ViewProjectionMatrix", "tex0"}},
        {"posteffect.fx",
         {{"Downsample", 1}, {"Bloom", 1}, {"RestoreScene", 1}, {"RestoreSceneBloom", 1}},
         {"vHalfPixelOffset_Axis", "vHalfPixelOffsetBloom", "tex0", "tex1"}},
    };
    for (const SEffectContract& contract : contracts) {
        // The macro must expand to a string literal, as it is joined to the path by literal
        // concatenation.
        std::ifstream in(std::string(BRENNAGARD_SOURCE_DIR "/data/gfx/FX/") + contract.file);
        // A file that cannot be opened or parsed ends the whole test, so the files after it go
        // unchecked; the EXPECT checks below report every missing name of a file in one run.
        ASSERT_TRUE(in) << contract.file;
        std::stringstream text;
        text << in.rdbuf();
        platform::CEffectFile effect;
        std::string error;
        ASSERT_TRUE(effect.Parse(text.str(), error)) << contract.file << ": " << error;
        for (const auto& [name, passes] : contract.techniques) {
            // Stays 0 when no technique has the name. Terrain with a single pass gives 1 and fails
            // only the first check below; a missing Terrain gives 0 and fails both.
            size_t found = 0;
            for (const platform::CEffectFile::STechnique& technique : effect.GetTechniques())
                if (technique.name == name) found = technique.passes.size();
            EXPECT_GE(found, passes) << contract.file << " " << name;
            // Still catches a missing technique if a contract asks for 0 passes.
            EXPECT_GT(found, 0u) << contract.file << " " << name;
        }
        for (const std::string& parameter : contract.parameters)
            EXPECT_NE(effect.FindParameter(parameter), nullptr) << contract.file << " " << parameter;
    }
}

}  // namespace
