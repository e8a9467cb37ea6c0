// The plain 3D instance of an object type: what it answers without a type, its text and flags, the ray
// test through its type in its own space, and the links its children keep when it goes.
#include "brennagardlib/gfxtypes/gfxobject3d.h"

#include <gtest/gtest.h>

#include "brennagardlib/gfxtypes/gfxobjecttype.h"
#include "brennagardlib/graphics/matrix44.h"
#include "brennagardlib/graphics/sceneobject3d.h"

namespace {

// A type whose geometry is the ground plane y = 0 of the instance's space.
class CGroundType : public CGfxObjectType {
public:
    void Load(CGraphics&) override {}
    void Unload(CGraphics&) override {}
    float IntersectRay(const CVector3& origin, const CVector3& direction) const override {
        if (direction.y >= 0.0f) return -1.0f;
        return -origin.y / direction.y;
    }
};

TEST(GfxObject3DTest, WithoutATypeItNeitherHitsNorNamesAType) {
    CGfxObject3D object(nullptr);
    EXPECT_EQ(nullptr, object.GetGfxType());
    EXPECT_FLOAT_EQ(-1.0f, object.IntersectRay(CVector3(0, 10, 0), CVector3(0, -1, 0)));
    EXPECT_FLOAT_EQ(1.0f, object.GetScale());
    EXPECT_TRUE(object.CheckInView(nullptr));
}

TEST(GfxObject3DTest, TextAndFlagsAreKeptByTheInstance) {
    CGroundType type;
    CGfxObject3D object(&type);
    EXPECT_EQ(&type, object.GetGfxType());
    EXPECT_TRUE(object.SetText("Kamakura"));
    EXPECT_EQ("Kamakura", object.GetText());
    EXPECT_FALSE(object.IsTranslucent());
    EXPECT_FALSE(object.HasNoDepthTest());
    object.SetTranslucent(true);
    EXPECT_TRUE(object.IsTranslucent());
    EXPECT_FALSE(object.HasNoDepthTest());
    object.SetNoDepthTest(true);
    object.SetTranslucent(false);
    EXPECT_FALSE(object.IsTranslucent());
    EXPECT_TRUE(object.HasNoDepthTest());
}

TEST(GfxObject3DTest, TheRayIsTestedInTheInstancesOwnSpace) {
    CGroundType type;
    CGfxObject3D object(&type);
    // The instance stands 4 units up: its ground plane is y = 4 in the world.
    object.SetWorldMatrix(CMatrix44::Translation(0.0f, 4.0f, 0.0f));
    EXPECT_FLOAT_EQ(6.0f, object.IntersectRay(CVector3(1, 10, 2), CVector3(0, -1, 0)));
    EXPECT_FLOAT_EQ(-1.0f, object.IntersectRay(CVector3(1, 10, 2), CVector3(0, 1, 0)));
}

TEST(GfxObject3DTest, DestroyingAParentLeavesItsChildrenAliveWithoutParent) {
    CGroundType type;
    CGfxObject3D* parent = new CGfxObject3D(&type);
    CGfxObject3D first(&type);
    CGfxObject3D second(&type);
    first.AttachTo(parent);
    second.AttachTo(parent);
    ASSERT_EQ(parent, first.GetParent());
    const int32_t live = CSceneObject::GetLiveCount();
    delete parent;
    EXPECT_EQ(live - 1, CSceneObject::GetLiveCount());
    EXPECT_EQ(nullptr, first.GetParent());
    EXPECT_EQ(nullptr, second.GetParent());
    EXPECT_EQ(&type, first.GetGfxType());
}

}  // namespace
