// Playback: key tracks sampled at several times, an instance playing a motion, the bone palette of a
// two-bone skin, attachments, boxes and rays.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/animkit/kitactor.h"
#include "brennagardlib/animkit/kitactorinstance.h"
#include "brennagardlib/animkit/kitimporter.h"
#include "brennagardlib/animkit/kitmath.h"
#include "brennagardlib/animkit/kitmesh.h"
#include "brennagardlib/animkit/kitmotion.h"
#include "tests/support/kitwriter.h"

namespace {

TEST(KitTrackTest, AVectorTrackIsLinearBetweenKeysAndHeldOutsideThem) {
    const std::vector<SKitVecKey> keys{{{0, 0, 0}, 0.0f}, {{2, 0, 0}, 1.0f}, {{2, 4, 0}, 3.0f}};
    const struct {
        float time, x, y;
    } cases[] = {{-1.0f, 0, 0}, {0.0f, 0, 0}, {0.5f, 1, 0}, {1.0f, 2, 0},
                 {2.0f, 2, 2},  {3.0f, 2, 4}, {10.0f, 2, 4}};
    for (const auto& c : cases) {
        const SKitVec3 v = KitSampleVecTrack(keys, c.time);
        EXPECT_FLOAT_EQ(v.x, c.x) << c.time;
        EXPECT_FLOAT_EQ(v.y, c.y) << c.time;
    }
}

TEST(KitTrackTest, ARotationTrackBlendsItsQuaternionsByTheShortWay) {
    const SKitQuat quarter = KitNormalisedQuat({0, 0, std::sin(0.7853982f), std::cos(0.7853982f)});
    // The second key stored with the opposite sign: the same rotation.
    const SKitQuat flipped{-quarter.x, -quarter.y, -quarter.z, -quarter.w};
    const std::vector<SKitQuatKey> keys{{KitCompressQuat(SKitQuat{}), 0.0f},
                                        {KitCompressQuat(flipped), 1.0f}};
    const SKitQuat half = KitSampleQuatTrack(keys, 0.5f);
    EXPECT_NEAR(std::fabs(half.z), std::sin(0.3926991f), 1e-3);
    EXPECT_NEAR(std::fabs(half.w), std::cos(0.3926991f), 1e-3);
    // A float component 0.5 is kept compressed as the truncation of 16383.5; w = -2 becomes 32767.
    EXPECT_EQ(KitCompressQuat({0.5f, 0, 0, 0}).x, 16383);
    EXPECT_EQ(KitCompressQuat(KitNormalisedQuat({0, 0, 0, -2})).w, 32767);
}

// An actor of two bones (the second one up from the first) whose mesh node holds a skinned triangle: one
// vertex on each bone and one shared half and half.
std::vector<uint8_t> TwoBoneActor() {
    CKitTestWriter w;
    w.Header("XAC ");
    w.Node("hip", -1, 0, 0, 0);
    w.Node("knee", 0, 0, 1, 0);
    w.Mesh(0, {0, 0, 0, 0, 2, 0, 1, 1, 0}, {0, 1, 2}, {0, 1});
    w.Skin(0, {{{1.0f, 0}}, {{1.0f, 1}}, {{0.5f, 0}, {0.5f, 1}}});
    return w.Bytes();
}

// A motion that turns the knee a quarter about z at one second and back at two.
std::vector<uint8_t> KneeBend() {
    CKitTestWriter w;
    w.Header("XSM ");
    w.Begin(202, 1);
    w.U32(1);
    for (int q = 0; q < 4; ++q) w.Quat(0, 0, 0, 1);
    w.Vec(0, 1, 0);
    w.Vec(1, 1, 1);
    w.Vec(0, 1, 0);
    w.Vec(1, 1, 1);
    w.U32(0);
    w.U32(3);
    w.U32(0);
    w.U32(0);
    w.F32(0.01f);
    w.Str("knee");
    const float s = std::sin(0.7853982f), c = std::cos(0.7853982f);
    w.Quat(0, 0, 0, 1);
    w.F32(0.0f);
    w.Quat(0, 0, s, c);
    w.F32(1.0f);
    w.Quat(0, 0, 0, 1);
    w.F32(2.0f);
    w.End();
    return w.Bytes();
}

class KitActorInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::vector<uint8_t> actor = TwoBoneActor();
        m_actor = m_importer.LoadActorFromMemory(actor.data(), actor.size());
        const std::vector<uint8_t> motion = KneeBend();
        m_motion = m_importer.LoadMotionFromMemory(motion.data(), motion.size());
        ASSERT_NE(m_actor, nullptr);
        ASSERT_NE(m_motion, nullptr);
    }

    CKitImporter m_importer;
    std::unique_ptr<CKitActor> m_actor;
    std::unique_ptr<CKitMotion> m_motion;
};

void ExpectNear(const SKitVec3& v, float x, float y, float z, const std::string& what) {
    EXPECT_NEAR(v.x, x, 1e-4) << what;
    EXPECT_NEAR(v.y, y, 1e-4) << what;
    EXPECT_NEAR(v.z, z, 1e-4) << what;
}

