// Animated model types and their instances on the null device: playback, buffers while shown, frames by
// stream offset, locator attachments and their trigger, play once, and the folder scanner.
#include "brennagardlib/gfxtypes/animatedtype.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>

#include "brennagardlib/gfxtypes/animatedobject.h"
#include "brennagardlib/gfxtypes/gfxtypetables.h"
#include "brennagardlib/gfxtypes/modelfolderscanner.h"
#include "brennagardlib/graphics/scene.h"
#include "brennagardlib/platform/renderresource.h"
#include "tests/gfxtypes/typetestgraphics.h"

using namespace platform;

namespace {

// The time in seconds that TestClock hands to the code under test; it moves only when a test
// assigns it, and SetUp puts it back to 0.
double g_now = 0.0;
double TestClock() { return g_now; }

// One triangle of three vertices per frame; frame f lies at x = f (drawn at -f). Frame 0 carries the
// locator "top" moved 2 up, the others 3 up.
std::string Script(int frames, float speed, int effectFrame, const std::string& texture = "") {
    // std::to_string writes six decimals, so a speed of 2 stands in the text as 2.000000.
    std::string text =
        "speed = " + std::to_string(speed) + " EffectStartFrame = " + std::to_string(effectFrame);
    if (!texture.empty()) text += " textureFile = \"" + texture + "\"";
    for (int f = 0; f < frames; ++f) {
        const std::string x = std::to_string(f);
        // A vertex takes nine numbers here: position, the 9, normal, then u and v. The buffer
        // checked further down holds eight floats per vertex, and the 9 is not among them. The
        // triangle lies in the plane x = f and spans 0 to 1 in y and z.
        text += "\nframe = { noOfTriangles = 1 indices = { 0 1 2 } vertices = { " + x +
                " 0 0 9 0 0 1 0.25 0.25  " + x + " 1 0 9 0 0 1 1 0  " + x + " 0 1 9 0 0 1 0 1 }";
        // The matrix is written row by row with the translation in the last row, so the 2 or 3
        // comes back as m[3][1]. The braces at the end close first the matrix and then the frame
        // opened above.
        text += " locatorname = \"top\" locatormatrix = { 1 0 0 0 0 1 0 0 0 0 1 0 0 " +
                std::string(f == 0 ? "2" : "3") + " 0 1 } }";
    }
    return text;
}

// A plain 3D object that counts its triggers.
class CTriggerCounter : public CGfxObject3D {
public:
    explicit CTriggerCounter(CGfxObjectType* type) : CGfxObject3D(type) {}
    void TriggerEffect() override { ++m_triggers; }
    int m_triggers = 0;
};

class AnimatedTypeTest : public TypeTestGraphics {
protected:
    // The clock is set on the class, not on one instance, so it has to be in place before a test
    // makes its first instance.
    void SetUp() override {
        TypeTestGraphics::SetUp();
        g_now = 0.0;
        CAnimatedObject::SetClock(&TestClock);
    }
    // The instances go first, so that none of them outlives what the base fixture tears down. The
    // clock is then taken off the class, or it would still be in force for whatever runs after
    // this test.
    void TearDown() override {
        m_objects.clear();
        CAnimatedObject::SetClock(nullptr);
        TypeTestGraphics::TearDown();
    }
    // Goes the way a real model goes: the script is written to a file, the type reads a statement
    // naming that file, and the load of phase 0 reads it. Loading makes no vertex buffer; that
    // takes CreateBuffers or a shown instance.
    CAnimatedType& Model(const std::string& file, const std::string& script) {
        const std::string path = Write(file, script);
        CAnimatedType& type = Make<CAnimatedType>();
        Read(type, "name = \"model\" xFile = \"" + path + "\"");
        type.LoadIfPhase(*m_graphics, 0);
        return type;
    }
    // The fixture owns the instance through m_objects. The reference stays good when the vector
    // grows, because only the pointers move and not the objects. An object that a test deletes
    // itself must not be made here.
    CAnimatedObject& Instance(CAnimatedType& type) {
        m_objects.emplace_back(static_cast<CAnimatedObject*>(type.CreateObject()));
        return static_cast<CAnimatedObject&>(*m_objects.back());
    }
    // The next rendered frame at the clock time.
    void NextFrame(double now) {
        // The time has to be set before Present: instances read the clock once per rendered frame,
        // and Present is what begins the next one.
        g_now = now;
        m_graphics->Present();
    }

