// CGraphics' rendering passes on the null back end: the 2D walk and the draw list, the 3D pass with its
// queues and texture-slot groups, the camera constants and the frame rate.
#include <cmath>

#include "brennagardlib/gfxtypes/gfx2dtype.h"
#include "brennagardlib/gfxtypes/meshmaterial.h"
#include "brennagardlib/graphics/camera.h"
#include "brennagardlib/graphics/gfxmath.h"
#include "brennagardlib/graphics/scene.h"
#include "brennagardlib/graphics/viewport.h"
#include "tests/graphics/gfxexpect.h"
#include "tests/graphics/nullgraphics.h"

namespace {

using namespace platform;

// A 3D object that writes its draws (with the depth test state) into a journal, optionally with a mesh
// list of its own.
class CJournalObject3D : public CSceneObject3D {
public:
    // Objects start out shown, so a test that wants one skipped has to call Hide itself. The
    // journal is borrowed and must outlive the object.
    CJournalObject3D(const std::string& name, CJournal* journal) : m_journal(journal) {
        SetName(name);
        Show();
    }
    // The depth state is read from the device at the moment of the call, so the journal shows what
    // the pass had set for this very draw, not what it restores afterwards.
    void Draw(CGraphics*, CRenderDevice* device, const CMatrix44&, float, int32_t, int32_t) override {
        m_journal->push_back("draw " + m_name + (device->GetRenderState(RS_ZENABLE) ? "" : " nodepth"));
    }
    bool HasNoDepthTest() const override { return m_noDepth; }
    bool IsTranslucent() const override { return m_translucent; }
    // An object without materials answers null, which makes the scene pass call its Draw. With
    // materials the pass applies those instead, which is why no "draw meshA" line ever shows up in
    // the scene test.
    std::vector<CMeshMaterial*>* GetMeshList() override { return m_meshes.empty() ? nullptr : &m_meshes; }
    bool m_noDepth = false;
    bool m_translucent = false;
    std::vector<CMeshMaterial*> m_meshes;

private:
    CJournal* m_journal;
};

// A material that writes each apply with the bound texture slot it belongs to.
class CJournalMaterial : public CMeshMaterial {
public:
    CJournalMaterial(const std::string& name, int32_t slot, CJournal* journal)
        : m_name(name), m_journal(journal) {
        // Only texture 0 gets a slot here. The slot decides the material's place among the opaque
        // groups, and -1 stands for no bound texture.
        SetTextureSlot(0, slot);
    }
    void Apply(CGraphics*, CRenderDevice* device, CTextureHandler&, const CSceneConstants&, const CColor&,
               uint8_t) override {
        m_journal->push_back("apply " + m_name + (device->GetRenderState(RS_ZENABLE) ? "" : " nodepth"));
    }

private:
    std::string m_name;
    CJournal* m_journal;
};

// Each test starts with the graphics already created. A test that needs other settings calls
// Create again with its own string.
class PassesTest : public NullGraphicsTest {
protected:
    void SetUp() override {
        NullGraphicsTest::SetUp();
        Create();
    }
    // Makes a shown node, lists it with the graphics and then links it into the tree. A null
    // parent puts it under the GUI root, behind the children already there, so the order of the
    // calls is the order of drawing.
    CJournalNode2D* Node(const std::string& name, CSceneObject* parent = nullptr) {
        auto* node = new CJournalNode2D(name, &m_journal);
        node->Show();
        m_graphics->AddSpriteObject(node);
        m_graphics->AttachObject(node, parent);
        return node;
    }
    std::vector<std::string> Names(const std::vector<CSceneObject*>& nodes) const {
        std::vector<std::string> names;
        for (CSceneObject* node : nodes) names.push_back(node->GetName());
        return names;
    }
    CJournal m_journal;
};

TEST_F(PassesTest, TheWalkCarriesPositionsDownAndSkipsHiddenNodesButNotTheirChildren) {
    CJournalNode2D* window = Node("window");
    window->Place(100, 50);
    // Hiding the window takes only the window out of the draw list. Its position still counts for
    // the button, which ends up at 110, 70 before the parent matrix is added.
    window->Hide();
    CJournalNode2D* button = Node("button", window);
    button->Place(10, 20);
    CJournalNode2D* closed = Node("closed");
    closed->SetStateFlag(false);  // a shown node whose children are not walked
    Node("inside closed", closed);

    // A parent matrix with a rotation: it passes to the children unchanged but for the fourth row.
    CMatrix44 parent = CMatrix44::RotationZ(0.5f);
    // A start value other than zero shows that the walk adds to the parent's translation instead
    // of overwriting it.
    parent.m[3][0] = 7.0f;
    m_graphics->CollectDraw2D(parent, m_graphics->GetGuiRoot());
    EXPECT_EQ(Names(m_graphics->GetDrawList()), (std::vector<std::string>{"button", "closed"}));
    CMatrix44 expected = parent;
    // The x offsets add up to 7 + 100 + 10 = 117. Screen y grows downwards and world y upwards, so
    // 50 + 20 becomes -70.
    expected.m[3][0] = 7.0f + 100.0f + 10.0f;
    expected.m[3][1] = -(50.0f + 20.0f);
    expected.m[3][2] = -1.0f;
    ExpectNear(button->GetWorldMatrix(), expected);
    // Counts the two collected nodes only; neither the hidden window nor the child that was never
    // walked adds to it.
    EXPECT_EQ(m_graphics->GetDrawCount(1), 2);
}

TEST_F(PassesTest, TheGuiPassHitTestsDrawnNodesAndTheTopLayerJoinsIt) {
    CJournalNode2D* under = Node("under");
    under->SetDefaultSize(20, 20);
    CJournalNode2D* away = Node("away");
    away->Place(300, 300);
    away->SetDefaultSize(20, 20);
    CJournalNode2D* catcher = Node("catcher");
    catcher->Place(500, 0);
    // The catcher lies at x 500, far from the tested point, so only the catch flag can bring it
    // into the hit vector.
    catcher->SetCatch(true);
    CJournalNode2D* top = new CJournalNode2D("top", &m_journal);
    top->Show();
    top->SetDefaultSize(640, 480);
    m_graphics->AddSpriteObject(top);
    // Hanging under the top root keeps this node out of the GUI pass; RenderTopLayer is what draws
    // it.
    m_graphics->AttachToTopRoot(top);

    // This has to come before the passes: it sets the point that they test their nodes against.
    m_graphics->BuildHitList(5.0f, 5.0f);
    m_graphics->RenderGui(true);
    m_graphics->RenderTopLayer(true);
    EXPECT_EQ(m_journal, (CJournal{"draw under", "draw away", "draw catcher", "draw top"}));
    EXPECT_EQ(Names(m_graphics->GetHitVector()), (std::vector<std::string>{"under", "catcher", "top"}));
    // The top layer adds to the hit and drawn vectors that the GUI pass filled, but the draw list
    // is built anew for each pass and so holds only "top" at the end.
    EXPECT_EQ(Names(m_graphics->GetDrawnVector()),
              (std::vector<std::string>{"under", "away", "catcher", "top"}));
    EXPECT_EQ(Names(m_graphics->GetDrawList()), (std::vector<std::string>{"top"}));
    // The GUI's debug mode stops the catch flag from catching.
    m_graphics->SetGuiDebug(true);
    // A new GUI pass starts the hit vector afresh, so "top" is gone along with the catcher.
    m_graphics->RenderGui(true);
    EXPECT_EQ(Names(m_graphics->GetHitVector()), (std::vector<std::string>{"under"}));
    // The passes leave depth testing on and write the state the 2D draws need.
    EXPECT_EQ(Device().GetRenderState(RS_ZENABLE), 1u);
    EXPECT_EQ(Device().GetSamplerState(0, SAMP_MINFILTER), TEXF_POINT);
    float projection[16];
    Device().GetTransform(TS_PROJECTION, projection);
    int32_t width = 0, height = 0;
    m_graphics->GetResolution(width, height);
    CMatrix44 ortho;
    MatrixOrthoRH(ortho, static_cast<float>(width), static_cast<float>(height), 0.0f, 1.0f);
    // The flat array holds the matrix row by row, so index 0 is m[0][0] and index 12 is m[3][0].
    EXPECT_NEAR(projection[0], ortho.m[0][0], 1e-6f);
    EXPECT_NEAR(projection[12], ortho.m[3][0], 1e-6f);  // the null back end moves nothing
}

// The table walks through each kind of change: a and b share one begin and end, c changes only the
// technique, d only the effect, e has no effect and so must be drawn after "two" has ended, and f
// opens "one" again although it was used before.
TEST_F(PassesTest, TheDrawListSwitchesEffectsOnlyWhenEffectOrTechniqueChanges) {
    SEffectHolder one{new CJournalEffect("one", &m_journal)};
    SEffectHolder two{new CJournalEffect("two", &m_journal)};
    const struct {
        const char* name;
        CRenderEffect* effect;
        const char* technique;
    } nodes[] = {{"a", one.effect, "up"},   {"b", one.effect, "up"}, {"c", one.effect, "down"},
                 {"d", two.effect, "down"}, {"e", nullptr, ""},      {"f", one.effect, "down"}};
    for (const auto& n : nodes) {
        CJournalNode2D* node = Node(n.name);
        node->SetEffect(n.effect);
        node->SetTechnique(n.technique);
    }
    // Nodes are attached in table order, so the last child is f.
    m_graphics->GetGuiRoot()->GetLastChild()->SetClip(true);
    m_graphics->RenderGui(true);
    EXPECT_EQ(m_journal, (CJournal{"one technique up", "one begin", "draw a", "draw b", "one end",
                                   "one technique down", "one begin", "draw c", "one end",
                                   "two technique down", "two begin", "draw d", "two end", "draw e",
                                   "one technique down", "one begin", "draw f clipped", "one end"}));
    // The clipped node comes last, so no later draw could have switched the scissor test off; the
    // pass itself has to do it.
    EXPECT_EQ(Device().GetRenderState(RS_SCISSORTESTENABLE), 0u);
}

// A node that writes its draws with the scissor rectangle they were clipped to.
class CScissorNode2D : public CJournalNode2D {
public:
    using CJournalNode2D::CJournalNode2D;
    void Draw(CGraphics*, CRenderDevice* device, const CMatrix44&, float, int32_t, int32_t) override {
        std::string line = "draw " + m_name;
        // The rectangle is read only while the scissor test is on; with the test off it has no
        // effect on the draw.
        if (device->GetRenderState(RS_SCISSORTESTENABLE)) {
            SRenderRect rect;
            device->GetScissorRect(rect);
            line += " in " + std::to_string(rect.left) + " " + std::to_string(rect.top) + " " +
                    std::to_string(rect.right) + " " + std::to_string(rect.bottom);
        }
        m_draws->push_back(line);
    }
    // The inherited constructor can't set this, so it must be assigned before the first pass: Draw
    // uses it without a check.
    CJournal* m_draws = nullptr;
};

TEST_F(PassesTest, APanelClipsItsChildrenAndTheirChildrenToItsRectangle) {
    CJournal draws;
    // Positions are relative to the parent, while the rectangles in the expected journal are in
    // screen coordinates.
    auto Make = [&](const std::string& name, CSceneObject* parent, float x, float y, int16_t w, int16_t h) {
        auto* node = new CScissorNode2D(name, nullptr);
        node->m_draws = &draws;
        node->Show();
        node->Place(x, y);
        node->SetDefaultSize(w, h);
        m_graphics->AddSpriteObject(node);
        m_graphics->AttachObject(node, parent);
        return node;
    };
    // A panel of 100 x 50 at (20, 30); in it a child, a panel of its own that reaches out of it, a window
    // that keeps the panel's own clip and a child wholly outside.
    CScissorNode2D* panel = Make("panel", nullptr, 20, 30, 100, 50);
    // The clip covers 20 to 20 + 100 and 30 to 30 + 50, hence "20 30 120 80". It holds for the
    // children only; the panel itself is drawn without a scissor.
    panel->SetClipsChildren(true);
    Make("inside", panel, 10, 10, 16, 16);
    // On screen this one starts at 20 + 50 = 70, 30 + 10 = 40 and would reach 170, 140. Its
    // children get the overlap with the outer panel, 70 40 120 80, whereas inner itself is cut by
    // the outer clip alone.
    CScissorNode2D* inner = Make("inner", panel, 50, 10, 100, 100);
    inner->SetClipsChildren(true);
    Make("in inner", inner, 5, 5, 200, 200);
    CScissorNode2D* nested = Make("nested", panel, 200, 0, 40, 40);
    // The node takes the clip that the panel itself was drawn with, here none, and hands it on to
    // its child. Both are drawn unclipped although they lie right of the panel's edge at 120.
    nested->SetKeepsParentClip(true);
    Make("in nested", nested, 1, 1, 8, 8);
    // It starts at 20 + 150 = 170, past the edge at 120. The pass still issues the draw and leaves
    // the cutting to the scissor.
    Make("outside", panel, 150, 0, 16, 16);
    // A sibling behind the panel shows that the clip ends with the panel's subtree.
    Make("after", nullptr, 0, 0, 8, 8);

    // The point 175, 35 lies in the rectangle of "outside", which spans 170 to 186 and 30 to 46,
    // but not in the panel's clip.
    m_graphics->BuildHitList(25.0f + 150.0f, 35.0f);
    m_graphics->RenderGui(true);
    EXPECT_EQ(draws, (CJournal{"draw panel", "draw inside in 20 30 120 80", "draw inner in 20 30 120 80",
                               "draw in inner in 70 40 120 80", "draw nested", "draw in nested",
                               "draw outside in 20 30 120 80", "draw after"}));
    // What the panel hides is not hit either, though the point lies on the child.
    EXPECT_EQ(Names(m_graphics->GetHitVector()), std::vector<std::string>{});
    // The point 35, 45 lies in the panel and in "inside", which spans 30 to 46 and 40 to 56;
    // "inner" starts only at 70.
    m_graphics->BuildHitList(35.0f, 45.0f);
    m_graphics->RenderGui(true);
    EXPECT_EQ(Names(m_graphics->GetHitVector()), (std::vector<std::string>{"panel", "inside"}));
    EXPECT_EQ(Device().GetRenderState(RS_SCISSORTESTENABLE), 0u);
}

TEST_F(PassesTest, NodesWithoutAnEffectOfTheirOwnDrawWithTheirTypes) {
    SEffectHolder effect{new CJournalEffect("typefx", &m_journal)};
    // A type whose instances name no effect nor technique: the type's effect and state name are used.
    class CTypeWithEffect : public CGfx2DType {
    public:
        // Sets the two fields that the pass falls back on when a node names no effect or technique
        // itself.
        explicit CTypeWithEffect(CRenderEffect* effect) {
            m_effect = effect;
            m_stateName = "up";
        }
        void Load(CGraphics&) override {}
        void Unload(CGraphics&) override {}
        // The test makes its node by hand, so the type never has to create one.
        CSceneObject2D* CreateObject(uint32_t) override { return nullptr; }
    } type(effect.effect);
    class CTypedNode : public CJournalNode2D {
    public:
        CTypedNode(CGfxType* type, CJournal* journal) : CJournalNode2D("typed", journal), m_type(type) {}
        CGfxType* GetGfxType() const override { return m_type; }
        CGfxType* m_type;
    };
    auto* node = new CTypedNode(&type, &m_journal);
    node->Show();
    m_graphics->AddSpriteObject(node);
    m_graphics->AttachToGuiRoot(node);
    // This node uses the same effect as the type but names its own technique, so the effect has to
    // end and begin again between the two draws.
    CJournalNode2D* named = Node("named");
    named->SetTechnique("down");
    named->SetEffect(effect.effect);
    m_graphics->RenderGui(true);
    EXPECT_EQ(m_journal, (CJournal{"typefx technique up", "typefx begin", "draw typed", "typefx end",
                                   "typefx technique down", "typefx begin", "draw named", "typefx end"}));
}

TEST_F(PassesTest, AnEmptySceneLeavesTheDeviceAlone) {
    CScene scene;
    // The size is packed into one number, width in the low 16 bits and height in the high 16. A
    // viewport of only 10 x 10 makes it easy to notice if the pass sets it on the device.
    CViewport* viewport = m_graphics->CreateViewport(0, 10u | (10u << 16), CVector3(0, 0, -5), CVector3(),
                                                     CVector3(0, 1, 0), 0, 0.8f, 1.0f, 0.1f, 50.0f, true);
    // The value serves as a marker: it would be lost if the pass wrote its render states before
    // finding out that the scene is empty.
    Device().SetRenderState(RS_LIGHTING, 1);
    SRenderViewport before;
    Device().GetViewport(before);
    m_graphics->RenderScene(viewport, &scene, true);
    SRenderViewport rect;
    Device().GetViewport(rect);
    EXPECT_EQ(rect.width, before.width);
    EXPECT_EQ(Device().GetRenderState(RS_LIGHTING), 1u);
    EXPECT_EQ(m_graphics->GetCurrentViewport(), nullptr);
}

TEST_F(PassesTest, TheScenePassDrawsObjectsThenOpaqueGroupsByTextureSlotThenTheQueues) {
    CScene scene;
    CJournalMaterial slot5("slot5", 5, &m_journal), slot2("slot2", 2, &m_journal),
        none("none", -1, &m_journal), glass("glass", 1, &m_journal), overlay("overlay", 1, &m_journal);
    // The casts give all the elements one type, without which the braced list could not be
    // deduced.
    for (CMeshMaterial* material : {static_cast<CMeshMaterial*>(&slot5), static_cast<CMeshMaterial*>(&slot2),
                                    static_cast<CMeshMaterial*>(&none)}) {
        std::vector<CMeshMaterial*>& list = m_graphics->GetMaterialList();
        // The material list is indexed by serial id, so it must grow to id + 1 before the entry is
        // stored; places skipped on the way are null. Glass and overlay are not entered, as they
        // reach the pass through its queues.
        if (static_cast<int32_t>(list.size()) <= material->GetSerialId())
            list.resize(static_cast<size_t>(material->GetSerialId()) + 1);
        list[static_cast<size_t>(material->GetSerialId())] = material;
    }
    auto add = [&](const std::string& name) {
        auto* object = new CJournalObject3D(name, &m_journal);
        scene.Add(object);
        scene.Enqueue(object);
        return object;
    };
    CJournalObject3D* meshA = add("meshA");
    // One mesh with materials from two groups: "none" (-1) comes first and "slot5" last, with
    // meshB's "slot2" between them. The order follows the slots, not the objects.
    meshA->m_meshes = {&slot5, &none};
    CJournalObject3D* flat = add("flat");
    flat->m_noDepth = true;
    CJournalObject3D* glassy = add("glassy");
    glassy->m_translucent = true;
    glassy->m_meshes = {&glass};
    add("solid");
    CJournalObject3D* meshB = add("meshB");
    meshB->m_meshes = {&slot2};
    CJournalObject3D* hud = add("hud");
    hud->m_noDepth = true;
    hud->m_meshes = {&overlay};
    // Hidden only after it was enqueued, so leaving it out is up to the pass.
    add("hidden")->Hide();

    m_graphics->RenderScene(m_graphics->GetDefaultViewport(), &scene, true);
    // Of the two objects without depth test, "flat" has no meshes and is drawn in its turn, while
    // the material of "hud" waits until after the translucent glass.
    EXPECT_EQ(m_journal, (CJournal{"draw flat nodepth", "draw solid", "apply none", "apply slot2",
                                   "apply slot5", "apply glass", "apply overlay nodepth"}));
    // Six is the number of shown objects; the journal has seven lines because meshA brings two
    // materials.
    EXPECT_EQ(m_graphics->GetDrawCount(0), 6);
    EXPECT_EQ(Device().GetRenderState(RS_ZENABLE), 1u);
    EXPECT_EQ(m_graphics->GetCurrentViewport(), m_graphics->GetDefaultViewport());
}

TEST_F(PassesTest, CameraConstantsFillOnlyTheParametersTheEffectHas) {
    SEffectHolder effect{new CJournalEffect(
        "fx", nullptr,
        {"vCamPos", "vCamLookAtDir", "vCamRightDir", "vCamUpDir", "vLightDir", "InvViewMatrix"})};
    // The camera looks from 0, 10, 0 to 0, 10, 5. The difference 0, 0, 5 normalizes to 0, 0, 1,
    // and up crossed with it gives the right direction 1, 0, 0.
    CViewport* viewport =
        m_graphics->CreateViewport(0, 100u | (100u << 16), CVector3(0, 10, 0), CVector3(0, 10, 5),
                                   CVector3(0, 1, 0), 0, 0.8f, 1.0f, 0.1f, 50.0f, true);
    m_graphics->SetCameraConstants(effect.effect, viewport->GetCamera(), *viewport);
    auto* fx = static_cast<CJournalEffect*>(effect.effect);
    EXPECT_EQ(fx->Values("vCamPos"), (std::vector<float>{0, 10, 0}));
    EXPECT_EQ(fx->Values("vCamLookAtDir"), (std::vector<float>{0, 0, 1}));
    EXPECT_EQ(fx->Values("vCamRightDir"), (std::vector<float>{1, 0, 0}));
    // 2.25 is 1 + 1 + 0.25, the squared length of a vector with parts of size 1, 1 and 0.5. That
    // makes n 2/3, so x is expected near -0.667 and z near 0.333.
    const float n = 1.0f / std::sqrt(2.25f);
    const std::vector<float> light = fx->Values("vLightDir");
    // Stops the test here on a wrong size, since the lines below index into the vector.
    ASSERT_EQ(light.size(), 3u);
    EXPECT_NEAR(light[0], -n, 1e-6f);
    EXPECT_NEAR(light[2], 0.5f * n, 1e-6f);
    EXPECT_EQ(fx->Values("InvViewMatrix").size(), 16u);
    // "ViewMatrix" is not among the names given to the effect above, so nothing may be stored for
    // it.
    EXPECT_TRUE(fx->Values("ViewMatrix").empty());
}

TEST_F(PassesTest, FrameRateCountsFramesOverEachSecond) {
    // The last update starts at 0: the first frame after a second already sets the rate.
    m_graphics->CountFrame(2000);
    // One frame in 2000 ms gives 0.5 frames per second.
    EXPECT_FLOAT_EQ(m_graphics->GetFramesPerSecond(), 0.5f);
    // Ten frames, the last of them exactly 1000 ms after the update at 2000.
    for (uint32_t t = 2100; t <= 3000; t += 100) m_graphics->CountFrame(t);
    EXPECT_FLOAT_EQ(m_graphics->GetFramesPerSecond(), 0.5f);  // exactly one second is not past it
    // The eleventh frame comes 1250 ms after the last update, and all eleven count: 11 * 1000 /
    // 1250 = 8.8.
    m_graphics->CountFrame(3250);
    EXPECT_FLOAT_EQ(m_graphics->GetFramesPerSecond(), 11.0f * 1000.0f / 1250.0f);
}

TEST_F(PassesTest, ShadowMapIsUnavailableWithoutItsEffect) {
    Create("size={ x=640 y=480 } fullScreen=no shadows=no");
    // The count without shadows is the baseline that the second Create must come back to.
    const uint32_t without = Device().GetLiveResourceCount();
    Create("size={ x=640 y=480 } fullScreen=no shadows=yes");
    EXPECT_FALSE(m_graphics->IsShadowMapAvailable());
    // The failure also switches the setting itself off, so the settings agree with what is
    // available.
    EXPECT_FALSE(m_settings.GetShadows());
    // The render target made for the test is released again.
    EXPECT_EQ(Device().GetLiveResourceCount(), without);
}

}  // namespace
