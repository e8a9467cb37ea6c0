// The program's part of the animation kit's frame: the kit moves on and deforms exactly the instances whose
// animated actor is shown with its kit flag set, after the actor pushed its place, and the actor's
// palettes follow the new pose.
#include "source/application/actorupdatecallback.h"

#include <memory>
#include <string>

#include "brennagardlib/animkit/kitactorinstance.h"
#include "brennagardlib/animkit/kitactormanager.h"
#include "source/mapgraphics/emfxactortype.h"
#include "source/mapgraphics/emfxanimatedactorobject.h"
#include "source/mapgraphics/gamegraphics.h"
#include "tests/gfxtypes/typetestgraphics.h"

namespace {

const std::string MODELS = BRENNAGARD_SOURCE_DIR "/data/gfx/models/";

class ActorUpdateCallBackTest : public TypeTestGraphics {};

TEST_F(ActorUpdateCallBackTest, TheKitMovesOnOnlyShownFlaggedActorsAtTheirPlace) {
    CGameGraphics graphics(nullptr, m_settings, new platform::CNullRenderSystem());
    graphics.SetLossPause(0);
    CEMFXActorType type(&graphics);
    Read(type, "name = \"soldier\" scale = 1 actorfile = \"" + MODELS + "soldier.xac\" idle = \"" + MODELS +
                   "idle.xsm\"");
    ASSERT_TRUE(type.LoadIfPhase(graphics, 0));
    KitStart(nullptr);
    KitGetActorManager()->SetCallBack(std::make_unique<CActorUpdateCallBack>());
    {
        std::unique_ptr<CEMFXAnimatedActorObject> actors[3];
        for (auto& actor : actors) {
            actor.reset(dynamic_cast<CEMFXAnimatedActorObject*>(type.CreateObject()));
            ASSERT_NE(actor, nullptr);
        }
        actors[0]->Show();
        actors[1]->Show();
        actors[1]->SetKitVisible(false);
        CMatrix44 world;
        world.m[3][2] = 50.0f;
        actors[0]->SetWorldMatrix(world);
        const std::vector<float> before = actors[0]->GetBonePalette(0);
        KitGetActorManager()->Update(0.5f);
        const bool visible[3] = {true, false, false};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(actors[i]->GetKitInstance().IsVisible(), visible[i]) << i;
            EXPECT_FLOAT_EQ(actors[i]->GetKitInstance().GetMotionTime(), visible[i] ? 0.5f : 0.0f) << i;
        }
        EXPECT_NE(actors[0]->GetBonePalette(0), before);
        EXPECT_GT(actors[0]->GetBox().min.z, 45.0f);
    }
    KitStop();
}

}  // namespace
