// Reading the text form of an effect.
#include "brennagardlib/platform/effectfile.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

#include "brennagardlib/platform/rendertypes.h"

namespace platform {
namespace {

// Turns the line-based text of an effect into parameters, a common source block, and techniques
// made of passes. Parse walks the lines: one whose first non-blank character is '@' is a directive
// that adds an entry or opens a source section, and other lines go to the open section's source.
// ReadParameter and ReadState take the remaining words of their directive and hand back a message,
// to which Parse adds the line number. The lookups search what the last Parse stored, so they need
// a successful Parse first.
struct SNamedType {
    const char* name;
    CEffectFile::EParameterType type;
};
// Read in both directions: ReadParameter turns a name into its type, GetTypeName a type into its
// name. A new type needs a row here and a case in GetFloatCount, which otherwise counts it as 0
// floats.
constexpr SNamedType kTypes[] = {
    {"float", CEffectFile::EParameterType::Float},
    {"vec2", CEffectFile::EParameterType::Vec2},
    {"vec3", CEffectFile::EParameterType::Vec3},
    {"vec4", CEffectFile::EParameterType::Vec4},
    {"mat4", CEffectFile::EParameterType::Mat4},
    {"int", CEffectFile::EParameterType::Int},
    {"bool", CEffectFile::EParameterType::Bool},
    {"sampler2D", CEffectFile::EParameterType::Sampler2D},
    {"samplerCube", CEffectFile::EParameterType::SamplerCube},
    {"sampler3D", CEffectFile::EParameterType::Sampler3D},
};

struct SNamedState {
    const char* name;
    uint32_t state;
};
// The states a "@state" line may set. The spelling must match exactly, case included, and a name
// without a row here makes the parse fail.
constexpr SNamedState kStates[] = {
    {"ZENABLE", RS_ZENABLE},
    {"FILLMODE", RS_FILLMODE},
    {"ZWRITEENABLE", RS_ZWRITEENABLE},
    {"ALPHATESTENABLE", RS_ALPHATESTENABLE},
    {"SRCBLEND", RS_SRCBLEND},
    {"DESTBLEND", RS_DESTBLEND},
    {"CULLMODE", RS_CULLMODE},
    {"ZFUNC", RS_ZFUNC},
    {"ALPHAREF", RS_ALPHAREF},
    {"ALPHAFUNC", RS_ALPHAFUNC},
    {"ALPHABLENDENABLE", RS_ALPHABLENDENABLE},
    {"COLORWRITEENABLE", RS_COLORWRITEENABLE},
    {"BLENDOP", RS_BLENDOP},
    {"DEPTHBIAS", RS_DEPTHBIAS},
    {"SLOPESCALEDEPTHBIAS", RS_SLOPESCALEDEPTHBIAS},
};

bool IsIdentifierChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Whether the code holds the identifier with no identifier character on either side.
bool NamesIdentifier(const std::string& code, const std::string& identifier) {
    // Without this an empty name would count as found even in empty code.
    if (identifier.empty()) return false;
    // Searches on after a rejected hit: for "uTime" in "uTimeScale * uTime" the hit at 0 is
    // followed by 'S' and fails, the one at 13 ends the text and counts. The code is plain text
    // here, so a name inside a shader comment counts too.
    for (size_t at = code.find(identifier); at != std::string::npos; at = code.find(identifier, at + 1)) {
        const size_t end = at + identifier.size();
        if ((at == 0 || !IsIdentifierChar(code[at - 1])) &&
            (end == code.size() || !IsIdentifierChar(code[end])))
            return true;
    }
    return false;
}

// An empty name is refused, which is also how a directive with its name left out is caught.
bool IsIdentifier(const std::string& name) {
    if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
    for (char c : name)
        if (!IsIdentifierChar(c)) return false;
    return true;
}

// The rest of a "@parameter" line: a known type, a new identifier, for a float, vec4 or mat4 an optional
// array length of 1 to 256, and an optional ": <semantic>"; the message of the first fault otherwise.
bool ReadParameter(std::istringstream& words, const CEffectFile& file, CEffectFile::SParameter& parameter,
                   std::string& message) {
    // The message must come in empty, since the test after the checks takes a non-empty one as a
    // failure.
    std::string typeName, name, countText;
    words >> typeName >> name;
    std::vector<std::string> rest;
    for (std::string word; words >> word;) rest.push_back(word);
    size_t next = 0;
    // The word after the name is the array length unless it is a lone ":". For "vec4 lights 8 :
    // LIGHTS" the rest is "8", ":", "LIGHTS": the length moves next to 1, the semantic moves it to
    // 3, and nothing is left over.
    if (next < rest.size() && rest[next] != ":") countText = rest[next++];
    if (next < rest.size() && rest[next] == ":") {
        if (next + 1 >= rest.size() || !IsIdentifier(rest[next + 1])) {
            message = "bad parameter semantic";
            return false;
        }
        parameter.semantic = rest[next + 1];
        next += 2;
    }
    bool known = false;
    for (const SNamedType& type : kTypes)
        if (typeName == type.name) {
            parameter.type = type.type;
            known = true;
        }
    if (!known) {
        message = "unknown parameter type \"" + typeName + "\"";
    } else if (!IsIdentifier(name)) {
        message = "bad parameter name \"" + name + "\"";
    } else if (file.FindParameter(name)) {
        // The file holds the parameters of the earlier lines, as Parse adds this one after the
        // call.
        message = "parameter \"" + name + "\" declared twice";
    } else if (next < rest.size()) {
        message = "text after the parameter";
    }
    if (!message.empty()) return false;
    if (!countText.empty()) {
        using EParameterType = CEffectFile::EParameterType;
        char* end = nullptr;
        long count = std::strtol(countText.c_str(), &end, 10);
        // strtol stops at the first character that is no digit, so "8x" leaves end on 'x' and is
        // refused; a number too large for long comes back as its limit and fails the range test.
        if (*end != '\0' || count < 1 || count > 256) {
            message = "bad array length \"" + countText + "\"";
            return false;
        }
        if (parameter.type != EParameterType::Float && parameter.type != EParameterType::Vec4 &&
            parameter.type != EParameterType::Mat4) {
            message = "only float, vec4 and mat4 parameters can be arrays";
            return false;
        }
        parameter.count = static_cast<uint32_t>(count);
        // A written length of 1 still makes an array, unlike a parameter with no length.
        parameter.array = true;
    }
    parameter.name = name;
    return true;
}

// The rest of a "@state" line: a known render state and a value that fits 32 bits.
bool ReadState(std::istringstream& words, CEffectFile::SPassState& state, std::string& message) {
    std::string name;
    // Wider than the stored 32 bits so that the range test sees the real number: 4294967296 is
    // refused instead of wrapping to 0.
    long long value = -1;
    words >> name >> value;
    const SNamedState* found = nullptr;
    for (const SNamedState& named : kStates)
        if (name == named.name) found = &named;
    if (!found) {
        message = "unknown state \"" + name + "\"";
        return false;
    }
    if (words.fail() || value < 0 || value > 0xFFFFFFFFll) {
        message = "bad value of state " + name;
        return false;
    }
    state = CEffectFile::SPassState{found->state, static_cast<uint32_t>(value)};
    return true;
}

}  // namespace

// Replaces all earlier contents. On failure the error reads "line <n>: <message>" and the entries
// read before the fault stay in the members, so the result is usable just when this returns true.
bool CEffectFile::Parse(const std::string& text, std::string& error) {
    m_parameters.clear();
    m_techniques.clear();
    m_common.clear();
    // Vertex and Fragment are set just when the last technique has a pass, and "@technique" and
    // "@pass" go back to None. This keeps the back() calls below on existing elements.
    enum class ESection { None, Common, Vertex, Fragment } section = ESection::None;
    std::istringstream input(text);
    std::string line;
    int lineNumber = 0;
    auto fail = [&](const std::string& message) {
        error = "line " + std::to_string(lineNumber) + ": " + message;
        return false;
    };
    while (std::getline(input, line)) {
        ++lineNumber;
        // getline cuts at the newline alone, so a text with Windows line ends would keep a '\r' on
        // each line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] != '@') {
            // Stays null outside a section, where blank lines and lines starting with "//" are
            // skipped and other text is a fault. Inside a section both are copied, which keeps the
            // lines after the directive in step with the file.
            std::string* target = nullptr;
            if (section == ESection::Common) target = &m_common;
            if (section == ESection::Vertex) target = &m_techniques.back().passes.back().vertexSource;
            if (section == ESection::Fragment) target = &m_techniques.back().passes.back().fragmentSource;
            if (target) {
                // Line directives keep compiler messages pointing at the effect file's lines.
                if (target->empty()) *target = "#line " + std::to_string(lineNumber) + "\n";
                *target += line + "\n";
            } else if (first != std::string::npos && line.compare(first, 2, "//") != 0) {
                return fail("text outside a section");
            }
            continue;
        }
        std::istringstream words(line.substr(first + 1));
        std::string keyword;
        words >> keyword;
        if (keyword == "parameter") {
            SParameter parameter;
            std::string message;
            if (!ReadParameter(words, *this, parameter, message)) return fail(message);
            m_parameters.push_back(parameter);
            // Ends an open source section, so shader text after this line needs a new section
            // directive.
            section = ESection::None;
        } else if (keyword == "common") {
            section = ESection::Common;
        } else if (keyword == "technique") {
            std::string name;
            words >> name;
            if (!IsIdentifier(name)) return fail("bad technique name \"" + name + "\"");
            for (const STechnique& technique : m_techniques)
                if (technique.name == name) return fail("technique \"" + name + "\" declared twice");
            m_techniques.push_back(STechnique{name, {}});
            section = ESection::None;
        } else if (keyword == "pass") {
            if (m_techniques.empty()) return fail("a pass outside a technique");
            m_techniques.back().passes.emplace_back();
            section = ESection::None;
        } else if (keyword == "vertex" || keyword == "fragment") {
            if (m_techniques.empty() || m_techniques.back().passes.empty())
                return fail("a stage outside a pass");
            section = keyword == "vertex" ? ESection::Vertex : ESection::Fragment;
        } else if (keyword == "state") {
            if (m_techniques.empty() || m_techniques.back().passes.empty())
                return fail("a state outside a pass");
            SPassState state;
            std::string message;
            if (!ReadState(words, state, message)) return fail(message);
            m_techniques.back().passes.back().states.push_back(state);
            section = ESection::None;
        } else {
            return fail("unknown keyword \"@" + keyword + "\"");
        }
    }
    if (m_techniques.empty()) return fail("no technique");
    // After these checks each technique has at least one pass and each pass has text for both
    // stages.
    for (const STechnique& technique : m_techniques) {
        if (technique.passes.empty()) return fail("technique \"" + technique.name + "\" has no pass");
        for (const SPass& pass : technique.passes)
            if (pass.vertexSource.empty() || pass.fragmentSource.empty())
                return fail("a pass of technique \"" + technique.name +
                            "\" lacks a vertex or fragment stage");
    }
    error.clear();
    return true;
}

