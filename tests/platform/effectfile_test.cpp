// The text form of effects: what it reads, and the faults it names with their line.
#include "brennagardlib/platform/effectfile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::CEffectFile;

TEST(EffectFileTest, ReadsParametersTechniquesPassesAndStates) {
    const std::string text =
        "// comment\r\n@parameter mat4 Palette 26 : BONES\n@parameter sampler2D Base\n@common\nfloat "
        "Half(float x) { "
        "return "
        "x * 0.5; }\n@technique Plain\n@pass\n@state ALPHABLENDENABLE 1\n@vertex\nvoid main() "
        "{}\n@fragment\nvoid "
        "main() {}\n@technique Shadow\n@pass\n@vertex\nvoid main() {}\n@fragment\nvoid main() {}\n";
    CEffectFile file;
    std::string error;
    ASSERT_TRUE(file.Parse(text, error)) << error;
    ASSERT_EQ(file.GetParameters().size(), 2u);
    // The palette is found by its semantic, letter case aside, whatever its name.
    const CEffectFile::SParameter* bones = file.FindParameterBySemantic("Bones");
    ASSERT_NE(bones, nullptr);
    EXPECT_EQ(bones->name, "Palette");
    EXPECT_EQ(file.FindParameterBySemantic("Base"), nullptr);
    EXPECT_EQ(CEffectFile::GetFloatCount(*bones), 26u * 16);
    EXPECT_EQ(CEffectFile::GetFloatCount(*file.FindParameter("Base")), 0u);
    ASSERT_EQ(file.GetTechniques().size(), 2u);
    EXPECT_EQ(file.GetTechniques()[1].name, "Shadow");
    ASSERT_EQ(file.GetTechniques()[0].passes[0].states.size(), 1u);
    EXPECT_EQ(file.GetTechniques()[0].passes[0].states[0].state, 27u);
    // Each stage starts with a line directive naming its first line in the file.
    EXPECT_EQ(file.GetTechniques()[0].passes[0].vertexSource, "#line 10\nvoid main() {}\n");
    EXPECT_NE(file.GetCommonSource().find("Half"), std::string::npos);
}

TEST(EffectFileTest, NamesTheLineOfEachFault) {
    const std::string pass = "@pass\n@vertex\nv\n@fragment\nf\n";
    struct SCase {
        std::string text;
        std::string error;
    };
    const SCase cases[] = {
        {"", "line 0: no technique"},
        {"stray\n", "line 1: text outside a section"},
        {"@parameter half4 X\n", "line 1: unknown parameter type \"half4\""},
        {"@parameter float 2X\n", "line 1: bad parameter name \"2X\""},
        {"@parameter float X\n@parameter vec4 X\n", "line 2: parameter \"X\" declared twice"},
        {"@parameter vec3 X 4\n", "line 1: only float, vec4 and mat4 parameters can be arrays"},
        {"@parameter mat4 X 0\n", "line 1: bad array length \"0\""},
        {"@parameter mat4 X 4 :\n", "line 1: bad parameter semantic"},
        {"@parameter vec4 X : S T\n", "line 1: text after the parameter"},
        {"@pass\n", "line 1: a pass outside a technique"},
        {"@technique T\n@vertex\n", "line 2: a stage outside a pass"},
        {"@technique T\n" + pass + "@technique T\n", "line 7: technique \"T\" declared twice"},
        {"@technique T\n@pass\n@state FOG 1\n", "line 3: unknown state \"FOG\""},
        {"@technique T\n@pass\n@state ZENABLE yes\n", "line 3: bad value of state ZENABLE"},
        {"@technique T\n", "line 1: technique \"T\" has no pass"},
        {"@technique T\n@pass\n@vertex\nv\n",
         "line 4: a pass of technique \"T\" lacks a vertex or fragment stage"},
        {"@include other.fx\n", "line 1: unknown keyword \"@include\""},
    };
    for (const SCase& test : cases) {
        CEffectFile file;
        std::string error;
        EXPECT_FALSE(file.Parse(test.text, error)) << test.text;
        EXPECT_EQ(error, test.error) << test.text;
    }
}

// Whether a technique names a parameter decides whether its value need be made at all: a whole word in the
// technique's passes or the common part counts, a longer name that contains it does not.
TEST(EffectFileTest, TellsWhetherATechniqueNamesAParameter) {
    const std::string text =
        "@parameter sampler2D tex1\n@parameter sampler2D tex5\n@parameter sampler2D tex6\n"
        "@parameter float vGlow\n@common\nvec3 Shade(vec2 uv) { return texture(tex6, uv).rgb; }\n"
        "@technique Water\n@pass\n@vertex\nvoid main() {}\n@fragment\n"
        "void main() { float tex55 = 1.0; outColor = texture(tex1, vec2(tex55)); }\n"
        "@technique Floor\n@pass\n@vertex\nvoid main() {}\n@fragment\nvoid main() {}\n"
        "@pass\n@vertex\nvoid main() { gl_Position = vec4(vGlow); }\n@fragment\n"
        "void main() { outColor = texture(tex5, vec2(0.0));}\n";
    CEffectFile file;
    std::string error;
    ASSERT_TRUE(file.Parse(text, error)) << error;
    struct SCase {
        const char* technique;
        const char* identifier;
        bool named;
    };
    const SCase cases[] = {
        {"Water", "tex1", true},  {"Water", "tex5", false},  // "tex55" is another name
        {"Water", "tex6", true},                             // through the common part
        {"Floor", "tex5", true},  {"Floor", "vGlow", true},  // in its second pass, either stage
        {"Floor", "tex1", false}, {"Sky", "tex1", false},    // no such technique
        {"Water", "", false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(file.TechniqueNames(c.technique, c.identifier), c.named)
            << c.technique << " " << c.identifier;
}

}  // namespace
