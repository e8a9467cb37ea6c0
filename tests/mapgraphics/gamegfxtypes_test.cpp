// The map's small object types: banners and their entities, flag cloths, projections and province water.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/gfxtypes/gfxtypefactory.h"
#include "brennagardlib/gfxtypes/meshmaterial.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/primitivescontainer.h"
#include "brennagardlib/graphics/sceneobject3d.h"
#include "brennagardlib/graphics/texturehandler.h"
#include "source/mapgraphics/bannertype.h"
#include "source/mapgraphics/flagtype.h"
#include "source/mapgraphics/gamegfxtypes.h"
#include "source/mapgraphics/mapflagentity.h"
#include "source/mapgraphics/projectiontype.h"
#include "source/mapgraphics/provincewatertype.h"
#include "tests/gfxtypes/typetestgraphics.h"

namespace {

// A model type with one material whose texture slot the banner replaces; its instances count their
// shows and record their values and titles.
class CPartType : public CGfxObjectType {
public:
    // The list points at the object's own m_material, so a copy of this type would still point
    // into the original.
    explicit CPartType(CGraphics*) { m_materials.push_back(&m_material); }
    void Load(CGraphics&) override {}
    void Unload(CGraphics&) override {}
    std::vector<CMeshMaterial*>* GetMeshList() override { return &m_materials; }
    CMeshMaterial m_material;
    std::vector<CMeshMaterial*> m_materials;
};
// Gives a fixed answer to TakeTitle and counts the calls, which lets a test see whether a part was
// asked at all and not just what came out.
class CTitlePart : public CGfxObject3D, public CTitleBearer {
public:
    explicit CTitlePart(CGfxObjectType* type, bool takes) : CGfxObject3D(type), m_takes(takes) {}
    bool TakeTitle(const CTitle*) override {
        ++m_asked;
        return m_takes;
    }
    bool m_takes;
    int m_asked = 0;
};

// Registers the game's types in the graphics object's factory and lets CPartType answer for
// meshType, so banners can name parts without model files.
class GameGfxTypesTest : public TypeTestGraphics {
protected:
    void SetUp() override {
        TypeTestGraphics::SetUp();
        CGfxTypeFactory& factory = m_graphics->GetGfxTypeFactory();
        RegisterGameGfxTypes(factory);
        factory.Register(TOKEN_MESH_TYPE,
                         [](CGraphics& g) -> CDefinitionReader* { return new CPartType(&g); });
    }
    // Types are loaded straight after reading, since the tests look at what Load builds, such as
    // vertex buffers and texture slots.
    void ReadGfx(const std::string& text) {
        m_graphics->ReadGfx(*TextParser(text));
        m_graphics->LoadAllTypes();
    }
    // Gives null both for an unknown name and for a type of another class, so a check against null
    // covers the two.
    template <typename T>
    T* Find(const std::string& name) const {
        return dynamic_cast<T*>(m_graphics->FindObjectType(name));
    }
};

TEST_F(GameGfxTypesTest, BannerShowsHidesAndMovesBothPartsAndCountsOneUsePerShownEntity) {
    ReadGfx(
        "objectTypes = { meshType = { name = \"pole\" } meshType = { name = \"cloth\" }"
        " BannerType = { name = \"banner\" polefile = \"pole\" flagfile = \"cloth\" } }");
    CBannerType* banner = Find<CBannerType>("banner");
    ASSERT_NE(banner, nullptr);
    std::unique_ptr<CSceneObject3D> object(banner->CreateObject());
    auto* entity = dynamic_cast<CMapFlagEntity*>(object.get());
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->GetPole()->GetGfxType(), m_graphics->FindObjectType("pole"));
    EXPECT_EQ(entity->GetFlag()->GetGfxType(), m_graphics->FindObjectType("cloth"));

    entity->Show();
    // A repeated Show must not count again, or the single use given back by Hide would leave the
    // banner at 1; the repeated Hide likewise must not take it to -1.
    entity->Show();
    EXPECT_EQ(banner->GetRefCount(), 1);
    EXPECT_TRUE(entity->GetPole()->IsShown());
    EXPECT_TRUE(entity->GetFlag()->IsShown());
    entity->Hide();
    entity->Hide();
    EXPECT_EQ(banner->GetRefCount(), 0);
    EXPECT_FALSE(entity->GetFlag()->IsShown());

    // Both parts hang under the parent and follow the entity's transform.
    CSceneObject3D parent;
    // The parts become siblings of the entity under the parent, not its children, so the entity
    // has to hand its own transform on to them.
    entity->AttachTo(&parent);
    EXPECT_EQ(entity->GetPole()->GetParent(), &parent);
    EXPECT_EQ(entity->GetFlag()->GetParent(), &parent);
    entity->SetPosition3D(CVector3(3.0f, 1.0f, 7.0f));
    for (CSceneObject* part : {entity->GetPole(), entity->GetFlag()}) {
        // Row 3 of the matrix holds the translation: x in column 0, z in column 2.
        EXPECT_FLOAT_EQ(part->GetLocalMatrix().m[3][0], 3.0f);
        EXPECT_FLOAT_EQ(part->GetLocalMatrix().m[3][2], 7.0f);
        EXPECT_FLOAT_EQ(part->GetWorldMatrix().m[3][0], entity->GetWorldMatrix().m[3][0]);
    }
    // A shown entity destroyed gives its use back.
    entity->Show();
    // The entity must go here while its parent still exists: parent is declared after object and
    // would otherwise be destroyed first.
    object.reset();
    EXPECT_EQ(banner->GetRefCount(), 0);
}

