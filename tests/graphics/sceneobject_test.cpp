// Tests of the scene-object tree: links, deletion, world matrices, 3D transforms, colour and 2D placement.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "brennagardlib/core/list.h"
#include "brennagardlib/graphics/sceneobject2d.h"
#include "brennagardlib/graphics/sceneobject3d.h"
#include "brennagardlib/graphics/vector2.h"
#include "brennagardlib/graphics/vector3.h"
#include "tests/graphics/gfxexpect.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// The children of a node from the first along the next links, checked against the links back.
std::vector<CSceneObject*> Children(const CSceneObject& parent) {
    // The loop runs on the forward links alone; every node met must point back to the one before
    // it and up to the same parent, so each call checks all three kinds of link as well as the
    // order.
    std::vector<CSceneObject*> children;
    CSceneObject* previous = nullptr;
    for (CSceneObject* child = parent.GetFirstChild(); child; child = child->GetNext()) {
        EXPECT_EQ(child->GetPrev(), previous);
        EXPECT_EQ(child->GetParent(), &parent);
        children.push_back(child);
        previous = child;
    }
    // By now previous holds the last node reached, or null when the loop never ran, so an empty
    // parent must also have a null last link.
    EXPECT_EQ(parent.GetLastChild(), previous);
    return children;
}

// A 3D instance that reports translucency, as the instances of graphical types do.
class CTranslucentObject : public CSceneObject3D {
public:
    bool IsTranslucent() const override { return m_translucent; }
    // The flag is private and written only here, so when a test sees it change after SetColor, the
    // colour's alpha must have arrived through this override.
    void SetTranslucent(bool translucent) override { m_translucent = translucent; }

private:
    bool m_translucent = false;
};

// A 2D node with a size of its own, as sprites have.
class CSizedObject : public CSceneObject2D {
public:
    // The packed reference size goes to the base unchanged; width and height are the node's own
    // and reach the placement arithmetic only through GetSize.
    CSizedObject(uint32_t referenceSize, int16_t width, int16_t height) : CSceneObject2D(referenceSize) {
        m_size.width = width;
        m_size.height = height;
    }
    void GetSize(SPixelSize& out) const override { out = m_size; }

private:
    SPixelSize m_size;
};

// Height sits in the upper 16 bits and width in the lower 16. The size given to GetPositionForSize
// is packed the same way.
constexpr uint32_t kScreen = (600u << 16) | 800u;  // 800 x 600

TEST(SceneObjectTest, NewObjectIsHiddenWhiteAndUnlinked) {
    // The count is shared by all scene objects, so the test compares with the value found at the
    // start and not with zero.
    const int32_t before = CSceneObject::GetLiveCount();
    {
        // The inner block ends the object's life before the last count is taken, which is how the
        // destructor's decrement gets checked.
        CSceneObject3D object;
        EXPECT_EQ(CSceneObject::GetLiveCount(), before + 1);
        EXPECT_FALSE(object.IsShown());
        EXPECT_FALSE(object.IsDrawable());
        // Being drawable takes both flags, shown and in view. Show() alone is enough here because
        // a new object already counts as in view.
        object.Show();
        EXPECT_TRUE(object.IsDrawable());
        object.SetInView(false);
        EXPECT_FALSE(object.IsDrawable());
        EXPECT_TRUE(object.GetColor(1).IsWhite());
        EXPECT_EQ(object.GetColorMode(), 1);
        EXPECT_EQ(object.GetId(), -1);
        EXPECT_EQ(object.GetFrame(), -1);
        EXPECT_EQ(object.GetLocalMatrix(), CMatrix44::Identity());
        EXPECT_EQ(object.GetParent(), nullptr);
        EXPECT_EQ(object.GetEffect(), nullptr);
        // Negative frames are stored as given, not clamped to the initial -1.
        object.SetFrame(-7);
        EXPECT_EQ(object.GetFrame(), -7);
    }
    EXPECT_EQ(CSceneObject::GetLiveCount(), before);
}

TEST(SceneObjectTest, AttachToAppendsAndMovesBetweenParents) {
    CSceneObject3D first, second, a, b, c;
    a.AttachTo(&first);
    b.AttachTo(&first);
    c.AttachTo(&first);
    EXPECT_EQ(Children(first), (std::vector<CSceneObject*>{&a, &b, &c}));

    // Attaching to the current parent moves the node to the end.
    a.AttachTo(&first);
    EXPECT_EQ(Children(first), (std::vector<CSceneObject*>{&b, &c, &a}));

    // Attaching elsewhere leaves the old parent's list first.
    c.AttachTo(&second);
    // The list was b, c, a, so c leaves from the middle and b and a must be joined in both
    // directions.
    EXPECT_EQ(Children(first), (std::vector<CSceneObject*>{&b, &a}));
    EXPECT_EQ(Children(second), (std::vector<CSceneObject*>{&c}));

    // Here b is the first child of its old parent and goes ahead of c in the new one; a is left as
    // both first and last child.
    b.AttachFirst(&second);
    EXPECT_EQ(Children(second), (std::vector<CSceneObject*>{&b, &c}));
    EXPECT_EQ(Children(first), (std::vector<CSceneObject*>{&a}));
}

