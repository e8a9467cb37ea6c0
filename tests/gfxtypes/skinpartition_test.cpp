// Skins split into groups of faces blended by at most four world matrices, the fall-back to skinning on
// the processor, and the skinning itself.
#include "brennagardlib/gfxtypes/skinpartition.h"

#include <gtest/gtest.h>

#include <vector>

#include "brennagardlib/animkit/kitmath.h"
#include "brennagardlib/core/log.h"
#include "tests/support/recordinglogsink.h"

namespace {

// The tests hand small skins, built with this helper, to CSkinPartition and check how faces are
// grouped, when skinning moves to the processor, which skins are refused and where vertices end
// up. The helper gives each listed vertex the same weight; the weights are sized before the vertex
// list is moved away, since both lists must match in length. Build is called anew on the same
// object, and its getters then describe the latest call. SkinVertices is static and needs no
// Build. Log lines are collected by the fixture, so refusals can be checked by their text.
SSkinBone Bone(const std::string& name, std::vector<uint32_t> vertices, float weight = 1.0f) {
    SSkinBone bone;
    bone.name = name;
    bone.weights.assign(vertices.size(), weight);
    bone.vertices = std::move(vertices);
    return bone;
}

class SkinPartitionTest : public ::testing::Test {
protected:
    void SetUp() override { SetLogSink(new CLineSink(&m_lines)); }
    // The sink was given the address of m_lines, so it is removed before the fixture's members are
    // destroyed.
    void TearDown() override { SetLogSink(nullptr); }
    // Googletest makes a new fixture for each test, so the counts cover one test's lines only.
    std::vector<SLogLine> m_lines;
};

// A strip of 8 vertices (6 faces): vertices 0-3 follow bone a, 2-5 bone b, 4-7 bone c.
const std::vector<uint32_t> STRIP = {0, 1, 2, 1, 3, 2, 2, 3, 4, 3, 5, 4, 4, 5, 6, 5, 7, 6};

TEST_F(SkinPartitionTest, FacesGroupByMaterialAndBonesAndTheDeviceLimitMarksTheFirstGroupItCannotBlend) {
    const std::vector<SSkinBone> bones = {Bone("a", {0, 1, 2, 3}), Bone("b", {2, 3, 4, 5}),
                                          Bone("c", {4, 5, 6, 7})};
    // The last two faces use another material.
    const std::vector<uint32_t> attributes = {0, 0, 0, 0, 1, 1};
    CSkinPartition partition;
    ASSERT_TRUE(partition.Build("strip.x", STRIP, attributes, 8, bones, 4));
    EXPECT_FALSE(partition.IsSoftwareSkinning());
    // Face (2, 3, 4) has vertices 2 and 3 on bones a and b and vertex 4 on b and c, which makes
    // three bones.
    EXPECT_EQ(partition.GetMaxFaceInfluences(), 3u);
    const std::vector<SBoneCombination>& groups = partition.GetCombinations();
    // Faces 0-3 share material 0 and need bones a, b and c; faces 4-5 use material 1 and only b
    // and c. The change of material alone forces a second group.
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].attribute, 0u);
    EXPECT_EQ(groups[0].faceCount, 4u);
    EXPECT_EQ(groups[1].faceStart, 4u);
    EXPECT_EQ(groups[1].bones[0], 1u);
    EXPECT_EQ(groups[1].bones[1], 2u);
    // Places a group does not need are marked with NO_BONE.
    EXPECT_EQ(groups[1].bones[2], SBoneCombination::NO_BONE);
    // An index equal to the number of groups means that the device can blend them all.
    EXPECT_EQ(partition.GetFirstUnsupportedGroup(), 2u);
    EXPECT_EQ(partition.GetIndices().size(), STRIP.size());
    // A device of two blend matrices cannot blend the first group's three bones.
    ASSERT_TRUE(partition.Build("strip.x", STRIP, attributes, 8, bones, 2));
    EXPECT_EQ(partition.GetFirstUnsupportedGroup(), 0u);
}