    // Owns what Instance makes; emptied in TearDown before the base fixture's own.
    std::vector<std::unique_ptr<CSceneObject>> m_objects;
};

// The frame is the whole part of time * speed, wrapped at the number of frames. At speed 2 with
// ten frames, 4.99 gives 9.98 and so frame 9, while 5.0 gives 10 and wraps to frame 0. A time
// below 0 gives frame 0, not a negative index, and 1e9 gives 2e9, which is a multiple of 10.
TEST_F(AnimatedTypeTest, TheFrameFollowsSpeedAndTimeAndRepeats) {
    CAnimatedType& type = Model("ten.mrda", Script(10, 2.0f, 0));
    // No instance is shown in this test, so the buffers are made by hand.
    type.CreateBuffers();
    const struct {
        float time;
        int32_t frame;
    } cases[] = {{0.0f, 0}, {0.49f, 0}, {0.5f, 1}, {4.99f, 9}, {5.0f, 0}, {5.5f, 1}, {-3.0f, 0}, {1e9f, 0}};
    for (const auto& entry : cases) {
        type.SetTime(entry.time);
        EXPECT_EQ(type.GetCurrentFrame(), entry.frame) << entry.time;
    }
}

// The type counts the shown instances: the first Show makes the buffers and the last Hide drops
// them. An instance counts once however often it is shown or hidden, so a repeated call must not
// move the count.
TEST_F(AnimatedTypeTest, BuffersExistWhileAnInstanceIsShownAndHoldEveryFrameDrawnMirrored) {
    CAnimatedType& type = Model("three.mrda", Script(3, 1.0f, 0));
    CAnimatedObject& first = Instance(type);
    CAnimatedObject& second = Instance(type);
    EXPECT_EQ(type.GetVertexBuffer(), nullptr);
    first.Show();
    // Repeated on purpose: the count below must still be 1, or one Hide could never bring it back
    // to 0.
    first.Show();
    ASSERT_NE(type.GetVertexBuffer(), nullptr);
    EXPECT_EQ(type.GetRefCount(), 1);
    second.Show();
    // The count goes from 2 to 1, so the buffers that the second instance still draws from must
    // stay.
    first.Hide();
    EXPECT_NE(type.GetVertexBuffer(), nullptr);
    second.Hide();
    // A second Hide of a hidden instance must not take the count below 0.
    second.Hide();
    EXPECT_EQ(type.GetVertexBuffer(), nullptr);
    EXPECT_EQ(type.GetRefCount(), 0);

    // Also shows that the buffers can be made again after they were dropped.
    first.Show();
    void* data = nullptr;
    ASSERT_FALSE(RenderFailed(type.GetVertexBuffer()->Lock(0, 0, &data, 0)));
    const float* vertices = static_cast<const float*>(data);
    // Frame 2, vertex 0: x and the normal's x negated, v flipped.
    const float expected[8] = {-2.0f, 0.0f, 0.0f, -0.0f, 0.0f, 1.0f, 0.25f, 0.75f};
    // Each frame has 3 vertices of 8 floats, so frame 2 starts at float 2 * 3 * 8 = 48. The v of
    // 0.25 is stored as 1 - 0.25 = 0.75. The comparison takes -0 and 0 as equal, so the sign of
    // the zero normal is not tested.
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(vertices[2 * 3 * 8 + i], expected[i]) << i;
    type.GetVertexBuffer()->Unlock();
    // The box covers all frames, not just the current one: x runs from 0 to 2 in the script and is
    // negated to -2 to 0. The z of 1 comes from the third vertex.
    EXPECT_FLOAT_EQ(type.GetBoxMin().x, -2.0f);
    EXPECT_FLOAT_EQ(type.GetBoxMax().z, 1.0f);
    first.Hide();
}

// The instances share the type's one vertex buffer, and the frame is picked only by the offset at
// which the stream starts. The triangle and vertex counts are therefore those of a single frame in
// each draw.
TEST_F(AnimatedTypeTest, TwoInstancesDrawTheirOwnFrameByStreamOffset) {
    CAnimatedType& type = Model("four.mrda", Script(4, 1.0f, 0));
    CAnimatedObject& first = Instance(type);
    CAnimatedObject& second = Instance(type);
    first.Show();
    second.Show();
    NextFrame(10.0);
    // Draw brings the instance up to date itself, so no Update is needed first. As the current
    // frame is kept in the shared type, each instance has to set it again for its own draw.
    first.Draw(m_graphics.get(), m_graphics->GetDevice(), first.GetWorldMatrix(), 0.0f, 0, 0);
    second.Draw(m_graphics.get(), m_graphics->GetDevice(), second.GetWorldMatrix(), 0.0f, 0, 0);
    const std::vector<SRecordedDraw>& draws = Device().GetDraws();
    ASSERT_EQ(draws.size(), 2u);
    const uint32_t frameBytes = 3 * CAnimatedType::VERTEX_STRIDE;
    // The same sum as in the drawing: with a phase of 0.6, 10.6 is cut to 10 and 10 % 4 gives
    // frame 2, two frames' bytes into the buffer.
    const int32_t frames[2] = {static_cast<int32_t>(10.0f + first.GetPhase()) % 4,
                               static_cast<int32_t>(10.0f + second.GetPhase()) % 4};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(draws[i].streamOffsets[0], static_cast<uint32_t>(frames[i]) * frameBytes);
        EXPECT_EQ(draws[i].vertexBuffer, type.GetVertexBuffer());
        EXPECT_EQ(draws[i].primitiveCount, 1u);
        EXPECT_EQ(draws[i].vertexCount, 3u);
        EXPECT_EQ(draws[i].fvf, CAnimatedType::VERTEX_FORMAT);
    }
    // Only the phases are sure to differ. Two phases such as 0.2 and 0.6 would still land on the
    // same frame.
    EXPECT_NE(first.GetPhase(), second.GetPhase());
}

