// The platform-services statics and the do-nothing services object.
#include "brennagardlib/core/system.h"

#include "brennagardlib/core/clock.h"
#include "brennagardlib/core/keyboarddevice.h"
#include "brennagardlib/core/mousedevice.h"
#include "brennagardlib/core/musicplayer.h"
#include "brennagardlib/core/process.h"
#include "brennagardlib/core/soundsystem.h"
#include "brennagardlib/core/systeminfo.h"

namespace {
// Keeps the process-wide services object and its global clock, and supplies do-nothing services
// when none is installed. SetInstance swaps both and starts the new clock; the destructor of the
// installed object clears both. GetInstance fills an empty slot on demand but creates no clock.
CSystem* g_instance = nullptr;
// The do-nothing object GetInstance made because none was installed; it is freed when one is installed.
CSystem* g_fallback = nullptr;
CClock* g_clock = nullptr;
// Seed and count are plain stored values: setting one leaves the other alone, and installing or
// releasing an object resets neither.
uint32_t g_randomSeed = 0;
int32_t g_randomCount = 0;
}  // namespace

CSystem::~CSystem() {
    if (this == g_fallback) g_fallback = nullptr;
    // An object that has already been replaced must not delete the clock, which now belongs to its
    // successor.
    if (this != g_instance) return;
    delete g_clock;
    g_clock = nullptr;
    g_instance = nullptr;
}

CSystem* CSystem::GetInstance() {
    if (!g_instance) g_instance = g_fallback = new CNullSystem;
    return g_instance;
}

void CSystem::SetInstance(CSystem* system) {
    // Installing the fallback itself must not destroy it; from then on it counts as an ordinary
    // installed object.
    CSystem* const fallback = g_fallback != system ? g_fallback : nullptr;
    g_fallback = nullptr;
    g_instance = system;
    // Deleted only after g_instance has changed, so the destructor returns early and leaves the
    // clock to the lines below.
    delete fallback;
    CClock* clock = system ? system->CreateClock() : nullptr;
    delete g_clock;
    g_clock = clock;
    if (g_clock) g_clock->Start();
}

void CSystem::ReleaseInstance() {
    // The destructor uninstalls the object and destroys the global clock.
    delete g_instance;
    g_instance = nullptr;
}

CClock* CSystem::GetGlobalClock() { return g_clock; }

uint32_t CSystem::GetRandomSeed() { return g_randomSeed; }

void CSystem::SetRandomSeed(uint32_t seed) { g_randomSeed = seed; }

int32_t CSystem::GetRandomCount() { return g_randomCount; }

void CSystem::SetRandomCount(int32_t count) { g_randomCount = count; }

double CSystem::GetTime() const { return g_clock ? g_clock->GetTime() : 0.0; }

CClock* CNullSystem::CreateClock() { return new CNullClock; }

CKeyboardDevice* CNullSystem::CreateKeyboard() { return new CNullKeyboard; }

CMouseDevice* CNullSystem::CreateMouse(void*, int32_t) { return new CNullMouse; }

CSoundSystem* CNullSystem::CreateSoundSystem() { return new CSilentSoundSystem; }

CMusicPlayer* CNullSystem::CreateMusicPlayer() { return new CSilentMusicPlayer; }

CProcess* CNullSystem::LaunchProcess(const std::string&) { return new CNullProcess; }

CSystemInfo* CNullSystem::GetSystemInfo() {
    // Created on the first call and not deleted here, so every caller shares one object.
    static CNullSystemInfo* info = new CNullSystemInfo;
    return info;
}