const CEffectFile::SParameter* CEffectFile::FindParameter(const std::string& name) const {
    for (const SParameter& parameter : m_parameters)
        if (parameter.name == name) return &parameter;
    return nullptr;
}

// Ignores case, unlike FindParameter, and returns the first declared match when several parameters
// share a semantic. The pointer leads into m_parameters, so the next Parse invalidates it.
const CEffectFile::SParameter* CEffectFile::FindParameterBySemantic(const std::string& semantic) const {
    // An empty semantic would otherwise match the first parameter declared without one.
    if (semantic.empty()) return nullptr;
    for (const SParameter& parameter : m_parameters) {
        if (parameter.semantic.size() != semantic.size()) continue;
        bool same = true;
        // The casts matter because tolower is undefined for negative values, which a plain char
        // above 127 can have.
        for (size_t i = 0; i < semantic.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(parameter.semantic[i])) ==
                   std::tolower(static_cast<unsigned char>(semantic[i]));
        if (same) return &parameter;
    }
    return nullptr;
}

bool CEffectFile::TechniqueNames(const std::string& technique, const std::string& identifier) const {
    for (const STechnique& candidate : m_techniques) {
        if (candidate.name != technique) continue;
        // The common block counts for every technique, so a name found there is a match whichever
        // technique is asked about.
        if (NamesIdentifier(m_common, identifier)) return true;
        for (const SPass& pass : candidate.passes)
            if (NamesIdentifier(pass.vertexSource, identifier) ||
                NamesIdentifier(pass.fragmentSource, identifier))
                return true;
        // Parse refuses duplicate technique names, so no later entry can match.
        return false;
    }
    return false;
}

uint32_t CEffectFile::GetFloatCount(const SParameter& parameter) {
    uint32_t floats = 0;
    switch (parameter.type) {
        case EParameterType::Float:
        case EParameterType::Int:
        case EParameterType::Bool:
            floats = 1;
            break;
        case EParameterType::Vec2:
            floats = 2;
            break;
        case EParameterType::Vec3:
            floats = 3;
            break;
        case EParameterType::Vec4:
            floats = 4;
            break;
        case EParameterType::Mat4:
            floats = 16;
            break;
        default:
            // Samplers end here, as they hold no float values.
            return 0;
    }
    // The count multiplies the size of one element: a mat4 array of 4 takes 16 * 4 = 64 floats.
    return floats * parameter.count;
}

const char* CEffectFile::GetTypeName(EParameterType type) {
    for (const SNamedType& named : kTypes)
        if (named.type == type) return named.name;
    // Reached for a type without a row in kTypes; callers get a valid name instead of null.
    return "float";
}

}  // namespace platform