// All updates between two Present calls must see the same time, or an object updated twice in a
// frame could change its pose halfway through.
TEST_F(AnimatedTypeTest, TheClockIsReadOncePerRenderedFrame) {
    CAnimatedType& type = Model("clock.mrda", Script(2, 1.0f, 0));
    CAnimatedObject& object = Instance(type);
    NextFrame(3.0);
    object.Update();
    const float time = object.GetTime();
    EXPECT_FLOAT_EQ(time, 3.0f + object.GetPhase());
    // The clock is moved without a Present, so the next Update must still use the 3.0 read before.
    g_now = 50.0;
    object.Update();
    EXPECT_FLOAT_EQ(object.GetTime(), time);
    NextFrame(50.0);
    object.Update();
    EXPECT_FLOAT_EQ(object.GetTime(), 50.0f + object.GetPhase());
}

// Shows how an instance hands its state on: Show reaches the attachments, and Update places each
// one at its locator's matrix combined with the instance's world matrix and fires the trigger
// while the effect frame is current.
TEST_F(AnimatedTypeTest, AttachmentsFollowTheirLocatorAndFireAtTheEffectFrame) {
    // Frame 1 is the effect frame.
    CAnimatedType& type = Model("banner.mrda", Script(2, 1.0f, 1));
    CAnimatedObject& object = Instance(type);
    CTriggerCounter* atTop = new CTriggerCounter(&type);
    CTriggerCounter* missing = new CTriggerCounter(&type);
    object.Attach("top", atTop);
    // The model has no locator of this name; such an attachment takes the instance's own world
    // matrix and is still triggered.
    object.Attach("nowhere", missing);
    object.Show();
    EXPECT_TRUE(atTop->IsShown());
    object.SetWorldMatrix(CMatrix44::Translation(10.0f, 0.0f, 0.0f));
    // Frame 0 (the phase is added to the clock: pick clock times that land on each frame).
    NextFrame(2.5 - object.GetPhase());
    // Clock plus phase is 2.5, which is cut to 2 and wraps to frame 0 of the two. The half keeps
    // the sum away from a frame border, where rounding could tip it either way.
    object.Update();
    ASSERT_EQ(type.GetCurrentFrame(), 0);
    // The 10 comes from the instance's world matrix and the 2 below from the locator of frame 0.
    EXPECT_FLOAT_EQ(atTop->GetWorldMatrix().m[3][0], 10.0f);
    EXPECT_FLOAT_EQ(atTop->GetWorldMatrix().m[3][1], 2.0f);
    EXPECT_EQ(missing->GetWorldMatrix(), CMatrix44::Translation(10.0f, 0.0f, 0.0f));
    EXPECT_EQ(atTop->m_triggers, 0);
    // 3.5 is cut to 3 and wraps to frame 1, the effect frame, whose locator is 3 up.
    NextFrame(3.5 - object.GetPhase());
    object.Update();
    ASSERT_EQ(type.GetCurrentFrame(), 1);
    EXPECT_FLOAT_EQ(atTop->GetWorldMatrix().m[3][1], 3.0f);
    object.Update();
    // Every update during the effect frame fires, on every attachment.
    EXPECT_EQ(atTop->m_triggers, 2);
    EXPECT_EQ(missing->m_triggers, 2);
    EXPECT_TRUE(atTop->IsInView());
}

