// Mesh types: reading and loading a ".x" mesh with its materials, scale and texture files, the box,
// sphere, ray, height and view queries, and their instances drawn by the scene pass.
#include "brennagardlib/gfxtypes/meshtype.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "brennagardlib/gfxtypes/gfxobject3d.h"
#include "brennagardlib/gfxtypes/meshmaterial.h"
#include "brennagardlib/graphics/camera.h"
#include "brennagardlib/graphics/effecthandler.h"
#include "brennagardlib/graphics/gfxmath.h"
#include "brennagardlib/graphics/scene.h"
#include "brennagardlib/graphics/texturehandler.h"
#include "brennagardlib/graphics/viewport.h"
#include "brennagardlib/graphics/xmesh.h"
#include "tests/gfxtypes/typetestgraphics.h"

using namespace platform;

namespace {

// A step: a quad at height 1 over x, z in 0..2 (material Top) and a triangle at height 3 (Peak).
const char* const STEP_X = R"(xof 0303txt 0032
Mesh Step {
  7;
  0;1;0;, 2;1;0;, 2;1;2;, 0;1;2;, 4;3;4;, 5;3;4;, 4;3;5;;
  3;
  4;0,3,2,1;,
  3;4,6,5;,
  3;0,1,2;;
  MeshMaterialList {
    2; 3; 0, 1, 0;;
    Material Top { 0.5;0.5;0.5;1.0;; 8.0; 0.2;0.2;0.2;; 0;0;0;; TextureFilename { "step_color.dds"; } }
    Material Peak { 0.8;0.1;0.1;1.0;; 20.0; 1;1;1;; 0;0;0;; }
  }
})";

// One technique with a single pass, so each subset drawn through it counts as exactly one draw.
const char* const LIT_EFFECT =
    "@parameter mat4 WorldViewProjectionMatrix\n@parameter vec4 Diffuse\n@parameter sampler2D tex0\n"
    "@parameter sampler2D tex1\n"
    "@technique Lit\n@pass\n@vertex\nvoid main() { gl_Position = vec4(inPosition.xyz, 1.0); }\n"
    "@fragment\nvoid main() { outColor = Diffuse; }\n";

// Writes a mesh, its two textures and an effect into the fixture's folder before each test. No
// type exists until a test asks for one, usually through Loaded with the extra statements it wants
// to try.
class MeshTypeTest : public TypeTestGraphics {
protected:
    void SetUp() override {
        TypeTestGraphics::SetUp();
        m_xFile = Write("models/step.x", STEP_X);
        // The mesh names its texture without a folder, so the file is put beside it. The next one
        // carries the name that the normal map rule derives from "step_color.dds".
        WriteSolidDds("models/step_color.dds", 4, 4, "DXT1");
        WriteSolidDds("models/step_normal.dds", 4, 4, "DXT1");
        m_effectFile = Write("fx/mesh.fx", LIT_EFFECT);
    }
    // Makes a type, reads a definition into it and loads it. The extra text follows the name and
    // the mesh path, so it may hold several statements.
    CMeshType& Loaded(const std::string& extra = "") {
        CMeshType& type = Make<CMeshType>();
        Read(type, "name = \"step\" xFile = \"" + m_xFile + "\" " + extra);
        // The definition sets no phase, and a load in phase 0 takes it.
        type.LoadIfPhase(*m_graphics, 0);
        return type;
    }
    CTextureHandler& Textures() { return m_graphics->GetTextureHandler(); }

    std::string m_xFile;
    std::string m_effectFile;
};

TEST_F(MeshTypeTest, LoadingMakesOneMaterialPerSubsetWithTheFilesTextures) {
    CMeshType& type = Loaded();
    EXPECT_TRUE(Errors().empty());
    ASSERT_NE(type.GetMesh(), nullptr);
    ASSERT_EQ(type.GetMeshList()->size(), 2u);
    CMeshMaterial* top = (*type.GetMeshList())[0];
    // The texture lies beside the mesh file, found through the mesh file's folder.
    EXPECT_EQ(top->GetTextureSlot(0), Textures().GetSlot(m_directory.string() + "/models/step_color.dds"));
    // Guards the comparison above, which would also hold if neither side had found a texture.
    EXPECT_NE(top->GetTextureSlot(0), -1);
    // The first material's ambient colour is its diffuse one.
    EXPECT_FLOAT_EQ(top->GetMaterial().ambient.r, 0.5f);
    // Only the first material is treated this way: this one has a diffuse red of 0.8 in the file
    // and still an ambient of 0.
    EXPECT_FLOAT_EQ((*type.GetMeshList())[1]->GetMaterial().ambient.r, 0.0f);
    EXPECT_EQ(type.GetMesh()->GetSubset(0).faceCount, 3u);  // the quad's two triangles and the third face
    EXPECT_EQ(type.GetMesh()->GetSubset(1).faceCount, 1u);
}

