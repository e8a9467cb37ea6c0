// The platform-services statics and the do-nothing services object.
#include "brennagardlib/core/system.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "brennagardlib/core/clock.h"
#include "brennagardlib/core/keyboarddevice.h"
#include "brennagardlib/core/mousedevice.h"
#include "brennagardlib/core/musicplayer.h"
#include "brennagardlib/core/process.h"
#include "brennagardlib/core/soundsystem.h"
#include "brennagardlib/core/systeminfo.h"
#include "brennagardlib/core/winsystem.h"

namespace {

// Leaves no services object installed after each test.
class SystemTest : public ::testing::Test {
protected:
    // The installed object is static and outlives a test. Releasing it beforehand as well keeps a
    // leftover of some other test from being taken for the default.
    void SetUp() override { CSystem::ReleaseInstance(); }
    void TearDown() override { CSystem::ReleaseInstance(); }
};

// A do-nothing services object that reports its destruction.
class CWatchedSystem : public CNullSystem {
public:
    // The flag is written by the destructor, so it has to outlive the object.
    explicit CWatchedSystem(bool* destroyed) : m_destroyed(destroyed) {}
    ~CWatchedSystem() override { *m_destroyed = true; }
    bool* m_destroyed;
};

TEST_F(SystemTest, GetInstanceWithoutInstalledObjectGivesOneNullSystem) {
    CSystem* system = CSystem::GetInstance();
    ASSERT_NE(dynamic_cast<CNullSystem*>(system), nullptr);
    // The default object is made once and then kept, so repeated calls give the same pointer.
    EXPECT_EQ(CSystem::GetInstance(), system);
    // Asking for the default object starts no global clock, and the time then reads 0.0 instead of
    // failing.
    EXPECT_EQ(CSystem::GetGlobalClock(), nullptr);
    EXPECT_EQ(system->GetTime(), 0.0);
    // Both paths exist on disk; the answer false shows that the do-nothing object does not look
    // there.
    EXPECT_FALSE(system->FileExists("."));
    EXPECT_FALSE(system->FileExists(BRENNAGARD_SOURCE_DIR));
    EXPECT_TRUE(system->ListFiles(BRENNAGARD_SOURCE_DIR, "", false).IsEmpty());
    EXPECT_TRUE(system->ListDirectories(BRENNAGARD_SOURCE_DIR).IsEmpty());
    // The critical section and the thread are null here, unlike the clock, process and devices of
    // the next test, so callers have to check for that.
    EXPECT_EQ(system->CreateCriticalSection("X"), nullptr);
    EXPECT_EQ(system->CreateThread(), nullptr);
    EXPECT_EQ(system->GetExecutablePath(), "");
    // The value is accepted and dropped, and reading it back gives an empty text.
    system->SetThreadValue("key", "value");
    EXPECT_EQ(system->GetThreadValue("key"), "");
}

TEST_F(SystemTest, NullSystemHandsOutDoNothingObjects) {
    CSystem* system = CSystem::GetInstance();
    // The Create calls and LaunchProcess hand their objects to the caller, so each is held by a
    // unique_ptr.
    std::unique_ptr<CClock> clock(system->CreateClock());
    clock->Start();
    EXPECT_EQ(clock->GetTime(), 0.0);
    EXPECT_FALSE(clock->IsRunning());
    EXPECT_EQ(clock->GetTime(), 0.0);

    std::unique_ptr<CProcess> process(system->LaunchProcess("true"));
    // A process object comes back although nothing was started; it counts as finished, and
    // Terminate may still be called on it.
    EXPECT_FALSE(process->IsRunning());
    process->Terminate();

    std::unique_ptr<CMouseDevice> mouse(system->CreateMouse(nullptr, 1));
    EXPECT_TRUE(mouse->IsInsideWindow());
    EXPECT_EQ(mouse->GetPosition(), CPoint(0, 0));
    EXPECT_FALSE(mouse->IsLeftDown());
    EXPECT_FALSE(mouse->OnWindowMessage(0x201, 0, 0));

    std::unique_ptr<CKeyboardDevice> keyboard(system->CreateKeyboard());
    EXPECT_FALSE(keyboard->IsKeyDown(65));
    EXPECT_TRUE(keyboard->GetBufferedKeys().IsEmpty());

    std::unique_ptr<CSoundSystem> sound(system->CreateSoundSystem());
    EXPECT_NE(dynamic_cast<CSilentSoundSystem*>(sound.get()), nullptr);
    EXPECT_EQ(sound->GetDefaultVolume(), 10000);
    EXPECT_TRUE(sound->IsEnabled());
    std::unique_ptr<CMusicPlayer> music(system->CreateMusicPlayer());
    EXPECT_NE(dynamic_cast<CSilentMusicPlayer*>(music.get()), nullptr);

    CSystemInfo* info = system->GetSystemInfo();
    EXPECT_EQ(info->GetFixedDriveCount(), 0);
    EXPECT_EQ(info->GetTotalPhysicalMemory(), 0u);
    // The system info is the same object on each call and stays with the system, which is why it
    // is not put into a unique_ptr above.
    EXPECT_EQ(system->GetSystemInfo(), info);
}

TEST_F(SystemTest, SetInstanceReplacesWithoutDestroyingAndStartsANewClock) {
    bool destroyed = false;
    CSystem::SetInstance(new CWatchedSystem(&destroyed));
    // The pointer is kept because replacing the installed object does not destroy it; the test has
    // to delete it itself at the end.
    CWatchedSystem* watched = static_cast<CWatchedSystem*>(CSystem::GetInstance());
    ASSERT_NE(CSystem::GetGlobalClock(), nullptr);
    // The do-nothing system has a global clock too, but its time stays at 0.0.
    EXPECT_EQ(CSystem::GetInstance()->GetTime(), 0.0);

    CSystem::SetInstance(new CWinSystem);
    EXPECT_FALSE(destroyed);
    EXPECT_TRUE(CSystem::GetGlobalClock()->IsRunning());
    double first = CSystem::GetInstance()->GetTime();
    // A small value shows that the clock began with this installation. The limit is wide enough
    // for a slow machine.
    EXPECT_LT(first, 0.5);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GT(CSystem::GetInstance()->GetTime(), first);
    // The time is the global clock's, whichever object it is asked of.
    EXPECT_GT(watched->GetTime(), first);

    CSystem::ReleaseInstance();
    EXPECT_EQ(CSystem::GetGlobalClock(), nullptr);
    // ReleaseInstance does not touch an object that was replaced earlier, so the delete below is
    // the first and only one.
    EXPECT_FALSE(destroyed);
    delete watched;
    EXPECT_TRUE(destroyed);
}

TEST_F(SystemTest, DestroyingAnObjectThatIsNotInstalledKeepsTheGlobalClock) {
    CSystem::SetInstance(new CWinSystem);
    // The destructor of a second object must not take down the clock that belongs to the installed
    // one.
    delete new CWinSystem;
    ASSERT_NE(CSystem::GetGlobalClock(), nullptr);
    EXPECT_TRUE(CSystem::GetGlobalClock()->IsRunning());
}

TEST_F(SystemTest, RandomStaticsAreKept) {
    CSystem::SetRandomSeed(0xDEADBEEFu);
    // The count is stored as given, so a negative value comes back unchanged.
    CSystem::SetRandomCount(-5);
    EXPECT_EQ(CSystem::GetRandomSeed(), 0xDEADBEEFu);
    EXPECT_EQ(CSystem::GetRandomCount(), -5);
    // These statics are not tied to an installed object, so they are set back to 0 for the tests
    // that follow.
    CSystem::SetRandomSeed(0);
    CSystem::SetRandomCount(0);
}

TEST(DeviceSingletonTest, SoundAndMusicDefaultsAreSilentAndReplaceable) {
    CSoundSystem* sound = CSoundSystem::GetInstance();
    EXPECT_NE(dynamic_cast<CSilentSoundSystem*>(sound), nullptr);
    EXPECT_EQ(CSoundSystem::GetInstance(), sound);
    // Setting the installed object again must not destroy it, or the pointer compared in the next
    // line would be dangling.
    CSoundSystem::SetInstance(sound);  // the same object stays
    EXPECT_EQ(CSoundSystem::GetInstance(), sound);
    CSilentSoundSystem* replacement = new CSilentSoundSystem;
    CSoundSystem::SetInstance(replacement);
    EXPECT_EQ(CSoundSystem::GetInstance(), replacement);

    CMusicPlayer* music = CMusicPlayer::GetInstance();
    EXPECT_NE(dynamic_cast<CSilentMusicPlayer*>(music), nullptr);
    EXPECT_EQ(CMusicPlayer::GetInstance(), music);
}

TEST(DeviceSingletonTest, SystemInfoDefaultIsDoNothing) {
    // Clearing the instance first makes the next GetInstance supply the default, whatever an
    // earlier test had installed.
    CSystemInfo::SetInstance(nullptr);
    CSystemInfo* info = CSystemInfo::GetInstance();
    ASSERT_NE(dynamic_cast<CNullSystemInfo*>(info), nullptr);
    EXPECT_EQ(info->GetCdDriveCount(), 0);
    // There are no drives, yet asking for index 0 gives an empty name and, below, no free space
    // instead of failing.
    EXPECT_EQ(info->GetFixedDriveName(0), "");
    EXPECT_EQ(info->GetFreeDiskSpace(0), 0u);
    EXPECT_EQ(info->GetMemoryLoad(), 0u);
    EXPECT_EQ(CSystemInfo::GetInstance(), info);
}

}  // namespace
