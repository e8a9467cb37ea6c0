// The software sound mixer and the RIFF wave reader.
#include "brennagardlib/platform/soundmixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "brennagardlib/platform/byteorder.h"

namespace platform {

namespace {

// Voice positions and steps are fixed-point frame counts: the high 32 bits are the frame index,
// the low 32 bits the fraction. This value is a step of exactly one source frame per output frame.
constexpr uint64_t ONE = uint64_t(1) << 32;

// Reads four bytes at p without a bounds check, so the caller must have made sure they are there.
bool HasId(const uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

}  // namespace

// Takes the first "fmt " and the first "data" chunk, in either order. The wave is written only
// after every check has passed, so a false return leaves it as it was and only sets the error.
bool ParseWave(const uint8_t* data, size_t size, SWaveData& wave, std::string& error) {
    if (!data || size < 12 || !HasId(data, "RIFF") || !HasId(data + 8, "WAVE")) {
        error = "not a RIFF WAVE file";
        return false;
    }
    // The walk stays inside both the RIFF size and the bytes actually there.
    const uint64_t riffEnd = std::min<uint64_t>(uint64_t(LoadLittleEndian32(data + 4)) + 8, size);
    const uint8_t* format = nullptr;
    uint32_t formatSize = 0;
    const uint8_t* samples = nullptr;
    uint32_t sampleBytes = 0;
    uint64_t offset = 12;
    // The condition guarantees a complete 8-byte chunk header, which also keeps riffEnd - body
    // below from going negative.
    while (offset + 8 <= riffEnd && (!format || !samples)) {
        const uint8_t* chunk = data + offset;
        const uint32_t chunkSize = LoadLittleEndian32(chunk + 4);
        const uint64_t body = offset + 8;
        // A chunk that claims more than is there is cut to what is there.
        const uint32_t available = static_cast<uint32_t>(std::min<uint64_t>(chunkSize, riffEnd - body));
        if (HasId(chunk, "fmt ") && !format) {
            // The tag, channel count and rate need the first bytes of this chunk. Leaving here
            // keeps format null, so the file is reported as having no usable "fmt " chunk.
            if (available < 14) break;
            format = data + body;
            formatSize = available;
        } else if (HasId(chunk, "data") && !samples) {
            samples = data + body;
            sampleBytes = available;
        }
        // Chunks are padded to an even length: one of 5 bytes moves the offset by 8 + 5 + 1 = 14.
        // The claimed size is used, not the cut one, and the 64-bit sum cannot wrap for a huge
        // claim.
        offset = body + uint64_t(chunkSize) + (chunkSize & 1u);
    }
    if (!format || !samples) {
        error = !format ? "no usable \"fmt \" chunk" : "no \"data\" chunk";
        return false;
    }
    const uint16_t tag = LoadLittleEndian16(format);
    const uint16_t channels = LoadLittleEndian16(format + 2);
    const uint32_t rate = LoadLittleEndian32(format + 4);
    // The bit depth lies in bytes 14 and 15, which a 14-byte chunk does not have; 8 bits are
    // assumed then.
    const uint16_t bits = formatSize >= 16 ? LoadLittleEndian16(format + 14) : 8;
    if (tag != 1) {
        error = "not PCM (format tag " + std::to_string(tag) + ")";
        return false;
    }
    if (channels < 1 || channels > 2 || (bits != 8 && bits != 16) || rate < 100 || rate > 200000) {
        error = "unsupported format (" + std::to_string(channels) + " channels, " + std::to_string(bits) +
                " bits, " + std::to_string(rate) + " Hz)";
        return false;
    }
    const size_t bytesPerFrame = size_t(channels) * (bits / 8);
    wave.m_channels = channels;
    wave.m_sampleRate = rate;
    // The division drops an incomplete last frame: 10 bytes of 16-bit stereo (4 bytes per frame)
    // give 2 frames. An empty data chunk gives 0 frames and still succeeds, but CreateVoice
    // refuses such a wave.
    wave.m_frames = sampleBytes / bytesPerFrame;
    wave.m_samples.resize(wave.m_frames * channels);
    if (bits == 16) {
        for (size_t i = 0; i < wave.m_samples.size(); ++i)
            wave.m_samples[i] = static_cast<int16_t>(LoadLittleEndian16(samples + 2 * i));
    } else {
        // 8-bit samples are unsigned around 128, so 0 becomes -32768, 128 becomes 0 and 255
        // becomes 32512.
        for (size_t i = 0; i < wave.m_samples.size(); ++i)
            wave.m_samples[i] = static_cast<int16_t>((int(samples[i]) - 128) * 256);
    }
    return true;
}

// The attenuation is in hundredths of a decibel: -2000 gives 10^-1 = 0.1. From -10000 down the
// result is exact silence instead of the formula's tiny remainder, and positive values do not
// amplify.
float AttenuationToGain(int32_t attenuation) {
    if (attenuation <= -10000) return 0.0f;
    if (attenuation >= 0) return 1.0f;
    return static_cast<float>(std::pow(10.0, attenuation / 2000.0));
}

// A zero rate is replaced because UpdateStep divides by it.
CSoundMixer::CSoundMixer(uint32_t outputRate) : m_outputRate(outputRate ? outputRate : 48000) {}

void CSoundMixer::SetOutputRate(uint32_t rate) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (rate == 0) return;
    // Each step depends on the output rate and must be recomputed with it. Positions count source
    // frames, so they stay valid and playback goes on from the same place.
    m_outputRate = rate;
    for (SVoice& voice : m_voices)
        if (voice.m_inUse) UpdateStep(voice);
}

// Call with m_lock held, and use the pointer only while holding it. A released number gives null
// until CreateVoice hands it out again, after which it means the new voice.
CSoundMixer::SVoice* CSoundMixer::Find(int voice) {
    if (voice < 0 || size_t(voice) >= m_voices.size() || !m_voices[voice].m_inUse) return nullptr;
    return &m_voices[voice];
}

const CSoundMixer::SVoice* CSoundMixer::Find(int voice) const {
    if (voice < 0 || size_t(voice) >= m_voices.size() || !m_voices[voice].m_inUse) return nullptr;
    return &m_voices[voice];
}

int CSoundMixer::CreateVoice(std::shared_ptr<const SWaveData> wave) {
    // A wave without frames must not get in: MixVoice takes the position modulo the wave's length,
    // which would divide by zero.
    if (!wave || wave->m_frames == 0 || wave->m_channels == 0) return -1;
    std::lock_guard<std::mutex> guard(m_lock);
    int number;
    // Voice numbers are indices into m_voices, so released slots are reused and the list never
    // shrinks.
    if (!m_freeVoices.empty()) {
        number = m_freeVoices.back();
        m_freeVoices.pop_back();
    } else {
        if (m_voices.size() >= size_t(MAX_VOICES)) return -1;
        number = static_cast<int>(m_voices.size());
        m_voices.emplace_back();
    }
    SVoice& voice = m_voices[number];
    voice = SVoice();
    voice.m_wave = std::move(wave);
    voice.m_inUse = true;
    // The parameter has been moved from by now, so the rate is read through the voice's own
    // pointer. It must be set before UpdateStep uses it.
    voice.m_frequency = voice.m_wave->m_sampleRate;
    UpdateStep(voice);
    UpdateGains(voice);
    return number;
}

void CSoundMixer::ReleaseVoice(int number) {
    std::lock_guard<std::mutex> guard(m_lock);
    SVoice* voice = Find(number);
    if (!voice) return;
    *voice = SVoice();
    // A number may be on the free list only once, or two voices would share a slot; the null check
    // above stops a repeated release.
    m_freeVoices.push_back(number);
}

bool CSoundMixer::IsVoice(int voice) const {
    std::lock_guard<std::mutex> guard(m_lock);
    return Find(voice) != nullptr;
}

// Gains are fixed-point with 65536 as full volume. With attenuation 0 and pan 2000 the left gain
// is 0.1, stored as 6554, and the right stays 65536. Call it after each change of attenuation or
// pan.
void CSoundMixer::UpdateGains(SVoice& voice) {
    const float gain = AttenuationToGain(voice.m_attenuation);
    // A positive pan takes its amount off the left side, a negative one off the right.
    const float left = gain * AttenuationToGain(voice.m_pan > 0 ? -voice.m_pan : 0);
    const float right = gain * AttenuationToGain(voice.m_pan < 0 ? voice.m_pan : 0);
    voice.m_gainLeft = static_cast<int32_t>(left * 65536.0f + 0.5f);
    voice.m_gainRight = static_cast<int32_t>(right * 65536.0f + 0.5f);
}

void CSoundMixer::UpdateStep(SVoice& voice) {
    // A 24000 Hz voice at an output rate of 48000 gets 0x80000000, half a source frame per output
    // frame.
    voice.m_step = (uint64_t(voice.m_frequency) << 32) / m_outputRate;
    // MixVoice divides by the step, and a step of 0 would never advance.
    if (voice.m_step == 0) voice.m_step = 1;
}

void CSoundMixer::SetAttenuation(int number, int32_t attenuation) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (SVoice* voice = Find(number)) {
        voice->m_attenuation = std::clamp<int32_t>(attenuation, -10000, 0);
        UpdateGains(*voice);
    }
}

