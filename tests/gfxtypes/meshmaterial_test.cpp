// Mesh materials: their textures and normal-map twins, the effect parameters they bind and set, the tint
// around their draws, and the texture slots they give back.
#include "brennagardlib/gfxtypes/meshmaterial.h"

#include <memory>

#include "brennagardlib/core/color.h"
#include "brennagardlib/graphics/effecthandler.h"
#include "brennagardlib/graphics/sceneconstants.h"
#include "brennagardlib/graphics/texturehandler.h"
#include "brennagardlib/graphics/xfilereader.h"
#include "brennagardlib/graphics/xmesh.h"
#include "tests/gfxtypes/typetestgraphics.h"

using namespace platform;

namespace {

// An effect declaring some of the engine's parameters (not "Emissive", "tex2" or "WorldMatrix").
const char* const MESH_EFFECT =
    "@parameter vec4 CameraPosition\n@parameter vec4 LightDirection\n@parameter vec4 LightColor\n"
    "@parameter vec4 LightAmbient\n@parameter float FogStart\n@parameter float FogEnd\n"
    "@parameter vec4 HighAmbient\n@parameter vec4 Ambient\n@parameter vec4 Specular\n"
    "@parameter vec4 Diffuse\n@parameter float Power\n@parameter mat4 ViewMatrix\n"
    "@parameter mat4 ProjectionMatrix\n@parameter mat4 WorldViewProjectionMatrix\n"
    "@parameter mat4 WorldViewMatrix\n@parameter sampler2D tex0\n@parameter sampler2D tex1\n"
    "@parameter vec4 BlendColor\n"
    "@technique Lit\n@pass\n@vertex\nvoid main() { gl_Position = vec4(inPosition.xyz, 1.0); }\n"
    "@fragment\nvoid main() { outColor = Diffuse; }\n"
    "@technique Plain\n@pass\n@vertex\nvoid main() { gl_Position = vec4(inPosition.xyz, 1.0); }\n"
    "@fragment\nvoid main() { outColor = vec4(1.0); }\n"
    "@pass\n@vertex\nvoid main() { gl_Position = vec4(inPosition.xyz, 1.0); }\n"
    "@fragment\nvoid main() { outColor = vec4(0.5); }\n";

// Two triangles of material 1 before one of material 0: the index buffer holds subset 0's run first.
SXMeshData TwoMaterialQuad() {
    SXMeshData data;
    // The corners of a unit square at z = 0; the indices below refer to them by their position in
    // this list.
    const float corners[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    for (const auto& corner : corners) {
        SXVertex vertex;
        for (int i = 0; i < 3; ++i) vertex.position[i] = corner[i];
        data.vertices.push_back(vertex);
    }
    // Three indices to a triangle: (0,2,1) and (1,2,3) have material 1, (0,1,3) has material 0.
    // Grouped by material, subset 0 becomes one triangle starting at index 0 and subset 1 two
    // triangles starting at index 3, which are the numbers the draw checks below rely on.
    data.indices = {0, 2, 1, 1, 2, 3, 0, 1, 3};
    data.triangleMaterials = {1, 1, 0};
    // The numbers in triangleMaterials, 0 and 1, index this array, so it needs two entries; their
    // contents stay at the defaults, as the tests pass their own SXMaterial.
    data.materials.resize(2);
    return data;
}

// Gives each test a two-subset mesh and a loaded effect on the fixture's device, from which it
// builds its materials. The mesh is owned here; the effect belongs to the effect handler and is
// only pointed to.
class MeshMaterialTest : public TypeTestGraphics {
protected:
    void SetUp() override {
        // The base class comes first, because the mesh and the effect are made on the device of
        // its graphics object.
        TypeTestGraphics::SetUp();
        m_mesh.reset(CXMesh::Create(m_graphics->GetDevice(), TwoMaterialQuad()));
        ASSERT_NE(m_mesh, nullptr);
        const std::string effectPath = Write("mesh.fx", MESH_EFFECT);
        // Materials take both the effect and its handle, so the fixture keeps the two together.
        m_handle = Effects().LoadEffect(effectPath, "mesh", m_graphics->GetDevice());
        m_effect = Effects().GetEffect(m_handle);
        ASSERT_NE(m_effect, nullptr) << (m_lines.empty() ? "" : m_lines.back().m_text);
    }
    void TearDown() override {
        // The mesh was made on the device, so it is freed while the device still exists.
        m_mesh.reset();
        TypeTestGraphics::TearDown();
    }
    CEffectHandler& Effects() { return m_graphics->GetEffectHandler(); }
    CTextureHandler& Textures() { return m_graphics->GetTextureHandler(); }
    std::vector<float> Floats(const char* name, uint32_t count) const {
        // A component that GetFloats leaves unwritten stays -99, which cannot be mistaken for an
        // expected zero.
        std::vector<float> values(count, -99.0f);
        m_effect->GetFloats(name, values.data(), count);
        return values;
    }
    // Ends in a slash, so a file name can be appended directly, as the slot lookups do.
    std::string Folder() const { return m_directory.string() + "/"; }

    std::unique_ptr<CXMesh> m_mesh;
    int32_t m_handle = 0;
    CRenderEffect* m_effect = nullptr;
};

TEST_F(MeshMaterialTest, TheNormalMapReplacesTheLastFiveLettersBeforeTheExtension) {
    const struct {
        const char* path;
        const char* normal;
    } cases[] = {
        {"gfx/models/torii_color.tga", "gfx/models/torii_normal.tga"},
        {"c:\\art\\wood_color.dds", "c:\\art\\wood_normal.dds"},
        {"abcdefghi", "normalfghi"},  // exactly nine: all of it is replaced but the last four
        {"x.tga", "xnormal.tga"},     // shorter: the stem is the path without its extension
        {"ab", "normalab"},
        {"", "normal"},
    };
    // The cut goes by length and does not look for a dot. In "gfx/models/torii_color.tga" the last
    // nine characters, "color.tga", give way to "normal" and the last four, ".tga". With fewer
    // than nine characters only the last four are split off, so "x.tga" becomes "x" + "normal" +
    // ".tga"; a path of four or fewer has nothing left in front.
    for (const auto& c : cases) EXPECT_EQ(CMeshMaterial::NormalMapPath(c.path), c.normal) << c.path;
}

TEST_F(MeshMaterialTest, AnEffectMaterialLoadsItsTextureAndNormalMapFromTheFileOrTheFolder) {
    WriteSolidDds("wood_color.dds", 4, 4, "DXT1");
    WriteSolidDds("wood_normal.dds", 4, 4, "DXT1");
    SXMaterial file;
    // Only one component of each colour is set, so the checks below also show the defaults of
    // SXMaterial: 1 for the rest of the diffuse colour and 0 for the rest of the specular one.
    file.diffuse[0] = 0.5f;
    file.specular[2] = 0.25f;
    file.power = 12.0f;
    // Not a file from the working folder: found in the mesh's folder.
    file.texture = "wood_color.dds";
    CMeshMaterial inFolder(m_graphics->GetDevice(), m_mesh.get(), 0, file, &Textures(), m_effect, m_handle,
                           Folder());
    // Comparing with the slot of the full path tells which file was loaded, not merely that one
    // was.
    EXPECT_EQ(inFolder.GetTextureSlot(0), Textures().GetSlot(Folder() + "wood_color.dds"));
    EXPECT_EQ(inFolder.GetTextureSlot(1), Textures().GetSlot(Folder() + "wood_normal.dds"));
    // A path that is not loaded has slot -1, so the two equalities above would also hold if
    // nothing had been loaded.
    EXPECT_NE(inFolder.GetTextureSlot(0), -1);
    EXPECT_NE(inFolder.GetTextureSlot(1), -1);
    // The constructor alone binds the textures to the effect; no Apply has run yet.
    EXPECT_EQ(m_effect->GetTextureParameter("tex0"), Textures().GetTexture(inFolder.GetTextureSlot(0)));
    EXPECT_EQ(m_effect->GetTextureParameter("tex1"), Textures().GetTexture(inFolder.GetTextureSlot(1)));
    // The colours the effect declares take the material's.
    EXPECT_EQ(Floats("Diffuse", 4), (std::vector<float>{0.5f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(Floats("Specular", 4), (std::vector<float>{0.0f, 0.0f, 0.25f, 0.0f}));
    // No technique was asked for, and the material takes "Lit", which the effect declares first.
    EXPECT_EQ(inFolder.GetTechnique(), "Lit");
    EXPECT_TRUE(inFolder.HasParameter(CMeshMaterial::PARAM_TEX1));
    EXPECT_FALSE(inFolder.HasParameter(CMeshMaterial::PARAM_EMISSIVE));
    EXPECT_FALSE(inFolder.HasParameter(CMeshMaterial::PARAM_WORLD_MATRIX));

    // A path naming an existing file is taken as it stands, whatever the folder.
    file.texture = Folder() + "wood_color.dds";
    CMeshMaterial asGiven(m_graphics->GetDevice(), m_mesh.get(), 1, file, &Textures(), m_effect, m_handle,
                          "elsewhere/");
    EXPECT_EQ(asGiven.GetTextureSlot(0), inFolder.GetTextureSlot(0));
    EXPECT_EQ(asGiven.GetTextureSlot(1), inFolder.GetTextureSlot(1));
    // Serial ids count up by one for each material made. The mesh types' tests use the id as the
    // index into the graphics object's material list.
    EXPECT_EQ(asGiven.GetSerialId(), inFolder.GetSerialId() + 1);

    // Without an effect only the texture is taken, no normal map.
    CMeshMaterial fixed(m_graphics->GetDevice(), m_mesh.get(), 0, file, &Textures(), "elsewhere/");
    EXPECT_EQ(fixed.GetTextureSlot(0), inFolder.GetTextureSlot(0));
    // -1 marks an empty texture slot, and in the next check the lack of an effect.
    EXPECT_EQ(fixed.GetTextureSlot(1), -1);
    EXPECT_EQ(fixed.GetEffectHandle(), -1);
    EXPECT_EQ(fixed.GetTechnique(), "");

    // Every reference taken is given back once: the slots are free when all three are released.
    const int32_t slot = inFolder.GetTextureSlot(0);
    // Loading a path again gives the same slot and adds a reference, so three materials with one
    // texture make three.
    EXPECT_EQ(Textures().GetReferenceCount(slot), 3);
    // The second Release has to find nothing left to give back: six decrements against three
    // references would spoil the count for other users of the slot.
    for (CMeshMaterial* material : {&inFolder, &asGiven, &fixed}) {
        material->Release();
        material->Release();
    }
    EXPECT_EQ(Textures().GetReferenceCount(slot), 0);
    // With the last reference gone the path is no longer found at all.
    EXPECT_EQ(Textures().GetSlot(Folder() + "wood_normal.dds"), -1);
}

TEST_F(MeshMaterialTest, AFifthTextureSlotIsNeitherWrittenNorGivenBack) {
    WriteSolidDds("a.dds", 4, 4, "DXT1");
    SXMaterial file;
    CMeshMaterial material(m_graphics->GetDevice(), m_mesh.get(), 0, file, &Textures(), Folder());
    // This load is the test's own reference, kept apart from the material's four so that the slot
    // stays in use after the release.
    const int32_t slot = Textures().LoadTexture(Folder() + "a.dds", true, false);
    for (int32_t k = 0; k < 4; ++k)
        material.SetTextureSlot(k, Textures().LoadTexture(Folder() + "a.dds", 1, 0));
    // Slots run from 0 to 3. The number 77 was not loaded by this test, so storing it would make
    // Release give back a reference that was not taken.
    material.SetTextureSlot(4, 77);
    material.SetTextureSlot(-1, 77);
    for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(material.GetTextureSlot(k), slot);
    EXPECT_EQ(material.GetTextureSlot(4), -1);
    // One reference from the test's own load and four from the loop. SetTextureSlot adds none and
    // takes over the one behind the slot it is given, so Release brings five down to one.
    EXPECT_EQ(Textures().GetReferenceCount(slot), 5);
    material.Release();
    EXPECT_EQ(Textures().GetReferenceCount(slot), 1);
}

TEST_F(MeshMaterialTest, ApplySetsEveryDeclaredParameterAndDrawsTheSubsetInEachPass) {
    SXMaterial file;
    file.ambient[1] = 0.5f;
    file.power = 8.0f;
    CMeshMaterial material(m_graphics->GetDevice(), m_mesh.get(), 1, file, &Textures(), m_effect, m_handle,
                           Folder());
    // The colour is packed as alpha, red, green, blue: 0x80 is 128/255, 0xFF is 1, 0x00 is 0 and
    // 0x33 is 51/255 = 0.2. The effect receives it with red first and alpha last.
    material.SetHighAmbientColor(0x80FF0033u);
    CSceneConstants constants;
    // A translation and a scaling do not commute, so a product formed in the wrong order would
    // differ from the expected one.
    constants.world = CMatrix44::Translation(1.0f, 2.0f, 3.0f);
    constants.view = CMatrix44::Scaling(2.0f, 2.0f, 2.0f);
    constants.projection = CMatrix44::RotationZ(0.5f);
    // One component of each light vector is set, so a mix-up between vectors or components shows;
    // the fourth is expected to reach the effect as 1.
    constants.lightDirection[1] = -1.0f;
    constants.lightDiffuse[0] = 0.75f;
    constants.lightAmbient[2] = 0.25f;
    constants.fogStart = 10.0f;
    constants.fogEnd = 90.0f;
    const CColor white(1.0f, 1.0f, 1.0f, 1.0f);
    Device().ClearDraws();
    // Apply is given no technique and draws with the one the effect currently has, so the choice
    // has to come first.
    material.SelectTechnique();
    material.Apply(m_graphics.get(), m_graphics->GetDevice(), Textures(), constants, white, 0);

    EXPECT_EQ(Floats("LightDirection", 4), (std::vector<float>{0.0f, -1.0f, 0.0f, 1.0f}));
    EXPECT_EQ(Floats("LightColor", 4), (std::vector<float>{0.75f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(Floats("LightAmbient", 4), (std::vector<float>{0.0f, 0.0f, 0.25f, 1.0f}));
    EXPECT_EQ(Floats("FogStart", 1)[0], 10.0f);
    EXPECT_EQ(Floats("FogEnd", 1)[0], 90.0f);
    EXPECT_EQ(Floats("HighAmbient", 4), (std::vector<float>{1.0f, 0.0f, 0.2f, 128.0f / 255.0f}));
    EXPECT_EQ(Floats("Ambient", 4), (std::vector<float>{0.0f, 0.5f, 0.0f, 0.0f}));
    EXPECT_EQ(Floats("Power", 1)[0], 8.0f);
    EXPECT_EQ(Floats("BlendColor", 4), (std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f}));
    // Compared exactly and not within a tolerance, so Apply has to multiply in this order: world,
    // then view, then projection.
    const CMatrix44 wvp = constants.world * constants.view * constants.projection;
    const CMatrix44 wv = constants.world * constants.view;
    EXPECT_EQ(Floats("WorldViewProjectionMatrix", 16), std::vector<float>(&wvp.m[0][0], &wvp.m[0][0] + 16));
    EXPECT_EQ(Floats("WorldViewMatrix", 16), std::vector<float>(&wv.m[0][0], &wv.m[0][0] + 16));
    EXPECT_EQ(Floats("ProjectionMatrix", 16),
              std::vector<float>(&constants.projection.m[0][0], &constants.projection.m[0][0] + 16));
    // No current camera: the camera position is left alone.
    EXPECT_EQ(Floats("CameraPosition", 4)[0], 0.0f);

    // Subset 1 is the second run of the index buffer: two triangles after subset 0's one.
    ASSERT_EQ(Device().GetDraws().size(), 1u);
    EXPECT_TRUE(Device().GetDraws()[0].indexed);
    // The start is counted in indices: subset 0's one triangle takes indices 0 to 2, so this run
    // begins at 3.
    EXPECT_EQ(Device().GetDraws()[0].startVertex, 3u);
    EXPECT_EQ(Device().GetDraws()[0].primitiveCount, 2u);
    EXPECT_EQ(Device().GetDraws()[0].technique, "Lit");

    // A technique by name, else the bound one; the two-pass technique draws twice.
    Device().ClearDraws();
    // Replaces the effect's current technique only; the material's bound one remains "Lit", as the
    // fallback below shows.
    material.SetTechniqueByName("Plain");
    material.Apply(m_graphics.get(), m_graphics->GetDevice(), Textures(), constants, white, 0);
    EXPECT_EQ(Device().GetDraws().size(), 2u);
    material.SetTechniqueByName("Missing");
    // The effect stood at "Plain", so this shows that an unknown name puts the bound technique
    // back and does not just leave the current one.
    EXPECT_EQ(m_effect->GetTechnique(), "Lit");
}

TEST_F(MeshMaterialTest, AColourOtherThanWhiteTintsEachDrawAndIsSwitchedOffAfter) {
    SXMaterial file;
    CMeshMaterial fixed(m_graphics->GetDevice(), m_mesh.get(), 0, file, &Textures(), Folder());
    CMeshMaterial effect(m_graphics->GetDevice(), m_mesh.get(), 0, file, &Textures(), m_effect, m_handle,
                         Folder());
    const CSceneConstants constants;
    // The same steps run with and without an effect, so SelectTechnique also has to accept a
    // material that has none.
    for (CMeshMaterial* material : {&fixed, &effect}) {
        // A marker value: if it survives the white draw, the tint was not touched, and if it is
        // gone after the red draw, the tint was written.
        Device().SetRenderState(RS_TEXTUREFACTOR, 0x12345678u);
        material->SelectTechnique();
        material->Apply(m_graphics.get(), m_graphics->GetDevice(), Textures(), constants,
                        CColor(1.0f, 1.0f, 1.0f, 1.0f), 0);
        EXPECT_EQ(Device().GetRenderState(RS_TEXTUREFACTOR), 0x12345678u) << "white draws untinted";
        const CColor red(1.0f, 0.0f, 0.0f, 1.0f);
        material->Apply(m_graphics.get(), m_graphics->GetDevice(), Textures(), constants, red, 1);
        // The tint was switched on (the factor changed) and off again (reset to white).
        EXPECT_EQ(Device().GetRenderState(RS_TEXTUREFACTOR), 0xFFFFFFFFu);
        // A disabled colour operation ends the chain of texture stages, so the tint does not leak
        // into whatever is drawn next.
        EXPECT_EQ(Device().GetTextureStageState(1, TSS_COLOROP), static_cast<uint32_t>(TOP_DISABLE));
    }
    // The effect material ran last, and its second Apply left the red here: with an effect the
    // colour also travels as a parameter.
    EXPECT_EQ(Floats("BlendColor", 4), (std::vector<float>{1.0f, 0.0f, 0.0f, 1.0f}));
}

TEST_F(MeshMaterialTest, DrawFixedBindsTheFourSlotsAndDrawsItsSubset) {
    WriteSolidDds("a.dds", 4, 4, "DXT1");
    SXMaterial file;
    file.texture = "a.dds";
    CMeshMaterial material(m_graphics->GetDevice(), m_mesh.get(), 0, file, &Textures(), Folder());
    // Puts a leftover texture on stage 2. The material fills only slot 0, so the null found there
    // afterwards shows that an empty slot clears its stage and is not skipped.
    Device().SetTexture(2, Textures().GetTexture(material.GetTextureSlot(0)));
    Device().ClearDraws();
    material.DrawFixed(0, m_graphics->GetDevice(), Textures());
    EXPECT_EQ(Device().GetTexture(0), Textures().GetTexture(material.GetTextureSlot(0)));
    // If the file had not loaded, both sides of the check above could be null and still be equal.
    EXPECT_NE(Device().GetTexture(0), nullptr);
    EXPECT_EQ(Device().GetTexture(2), nullptr);
    ASSERT_EQ(Device().GetDraws().size(), 1u);
    // Subset 0 is the first run: one triangle.
    EXPECT_EQ(Device().GetDraws()[0].startVertex, 0u);
    EXPECT_EQ(Device().GetDraws()[0].primitiveCount, 1u);
    // A fixed-function draw takes its vertex layout from the mesh's format code.
    EXPECT_EQ(Device().GetDraws()[0].fvf, m_mesh->GetFVF());
    // Gives the texture reference back while the texture handler still exists.
    material.Release();
}

}  // namespace
