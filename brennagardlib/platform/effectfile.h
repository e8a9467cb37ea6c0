// CEffectFile: the text form of an effect, read by both render back ends.
//
// An effect file is GLSL in sections. A line starting with '@' opens a section or declares something:
//   @parameter <type> <name> [<count>] [: <semantic>]
//                                        a parameter; type one of float, vec2, vec3, vec4, mat4, int,
//                                        bool, sampler2D, samplerCube, sampler3D; an optional count
//                                        makes an array (float, vec4 and mat4 only); the optional
//                                        semantic tells callers what the value means whatever its name
//   @common                              GLSL put before the code of every stage of every pass
//   @technique <name>                    a technique; its passes follow
//   @pass                                a pass of the current technique
//   @vertex, @fragment                   the GLSL of the current pass's vertex or fragment stage
//   @state <render state> <value>        a render state the pass sets (names as SetRenderState takes
//                                        them without "RS_": ALPHABLENDENABLE 1)
// Lines starting with "//" outside the GLSL sections are comments. The back end declares the parameters
// as uniforms of the same names and the vertex inputs inPosition, inNormal, inColor0, inColor1,
// inTexCoord0..7, inBlendWeight, inBlendIndices, inTangent and inBinormal; the fragment stage writes
// outColor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class CEffectFile {
public:
    enum class EParameterType { Float, Vec2, Vec3, Vec4, Mat4, Int, Bool, Sampler2D, SamplerCube, Sampler3D };
    struct SParameter {
        EParameterType type = EParameterType::Float;
        std::string name;
        uint32_t count = 1;  // array length (1 for a single value)
        bool array = false;
        std::string semantic;  // empty for none
    };
    struct SPassState {
        uint32_t state = 0;
        uint32_t value = 0;
    };
    struct SPass {
        std::string vertexSource;
        std::string fragmentSource;
        std::vector<SPassState> states;
    };
    struct STechnique {
        std::string name;
        std::vector<SPass> passes;
    };

    // Reads the text; false with a message naming the line on the first fault.
    bool Parse(const std::string& text, std::string& error);

    const std::vector<SParameter>& GetParameters() const { return m_parameters; }
    const std::vector<STechnique>& GetTechniques() const { return m_techniques; }
    const std::string& GetCommonSource() const { return m_common; }
    // The parameter of the name; null when there is none.
    const SParameter* FindParameter(const std::string& name) const;
    // The first parameter whose semantic matches, letter case aside; null when there is none.
    const SParameter* FindParameterBySemantic(const std::string& semantic) const;
    // Whether the code of the technique's passes or the common part names the identifier as a whole
    // word: a parameter that none of it names is never read when the technique draws. False for an
    // unknown technique.
    bool TechniqueNames(const std::string& technique, const std::string& identifier) const;
    // Floats a parameter holds (16 a matrix, times the count for arrays); 0 for samplers.
    static uint32_t GetFloatCount(const SParameter& parameter);
    static const char* GetTypeName(EParameterType type);

private:
    std::vector<SParameter> m_parameters;
    std::vector<STechnique> m_techniques;
    std::string m_common;
};

}  // namespace platform