TEST_F(SkinPartitionTest, AFaceOfFiveBonesSkinsOnTheProcessorAndBadSkinsAreRefused) {
    std::vector<SSkinBone> bones;
    // b % 3 spreads the bones over the three corners: 0 and 3 on vertex 0, 1 and 4 on vertex 1, 2
    // on vertex 2. No vertex has more than two bones, but the face has five, one over the limit of
    // four.
    for (uint32_t b = 0; b < 5; ++b) bones.push_back(Bone("b" + std::to_string(b), {b % 3}, 0.2f));
    CSkinPartition partition;
    ASSERT_TRUE(partition.Build("five.x", {0, 1, 2}, {0}, 3, bones, 4));
    // This is still a successful build, only without groups to draw.
    EXPECT_TRUE(partition.IsSoftwareSkinning());
    EXPECT_TRUE(partition.GetCombinations().empty());
    ASSERT_TRUE(partition.Build("five.x", {0, 1, 2}, {0}, 3, bones, 4));
    // Two builds may leave one such line at most; none also passes.
    EXPECT_LE(CountLinesContaining(m_lines, "To many influences!! Using software skinning instead!"), 1);

    std::vector<SSkinBone> many(257, Bone("x", {0}));
    EXPECT_FALSE(partition.Build("many.x", {0, 1, 2}, {0}, 3, many, 4));
    EXPECT_EQ(CountLinesContaining(m_lines, "a skin of 257 bones"), 1);
    // With 3 vertices the valid indices are 0 to 2, so vertex 7 makes Build return false and log
    // the bone's name.
    EXPECT_FALSE(partition.Build("past.x", {0, 1, 2}, {0}, 3, {Bone("far", {7})}, 4));
    EXPECT_EQ(CountLinesContaining(m_lines, "bone far moves vertex 7 of 3"), 1);
}

TEST_F(SkinPartitionTest, VerticesMoveByTheWeightedBonesAndUnheldOnesStay) {
    SSkinBone moved = Bone("moved", {0, 1}, 0.5f);
    // No move, no turn and scale 1: the offset changes nothing, so the result depends on the
    // bone's matrix alone.
    moved.offset = KitComposeMatrix(SKitVec3{0.0f, 0.0f, 0.0f}, SKitQuat(), SKitVec3{1.0f, 1.0f, 1.0f});
    const SSkinBone still = Bone("still", {0}, 0.5f);
    const SKitMatrix shift =
        KitComposeMatrix(SKitVec3{2.0f, 0.0f, 0.0f}, SKitQuat(), SKitVec3{1.0f, 1.0f, 1.0f});
    const std::vector<SKitVec3> positions = {{1.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {5.0f, 5.0f, 5.0f}};
    const std::vector<SKitVec3> normals = {{0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}};
    std::vector<SKitVec3> skinned, skinnedNormals;
    // Bones and matrices are paired by position: moved gets the shift, still gets the default
    // matrix. Vertex 0 becomes 0.5 x (1 + 2) + 0.5 x 1 = 2.
    CSkinPartition::SkinVertices({moved, still}, {shift, SKitMatrix()}, positions, normals, skinned,
                                 skinnedNormals);
    ASSERT_EQ(skinned.size(), 3u);
    // Half moved by 2, half in place.
    EXPECT_FLOAT_EQ(skinned[0].x, 2.0f);
    EXPECT_FLOAT_EQ(skinned[0].y, 1.0f);
    // Held by one bone at half weight: half its move and half its place.
    EXPECT_FLOAT_EQ(skinned[1].x, 1.0f);
    // No bone lists vertex 2, so it is copied as it is and does not collapse to the origin.
    EXPECT_FLOAT_EQ(skinned[2].z, 5.0f);
    // The two half weights add the normal back up to its full length.
    EXPECT_FLOAT_EQ(skinnedNormals[0].y, 1.0f);
}

}  // namespace
