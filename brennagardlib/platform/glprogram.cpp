// The OpenGL render device's shader programs: the built-in fixed-function program and effect stages.
#include "brennagardlib/platform/glprogram.h"

#include <vector>

namespace platform {
namespace glprogram {
namespace {

// The driver's messages about a shader or a program.
std::string InfoLog(GLuint object, bool program) {
    // The flag has to match the kind of object. Asking for a shader's log through the program
    // functions is an OpenGL error that leaves the length at 0 and gives an empty message.
    GLint length = 0;
    (program ? gl::GetProgramiv : gl::GetShaderiv)(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the closing null and is 0 when there is no log. At least one
    // zeroed character is kept, so the result is still a valid empty string.
    std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1), '\0');
    (program ? gl::GetProgramInfoLog : gl::GetShaderInfoLog)(object, static_cast<GLsizei>(log.size()),
                                                             nullptr, log.data());
    return log.data();
}

// Returns a compiled shader that the caller must delete, or 0 with the driver's message appended
// to error.
GLuint CompileStage(GLenum kind, const std::string& source, std::string& error) {
    const GLuint shader = gl::CreateShader(kind);
    const char* text = source.c_str();
    // With null for the lengths, OpenGL reads the text up to its terminating null. It copies the
    // text during the call, so the source string needn't outlive it.
    gl::ShaderSource(shader, 1, &text, nullptr);
    gl::CompileShader(shader);
    // Starting from GL_FALSE makes a failed query count as a failed compile, for example when
    // CreateShader returned 0.
    GLint ok = GL_FALSE;
    gl::GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    // Appends rather than assigns, so a vertex message survives when the fragment stage fails too.
    // The log has to be read before the shader is deleted.
    error += std::string(kind == GL_VERTEX_SHADER ? "vertex stage: " : "fragment stage: ") +
             InfoLog(shader, false);
    gl::DeleteShader(shader);
    return 0;
}

// The vertex inputs every program may read, at the fixed locations the device binds.
const char* const kVertexInputs =
    "layout(location = 0) in vec4 inPosition;\n"
    "layout(location = 1) in vec3 inNormal;\n"
    "layout(location = 2) in vec4 inColor0;\n"
    "layout(location = 3) in vec4 inColor1;\n"
    "layout(location = 4) in vec4 inTexCoord0;\n"
    "layout(location = 5) in vec4 inTexCoord1;\n"
    "layout(location = 6) in vec4 inTexCoord2;\n"
    "layout(location = 7) in vec4 inTexCoord3;\n"
    "layout(location = 8) in vec4 inTexCoord4;\n"
    "layout(location = 9) in vec4 inTexCoord5;\n"
    "layout(location = 10) in vec4 inTexCoord6;\n"
    "layout(location = 11) in vec4 inTexCoord7;\n"
    "layout(location = 12) in vec4 inBlendWeight;\n"
    "layout(location = 13) in vec4 inBlendIndices;\n"
    "layout(location = 14) in vec3 inTangent;\n"
    "layout(location = 15) in vec3 inBinormal;\n";

}  // namespace

// Returns a linked program that the caller must delete, or 0 with the reasons in error. On success
// error is empty, even if the driver had warnings. Attribute locations aren't bound here, because
// the layout qualifiers in the vertex source fix them.
GLuint Compile(const std::string& vertex, const std::string& fragment, std::string& error) {
    error.clear();
    const GLuint vertexShader = CompileStage(GL_VERTEX_SHADER, vertex, error);
    // Compiled even when the vertex stage has failed, so that one call reports the errors of both
    // stages.
    const GLuint fragmentShader = CompileStage(GL_FRAGMENT_SHADER, fragment, error);
    if (!vertexShader || !fragmentShader) {
        // Only one stage may have failed, so the one that did compile must be released here.
        if (vertexShader) gl::DeleteShader(vertexShader);
        if (fragmentShader) gl::DeleteShader(fragmentShader);
        return 0;
    }
    const GLuint program = gl::CreateProgram();
    gl::AttachShader(program, vertexShader);
    gl::AttachShader(program, fragmentShader);
    gl::LinkProgram(program);
    // An attached shader is only marked for deletion and goes away with the program, so neither
    // the success nor the failure path below has to track the two shaders.
    gl::DeleteShader(vertexShader);
    gl::DeleteShader(fragmentShader);
    GLint ok = GL_FALSE;
    gl::GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) return program;
    error += "link: " + InfoLog(program, true);
    gl::DeleteProgram(program);
    return 0;
}