// Loading a script leaves a cache beside it, named as the script with a "b" added. A second type
// reads the same path and must end up with the same frames and locators from that cache alone.
TEST_F(AnimatedTypeTest, TheCacheAndTheScriptGiveTheSameLocators) {
    const std::string script = Script(2, 1.0f, 0);
    CAnimatedType& fromScript = Model("same.mrda", script);
    ASSERT_TRUE(std::filesystem::exists(fromScript.GetXFile() + "b"));
    CAnimatedType& fromCache = Make<CAnimatedType>();
    Read(fromCache, "name = \"again\" xFile = \"" + fromScript.GetXFile() + "\"");
    // The script emptied: only the cache can give the model.
    Write("same.mrda", "");
    // Emptying the script has just made it the newer file. It is dated 5 seconds before the cache
    // so that the cache counts as up to date and is read.
    std::filesystem::last_write_time(
        fromScript.GetXFile(),
        std::filesystem::last_write_time(fromScript.GetXFile() + "b") - std::chrono::seconds(5));
    fromCache.LoadIfPhase(*m_graphics, 0);
    // The emptied script has no frames at all, so two frames can only have come from the cache.
    ASSERT_EQ(fromCache.GetModel().m_frameList.size(), 2u);
    // One time for each frame, because the locator differs between them: 2 up in frame 0 and 3 up
    // in frame 1.
    for (float time : {0.0f, 1.0f}) {
        fromScript.CreateBuffers();
        fromCache.CreateBuffers();
        fromScript.SetTime(time);
        fromCache.SetTime(time);
        EXPECT_EQ(fromScript.GetLocatorMatrix("top"), fromCache.GetLocatorMatrix("top"));
    }
    // The loop ended at time 1, so frame 1 is still current. This checks the value itself, since
    // two equal matrices could both be wrong.
    EXPECT_FLOAT_EQ(fromCache.GetLocatorMatrix("top").m[3][1], 3.0f);
}

TEST_F(AnimatedTypeTest, PlayedOnceAOneFrameModelLeavesItsSceneAtTheFirstUpdate) {
    CAnimatedType& type = Model("once.mrda", Script(1, 1.0f, 0));
    CScene scene;
    // Not made through Instance, as the fixture would then delete it a second time.
    CAnimatedObject* object = static_cast<CAnimatedObject*>(type.CreateObject());
    scene.Add(object);
    scene.GetQueue().push_back(object);
    object->Show();
    object->StartAnimation(1);
    NextFrame(1.0);
    // Draw updates first. The update ends the play, hides the object and takes it out of the
    // scene, and Draw must then stop without drawing anything.
    object->Draw(m_graphics.get(), m_graphics->GetDevice(), object->GetWorldMatrix(), 0.0f, 0, 0);
    EXPECT_FALSE(object->IsShown());
    EXPECT_EQ(object->GetParent(), nullptr);
    EXPECT_TRUE(scene.GetObjects().empty());
    EXPECT_TRUE(scene.GetQueue().empty());
    EXPECT_TRUE(Device().GetDraws().empty());
    // Leaving the scene hid the object, and that gave back its reference on the type's buffers.
    EXPECT_EQ(type.GetRefCount(), 0);
    // Not deleted by the removal: its maker deletes it.
    delete object;

    // Without an owner scene it only hides.
    CAnimatedObject& alone = Instance(type);
    alone.Show();
    alone.StartAnimation(1);
    alone.Update();
    EXPECT_FALSE(alone.IsShown());
}