TEST_F(GameGfxTypesTest, BannerFlagShowsTheAtlasRegisteredUnderItsOwnName) {
    ReadGfx(
        "objectTypes = { meshType = { name = \"pole\" } meshType = { name = \"cloth\" }"
        " BannerType = { name = \"banner\" polefile = \"pole\" flagfile = \"cloth\" }"
        " BannerType = { name = \"broken\" polefile = \"pole\" flagfile = \"nothing\" } }");
    CTextureHandler& textures = m_graphics->GetTextureHandler();
    // The atlas registers itself as "flagmap0": the flag takes it, with a reference of its own.
    const int32_t atlas = textures.AddTexture("flagmap0", nullptr, STextureSize());
    // The types were loaded before the atlas was added, so the flag can find it no earlier than
    // when an entity is created.
    std::unique_ptr<CSceneObject3D> first(Find<CBannerType>("banner")->CreateObject());
    std::unique_ptr<CSceneObject3D> second(Find<CBannerType>("banner")->CreateObject());
    CPartType* cloth = Find<CPartType>("cloth");
    EXPECT_EQ(cloth->m_material.GetTextureSlot(0), atlas);
    // One reference is the atlas's own from AddTexture and one is the flag's; the second entity
    // adds none, or the count would be 3.
    EXPECT_EQ(textures.GetReferenceCount(atlas), 2);
    // The pole's material is left alone: -1 means no texture.
    EXPECT_EQ(Find<CPartType>("pole")->m_material.GetTextureSlot(0), -1);

    // A missing part type makes no entity, logged once.
    EXPECT_EQ(Find<CBannerType>("broken")->CreateObject(), nullptr);
    EXPECT_EQ(Find<CBannerType>("broken")->CreateObject(), nullptr);
    EXPECT_EQ(LinesWith("Banner type broken"), 1);
}

TEST_F(GameGfxTypesTest, TitleGoesToTheFlagFirstThenToThePole) {
    // Both types are declared outside the loop so that they outlive the entities and parts that
    // point at them.
    CPartType type(m_graphics.get());
    CBannerType banner(m_graphics.get());
    struct SCase {
        bool flagTakes, poleTakes, taken;
        int poleAsked;
    } const CASES[] = {{true, true, true, 0}, {false, true, true, 1}, {false, false, false, 1}};
    // With {false, true, true, 1} the flag refuses, the pole is asked once and takes the title, so
    // the entity answers true. In the first case the flag takes it and the pole is not asked.
    for (const SCase& c : CASES) {
        auto* pole = new CTitlePart(&type, c.poleTakes);
        auto* flag = new CTitlePart(&type, c.flagTakes);
        CMapFlagEntity entity(m_graphics.get(), &banner, pole, flag);
        // A null title is enough here, as the parts ignore the pointer.
        EXPECT_EQ(entity.TakeTitle(nullptr), c.taken);
        EXPECT_EQ(flag->m_asked, 1);
        EXPECT_EQ(pole->m_asked, c.poleAsked);
    }
}

TEST_F(GameGfxTypesTest, FlagClothIsTwoRowsOfFortyVerticesAtTheHeightsOfItsSize) {
    ReadGfx(
        "objectTypes = { flagType = { name = \"plain\" } flagType = { name = \"wide\" size = { x = 6 y = 2 } "
        "} }");
    CFlagType* plain = Find<CFlagType>("plain");
    ASSERT_NE(plain, nullptr);
    // Unlike the other types tested here, a flag type makes no scene object of its own; it just
    // holds the cloth.
    EXPECT_EQ(plain->CreateObject(), nullptr);
    // Two rows of 40 give 80 vertices; the 39 quads between them give 39 x 2 = 78 triangles.
    EXPECT_EQ(plain->GetVertexCount(), 80);
    EXPECT_EQ(plain->GetTriangleCount(), 78);
    EXPECT_NE(plain->GetCloth().GetVertexBuffer(), nullptr);
    EXPECT_EQ(plain->GetCloth().GetPrimitiveCount(), 78);

    CFlagType::SVertex v[CFlagType::VERTEX_COUNT];
    // Vertices 0 to 39 are the lower row and 40 to 79 the upper one. For height 3 they lie at
    // 1.625 and 3.875, which is 2.25 or three quarters of the height apart, and the texture's v
    // runs from 1 below to 0 above.
    CFlagType::BuildVertices(4.0f, 3.0f, v);
    EXPECT_FLOAT_EQ(v[0].y, 1.625f);
    EXPECT_FLOAT_EQ(v[40].y, 3.875f);
    EXPECT_FLOAT_EQ(v[39].x, 4.0f);
    EXPECT_EQ(v[0].diffuse, 0u);
    EXPECT_EQ(v[39].diffuse, 255u);
    EXPECT_EQ(v[20].diffuse, 67u);  // (20/39)^2 x 255 = 67.06
    EXPECT_FLOAT_EQ(v[40].v, 0.0f);
    EXPECT_FLOAT_EQ(v[0].v, 1.0f);
    EXPECT_FLOAT_EQ(Find<CFlagType>("wide")->GetWidth(), 6.0f);

    uint16_t indices[CFlagType::INDEX_COUNT];
    CFlagType::BuildIndices(indices);
    // The last of the 39 quads starts at index 38 x 6 = 228. Its two triangles share the diagonal
    // from 39 in the lower row to 78 in the upper one.
    const uint16_t last[6] = {78, 38, 39, 39, 79, 78};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(indices[228 + i], last[i]);

    m_graphics->UnloadTypesOfPhase(0);
    // Unload drops the buffers and sets the counts back to 0, but the type object itself stays and
    // can still be asked.
    plain->Unload(*m_graphics);
    EXPECT_EQ(plain->GetVertexCount(), 0);
    EXPECT_EQ(plain->GetCloth().GetVertexBuffer(), nullptr);
}