// Vertices take one of two paths. Pretransformed ones map pixels to clip space: with a viewport at
// 0,0 of 640 by 480, x = 0 gives 0.5 / 640 * 2 - 1 = -0.998, the centre of the leftmost pixel.
// Their w holds a reciprocal, so it is inverted (0 counts as 1) and multiplied in to cancel the
// later divide. Other vertices go through the blended world, view and projection. With
// uVertexBlend = 2 and weights 0.5 and 0.3, matrix 0 gets 0.5, matrix 1 gets 0.3 and matrix 2 the
// remaining 0.2.
std::string BuiltinVertexSource() {
    // GLSL wants the version line ahead of the declarations, so the inputs follow it. In the
    // lighting loop, type 0 skips a light, 3 uses only its direction, 2 adds a cone and other
    // types shine from a point. Attenuation x, y, z weigh 1, distance and its square, and w is the
    // range: 1, 0, 0.01 at distance 10 gives 1 / 2. In a cone, rho at or below uLightSpot.z is
    // dark and at or above .y is full; with z = 0.7, y = 0.9 and rho = 0.8 the factor is 0.5 to
    // the power x.
    return std::string("#version 330 core\n") + kVertexInputs + R"(
uniform mat4 uWorld;
// Vertex blending: world matrices 1 to 3 (uWorld is matrix 0) and how many weights each vertex gives;
// the last matrix takes 1 minus their sum.
uniform mat4 uBlendWorld[3];
uniform int uVertexBlend;
uniform mat4 uView;
uniform mat4 uProjection;
uniform bool uPretransformed;
uniform vec4 uViewport;
uniform bool uFixDepth;
uniform bool uLighting;
uniform vec4 uAmbient;
uniform vec4 uMaterialDiffuse;
uniform vec4 uMaterialAmbient;
uniform vec4 uMaterialEmissive;
uniform vec4 uMaterialSpecular;
uniform float uMaterialPower;
uniform bool uSpecularEnable;
uniform ivec3 uMaterialSources;
uniform int uLightType[8];
uniform vec4 uLightDiffuse[8];
uniform vec4 uLightSpecular[8];
uniform vec4 uLightAmbient[8];
uniform vec3 uLightPosition[8];
uniform vec3 uLightDirection[8];
uniform vec4 uLightAttenuation[8];
uniform vec3 uLightSpot[8];
uniform int uTexCoordIndex[4];
out vec4 vColor0;
out vec4 vColor1;
out vec4 vTexCoord[4];

vec4 MaterialSource(int source, vec4 material) {
    if (source == 1) return inColor0;
    if (source == 2) return inColor1;
    return material;
}

vec4 TexCoordSet(int index) {
    if (index == 1) return inTexCoord1;
    if (index == 2) return inTexCoord2;
    if (index == 3) return inTexCoord3;
    return inTexCoord0;
}

mat4 BlendedWorld() {
    if (uVertexBlend <= 0) return uWorld;
    mat4 blended = inBlendWeight.x * uWorld;
    float rest = 1.0 - inBlendWeight.x;
    if (uVertexBlend >= 2) {
        blended += inBlendWeight.y * uBlendWorld[0];
        rest -= inBlendWeight.y;
    }
    if (uVertexBlend >= 3) {
        blended += inBlendWeight.z * uBlendWorld[1];
        rest -= inBlendWeight.z;
    }
    return blended + rest * uBlendWorld[min(uVertexBlend, 3) - 1];
}

void main() {
    vec4 world = vec4(0.0);
    mat4 worldMatrix = BlendedWorld();
    if (uPretransformed) {
        // Screen positions in pixels: pixel centres lie on whole numbers.
        float w = inPosition.w != 0.0 ? 1.0 / inPosition.w : 1.0;
        vec2 ndc = vec2((inPosition.x + 0.5 - uViewport.x) / uViewport.z * 2.0 - 1.0,
                        1.0 - (inPosition.y + 0.5 - uViewport.y) / uViewport.w * 2.0);
        gl_Position = vec4(ndc * w, inPosition.z * w, w);
    } else {
        // Row-vector matrices arrive unchanged, so each reads transposed: M * v here is v * M.
        world = worldMatrix * vec4(inPosition.xyz, 1.0);
        gl_Position = uProjection * (uView * world);
    }
    if (uFixDepth) gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;
    if (uLighting && !uPretransformed) {
        vec3 normal = normalize(mat3(worldMatrix) * inNormal);
        vec4 diffuseMaterial = MaterialSource(uMaterialSources.x, uMaterialDiffuse);
        vec4 ambientMaterial = MaterialSource(uMaterialSources.y, uMaterialAmbient);
        vec4 emissiveMaterial = MaterialSource(uMaterialSources.z, uMaterialEmissive);
        vec3 ambient = uAmbient.rgb;
        vec3 diffuse = vec3(0.0);
        vec3 specular = vec3(0.0);
        // The specular highlight looks from the eye (the view's inverse translation) to the vertex.
        vec3 toEye = uSpecularEnable ? normalize(inverse(uView)[3].xyz - world.xyz) : vec3(0.0);
        for (int i = 0; i < 8; ++i) {
            if (uLightType[i] == 0) continue;
            vec3 toLight;
            float attenuation = 1.0;
            if (uLightType[i] == 3) {
                toLight = normalize(-uLightDirection[i]);
            } else {
                vec3 offset = uLightPosition[i] - world.xyz;
                float distance = length(offset);
                if (distance > uLightAttenuation[i].w) continue;
                toLight = distance > 0.0 ? offset / distance : vec3(0.0, 0.0, 1.0);
                float falloff = uLightAttenuation[i].x + uLightAttenuation[i].y * distance +
                                uLightAttenuation[i].z * distance * distance;
                attenuation = falloff > 0.0 ? 1.0 / falloff : 1.0;
                if (uLightType[i] == 2) {
                    float rho = dot(normalize(-uLightDirection[i]), toLight);
                    if (rho <= uLightSpot[i].z) attenuation = 0.0;
                    else if (rho < uLightSpot[i].y)
                        attenuation *= pow((rho - uLightSpot[i].z) / (uLightSpot[i].y - uLightSpot[i].z),
                                           uLightSpot[i].x);
                }
            }
            ambient += uLightAmbient[i].rgb * attenuation;
            float lambert = dot(normal, toLight);
            diffuse += uLightDiffuse[i].rgb * max(lambert, 0.0) * attenuation;
            if (uSpecularEnable && lambert > 0.0 && uMaterialPower > 0.0)
                specular += uLightSpecular[i].rgb * attenuation *
                            pow(max(dot(normal, normalize(toLight + toEye)), 0.0), uMaterialPower);
        }
        vColor0 = clamp(vec4(emissiveMaterial.rgb + ambientMaterial.rgb * ambient + diffuseMaterial.rgb * diffuse,
                             diffuseMaterial.a), 0.0, 1.0);
        vColor1 = vec4(clamp(uMaterialSpecular.rgb * specular, 0.0, 1.0), 0.0);
    } else {
        vColor0 = inColor0;
        vColor1 = inColor1;
    }
    for (int stage = 0; stage < 4; ++stage) vTexCoord[stage] = TexCoordSet(uTexCoordIndex[stage]);
}
)";
}

