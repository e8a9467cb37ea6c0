// Drawing on the OpenGL render device: render states, vertex inputs, programs, textures and buffers
// brought to the driver before each draw.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "brennagardlib/platform/gldevicestate.h"
#include "brennagardlib/platform/glrenderdevice.h"
#include "brennagardlib/platform/nullrenderresources.h"

namespace platform {

namespace {

GLenum BlendFactor(uint32_t blend) {
    switch (blend) {
        case BLEND_ZERO:
            return GL_ZERO;
        case BLEND_SRCCOLOR:
            return GL_SRC_COLOR;
        case BLEND_INVSRCCOLOR:
            return GL_ONE_MINUS_SRC_COLOR;
        case BLEND_SRCALPHA:
            return GL_SRC_ALPHA;
        case BLEND_INVSRCALPHA:
            return GL_ONE_MINUS_SRC_ALPHA;
        case BLEND_DESTALPHA:
            return GL_DST_ALPHA;
        case BLEND_INVDESTALPHA:
            return GL_ONE_MINUS_DST_ALPHA;
        case BLEND_DESTCOLOR:
            return GL_DST_COLOR;
        case BLEND_INVDESTCOLOR:
            return GL_ONE_MINUS_DST_COLOR;
        case BLEND_SRCALPHASAT:
            return GL_SRC_ALPHA_SATURATE;
        default:
            return GL_ONE;
    }
}

GLenum BlendEquation(uint32_t op) {
    switch (op) {
        case BLENDOP_SUBTRACT:
            return GL_FUNC_SUBTRACT;
        case BLENDOP_REVSUBTRACT:
            return GL_FUNC_REVERSE_SUBTRACT;
        case BLENDOP_MIN:
            return GL_MIN;
        case BLENDOP_MAX:
            return GL_MAX;
        default:
            return GL_FUNC_ADD;
    }
}

// Looks the comparison up by its number: 0 and 8 give GL_ALWAYS, 3 gives GL_EQUAL. The table has
// nine entries, so CMP_ALWAYS, the bound of the test, must not go past 8.
GLenum CompareFunction(uint32_t compare) {
    static const GLenum kFunctions[] = {GL_ALWAYS,  GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                        GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return compare <= CMP_ALWAYS ? kFunctions[compare] : GL_ALWAYS;
}

// Looks the operation up by its number; 0 and values over 8 keep the stencil value. Entries 4 and
// 5 stop at the ends of the range while 7 and 8 wrap round: an 8-bit stencil of 255 stays 255
// under 4 and becomes 0 under 7.
GLenum StencilOperation(uint32_t op) {
    static const GLenum kOperations[] = {GL_KEEP, GL_KEEP,   GL_ZERO,      GL_REPLACE,  GL_INCR,
                                         GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    return op <= 8 ? kOperations[op] : GL_KEEP;
}

GLenum PrimitiveMode(EPrimitiveType type) {
    switch (type) {
        case PT_POINTLIST:
            return GL_POINTS;
        case PT_LINELIST:
            return GL_LINES;
        case PT_LINESTRIP:
            return GL_LINE_STRIP;
        case PT_TRIANGLESTRIP:
            return GL_TRIANGLE_STRIP;
        case PT_TRIANGLEFAN:
            return GL_TRIANGLE_FAN;
        default:
            return GL_TRIANGLES;
    }
}

GLint AddressMode(uint32_t address) {
    switch (address) {
        case TADDRESS_MIRROR:
            return GL_MIRRORED_REPEAT;
        case TADDRESS_CLAMP:
            return GL_CLAMP_TO_EDGE;
        case TADDRESS_BORDER:
            return GL_CLAMP_TO_BORDER;
        default:
            return GL_REPEAT;
    }
}

void ToFloats(const SColorValue& color, float* out) {
    out[0] = color.r;
    out[1] = color.g;
    out[2] = color.b;
    out[3] = color.a;
}

// The vertex inputs of a flexible vertex format.
void AttributesOfFvf(uint32_t fvf, std::vector<SGlAttribute>& attributes) {
    // Fields lie packed in a fixed order, so offset moves past each one that is present. A plain
    // position with normal, diffuse and one two-float coordinate set gives offsets 0, 12, 24 and
    // 28, and 36 bytes in all.
    uint32_t offset = 0;
    if ((fvf & FVF_POSITION_MASK) == FVF_XYZRHW) {
        attributes.push_back({0, glprogram::kPosition, 4, GL_FLOAT, GL_FALSE, offset});
        offset += 16;
    } else if ((fvf & FVF_POSITION_MASK) == FVF_XYZB3) {
        // The position, then three blend weights.
        attributes.push_back({0, glprogram::kPosition, 3, GL_FLOAT, GL_FALSE, offset});
        attributes.push_back({0, glprogram::kBlendWeight, 3, GL_FLOAT, GL_FALSE, offset + 12});
        offset += 24;
    } else {
        attributes.push_back({0, glprogram::kPosition, 3, GL_FLOAT, GL_FALSE, offset});
        offset += 12;
    }
    if (fvf & FVF_NORMAL) {
        attributes.push_back({0, glprogram::kNormal, 3, GL_FLOAT, GL_FALSE, offset});
        offset += 12;
    }
    // The point size feeds no input, but its four bytes must be stepped over or the colours behind
    // it would be read from the wrong place.
    if (fvf & FVF_PSIZE) offset += 4;
    if (fvf & FVF_DIFFUSE) {
        // A colour 0xAARRGGBB lies in little-endian memory as blue, green, red, alpha. GL_BGRA
        // puts the channels in order, and the driver accepts it only with normalizing on, which
        // turns a byte of 255 into 1.0.
        attributes.push_back({0, glprogram::kColor0, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, offset});
        offset += 4;
    }
    if (fvf & FVF_SPECULAR) {
        attributes.push_back({0, glprogram::kColor1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, offset});
        offset += 4;
    }
    const uint32_t sets = std::min<uint32_t>((fvf & FVF_TEXCOUNT_MASK) >> FVF_TEXCOUNT_SHIFT, 8);
    static const GLint kFloats[4] = {2, 3, 4, 1};
    for (uint32_t set = 0; set < sets; ++set) {
        // Two bits for each set, from bit 16 up, choose its size: 0 means two floats, 1 three, 2
        // four and 3 one. Set 1 reads bits 18 and 19; if they hold 3, the set is one float and
        // offset moves by 4.
        const GLint floats = kFloats[(fvf >> (set * 2 + 16)) & 3];
        attributes.push_back({0, glprogram::kTexCoord0 + set, floats, GL_FLOAT, GL_FALSE, offset});
        offset += static_cast<uint32_t>(floats) * 4;
    }
}

// The vertex inputs of a declaration, each with its stream.
void AttributesOfDeclaration(CRenderVertexDeclaration* declaration, std::vector<SGlAttribute>& attributes,
                             bool& pretransformed) {
    uint32_t count = 0;
    const SVertexElement* elements = declaration->GetElements(count);
    for (uint32_t i = 0; i < count; ++i) {
        const SVertexElement& element = elements[i];
        // BindVertexAttributes indexes the device's stream arrays with this number, so elements of
        // streams past the end are left out here.
        if (element.stream >= kVertexStreamCount) continue;
        GLuint location = 0;
        switch (element.usage) {
            case DECLUSAGE_POSITIONT:
                // The flag is only raised here, so the caller has to clear it before the call.
                pretransformed = true;
                location = glprogram::kPosition;
                break;
            case DECLUSAGE_POSITION:
                location = glprogram::kPosition;
                break;
            case DECLUSAGE_NORMAL:
                location = glprogram::kNormal;
                break;
            case DECLUSAGE_COLOR:
                location = element.usageIndex == 0 ? glprogram::kColor0 : glprogram::kColor1;
                break;
            case DECLUSAGE_TEXCOORD:
                if (element.usageIndex >= 8) continue;
                location = glprogram::kTexCoord0 + element.usageIndex;
                break;
            case DECLUSAGE_BLENDWEIGHT:
                location = glprogram::kBlendWeight;
                break;
            case DECLUSAGE_BLENDINDICES:
                location = glprogram::kBlendIndices;
                break;
            case DECLUSAGE_TANGENT:
                location = glprogram::kTangent;
                break;
            case DECLUSAGE_BINORMAL:
                location = glprogram::kBinormal;
                break;
            default:
                continue;
        }
        const uint32_t stream = element.stream;
        // Four floats is the starting point: it stands for the element types without a case below,
        // and the shorter float types change only the size.
        SGlAttribute attribute{stream, location, 4, GL_FLOAT, GL_FALSE, element.offset};
        switch (element.type) {
            case DECLTYPE_FLOAT1:
                attribute.size = 1;
                break;
            case DECLTYPE_FLOAT2:
                attribute.size = 2;
                break;
            case DECLTYPE_FLOAT3:
                attribute.size = 3;
                break;
            case DECLTYPE_COLOR:
                attribute = {stream, location, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, element.offset};
                break;
            case DECLTYPE_UBYTE4:
                // Without normalizing, the bytes reach the shader as whole numbers, so a blend
                // index of 3 reads as 3.0; the normalized form below turns 255 into 1.0.
                attribute = {stream, location, 4, GL_UNSIGNED_BYTE, GL_FALSE, element.offset};
                break;
            case DECLTYPE_UBYTE4N:
                attribute = {stream, location, 4, GL_UNSIGNED_BYTE, GL_TRUE, element.offset};
                break;
            case DECLTYPE_SHORT2:
                attribute = {stream, location, 2, GL_SHORT, GL_FALSE, element.offset};
                break;
            case DECLTYPE_SHORT4:
                attribute = {stream, location, 4, GL_SHORT, GL_FALSE, element.offset};
                break;
            default:
                break;
        }
        attributes.push_back(attribute);
    }
}

}  // namespace

// Brings viewport, blending, depth, culling, scissor, colour mask, stencil and depth bias to the
// driver. It returns at once when everything matches the copies of the last call, and otherwise
// goes through the whole set. Code that changes one of these driver states elsewhere has to clear
// renderStatesApplied, or the early return would leave that change standing.
void CGlRenderDevice::ApplyRenderStates() {
    SGlDeviceState& gl = *m_gl;
    const uint32_t* rs = m_renderStates;
    uint32_t width = 0, height = 0;
    // The height takes part in the comparison because viewport and scissor are flipped with it:
    // equal rectangles on a target of another height need other driver values.
    GetRenderTargetSize(width, height);
    // Draws in a row mostly share their states: the driver already holds them then.
    if (gl.renderStatesApplied && gl.appliedHeight == height &&
        std::memcmp(gl.appliedStates, rs, sizeof gl.appliedStates) == 0 &&
        std::memcmp(&gl.appliedViewport, &m_viewport, sizeof m_viewport) == 0 &&
        std::memcmp(&gl.appliedScissor, &m_scissor, sizeof m_scissor) == 0)
        return;
    gl.renderStatesApplied = true;
    gl.appliedHeight = height;
    std::memcpy(gl.appliedStates, rs, sizeof gl.appliedStates);
    gl.appliedViewport = m_viewport;
    gl.appliedScissor = m_scissor;
    // The engine measures y down from the top, the driver up from the bottom, so the lower edge is
    // handed over: on a target 600 high, y 100 with height 200 gives 600 - 300 = 300.
    gl::Viewport(static_cast<GLint>(m_viewport.x),
                 static_cast<GLint>(height) - static_cast<GLint>(m_viewport.y + m_viewport.height),
                 static_cast<GLsizei>(m_viewport.width), static_cast<GLsizei>(m_viewport.height));
    gl::DepthRange(m_viewport.minZ, m_viewport.maxZ);
    if (rs[RS_ALPHABLENDENABLE]) {
        gl::Enable(GL_BLEND);
        // With separate alpha off, the alpha channel takes the colour factors and operation, and
        // the alpha states are not read.
        const bool separate = rs[RS_SEPARATEALPHABLENDENABLE] != 0;
        gl::BlendFuncSeparate(BlendFactor(rs[RS_SRCBLEND]), BlendFactor(rs[RS_DESTBLEND]),
                              BlendFactor(separate ? rs[RS_SRCBLENDALPHA] : rs[RS_SRCBLEND]),
                              BlendFactor(separate ? rs[RS_DESTBLENDALPHA] : rs[RS_DESTBLEND]));
        gl::BlendEquationSeparate(BlendEquation(rs[RS_BLENDOP]),
                                  BlendEquation(separate ? rs[RS_BLENDOPALPHA] : rs[RS_BLENDOP]));
    } else {
        gl::Disable(GL_BLEND);
    }
    // Depth testing needs both the state and a device whose parameters ask for a depth buffer. The
    // driver writes no depth while the test is off, whatever the depth mask says.
    if (rs[RS_ZENABLE] && m_parameters.enableAutoDepthStencil) {
        gl::Enable(GL_DEPTH_TEST);
        gl::DepthFunc(CompareFunction(rs[RS_ZFUNC]));
    } else {
        gl::Disable(GL_DEPTH_TEST);
    }
    gl::DepthMask(rs[RS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    // The engine's winding counts in screen space with y down; the driver's with y up, so the
    // orientation flips: culling counter-clockwise faces there culls this side's counter-clockwise too
    // once the front face is declared clockwise.
    if (rs[RS_CULLMODE] == CULL_NONE) {
        gl::Disable(GL_CULL_FACE);
    } else {
        gl::Enable(GL_CULL_FACE);
        gl::FrontFace(GL_CW);
        // Clockwise faces are the front ones after the call above, so CULL_CW drops the front, and
        // other modes that reach this line drop the back.
        gl::CullFace(rs[RS_CULLMODE] == CULL_CW ? GL_FRONT : GL_BACK);
    }
    gl::PolygonMode(GL_FRONT_AND_BACK, rs[RS_FILLMODE] == FILL_WIREFRAME
                                           ? GL_LINE
                                           : (rs[RS_FILLMODE] == FILL_POINT ? GL_POINT : GL_FILL));
    if (rs[RS_SCISSORTESTENABLE]) {
        gl::Enable(GL_SCISSOR_TEST);
        // Flipped like the viewport: on a height of 600, top 100 and bottom 300 give a lower edge
        // of 300 and a height of 200. A rectangle turned inside out is cut to zero size, since the
        // driver rejects negative ones, and then lets nothing through.
        gl::Scissor(m_scissor.left, static_cast<GLint>(height) - m_scissor.bottom,
                    std::max(0, m_scissor.right - m_scissor.left),
                    std::max(0, m_scissor.bottom - m_scissor.top));
    } else {
        gl::Disable(GL_SCISSOR_TEST);
    }
    const uint32_t mask = rs[RS_COLORWRITEENABLE];
    // Bits 0 to 3 stand for red, green, blue and alpha; a mask of 7 writes the colour and keeps
    // the target's alpha.
    gl::ColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
    if (rs[RS_STENCILENABLE]) {
        gl::Enable(GL_STENCIL_TEST);
        gl::StencilFunc(CompareFunction(rs[RS_STENCILFUNC]), static_cast<GLint>(rs[RS_STENCILREF]),
                        rs[RS_STENCILMASK]);
        gl::StencilOp(StencilOperation(rs[RS_STENCILFAIL]), StencilOperation(rs[RS_STENCILZFAIL]),
                      StencilOperation(rs[RS_STENCILPASS]));
        gl::StencilMask(rs[RS_STENCILWRITEMASK]);
    } else {
        gl::Disable(GL_STENCIL_TEST);
    }
    float slope = 0.0f, bias = 0.0f;
    // These two states carry the bits of a float in an integer slot, so they are copied byte for
    // byte; a numeric cast would turn 1.0 into 1065353216.
    std::memcpy(&slope, &rs[RS_SLOPESCALEDEPTHBIAS], 4);
    std::memcpy(&bias, &rs[RS_DEPTHBIAS], 4);
    if (slope != 0.0f || bias != 0.0f) {
        gl::Enable(GL_POLYGON_OFFSET_FILL);
        // The bias counts in depth units of a 24-bit buffer.
        gl::PolygonOffset(slope, bias * 16777215.0f);
    } else {
        gl::Disable(GL_POLYGON_OFFSET_FILL);
    }
}

// Points the vertex inputs at their buffers. Stream 0's buffer must already be bound, since it is
// taken from boundArrayBuffer; offset and stride belong to that stream alone. The method leaves
// pretransformed and the two vertexHasColor flags for UseProgram, and after the early return those
// of the last draw still hold because the format is the same.
void CGlRenderDevice::BindVertexAttributes(uintptr_t offset, uint32_t stride) {
    SGlDeviceState& gl = *m_gl;
    const GLuint stream0 = gl.boundArrayBuffer;
    // The vertex array keeps the inputs of the last draw: the same format over the same buffer needs none
    // (inputs from other streams are bound again every draw).
    if (gl.attributesApplied && !gl.multiStream && gl.appliedDeclaration == m_declaration &&
        gl.appliedFvf == m_fvf && gl.appliedOffset == offset && gl.appliedStride == stride &&
        gl.attributesBuffer == gl.boundArrayBuffer)
        return;
    // From here to attributesBuffer the key of the early return is stored. ForgetBuffer resets
    // attributesApplied when that buffer is deleted, so a new buffer given the same name is not
    // taken for the old one.
    gl.attributesApplied = true;
    gl.appliedDeclaration = m_declaration;
    gl.appliedFvf = m_fvf;
    gl.appliedOffset = offset;
    gl.appliedStride = stride;
    gl.attributesBuffer = gl.boundArrayBuffer;
    gl.attributes.clear();
    gl.pretransformed = false;
    if (m_declaration)
        AttributesOfDeclaration(m_declaration, gl.attributes, gl.pretransformed);
    else {
        AttributesOfFvf(m_fvf, gl.attributes);
        gl.pretransformed = (m_fvf & FVF_POSITION_MASK) == FVF_XYZRHW;
    }
    // One mark for each vertex input, indexed by location, so the locations in glprogram must stay
    // below 16. The last loop uses the marks to find inputs without data.
    bool used[16] = {};
    gl.multiStream = false;
    for (const SGlAttribute& attribute : gl.attributes) {
        uintptr_t start = offset;
        uint32_t step = stride;
        if (attribute.stream != 0) {
            // Another stream: its own buffer, from its own offset.
            auto* buffer = static_cast<CNullVertexBuffer*>(m_streams[attribute.stream]);
            // With no buffer set on the stream, the input stays unmarked and reads the constant
            // given at the end.
            if (!buffer) continue;
            const CNullBufferData& data = buffer->GetData();
            // Uploads the stream if its contents changed and leaves it bound, which is needed
            // because VertexAttribPointer ties an input to the buffer bound at that moment.
            GetBufferName(buffer, data.GetBytes().data(), static_cast<uint32_t>(data.GetBytes().size()),
                          data.GetVersion(), false);
            start = m_streamOffsets[attribute.stream];
            step = m_streamStrides[attribute.stream];
            gl.multiStream = true;
        } else {
            gl.BindArrayBuffer(stream0);
        }
        used[attribute.location] = true;
        gl::EnableVertexAttribArray(attribute.location);
        // With a buffer bound, the pointer argument is a byte offset: a stream offset of 64 and a
        // field at 12 give 76.
        gl::VertexAttribPointer(attribute.location, attribute.size, attribute.type, attribute.normalized,
                                static_cast<GLsizei>(step),
                                reinterpret_cast<const void*>(start + attribute.offset));
        // An instance stream steps once per instance: its attributes get a divisor.
        const bool perInstance = attribute.stream < kVertexStreamCount &&
                                 (m_streamFrequencies[attribute.stream] & STREAMSOURCE_INSTANCEDATA) != 0;
        // The 0 has to be sent too, because the vertex array would keep a 1 from an earlier
        // instanced draw.
        gl::VertexAttribDivisor(attribute.location, perInstance ? 1 : 0);
    }
    gl.BindArrayBuffer(stream0);
    gl.vertexHasColor0 = used[glprogram::kColor0];
    gl.vertexHasColor1 = used[glprogram::kColor1];
    // Fields the vertices lack read as constants: white diffuse, no specular, no normal, zero coordinates.
    for (GLuint location = 0; location < 16; ++location) {
        if (used[location]) continue;
        // An input left enabled by an earlier format would go on reading its old buffer instead of
        // the constant.
        gl::DisableVertexAttribArray(location);
        if (location == glprogram::kColor0)
            gl::VertexAttrib4f(location, 1.0f, 1.0f, 1.0f, 1.0f);
        else
            gl::VertexAttrib4f(location, 0.0f, 0.0f, 0.0f, location == glprogram::kPosition ? 1.0f : 0.0f);
    }
}

// Puts a texture on a unit in three steps: bind it, upload its contents if their version changed,
// then send the sampler states that differ. The unit is made active first, because binding, upload
// and parameters all act on the active unit. Null empties the unit's 2D slot and skips the rest.
void CGlRenderDevice::BindTexture(uint32_t unit, CRenderTexture* texture) {
    SGlDeviceState& gl = *m_gl;
    if (gl.activeUnit != unit) {
        gl::ActiveTexture(GL_TEXTURE0 + unit);
        gl.activeUnit = unit;
    }
    GLuint* bound = gl.unitTextures[std::min(unit, kTextureStageCount - 1)];
    auto* source = static_cast<CNullTexture*>(texture);
    if (!source) {
        if (bound[0] != 0) gl::BindTexture(GL_TEXTURE_2D, 0);
        bound[0] = 0;
        return;
    }
    const size_t targetIndex =
        source->GetType() == RTYPE_CUBETEXTURE ? 1 : (source->GetType() == RTYPE_VOLUMETEXTURE ? 2 : 0);
    static const GLenum kTargets[3] = {GL_TEXTURE_2D, GL_TEXTURE_CUBE_MAP, GL_TEXTURE_3D};
    const GLenum target = kTargets[targetIndex];
    SGlObject& object = gl.textures[texture];
    if (!object.name) gl::GenTextures(1, &object.name);
    if (bound[targetIndex] != object.name) {
        gl::BindTexture(target, object.name);
        bound[targetIndex] = object.name;
    }
    // Only a version other than the held one leads to an upload, which then covers every face and
    // level. The version is stored before the format lookup, so a format without a driver form is
    // not looked up again until the contents change.
    if (object.version != source->GetVersion()) {
        object.version = source->GetVersion();
        const SGlFormat* format = FindGlFormat(source->GetFormat());
        if (format) {
            const bool compressed = IsCompressedFormat(source->GetFormat());
            for (uint32_t face = 0; face < source->GetFaceCount(); ++face) {
                for (uint32_t level = 0; level < source->GetLevelCount(); ++level) {
                    SResourceDesc desc;
                    source->GetLevelDesc(level, desc);
                    const std::vector<uint8_t>& bits = source->GetLevelData(face, level);
                    // The six face targets are consecutive numbers in the order +X, -X, +Y, -Y,
                    // +Z, -Z, so face 3 is the negative Y side.
                    const GLenum faceTarget =
                        target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : target;
                    const GLint levelIndex = static_cast<GLint>(level);
                    const GLsizei w = static_cast<GLsizei>(desc.width), h = static_cast<GLsizei>(desc.height),
                                  d = static_cast<GLsizei>(desc.depth);
                    if (target == GL_TEXTURE_3D) {
                        if (compressed)
                            gl::CompressedTexImage3D(target, levelIndex, format->internal, w, h, d, 0,
                                                     static_cast<GLsizei>(bits.size()), bits.data());
                        else
                            gl::TexImage3D(target, levelIndex, static_cast<GLint>(format->internal), w, h, d,
                                           0, format->pixelFormat, format->type, bits.data());
                    } else if (compressed) {
                        gl::CompressedTexImage2D(faceTarget, levelIndex, format->internal, w, h, 0,
                                                 static_cast<GLsizei>(bits.size()), bits.data());
                    } else {
                        gl::TexImage2D(faceTarget, levelIndex, static_cast<GLint>(format->internal), w, h, 0,
                                       format->pixelFormat, format->type, bits.data());
                    }
                }
            }
            gl::TexParameteriv(target, GL_TEXTURE_SWIZZLE_RGBA, format->swizzle);
            // The driver expects a chain down to one texel unless told where it ends; with 3
            // levels the last index is 2. Without this, a shorter chain would count as incomplete
            // under a mipmap filter.
            gl::TexParameteri(target, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(source->GetLevelCount() - 1));
        }
    }
    // Sampler states of the stage, sent where the texture object holds others.
    const uint32_t* sampler = m_samplerStates[std::min(unit, kTextureStageCount - 1)];
    SGlSampler& held = object.sampler;
    // Sends a parameter only when it differs from the one the texture object holds, then records
    // it. The fields start at -1, which no wanted value equals, so the first use sends them all.
    const auto parameter = [target](GLint& value, GLenum name, GLint wanted) {
        if (value == wanted) return;
        gl::TexParameteri(target, name, wanted);
        value = wanted;
    };
    parameter(held.wrapS, GL_TEXTURE_WRAP_S, AddressMode(sampler[SAMP_ADDRESSU]));
    parameter(held.wrapT, GL_TEXTURE_WRAP_T, AddressMode(sampler[SAMP_ADDRESSV]));
    parameter(held.wrapR, GL_TEXTURE_WRAP_R, AddressMode(sampler[SAMP_ADDRESSW]));
    const bool linearMag = sampler[SAMP_MAGFILTER] >= TEXF_LINEAR;
    const bool linearMin = sampler[SAMP_MINFILTER] >= TEXF_LINEAR;
    // With a single level there is nothing to choose between, so the stage's mip filter is ignored
    // and the plain filter stays.
    const uint32_t mip = source->GetLevelCount() > 1 ? sampler[SAMP_MIPFILTER] : TEXF_NONE;
    GLint minFilter = linearMin ? GL_LINEAR : GL_NEAREST;
    if (mip == TEXF_POINT) minFilter = linearMin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    if (mip >= TEXF_LINEAR) minFilter = linearMin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    parameter(held.magFilter, GL_TEXTURE_MAG_FILTER, linearMag ? GL_LINEAR : GL_NEAREST);
    parameter(held.minFilter, GL_TEXTURE_MIN_FILTER, minFilter);
    if (gl.maxAnisotropy > 1.0f) {
        // The wanted degree is held between 1, the least the driver takes, and the driver's
        // maximum: 16 with a maximum of 8 gives 8, and 0 gives 1. Other minifying filters set it
        // back to 1, because the texture object would keep its last value.
        const float anisotropy =
            sampler[SAMP_MINFILTER] == TEXF_ANISOTROPIC
                ? std::min(gl.maxAnisotropy, static_cast<float>(std::max(1u, sampler[SAMP_MAXANISOTROPY])))
                : 1.0f;
        if (held.anisotropy != anisotropy) {
            gl::TexParameterf(target, 0x84FE /* TEXTURE_MAX_ANISOTROPY */, anisotropy);
            held.anisotropy = anisotropy;
        }
    }
}

// Finds or makes the driver buffer of a resource, binds it and refills it when the version
// differs. The resource pointer serves only as the key. Callers count on the buffer being bound on
// return: BindVertexAttributes takes the vertex buffer from there, and the indexed draw its
// element buffer.
uint32_t CGlRenderDevice::GetBufferName(const void* resource, const void* bytes, uint32_t size,
                                        uint64_t version, bool index) {
    SGlObject& object = m_gl->buffers[resource];
    if (!object.name) gl::GenBuffers(1, &object.name);
    const GLenum target = index ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER;
    if (index)
        m_gl->BindElementBuffer(object.name);
    else
        m_gl->BindArrayBuffer(object.name);
    if (object.version != version) {
        object.version = version;
        gl::BufferData(target, static_cast<GLsizeiptr>(size), bytes, GL_STATIC_DRAW);
    }
    return object.name;
}

// Chooses the program of the draw and gives it its values. An active effect with programs gets its
// changed parameters and its textures, and the method returns; otherwise the built-in program gets
// the fixed-function state. It must follow BindVertexAttributes, because the second path reads the
// flags for pretransformed vertices and vertex colours.
void CGlRenderDevice::UseProgram() {
    SGlDeviceState& gl = *m_gl;
    auto* effect = static_cast<CNullEffect*>(m_activeEffect);
    auto programs = effect ? gl.effects.find(effect) : gl.effects.end();
    if (programs != gl.effects.end()) {
        SGlProgram& program = programs->second[effect->GetTechniqueIndex()][m_activePass];
        gl.Use(program.name);
        const auto& parameters = effect->GetFile().GetParameters();
        // Filled on the program's first use, one entry for each parameter in file order. A
        // parameter the shader does not use gets location -1, which the Uniform calls ignore, so
        // the indexes stay in step with the parameters.
        if (program.parameterLocations.size() != parameters.size()) {
            program.parameterLocations.clear();
            for (const CEffectFile::SParameter& parameter : parameters)
                program.parameterLocations.push_back(program.Location(parameter.name));
        }
        // Samplers take texture units in the order of their parameters: with mat4, sampler2D, vec4
        // and samplerCube the units are 0 and 1.
        GLint unit = 0;
        for (size_t i = 0; i < parameters.size(); ++i) {
            const CEffectFile::SParameter& parameter = parameters[i];
            const GLint location = program.parameterLocations[i];
            const std::vector<float>& values = effect->GetValues(static_cast<uint32_t>(i));
            const GLsizei count = static_cast<GLsizei>(parameter.count);
            // Samplers skip the comparison below because their texture may have changed while the
            // unit number stayed the same.
            const bool sampler = parameter.type == CEffectFile::EParameterType::Sampler2D ||
                                 parameter.type == CEffectFile::EParameterType::SamplerCube ||
                                 parameter.type == CEffectFile::EParameterType::Sampler3D;
            // The program keeps the values it was given: only changed ones go to it.
            if (!sampler && !program.Differs(i, values.data(), values.size() * sizeof(float))) continue;
            switch (parameter.type) {
                case CEffectFile::EParameterType::Float:
                    gl::Uniform1fv(location, count, values.data());
                    break;
                case CEffectFile::EParameterType::Vec2:
                    gl::Uniform2fv(location, count, values.data());
                    break;
                case CEffectFile::EParameterType::Vec3:
                    gl::Uniform3fv(location, count, values.data());
                    break;
                case CEffectFile::EParameterType::Vec4:
                    gl::Uniform4fv(location, count, values.data());
                    break;
                case CEffectFile::EParameterType::Mat4:
                    gl::UniformMatrix4fv(location, count, GL_FALSE, values.data());
                    break;
                case CEffectFile::EParameterType::Int:
                case CEffectFile::EParameterType::Bool:
                    // Ints and bools are kept as floats and take no array count, so the first
                    // value is enough: 2.0 is sent as 2.
                    gl::Uniform1i(location, static_cast<GLint>(values[0]));
                    break;
                default:
                    // The three sampler types come here. The texture is brought up to date at each
                    // draw, but the unit number goes to the program only when it differs from the
                    // held one. Samplers beyond the last unit are left out.
                    if (unit < static_cast<GLint>(kTextureStageCount)) {
                        BindTexture(static_cast<uint32_t>(unit),
                                    effect->GetTextureAt(static_cast<uint32_t>(i)));
                        if (program.Differs(i, &unit, sizeof unit)) gl::Uniform1i(location, unit);
                        ++unit;
                    }
                    break;
            }
        }
        return;
    }
    // The built-in program: the fixed-function state as uniforms.
    SGlProgram& program = gl.builtin;
    // Nothing on this path is compared with held values: the uniforms are sent again at each draw,
    // and only their locations are remembered.
    gl.Use(program.name);
    const uint32_t* rs = m_renderStates;
    gl::UniformMatrix4fv(program.Location("uWorld"), 1, GL_FALSE, m_world);
    gl::UniformMatrix4fv(program.Location("uBlendWorld"), 3, GL_FALSE, &m_blendWorlds[0][0]);
    gl::Uniform1i(program.Location("uVertexBlend"), static_cast<GLint>(std::min(rs[RS_VERTEXBLEND], 3u)));
    gl::UniformMatrix4fv(program.Location("uView"), 1, GL_FALSE, m_view);
    gl::UniformMatrix4fv(program.Location("uProjection"), 1, GL_FALSE, m_projection);
    gl::Uniform1i(program.Location("uPretransformed"), gl.pretransformed ? 1 : 0);
    const float viewport[4] = {static_cast<float>(m_viewport.x), static_cast<float>(m_viewport.y),
                               static_cast<float>(std::max(1u, m_viewport.width)),
                               static_cast<float>(std::max(1u, m_viewport.height))};
    gl::Uniform4fv(program.Location("uViewport"), 1, viewport);
    gl::Uniform1i(program.Location("uFixDepth"), gl.clipControl ? 0 : 1);
    gl::Uniform1i(program.Location("uLighting"), rs[RS_LIGHTING] ? 1 : 0);
    if (rs[RS_LIGHTING]) {
        float colour[4];
        ArgbToFloats(rs[RS_AMBIENT], colour);
        gl::Uniform4fv(program.Location("uAmbient"), 1, colour);
        ToFloats(m_material.diffuse, colour);
        gl::Uniform4fv(program.Location("uMaterialDiffuse"), 1, colour);
        ToFloats(m_material.ambient, colour);
        gl::Uniform4fv(program.Location("uMaterialAmbient"), 1, colour);
        ToFloats(m_material.emissive, colour);
        gl::Uniform4fv(program.Location("uMaterialEmissive"), 1, colour);
        ToFloats(m_material.specular, colour);
        gl::Uniform4fv(program.Location("uMaterialSpecular"), 1, colour);
        gl::Uniform1f(program.Location("uMaterialPower"), m_material.power);
        // A colour source the vertices lack falls back to the material.
        auto source = [&](uint32_t state) {
            // The answer is 0 for the material, 1 for the first vertex colour and 2 for the
            // second. MCS_COLOR2 on vertices with only a first colour gives 0.
            if (!rs[RS_COLORVERTEX]) return 0;
            if (state == MCS_COLOR1) return gl.vertexHasColor0 ? 1 : 0;
            if (state == MCS_COLOR2) return gl.vertexHasColor1 ? 2 : 0;
            return 0;
        };
        const GLint sources[3] = {source(rs[RS_DIFFUSEMATERIALSOURCE]), source(rs[RS_AMBIENTMATERIALSOURCE]),
                                  source(rs[RS_EMISSIVEMATERIALSOURCE])};
        gl::Uniform1iv(program.Location("uMaterialSources"), 1, sources);
        GLint types[kMaxRenderLights];
        float diffuse[kMaxRenderLights][4], specular[kMaxRenderLights][4], ambient[kMaxRenderLights][4],
            position[kMaxRenderLights][3], direction[kMaxRenderLights][3], attenuation[kMaxRenderLights][4],
            spot[kMaxRenderLights][3];
        for (uint32_t i = 0; i < kMaxRenderLights; ++i) {
            const SRenderLight& light = m_lights[i];
            types[i] = m_lightEnabled[i] ? static_cast<GLint>(light.type) : 0;
            ToFloats(light.diffuse, diffuse[i]);
            ToFloats(light.specular, specular[i]);
            ToFloats(light.ambient, ambient[i]);
            position[i][0] = light.position.x;
            position[i][1] = light.position.y;
            position[i][2] = light.position.z;
            direction[i][0] = light.direction.x;
            direction[i][1] = light.direction.y;
            direction[i][2] = light.direction.z;
            attenuation[i][0] = light.attenuation0;
            attenuation[i][1] = light.attenuation1;
            attenuation[i][2] = light.attenuation2;
            // A range of zero or less means no limit and is sent as a huge distance.
            attenuation[i][3] = light.range > 0.0f ? light.range : 1e30f;
            spot[i][0] = light.falloff;
            // The cosine is taken of half of each cone angle, in radians: a phi of 60 degrees,
            // about 1.047, gives the cosine of 30 degrees, about 0.866.
            spot[i][1] = std::cos(light.theta * 0.5f);
            spot[i][2] = std::cos(light.phi * 0.5f);
        }
        gl::Uniform1iv(program.Location("uLightType"), kMaxRenderLights, types);
        gl::Uniform4fv(program.Location("uLightDiffuse"), kMaxRenderLights, &diffuse[0][0]);
        gl::Uniform4fv(program.Location("uLightSpecular"), kMaxRenderLights, &specular[0][0]);
        gl::Uniform4fv(program.Location("uLightAmbient"), kMaxRenderLights, &ambient[0][0]);
        gl::Uniform3fv(program.Location("uLightPosition"), kMaxRenderLights, &position[0][0]);
        gl::Uniform3fv(program.Location("uLightDirection"), kMaxRenderLights, &direction[0][0]);
        gl::Uniform4fv(program.Location("uLightAttenuation"), kMaxRenderLights, &attenuation[0][0]);
        gl::Uniform3fv(program.Location("uLightSpot"), kMaxRenderLights, &spot[0][0]);
    }
    GLint texCoordIndex[glprogram::kBuiltinStages], hasTexture[glprogram::kBuiltinStages];
    GLint colorOp[glprogram::kBuiltinStages], colorArg1[glprogram::kBuiltinStages],
        colorArg2[glprogram::kBuiltinStages];
    GLint alphaOp[glprogram::kBuiltinStages], alphaArg1[glprogram::kBuiltinStages],
        alphaArg2[glprogram::kBuiltinStages];
    for (int stage = 0; stage < glprogram::kBuiltinStages; ++stage) {
        const uint32_t* ss = m_stageStates[stage];
        texCoordIndex[stage] = static_cast<GLint>(ss[TSS_TEXCOORDINDEX] & 0xFFFF);
        // Only plain 2D textures count on this path; a cube or volume texture is reported as
        // absent, and null is bound below in its place.
        hasTexture[stage] =
            m_textures[stage] && static_cast<CNullTexture*>(m_textures[stage])->GetType() == RTYPE_TEXTURE;
        colorOp[stage] = static_cast<GLint>(ss[TSS_COLOROP]);
        colorArg1[stage] = static_cast<GLint>(ss[TSS_COLORARG1]);
        colorArg2[stage] = static_cast<GLint>(ss[TSS_COLORARG2]);
        alphaOp[stage] = static_cast<GLint>(ss[TSS_ALPHAOP]);
        alphaArg1[stage] = static_cast<GLint>(ss[TSS_ALPHAARG1]);
        alphaArg2[stage] = static_cast<GLint>(ss[TSS_ALPHAARG2]);
        BindTexture(static_cast<uint32_t>(stage), hasTexture[stage] ? m_textures[stage] : nullptr);
        // The sampler of a stage reads the unit of the same number, so uTexture1 gets 1.
        gl::Uniform1i(program.Location("uTexture" + std::to_string(stage)), stage);
    }
    gl::Uniform1iv(program.Location("uTexCoordIndex"), glprogram::kBuiltinStages, texCoordIndex);
    gl::Uniform1iv(program.Location("uHasTexture"), glprogram::kBuiltinStages, hasTexture);
    gl::Uniform1iv(program.Location("uColorOp"), glprogram::kBuiltinStages, colorOp);
    gl::Uniform1iv(program.Location("uColorArg1"), glprogram::kBuiltinStages, colorArg1);
    gl::Uniform1iv(program.Location("uColorArg2"), glprogram::kBuiltinStages, colorArg2);
    gl::Uniform1iv(program.Location("uAlphaOp"), glprogram::kBuiltinStages, alphaOp);
    gl::Uniform1iv(program.Location("uAlphaArg1"), glprogram::kBuiltinStages, alphaArg1);
    gl::Uniform1iv(program.Location("uAlphaArg2"), glprogram::kBuiltinStages, alphaArg2);
    float factor[4];
    ArgbToFloats(rs[RS_TEXTUREFACTOR], factor);
    gl::Uniform4fv(program.Location("uTextureFactor"), 1, factor);
    gl::Uniform1i(program.Location("uSpecularEnable"), rs[RS_SPECULARENABLE] ? 1 : 0);
    gl::Uniform1i(program.Location("uAlphaTest"), rs[RS_ALPHATESTENABLE] ? 1 : 0);
    gl::Uniform1i(program.Location("uAlphaFunc"), static_cast<GLint>(rs[RS_ALPHAFUNC]));
    // The reference stays on the scale of 0 to 255, with higher bits cut off: 0x180 is sent as
    // 128.
    gl::Uniform1f(program.Location("uAlphaRef"), static_cast<float>(rs[RS_ALPHAREF] & 0xFF));
}

// Carries out one draw, from memory or from the device's buffers. Both ways keep one order: render
// target, vertex buffer, inputs, render states, program, indices. The inputs need the vertex
// buffer bound, and the program needs the flags the inputs leave.
void CGlRenderDevice::SubmitDraw(const SRecordedDraw& draw, const void* vertices, const void* indices,
                                 ERenderFormat indexFormat) {
    SGlDeviceState& gl = *m_gl;
    const GLenum mode = PrimitiveMode(draw.type);
    const GLsizei count = static_cast<GLsizei>(GetPrimitiveVertexCount(draw.type, draw.primitiveCount));
    if (draw.fromMemory) {
        // Vertices from memory go through the device's stream buffers.
        uint32_t vertexBytes = draw.vertexCount * draw.stride;
        if (draw.indexed) {
            // The indices may reach any vertex below the minimum plus the count.
            vertexBytes = (draw.startVertex + draw.vertexCount) * draw.stride;
        }
        ApplyRenderTarget();
        gl.BindArrayBuffer(gl.streamVertices);
        // The store is made anew for each draw, so earlier draws can still use the old contents.
        // The buffer keeps its name, so inputs set by BindVertexAttributes stay valid when the
        // next draw has the same format and stride.
        gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes), vertices, GL_STREAM_DRAW);
        BindVertexAttributes(0, draw.stride);
        ApplyRenderStates();
        UseProgram();
        if (draw.indexed) {
            const uint32_t indexBytes = indexFormat == FMT_INDEX16 ? 2 : 4;
            gl.BindElementBuffer(gl.streamIndices);
            gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(count) * indexBytes, indices,
                           GL_STREAM_DRAW);
            // The indices begin at the start of the stream buffer, hence the null offset, and
            // count from the first uploaded vertex, hence the base of 0.
            gl::DrawElementsBaseVertex(mode, count, indexBytes == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                                       nullptr, 0);
        } else {
            gl::DrawArrays(mode, 0, count);
        }
        return;
    }
    ApplyRenderTarget();
    // A draw from buffers needs a vertex buffer on stream 0, and an indexed one needs m_indices as
    // well.
    auto* vertexBuffer = static_cast<CNullVertexBuffer*>(m_streams[0]);
    const CNullBufferData& vertexData = vertexBuffer->GetData();
    GetBufferName(vertexBuffer, vertexData.GetBytes().data(),
                  static_cast<uint32_t>(vertexData.GetBytes().size()), vertexData.GetVersion(), false);
    BindVertexAttributes(m_streamOffsets[0], m_streamStrides[0]);
    ApplyRenderStates();
    UseProgram();
    if (draw.indexed) {
        auto* indexBuffer = static_cast<CNullIndexBuffer*>(m_indices);
        const CNullBufferData& indexData = indexBuffer->GetData();
        GetBufferName(indexBuffer, indexData.GetBytes().data(),
                      static_cast<uint32_t>(indexData.GetBytes().size()), indexData.GetVersion(), true);
        const uint32_t indexBytes = indexFormat == FMT_INDEX16 ? 2 : 4;
        // For an indexed draw startVertex counts indices, while the driver wants bytes: 300 with
        // 16-bit indices gives an offset of 600.
        const void* first =
            reinterpret_cast<const void*>(static_cast<uintptr_t>(draw.startVertex) * indexBytes);
        const GLenum indexType = indexBytes == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
        // In both calls the driver adds baseVertex to each index it reads, so the indices of a
        // mesh can count from that mesh's own first vertex.
        if (draw.instanceCount > 1)
            gl::DrawElementsInstancedBaseVertex(mode, count, indexType, first,
                                                static_cast<GLsizei>(draw.instanceCount), draw.baseVertex);
        else
            gl::DrawElementsBaseVertex(mode, count, indexType, first, draw.baseVertex);
    } else {
        // Without indices startVertex is a vertex number. The stream offset is already part of the
        // inputs and must not be added again.
        gl::DrawArrays(mode, static_cast<GLint>(draw.startVertex), count);
    }
}

}  // namespace platform
