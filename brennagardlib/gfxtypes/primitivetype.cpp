// CPrimitiveType: reading a primitive type and making its instances.
#include "brennagardlib/gfxtypes/primitivetype.h"

#include "brennagardlib/gfxtypes/primitiveobject.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/texturehandler.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"

namespace {

// Lets a list from the script be shorter than expected: a size of {5} gives width 5 and height 0.
float At(const std::vector<float>& values, size_t index) {
    return index < values.size() ? values[index] : 0.0f;
}

}  // namespace

CPrimitiveType::CPrimitiveType(CGraphics* graphics) : m_graphics(graphics) {}

CPrimitiveType::~CPrimitiveType() = default;

void CPrimitiveType::ReadField(CParser& parser, int keyId) {
    typedef CPrimitiveType T;
    // The table is static, built on the first call and shared by all objects of the type, so its
    // handlers receive their target as t instead of capturing this.
    static const CKeyTable<T> KEYS(
        {{TOKEN_TEXTURE_FILE, KEY_VALUE, [](T& t, CParser& p) { p.ReadString(t.m_textureFile); }},
         {TOKEN_SIZE, KEY_BLOCK, [](T& t, CParser& p) { p.ReadFloatList(t.m_size); }},
         {TOKEN_POSITION, KEY_BLOCK, [](T& t, CParser& p) { p.ReadFloatList(t.m_position); }}},
        {KEY_ANY, [](T& t, CParser& p) { t.CGfxType::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

void CPrimitiveType::Load(CGraphics& graphics) {
    graphics.GetTextureHandler().LoadTexture(m_textureFile, true, false);
}

// The texture is found by its name alone, so the file name must not change between Load and
// Unload.
void CPrimitiveType::Unload(CGraphics& graphics) {
    graphics.GetTextureHandler().ReleaseTextureByName(m_textureFile);
}

CSceneObject3D* CPrimitiveType::CreateObject() {
    // Only the constructor sets the graphics pointer; Load does not store the one it is given. A
    // type made without it returns null here, so callers must check.
    if (!m_graphics) return nullptr;
    return new CPrimitiveObject(this, m_graphics, m_graphics->GetDevice(), m_textureFile,
                                &m_graphics->GetTextureHandler(), At(m_size, 0), At(m_size, 1),
                                At(m_position, 0), At(m_position, 1), At(m_position, 2));
}