// Runs the texture stages in order on a running colour that starts as vColor0, then adds specular,
// tests alpha and writes the result. The caller's uniforms choose each stage's operation and
// arguments, so one program covers every combination.
std::string BuiltinFragmentSource() {
    // An argument's low four bits pick the source, 16 inverts it and 32 spreads its alpha: 18 is 1
    // minus the texel, and 50 is 1 minus the texel's alpha in all channels. A source number
    // without a case reads the running colour, and an operation without one multiplies. The alpha
    // test rounds to whole steps of 0 to 255, so uAlphaRef must use that scale: alpha 0.5 becomes
    // 128, which passes function 7 against 128 but fails function 5.
    std::string source = R"(#version 330 core
uniform sampler2D uTexture0;
uniform sampler2D uTexture1;
uniform sampler2D uTexture2;
uniform sampler2D uTexture3;
uniform int uHasTexture[4];
uniform int uColorOp[4];
uniform int uColorArg1[4];
uniform int uColorArg2[4];
uniform int uAlphaOp[4];
uniform int uAlphaArg1[4];
uniform int uAlphaArg2[4];
uniform vec4 uTextureFactor;
uniform bool uSpecularEnable;
uniform bool uAlphaTest;
uniform int uAlphaFunc;
uniform float uAlphaRef;
in vec4 vColor0;
in vec4 vColor1;
in vec4 vTexCoord[4];
layout(location = 0) out vec4 outColor;

vec4 Argument(int argument, vec4 current, vec4 texel) {
    int which = argument & 15;
    vec4 value = current;
    if (which == 0) value = vColor0;
    else if (which == 2) value = texel;
    else if (which == 3) value = uTextureFactor;
    else if (which == 4) value = vColor1;
    if ((argument & 16) != 0) value = vec4(1.0) - value;
    if ((argument & 32) != 0) value = vec4(value.a);
    return value;
}

vec4 Operation(int op, vec4 a, vec4 b, vec4 current, vec4 texel) {
    if (op == 2) return a;
    if (op == 3) return b;
    if (op == 5) return a * b * 2.0;
    if (op == 6) return a * b * 4.0;
    if (op == 7) return a + b;
    if (op == 8) return a + b - 0.5;
    if (op == 9) return (a + b - 0.5) * 2.0;
    if (op == 10) return a - b;
    if (op == 11) return a + b - a * b;
    if (op == 12) return mix(b, a, vColor0.a);
    if (op == 13) return mix(b, a, texel.a);
    if (op == 14) return mix(b, a, uTextureFactor.a);
    if (op == 16) return mix(b, a, current.a);
    return a * b;
}

bool PassesAlphaTest(float alpha) {
    float value = floor(alpha * 255.0 + 0.5);
    if (uAlphaFunc == 1) return false;
    if (uAlphaFunc == 2) return value < uAlphaRef;
    if (uAlphaFunc == 3) return value == uAlphaRef;
    if (uAlphaFunc == 4) return value <= uAlphaRef;
    if (uAlphaFunc == 5) return value > uAlphaRef;
    if (uAlphaFunc == 6) return value != uAlphaRef;
    if (uAlphaFunc == 7) return value >= uAlphaRef;
    return true;
}

void main() {
    vec4 current = vColor0;
    bool running = true;
    vec4 texel;
)";
    // Samplers cannot be indexed by a loop counter in this GLSL version: one block per stage.
    for (int stage = 0; stage < kBuiltinStages; ++stage) {
        // The stage number becomes part of the sampler's name, uTexture0 and so on. The shader
        // declares four samplers and arrays of four, so kBuiltinStages can't go above 4 without
        // extending those and the vertex shader's outputs.
        const std::string s = std::to_string(stage);
        // Colour operation 1 ends the chain: if stage 1 has it, stages 2 and 3 are skipped
        // whatever they hold. A stage without a texture reads white, so multiplying by it changes
        // nothing. Alpha operation 1 only keeps the previous alpha. Colour and alpha are both
        // worked out before current is replaced, so both see the previous stage's result. Each is
        // clamped per stage: 0.8 + 0.5 enters the next stage as 1.0. The branch depends on
        // uniforms alone, so all fragments of a draw take the same path, as texture() needs for
        // its mip level.
        source += "    if (running && uColorOp[" + s + "] != 1) {\n        texel = uHasTexture[" + s +
                  "] != 0 ? texture(uTexture" + s + ", vTexCoord[" + s +
                  "].xy) : vec4(1.0);\n"
                  "        vec3 color = clamp(Operation(uColorOp[" +
                  s + "], Argument(uColorArg1[" + s + "], current, texel), Argument(uColorArg2[" + s +
                  "], current, texel), current, texel).rgb, 0.0, 1.0);\n"
                  "        float alpha = uAlphaOp[" +
                  s + "] == 1 ? current.a : clamp(Operation(uAlphaOp[" + s + "], Argument(uAlphaArg1[" + s +
                  "], current, texel), Argument(uAlphaArg2[" + s +
                  "], current, texel), current, texel).a, 0.0, 1.0);\n"
                  "        current = vec4(color, alpha);\n    } else {\n        running = false;\n    }\n";
    }
    // Specular is added after the last stage, so no texture darkens it. It touches only rgb, which
    // leaves the alpha test with the alpha from the stages.
    source += R"(    if (uSpecularEnable) current.rgb = clamp(current.rgb + vColor1.rgb, 0.0, 1.0);
    if (uAlphaTest && !PassesAlphaTest(current.a)) discard;
    outColor = current;
}
)";
    return source;
}

