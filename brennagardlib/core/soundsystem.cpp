// The sound-effects interface's base part and its process-wide instance.
#include "brennagardlib/core/soundsystem.h"

#include <memory>

namespace {
// Deleted at process exit.
std::unique_ptr<CSoundSystem> g_instance;
}  // namespace

CSoundSystem::CSoundSystem() = default;

CSoundSystem::~CSoundSystem() = default;

CSoundSystem* CSoundSystem::GetInstance() {
    if (!g_instance) g_instance.reset(new CSilentSoundSystem);
    return g_instance.get();
}

void CSoundSystem::SetInstance(CSoundSystem* system) {
    if (system == g_instance.get()) return;
    g_instance.reset(system);
}
