// CGraphics' object lists, viewports and picking on the null back end: the hit list from 3D objects,
// pickers and pick targets, deferred deletion, InsertBefore and the viewport's frustum planes.
#include <algorithm>
#include <memory>
#include <utility>

#include "brennagardlib/gfxtypes/gfx2dtype.h"
#include "brennagardlib/gfxtypes/gfxobjecttype.h"
#include "brennagardlib/gfxtypes/gfxtypetables.h"
#include "brennagardlib/graphics/camera.h"
#include "brennagardlib/graphics/scene.h"
#include "brennagardlib/graphics/viewport.h"
#include "tests/graphics/nullgraphics.h"

namespace {

// A receiver that remembers its hit position.
class CReceiver : public CPickReceiver {
public:
    void SetHitIndex(int32_t index) override { m_index = index; }
    bool IsReceiverShown() const override { return m_shown; }
    int32_t m_index = -1;
    bool m_shown = true;
};

// A 3D object hit at a fixed distance, seen only through the cameras it is told of (all when none).
class CPickObject : public CSceneObject3D {
public:
    explicit CPickObject(float distance) : m_distance(distance) { Show(); }
    float Intersect(float, float, const CMatrix44&, float, float, float, int32_t, int32_t) override {
        return m_distance;
    }
    bool CheckInView(const CCamera* camera) override {
        return m_cameras.empty() || std::find(m_cameras.begin(), m_cameras.end(), camera) != m_cameras.end();
    }
    std::vector<const CCamera*> m_cameras;
    float m_distance;
};

class CPointPicker : public CPicker {
public:
    CPickReceiver* GetPickReceiver() override { return &m_element; }
    bool AcceptsPoint(float x, float) override { return x < 100.0f; }
    CReceiver m_element;
};

// A 2D node that knows the type it was made from.
class CTypedNode : public CJournalNode2D {
public:
    CTypedNode(CGfxType* type, uint32_t reference)
        : CJournalNode2D("typed", nullptr, reference), m_type(type) {}
    CGfxType* GetGfxType() const override { return m_type; }
    void RenderTextBox(CGraphics*, const std::string&, const std::string& font, const std::string&,
                       int32_t width, int32_t, int32_t, int32_t, int32_t, bool) override {
        m_font = font + " " + std::to_string(width);
    }
    CGfxType* m_type;
    std::string m_font;
};

class CTestSpriteType : public CGfx2DType {
public:
    void Load(CGraphics&) override {}
    void Unload(CGraphics&) override {}
    CSceneObject2D* CreateObject(uint32_t referenceSize) override {
        m_reference = referenceSize;
        return new CTypedNode(this, referenceSize);
    }
    uint32_t m_reference = 0;
};

class CTestObjectType : public CGfxObjectType {
public:
    void Load(CGraphics&) override {}
    void Unload(CGraphics&) override {}
};

class PickingTest : public NullGraphicsTest {
protected:
    void SetUp() override {
        NullGraphicsTest::SetUp();
        Create();
    }
    // A second viewport over the right half of the screen, its camera shown.
    CViewport* RightHalf() {
        CViewport* viewport =
            m_graphics->CreateViewport(320u, 320u | (480u << 16), CVector3(0, 0, -10), CVector3(0, 0, 0),
                                       CVector3(0, 1, 0), 0, 0.8f, 1.0f, 0.1f, 100.0f, true);
        viewport->GetCamera().Show();
        return viewport;
    }
    std::vector<SPickEntry> Hits(float x, float y) {
        const CGraphics::HitList& hits = m_graphics->BuildHitList(x, y);
        return std::vector<SPickEntry>(hits.begin(), hits.end());
    }
};

TEST_F(PickingTest, EachViewportListsItsOwnNearestHitBeyondDistanceOne) {
    CViewport* left = m_graphics->GetDefaultViewport();
    left->GetCamera().Show();
    CViewport* right = RightHalf();
    CReceiver near, far, tooNear, other;
    CPickObject inside(0.5f), nearObject(3.0f), farObject(5.0f), rightObject(7.0f);
    for (CPickObject* object : {&inside, &nearObject, &farObject}) object->m_cameras = {&left->GetCamera()};
    rightObject.m_cameras = {&right->GetCamera()};
    m_graphics->AddPickableObject(&inside, &tooNear);
    m_graphics->AddPickableObject(&farObject, &far);
    m_graphics->AddPickableObject(&nearObject, &near);
    m_graphics->AddPickableObject(&rightObject, &other);

    // The point lies in both viewports: each lists the nearest hit it sees, the 0.5 hit is ignored, and the
    // first viewport's hit neither repeats for the second nor hides its farther one.
    const std::vector<SPickEntry> hits = Hits(400.0f, 200.0f);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0], (SPickEntry{&near, &nearObject}));
    EXPECT_EQ(hits[1], (SPickEntry{&other, &rightObject}));
    EXPECT_EQ(near.m_index, 0);
    EXPECT_EQ(other.m_index, 1);

    // Nothing hit in the second viewport: the first's hit is listed once.
    rightObject.m_distance = 0.2f;
    EXPECT_EQ(Hits(400.0f, 200.0f).size(), 1u);

    // Outside the right half, a hidden object, a camera not shown, a viewport not pickable.
    EXPECT_EQ(Hits(100.0f, 200.0f).size(), 1u);
    nearObject.Hide();
    EXPECT_EQ(Hits(100.0f, 200.0f), (std::vector<SPickEntry>{{&far, &farObject}}));
    left->GetCamera().Hide();
    EXPECT_TRUE(Hits(100.0f, 200.0f).empty());
    left->GetCamera().Show();
    left->SetPickable(false);
    EXPECT_TRUE(Hits(100.0f, 200.0f).empty());

    m_graphics->RemovePickableObject(&farObject, &far);
    m_graphics->RemovePickableObject(&farObject, &far);  // gone already: nothing changes
    left->SetPickable(true);
    rightObject.m_distance = 7.0f;
    EXPECT_EQ(Hits(400.0f, 200.0f), (std::vector<SPickEntry>{{&other, &rightObject}}));
}

