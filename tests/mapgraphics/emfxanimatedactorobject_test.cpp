// Animated actor instances: made by animated types, their motions and colours, the bone palette they fill
// and hand to the effect's parameter of the semantic "Bones", their batches, picking (and the static
// instances' picking and direct drawing), and the map model that owns one.
#include "source/mapgraphics/emfxanimatedactorobject.h"

#include <memory>
#include <string>

#include "brennagardlib/animkit/kitactor.h"
#include "brennagardlib/animkit/kitactorinstance.h"
#include "brennagardlib/gfxtypes/gfxtypetables.h"
#include "brennagardlib/graphics/scene.h"
#include "brennagardlib/graphics/viewport.h"
#include "brennagardlib/platform/renderresource.h"
#include "source/mapgraphics/emfxactorbatches.h"
#include "source/mapgraphics/emfxactorobject.h"
#include "source/mapgraphics/emfxactortype.h"
#include "source/mapgraphics/emfxanimatedbatches.h"
#include "source/mapgraphics/gamegraphics.h"
#include "source/mapgraphics/mapmodel.h"
#include "tests/gfxtypes/typetestgraphics.h"

namespace {

const std::string MODELS = BRENNAGARD_SOURCE_DIR "/data/gfx/models/";

class EMFXAnimatedActorTest : public TypeTestGraphics {
protected:
    void SetUp() override {
        TypeTestGraphics::SetUp();
        m_game = std::make_unique<CGameGraphics>(nullptr, m_settings, new platform::CNullRenderSystem());
        m_game->SetLossPause(0);
    }
    void TearDown() override {
        m_soldiers.clear();
        m_game.reset();
        TypeTestGraphics::TearDown();
    }
    // The sample soldier with its three motions on the skinning effect.
    CEMFXActorType& Soldier(const std::string& statements = "") {
        m_soldiers.push_back(std::make_unique<CEMFXActorType>(m_game.get()));
        CEMFXActorType& type = *m_soldiers.back();
        Read(type, "name = \"soldier\" actorfile = \"" + MODELS + "soldier.xac\" idle = \"" + MODELS +
                       "idle.xsm\" attack = \"" + MODELS + "attack.xsm\" effectFile = \"" +
                       EngineEffect("avatarskinned.fx") + "\" " + statements);
        EXPECT_TRUE(type.LoadIfPhase(*m_game, 0));
        return type;
    }
    std::unique_ptr<CEMFXAnimatedActorObject> Animated(CEMFXActorType& type) {
        auto* object = dynamic_cast<CEMFXAnimatedActorObject*>(type.CreateObject());
        EXPECT_NE(object, nullptr);
        return std::unique_ptr<CEMFXAnimatedActorObject>(object);
    }
    CViewport* LookingDown() {
        return m_game->CreateViewport(0, SCREEN_SIZE, CVector3(0, 30, -0.01f), CVector3(0, 0, 0),
                                      CVector3(0, 1, 0), 0, 0.8f, 1.25f, 0.1f, 500.0f, true);
    }