TEST(SceneObjectTest, InsertAfterTheLastChildMakesTheNodeLast) {
    CSceneObject3D parent, a, b, x, y;
    a.AttachTo(&parent);
    b.AttachTo(&parent);
    // No AttachTo is needed for x: it takes its parent from the node it is inserted after.
    x.InsertAfter(&a);
    EXPECT_EQ(Children(parent), (std::vector<CSceneObject*>{&a, &x, &b}));
    // With no next sibling to relink, the parent's last link must move to y instead, which
    // Children() compares with the end of its walk.
    y.InsertAfter(&b);
    EXPECT_EQ(Children(parent), (std::vector<CSceneObject*>{&a, &x, &b, &y}));
}

TEST(SceneObjectTest, UnlinkLeavesTheNodesChildrenAndEmptiesAnOnlyChildsParent) {
    CSceneObject3D parent, only, grandchild, loose;
    only.AttachTo(&parent);
    grandchild.AttachTo(&only);
    // An only child is both ends of the list, so both of the parent's links must become null,
    // while the grandchild stays attached to the removed node.
    EXPECT_TRUE(only.Unlink());
    EXPECT_EQ(parent.GetFirstChild(), nullptr);
    EXPECT_EQ(parent.GetLastChild(), nullptr);
    EXPECT_EQ(only.GetParent(), nullptr);
    EXPECT_EQ(Children(only), (std::vector<CSceneObject*>{&grandchild}));

    // An unattached node only clears its own links.
    CSceneObject3D other;
    // The links are set by hand and on one side only, giving a node with neighbours but no parent,
    // a state that AttachTo does not produce.
    loose.SetNext(&other);
    loose.SetPrev(&other);
    EXPECT_TRUE(loose.Unlink());
    EXPECT_EQ(loose.GetNext(), nullptr);
    EXPECT_EQ(loose.GetPrev(), nullptr);
}

TEST(SceneObjectTest, DeletingAParentOrphansItsChildrenStillLinkedToOneAnother) {
    CSceneObject3D root, a, b;
    // Held on the heap so that it can be destroyed while root, a and b are still alive to be
    // examined.
    auto parent = std::make_unique<CSceneObject3D>();
    parent->AttachTo(&root);
    a.AttachTo(parent.get());
    b.AttachTo(parent.get());
    parent.reset();
    EXPECT_EQ(root.GetFirstChild(), nullptr);
    EXPECT_EQ(a.GetParent(), nullptr);
    EXPECT_EQ(b.GetParent(), nullptr);
    // Only the parent pointers are cleared. A walk along GetNext() from a still reaches b, so a
    // null parent does not mean that a node has no siblings.
    EXPECT_EQ(a.GetNext(), &b);
    EXPECT_EQ(b.GetPrev(), &a);
}

TEST(SceneObjectTest, WorldMatricesMultiplyLocalByParentDownTheTree) {
    CSceneObject3D root, child, grandchild, sibling;
    // Both matrices are set by hand because UpdateWorldMatrix does nothing on a root; the world
    // matrix is the one the children multiply by.
    root.SetLocalMatrix(CMatrix44::Translation(100, 0, 0));
    root.SetWorldMatrix(CMatrix44::Translation(100, 0, 0));
    child.AttachTo(&root);
    grandchild.AttachTo(&child);
    sibling.AttachTo(&root);
    child.SetLocalMatrix(CMatrix44::RotationZ(kPi / 2));
    grandchild.SetLocalMatrix(CMatrix44::Translation(1, 0, 0));
    sibling.SetLocalMatrix(CMatrix44::Translation(0, 5, 0));

    // On a root nothing changes, not even the children.
    root.UpdateWorldMatrix();
    // The child's local matrix is already a rotation, yet its world matrix is still the identity:
    // setting the local one does not refresh the other.
    EXPECT_EQ(child.GetWorldMatrix(), CMatrix44::Identity());

    child.UpdateWorldMatrix();
    ExpectNear(child.GetWorldMatrix(), CMatrix44::RotationZ(kPi / 2) * CMatrix44::Translation(100, 0, 0));
    // The grandchild's offset turns with its parent: (1, 0, 0) becomes (0, 1, 0), then moves by 100.
    ExpectNear(grandchild.GetWorldMatrix(), CMatrix44::Translation(1, 0, 0) * CMatrix44::RotationZ(kPi / 2) *
                                                CMatrix44::Translation(100, 0, 0));
    // Row 3 of the matrix holds the translation, so (3, 0) is x and (3, 1) is y. The tolerance
    // absorbs the rounding of the float value of pi.
    EXPECT_NEAR(grandchild.GetWorldMatrix()(3, 0), 100.0f, 1e-4f);
    EXPECT_NEAR(grandchild.GetWorldMatrix()(3, 1), 1.0f, 1e-4f);
    // Only the updated node's subtree was visited.
    EXPECT_EQ(sibling.GetWorldMatrix(), CMatrix44::Identity());
}

