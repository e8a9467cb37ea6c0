// CSdlSoundSystem: the sound system that plays wave files through the platform's software mixer on
// the process's audio output.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/soundsystem.h"

namespace platform {
class CSoundMixer;
struct SWaveData;
}  // namespace platform

// Each loaded sound takes a slot; a slot has one voice, or 64 voices sharing one copy of the wave data
// so that the sound can overlap itself. Volumes on the interface's scale 0..10000 become attenuations
// in hundredths of a decibel (volume - 10000) on the voices. Fades run on Update's clock.
class CSdlSoundSystem : public CSoundSystem {
public:
    // Voices of a slot with several voices.
    static constexpr int VOICES = 64;
    // Slots and sound ids the tables hold at most; loads beyond them are refused and logged.
    static constexpr int MAX_SLOTS = 4096;
    static constexpr int MAX_IDS = 4096;
    // Voice states.
    enum EVoiceState { STATE_IDLE = 0, STATE_STARTED = 1, STATE_FADING = 2, STATE_SUSPENDED = 3 };
    // Where the mix goes: the audio device, or nowhere (the caller mixes: tests and benchmarks).
    enum EOutput { OUTPUT_DEVICE, OUTPUT_MANUAL };

    // Opens the audio output (OUTPUT_DEVICE); without a device every load fails and nothing plays.
    explicit CSdlSoundSystem(EOutput output = OUTPUT_DEVICE);
    // Stops every sound and closes the output.
    ~CSdlSoundSystem() override;

    // True when sound can play (a device opened, or the manual output).
    bool HasDevice() const { return m_hasDevice; }
    // The mixer of the voices.
    platform::CSoundMixer& GetMixer() { return *m_mixer; }

    bool LoadSound(int32_t id, const std::string& file, bool multipleVoices) override;
    void UnloadSound(int32_t slot) override;
    using CSoundSystem::Play;
    void Play(int32_t id, int32_t loop, int32_t volume) override;
    void Stop(int32_t slot) override;
    void FadeOut(int32_t slot) override;
    void Suspend(int32_t slot) override;
    void Resume(int32_t slot) override;
    void SetFrequency(int32_t id, int32_t frequency) override;
    void SetPan(int32_t id, int32_t pan) override;
    void SetDefaultVolumeLinear(float volume) override;
    void SetDefaultVolume(int32_t volume) override;
    void SetBufferVolume(int32_t slot, int32_t volume) override;
    void SetVolume(float volume) override;
    void ScaleSoundVolume(float factor, int32_t slot) override;
    void SetSoundVolume(float percent, int32_t id) override;
    using CSoundSystem::IsPlaying;
    bool IsPlaying(int32_t id) const override;
    bool IsFading(int32_t slot) const override;
    void SetEnabled(bool enabled) override;
    void Update(double time) override;

    // ---- Inspection (tests) ----
    // The slot of the id, or -1.
    int32_t GetSlotOfId(int32_t id) const;
    int32_t GetSlotCount() const { return static_cast<int32_t>(m_slots.size()); }
    // Number of voices of the slot (0 for an empty or unknown slot).
    int32_t GetVoiceCount(int32_t slot) const;
    // The state, mixer voice and factors of a voice of a slot.
    int32_t GetVoiceState(int32_t slot, int32_t voice) const;
    int32_t GetMixerVoice(int32_t slot, int32_t voice) const;
    float GetCurrentFactor(int32_t slot, int32_t voice) const;
    // The wave data of the slot (shared by its voices and by slots of the same file).
    const platform::SWaveData* GetWave(int32_t slot) const;
    // The slots fading, in the order they began.
    const std::vector<int32_t>& GetFadingSlots() const { return m_fading; }

private:
    struct SVoice {
        int32_t m_state = STATE_IDLE;
        bool m_loop = false;
        float m_currentFactor = 1.0f;
        float m_baseFactor = 1.0f;
        int m_mixerVoice = -1;
    };
    struct SSlot {
        std::string m_file = "empty";
        std::shared_ptr<const platform::SWaveData> m_wave;
        std::vector<SVoice> m_voices;
    };

    SSlot* GetSlot(int32_t slot);
    const SSlot* GetSlot(int32_t slot) const;
    SSlot* SlotOfId(int32_t id);
    const SSlot* SlotOfId(int32_t id) const;
    bool IsSlotBusy(const SSlot& slot) const;
    void RemoveFading(int32_t slot);
    std::shared_ptr<const platform::SWaveData> LoadWaveFile(const std::string& file) const;

    std::unique_ptr<platform::CSoundMixer> m_mixer;
    bool m_hasDevice = false;
    bool m_ownsOutput = false;
    std::vector<int32_t> m_fading;
    double m_lastUpdateTime = 0.0;
    std::vector<SSlot> m_slots;
    std::vector<int32_t> m_slotOfId;
};