TEST_F(MeshTypeTest, ScaleScalesTheVerticesAndTheBoundsOnce) {
    const struct {
        const char* scale;
        float factor;
    } cases[] = {{"", 1.0f}, {"scale = 2", 2.0f}};
    for (const auto& c : cases) {
        CMeshType& type = Loaded(c.scale);
        EXPECT_FLOAT_EQ(type.GetScale(), c.factor);
        // The bounds are those of the drawn (already scaled) vertices.
        EXPECT_FLOAT_EQ(type.GetBoxMax().x, 5.0f * c.factor) << c.scale;
        // The highest vertex is at 3, so a scale of 2 gives 6; applying the scale twice would give
        // 12.
        EXPECT_FLOAT_EQ(type.GetBoxMax().y, 3.0f * c.factor);
        EXPECT_FLOAT_EQ(type.GetBoxMin().y, 1.0f * c.factor);
        // The point asked about is scaled too, so the nearest vertex stays the same one, (4, 3, 4)
        // before scaling.
        EXPECT_FLOAT_EQ(type.GetHeightAt(4.0f * c.factor, 4.0f * c.factor), 3.0f * c.factor);
        // The centre is the average of the seven vertices and not the middle of the box: their x
        // values 0, 2, 2, 0, 4, 5 and 4 add up to 17, and 17 / 7 is about 2.43, where the box
        // would give 2.5.
        EXPECT_NEAR(type.GetSphereCenter().x, 17.0f / 7.0f * c.factor, 1e-5f);
        // The farthest vertex from the centre is (0, 1, 0).
        const CVector3 centre = type.GetSphereCenter();
        // That vertex's height is 1 times the scale, hence the factor in the y term. At scale 1
        // the centre is about (2.43, 1.86, 2.43) and the radius about 3.54.
        const float expected = std::sqrt(centre.x * centre.x + (centre.y - c.factor) * (centre.y - c.factor) +
                                         centre.z * centre.z);
        EXPECT_NEAR(type.GetSphereRadius(), expected, 1e-4f);
    }
}

TEST_F(MeshTypeTest, HeightIsThatOfTheNearestVertexAndRaysHitTheNearestFace) {
    CMeshType& type = Loaded();
    // The nearest vertex in x and z is (0, 1, 0), and its height is returned as it is, with no
    // blending between vertices.
    EXPECT_FLOAT_EQ(type.GetHeightAt(0.1f, 0.1f), 1.0f);
    // The squared distance in x and z is 0.04 + 0.16 = 0.2 to (4, 3, 4) and 0.04 + 0.36 = 0.4 to
    // (4, 3, 5), so the former answers.
    EXPECT_FLOAT_EQ(type.GetHeightAt(4.2f, 4.4f), 3.0f);
    // Far outside: still the nearest vertex.
    EXPECT_FLOAT_EQ(type.GetHeightAt(-100.0f, -100.0f), 1.0f);
    // Down onto the quad from height 10, and past the mesh.
    EXPECT_FLOAT_EQ(type.IntersectRay(CVector3(1.0f, 10.0f, 1.0f), CVector3(0.0f, -1.0f, 0.0f)), 9.0f);
    // The result is the distance along the ray: the triangle lies at height 3, and 10 - 3 = 7.
    EXPECT_FLOAT_EQ(type.IntersectRay(CVector3(4.2f, 10.0f, 4.2f), CVector3(0.0f, -1.0f, 0.0f)), 7.0f);
    // A miss is told by -1, which cannot be mistaken for a distance ahead of the origin.
    EXPECT_FLOAT_EQ(type.IntersectRay(CVector3(9.0f, 10.0f, 9.0f), CVector3(0.0f, -1.0f, 0.0f)), -1.0f);
}

