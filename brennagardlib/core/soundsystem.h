// The sound-effects interface, its process-wide instance and the silent form.
#pragma once

#include <cstdint>

// The process-wide sound-effects system.
class CSoundSystem {
public:
    // Default volume 10000 (full volume) and sound enabled.
    CSoundSystem();
    virtual ~CSoundSystem();
    CSoundSystem(const CSoundSystem&) = delete;
    CSoundSystem& operator=(const CSoundSystem&) = delete;

    // The process-wide sound system; the first call without one installs a silent one.
    static CSoundSystem* GetInstance();
    // Installs the sound system, deleting the previous one when it is a different object.
    static void SetInstance(CSoundSystem* system);

    // The volume of the plain play operations, 0 to 10000.
    int32_t GetDefaultVolume() const { return m_defaultVolume; }
    // False makes every play do nothing.
    bool IsEnabled() const { return m_enabled; }

protected:
    int32_t m_defaultVolume = 10000;
    bool m_enabled = true;
};

// The sound system that plays nothing.
class CSilentSoundSystem : public CSoundSystem {
public:
    CSilentSoundSystem() = default;
};
