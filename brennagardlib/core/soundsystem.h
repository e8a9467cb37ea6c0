// The sound-effects interface, its process-wide instance and the silent form.
#pragma once

#include <cstdint>
#include <string>

class CParser;
class CSoundDefinition;

// The process-wide sound-effects system. Sounds are known by a numeric id (the order of their
// definitions) and by name through the sound database; slots are where a system keeps a loaded sound.
// The operations' base forms are those of the silent system: they accept everything and play nothing.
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
    // The id registered under the name (letter case ignored), or -1; a missing name is logged when
    // warn is set.
    static int32_t FindSound(const std::string& name, bool warn);

    // Reads sound definitions up to the end of the parser's input, loading and registering each.
    virtual void ReadSounds(CParser& parser);
    // Loads the wave file as sound `id`; true on success.
    virtual bool LoadSound(int32_t id, const std::string& file, bool multipleVoices);
    // Releases the slot's buffers.
    virtual void UnloadSound(int32_t slot) { (void)slot; }
    // Starts the sound; loop 1 loops it; volume 0..10000.
    virtual void Play(int32_t id, int32_t loop, int32_t volume);
    // Plays one of the sounds, chosen by the C library generator (interface sounds only).
    virtual void PlayOneOf5(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);
    virtual void PlayOneOf4(int32_t a, int32_t b, int32_t c, int32_t d);
    virtual void PlayOneOf3(int32_t a, int32_t b, int32_t c);
    virtual void PlayOneOf2(int32_t a, int32_t b);
    // Play with loop 0 and the default volume; with the loop value and the default volume.
    virtual void Play(int32_t id);
    virtual void Play(int32_t id, int32_t loop);
    // Stops the slot's sound at once.
    virtual void Stop(int32_t slot) { (void)slot; }
    // Fades the slot's sound out over three seconds of Update time, then stops it.
    virtual void FadeOut(int32_t slot) { (void)slot; }
    // Stops the slot's sound, remembering that it played; Resume starts it again.
    virtual void Suspend(int32_t slot) { (void)slot; }
    virtual void Resume(int32_t slot) { (void)slot; }
    // Playback frequency in Hz; stereo position -10000 (left) to 10000 (right).
    virtual void SetFrequency(int32_t id, int32_t frequency) { (void)id, (void)frequency; }
    virtual void SetPan(int32_t id, int32_t pan) { (void)id, (void)pan; }
    // The default volume from a linear setting 0..1.
    virtual void SetDefaultVolumeLinear(float volume) { (void)volume; }
    // Stores the value (0..100) as the default volume.
    virtual void SetDefaultVolume(int32_t volume);
    // The volume (0..10000) of the slot's sound while it plays.
    virtual void SetBufferVolume(int32_t slot, int32_t volume) { (void)slot, (void)volume; }
    // The effects volume pushed by the main loop, 0 to 1.
    virtual void SetVolume(float volume) { m_volume = volume; }
    // Applies a volume factor to the slot's sound.
    virtual void ScaleSoundVolume(float factor, int32_t slot) { (void)factor, (void)slot; }
    // The definition's own volume in percent.
    virtual void SetSoundVolume(float percent, int32_t id) { (void)percent, (void)id; }
    // PlayIfIdle of the named sound (a missing name is logged).
    virtual void PlayIfIdleByName(const std::string& name);
    // Play of the id unless it is playing.
    virtual void PlayIfIdle(int32_t id);
    // True while any voice of the sound plays.
    virtual bool IsPlaying(int32_t id) const {
        (void)id;
        return false;
    }
    // True while the slot's sound fades out.
    virtual bool IsFading(int32_t slot) const {
        (void)slot;
        return false;
    }
    // False makes every play do nothing.
    virtual void SetEnabled(bool enabled) { m_enabled = enabled; }
    // Per-frame work (fades) at the time in seconds of the global clock.
    virtual void Update(double time) { (void)time; }

    // The id operations of the named sound (a missing name is logged).
    bool IsPlaying(const std::string& name) const { return IsPlaying(FindSound(name, true)); }
    void Play(const std::string& name) { Play(FindSound(name, true)); }
    // The same two for the game code that plays effects by name; test doubles record them.
    virtual void PlayEffect(const std::string& name) { Play(name); }
    virtual bool IsEffectPlaying(const std::string& name) const { return IsPlaying(name); }

    // The volume of the plain play operations, 0 to 10000.
    int32_t GetDefaultVolume() const { return m_defaultVolume; }
    // False makes every play do nothing.
    bool IsEnabled() const { return m_enabled; }
    // The effects volume last set (1 until set).
    float GetVolume() const { return m_volume; }

protected:
    // Makes the definition of one block of the sound file.
    typedef CSoundDefinition* (*DefinitionMaker)(const std::string& name);
    // The loop of ReadSounds: one definition per named block up to the end of the input; a block with
    // an error is logged with file and line and registers nothing.
    static void ReadDefinitions(CParser& parser, DefinitionMaker make);

    int32_t m_defaultVolume = 10000;
    bool m_enabled = true;
    float m_volume = 1.0f;
};

// The sound system that plays nothing; it still registers the names of the sounds it reads.
class CSilentSoundSystem : public CSoundSystem {
public:
    CSilentSoundSystem() = default;
};