TEST_F(MeshTypeTest, AFileThatCannotBeReadLeavesATypeThatAnswersNothingAndDrawsNothing) {
    // Two ways to fail: a file that does not exist, and one that does but whose header announces
    // the binary form.
    for (const std::string& xFile : {std::string("missing.x"), Write("bad.x", "xof 0303bin 0032 ")}) {
        m_lines.clear();
        CMeshType& type = Make<CMeshType>();
        Read(type, "xFile = \"" + xFile + "\" textureFile = \"" + m_directory.string() +
                       "/models/step_color.dds\"");
        type.LoadIfPhase(*m_graphics, 0);
        // The failure is reported once, with the path as the definition gave it.
        EXPECT_EQ(LinesWith("Error opeing file: " + xFile), 1) << xFile;
        EXPECT_EQ(type.GetMesh(), nullptr);
        // The list is empty and not null, so callers can loop over it without asking whether the
        // load succeeded.
        EXPECT_TRUE(type.GetMeshList()->empty());
        // Without vertices the height is -1, the same answer a ray gives when it hits nothing.
        EXPECT_FLOAT_EQ(type.GetHeightAt(0.0f, 0.0f), -1.0f);
        EXPECT_FLOAT_EQ(type.IntersectRay(CVector3(0, 10, 0), CVector3(0, -1, 0)), -1.0f);
        const CMatrix44 world;
        Device().ClearDraws();
        type.Draw(SGfxDrawArgs(m_graphics.get(), m_graphics->GetDevice(), &world, 0.0f, 0, 0, nullptr));
        EXPECT_TRUE(Device().GetDraws().empty());
        // Unloading has to cope with a type that names a texture file but has no mesh and no
        // materials.
        type.UnloadIfPhase(*m_graphics, 0);
    }
}

