// The actor type: its keys and defaults, the vertex layout of its sub-meshes (influences, bone indices,
// static vertices), and loading the sample soldier on the null device (bindings, motions, box, a load
// after an unload, a missing actor file).
#include "source/mapgraphics/emfxactortype.h"

#include <string>

#include "brennagardlib/animkit/kitimporter.h"
#include "brennagardlib/animkit/kitmesh.h"
#include "brennagardlib/graphics/scene.h"
#include "brennagardlib/graphics/viewport.h"
#include "brennagardlib/platform/renderresource.h"
#include "source/mapgraphics/emfxactorbatches.h"
#include "source/mapgraphics/emfxactorvertices.h"
#include "source/mapgraphics/gamegraphics.h"
#include "tests/gfxtypes/typetestgraphics.h"

namespace {

// The tests append bare file names to this prefix, so it must keep its trailing slash.
const std::string MODELS = BRENNAGARD_SOURCE_DIR "/data/gfx/models/";

class EMFXActorTypeTest : public TypeTestGraphics {
protected:
    // Parses the given keys after a fixed name and hands back a type that has loaded nothing yet.
    // Tests call LoadIfPhase themselves, so they can look at the parsed values first.
    CEMFXActorType& Actor(const std::string& statements) {
        CEMFXActorType& type = Make<CEMFXActorType>();
        Read(type, "name = \"soldier\" " + statements);
        return type;
    }
};

TEST_F(EMFXActorTypeTest, KeysAndDefaults) {
    CEMFXActorType& plain = Actor("");
    EXPECT_FLOAT_EQ(plain.GetScale(), 4.0f);
    // Without a cull_distance key the squared limit is the largest finite float, which no finite
    // squared distance can exceed.
    EXPECT_FLOAT_EQ(plain.GetCullDistanceSquared(), 3.4028235e38f);
    EXPECT_TRUE(plain.UsesAnimation());
    EXPECT_FALSE(plain.IsStatic());
    // Loading without an actorfile key still settles the effect: the file falls back to the
    // default and the name becomes avatar, while no bindings are made.
    plain.LoadIfPhase(*m_graphics, 0);
    EXPECT_EQ(plain.GetEffectFile(), "gfx\\FX\\avatar.fx");
    EXPECT_EQ(plain.GetEffectName(), "avatar");
    EXPECT_TRUE(plain.GetBindings().empty());

    CEMFXActorType& full = Actor(
        "effectFile = \"x.fx\" scale = 2 cull_distance = 100 static = yes retargeting = yes "
        "use_animation = no idle = \"a.xsm\" idle = \"b.xsm\" move = \"m.xsm\" "
        "animation = { name = \"run\" file = \"r.xsm\" defaultAnimationTime = 2.5 } "
        "attach = { name = \"hand\" node = \"arm\" attachId = 3 }");
    EXPECT_FLOAT_EQ(full.GetScale(), 2.0f);
    // The key gives a plain distance but the type keeps its square: 100 becomes 10000.
    EXPECT_FLOAT_EQ(full.GetCullDistanceSquared(), 10000.0f);
    EXPECT_TRUE(full.IsStatic());
    EXPECT_TRUE(full.IsRetargeting());
    EXPECT_FALSE(full.UsesAnimation());
    const std::vector<CEMFXAnimationEntry>& entries = full.GetAnimationEntries();
    // The two idle keys, the move key and the animation block make one entry apiece, in file
    // order. The repeated idle is kept as a second entry here; which one wins is settled only when
    // the motions are loaded.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[1].m_name, "idle");
    EXPECT_EQ(entries[1].m_file, "b.xsm");
    EXPECT_EQ(entries[2].m_name, "move");
    EXPECT_EQ(entries[3].m_name, "run");
    EXPECT_FLOAT_EQ(entries[3].m_defaultAnimationTime, 2.5f);
    ASSERT_EQ(full.GetAttachEntries().size(), 1u);
    EXPECT_EQ(full.GetAttachEntries()[0].m_node, "arm");
    EXPECT_EQ(full.GetAttachEntries()[0].m_attachId, 3);
    full.LoadIfPhase(*m_graphics, 0);
    // With only the effect file, the effect's name is the file.
    EXPECT_EQ(full.GetEffectName(), "x.fx");
}

// A mesh of four vertices, one sub-mesh over vertices 1 to 3 with bones {7, 4}: vertex 1 has six
// influences, vertex 2 one on node 9 (not in the list), vertex 3 none.
TEST(EMFXActorVerticesTest, InfluencesBoneIndicesAndStaticVertices) {
    CKitMesh mesh(4, 3, 4);
    mesh.GetIndices() = {1, 2, 3};
    SKitSkinningInfo& skin = mesh.CreateSkin();
    skin.m_vertices.resize(4);
    // Each pair is the first influence and the number of influences: vertex 1 owns influences 0 to
    // 5 and vertex 2 owns influence 6. Vertices 0 and 3 keep what resize gave them, which the
    // builder must treat as no influences.
    skin.m_vertices[1] = {0, 6};
    // The weight encodes the node, 0.4 for node 4 and 0.7 for node 7, so the expected weights show
    // which influences were taken. The six add up to 3.3, so any normalising would show up as
    // well.
    for (uint16_t node : {4, 7, 4, 7, 4, 7}) skin.m_influences.push_back({0.1f * node, node});
    skin.m_vertices[2] = {6, 1};
    skin.m_influences.push_back({1.0f, 9});
    SKitSubMesh sub;
    // The sub-mesh starts at vertex 1, so mesh indices 1, 2, 3 must come out rebased as 0, 1, 2.
    sub.m_firstVertex = 1;
    sub.m_vertexCount = 3;
    sub.m_indexCount = 3;
    sub.m_bones = {7, 4};

    struct SCase {
        bool skinned, noSkinning;
        std::vector<float> firstBones, firstWeights, secondBones;
    };
    // A bone index is the node's position in the sub-mesh's list {7, 4}: node 4 gives 1 and node 7
    // gives 0. Only the first four of the six influences fit, with their weights unchanged. Node 9
    // is not in the list and gives 255. With noSkinning set, the vertex keeps its skinned size but
    // its indices and weights are zero.
    const SCase CASES[] = {
        {true, false, {1, 0, 1, 0}, {0.4f, 0.7f, 0.4f, 0.7f}, {255, 0, 0, 0}},
        {true, true, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const SCase& c : CASES) {
        SActorSubMeshData data;
        BuildActorSubMesh(mesh, sub, c.skinned, c.noSkinning, data);
        ASSERT_EQ(data.m_vertices.size(), 3u * ACTOR_SKINNED_FLOATS);
        EXPECT_EQ(data.m_indices, (std::vector<uint16_t>{0, 1, 2}));
        // Within a skinned vertex, floats 12 to 15 hold the bone indices and 16 to 19 the weights.
        // The last check reads the third vertex, mesh vertex 3, whose weights must all be zero.
        for (int k = 0; k < 4; ++k) {
            EXPECT_FLOAT_EQ(data.m_vertices[12 + k], c.firstBones[k]) << c.noSkinning << k;
            EXPECT_FLOAT_EQ(data.m_vertices[16 + k], c.firstWeights[k]) << c.noSkinning << k;
            EXPECT_FLOAT_EQ(data.m_vertices[ACTOR_SKINNED_FLOATS + 12 + k], c.secondBones[k]) << k;
            EXPECT_FLOAT_EQ(data.m_vertices[2 * ACTOR_SKINNED_FLOATS + 16 + k], 0.0f) << k;
        }
        // Without layers the defaults: normal (0, 1, 0), tangent (1, 0, 0, 1).
        EXPECT_FLOAT_EQ(data.m_vertices[4], 1.0f);
        EXPECT_FLOAT_EQ(data.m_vertices[6], 1.0f);
        EXPECT_FLOAT_EQ(data.m_vertices[9], 1.0f);
        EXPECT_TRUE(data.m_extra.empty());
    }
    // The mesh still has a skin here; the skinned argument alone selects the shorter static
    // vertex.
    SActorSubMeshData flat;
    BuildActorSubMesh(mesh, sub, false, false, flat);
    EXPECT_EQ(flat.m_vertices.size(), 3u * ACTOR_STATIC_FLOATS);
}

TEST_F(EMFXActorTypeTest, LoadsTheSampleSoldierAndReplacesItsBindingsWhenLoadedAgain) {
    CEMFXActorType& type = Actor("actorfile = \"" + MODELS + "soldier.xac\" idle = \"" + MODELS +
                                 "move.xsm\" idle = \"" + MODELS + "idle.xsm\" attack = \"" + MODELS +
                                 "attack.xsm\" move = \"" + MODELS + "missing.xsm\"");
    ASSERT_TRUE(type.LoadIfPhase(*m_graphics, 0));
    ASSERT_NE(type.GetActor(), nullptr);
    const size_t bindings = type.GetBindings().size();
    ASSERT_GT(bindings, 0u);
    for (const auto& binding : type.GetBindings()) {
        EXPECT_NE(binding->m_vertexBuffer, nullptr);
        EXPECT_NE(binding->m_indexBuffer, nullptr);
        EXPECT_TRUE(binding->m_skinned);
        EXPECT_GT(binding->m_triangleCount, 0);
        // A skinned vertex takes 80 bytes, which is 20 floats: 12 shared with the static layout,
        // then four bone indices and four weights.
        EXPECT_EQ(binding->m_vertexBuffer->GetDesc().width,
                  static_cast<uint32_t>(binding->m_vertexCount) * 80u);
    }
    // The later of two idle keys wins; a motion that does not load is absent.
    const auto idle = type.GetAnimation("idle");
    ASSERT_NE(idle.first, nullptr);
    EXPECT_FLOAT_EQ(idle.second, 1.0f);
    EXPECT_NE(idle.first, type.GetAnimation("attack").first);
    // The importer answers a repeated path with the motion it already holds, so comparing the two
    // identifies idle.xsm as the file behind the idle name.
    EXPECT_EQ(CEMFXActorType::GetImporter().LoadMotion(MODELS + "idle.xsm"), idle.first);
    EXPECT_EQ(type.GetAnimation("move").first, nullptr);
    EXPECT_EQ(type.GetAnimation("move").second, 0.0f);
    EXPECT_LT(type.GetBoxMin().x, type.GetBoxMax().x);
    EXPECT_LT(type.GetBoxMin().y, type.GetBoxMax().y);

    // Unloaded and loaded again: the actor is read again and the bindings are one set, not two.
    ASSERT_TRUE(type.UnloadIfPhase(*m_graphics, 0));
    EXPECT_EQ(type.GetActor(), nullptr);
    ASSERT_TRUE(type.LoadIfPhase(*m_graphics, 0));
    EXPECT_NE(type.GetActor(), nullptr);
    EXPECT_EQ(type.GetBindings().size(), bindings);
    EXPECT_NE(type.GetAnimation("idle").first, nullptr);
}

TEST_F(EMFXActorTypeTest, StaticTypesMakeFortyEightByteVertices) {
    // This is the same soldier file as in the skinned test, so use_animation alone turns the
    // bindings static, at 12 floats or 48 bytes a vertex.
    CEMFXActorType& type = Actor("actorfile = \"" + MODELS + "soldier.xac\" use_animation = no");
    type.LoadIfPhase(*m_graphics, 0);
    ASSERT_FALSE(type.GetBindings().empty());
    for (const auto& binding : type.GetBindings()) {
        EXPECT_FALSE(binding->m_skinned);
        EXPECT_EQ(binding->m_vertexBuffer->GetDesc().width,
                  static_cast<uint32_t>(binding->m_vertexCount) * 48u);
    }
}

TEST_F(EMFXActorTypeTest, AMissingActorFileIsLoggedAndLeavesNoBindings) {
    CEMFXActorType& type = Actor("actorfile = \"nowhere.xac\"");
    type.LoadIfPhase(*m_graphics, 0);
    EXPECT_EQ(type.GetActor(), nullptr);
    EXPECT_TRUE(type.GetBindings().empty());
    EXPECT_EQ(LinesWith("Failed to read actor file: nowhere.xac."), 1);
}

}  // namespace

namespace {

// Static instances join their type's batch instead of the scene's queue; the 3D pass draws the batches
// even when the scene's queue is empty (once per binding and shown instance, with the instance's world
// matrix and the FOW value set only when it changes), and the map's emptying leaves nothing to draw.
TEST_F(EMFXActorTypeTest, StaticInstancesAreDrawnFromTheirBatch) {
    CGameGraphics graphics(nullptr, m_settings, new platform::CNullRenderSystem());
    graphics.SetLossPause(0);
    CEMFXActorType type(&graphics);
    Read(type, "name = \"tower\" use_animation = no effectFile = \"" + EngineEffect("avatar.fx") +
                   "\" actorfile = \"" + MODELS + "soldier.xac\"");
    ASSERT_TRUE(type.LoadIfPhase(graphics, 0));
    ASSERT_FALSE(type.GetBindings().empty());
    const platform::CRenderEffect* effect =
        graphics.GetEffectHandler().GetEffect(type.GetBindings()[0]->m_effectHandle);
    ASSERT_NE(effect, nullptr);

    // The caller owns what CreateObject returns. The instances are declared after the type and the
    // graphics object, so they are destroyed before both.
    std::unique_ptr<CSceneObject3D> first(type.CreateObject());
    std::unique_ptr<CSceneObject3D> second(type.CreateObject());
    EXPECT_EQ(type.GetBatchIndex(), type.GetBatchIndex());
    ASSERT_GE(type.GetBatchIndex(), 0);
    std::unique_ptr<CSceneObject3D> hidden(type.CreateObject());
    for (auto* object : {first.get(), second.get()}) object->Show();
    ClearActorBatches(graphics);
    EXPECT_FALSE(graphics.HasQueuedInstances());
    // Show was not called on the third instance, yet it is queued and counted, so queuing does not
    // depend on visibility.
    for (auto* object : {first.get(), second.get(), hidden.get()}) EXPECT_TRUE(object->QueueForBatch());
    EXPECT_TRUE(graphics.HasQueuedInstances());
    EXPECT_EQ(GetActorBatchSize(graphics, type.GetBatchIndex()), 3);
    // A destroyed instance leaves its batch.
    hidden.reset();
    EXPECT_EQ(GetActorBatchSize(graphics, type.GetBatchIndex()), 2);

    CViewport* viewport = graphics.CreateViewport(0, SCREEN_SIZE, CVector3(0, 0, -50), CVector3(),
                                                  CVector3(0, 1, 0), 0, 0.8f, 1.25f, 0.1f, 500.0f, true);
    CScene scene;
    auto& device = *static_cast<platform::CNullRenderDevice*>(graphics.GetDevice());
    // Earlier draws are dropped so that the count below covers this pass alone.
    device.ClearDraws();
    graphics.DrawScene3D(viewport, &scene);
    EXPECT_EQ(device.GetDraws().size(), 2 * type.GetBindings().size());
    // Binding by binding, each shown instance once.
    for (size_t i = 0; i < device.GetDraws().size(); ++i) {
        const platform::SRecordedDraw& draw = device.GetDraws()[i];
        // Two instances remain, so draws 0 and 1 use binding 0, draws 2 and 3 use binding 1, and
        // so on. An order that went instance by instance would fail here once there is more than
        // one binding.
        const CEMFXActorBinding& binding = *type.GetBindings()[i / 2];
        EXPECT_TRUE(draw.indexed);
        EXPECT_EQ(draw.technique, "Standard");
        EXPECT_EQ(draw.declaration, type.GetDeclaration(false, binding.m_extraBuffer != nullptr));
        EXPECT_EQ(draw.vertexBuffer, binding.m_vertexBuffer);
        EXPECT_EQ(draw.stride, 48u);
        EXPECT_EQ(draw.primitiveCount, static_cast<uint32_t>(binding.m_triangleCount));
    }

    // Both instances are still alive and shown; they are not drawn again because nothing has
    // queued them since the batches were emptied.
    ClearActorBatches(graphics);
    EXPECT_FALSE(graphics.HasQueuedInstances());
    device.ClearDraws();
    graphics.DrawScene3D(viewport, &scene);
    EXPECT_TRUE(device.GetDraws().empty());
    graphics.DestroyViewport(viewport);
}

}  // namespace