TEST(SceneObjectTest, ScaleCompoundsAndOnlyTheYRotationKeepsIt) {
    CSceneObject3D object;
    object.SetPosition3D(CVector3(1, 2, 3));
    object.SetScale(2.0f);
    // The second call multiplies the matrix again, 2 * 2 = 4, while GetScale() reports just the
    // last factor, 2. The two therefore differ from here on.
    object.SetScale(2.0f);
    EXPECT_FLOAT_EQ(object.GetScale(), 2.0f);
    EXPECT_FLOAT_EQ(object.GetLocalMatrix()(0, 0), 4.0f);
    EXPECT_FLOAT_EQ(object.GetLocalMatrix()(1, 1), 4.0f);

    // The 3x3 block is rebuilt from the new rotation and the stored scale 2, so the compounded 4
    // is lost.
    object.SetRotationY(kPi / 2);
    CMatrix44 expected = CMatrix44::RotationY(kPi / 2);
    // Only the 3x3 block is scaled; the position (1, 2, 3) is carried over as it was.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) expected(r, c) *= 2.0f;
    expected(3, 0) = 1;
    expected(3, 1) = 2;
    expected(3, 2) = 3;
    ExpectNear(object.GetLocalMatrix(), expected);

    struct Case {
        const char* name;
        // A pointer to member lets one loop run both setters on the same object.
        void (CSceneObject::*rotate)(float);
        CMatrix44 rotation;
    } cases[] = {
        {"about x", &CSceneObject::SetRotationX, CMatrix44::RotationX(0.5f)},
        {"about z", &CSceneObject::SetRotationZ, CMatrix44::RotationZ(0.5f)},
    };
    // The object is not reset between cases: the turn about z must replace the one about x, not
    // add to it, and both must drop the scale but keep the position.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (object.*c.rotate)(0.5f);
        CMatrix44 unscaled = c.rotation;
        unscaled(3, 0) = 1;
        unscaled(3, 1) = 2;
        unscaled(3, 2) = 3;
        ExpectNear(object.GetLocalMatrix(), unscaled);
    }
}

TEST(SceneObjectTest, TransformOperationsComposeInTheParentsFrame) {
    CSceneObject3D object;
    object.SetTransform(0.0f, 0.0f, kPi / 2, CVector3(10, 0, 0));
    // Rotated first, then moved: the translation is not turned.
    ExpectNear(object.GetLocalMatrix(), CMatrix44::RotationZ(kPi / 2) * CMatrix44::Translation(10, 0, 0));

    // Rotate changes only the 3x3 block.
    object.Rotate(kPi / 2, 0.0f, 0.0f);
    ExpectNear(object.GetLocalMatrix(), CMatrix44::RotationZ(kPi / 2) * CMatrix44::RotationX(kPi / 2) *
                                            CMatrix44::Translation(10, 0, 0));

    object.SetLocalMatrix(CMatrix44::Translation(1, 1, 1));
    // The offsets add up to (2, 3, 4). The scaling is then multiplied on the right, so it doubles
    // them too, giving (4, 6, 8).
    object.Translate(CVector3(1, 2, 3));
    object.MultiplyLocal(CMatrix44::Scaling(2, 2, 2));
    ExpectNear(object.GetLocalMatrix(), CMatrix44::Translation(1, 1, 1) * CMatrix44::Translation(1, 2, 3) *
                                            CMatrix44::Scaling(2, 2, 2));
}

TEST(SceneObjectTest, ColourAlphaDecidesTranslucency) {
    CTranslucentObject object;
    object.SetColor(CColor(1.0f, 0.5f, 0.25f, 0.5f), 3);
    EXPECT_TRUE(object.IsTranslucent());
    EXPECT_EQ(object.GetColorMode(), 3);
    EXPECT_FLOAT_EQ(object.GetColor(3).GetGreen(), 0.5f);
    // An alpha of 1 must also clear the flag set by the earlier 0.5.
    object.SetColor(CColor(1.0f, 1.0f, 1.0f, 1.0f), 1);
    EXPECT_FALSE(object.IsTranslucent());
    EXPECT_TRUE(object.GetColor(1).IsWhite());
}

