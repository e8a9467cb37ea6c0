// CGfxType: the common keys, the reference count and the phase loading of graphical types.
#include "brennagardlib/gfxtypes/gfxtype.h"

#include "brennagardlib/script/keytable.h"

CGfxType::CGfxType() = default;
CGfxType::~CGfxType() = default;

// The key table is static: it is built on the first call and shared by every type, so its handlers
// take the instance as an argument. A key that matches no row goes to
// CDefinitionReader::ReadField.
void CGfxType::ReadField(CParser& parser, int keyId) {
    static const CKeyTable<CGfxType> KEYS(
        {{TOKEN_NAME, KEY_VALUE, [](CGfxType& t, CParser& p) { p.ReadString(t.m_name); }},
         {TOKEN_LOAD_TYPE, KEY_VALUE,
          [](CGfxType& t, CParser& p) {
              std::string text;
              // A failed read leaves the earlier phase in place. A text that is read but not known
              // sets phase 0, so "ingame" in lower case gives GFX_LOAD_ALWAYS.
              if (p.ReadString(text)) t.m_loadType = ParseLoadType(text);
          }},
         {TOKEN_NOREFCOUNT, KEY_VALUE, [](CGfxType& t, CParser& p) { p.ReadBool(t.m_noRefCount); }}},
        {KEY_ANY, [](CGfxType& t, CParser& p) { t.CDefinitionReader::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

void CGfxType::Draw(const SGfxDrawArgs&) {}

void CGfxType::AddRef() { ++m_refCount; }

void CGfxType::Release() {
    // A Release without a matching AddRef leaves the count at 0 instead of making it negative.
    if (m_refCount > 0) --m_refCount;
}

void CGfxType::OnLostDevice() {}
void CGfxType::OnResetDevice() {}
CGfx2DType* CGfxType::Get2D() { return nullptr; }
CGfxObjectType* CGfxType::Get3D() { return nullptr; }

bool CGfxType::LoadIfPhase(CGraphics& graphics, int32_t phase) {
    // A type of phase 1 asked with phase 3 is refused, while a type of phase 0 passes for any
    // phase asked. The reference count plays no part.
    if (m_loaded || (m_loadType != GFX_LOAD_ALWAYS && m_loadType != phase)) return false;
    // Loaded is set first: a Load that asks whether its type is loaded sees true.
    m_loaded = true;
    Load(graphics);
    return true;
}

bool CGfxType::UnloadIfPhase(CGraphics& graphics, int32_t phase) {
    if (!m_loaded || (m_loadType != GFX_LOAD_ALWAYS && m_loadType != phase)) return false;
    // The flag is cleared before Unload runs, so IsLoaded already answers false inside it, and a
    // later LoadIfPhase can load the type again.
    m_loaded = false;
    Unload(graphics);
    return true;
}

int32_t CGfxType::ParseLoadType(const std::string& text) {
    if (text == "FRONTEND") return GFX_LOAD_FRONTEND;
    if (text == "BACKEND") return GFX_LOAD_BACKEND;
    if (text == "INGAME") return GFX_LOAD_INGAME;
    return GFX_LOAD_ALWAYS;
}