TEST_F(MeshTypeTest, TextureFilesFillTheFirstFourSlotsAndEveryReferenceIsGivenBack) {
    std::string files;
    // Five files, one more than the four texture slots of a material.
    for (int i = 0; i < 5; ++i) {
        WriteSolidDds("t" + std::to_string(i) + ".dds", 4, 4, "DXT1");
        // Each statement begins with a space, as they are joined into one text; repeated
        // "textureFile" statements add up and do not replace each other.
        files += " textureFile = \"" + m_directory.string() + "/t" + std::to_string(i) + ".dds\"";
    }
    CMeshType& type = Loaded(files);
    ASSERT_EQ(type.GetTextureFiles().size(), 5u);
    const std::string diff = m_directory.string() + "/models/step_color.dds";
    // The slot numbers are noted while the textures are loaded, because the counts are asked for
    // by number after the unload.
    std::vector<int32_t> slots;
    for (int i = 0; i < 5; ++i)
        slots.push_back(Textures().GetSlot(m_directory.string() + "/t" + std::to_string(i) + ".dds"));
    for (CMeshMaterial* material : *type.GetMeshList())
        for (int k = 0; k < 4; ++k) EXPECT_EQ(material->GetTextureSlot(k), slots[k]);
    // The type and both materials hold the first four; only the type holds the fifth; the file's own
    // texture, replaced in slot 0, is given back.
    EXPECT_EQ(Textures().GetReferenceCount(slots[0]), 3);
    EXPECT_EQ(Textures().GetReferenceCount(slots[4]), 1);
    // The mesh file's own texture had no other holder, so once it is replaced its path is no
    // longer found.
    EXPECT_EQ(Textures().GetSlot(diff), -1);
    type.UnloadIfPhase(*m_graphics, 0);
    for (int32_t slot : slots) EXPECT_EQ(Textures().GetReferenceCount(slot), 0);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(MeshTypeTest, EffectMaterialsShareTheEffectCachedUnderTheForwardSlashPath) {
    CMeshType& first = Loaded("effectFile = \"" + m_effectFile + "\"");
    // The same file written with backslashes is cached under the same name.
    std::string backslashed = m_effectFile;
    // The two paths now differ as strings, so a cache keyed on the text as written would hold two
    // effects for one file.
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    CMeshType& second = Loaded("effectFile = \"" + backslashed + "\"");
    EXPECT_EQ(first.GetEffectName(), m_effectFile);
    CMeshMaterial* a = (*first.GetMeshList())[0];
    // The second type's other subset is compared with the first type's subset 0, so the sharing
    // reaches across types as well as materials.
    CMeshMaterial* b = (*second.GetMeshList())[1];
    EXPECT_NE(a->GetEffect(), nullptr);
    EXPECT_EQ(a->GetEffect(), b->GetEffect());
    EXPECT_EQ(a->GetEffectHandle(), b->GetEffectHandle());
    // The count confirms that the second load found the first one's entry and added none.
    EXPECT_EQ(m_graphics->GetEffectHandler().GetCount(), 1);
    // The effect's normal map twin of the file's texture fills slot 1.
    EXPECT_EQ(a->GetTextureSlot(1), Textures().GetSlot(m_directory.string() + "/models/step_normal.dds"));
    // The folder ends after the last separator of either kind, here the backslash before "d.x",
    // and keeps that separator so a file name can be appended.
    EXPECT_EQ(CMeshType::GetFolderOfPath("a\\b/c\\d.x"), "a\\b/c\\");
    EXPECT_EQ(CMeshType::GetFolderOfPath("a/b/d.x"), "a/b/");
    EXPECT_EQ(CMeshType::GetFolderOfPath("d.x"), "");
    // The flag starts at 0 and gives back what was set.
    EXPECT_EQ(first.GetFlag(), 0);
    first.SetFlag(3);
    EXPECT_EQ(first.GetFlag(), 3);
}

TEST_F(MeshTypeTest, MaterialsJoinTheGraphicsListOnceAndLeaveItOnUnload) {
    CMeshType& type = Loaded();
    // Held by reference, so each check below sees the list as the step before it left it.
    std::vector<CMeshMaterial*>& list = m_graphics->GetMaterialList();
    type.RegisterObjectType(*m_graphics);
    // Registering again must change nothing, since the same two materials are already in their
    // places.
    type.RegisterObjectType(*m_graphics);
    // The list is indexed by serial id and can have null entries, so the materials are found by
    // counting the others and not by the list's size.
    int32_t found = 0;
    for (CMeshMaterial* material : list) found += material != nullptr ? 1 : 0;
    EXPECT_EQ(found, 2);
    for (CMeshMaterial* material : *type.GetMeshList())
        EXPECT_EQ(list[static_cast<size_t>(material->GetSerialId())], material);
    type.UnloadIfPhase(*m_graphics, 0);
    // Unloading nulls the entries and does not close the gaps, so the serial ids of other
    // materials still point to their own places.
    for (CMeshMaterial* material : list) EXPECT_EQ(material, nullptr);
    // A second load registers the new materials.
    type.LoadIfPhase(*m_graphics, 0);
    type.RegisterObjectType(*m_graphics);
    found = 0;
    for (CMeshMaterial* material : list) found += material != nullptr ? 1 : 0;
    EXPECT_EQ(found, 2);

    // Loading the mesh again replaces the materials, in the list too.
    std::vector<size_t> before;
    // The ids are copied first, because LoadMesh replaces the materials they would be read from.
    for (CMeshMaterial* material : *type.GetMeshList())
        before.push_back(static_cast<size_t>(material->GetSerialId()));
    type.LoadMesh(m_graphics->GetDevice(), m_xFile);
    ASSERT_EQ(type.GetMeshList()->size(), 2u);
    // LoadMesh itself clears the old entries; otherwise the list would keep pointers to replaced
    // materials. The new ones have ids of their own and join only with the registration below.
    for (size_t serial : before) EXPECT_EQ(list[serial], nullptr);
    type.RegisterObjectType(*m_graphics);
    for (CMeshMaterial* material : *type.GetMeshList())
        EXPECT_EQ(list[static_cast<size_t>(material->GetSerialId())], material);

    // A type destroyed while loaded leaves the list and gives its textures back.
    WriteSolidDds("extra.dds", 4, 4, "DXT1");
    // Made outside the fixture's helper, so the test owns it and can destroy it halfway through.
    auto loaded = std::make_unique<CMeshType>(m_graphics.get());
    // The closing brace ends the block that the type reads.
    loaded->Read(*TextParser("xFile = \"" + m_xFile + "\" textureFile = \"" + m_directory.string() +
                             "/extra.dds\" }"));
    loaded->LoadIfPhase(*m_graphics, 0);
    loaded->RegisterObjectType(*m_graphics);
    const int32_t extra = Textures().GetSlot(m_directory.string() + "/extra.dds");
    // One reference for the type and one for each of its two materials.
    EXPECT_EQ(Textures().GetReferenceCount(extra), 3);
    loaded.reset();
    EXPECT_EQ(Textures().GetReferenceCount(extra), 0);
    found = 0;
    for (CMeshMaterial* material : list) found += material != nullptr ? 1 : 0;
    // The two left are those of the first type, which the destruction of the other must not
    // disturb.
    EXPECT_EQ(found, 2);
}

TEST_F(MeshTypeTest, TheViewTestCullsAMeshBehindOrBesideTheCamera) {
    CMeshType& type = Loaded();
    CCamera camera(false, 0.8f, 1.0f, 0.1f, 100.0f);
    camera.SetEye(CVector3(0.0f, 2.0f, -20.0f));
    camera.SetTarget(CVector3(0.0f, 2.0f, 0.0f));
    camera.SetUp(CVector3(0.0f, 1.0f, 0.0f));
    camera.SetProjection(false, 0.0f, 0.0f);
    EXPECT_TRUE(type.IsInView(CVector3(0.0f, 0.0f, 0.0f), &camera));
    // The eye is at z = -20 and looks towards +z. The mesh reaches no further than 5 along z, so
    // placed at -40 it ends at -35, still behind the eye.
    EXPECT_FALSE(type.IsInView(CVector3(0.0f, 0.0f, -40.0f), &camera));  // behind
    EXPECT_FALSE(type.IsInView(CVector3(60.0f, 0.0f, 0.0f), &camera));   // beside
    // The nearest vertices are at z = 200, which is 220 from the eye against a far distance of
    // 100.
    EXPECT_FALSE(type.IsInView(CVector3(0.0f, 0.0f, 200.0f), &camera));  // past the far plane
    // Partly in view at the edge.
    EXPECT_TRUE(type.IsInView(CVector3(-9.0f, 0.0f, 0.0f), &camera));
}

TEST_F(MeshTypeTest, TheScenePassDrawsAnInstanceThroughItsMaterialsWithTheirEffect) {
    CMeshType& type = Loaded("effectFile = \"" + m_effectFile + "\"");
    type.RegisterObjectType(*m_graphics);
    CScene scene;
    std::unique_ptr<CSceneObject3D> made(type.CreateObject());
    // The smart pointer gives the instance up, so it will not delete an object that the scene
    // holds.
    CSceneObject3D* instance = made.release();
    instance->Show();
    scene.Add(instance);
    scene.Enqueue(instance);
    Device().ClearDraws();
    m_graphics->RenderScene(m_graphics->GetDefaultViewport(), &scene, true);
    // One draw for each of the mesh's two subsets, since the effect's technique has a single pass.
    ASSERT_EQ(Device().GetDraws().size(), 2u);
    for (const SRecordedDraw& draw : Device().GetDraws()) {
        // Both materials share one cached effect, so comparing with the first one's serves for
        // either draw.
        EXPECT_EQ(draw.effect, (*type.GetMeshList())[0]->GetEffect());
        EXPECT_EQ(draw.technique, "Lit");
    }
    // Without an effect the same subsets are drawn fixed-function.
    CMeshType& fixed = Loaded();
    fixed.RegisterObjectType(*m_graphics);
    CSceneObject3D* plain = fixed.CreateObject();
    plain->Show();
    scene.Add(plain);
    scene.Enqueue(plain);
    Device().ClearDraws();
    m_graphics->RenderScene(m_graphics->GetDefaultViewport(), &scene, true);
    // The first instance is still in the scene and is drawn again without being enqueued anew: its
    // two subsets and the two of the new instance make four.
    ASSERT_EQ(Device().GetDraws().size(), 4u);
    int32_t fixedDraws = 0;
    // A recorded draw with no effect is a fixed-function one; only the second type's subsets
    // should be.
    for (const SRecordedDraw& draw : Device().GetDraws()) fixedDraws += draw.effect == nullptr ? 1 : 0;
    EXPECT_EQ(fixedDraws, 2);
}

}  // namespace