// Each object that finishes takes itself out of the queue while the scene is walking through it.
// Objects 0 and 1 are neighbours: a walk by plain index would skip 1 once 0 had gone, and it would
// then still be in the queue.
TEST_F(AnimatedTypeTest, ModelsPlayedOnceLeaveTheSceneWhileTheScenesQueueIsDrawn) {
    CAnimatedType& type = Model("flashes.mrda", Script(1, 1.0f, 0));
    CAnimatedType& other = Model("looping.mrda", Script(2, 1.0f, 0));
    CScene scene;
    std::vector<CAnimatedObject*> objects;
    for (int i = 0; i < 4; ++i) {
        objects.push_back(static_cast<CAnimatedObject*>((i == 2 ? other : type).CreateObject()));
        scene.Add(objects.back());
        scene.GetQueue().push_back(objects.back());
        objects.back()->Show();
        if (i != 2) objects.back()->StartAnimation(1);
    }
    NextFrame(1.0);
    m_graphics->DrawScene3D(m_graphics->GetDefaultViewport(), &scene);
    // The looping one stays and was drawn; the three played once left.
    ASSERT_EQ(scene.GetQueue().size(), 1u);
    EXPECT_EQ(scene.GetQueue().front(), objects[2]);
    EXPECT_EQ(Device().GetDraws().size(), 1u);
    // Only those that left the scene are deleted here; object 2 is still in it.
    for (int i : {0, 1, 3}) delete objects[static_cast<size_t>(i)];
}

// Follows the texture's reference as well: taken by Show, swapped by SetText, given back by Hide.
// Once the last reference is gone the texture handler no longer finds the file.
TEST_F(AnimatedTypeTest, WithoutTheSpecularEffectTheModelDrawsFixedFunctionWithItsTexture) {
    const std::string texture = WriteArgbDds("banner.dds", 4, 4, [](int, int) { return 255; });
    CAnimatedType& type = Model("textured.mrda", Script(2, 1.0f, 0, texture));
    EXPECT_EQ(type.GetSpecularEffect(), nullptr);
    CAnimatedObject& object = Instance(type);
    object.Show();
    ASSERT_NE(object.GetTexture(), nullptr);
    object.Draw(m_graphics.get(), m_graphics->GetDevice(), object.GetWorldMatrix(), 0.0f, 0, 0);
    ASSERT_EQ(Device().GetDraws().size(), 1u);
    EXPECT_EQ(Device().GetDraws()[0].texture0, object.GetTexture());
    EXPECT_EQ(Device().GetDraws()[0].effect, nullptr);
    // A new texture on a shown instance: the old reference given back, the new one taken.
    const std::string other = WriteArgbDds("other.dds", 4, 4, [](int, int) { return 255; });
    // SetText answers whether it took a new texture. An empty name is refused and leaves the
    // present one in place.
    EXPECT_TRUE(object.SetText(other));
    EXPECT_FALSE(object.SetText(""));
    EXPECT_EQ(m_graphics->GetTextureHandler().FindTexture(texture), nullptr);
    EXPECT_NE(object.GetTexture(), nullptr);
    object.Hide();
    EXPECT_EQ(m_graphics->GetTextureHandler().FindTexture(other), nullptr);
}

TEST_F(AnimatedTypeTest, TheSpecularEffectDrawsTheFrameWithItsTechniqueAndAWhiteMaterial) {
    // The effect is found under the program's folder: run in the test's folder with the sample effect.
    std::filesystem::create_directories(m_directory / "gfx" / "FX");
    std::filesystem::copy_file(EngineEffect("specular.fx"), m_directory / "gfx" / "FX" / "specular.fx");
    const std::filesystem::path previous = std::filesystem::current_path();
    // The working folder belongs to the whole process. It is changed only around the load, which
    // is when the effect is looked for, and put back before the first ASSERT that could leave the
    // test early.
    std::filesystem::current_path(m_directory);
    CAnimatedType& type = Model("lit.mrda", Script(2, 1.0f, 0));
    std::filesystem::current_path(previous);
    ASSERT_NE(type.GetSpecularEffect(), nullptr);
    CAnimatedObject& object = Instance(type);
    object.Show();
    object.Draw(m_graphics.get(), m_graphics->GetDevice(), object.GetWorldMatrix(), 0.0f, 0, 0);
    ASSERT_EQ(Device().GetDraws().size(), 1u);
    EXPECT_EQ(Device().GetDraws()[0].effect, type.GetSpecularEffect());
    EXPECT_EQ(Device().GetDraws()[0].technique, "spec");
    float diffuse[4] = {};
    // The values are read back from the effect after the draw; index 1 stands for all of the white
    // colour.
    ASSERT_FALSE(RenderFailed(type.GetSpecularEffect()->GetFloats("Diffuse", diffuse, 4)));
    EXPECT_FLOAT_EQ(diffuse[1], 1.0f);
    float light[4] = {};
    ASSERT_FALSE(RenderFailed(type.GetSpecularEffect()->GetFloats("LightDirection", light, 4)));
    // Without the map's light: straight down.
    EXPECT_FLOAT_EQ(light[1], -1.0f);
    EXPECT_EQ(Device().GetRenderState(RS_ALPHABLENDENABLE), 1u);
}

