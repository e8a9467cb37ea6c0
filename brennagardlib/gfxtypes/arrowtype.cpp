/*
 * Reads an arrow's settings from a script and turns the file names among them into texture slots
 * and an effect. ReadField has to run before Load, which looks only at the names read so far;
 * Unload gives the texture slots back. A slot of -1 means that none is held.
 */
#include "brennagardlib/gfxtypes/arrowtype.h"

#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"

CArrowType::CArrowType(CGraphics* graphics) : m_graphics(graphics) {}

CArrowType::~CArrowType() = default;

void CArrowType::ReadField(CParser& parser, int keyId) {
    typedef CArrowType A;
    // Built once on the first call and shared by all arrow types, which is why each handler
    // receives the object as an argument. Keys outside the table fall to the last handler, which
    // passes them to the base class.
    static const CKeyTable<A> KEYS(
        {{TOKEN_SIZE, KEY_VALUE, [](A& a, CParser& p) { p.ReadFloat(a.m_size); }},
         {TOKEN_END_AT, KEY_VALUE, [](A& a, CParser& p) { p.ReadFloat(a.m_endAt); }},
         {TOKEN_TEXTURE_FILE, KEY_VALUE, [](A& a, CParser& p) { p.ReadString(a.m_textureFile); }},
         {TOKEN_COLOR, KEY_BLOCK, [](A& a, CParser& p) { a.m_color.Read(p); }},
         {TOKEN_COLORTWO, KEY_BLOCK, [](A& a, CParser& p) { a.m_colorTwo.Read(p); }},
         {TOKEN_HEIGHT, KEY_VALUE, [](A& a, CParser& p) { p.ReadFloat(a.m_height); }},
         {TOKEN_TYPE, KEY_VALUE, [](A& a, CParser& p) { p.ReadInt(a.m_kind); }},
         {TOKEN_HEADING, KEY_VALUE, [](A& a, CParser& p) { p.ReadFloat(a.m_heading); }},
         {TOKEN_BODYTEXTURE, KEY_VALUE, [](A& a, CParser& p) { p.ReadString(a.m_bodyTexture); }},
         {TOKEN_EFFECT, KEY_VALUE, [](A& a, CParser& p) { p.ReadString(a.m_effectFile); }}},
        {KEY_ANY, [](A& a, CParser& p) { a.CGfxObjectType::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

void CArrowType::Load(CGraphics& graphics) {
    m_graphics = &graphics;
    m_device = graphics.GetDevice();
    m_textureCache = &graphics.GetTextureHandler();
    // A texture the file does not name is not looked for.
    if (!m_textureFile.empty()) m_headTextureSlot = m_textureCache->LoadTexture(m_textureFile, true, false);
    // Load overwrites the slots without releasing earlier ones, so an Unload belongs between two
    // Loads.
    if (!m_bodyTexture.empty()) m_bodyTextureSlot = m_textureCache->LoadTexture(m_bodyTexture, true, false);
    // Without an effect file, the effect pointer and handle keep the values they had, null and -1
    // on a new type.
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
    // Marks the slots as not held, so a second Unload releases nothing.
    m_headTextureSlot = -1;
    m_bodyTextureSlot = -1;
}