int32_t CSoundMixer::GetAttenuation(int number) const {
    std::lock_guard<std::mutex> guard(m_lock);
    const SVoice* voice = Find(number);
    // An unknown voice reads as silent.
    return voice ? voice->m_attenuation : -10000;
}

void CSoundMixer::SetPan(int number, int32_t pan) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (SVoice* voice = Find(number)) {
        voice->m_pan = std::clamp<int32_t>(pan, -10000, 10000);
        UpdateGains(*voice);
    }
}

int32_t CSoundMixer::GetPan(int number) const {
    std::lock_guard<std::mutex> guard(m_lock);
    const SVoice* voice = Find(number);
    return voice ? voice->m_pan : 0;
}

void CSoundMixer::SetFrequency(int number, uint32_t frequency) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (SVoice* voice = Find(number)) {
        // The new step takes effect with the next mix, from the current position.
        voice->m_frequency = std::clamp<uint32_t>(frequency, 100, 200000);
        UpdateStep(*voice);
    }
}

uint32_t CSoundMixer::GetFrequency(int number) const {
    std::lock_guard<std::mutex> guard(m_lock);
    const SVoice* voice = Find(number);
    return voice ? voice->m_frequency : 0;
}

// Continues from the stored position, so a stopped voice resumes where it was. On a voice that is
// already playing mid-sound this only changes the loop flag.
void CSoundMixer::Play(int number, bool loop) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (SVoice* voice = Find(number)) {
        voice->m_playing = true;
        voice->m_looping = loop;
        // A voice that played to its end starts again from the beginning.
        if ((voice->m_position >> 32) >= voice->m_wave->m_frames) voice->m_position = 0;
    }
}

