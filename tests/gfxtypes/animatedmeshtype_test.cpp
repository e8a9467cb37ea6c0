// Skinned meshes on the null device: blending by the device's world matrices, skinning on the processor
// when the device offers too few, instances playing their own controllers, animation sources added by
// name, and the bad files that are logged.
#include "brennagardlib/gfxtypes/animatedmeshtype.h"

#include <cmath>
#include <memory>
#include <string>

#include "brennagardlib/gfxtypes/animatedmeshobject.h"
#include "brennagardlib/gfxtypes/animationcontroller.h"
#include "brennagardlib/gfxtypes/animationregistry.h"
#include "brennagardlib/gfxtypes/animationset.h"
#include "brennagardlib/graphics/texturehandler.h"
#include "brennagardlib/platform/renderresource.h"
#include "tests/gfxtypes/typetestgraphics.h"

using namespace platform;

namespace {

// A strip of two quads: the lower one follows the bone Hip, the upper one Knee, the middle row both.
// The first set, "bend", moves Knee 1 along x over a second; "rest" keeps it still.
std::string SkinnedFile(const std::string& kneeBone = "Knee") {
    return "xof 0303txt 0032\n"
           "AnimTicksPerSecond { 10; }\n"
           "Frame Root { Frame Hip { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }\n"
           "  Frame Knee { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,1,0,1;; } } }\n"
           " Mesh Leg { 6; 0;0;0;, 1;0;0;, 0;1;0;, 1;1;0;, 0;2;0;, 1;2;0;;\n"
           "  4; 3;0,1,2;, 3;1,3,2;, 3;2,3,4;, 3;3,5,4;;\n"
           "  SkinWeights { \"Hip\"; 4; 0, 1, 2, 3; 1.0, 1.0, 0.5, 0.5; 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; "
           "}\n"
           "  SkinWeights { \"" +
           kneeBone +
           "\"; 4; 2, 3, 4, 5; 0.5, 0.5, 1.0, 1.0; "
           "1,0,0,0, 0,1,0,0, 0,0,1,0, 0,-1,0,1;; } } }\n"
           "AnimationSet bend { Animation { { Knee } AnimationKey { 2; 2; 0; 3; 0, 1, 0;;, 10; 3; 1, 1, 0;;; "
           "} } }\n"
           "AnimationSet rest { Animation { { Knee } AnimationKey { 2; 1; 0; 3; 0, 1, 0;;; } } }\n";
}

class AnimatedMeshTypeTest : public TypeTestGraphics {
protected:
    CAnimatedMeshType& Mesh(const std::string& text) {
        const std::string path = Write("leg.x", text);
        CAnimatedMeshType& type = Make<CAnimatedMeshType>();
        Read(type, "name = \"leg\" xFile = \"" + path + "\"");
        type.LoadIfPhase(*m_graphics, 0);
        return type;
    }
    void DrawInstance(CAnimatedMeshObject& object) {
        object.Draw(m_graphics.get(), m_graphics->GetDevice(), object.GetWorldMatrix(), 0.0f, 0, 0);
    }
};

TEST_F(AnimatedMeshTypeTest, TheDeviceBlendsTheSkinByTheBonesWorldMatrices) {
    CAnimatedMeshType& type = Mesh(SkinnedFile());
    ASSERT_TRUE(type.IsSkinned());
    EXPECT_FALSE(type.IsSoftwareSkinning());
    ASSERT_EQ(type.GetPartition().GetCombinations().size(), 1u);
    std::unique_ptr<CAnimatedMeshObject> object(static_cast<CAnimatedMeshObject*>(type.CreateObject()));
    object->SetWorldMatrix(CMatrix44::Translation(0.0f, 0.0f, 10.0f));
    object->SetTime(3.0f);
    object->SetTime(3.5f);
    DrawInstance(*object);
    ASSERT_EQ(Device().GetDraws().size(), 1u);
    const SRecordedDraw& draw = Device().GetDraws()[0];
    EXPECT_EQ(draw.vertexBlend, 1u);
    EXPECT_EQ(draw.primitiveCount, 4u);
    EXPECT_EQ(draw.stride, CAnimatedMeshType::BLENDED_STRIDE);
    // World matrix 0: Hip (offset identity) at the instance; 1: Knee half way along its move.
    EXPECT_FLOAT_EQ(draw.blendWorlds[0][14], 10.0f);
    EXPECT_FLOAT_EQ(draw.blendWorlds[1][12], 0.5f);
    EXPECT_FLOAT_EQ(draw.blendWorlds[1][13], 0.0f);
    EXPECT_EQ(Device().GetRenderState(RS_VERTEXBLEND), 0u);
}

TEST_F(AnimatedMeshTypeTest, TooFewBlendMatricesSkinTheMeshOnTheProcessor) {
    Device().SetMaxVertexBlendMatrices(1);
    CAnimatedMeshType& type = Mesh(SkinnedFile());
    EXPECT_TRUE(type.IsSoftwareSkinning());
    std::unique_ptr<CAnimatedMeshObject> object(static_cast<CAnimatedMeshObject*>(type.CreateObject()));
    object->SetTime(0.0f);
    object->SetTime(1.0f - 1e-4f);
    DrawInstance(*object);
    ASSERT_EQ(Device().GetDraws().size(), 1u);
    EXPECT_EQ(Device().GetDraws()[0].vertexBlend, 0u);
    void* data = nullptr;
    ASSERT_FALSE(RenderFailed(type.GetVertexBuffer()->Lock(0, 0, &data, 0)));
    const float* vertices = static_cast<const float*>(data);
    // Vertex 4 (0, 2) follows Knee, moved 1 along x; vertex 2 (0, 1) half of it; vertex 0 stays.
    EXPECT_NEAR(vertices[4 * 8 + 0], 1.0f, 1e-3f);
    EXPECT_NEAR(vertices[4 * 8 + 1], 2.0f, 1e-3f);
    EXPECT_NEAR(vertices[2 * 8 + 0], 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(vertices[0], 0.0f);
    type.GetVertexBuffer()->Unlock();
}

TEST_F(AnimatedMeshTypeTest, InstancesPlayTheirOwnControllersAndAddSourcesByName) {
    CAnimatedMeshType& type = Mesh(SkinnedFile());
    std::unique_ptr<CAnimatedMeshObject> first(static_cast<CAnimatedMeshObject*>(type.CreateObject()));
    std::unique_ptr<CAnimatedMeshObject> second(static_cast<CAnimatedMeshObject*>(type.CreateObject()));
    first->SetTime(0.0f);
    first->SetTime(0.5f);
    first->Update();
    EXPECT_DOUBLE_EQ(first->GetController()->GetTime(), 0.5);
    EXPECT_DOUBLE_EQ(second->GetController()->GetTime(), 0.0);
    // An unknown source is refused.
    EXPECT_FALSE(first->SetAnimation("dance", 0));
    std::shared_ptr<CAnimationSet> spin = std::make_shared<CAnimationSet>("spin", 1.0f);
    CAnimatedMeshType::GetRegistry().Register("dance", {spin});
    EXPECT_TRUE(first->SetAnimation("dance", 0));
    EXPECT_EQ(first->GetController()->GetNumAnimationSets(), 3u);
    EXPECT_EQ(first->GetCurrentTrack(), 1u);
    EXPECT_EQ(second->GetController()->GetNumAnimationSets(), 2u);
    // A source whose sets cannot be added answers false and leaves the controller as it was.
    CAnimatedMeshType::GetRegistry().Register("broken", {nullptr});
    EXPECT_FALSE(second->SetAnimation("broken", 0));
    EXPECT_EQ(second->GetController()->GetNumAnimationSets(), 2u);
    EXPECT_EQ(second->GetCurrentTrack(), 0u);
}

TEST_F(AnimatedMeshTypeTest, ABoneWithoutFrameOrAFileWithoutSetsIsLoggedAndStandsInItsBindPose) {
    CAnimatedMeshType& orphan = Mesh(SkinnedFile("Shin"));
    EXPECT_FALSE(orphan.IsSkinned());
    EXPECT_EQ(LinesWith("bone \"Shin\" has no frame"), 1);
    std::string still = SkinnedFile();
    still = still.substr(0, still.find("AnimationSet bend"));
    CAnimatedMeshType& unanimated = Mesh(still);
    EXPECT_TRUE(unanimated.IsSkinned());
    EXPECT_EQ(LinesWith("no animation sets"), 1);
    std::unique_ptr<CAnimatedMeshObject> object(static_cast<CAnimatedMeshObject*>(unanimated.CreateObject()));
    DrawInstance(*object);
    EXPECT_EQ(Device().GetDraws().size(), 1u);
}

TEST_F(AnimatedMeshTypeTest, PickingFollowsTheBonesAndTheSphereHoldsTheBindPose) {
    CAnimatedMeshType& type = Mesh(SkinnedFile());
    // The six vertices' mean and the farthest of them.
    EXPECT_FLOAT_EQ(type.GetSphereCenter().x, 0.5f);
    EXPECT_FLOAT_EQ(type.GetSphereCenter().y, 1.0f);
    EXPECT_FLOAT_EQ(type.GetSphereRadius(), std::sqrt(1.25f));
    std::unique_ptr<CAnimatedMeshObject> object(static_cast<CAnimatedMeshObject*>(type.CreateObject()));
    // The view puts the leg 5 in front of the eye: rays (x, y, 1) meet its plane at (5x, 5y).
    const CMatrix44 view = CMatrix44::Translation(0.0f, 0.0f, 5.0f);
    struct SCase {
        float x, y;
        int32_t mode;
        float bindPose, bent;  // the distances: in the bind pose, and with the knee moved 0.99 along x
    };
    const SCase cases[] = {
        {0.1f, 0.1f, 0, 5.0f, 5.0f},    // the lower quad, held by the hip
        {0.5f, 0.1f, 0, -1.0f, -1.0f},  // beside the leg
        {0.3f, 0.38f, 0, -1.0f, 5.0f},  // (1.5, 1.9): only the bent upper quad is there
        {0.5f, 0.5f, 1, 10.0f, 10.0f},  // point mode: from (0.5, 0.5, -10) along z
    };
    object->SetTime(0.0f);
    for (const bool bent : {false, true}) {
        if (bent) {
            object->SetTime(0.99f);
            object->Update();
        }
        for (const SCase& c : cases) {
            const float distance = object->Intersect(0.0f, 0.0f, view, c.x, c.y, 1.0f, 0, c.mode);
            EXPECT_NEAR(distance, bent ? c.bent : c.bindPose, 1e-4f) << c.x << "," << c.y << " bent " << bent;
        }
    }
}

TEST_F(AnimatedMeshTypeTest, APoseSetsTheTrackAtQuartersOfItsPeriod) {
    CAnimatedMeshType& type = Mesh(SkinnedFile());
    std::unique_ptr<CAnimatedMeshObject> object(static_cast<CAnimatedMeshObject*>(type.CreateObject()));
    object->Update();
    EXPECT_EQ(object->GetValue(), -1);
    // The low 16 bits: a pose once set stays set.
    object->SetValue(0x10002);
    EXPECT_EQ(object->GetValue(), 2);
    object->Update();
    // "bend" lasts a second: pose 2 is half of it, just before.
    EXPECT_NEAR(object->GetController()->GetTrackPosition(object->GetCurrentTrack()), 0.499, 1e-6);
}

TEST_F(AnimatedMeshTypeTest, ATextTgaMaterialShowsTheInstancesTextTextureHeldOnce) {
    const std::string sign =
        "xof 0303txt 0032\nMesh Sign { 4; 0;0;0;, 1;0;0;, 0;1;0;, 1;1;0;; 2; 3;0,1,2;, 3;1,3,2;;\n"
        " MeshMaterialList { 1; 2; 0, 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; "
        "TextureFilename { \"text.tga\"; } } } }\n";
    CAnimatedMeshType& type = Mesh(sign);
    const std::string first = WriteArgbDds("first.dds", 4, 4, [](int32_t, int32_t) { return 255; });
    const std::string second = WriteArgbDds("second.dds", 4, 4, [](int32_t, int32_t) { return 255; });
    CTextureHandler& textures = m_graphics->GetTextureHandler();
    std::unique_ptr<CAnimatedMeshObject> object(static_cast<CAnimatedMeshObject*>(type.CreateObject()));
    DrawInstance(*object);
    ASSERT_EQ(Device().GetDraws().size(), 1u);
    EXPECT_EQ(Device().GetDraws()[0].texture0, nullptr);
    EXPECT_TRUE(object->SetText(first));
    const int32_t firstSlot = textures.GetSlot(first);
    EXPECT_EQ(textures.GetReferenceCount(firstSlot), 1);
    Device().ClearDraws();
    DrawInstance(*object);
    ASSERT_EQ(Device().GetDraws().size(), 1u);
    EXPECT_NE(Device().GetDraws()[0].texture0, nullptr);
    EXPECT_EQ(Device().GetDraws()[0].texture0, object->GetTextTexture());
    // A new text gives the old reference back; the instance's end gives back its own.
    EXPECT_TRUE(object->SetText(second));
    EXPECT_EQ(textures.GetReferenceCount(firstSlot), 0);
    const int32_t secondSlot = textures.GetSlot(second);
    EXPECT_EQ(textures.GetReferenceCount(secondSlot), 1);
    object.reset();
    EXPECT_EQ(textures.GetReferenceCount(secondSlot), 0);
    EXPECT_EQ(type.GetTextTexture(), nullptr);
}

TEST_F(AnimatedMeshTypeTest, AMeshWithoutSkinDrawsThroughItsEffectButItsTextMaterialsFixedFunction) {
    const std::string path =
        Write("sign.x",
              "xof 0303txt 0032\nMesh Sign { 4; 0;0;0;, 1;0;0;, 0;1;0;, 1;1;0;; 2; "
              "3;0,1,2;, 3;1,3,2;;\n MeshMaterialList { 2; 2; 0, 1;; Material { 1;1;1;1;; "
              "0; 0;0;0;; 0;0;0;; } Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; "
              "TextureFilename { \"text.tga\"; } } } }\n");
    CAnimatedMeshType& type = Make<CAnimatedMeshType>();
    Read(type, "name = \"sign\" xFile = \"" + path + "\" effectFile = \"" +
                   std::string(BRENNAGARD_SOURCE_DIR) + "/data/gfx/FX/mesh.fx\"");
    type.LoadIfPhase(*m_graphics, 0);
    std::unique_ptr<CAnimatedMeshObject> object(static_cast<CAnimatedMeshObject*>(type.CreateObject()));
    DrawInstance(*object);
    const std::vector<SRecordedDraw>& draws = Device().GetDraws();
    ASSERT_EQ(draws.size(), 2u);
    ASSERT_NE(draws[0].effect, nullptr);
    EXPECT_EQ(draws[0].technique, "Lit");
    float light[4] = {};
    ASSERT_EQ(draws[0].effect->GetFloats("LightDirection", light, 4), RENDER_OK);
    EXPECT_EQ(light[2], 1.0f);
    EXPECT_EQ(light[3], 1.0f);
    // The "text.tga" material is drawn fixed-function.
    EXPECT_EQ(draws[1].effect, nullptr);
    // Only its lack of animation sets is reported.
    EXPECT_EQ(Errors().size(), 1u);
    EXPECT_EQ(LinesWith("no animation sets"), 1);
}

TEST_F(AnimatedMeshTypeTest, TheSampleWorldsPoleIsASkinOfTwoBonesWithTwoSets) {
    CAnimatedMeshType& type = Make<CAnimatedMeshType>();
    Read(type, "name = \"sample_pole\" xFile = \"" + std::string(BRENNAGARD_SOURCE_DIR) +
                   "/data/gfx/models/sample_pole.x\"");
    type.LoadIfPhase(*m_graphics, 0);
    EXPECT_TRUE(type.IsSkinned());
    EXPECT_FALSE(type.IsSoftwareSkinning());
    ASSERT_NE(type.GetController(), nullptr);
    EXPECT_EQ(type.GetController()->GetNumAnimationSets(), 2u);
    EXPECT_EQ(type.GetController()->GetAnimationSet(0)->GetName(), "sway");
    EXPECT_FLOAT_EQ(type.GetController()->GetAnimationSet(0)->GetPeriod(), 2.0f);
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