TEST_F(GameGfxTypesTest, ProjectionKeepsItsParametersAndGivesItsTextureBackOnce) {
    // The pixel data is 4 x 4 pixels of four bytes each, 64 bytes after the header.
    Write("ring.dds", texturefiles::DdsHeader(4, 4, 0, "") + std::string(64, '\0'));
    const std::string texture = (m_directory / "ring.dds").string();
    ReadGfx(
        "objectTypes = { projectionType = { name = \"bare\" }"
        " projectionType = { name = \"ring\" textureFile = \"" +
        texture +
        "\" additative = yes pulsating = yes expanding = 2 size = 5 pulseLowest = 0.2 pulseSpeed = 1"
        " spin = 0.5 duration = 4 fadeout = 1.5 } }");
    CProjectionType* bare = Find<CProjectionType>("bare");
    ASSERT_NE(bare, nullptr);
    EXPECT_FLOAT_EQ(bare->GetSize(), 1.0f);
    EXPECT_FLOAT_EQ(bare->GetPulseLowest(), 0.4f);
    EXPECT_FLOAT_EQ(bare->GetPulseSpeed(), 3.0f);
    EXPECT_FALSE(bare->IsAdditative());
    EXPECT_FALSE(bare->IsPulsating());
    // One sum checks that the four parameters left out of the script start at 0.
    EXPECT_FLOAT_EQ(bare->GetExpanding() + bare->GetSpin() + bare->GetDuration() + bare->GetFadeout(), 0.0f);

    CProjectionType* ring = Find<CProjectionType>("ring");
    EXPECT_TRUE(ring->IsAdditative());
    EXPECT_TRUE(ring->IsPulsating());
    EXPECT_FLOAT_EQ(ring->GetFadeout(), 1.5f);
    EXPECT_FLOAT_EQ(ring->GetSpin(), 0.5f);
    const int32_t slot = ring->GetTextureSlot();
    ASSERT_GE(slot, 0);
    CTextureHandler& textures = m_graphics->GetTextureHandler();
    // The path must be the same string as in the script to reach the same slot. This second
    // reference also keeps the texture present, so the count can still be read after the type has
    // let go.
    textures.LoadTexture(texture, true, false);  // another holder of the same texture
    EXPECT_EQ(textures.GetReferenceCount(slot), 2);
    ring->Unload(*m_graphics);
    // The first Unload takes the count from 2 to 1 and sets the slot to -1; the second finds no
    // slot and must not take the other holder's reference.
    ring->Unload(*m_graphics);
    EXPECT_EQ(textures.GetReferenceCount(slot), 1);
    EXPECT_EQ(ring->GetTextureSlot(), -1);
}

TEST_F(GameGfxTypesTest, ProvinceWaterIsOneQuadDrawnForEachInstance) {
    ReadGfx("objectTypes = { provinceWaterType = { name = \"lake\" } provinceType = { name = \"land\" } }");
    auto* lake = Find<CProvinceWaterType>("lake");
    ASSERT_NE(lake, nullptr);
    // The quad belongs to the type and its four corners make two triangles; instances bring no
    // geometry of their own.
    EXPECT_EQ(lake->GetQuad().GetVertexCount(), 4);
    EXPECT_EQ(lake->GetQuad().GetPrimitiveCount(), 2);
    std::unique_ptr<CSceneObject3D> water(lake->CreateObject());
    // Looked up by the base class, since all that matters for land is that its type makes an
    // instance.
    std::unique_ptr<CSceneObject3D> land(Find<CGfxObjectType>("land")->CreateObject());
    EXPECT_NE(water, nullptr);
    EXPECT_NE(land, nullptr);
    lake->Unload(*m_graphics);
    EXPECT_EQ(lake->GetQuad().GetVertexBuffer(), nullptr);
}

}  // namespace