// The position is kept; call Rewind as well to start over at the next Play.
void CSoundMixer::Stop(int number) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (SVoice* voice = Find(number)) {
        voice->m_playing = false;
        voice->m_looping = false;
    }
}

void CSoundMixer::Rewind(int number) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (SVoice* voice = Find(number)) voice->m_position = 0;
}

uint32_t CSoundMixer::GetStatus(int number) const {
    std::lock_guard<std::mutex> guard(m_lock);
    const SVoice* voice = Find(number);
    if (!voice || !voice->m_playing) return 0;
    return VOICE_PLAYING | (voice->m_looping ? VOICE_LOOPING : 0u);
}

int CSoundMixer::CountPlaying() const {
    std::lock_guard<std::mutex> guard(m_lock);
    int count = 0;
    for (const SVoice& voice : m_voices) count += voice.m_inUse && voice.m_playing;
    return count;
}

// Adds the voice to the first frames * 2 interleaved left and right sums; the caller holds m_lock.
// The output is cut into runs that end at the end of the data or of the buffer, so the inner loops
// need no end check.
void CSoundMixer::MixVoice(SVoice& voice, int32_t* accumulator, size_t frames) {
    const SWaveData& wave = *voice.m_wave;
    const int16_t* samples = wave.m_samples.data();
    const uint64_t end = uint64_t(wave.m_frames) << 32;
    const int32_t gainLeft = voice.m_gainLeft;
    const int32_t gainRight = voice.m_gainRight;
    const bool stereo = wave.m_channels == 2;
    uint64_t position = voice.m_position;
    const uint64_t step = voice.m_step;
    size_t i = 0;
    while (i < frames) {
        if (position >= end) {
            if (!voice.m_looping) {
                voice.m_playing = false;
                break;
            }
            // The overshoot is kept so that loops stay in time: in a 4-frame wave, position 4.25
            // becomes 0.25. The modulo also covers a step longer than the whole sound.
            position %= end;
        }
        // Frames until the end of the data at this step (at least one).
        const uint64_t left = (end - position + step - 1) / step;
        // The count is rounded up: from position 1.5 of 4 frames at a step of 1, three outputs
        // fit, at 1.5, 2.5 and 3.5.
        const size_t run = static_cast<size_t>(std::min<uint64_t>(left, frames - i));
        if (step == ONE) {
            // A fraction left from an earlier step is ignored for reading but stays in the
            // position.
            size_t frame = static_cast<size_t>(position >> 32);
            for (size_t k = 0; k < run; ++k, ++frame) {
                const int32_t l = stereo ? samples[2 * frame] : samples[frame];
                const int32_t r = stereo ? samples[2 * frame + 1] : l;
                // Gains are at most 65536, so even a sample of -32768 gives a product that just
                // fits 32 bits.
                accumulator[2 * (i + k)] += (l * gainLeft) >> 16;
                accumulator[2 * (i + k) + 1] += (r * gainRight) >> 16;
            }
            position += uint64_t(run) << 32;
        } else {
            // Linear interpolation between a frame and the next (the last frame holds at the end).
            const size_t last = wave.m_frames - 1;
            for (size_t k = 0; k < run; ++k, position += step) {
                const size_t frame = static_cast<size_t>(position >> 32);
                // A looping voice also holds its last frame here instead of blending into the
                // first.
                const size_t next = frame < last ? frame + 1 : last;
                // 15 bits of fraction: a full-range difference times it stays inside 32 bits.
                const int32_t fraction = static_cast<int32_t>((position >> 17) & 0x7FFF);
                int32_t l, r;
                if (stereo) {
                    // Between samples 100 and 200 at a quarter frame, the fraction is 8192 and the
                    // result 100 + (100 * 8192 >> 15) = 125.
                    l = samples[2 * frame] + (((samples[2 * next] - samples[2 * frame]) * fraction) >> 15);
                    r = samples[2 * frame + 1] +
                        (((samples[2 * next + 1] - samples[2 * frame + 1]) * fraction) >> 15);
                } else {
                    l = samples[frame] + (((samples[next] - samples[frame]) * fraction) >> 15);
                    r = l;
                }
                accumulator[2 * (i + k)] += (l * gainLeft) >> 16;
                accumulator[2 * (i + k) + 1] += (r * gainRight) >> 16;
            }
        }
        i += run;
    }
    // A voice that reached its end in this mix is done now, not one mix later.
    if (position >= end && !voice.m_looping) voice.m_playing = false;
    // A looping voice may be stored at or past the end; the next mix wraps it first.
    voice.m_position = position;
}

// The buffer is input as well as output: the voices are added to what it already holds, so the
// caller must fill or clear it first. The lock is held for the whole mix, so calls that change
// voices wait for it.
void CSoundMixer::MixInto(int16_t* stereo, size_t frames) {
    if (!stereo || frames == 0) return;
    std::lock_guard<std::mutex> guard(m_lock);
    // The buffer only grows, so later mixes of the same or a smaller size allocate nothing.
    if (m_accumulator.size() < frames * 2) m_accumulator.resize(frames * 2);
    int32_t* accumulator = m_accumulator.data();
    for (size_t i = 0; i < frames * 2; ++i) accumulator[i] = stereo[i];
    for (SVoice& voice : m_voices)
        if (voice.m_inUse && voice.m_playing) MixVoice(voice, accumulator, frames);
    // Clipping waits until all voices are summed: 30000 + 10000 - 10000 comes out as 30000, where
    // clipping after each voice would give 22767.
    for (size_t i = 0; i < frames * 2; ++i)
        stereo[i] = static_cast<int16_t>(std::clamp<int32_t>(accumulator[i], -32768, 32767));
}

}  // namespace platform
