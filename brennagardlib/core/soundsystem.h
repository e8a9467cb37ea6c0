// The sound-effects interface, its process-wide instance and the silent form.
#pragma once

#include <cstdint>
#include <string>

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
    // Sets the effects volume, 0 to 1; the silent system only keeps it.
    virtual void SetVolume(float volume) { m_volume = volume; }
    // The effects volume last set (1 until set).
    float GetVolume() const { return m_volume; }
    // Advances fades and finished sounds to the time (seconds of the global clock).
    virtual void Update(double time) { (void)time; }
    // Plays the named sound effect once; the silent system plays nothing.
    virtual void PlayEffect(const std::string& name) { (void)name; }
    // True while the named sound effect is playing; never for the silent system.
    virtual bool IsEffectPlaying(const std::string& name) const {
        (void)name;
        return false;
    }

protected:
    int32_t m_defaultVolume = 10000;
    bool m_enabled = true;
    float m_volume = 1.0f;
};

// The sound system that plays nothing.
class CSilentSoundSystem : public CSoundSystem {
public:
    CSilentSoundSystem() = default;
};