TEST_F(KitActorInstanceTest, TheBonePaletteOfATwoBoneSkinMovesTheVerticesWithTheirBones) {
    CKitActorInstance instance(*m_actor);
    instance.StartMotion(m_motion.get());
    instance.Update(1.0f);
    EXPECT_FLOAT_EQ(instance.GetMotionTime(), 1.0f);
    std::vector<float> palette(32);
    instance.FillBonePalette({0, 1}, palette.data());
    // The hip has not moved: identity. The knee turned a quarter about its own point (0, 1, 0).
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(palette[i], identity[i], 1e-5) << i;
    SKitMatrix knee;
    std::copy(palette.begin() + 16, palette.end(), knee.m);
    ExpectNear(KitTransformPoint({0, 2, 0}, knee), -1, 1, 0, "knee palette");
    ExpectNear(KitTransformPoint({0, 1, 0}, knee), 0, 1, 0, "the knee's own point");
    // The skinned vertices: the first stays, the second turns, the third goes half way.
    ExpectNear(instance.GetSkinnedPosition(0, 0), 0, 0, 0, "vertex on the hip");
    ExpectNear(instance.GetSkinnedPosition(0, 1), -1, 1, 0, "vertex on the knee");
    ExpectNear(instance.GetSkinnedPosition(0, 2), 0.5f, 1.5f, 0, "shared vertex");
    // Two seconds on, the motion has looped back to its start: the bind pose again.
    instance.Update(1.0f);
    EXPECT_FLOAT_EQ(instance.GetMotionTime(), 0.0f);
    ExpectNear(instance.GetSkinnedPosition(0, 1), 0, 2, 0, "after a loop");
}

TEST_F(KitActorInstanceTest, BoxesAndRaysFollowThePose) {
    CKitActorInstance instance(*m_actor);
    instance.SetWorldTransform({10, 0, 0}, SKitQuat{}, {2, 2, 2});
    instance.Update(0.0f);
    const SKitBox nodes = instance.CalcBoundingBox(false);
    ExpectNear(nodes.min, 10, 0, 0, "node box minimum");
    ExpectNear(nodes.max, 10, 2, 0, "node box maximum");
    const SKitBox mesh = instance.CalcBoundingBox(true);
    ExpectNear(mesh.max, 12, 4, 0, "mesh box maximum");
    EXPECT_TRUE(instance.IntersectsMesh({10.5f, 1.5f, 5}, {0, 0, -1}));
    EXPECT_FALSE(instance.IntersectsMesh({8, 1, 5}, {0, 0, -1}));
    // A flat box is hit by a ray along its plane only where the ray runs inside it.
    EXPECT_TRUE(KitRayHitsBox({11, 1, 5}, {0, 0, -1}, mesh));
    EXPECT_FALSE(KitRayHitsBox({11, 1, 5}, {0, 0, 1}, mesh));
    EXPECT_FALSE(KitRayHitsBox({13, 1, 5}, {0, 0, -1}, mesh));
}

TEST_F(KitActorInstanceTest, AnAttachedInstanceFollowsItsNode) {
    CKitActorInstance horse(*m_actor);
    CKitActorInstance rider(*m_actor);
    ASSERT_TRUE(horse.Attach(rider, 1));
    EXPECT_FALSE(rider.Attach(horse, 0));  // no cycle
    EXPECT_FALSE(horse.Attach(rider, 7));
    rider.SetWorldTransform({100, 100, 100}, SKitQuat{}, {1, 1, 1});  // ignored while attached
    horse.StartMotion(m_motion.get());
    horse.Update(1.0f);
    // The rider's hip sits on the horse's turned knee, its knee a quarter turned above it.
    const SKitMatrix& hip = rider.GetGlobalMatrix(0);
    ExpectNear({hip.m[12], hip.m[13], hip.m[14]}, 0, 1, 0, "rider's hip");
    const SKitMatrix& knee = rider.GetGlobalMatrix(1);
    ExpectNear({knee.m[12], knee.m[13], knee.m[14]}, -1, 1, 0, "rider's knee");
    EXPECT_EQ(rider.GetAttachedTo(), &horse);
}

TEST(KitSoldierTest, TheIdleMotionMovesOnlyTheNodesItAnimates) {
    CKitImporter importer;
    const std::string models = std::string(BRENNAGARD_SOURCE_DIR) + "/tests/fixtures/animkit/";
    std::unique_ptr<CKitActor> soldier = importer.LoadActor(models + "soldier.xac");
    CKitMotion* idle = importer.LoadMotion(models + "idle.xsm");
    ASSERT_NE(soldier, nullptr);
    ASSERT_NE(idle, nullptr);
    CKitActorInstance instance(*soldier);
    instance.StartMotion(idle, 2.0f, CKitActorInstance::MOTION_RETARGET);
    EXPECT_EQ(instance.GetMotionFlags(), uint32_t(CKitActorInstance::MOTION_RETARGET));
    instance.Update(0.5f);
    const SKitQuat spineAtOne = instance.GetLocalTransform(2).m_rotation;
    instance.Update(0.25f);
    const SKitQuat spineLater = instance.GetLocalTransform(2).m_rotation;
    EXPECT_FLOAT_EQ(instance.GetMotionTime(), 1.5f);
    EXPECT_GT(std::fabs(spineAtOne.z - spineLater.z), 1e-3f);
    // The weapon has no submotion in "idle": it keeps its bind pose.
    EXPECT_FLOAT_EQ(instance.GetLocalTransform(4).m_position.x, 0.5f);
    // Skinned vertices of the arm move with the arm.
    std::vector<float> palette(16);
    instance.FillBonePalette({3}, palette.data());
    EXPECT_FALSE(std::isnan(palette[0]));
}

}  // namespace
