// CTextSpriteType: reading, the effect and background of the phases, instances.
#include "brennagardlib/gfxtypes/textspritetype.h"

#include "brennagardlib/gfxtypes/textspriteobject.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/script/keytable.h"

// Reads the keys of a text sprite type, binds its effect and makes its instances. Load should come
// before CreateObject, because an instance takes the effect in its constructor and falls back on
// the default when there is none.
CTextSpriteType::CTextSpriteType(CGraphics* graphics) : m_graphics(graphics) {}

CTextSpriteType::CTextSpriteType(const std::string& name, CGraphics* graphics) : m_graphics(graphics) {
    m_name = name;
}

CTextSpriteType::~CTextSpriteType() {
    // Covers a type destroyed without Unload. After Unload the slot is -1 and nothing is released
    // twice.
    if (m_graphics && m_textureSlot >= 0) m_graphics->GetTextureHandler().ReleaseTexture(m_textureSlot);
}

void CTextSpriteType::ReadField(CParser& parser, int keyId) {
    typedef CTextSpriteType T;
    static const CKeyTable<T> KEYS(
        {{TOKEN_NO_OF_FRAMES, KEY_VALUE, [](T& t, CParser& p) { p.ReadUnsigned(t.m_frameCount); }},
         {TOKEN_TEXTURE_FILE, KEY_VALUE, [](T& t, CParser& p) { p.ReadString(t.m_textureFile); }},
         {TOKEN_DEFAULT_ANIMATION_TIME, KEY_VALUE,
          [](T& t, CParser& p) { p.ReadFloat(t.m_defaultAnimationTime); }},
         {TOKEN_EFFECT_FILE, KEY_VALUE, [](T& t, CParser& p) { p.ReadString(t.m_effectFile); }},
         {TOKEN_CLICKSOUND, KEY_VALUE, [](T& t, CParser& p) { p.ReadString(t.m_clickSound); }}},
        {KEY_ANY, [](T& t, CParser& p) { t.CGfxType::ReadField(p, p.GetKeyId()); }});
    // Keys outside the table go to CGfxType::ReadField, which gets the key id from the parser.
    KEYS.Dispatch(*this, parser, keyId);
}

void CTextSpriteType::Load(CGraphics& graphics) {
    m_graphics = &graphics;
    if (!m_effectFile.empty()) {
        CEffectHandler& effects = graphics.GetEffectHandler();
        m_effect = effects.GetEffect(effects.LoadEffect(m_effectFile, "ButtonEffect", graphics.GetDevice()));
    }
    // The slot test keeps a second Load from taking the texture again, so one release matches one
    // load. Without m_noRefCount the instances load the background themselves.
    if (m_noRefCount && !m_textureFile.empty() && m_textureSlot < 0)
        m_textureSlot = graphics.GetTextureHandler().LoadTexture(m_textureFile, true, false);
}

void CTextSpriteType::Unload(CGraphics& graphics) {
    if (m_noRefCount && m_textureSlot >= 0) {
        graphics.GetTextureHandler().ReleaseTexture(m_textureSlot);
        m_textureSlot = -1;
    }
}

CSceneObject2D* CTextSpriteType::CreateObject(uint32_t referenceSize) {
    return new CTextSpriteObject(referenceSize, this);
}
