// The software sound mixer: wave data read from RIFF files, and voices that play it with volume, pan
// and frequency, mixed into 16-bit stereo.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

// Decoded wave data: 16-bit signed samples, channels interleaved.
struct SWaveData {
    uint16_t m_channels = 0;
    uint32_t m_sampleRate = 0;
    // Frames (one sample per channel each).
    size_t m_frames = 0;
    std::vector<int16_t> m_samples;
};

// Reads a RIFF "WAVE" file held in memory: "RIFF" at 0, "WAVE" at 8, then chunks (four-character id,
// 32-bit little-endian size, data padded to an even length) walked from 12 within the RIFF size and the
// buffer; the first "fmt " chunk (at least 14 bytes, otherwise the walk stops) and the first "data"
// chunk. PCM with 8 or 16 bits and 1 or 2 channels is accepted. False with the reason in `error`.
bool ParseWave(const uint8_t* data, size_t size, SWaveData& wave, std::string& error);

// The status bits of a voice.
enum EVoiceStatus : uint32_t { VOICE_PLAYING = 0x1, VOICE_LOOPING = 0x4 };

// A set of voices, each playing shared wave data, and the mix of all of them. Every operation takes
// the mixer's lock, which the audio thread holds while it mixes, so voices may be changed from the main
// thread while sound plays.
class CSoundMixer {
public:
    // Voices the mixer holds at most; CreateVoice refuses more.
    static constexpr int MAX_VOICES = 65536;

    // A mixer whose output runs at the sample rate (frames per second).
    explicit CSoundMixer(uint32_t outputRate = 48000);
    CSoundMixer(const CSoundMixer&) = delete;
    CSoundMixer& operator=(const CSoundMixer&) = delete;

    // The output sample rate; changing it keeps every voice's frequency.
    uint32_t GetOutputRate() const { return m_outputRate; }
    void SetOutputRate(uint32_t rate);

    // A new stopped voice on the wave data at full volume, centred, at the data's own rate; -1 when the
    // data is null or empty or MAX_VOICES are in use. Released voice numbers are used again.
    int CreateVoice(std::shared_ptr<const SWaveData> wave);
    // Stops and forgets the voice.
    void ReleaseVoice(int voice);
    // True for a voice number in use.
    bool IsVoice(int voice) const;

    // Volume as attenuation in hundredths of a decibel, clamped to -10000..0 (-10000 is silence).
    void SetAttenuation(int voice, int32_t attenuation);
    int32_t GetAttenuation(int voice) const;
    // Stereo position in hundredths of a decibel taken off the other side, clamped to -10000..10000.
    void SetPan(int voice, int32_t pan);
    int32_t GetPan(int voice) const;
    // Playback frequency in Hz, clamped to 100..200000; the data is resampled to the output rate.
    void SetFrequency(int voice, uint32_t frequency);
    uint32_t GetFrequency(int voice) const;

    // Starts the voice from its position, looping when asked.
    void Play(int voice, bool loop);
    // Stops the voice, keeping its position.
    void Stop(int voice);
    // Sets the play position to the first frame.
    void Rewind(int voice);
    // The voice's status bits (EVoiceStatus); 0 for a stopped or unknown voice.
    uint32_t GetStatus(int voice) const;

    // Mixes every playing voice into the interleaved stereo frames, adding to what they hold and
    // saturating at the 16-bit range. A voice that reaches its end stops unless it loops.
    void MixInto(int16_t* stereo, size_t frames);
    // Number of voices playing now.
    int CountPlaying() const;

private:
    struct SVoice {
        std::shared_ptr<const SWaveData> m_wave;
        // Position in frames, 32.32 fixed point.
        uint64_t m_position = 0;
        // Frames advanced per output frame, 32.32 fixed point.
        uint64_t m_step = 0;
        uint32_t m_frequency = 0;
        int32_t m_attenuation = 0;
        int32_t m_pan = 0;
        // Gains of the left and right output, 16.16 fixed point, from attenuation and pan.
        int32_t m_gainLeft = 65536;
        int32_t m_gainRight = 65536;
        bool m_inUse = false;
        bool m_playing = false;
        bool m_looping = false;
    };

    SVoice* Find(int voice);
    const SVoice* Find(int voice) const;
    void UpdateGains(SVoice& voice);
    void UpdateStep(SVoice& voice);
    void MixVoice(SVoice& voice, int32_t* accumulator, size_t frames);

    mutable std::mutex m_lock;
    uint32_t m_outputRate;
    std::vector<SVoice> m_voices;
    std::vector<int> m_freeVoices;
    std::vector<int32_t> m_accumulator;
};

// The gain of an attenuation in hundredths of a decibel (0 gives 1, -10000 gives 0).
float AttenuationToGain(int32_t attenuation);

}  // namespace platform
