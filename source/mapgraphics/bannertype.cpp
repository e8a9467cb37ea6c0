// CBannerType: reading the two part names and making banners.
#include "source/mapgraphics/bannertype.h"

#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/gfxtypes/meshmaterial.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/sceneobject3d.h"
#include "brennagardlib/graphics/texturehandler.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "source/mapgraphics/mapflagentity.h"

namespace {

const char* const SOURCE = "bannertype";

// A new instance of the named object type, or null.
CSceneObject* CreatePart(CGraphics* graphics, const std::string& name) {
    CGfxType* type = graphics != nullptr ? graphics->FindObjectType(name) : nullptr;
    CGfxObjectType* type3D = type != nullptr ? type->Get3D() : nullptr;
    return type3D != nullptr ? type3D->CreateObject() : nullptr;
}

}  // namespace

CBannerType::CBannerType(CGraphics* graphics)
    : m_graphics(graphics), m_effects(graphics != nullptr ? &graphics->GetEffectHandler() : nullptr) {}

CBannerType::~CBannerType() = default;

void CBannerType::ReadField(CParser& parser, int keyId) {
    typedef CBannerType B;
    static const CKeyTable<B> KEYS(
        {{TOKEN_POLEFILE, KEY_VALUE, [](B& t, CParser& p) { p.ReadString(t.m_poleFile); }},
         {TOKEN_FLAGFILE, KEY_VALUE, [](B& t, CParser& p) { p.ReadString(t.m_flagFile); }}},
        {KEY_ANY, [](B& t, CParser& p) { t.CGfxObjectType::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

void CBannerType::Load(CGraphics& graphics) { m_graphics = &graphics; }

void CBannerType::Unload(CGraphics&) {}

const char* CBannerType::FindAtlasName(const CTextureHandler& textures) {
    // The atlas registers itself as "flagmap0"; a texture registered as "flagmap" (a modder's own) wins.
    if (textures.GetSlot("flagmap") >= 0) return "flagmap";
    return textures.GetSlot("flagmap0") >= 0 ? "flagmap0" : nullptr;
}

CSceneObject3D* CBannerType::CreateObject() {
    CSceneObject* pole = CreatePart(m_graphics, m_poleFile);
    CSceneObject* flag = pole != nullptr ? CreatePart(m_graphics, m_flagFile) : nullptr;
    if (pole == nullptr || flag == nullptr) {
        if (!m_reported) {
            Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
                << "Banner type " << m_name << ": no instance of pole \"" << m_poleFile << "\" or flag \""
                << m_flagFile << "\"" << std::endl;
            m_reported = true;
        }
        delete pole;
        return nullptr;
    }
    // The flag's first material shows the atlas. It holds one cache reference of the texture, which it
    // gives back when released, in place of the one it had.
    if (std::vector<CMeshMaterial*>* materials = flag->GetMeshList()) {
        CTextureHandler& textures = m_graphics->GetTextureHandler();
        const char* name = FindAtlasName(textures);
        const int32_t slot = name != nullptr ? textures.GetSlot(name) : -1;
        if (!materials->empty() && slot >= 0 && materials->front()->GetTextureSlot(0) != slot) {
            CMeshMaterial* material = materials->front();
            const int32_t old = material->GetTextureSlot(0);
            material->SetTextureSlot(0, textures.LoadTexture(name, false, false));
            if (old >= 0) textures.ReleaseTexture(old);
        }
    }
    return new CMapFlagEntity(m_graphics, this, pole, flag);
}
