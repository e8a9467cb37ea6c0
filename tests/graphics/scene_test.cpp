// Tests of scenes: ownership of added objects, the draw queue, world-matrix updates and the lights handed to
// the device.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/graphics/light.h"
#include "brennagardlib/graphics/scene.h"
#include "brennagardlib/platform/nullrenderdevice.h"

namespace {

// The null device with its light calls written down in order, as "set 0" and "on 0" / "off 0".
class CLightRecordingDevice : public platform::CNullRenderDevice {
public:
    CLightRecordingDevice() : CNullRenderDevice(platform::SPresentParameters()) {}

    // Notes the call and then forwards it, so the base device keeps real light state and
    // IsLightEnabled and GetLight still answer correctly. The red values are kept in call order
    // and tell which light landed in which slot.
    platform::RenderResult SetLight(uint32_t index, const platform::SRenderLight& light) override {
        calls.push_back("set " + std::to_string(index));
        diffuseRed.push_back(light.diffuse.r);
        return CNullRenderDevice::SetLight(index, light);
    }
    platform::RenderResult LightEnable(uint32_t index, bool enable) override {
        calls.push_back((enable ? "on " : "off ") + std::to_string(index));
        return CNullRenderDevice::LightEnable(index, enable);
    }

    std::vector<std::string> calls;
    std::vector<float> diffuseRed;
};

// A scene object that counts its deletions.
class CCountedObject : public CSceneObject3D {
public:
    // The counter must outlive the object, since the destructor writes through the pointer. The
    // tests declare it before the scene for that reason.
    explicit CCountedObject(int* deletions) : m_deletions(deletions) {}
    ~CCountedObject() override { ++*m_deletions; }

private:
    int* m_deletions;
};

// A shown light whose diffuse red marks it in the recorded calls.
std::unique_ptr<CLight> MakeLight(float red, bool shown) {
    // The caller keeps ownership. Scenes get the raw pointer, so the light has to stay alive as
    // long as a scene may apply it.
    auto light = std::make_unique<CLight>();
    light->SetDiffuse(red, 0.0f, 0.0f, 1.0f);
    if (shown) light->Show();
    return light;
}

TEST(SceneTest, AddOwnsTheObjectUnderTheRootAndTwiceKeepsOneEntry) {
    int deletions = 0;
    {
        CScene scene;
        auto* a = new CCountedObject(&deletions);
        auto* b = new CCountedObject(&deletions);
        scene.Add(a);
        scene.Add(b);
        // Adding a again doesn't duplicate it but moves it behind b among the root's children, so
        // the order a, b becomes b, a.
        scene.Add(a);
        EXPECT_EQ(scene.GetObjects().size(), 2u);
        EXPECT_EQ(a->GetOwner(), &scene);
        EXPECT_EQ(a->GetParent(), &scene.GetRoot());
        EXPECT_EQ(scene.GetRoot().GetFirstChild(), b);
        EXPECT_EQ(scene.GetRoot().GetLastChild(), a);
    }
    // The scene's destruction deleted both, each once.
    EXPECT_EQ(deletions, 2);
}

TEST(SceneTest, RemoveUnlinksForgetsAndDropsTheFirstQueuedOccurrenceOnly) {
    int deletions = 0;
    CScene scene;
    // Lives on the stack, so it has to be removed before the scene ends, or the scene would delete
    // an object that wasn't allocated with new.
    CCountedObject kept(&deletions);
    auto* other = new CCountedObject(&deletions);
    scene.Add(&kept);
    scene.Add(other);
    scene.Enqueue(&kept);
    scene.Enqueue(other);
    scene.Enqueue(&kept);
    // The queue goes from kept, other, kept to other, kept: the later entry stays and still points
    // at the removed object. Remove doesn't delete, so the counter is still 0.
    scene.Remove(&kept);
    EXPECT_EQ(kept.GetParent(), nullptr);
    EXPECT_EQ(scene.GetObjects().count(&kept), 0u);
    EXPECT_EQ(scene.GetQueue(), (CScene::Queue{other, &kept}));
    EXPECT_EQ(deletions, 0);

    // An object that is not in the scene is still unlinked.
    CSceneObject3D parent, stranger;
    stranger.AttachTo(&parent);
    scene.Remove(&stranger);
    EXPECT_EQ(parent.GetFirstChild(), nullptr);

    scene.ClearQueue();
    EXPECT_TRUE(scene.GetQueue().empty());
}

TEST(SceneTest, RemoveAllLeavesObjectsUnderTheRootAndDeleteAllDeletesThem) {
    int deletions = 0;
    CScene scene;
    // Held by the test because RemoveAll makes the scene give the object up without deleting it.
    auto object = std::make_unique<CCountedObject>(&deletions);
    scene.Add(object.get());
    object->SetLocalMatrix(CMatrix44::Translation(1, 0, 0));
    scene.Enqueue(object.get());
    scene.RemoveAll();
    EXPECT_TRUE(scene.GetObjects().empty());
    EXPECT_TRUE(scene.GetQueue().empty());
    EXPECT_EQ(object->GetParent(), &scene.GetRoot());

    // Still a child of the root, so an update still reaches it.
    scene.GetRoot().SetLocalMatrix(CMatrix44::Translation(0, 10, 0));
    scene.Update();
    EXPECT_EQ(scene.GetRoot().GetWorldMatrix(), CMatrix44::Translation(0, 10, 0));
    // The object's own offset (1, 0, 0) and the root's (0, 10, 0) combine to (1, 10, 0).
    EXPECT_EQ(object->GetWorldMatrix(), CMatrix44::Translation(1, 10, 0));

    // RemoveAll left the object under the root, so it is unlinked by hand; release() then passes
    // ownership to the scene.
    object->Unlink();
    scene.Add(object.release());
    scene.Add(new CCountedObject(&deletions));
    // Queues an object that is about to be deleted, so the empty queue below shows that DeleteAll
    // leaves no dangling entry.
    scene.Enqueue(scene.GetRoot().GetFirstChild());
    scene.DeleteAll();
    EXPECT_EQ(deletions, 2);
    EXPECT_TRUE(scene.GetObjects().empty());
    EXPECT_TRUE(scene.GetQueue().empty());
    EXPECT_EQ(scene.GetRoot().GetFirstChild(), nullptr);
}

TEST(SceneTest, ApplyLightsSetsShownLightsInOrderAndSwitchesTheRestOff) {
    const auto a = MakeLight(0.1f, true);
    const auto b = MakeLight(0.2f, false);
    const auto c = MakeLight(0.3f, true);
    CScene scene;
    scene.AddLight(a.get());
    scene.AddLight(b.get());
    scene.AddLight(c.get());
    CLightRecordingDevice device;
    EXPECT_EQ(scene.ApplyLights(&device), 2);
    // The slot number advances only for shown lights. The first takes slot 0, the hidden one just
    // switches off the next free slot 1, and the third then sets and enables that same slot. Slots
    // 2 to 7 are switched off at the end, and the result 2 counts the shown lights.
    EXPECT_EQ(device.calls, (std::vector<std::string>{"set 0", "on 0", "off 1", "set 1", "on 1", "off 2",
                                                      "off 3", "off 4", "off 5", "off 6", "off 7"}));
    EXPECT_EQ(device.diffuseRed, (std::vector<float>{0.1f, 0.3f}));
    EXPECT_TRUE(device.IsLightEnabled(1));
    platform::SRenderLight onDevice;
    device.GetLight(1, onDevice);
    EXPECT_FLOAT_EQ(onDevice.diffuse.r, 0.3f);

    device.calls.clear();
    // Without lights all eight slots are switched off, so those enabled by the previous call don't
    // stay lit.
    scene.ClearLights();
    EXPECT_EQ(scene.ApplyLights(&device), 0);
    EXPECT_EQ(device.calls, (std::vector<std::string>{"off 0", "off 1", "off 2", "off 3", "off 4", "off 5",
                                                      "off 6", "off 7"}));
}

TEST(SceneTest, ANinthShownLightIsNotSet) {
    std::vector<std::unique_ptr<CLight>> lights;
    CScene scene;
    for (int i = 0; i < 10; ++i) {
        lights.push_back(MakeLight(0.05f * i, true));
        // The scene keeps valid pointers even when the vector grows, because only the unique_ptrs
        // move and not the lights.
        scene.AddLight(lights.back().get());
    }
    CLightRecordingDevice device;
    EXPECT_EQ(scene.ApplyLights(&device), 8);
    EXPECT_EQ(device.calls.size(), 16u);  // eight set-and-enable pairs, nothing for index 8 or 9
    // With every slot in use there is nothing left to switch off, so the last call is the enabling
    // of slot 7.
    EXPECT_EQ(device.calls.back(), "on 7");
}

// Compares addresses, so it would fail if each call returned a new scene.
TEST(SceneTest, TheGuiSceneIsOneSharedScene) { EXPECT_EQ(&GetGuiScene(), &GetGuiScene()); }

}  // namespace
