// CPanelType: reading a panel type and making its instances.
#include "brennagardlib/gfxtypes/paneltype.h"

#include "brennagardlib/gfxtypes/panelobject.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/texturehandler.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"

CPanelType::CPanelType(CGraphics* graphics) : m_graphics(graphics) {}

CPanelType::~CPanelType() = default;

void CPanelType::ReadField(CParser& parser, int keyId) {
    typedef CPanelType T;
    // The table is built once and shared by all panel types. The fallback names CGfxType
    // explicitly because a plain virtual call would come straight back to this method.
    static const CKeyTable<T> KEYS(
        {{TOKEN_TEXTURE_FILE, KEY_VALUE, [](T& t, CParser& p) { p.ReadString(t.m_textureFile); }}},
        {KEY_ANY, [](T& t, CParser& p) { t.CGfxType::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

void CPanelType::Load(CGraphics& graphics) {
    graphics.GetTextureHandler().LoadTexture(m_textureFile, true, false);
}

// Pairs with Load by name, so m_textureFile must not change in between.
void CPanelType::Unload(CGraphics& graphics) {
    graphics.GetTextureHandler().ReleaseTextureByName(m_textureFile);
}

CSceneObject3D* CPanelType::CreateObject() {
    // Load does not store its graphics object, so a type constructed without one yields null even
    // after loading.
    if (!m_graphics) return nullptr;
    return new CPanelObject(this, m_graphics, m_textureFile, &m_graphics->GetTextureHandler());
}