// Builds one stage of an effect in the order GLSL needs: version, uniforms, the stage's inputs or
// output, the shared code, then the stage's own code. The effect's code must therefore not declare
// these names again or add a version line.
std::string EffectStageSource(const CEffectFile& file, const std::string& code, bool vertex, bool fixDepth) {
    std::string source = "#version 330 core\n";
    // Both stages declare the full parameter list, so the shared code can use a parameter in
    // either one. Coming from the same list, the declarations agree in type and size, which
    // linking requires.
    for (const CEffectFile::SParameter& parameter : file.GetParameters()) {
        source += std::string("uniform ") + CEffectFile::GetTypeName(parameter.type) + " " + parameter.name;
        // An array parameter with count 8 gets "[8]" after its name. The flag decides, not the
        // count, so an array of one element still gets "[1]".
        if (parameter.array) source += "[" + std::to_string(parameter.count) + "]";
        source += ";\n";
    }
    source += vertex ? kVertexInputs : "layout(location = 0) out vec4 outColor;\n";
    source += file.GetCommonSource();
    // Only a vertex stage writes gl_Position, so a fragment stage ignores fixDepth.
    const bool wrap = vertex && fixDepth;
    // Renames the stage's main so that a new main can call it and then adjust the depth. An early
    // return in the effect's code still reaches the adjustment this way. The define comes after
    // the shared code, which keeps its own names, and it needs a line to itself, so the shared
    // code has to end with a newline.
    if (wrap) source += "#define main effectMain\n";
    source += code;
    // The undef must come first, or the new main would be renamed as well. The last line maps
    // depth from 0..w to -w..w: with w = 1, z = 0 becomes -1, 0.25 becomes -0.5 and 1 stays 1.
    if (wrap)
        source +=
            "#undef main\nvoid main() {\n    effectMain();\n"
            "    gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;\n}\n";
    return source;
}

}  // namespace glprogram
}  // namespace platform
