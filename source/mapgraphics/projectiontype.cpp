// CProjectionType: reading the projection's parameters, loading its texture and effect.
#include "source/mapgraphics/projectiontype.h"

#include "brennagardlib/graphics/effecthandler.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/texturehandler.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"

CProjectionType::CProjectionType(CGraphics* graphics) : m_graphics(graphics) {}

CProjectionType::~CProjectionType() {
    // A type destroyed while loaded gives its texture reference back as Unload would.
    if (m_textureSlot >= 0 && m_textureCache != nullptr) m_textureCache->ReleaseTexture(m_textureSlot);
}

void CProjectionType::ReadField(CParser& parser, int keyId) {
    typedef CProjectionType P;
    // A key that the script leaves out keeps the default from the class, such as 1.0 for size and
    // 0.4 for pulseLowest. Keys not listed here fall through to the base type's reader.
    static const CKeyTable<P> KEYS(
        {{TOKEN_TEXTURE_FILE, KEY_VALUE, [](P& t, CParser& p) { p.ReadString(t.m_textureFile); }},
         {TOKEN_ADDITATIVE, KEY_VALUE, [](P& t, CParser& p) { p.ReadBool(t.m_additative); }},
         {TOKEN_PULSATING, KEY_VALUE, [](P& t, CParser& p) { p.ReadBool(t.m_pulsating); }},
         {TOKEN_EXPANDING, KEY_VALUE, [](P& t, CParser& p) { p.ReadFloat(t.m_expanding); }},
         {TOKEN_SIZE, KEY_VALUE, [](P& t, CParser& p) { p.ReadFloat(t.m_size); }},
         {TOKEN_PULSE_LOWEST, KEY_VALUE, [](P& t, CParser& p) { p.ReadFloat(t.m_pulseLowest); }},
         {TOKEN_PULSE_SPEED, KEY_VALUE, [](P& t, CParser& p) { p.ReadFloat(t.m_pulseSpeed); }},
         {TOKEN_SPIN, KEY_VALUE, [](P& t, CParser& p) { p.ReadFloat(t.m_spin); }},
         {TOKEN_DURATION, KEY_VALUE, [](P& t, CParser& p) { p.ReadFloat(t.m_duration); }},
         {TOKEN_FADEOUT, KEY_VALUE, [](P& t, CParser& p) { p.ReadFloat(t.m_fadeout); }}},
        {KEY_ANY, [](P& t, CParser& p) { t.CGfxObjectType::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

void CProjectionType::Load(CGraphics& graphics) {
    m_graphics = &graphics;
    // The cache is remembered because the destructor gets no CGraphics to ask for it.
    m_textureCache = &graphics.GetTextureHandler();
    // The slot is overwritten without releasing the old one, so each Load needs an Unload before
    // the next. The texture file must have been read by then.
    m_textureSlot = m_textureCache->LoadTexture(m_textureFile, true, false);
    m_effectHandle = graphics.GetEffectHandler().LoadEffect(EFFECT_FILE, EFFECT_NAME, graphics.GetDevice());
}

void CProjectionType::Unload(CGraphics& graphics) {
    if (m_textureSlot >= 0) graphics.GetTextureHandler().ReleaseTexture(m_textureSlot);
    // The -1 marks the reference as given back, which keeps both a second Unload and the
    // destructor from releasing it again. The effect handle is left as it is.
    m_textureSlot = -1;
}