TEST_F(PickingTest, ViewportBordersBelongToTheViewport) {
    CViewport* right = RightHalf();
    right->GetCamera().Show();
    EXPECT_EQ(right->GetRect().x, 320u);
    EXPECT_EQ(right->GetRect().height, 480u);
    const struct {
        float x, y;
        bool inside;
    } cases[] = {
        {320, 0, true}, {640, 480, true}, {319.9f, 10, false}, {640.1f, 10, false}, {400, 480.1f, false}};
    for (const auto& c : cases) EXPECT_EQ(right->ContainsPoint(c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST_F(PickingTest, PickersAndTopMostPickTargetsFollowThe3DHits) {
    CJournal journal;
    auto* a = new CJournalNode2D("a", &journal);
    auto* b = new CJournalNode2D("b", &journal);
    auto* covered = new CJournalNode2D("covered", &journal);
    for (CJournalNode2D* node : {a, b, covered}) {
        node->SetDefaultSize(50, 50);
        node->Show();
        m_graphics->AddSpriteObject(node);
        m_graphics->AttachToGuiRoot(node);
    }
    covered->Place(200, 200);
    CReceiver receiverA, receiverB, receiverCovered;
    m_graphics->AddPickTarget(a, &receiverA);
    m_graphics->AddPickTarget(b, &receiverB);
    m_graphics->AddPickTarget(covered, &receiverCovered);
    CPointPicker picker;
    m_graphics->AddPicker(&picker);

    // The GUI pass finds a and b under the point (10, 10); the hit list takes b (drawn last, on top) first.
    m_graphics->BuildHitList(10.0f, 10.0f);
    m_graphics->RenderGui(true);
    std::vector<SPickEntry> hits = Hits(10.0f, 10.0f);
    EXPECT_EQ(hits,
              (std::vector<SPickEntry>{{&picker.m_element, nullptr}, {&receiverB, b}, {&receiverA, a}}));
    EXPECT_EQ(receiverB.m_index, 1);

    // A hidden receiver is passed over; a removed picker is gone.
    receiverB.m_shown = false;
    m_graphics->RemovePicker(&picker);
    EXPECT_EQ(Hits(10.0f, 10.0f), (std::vector<SPickEntry>{{&receiverA, a}}));

    // The visible receivers: shown, and their node drawn in the last GUI pass.
    std::vector<CPickReceiver*> visible;
    m_graphics->CollectVisibleReceivers(visible);
    EXPECT_EQ(visible, (std::vector<CPickReceiver*>{&receiverA, &receiverCovered}));
}

// The cursor moved and clicked in one frame: the pick at the click's point lists what lies there, not
// what lay under the point of the pick before the last GUI pass.
TEST_F(PickingTest, APickAwayFromTheLastPassPointListsTheNodesUnderIt) {
    CJournal journal;
    auto* left = new CJournalNode2D("left", &journal);
    auto* right = new CJournalNode2D("right", &journal);
    auto* catcher = new CJournalNode2D("catcher", &journal);
    for (CJournalNode2D* node : {left, right, catcher}) {
        node->SetDefaultSize(50, 50);
        node->Show();
        m_graphics->AddSpriteObject(node);
        m_graphics->AttachToGuiRoot(node);
    }
    right->Place(300, 0);
    catcher->Place(500, 400);
    catcher->SetCatch(true);
    CReceiver receiverLeft, receiverRight, receiverCatcher;
    m_graphics->AddPickTarget(left, &receiverLeft);
    m_graphics->AddPickTarget(right, &receiverRight);
    m_graphics->AddPickTarget(catcher, &receiverCatcher);

    m_graphics->BuildHitList(10.0f, 10.0f);
    m_graphics->RenderGui(true);
    const size_t drawn = journal.size();
    EXPECT_EQ(Hits(310.0f, 10.0f),
              (std::vector<SPickEntry>{{&receiverCatcher, catcher}, {&receiverRight, right}}));
    EXPECT_EQ(Hits(10.0f, 10.0f),
              (std::vector<SPickEntry>{{&receiverCatcher, catcher}, {&receiverLeft, left}}));
    // A node moved or hidden since the pass is picked where it stands now.
    right->Place(0, 300);
    EXPECT_EQ(Hits(310.0f, 10.0f), (std::vector<SPickEntry>{{&receiverCatcher, catcher}}));
    EXPECT_EQ(Hits(10.0f, 310.0f),
              (std::vector<SPickEntry>{{&receiverCatcher, catcher}, {&receiverRight, right}}));
    right->Hide();
    EXPECT_EQ(Hits(10.0f, 310.0f), (std::vector<SPickEntry>{{&receiverCatcher, catcher}}));
    // Picking draws nothing.
    EXPECT_EQ(journal.size(), drawn);
}

TEST_F(PickingTest, InstancesAreMadeByTypeNameAndUnknownNamesMakeNothing) {
    auto ownedSprite = std::make_unique<CTestSpriteType>();
    CTestSpriteType* const sprite = ownedSprite.get();
    sprite->SetName("GFX_button");
    m_graphics->GetGfxTypes().GetSpriteTypes().Register(std::move(ownedSprite));
    auto model = std::make_unique<CTestObjectType>();
    model->SetName("castle");
    m_graphics->GetGfxTypes().GetObjectTypes().Register(std::move(model));
    auto wrongKind = std::make_unique<CTestObjectType>();
    wrongKind->SetName("GFX_not_2d");
    m_graphics->GetGfxTypes().GetSpriteTypes().Register(std::move(wrongKind));
    int32_t width = 0, height = 0;
    m_graphics->GetResolution(width, height);

    auto* parent = new CJournalNode2D("parent", nullptr);
    m_graphics->AddSpriteObject(parent);
    m_graphics->AttachToGuiRoot(parent);
    auto* button =
        static_cast<CTypedNode*>(m_graphics->CreateSpriteObject("GFX_button", parent, false, "vera"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(sprite->m_reference, static_cast<uint32_t>(width) | (static_cast<uint32_t>(height) << 16));
    EXPECT_EQ(button->GetParent(), parent);
    EXPECT_EQ(button->m_font, "vera " + std::to_string(width));
    EXPECT_TRUE(m_graphics->IsListed(button));
    CSceneObject2D* overlay = m_graphics->CreateSpriteObject("GFX_button", parent, true, "");
    EXPECT_EQ(overlay->GetParent(), m_graphics->GetTopRoot());
    EXPECT_EQ(m_graphics->CreateSpriteObject("GFX_button", nullptr, false, "")->GetParent(),
              m_graphics->GetGuiRoot());

    CScene scene;
    CSceneObject* castle = m_graphics->CreateObject("castle", &scene);
    ASSERT_NE(castle, nullptr);
    EXPECT_EQ(scene.GetObjects().count(castle), 1u);

    // Names that are not there, or name a type of the wrong kind: nothing made, a log line each.
    const size_t lines = m_lines.size();
    EXPECT_EQ(m_graphics->CreateSpriteObject("GFX_missing", nullptr, false, ""), nullptr);
    EXPECT_EQ(m_graphics->CreateSpriteObject("GFX_not_2d", nullptr, false, ""), nullptr);
    EXPECT_EQ(m_graphics->CreateSpriteObject("gfx_button", nullptr, false, ""), nullptr);  // exact names
    EXPECT_EQ(m_graphics->CreateObject("GFX_button", &scene), nullptr);
    EXPECT_EQ(m_lines.size(), lines + 4);
    EXPECT_EQ(scene.GetObjects().size(), 1u);
}

TEST_F(PickingTest, PickTargetsInsertAfterTheirPeerAndRemoveInOrder) {
    CReceiver r;
    CSceneObject3D x, y, z, w;
    m_graphics->AddPickTarget(&x, &r);
    m_graphics->AddPickTarget(&y, &r);
    m_graphics->InsertPickTarget(&z, &r, &x);  // right after {r, x}
    m_graphics->InsertPickTarget(&w, &r, &w);  // no entry {r, w}: appended
    auto objects = [this] {
        std::vector<CSceneObject*> out;
        for (const SPickEntry& entry : m_graphics->GetPickTargets()) out.push_back(entry.object);
        return out;
    };
    EXPECT_EQ(objects(), (std::vector<CSceneObject*>{&x, &z, &y, &w}));
    m_graphics->RemovePickTarget(&z, &r);
    m_graphics->RemovePickTarget(&z, &r);
    EXPECT_EQ(objects(), (std::vector<CSceneObject*>{&x, &y, &w}));
    m_graphics->ClearPickTargets();
    EXPECT_TRUE(objects().empty());
}

TEST_F(PickingTest, ObjectDestroyedLaterIsHiddenAtOnceAndDeletedAtTheNextHitList) {
    auto* node = new CJournalNode2D("gone", nullptr);
    node->Show();
    m_graphics->AddSpriteObject(node);
    m_graphics->AttachToGuiRoot(node);
    CReceiver receiver;
    m_graphics->AddPickTarget(node, &receiver);
    const int32_t live = CSceneObject::GetLiveCount();

    m_graphics->DestroySpriteObject(node, true);
    m_graphics->DestroySpriteObject(node, true);  // a second request while queued changes nothing
    EXPECT_FALSE(node->IsShown());
    EXPECT_EQ(node->GetParent(), nullptr);
    EXPECT_EQ(m_graphics->GetGuiRoot()->GetFirstChild(), nullptr);
    EXPECT_FALSE(m_graphics->IsListed(node));
    EXPECT_TRUE(m_graphics->GetPickTargets().empty());
    EXPECT_EQ(CSceneObject::GetLiveCount(), live);
    EXPECT_EQ(m_graphics->GetDeletionQueueSize(), 1);

    m_graphics->BuildHitList(0.0f, 0.0f);
    EXPECT_EQ(CSceneObject::GetLiveCount(), live - 1);
    EXPECT_EQ(m_graphics->GetDeletionQueueSize(), 0);
}

TEST_F(PickingTest, DestroyObjectTakesItOutOfItsSceneAndThePickList) {
    CScene scene;
    auto* object = new CPickObject(5.0f);
    scene.Add(object);
    CReceiver receiver;
    m_graphics->AddPickableObject(object, &receiver);
    m_graphics->GetDefaultViewport()->GetCamera().Show();
    const int32_t live = CSceneObject::GetLiveCount();
    m_graphics->DestroyObject(object, nullptr);
    EXPECT_EQ(CSceneObject::GetLiveCount(), live - 1);
    EXPECT_TRUE(scene.GetObjects().empty());
    EXPECT_TRUE(Hits(10.0f, 10.0f).empty());
}

// The children of a node, walked forwards and backwards: both orders must agree with the parent's links.
std::string Children(const CSceneObject& parent) {
    std::string forward, backward;
    for (CSceneObject* c = parent.GetFirstChild(); c; c = c->GetNext()) {
        forward += c->GetName();
        if (c->GetParent() != &parent) forward += "!";
    }
    for (CSceneObject* c = parent.GetLastChild(); c; c = c->GetPrev()) backward = c->GetName() + backward;
    return forward == backward ? forward : forward + " vs " + backward;
}

TEST_F(PickingTest, InsertBeforeKeepsTheParentsChildLinks) {
    const struct {
        const char* children;  // the GUI root's children before
        int reference;         // index of the reference child, -1 for none (the GUI root)
        const char* expected;
    } cases[] = {
        {"abc", 0, "xabc"},                       // before the first child: x becomes the first child
        {"abc", 2, "abxc"}, {"abc", -1, "axbc"},  // the root stands for its second child
        {"a", -1, "ax"},                          // one child: x goes last
        {"", -1, "x"},                            // no child: x is the only one
    };
    for (const auto& c : cases) {
        Create();
        CSceneObject2D* root = m_graphics->GetGuiRoot();
        std::vector<CJournalNode2D*> nodes;
        for (const char* name = c.children; *name; ++name) {
            nodes.push_back(new CJournalNode2D(std::string(1, *name), nullptr));
            m_graphics->AddSpriteObject(nodes.back());
            m_graphics->AttachToGuiRoot(nodes.back());
        }
        auto* x = new CJournalNode2D("x", nullptr);
        m_graphics->AddSpriteObject(x);
        m_graphics->AttachToTopRoot(x);  // it must leave the top root first
        m_graphics->InsertBefore(x, c.reference < 0 ? nullptr : nodes[c.reference]);
        EXPECT_EQ(Children(*root), c.expected) << c.children << " " << c.reference;
        EXPECT_EQ(m_graphics->GetTopRoot()->GetFirstChild(), nullptr);
    }
}

TEST_F(PickingTest, ViewportFrustumPlanesEncloseWhatTheCameraSees) {
    CViewport* viewport = RightHalf();
    auto side = [viewport](int32_t plane, const CVector3& p) {
        return viewport->GetFrustumPlane(plane).DotCoord(p);
    };
    const CVector3 ahead(0.0f, 0.0f, 0.0f);
    // Every plane puts the point in front of the camera on the same side as the others do.
    float reference = side(CViewport::PLANE_NEAR, ahead);
    ASSERT_NE(reference, 0.0f);
    for (int32_t plane = 0; plane < 6; ++plane)
        EXPECT_GT(side(plane, ahead) * reference, 0.0f) << "plane " << plane;
    // Points beyond one face each: behind the camera, past the far plane, far left, right, up and down.
    const struct {
        int32_t plane;
        CVector3 point;
    } outside[] = {{CViewport::PLANE_NEAR, {0, 0, -20}},  {CViewport::PLANE_FAR, {0, 0, 200}},
                   {CViewport::PLANE_LEFT, {-100, 0, 0}}, {CViewport::PLANE_RIGHT, {100, 0, 0}},
                   {CViewport::PLANE_TOP, {0, 100, 0}},   {CViewport::PLANE_BOTTOM, {0, -100, 0}}};
    for (const auto& o : outside) EXPECT_LT(side(o.plane, o.point) * reference, 0.0f) << "plane " << o.plane;

    // Moving the camera moves the planes only when asked.
    viewport->GetCamera().SetEye(CVector3(0, 0, -300));
    EXPECT_LT(side(CViewport::PLANE_NEAR, CVector3(0, 0, -20)) * reference, 0.0f);
    viewport->UpdateFrustum();
    EXPECT_GT(side(CViewport::PLANE_NEAR, CVector3(0, 0, -20)) * reference, 0.0f);
}

TEST_F(PickingTest, DestroyedViewportClearsTheReferencesToIt) {
    CViewport* viewport = m_graphics->GetDefaultViewport();
    m_graphics->DestroyViewport(viewport);
    EXPECT_EQ(m_graphics->GetDefaultViewport(), nullptr);
    EXPECT_TRUE(m_graphics->GetViewports().empty());
    // The passes still run without a default viewport.
    m_graphics->RenderGui(true);
}

}  // namespace
