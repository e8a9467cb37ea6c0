// The kit's actor manager and frame step: instances advanced in order through the update callback, only
// visible ones updated and drawn, and the first frame step of a started kit advancing by nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/animkit/kitactor.h"
#include "brennagardlib/animkit/kitactorinstance.h"
#include "brennagardlib/animkit/kitactormanager.h"
#include "brennagardlib/core/clock.h"

namespace {

// A clock whose time the test sets.
class CSetClock : public CClock {
public:
    void Start() override {}
    void Reset() override {}
    void Stop() override {}
    void Resume() override {}
    double GetTime() override { return m_time; }
    bool IsRunning() override { return true; }
    // Starts at zero and moves only when a test assigns it, so the length of a frame step is exact
    // and does not depend on real time.
    double m_time = 0.0;
};

// Records the calls it receives, hiding the instances named hidden.
class CRecordingCallback : public CKitUpdateCallback {
public:
    CRecordingCallback(std::vector<std::string>* calls, const CKitActorInstance* hidden)
        : m_calls(calls), m_hidden(hidden) {}
    void OnUpdateVisibilityFlags(CKitActorInstance& instance, float) override {
        // Compares addresses, so a null m_hidden leaves every instance visible.
        instance.SetVisible(&instance != m_hidden);
        m_calls->push_back("visibility " + Name(instance));
    }
    void OnUpdate(CKitActorInstance& instance, float step) override {
        // std::to_string writes a float with six decimals, so a step of 0.5 is recorded as
        // "0.500000"; the expected strings depend on that form.
        m_calls->push_back("update " + Name(instance) + " " + std::to_string(step));
        instance.Update(step);
    }
    void OnRender(CKitActorInstance& instance, float) override {
        m_calls->push_back("render " + Name(instance));
    }

private:
    static std::string Name(const CKitActorInstance& instance) {
        // The owner pointer is untyped, so each instance must be given a C string with SetOwner
        // before the manager first steps it.
        return static_cast<const char*>(instance.GetOwner());
    }
    // Not owned: the test's vector must outlive the manager's use of this callback.
    std::vector<std::string>* m_calls;
    const CKitActorInstance* m_hidden;
};

TEST(KitActorManagerTest, VisibleInstancesAreUpdatedThenDrawnInOrder) {
    CKitActor actor;
    CKitActorInstance first(actor), second(actor), third(actor);
    first.SetOwner(const_cast<char*>("first"));
    second.SetOwner(const_cast<char*>("second"));
    third.SetOwner(const_cast<char*>("third"));
    std::vector<std::string> calls;
    CKitActorManager manager;
    manager.Add(&first);
    manager.Add(&second);
    manager.Add(&third);
    // A second Add of the same instance must not list it twice: "first" appears once per phase
    // below.
    manager.Add(&first);
    manager.SetCallBack(std::make_unique<CRecordingCallback>(&calls, &second));
    manager.Update(0.5f);
    // Visibility and update alternate instance by instance, while drawing waits until all are
    // updated. The hidden "second" gets its visibility call and nothing more.
    EXPECT_EQ(calls, (std::vector<std::string>{"visibility first", "update first 0.500000",
                                               "visibility second", "visibility third",
                                               "update third 0.500000", "render first", "render third"}));
    calls.clear();
    manager.Remove(&first);
    manager.Update(0.25f);
    // One visibility call for the hidden "second", plus visibility, update and render for "third".
    EXPECT_EQ(calls.size(), 4u);
}

TEST(KitActorManagerTest, TheFirstFrameStepAdvancesByNothing) {
    CSetClock clock;
    // A nonzero start time shows that the first step is not measured from zero, which would give
    // 10 seconds.
    clock.m_time = 10.0;
    KitStart(&clock);
    ASSERT_NE(KitGetActorManager(), nullptr);
    std::vector<std::string> calls;
    KitGetActorManager()->SetCallBack(std::make_unique<CRecordingCallback>(&calls, nullptr));
    CKitActor actor;
    {
        CKitActorInstance instance(actor);
        instance.SetOwner(const_cast<char*>("one"));
        KitGetActorManager()->Add(&instance);
        UpdateAnimationKit();
        clock.m_time = 10.25;
        UpdateAnimationKit();
        // Each frame records visibility, update and render, so the updates are at indexes 1 and 4;
        // the second step is 10.25 - 10 = 0.25.
        EXPECT_EQ(calls[1], "update one 0.000000");
        EXPECT_EQ(calls[4], "update one 0.250000");
    }
    // A destroyed instance leaves the kit.
    EXPECT_TRUE(KitGetActorManager()->GetInstances().empty());
    KitStop();
    EXPECT_EQ(KitGetActorManager(), nullptr);
    UpdateAnimationKit();  // a stopped kit does nothing
}

}  // namespace
