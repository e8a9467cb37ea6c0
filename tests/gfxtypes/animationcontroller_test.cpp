// The animation controller of skinned meshes: sampling sets in a loop, two tracks cross-faded by keyed
// events, playing a set once, clones that play on their own, and the registry of animation sources.
#include "brennagardlib/gfxtypes/animationcontroller.h"

#include <gtest/gtest.h>

#include <memory>

#include "brennagardlib/gfxtypes/animationregistry.h"
#include "brennagardlib/gfxtypes/animationset.h"

namespace {

// A set that moves the frame "arm" along x from `from` to `to` over its period of 2 seconds.
std::shared_ptr<const CAnimationSet> Slide(const std::string& name, float from, float to) {
    auto set = std::make_shared<CAnimationSet>(name, 2.0f);
    SAnimationOutput arm;
    arm.name = "arm";
    // The later key is given first. The values expected below come out only if the set puts its
    // keys in order of time. There are no scale or rotation keys, so a sample must fall back to a
    // scale of 1.
    arm.translationKeys = {{2.0f, SKitVec3{to, 0.0f, 0.0f}}, {0.0f, SKitVec3{from, 0.0f, 0.0f}}};
    set->AddOutput(arm);
    return set;
}

// Element 12 of the 16 is the first of the last row, the x of the translation. The controller must
// have an enabled track that moves "arm", or the expectation inside fails.
float ArmX(const CAnimationController& controller) {
    SKitMatrix matrix;
    EXPECT_TRUE(controller.GetFrameMatrix("arm", matrix));
    return matrix.m[12];
}

// The arm moves 5 units a second. Positions outside the period wrap into it: 2.5 becomes 0.5 and
// gives 2.5, and -0.5 becomes 1.5 and gives 7.5.
TEST(AnimationControllerTest, ASetIsSampledBetweenItsKeysInALoop) {
    const std::shared_ptr<const CAnimationSet> set = Slide("walk", 0.0f, 10.0f);
    const struct {
        double position;
        float x;
    } cases[] = {{0.0, 0.0f}, {0.5, 2.5f}, {1.0, 5.0f}, {1.999, 9.995f}, {2.5, 2.5f}, {-0.5, 7.5f}};
    for (const auto& entry : cases) {
        SKitVec3 scale, translation;
        SKitQuat rotation;
        set->Sample(set->FindOutput("arm"), entry.position, scale, rotation, translation);
        EXPECT_NEAR(translation.x, entry.x, 1e-3f) << entry.position;
        EXPECT_FLOAT_EQ(scale.y, 1.0f);
    }
    // A frame that the set does not move has no output, shown by the index -1.
    EXPECT_EQ(set->FindOutput("leg"), -1);
}

// Both sets hold the arm still, so its x shows nothing but the weights of the tracks. CrossFade
// starts the set on the track other than the one passed in and returns that track, which the
// caller must keep for the next fade.
TEST(AnimationControllerTest, ACrossFadeMovesThePoseOverOneSecondAndSwitchesTheOldTrackOff) {
    CAnimationController controller(2, 2);
    ASSERT_TRUE(controller.RegisterAnimationSet(Slide("stand", 0.0f, 0.0f)));
    ASSERT_TRUE(controller.RegisterAnimationSet(Slide("hold", 8.0f, 8.0f)));
    // The controller was made with room for two sets; a third is refused.
    EXPECT_FALSE(controller.RegisterAnimationSet(Slide("full", 1.0f, 1.0f)));
    uint32_t track = controller.CrossFade(0, 1);
    EXPECT_EQ(track, 0u);
    // Well past the one second of the first fade, so the next one starts from a settled pose.
    controller.AdvanceTime(5.0);
    EXPECT_NEAR(ArmX(controller), 0.0f, 1e-4f);
    // An index past the sets changes nothing.
    EXPECT_EQ(controller.CrossFade(2, track), track);
    track = controller.CrossFade(1, track);
    EXPECT_EQ(track, 1u);
    // Halfway through the fade both tracks weigh 0.5: 0 * 0.5 + 8 * 0.5 = 4. The old track is
    // still needed and stays enabled.
    controller.AdvanceTime(0.5);
    EXPECT_NEAR(ArmX(controller), 4.0f, 1e-3f);
    EXPECT_TRUE(controller.IsTrackEnabled(0));
    // 1.1 seconds in all, just past the end of the fade, where the old track is switched off.
    controller.AdvanceTime(0.6);
    EXPECT_FALSE(controller.IsTrackEnabled(0));
    EXPECT_FLOAT_EQ(controller.GetTrackWeight(1), 1.0f);
    EXPECT_FLOAT_EQ(controller.GetTrackSpeed(1), 1.0f);
    EXPECT_NEAR(ArmX(controller), 8.0f, 1e-4f);
}

// The weight falls evenly over the set's period of 2 seconds: after 1 second it is 1 - 1 / 2 =
// 0.5, and after 2.5 seconds the track is off.
TEST(AnimationControllerTest, ASetPlayedOnceFadesOutOverItsPeriodAndStops) {
    CAnimationController controller(1, 2);
    ASSERT_TRUE(controller.RegisterAnimationSet(Slide("strike", 0.0f, 10.0f)));
    controller.PlayOnce(0, 0);
    controller.AdvanceTime(1.0);
    EXPECT_TRUE(controller.IsTrackEnabled(0));
    EXPECT_NEAR(controller.GetTrackWeight(0), 0.5f, 1e-5f);
    controller.AdvanceTime(1.5);
    EXPECT_FALSE(controller.IsTrackEnabled(0));
    SKitMatrix matrix;
    // No track is enabled any more, so there is no matrix to give; ArmX would fail here.
    EXPECT_FALSE(controller.GetFrameMatrix("arm", matrix));
}

// The clone takes over the sets and the state of the tracks, but its time is its own: one second
// moves its arm to 5 while the original stays at 0.
TEST(AnimationControllerTest, AClonePlaysOnItsOwnAndGrowsOnlyWhenTheSetsFit) {
    CAnimationController controller(1, 2);
    ASSERT_TRUE(controller.RegisterAnimationSet(Slide("walk", 0.0f, 10.0f)));
    controller.SetTrackAnimationSet(0, 0);
    controller.SetTrackEnable(0, true);
    std::unique_ptr<CAnimationController> clone = controller.Clone(3, 2);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetMaxNumAnimationSets(), 3u);
    // The clone was given room for three sets. The original is full with one and must not gain
    // this one.
    EXPECT_TRUE(clone->RegisterAnimationSet(Slide("run", 0.0f, 20.0f)));
    clone->AdvanceTime(1.0);
    EXPECT_NEAR(ArmX(*clone), 5.0f, 1e-4f);
    EXPECT_NEAR(ArmX(controller), 0.0f, 1e-4f);
    EXPECT_EQ(controller.GetNumAnimationSets(), 1u);
    // Two sets are registered by now, and a clone with room for one could not hold them, so none
    // is made.
    EXPECT_EQ(clone->Clone(1, 2), nullptr);
}

TEST(AnimationControllerTest, TheRegistryFindsSourcesByName) {
    CAnimationRegistry registry;
    EXPECT_EQ(registry.Find("dance"), nullptr);
    registry.Register("dance", {Slide("a", 0, 1), Slide("b", 1, 2)});
    ASSERT_NE(registry.Find("dance"), nullptr);
    EXPECT_EQ(registry.Find("dance")->size(), 2u);
    // Names are compared with their case.
    EXPECT_EQ(registry.Find("Dance"), nullptr);
}

}  // namespace
