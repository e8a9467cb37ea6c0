#include "brennagardlib/gfxtypes/arrowtype.h"

#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/script/parser.h"

CArrowType::CArrowType(CGraphics* graphics) : m_graphics(graphics) {}

CArrowType::~CArrowType() = default;

void CArrowType::ReadField(CParser& parser, int keyId) {
    switch (keyId) {
        case TOKEN_SIZE:
            parser.ReadFloat(m_size);
            break;
        case TOKEN_END_AT:
            parser.ReadFloat(m_endAt);
            break;
        case TOKEN_TEXTURE_FILE:
            parser.ReadString(m_textureFile);
            break;
        case TOKEN_COLOR:
            if (parser.ExpectBlockValue()) m_color.Read(parser);
            break;
        case TOKEN_COLORTWO:
            if (parser.ExpectBlockValue()) m_colorTwo.Read(parser);
            break;
        case TOKEN_HEIGHT:
            parser.ReadFloat(m_height);
            break;
        case TOKEN_TYPE:
            parser.ReadInt(m_kind);
            break;
        case TOKEN_HEADING:
            parser.ReadFloat(m_heading);
            break;
        case TOKEN_BODYTEXTURE:
            parser.ReadString(m_bodyTexture);
            break;
        case TOKEN_EFFECT:
            parser.ReadString(m_effectFile);
            break;
        default:
            CGfxObjectType::ReadField(parser, keyId);
            break;
    }
}

void CArrowType::Load(CGraphics& graphics) {
    m_graphics = &graphics;
    m_device = graphics.GetDevice();
    m_textureCache = &graphics.GetTextureHandler();
    // A texture the file does not name is not looked for.
    if (!m_textureFile.empty()) m_headTextureSlot = m_textureCache->LoadTexture(m_textureFile, true, false);
    if (!m_bodyTexture.empty()) m_bodyTextureSlot = m_textureCache->LoadTexture(m_bodyTexture, true, false);
    if (m_effectFile.empty()) return;
    // The file is the cache name: one shared name would hand every arrow type the first file's effect.
    CEffectHandler& effects = graphics.GetEffectHandler();
    m_effectHandle = effects.LoadEffect(m_effectFile, m_effectFile, m_device);
    m_arrowEffect = effects.GetEffect(m_effectHandle);
}

void CArrowType::Unload(CGraphics& graphics) {
    CTextureHandler& textures = graphics.GetTextureHandler();
    if (m_headTextureSlot != -1) textures.ReleaseTexture(m_headTextureSlot);
    if (m_bodyTextureSlot != -1) textures.ReleaseTexture(m_bodyTextureSlot);
    m_headTextureSlot = -1;
    m_bodyTextureSlot = -1;
}