// Loads a smaller model into a type that was already measured. A box that only ever grew would
// keep the -3 of the four-frame model.
TEST_F(AnimatedTypeTest, RebuildingMeasuresTheBoxAnewAndAModelWithoutFramesMakesNoBuffers) {
    CAnimatedType& type = Model("wide.mrda", Script(4, 1.0f, 0));
    type.CreateBuffers();
    EXPECT_FLOAT_EQ(type.GetBoxMin().x, -3.0f);
    type.Unload(*m_graphics);
    CAnimatedModel& model = type.GetModel();
    std::unique_ptr<CParser> text = TextParser(Script(1, 1.0f, 0));
    text->ReadObject(model);
    type.CreateBuffers();
    EXPECT_FLOAT_EQ(type.GetBoxMin().x, 0.0f);
    // The box is now flat, at x = 0 with y and z from 0 to 1, and must still be hit. The result of
    // 1 only says that the ray hits; the distance would be 5. The second ray passes at y = 3,
    // above the box, and gives -1.
    EXPECT_FLOAT_EQ(type.IntersectRay(CVector3(-5.0f, 0.5f, 0.5f), CVector3(1.0f, 0.0f, 0.0f)), 1.0f);
    EXPECT_FLOAT_EQ(type.IntersectRay(CVector3(-5.0f, 3.0f, 0.5f), CVector3(1.0f, 0.0f, 0.0f)), -1.0f);

    CAnimatedType& empty = Model("empty.mrda", "speed = 1");
    // AddRef is what Show leads to, so this asks for buffers of a model with nothing to put in
    // them.
    empty.AddRef();
    EXPECT_EQ(empty.GetVertexBuffer(), nullptr);
    // With no frames there is nothing to wrap the time by; the frame must stay 0 without a
    // division by the frame count.
    empty.SetTime(3.0f);
    EXPECT_EQ(empty.GetCurrentFrame(), 0);
    empty.Release();
    EXPECT_EQ(LinesWith("has no frames"), 1);
}

TEST_F(AnimatedTypeTest, TheFolderScannerRegistersEveryModelFileAsAType) {
    Write("models/banner.mrda", Script(1, 1.0f, 0));
    Write("models/Gate.MRDA", Script(1, 1.0f, 0));
    Write("models/readme.txt", "");
    const std::string folder = (m_directory / "models").string();
    // The folder and file are joined with a backslash that is written as it is, not escaped; the
    // path read back below has the same single backslash.
    EXPECT_EQ(CModelFolderScanner::MakeAnimatedTypesScript("gfx\\anim", {"banner.mrda"}),
              "\nobjectTypes = {\n\nanimatedType ={ \n\nname = \"banner\"\nxfile = "
              "\"gfx\\anim\\banner.mrda\"\n}\n\n}\n");
    // The scanner in place before the application installs one does nothing.
    CModelFolderScanner::GetInstance().RegisterAnimatedTypes(folder, *m_graphics);
    EXPECT_EQ(m_graphics->FindObjectType("banner"), nullptr);
    CModelFolderScanner scanner;
    scanner.RegisterAnimatedTypes(folder, *m_graphics);
    auto* banner = dynamic_cast<CAnimatedType*>(m_graphics->FindObjectType("banner"));
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->GetXFile(), folder + "\\banner.mrda");
    EXPECT_NE(m_graphics->FindObjectType("Gate"), nullptr);
    Write("textures/Flag.dds", "");
    // This folder is passed with its closing backslash, the models' folder without one. Flag.dds
    // is found as "flag", while the stored path keeps the file's own spelling. The 7 is simply
    // kept and handed back.
    scanner.IndexTextures((m_directory / "textures").string() + "\\", 7);
    ASSERT_NE(scanner.FindTexture("flag"), nullptr);
    EXPECT_EQ(*scanner.FindTexture("flag"), (m_directory / "textures").string() + "\\Flag.dds");
    EXPECT_EQ(scanner.GetIndexValue(), 7);
}

}  // namespace