    std::unique_ptr<CGameGraphics> m_game;
    std::vector<std::unique_ptr<CEMFXActorType>> m_soldiers;
};

TEST_F(EMFXAnimatedActorTest, StartsIdleAndSwitchesOnlyToMotionsTheTypeHas) {
    CEMFXActorType& type = Soldier("retargeting = yes");
    auto soldier = Animated(type);
    CKitActorInstance& kit = soldier->GetKitInstance();
    EXPECT_EQ(kit.GetOwner(), soldier.get());
    EXPECT_EQ(kit.GetMotion(), type.GetAnimation("idle").first);
    EXPECT_EQ(kit.GetMotionFlags() & CKitActorInstance::MOTION_RETARGET, CKitActorInstance::MOTION_RETARGET);
    // One palette per binding, 16 floats per bone of its list.
    ASSERT_EQ(type.GetBindings().size(), 2u);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(soldier->GetBonePalette(i).size(), type.GetBindings()[i]->m_bones.size() * 16);

    EXPECT_FALSE(soldier->SetAnimation("dance", 0));
    EXPECT_EQ(kit.GetMotion(), type.GetAnimation("idle").first);
    EXPECT_TRUE(soldier->SetAnimation("attack", 0));
    EXPECT_EQ(kit.GetMotion(), type.GetAnimation("attack").first);

    // A type without an actor makes no animated instance.
    CEMFXActorType empty(m_game.get());
    Read(empty, "name = \"nobody\"");
    EXPECT_EQ(empty.CreateObject(), nullptr);
}

// A weapon hung on a figure may be destroyed before the figure (the map's icons free the weapons first)
// or after it; neither may keep the other's address.
TEST_F(EMFXAnimatedActorTest, AnAttachedObjectLeavesTheFigureWhicheverGoesFirst) {
    CEMFXActorType& type = Soldier();
    const std::string node = type.GetActor()->m_nodes.at(0).m_name;
    auto figure = Animated(type);
    auto weapon = Animated(type);
    figure->Attach(*weapon, node);
    ASSERT_EQ(figure->GetAttachedObjects().size(), 1u);
    ASSERT_TRUE(weapon->IsAttached());
    weapon.reset();
    EXPECT_TRUE(figure->GetAttachedObjects().empty());
    EXPECT_TRUE(figure->SetAnimation("attack", 0));

    weapon = Animated(type);
    figure->Attach(*weapon, node);
    figure.reset();
    EXPECT_FALSE(weapon->IsAttached());
}

TEST_F(EMFXAnimatedActorTest, ColourEntriesGrowOnlyWhenAskedAndOverridesFillWithZeros) {
    auto soldier = Animated(Soldier());
    ASSERT_EQ(soldier->GetColors().size(), 2u);
    EXPECT_FLOAT_EQ(soldier->GetColors()[0].GetRed(), 1.0f);
    EXPECT_FLOAT_EQ(soldier->GetColors()[1].GetBlue(), 1.0f);
    soldier->SetColorEntry(2, CColor(0, 1, 0, 1), false);
    EXPECT_EQ(soldier->GetColors().size(), 2u);
    soldier->SetColorEntry(3, CColor(0, 1, 0, 1), true);
    ASSERT_EQ(soldier->GetColors().size(), 4u);
    EXPECT_FLOAT_EQ(soldier->GetColors()[2].GetRed(), 1.0f);
    EXPECT_FLOAT_EQ(soldier->GetColors()[3].GetGreen(), 1.0f);
    soldier->SetTextureOverride(2, 7);
    EXPECT_EQ(soldier->GetTextureOverrides(), (std::vector<int32_t>{0, 0, 7}));
}

// The steps of the kit's frame as the program's callback takes them: only shown instances with their kit
// flag set move on, and their palettes and box follow the new pose and place.
TEST_F(EMFXAnimatedActorTest, TheKitMovesShownInstancesOnAndTheirPalettesFollow) {
    CEMFXActorType& type = Soldier();
    auto shown = Animated(type);
    auto flagged = Animated(type);
    auto hidden = Animated(type);
    shown->Show();
    flagged->Show();
    flagged->SetKitVisible(false);
    CMatrix44 world;
    world.m[3][0] = 100.0f;
    shown->SetWorldMatrix(world);
    const std::vector<float> before = shown->GetBonePalette(1);
    for (CEMFXAnimatedActorObject* object : {shown.get(), flagged.get(), hidden.get()}) {
        CKitActorInstance& kit = object->GetKitInstance();
        kit.SetVisible(object->IsKitVisible());
        if (!kit.IsVisible()) continue;
        object->BeforeKitUpdate();
        kit.Update(1.0f);
        object->OnKitRender();
    }
    EXPECT_TRUE(shown->GetKitInstance().IsVisible());
    EXPECT_FALSE(flagged->GetKitInstance().IsVisible());
    EXPECT_FALSE(hidden->GetKitInstance().IsVisible());
    EXPECT_FLOAT_EQ(shown->GetKitInstance().GetMotionTime(), 1.0f);
    EXPECT_FLOAT_EQ(hidden->GetKitInstance().GetMotionTime(), 0.0f);
    EXPECT_NE(shown->GetBonePalette(1), before);
    EXPECT_EQ(hidden->GetBonePalette(1), before);
    // The moved instance's box went with it; the one left alone stays at the origin.
    EXPECT_GT(shown->GetBox().min.x, 90.0f);
    EXPECT_LT(hidden->GetBox().min.x, 10.0f);
}

// Queued animated instances are drawn after the static ones, binding by binding, each shown instance
// once with its own bone palette in the parameter that carries the semantic "Bones".
TEST_F(EMFXAnimatedActorTest, BatchesDrawEachShownInstanceWithItsPalette) {
    CEMFXActorType& type = Soldier();
    const CEMFXActorBinding& binding = *type.GetBindings()[0];
    ASSERT_NE(binding.m_parameters[ACTOR_BONES], nullptr);
    EXPECT_STREQ(binding.m_parameters[ACTOR_BONES], "BonePalette");
    auto first = Animated(type);
    auto second = Animated(type);
    auto hidden = Animated(type);
    first->Show();
    second->Show();
    second->GetKitInstance().Update(1.0f);
    second->FillBonePalettes();
    ClearAnimatedActorBatches(*m_game);
    EXPECT_FALSE(m_game->HasQueuedInstances());
    for (auto* object : {first.get(), second.get(), hidden.get()}) EXPECT_TRUE(object->QueueForBatch());
    EXPECT_TRUE(m_game->HasQueuedInstances());
    hidden.reset();
    EXPECT_EQ(GetAnimatedActorBatchSize(*m_game, type.GetBatchIndex()), 2);

    CViewport* viewport = LookingDown();
    CScene scene;
    auto& device = *static_cast<platform::CNullRenderDevice*>(m_game->GetDevice());
    device.ClearDraws();
    m_game->DrawScene3D(viewport, &scene);
    ASSERT_EQ(device.GetDraws().size(), 2 * type.GetBindings().size());
    for (size_t i = 0; i < device.GetDraws().size(); ++i) {
        const platform::SRecordedDraw& draw = device.GetDraws()[i];
        EXPECT_EQ(draw.stride, 80u);
        EXPECT_EQ(draw.declaration,
                  type.GetDeclaration(true, type.GetBindings()[i / 2]->m_extraBuffer != nullptr));
        EXPECT_EQ(draw.vertexBuffer, type.GetBindings()[i / 2]->m_vertexBuffer);
    }
    // The last draw was the second soldier's: the effect holds its palette.
    const platform::CRenderEffect* effect = m_game->GetEffectHandler().GetEffect(binding.m_effectHandle);
    const std::vector<float>& palette = second->GetBonePalette(type.GetBindings().size() - 1);
    std::vector<float> held(palette.size());
    ASSERT_EQ(effect->GetFloats("BonePalette", held.data(), static_cast<uint32_t>(held.size())),
              platform::RENDER_OK);
    EXPECT_EQ(held, palette);
    EXPECT_NE(first->GetBonePalette(1), palette);

    // Drawn alone, one instance draws each binding once.
    device.ClearDraws();
    first->DrawInstance();
    EXPECT_EQ(device.GetDraws().size(), type.GetBindings().size());
    m_game->DestroyViewport(viewport);
}

// A range of batches: the first index is clamped to the batches, the count to what remains, and a count of
// 0 or less draws one batch.
TEST_F(EMFXAnimatedActorTest, ABatchRangeIsClampedToTheBatches) {
    CEMFXActorType& first = Soldier();
    CEMFXActorType& second = Soldier();
    auto one = Animated(first);
    auto two = Animated(second);
    for (auto* object : {one.get(), two.get()}) {
        object->Show();
        object->QueueForBatch();
    }
    ASSERT_EQ(first.GetBatchIndex(), 0);
    ASSERT_EQ(second.GetBatchIndex(), 1);
    CViewport* viewport = LookingDown();
    CScene scene;
    m_game->DrawScene3D(viewport, &scene);
    auto& device = *static_cast<platform::CNullRenderDevice*>(m_game->GetDevice());
    struct SCase {
        int32_t first, count;
        bool drawsFirst, drawsSecond;
    };
    const SCase CASES[] = {{0, 0, true, false}, {0, 2, true, true},  {1, 5, false, true},
                           {-3, 2, true, true}, {9, 1, false, true}, {1, -4, false, true}};
    for (const SCase& c : CASES) {
        device.ClearDraws();
        DrawAnimatedActorBatchRange(c.first, c.count, *m_game, &device, *viewport);
        bool drewFirst = false, drewSecond = false;
        for (const platform::SRecordedDraw& draw : device.GetDraws()) {
            drewFirst |= draw.vertexBuffer == first.GetBindings()[0]->m_vertexBuffer;
            drewSecond |= draw.vertexBuffer == second.GetBindings()[0]->m_vertexBuffer;
        }
        EXPECT_EQ(drewFirst, c.drawsFirst) << c.first << " " << c.count;
        EXPECT_EQ(drewSecond, c.drawsSecond) << c.first << " " << c.count;
    }
    m_game->DestroyViewport(viewport);
}

// The batches belong to the game's graphics object that made the type: another one keeps its own, and a
// graphics object that is not the game's keeps none, so that its instances are drawn by their scene.
TEST_F(EMFXAnimatedActorTest, EachGameGraphicsObjectKeepsItsOwnBatches) {
    auto soldier = Animated(Soldier());
    CGameGraphics other(nullptr, m_settings, new platform::CNullRenderSystem());
    other.SetLossPause(0);
    CEMFXActorType elsewhere(&other);
    Read(elsewhere, "name = \"soldier\" actorfile = \"" + MODELS + "soldier.xac\"");
    ASSERT_TRUE(elsewhere.LoadIfPhase(other, 0));
    std::unique_ptr<CSceneObject3D> distant(elsewhere.CreateObject());
    EXPECT_TRUE(soldier->QueueForBatch());
    EXPECT_TRUE(m_game->HasQueuedInstances());
    EXPECT_FALSE(other.HasQueuedInstances());
    EXPECT_TRUE(distant->QueueForBatch());
    ClearAnimatedActorBatches(*m_game);
    EXPECT_FALSE(m_game->HasQueuedInstances());
    EXPECT_TRUE(other.HasQueuedInstances());
    distant.reset();
    EXPECT_FALSE(other.HasQueuedInstances());

    CEMFXActorType plain(m_graphics.get());
    Read(plain, "name = \"statue\" use_animation = no actorfile = \"" + MODELS + "soldier.xac\"");
    ASSERT_TRUE(plain.LoadIfPhase(*m_graphics, 0));
    std::unique_ptr<CSceneObject3D> statue(plain.CreateObject());
    EXPECT_EQ(plain.GetBatchIndex(), -1);
    EXPECT_FALSE(statue->QueueForBatch());
}

// A ray from above hits the soldier's meshes only where the figure stands; a level ray keeps its line.
TEST_F(EMFXAnimatedActorTest, PicksTheFigureAlongTheRebasedRay) {
    auto soldier = Animated(Soldier());
    ASSERT_TRUE(soldier->GetActorType()->HasDeformers());
    struct SCase {
        CVector3 origin, direction;
        float answer;
    };
    const SCase CASES[] = {
        {{0, 50, 0}, {0, -1, 0}, 1.0f},     // straight down onto the torso
        {{0, -5, 0}, {0, 3, 0}, 1.0f},      // from below: the same line
        {{10, 50, 0}, {0, -1, 0}, -1.0f},   // beside it
        {{0, 1.6f, -20}, {0, 0, 1}, 1.0f},  // level through the torso
        {{0, 30, -20}, {0, 0, 1}, -1.0f},   // level far above it
    };
    for (const SCase& c : CASES)
        EXPECT_FLOAT_EQ(soldier->IntersectRay(c.origin, c.direction, 0, 0), c.answer)
            << c.origin.x << " " << c.origin.y << " " << c.direction.y;
    // Without a current viewport a screen point picks nothing.
    EXPECT_FLOAT_EQ(soldier->Pick(640, 512, CMatrix44()), -1.0f);
}

// The static instance: its box grows with type and instance scale and moves to its place; picking and
// direct drawing.
TEST_F(EMFXAnimatedActorTest, StaticInstancesPickTheirScaledBoxAndDrawAlone) {
    CEMFXActorType& type = Soldier("use_animation = no scale = 2");
    std::unique_ptr<CEMFXActorObject> statue(dynamic_cast<CEMFXActorObject*>(type.CreateObject()));
    ASSERT_NE(statue, nullptr);
    CMatrix44 world;
    world.m[3][0] = 100.0f;
    statue->SetWorldMatrix(world);
    const float top = type.GetBoxMax().y * 2.0f;
    struct SCase {
        CVector3 origin, direction;
        float answer;
    };
    const SCase CASES[] = {
        {{100, 50, 0}, {0, -1, 0}, 1.0f},
        {{0, 50, 0}, {0, -1, 0}, -1.0f},
        {{100 + type.GetBoxMax().x * 1.9f, 50, 0}, {0, -1, 0}, 1.0f},  // inside the doubled box
        {{80, top * 0.5f, 0}, {1, 0, 0}, 1.0f},                        // level
        {{80, top + 1.0f, 0}, {1, 0, 0}, -1.0f},
    };
    for (const SCase& c : CASES)
        EXPECT_FLOAT_EQ(statue->IntersectRay(c.origin, c.direction), c.answer) << c.origin.x;
    EXPECT_FLOAT_EQ(statue->Pick(1, 1, CMatrix44()), -1.0f);

    CViewport* viewport = LookingDown();
    auto& device = *static_cast<platform::CNullRenderDevice*>(m_game->GetDevice());
    device.ClearDraws();
    statue->Draw(m_game.get(), m_game->GetDevice(), world, 0, 0, 0);
    // Without a current viewport nothing is drawn; the 3D pass sets one.
    EXPECT_TRUE(device.GetDraws().empty());
    // The 3D pass of the statue's batch leaves the viewport current.
    CScene scene;
    statue->Show();
    statue->QueueForBatch();
    m_game->DrawScene3D(viewport, &scene);
    device.ClearDraws();
    statue->Draw(m_game.get(), m_game->GetDevice(), world, 0, 0, 0);
    ASSERT_EQ(device.GetDraws().size(), type.GetBindings().size());
    EXPECT_EQ(device.GetDraws()[0].stride, 48u);
    m_game->DestroyViewport(viewport);

    // A screen point is picked through the view the picker gives into the world: a camera above the statue
    // at x 100 sees it in the middle of the screen and not at a corner.
    CViewport* above = m_game->CreateViewport(0, SCREEN_SIZE, CVector3(100, 30, -0.01f), CVector3(100, 0, 0),
                                              CVector3(0, 1, 0), 0, 0.8f, 1.25f, 0.1f, 500.0f, true);
    statue->QueueForBatch();
    m_game->DrawScene3D(above, &scene);
    ASSERT_EQ(m_game->GetCurrentViewport(), above);
    const float width = static_cast<float>(above->GetRect().width);
    const float height = static_cast<float>(above->GetRect().height);
    EXPECT_FLOAT_EQ(statue->Pick(width / 2.0f, height / 2.0f, above->GetCamera().GetView()), 1.0f);
    EXPECT_FLOAT_EQ(statue->Pick(2.0f, 2.0f, above->GetCamera().GetView()), -1.0f);
    m_game->DestroyViewport(above);
}

TEST_F(EMFXAnimatedActorTest, AMapModelOwnsAHiddenIdleInstanceAndPicksItThroughTheMatrix) {
    Soldier();
    // The graphics object's table owns the type from here on.
    CEMFXActorType& type = *m_soldiers.back();
    m_game->GetGfxTypes().GetObjectTypes().Register(std::unique_ptr<CGfxType>(m_soldiers.back().release()));
    m_soldiers.pop_back();
    CScene scene;
    {
        CMapModel nothing("no_such_type", m_game.get(), &scene, nullptr);
        EXPECT_EQ(nothing.GetInstance(), nullptr);
        EXPECT_FLOAT_EQ(nothing.Intersect(0, 0, CMatrix44(), 0, -1, 0, 0, 0), -1.0f);
    }
    CMapModel model("soldier", m_game.get(), &scene, nullptr);
    auto* instance = dynamic_cast<CEMFXAnimatedActorObject*>(model.GetInstance());
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetParent(), &model);
    EXPECT_FALSE(instance->IsShown());
    EXPECT_EQ(instance->GetKitInstance().GetMotion(), type.GetAnimation("idle").first);
    model.Show();
    EXPECT_TRUE(instance->IsShown());
    EXPECT_TRUE(model.SetAnimation("attack", 0));
    EXPECT_EQ(instance->GetKitInstance().GetMotion(), type.GetAnimation("attack").first);
    // The view matrix's inverse places the ray: an eye 50 above the figure looking down hits it.
    CMatrix44 view;
    view.m[3][1] = -50.0f;
    EXPECT_FLOAT_EQ(model.Intersect(0, 0, view, 0, -1, 0, 0, 0), 1.0f);
    view.m[3][0] = -10.0f;
    EXPECT_FLOAT_EQ(model.Intersect(0, 0, view, 0, -1, 0, 0, 0), -1.0f);
    model.Hide();
    EXPECT_FALSE(instance->IsShown());
}

}  // namespace