TEST(SceneObject2DTest, PositionsArePixelsFromTheTopLeftCorner) {
    CSizedObject node(kScreen, 40, 20);
    EXPECT_EQ(node.GetReferenceWidth(), 800);
    EXPECT_EQ(node.GetReferenceHeight(), 600);
    // With W = 800, H = 600 and h = 20, x is 100 - 400 = -300 and y is 300 - 20 - 50 = 230.
    node.SetPosition(CPoint(100, 50));
    // x - W/2 and H/2 - h - y: the geometry extends up from the node's lower-left corner.
    ExpectNear(node.GetLocalMatrix(), CMatrix44::Translation(-300.0f, 230.0f, -1.0f));
    CPoint local;
    node.GetLocalPixelPosition(local);
    EXPECT_EQ(local, CPoint(100, 50));

    // GetPosition reads the world matrix: before any placement the node sits at the area's centre.
    CVector2 position;
    // The world translation is still 0, so x reads 0 + 400 = 400 and y reads 300 - 20 - 0 = 280;
    // SetPosition changed only the local matrix.
    node.GetPosition(position);
    EXPECT_EQ(position, CVector2(400.0f, 280.0f));
    node.SetWorldPixelPosition(CPoint(7, 9));
    node.GetPosition(position);
    EXPECT_EQ(position, CVector2(7.0f, 9.0f));
    // The given height 30 replaces the node's 20. World y is 300 - 20 - 9 = 271, read back as 300
    // - 30 - 271 = -1. The width 5 has no effect on x.
    node.GetPositionForSize(position, (30u << 16) | 5u);
    EXPECT_EQ(position, CVector2(7.0f, -1.0f));

    node.SetLocalMatrix(CMatrix44::Identity());  // a 2D node ignores whole-matrix changes
    // Move counts y upwards while pixels count downwards, so -4 takes y from 50 to 54.
    node.Move(3.0f, -4.0f);
    node.GetLocalPixelPosition(local);
    EXPECT_EQ(local, CPoint(103, 54));
}

TEST(SceneObject2DTest, ANodeOfNoSizeUsesItsDefaultSize) {
    CSceneObject2D node(kScreen);
    node.SetDefaultSize(30, 10);
    // World y becomes 300 - 0 - 50 = 250, and reading it back with height 10 gives 300 - 10 - 250
    // = 40.
    node.SetWorldPixelPosition(CPoint(100, 50));
    CVector2 position;
    node.GetPosition(position);
    // Placed with height 0 (GetSize answers 0 by 0), read back with the default height 10.
    EXPECT_EQ(position, CVector2(100.0f, 40.0f));
}

TEST(SceneObject2DTest, IntersectTestsTheDefaultRectangleAtTheWorldPosition) {
    CSceneObject2D node(kScreen);
    node.SetDefaultSize(30, 10);
    // Intersect takes the translation as pixels from the top left with y negated, unlike
    // GetPosition, which measures from the centre.
    node.SetWorldMatrix(CMatrix44::Translation(100.7f, -50.2f, 0.0f));  // truncated to (100, 50)
    struct Case {
        // The rectangle runs from (100, 50) to (130, 60) with both edges included. The point is
        // not truncated as the position is: 99.5 misses.
        float x, y, expected;
    } cases[] = {
        {100, 50, 1.0f},   {130, 60, 1.0f}, {115, 55, 1.0f},
        {99.5f, 55, 0.0f}, {131, 55, 0.0f}, {115, 61, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(node.Intersect(c.x, c.y, CMatrix44(), 0, 0, 0, 0, 0), c.expected);
    }
    // The plain 3D object answers -1, a different result from the 0 of a 2D node that was missed.
    CSceneObject3D plain;
    EXPECT_EQ(plain.Intersect(100, 50, CMatrix44(), 0, 0, 0, 0, 0), -1.0f);
}

TEST(SceneObject2DTest, TextScaleAndStateAreStored) {
    CSceneObject2D node(kScreen);
    EXPECT_TRUE(node.SetText("Akitsu"));
    EXPECT_EQ(node.GetText(), "Akitsu");
    node.SetScale(1.5f);
    node.SetScale(1.5f);
    // Unlike the 3D node's matrix, which two calls scale twice, nothing here multiplies up.
    EXPECT_FLOAT_EQ(node.GetScale(), 1.5f);  // stored, not compounded
    EXPECT_TRUE(node.GetStateFlag());
    node.SetStateFlag(false);
    EXPECT_FALSE(node.GetStateFlag());
    CSceneObject3D object;
    EXPECT_FALSE(object.SetText("x"));
    EXPECT_EQ(object.GetText(), "");
}

}  // namespace
