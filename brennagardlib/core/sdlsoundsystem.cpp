// The sound system over the platform's software mixer and audio output.
#include "brennagardlib/core/sdlsoundsystem.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "brennagardlib/core/log.h"
#include "brennagardlib/platform/audiooutput.h"
#include "brennagardlib/platform/filesystem.h"
#include "brennagardlib/platform/soundmixer.h"

namespace {

// Plays loaded wave files on mixer voices. LoadSound appends a slot and points the sound id at it;
// some methods take the id and go through m_slotOfId, others take the slot number, and both end in
// GetSlot, which filters out unknown and unloaded slots. Play picks a voice and sets its level
// from the voice's factor, while FadeOut only marks a slot and leaves the lowering to Update,
// which has to be called regularly. Slots are emptied but not erased, so slot numbers stay stable.
const char* const SOURCE = "DirectSound";

// Wave files larger than this are refused rather than read into memory.
constexpr uint64_t MAX_WAVE_BYTES = 64 * 1024 * 1024;

bool IsBusy(uint32_t status) { return (status & (platform::VOICE_PLAYING | platform::VOICE_LOOPING)) != 0; }

}  // namespace

// Manual output counts as a device but is not owned, so the destructor leaves the audio output
// alone in that case. With a real device the mixer learns the actual output rate after Acquire and
// before it is attached, so that the audio thread does not meet it with the provisional rate.
CSdlSoundSystem::CSdlSoundSystem(EOutput output)
    : m_mixer(new platform::CSoundMixer(platform::CAudioOutput::RATE)) {
    Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE) << "Init DirectSound" << std::endl;
    if (output == OUTPUT_MANUAL) {
        m_hasDevice = true;
    } else {
        std::string error;
        if (platform::CAudioOutput::Acquire(error)) {
            m_hasDevice = m_ownsOutput = true;
            m_mixer->SetOutputRate(platform::CAudioOutput::GetRate());
            platform::CAudioOutput::AttachMixer(m_mixer.get());
            Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE) << "Sound initialised with result 0" << std::endl;
        } else {
            // No audio device is no fault of the game (a headless host, a server): the caller falls back to
            // the silent system, so this is a note, not an error.
            Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE)
                << "Failed to initialise sound " << error << std::endl;
        }
    }
    Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE) << "Sound Init Done" << std::endl;
}

// The mixer itself is destroyed with the members, after this body, and therefore after it has been
// detached.
CSdlSoundSystem::~CSdlSoundSystem() {
    m_fading.clear();
    if (m_ownsOutput) {
        // Detach first: after this the audio thread no longer reads the mixer.
        platform::CAudioOutput::AttachMixer(nullptr);
        platform::CAudioOutput::Release();
    }
}

// An unloaded slot has no voices and gives null like a number out of range, so callers may use
// m_voices[0] of any slot returned. The pointer goes into m_slots and does not survive a LoadSound
// that appends to it.
CSdlSoundSystem::SSlot* CSdlSoundSystem::GetSlot(int32_t slot) {
    if (slot < 0 || slot >= static_cast<int32_t>(m_slots.size()) || m_slots[slot].m_voices.empty())
        return nullptr;
    return &m_slots[slot];
}

const CSdlSoundSystem::SSlot* CSdlSoundSystem::GetSlot(int32_t slot) const {
    if (slot < 0 || slot >= static_cast<int32_t>(m_slots.size()) || m_slots[slot].m_voices.empty())
        return nullptr;
    return &m_slots[slot];
}

int32_t CSdlSoundSystem::GetSlotOfId(int32_t id) const {
    if (id < 0 || id >= static_cast<int32_t>(m_slotOfId.size())) return -1;
    // Ids skipped while the table grew hold -1, which GetSlot turns into null.
    return m_slotOfId[id];
}

CSdlSoundSystem::SSlot* CSdlSoundSystem::SlotOfId(int32_t id) { return GetSlot(GetSlotOfId(id)); }

const CSdlSoundSystem::SSlot* CSdlSoundSystem::SlotOfId(int32_t id) const { return GetSlot(GetSlotOfId(id)); }

bool CSdlSoundSystem::IsSlotBusy(const SSlot& slot) const {
    for (const SVoice& voice : slot.m_voices)
        if (IsBusy(m_mixer->GetStatus(voice.m_mixerVoice))) return true;
    return false;
}

void CSdlSoundSystem::RemoveFading(int32_t slot) {
    // Removes every entry of the slot, since FadeOut appends without looking for an earlier one.
    m_fading.erase(std::remove(m_fading.begin(), m_fading.end(), slot), m_fading.end());
}

std::shared_ptr<const platform::SWaveData> CSdlSoundSystem::LoadWaveFile(const std::string& file) const {
    std::vector<uint8_t> bytes;
    const platform::EReadResult read =
        file.empty() ? platform::EReadResult::Missing : platform::ReadWholeFile(file, MAX_WAVE_BYTES, bytes);
    if (read == platform::EReadResult::TooLarge) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "Couldn't load file: " << file << " (too large)" << std::endl;
        return nullptr;
    }
    if (read != platform::EReadResult::Read) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR) << "Couldn't load file: " << file << std::endl;
        return nullptr;
    }
    auto wave = std::make_shared<platform::SWaveData>();
    std::string error;
    // A wave that parses but holds no frames is refused too; the error text is then empty and the
    // log says "no samples".
    if (!platform::ParseWave(bytes.data(), bytes.size(), *wave, error) || wave->m_frames == 0) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "Couldn't load file: " << file << " (" << (error.empty() ? "no samples" : error) << ")"
            << std::endl;
        return nullptr;
    }
    return wave;
}

// The wave is obtained before any table changes, so a failed load leaves slots and ids as they
// were. Loading an id again appends a new slot and redirects the id; the old slot stays loaded and
// is reachable by its number only. Unloaded slots still count towards MAX_SLOTS.
bool CSdlSoundSystem::LoadSound(int32_t id, const std::string& file, bool multipleVoices) {
    if (id < 0 || id >= MAX_IDS || static_cast<int32_t>(m_slots.size()) >= MAX_SLOTS) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "Couldn't load file: " << file << " (sound " << id << " beyond the sound tables)" << std::endl;
        return false;
    }
    if (!m_hasDevice) return false;
    // A file loaded before shares its wave data.
    std::shared_ptr<const platform::SWaveData> wave;
    for (const SSlot& slot : m_slots) {
        // Names are compared exactly, letter case included. An unloaded slot keeps its file name
        // but has no wave, so the null test keeps it from being matched.
        if (slot.m_wave && slot.m_file == file) {
            wave = slot.m_wave;
            break;
        }
    }
    if (!wave) wave = LoadWaveFile(file);
    if (!wave) return false;
    SSlot slot;
    slot.m_file = file;
    slot.m_wave = wave;
    slot.m_voices.resize(multipleVoices ? VOICES : 1);
    for (SVoice& voice : slot.m_voices) voice.m_mixerVoice = m_mixer->CreateVoice(wave);
    m_slots.push_back(std::move(slot));
    // Loading id 5 into an empty table grows it to six entries, with 0 to 4 left at -1.
    if (static_cast<int32_t>(m_slotOfId.size()) <= id) m_slotOfId.resize(id + 1, -1);
    m_slotOfId[id] = static_cast<int32_t>(m_slots.size()) - 1;
    return true;
}

void CSdlSoundSystem::UnloadSound(int32_t slotNumber) {
    SSlot* slot = GetSlot(slotNumber);
    if (!slot) return;
    for (SVoice& voice : slot->m_voices) m_mixer->ReleaseVoice(voice.m_mixerVoice);
    // Having no voices is what marks the slot as empty. The id still maps to this slot number, but
    // GetSlot now answers null for it.
    slot->m_voices.clear();
    slot->m_wave.reset();
    RemoveFading(slotNumber);
}

void CSdlSoundSystem::Play(int32_t id, int32_t loop, int32_t volume) {
    if (!m_enabled || id < 0) return;
    const int32_t slotNumber = GetSlotOfId(id);
    SSlot* slot = GetSlot(slotNumber);
    if (!slot) return;
    // Starting a sound cancels its fade; otherwise Update would go on lowering the new playback.
    if (slot->m_voices[0].m_state == STATE_FADING) Stop(slotNumber);
    // The first voice that is not busy is taken. With all 64 busy, or with a single voice, it
    // stays voice 0, which is cut off and restarted.
    size_t chosen = 0;
    if (slot->m_voices.size() > 1) {
        for (size_t v = 0; v < slot->m_voices.size(); ++v) {
            if (!IsBusy(m_mixer->GetStatus(slot->m_voices[v].m_mixerVoice))) {
                chosen = v;
                break;
            }
        }
    }
    SVoice& voice = slot->m_voices[chosen];
    // A factor of 0.5 and a volume of 10000 give 5000, so an attenuation of -5000. Level and
    // position are set before the voice starts.
    const double scaled = static_cast<double>(voice.m_currentFactor) * static_cast<double>(volume);
    m_mixer->SetAttenuation(voice.m_mixerVoice, static_cast<int32_t>(std::trunc(scaled)) - 10000);
    m_mixer->Rewind(voice.m_mixerVoice);
    m_mixer->Play(voice.m_mixerVoice, loop == 1);
    voice.m_loop = loop == 1;
    voice.m_state = STATE_STARTED;
    RemoveFading(slotNumber);
}

void CSdlSoundSystem::Stop(int32_t slotNumber) {
    SSlot* slot = GetSlot(slotNumber);
    if (slot) {
        for (SVoice& voice : slot->m_voices) m_mixer->Stop(voice.m_mixerVoice);
    }
    RemoveFading(slotNumber);
}

// Nothing gets quieter here: Update lowers the slots in m_fading, and the state on every voice
// lets Play and IsFading recognise the fade from voice 0.
void CSdlSoundSystem::FadeOut(int32_t slotNumber) {
    SSlot* slot = GetSlot(slotNumber);
    if (!slot) return;
    m_fading.push_back(slotNumber);
    for (SVoice& voice : slot->m_voices) voice.m_state = STATE_FADING;
}

// Records which voices were sounding, so that Resume restarts those and passes over the ones
// marked idle. A running fade is dropped, and the level it had reached stays on the voices.
void CSdlSoundSystem::Suspend(int32_t slotNumber) {
    SSlot* slot = GetSlot(slotNumber);
    if (slot) {
        for (SVoice& voice : slot->m_voices) {
            if (IsBusy(m_mixer->GetStatus(voice.m_mixerVoice))) {
                m_mixer->Stop(voice.m_mixerVoice);
                voice.m_state = STATE_SUSPENDED;
            } else {
                voice.m_state = STATE_IDLE;
            }
        }
    }
    RemoveFading(slotNumber);
}

void CSdlSoundSystem::Resume(int32_t slotNumber) {
    SSlot* slot = GetSlot(slotNumber);
    if (!slot) return;
    if (slot->m_voices.size() > 1) {
        for (SVoice& voice : slot->m_voices) {
            if (voice.m_state != STATE_SUSPENDED) continue;
            // No Rewind here, unlike in Play, which starts from the beginning.
            m_mixer->Play(voice.m_mixerVoice, voice.m_loop);
            voice.m_state = STATE_STARTED;
        }
        return;
    }
    SVoice& voice = slot->m_voices[0];
    const bool suspended = voice.m_state == STATE_SUSPENDED;
    // A single voice is played whether or not it was suspended. One that was not runs without
    // looping and keeps its state.
    m_mixer->Play(voice.m_mixerVoice, voice.m_loop && suspended);
    if (suspended) voice.m_state = STATE_STARTED;
}

void CSdlSoundSystem::SetFrequency(int32_t id, int32_t frequency) {
    SSlot* slot = SlotOfId(id);
    if (!slot) return;
    // Clamped before the cast, so a negative frequency becomes 100 rather than a huge unsigned
    // number.
    const uint32_t hz = static_cast<uint32_t>(std::clamp<int32_t>(frequency, 100, 200000));
    for (SVoice& voice : slot->m_voices) m_mixer->SetFrequency(voice.m_mixerVoice, hz);
}

void CSdlSoundSystem::SetPan(int32_t id, int32_t pan) {
    SSlot* slot = SlotOfId(id);
    if (!slot) return;
    const int32_t clamped = std::clamp<int32_t>(pan, -10000, 10000);
    for (SVoice& voice : slot->m_voices) m_mixer->SetPan(voice.m_mixerVoice, clamped);
}

void CSdlSoundSystem::SetDefaultVolumeLinear(float volume) {
    // The square root lifts the low end: 0.25 becomes 50 on the 0..100 scale that SetDefaultVolume
    // takes, and 5000 after its factor of 100.
    const float scaled = static_cast<float>(std::sqrt(static_cast<double>(volume)) * 100.0);
    SetDefaultVolume(static_cast<int32_t>(scaled));
}

void CSdlSoundSystem::SetDefaultVolume(int32_t volume) {
    m_defaultVolume = volume * 100;
    // SetBufferVolume passes over silent slots, so this changes only what is sounding now; later
    // sounds get their level from the volume given to Play.
    for (int32_t slot = GetSlotCount() - 1; slot >= 0; --slot) SetBufferVolume(slot, volume * 100);
}

// Sets the level directly, without the voices' factors: 7500 becomes -2500 on every voice. A slot
// with no busy voice is left as it is.
void CSdlSoundSystem::SetBufferVolume(int32_t slotNumber, int32_t volume) {
    SSlot* slot = GetSlot(slotNumber);
    if (!slot || !IsSlotBusy(*slot)) return;
    const int32_t attenuation = std::clamp<int32_t>(volume, 0, 10000) - 10000;
    for (SVoice& voice : slot->m_voices) m_mixer->SetAttenuation(voice.m_mixerVoice, attenuation);
}

void CSdlSoundSystem::SetVolume(float volume) {
    m_volume = volume;
    // Maps -1..1 onto 0..1, so a volume of 0 still gives a factor of 0.5. Only slots that are not
    // sounding take the factor, and Play applies it when they next start.
    const float factor = std::clamp(volume * 0.5f + 0.5f, 0.0f, 1.0f);
    for (int32_t slot = 0; slot < GetSlotCount(); ++slot) {
        const SSlot* loaded = GetSlot(slot);
        if (loaded && !IsSlotBusy(*loaded)) ScaleSoundVolume(factor, slot);
    }
}

void CSdlSoundSystem::ScaleSoundVolume(float factor, int32_t slotNumber) {
    SSlot* slot = GetSlot(slotNumber);
    if (!slot) return;
    // Computed from the base factor, not from the current one, so repeated calls do not multiply
    // up: a base of 0.8 scaled by 0.5 gives 0.4 each time.
    for (SVoice& voice : slot->m_voices) voice.m_currentFactor = voice.m_baseFactor * factor;
}

// Changes the base factor only, 80 percent becoming 0.8. Play reads the current factor, which
// takes up the new base at the next ScaleSoundVolume.
void CSdlSoundSystem::SetSoundVolume(float percent, int32_t id) {
    SSlot* slot = SlotOfId(id);
    if (!slot) return;
    const float factor = static_cast<float>(percent * 0.01);
    for (SVoice& voice : slot->m_voices) voice.m_baseFactor = factor;
}

bool CSdlSoundSystem::IsPlaying(int32_t id) const {
    const SSlot* slot = SlotOfId(id);
    return slot && IsSlotBusy(*slot);
}

bool CSdlSoundSystem::IsFading(int32_t slotNumber) const {
    const SSlot* slot = GetSlot(slotNumber);
    return slot && slot->m_voices[0].m_state == STATE_FADING;
}

// Disabling stops every slot and makes Play return at once; enabling again restarts nothing.
void CSdlSoundSystem::SetEnabled(bool enabled) {
    m_enabled = enabled;
    if (enabled) return;
    for (int32_t slot = GetSlotCount() - 1; slot >= 0; --slot) Stop(slot);
}

void CSdlSoundSystem::Update(double time) {
    // A fade crosses the whole scale in 3 units of time: 0.1 elapsed gives a step of 333, so 10000
    // falls to 9667. A sound that starts at 5000 is silent after 1.5.
    const int32_t step = static_cast<int32_t>(static_cast<float>(time - m_lastUpdateTime) * 10000.0 / 3.0);
    // Advanced even when nothing fades, so that the first step of a new fade covers only the time
    // since the previous Update.
    m_lastUpdateTime = time;
    // Stops during the walk change the list only after it.
    const std::vector<int32_t> fading = m_fading;
    std::vector<int32_t> stopped;
    for (int32_t slotNumber : fading) {
        const SSlot* slot = GetSlot(slotNumber);
        if (!slot) continue;
        // Adding 10000 turns the attenuation back into the 0..10000 scale. Voice 0 speaks for the
        // slot, and SetBufferVolume then gives all its voices the same level.
        const int32_t volume = m_mixer->GetAttenuation(slot->m_voices[0].m_mixerVoice) + 10000 - step;
        if (volume > 0) {
            SetBufferVolume(slotNumber, volume);
        } else {
            for (const SVoice& voice : slot->m_voices) m_mixer->Stop(voice.m_mixerVoice);
            stopped.push_back(slotNumber);
        }
    }
    for (int32_t slotNumber : stopped) RemoveFading(slotNumber);
}

int32_t CSdlSoundSystem::GetVoiceCount(int32_t slot) const {
    const SSlot* loaded = GetSlot(slot);
    return loaded ? static_cast<int32_t>(loaded->m_voices.size()) : 0;
}

int32_t CSdlSoundSystem::GetVoiceState(int32_t slot, int32_t voice) const {
    const SSlot* loaded = GetSlot(slot);
    // An unknown voice answers the same as an idle one; GetMixerVoice tells them apart with -1.
    if (!loaded || voice < 0 || voice >= static_cast<int32_t>(loaded->m_voices.size())) return STATE_IDLE;
    return loaded->m_voices[voice].m_state;
}

int32_t CSdlSoundSystem::GetMixerVoice(int32_t slot, int32_t voice) const {
    const SSlot* loaded = GetSlot(slot);
    if (!loaded || voice < 0 || voice >= static_cast<int32_t>(loaded->m_voices.size())) return -1;
    return loaded->m_voices[voice].m_mixerVoice;
}

float CSdlSoundSystem::GetCurrentFactor(int32_t slot, int32_t voice) const {
    const SSlot* loaded = GetSlot(slot);
    if (!loaded || voice < 0 || voice >= static_cast<int32_t>(loaded->m_voices.size())) return 0.0f;
    return loaded->m_voices[voice].m_currentFactor;
}

const platform::SWaveData* CSdlSoundSystem::GetWave(int32_t slot) const {
    const SSlot* loaded = GetSlot(slot);
    // The slot keeps ownership; the pointer stays good only while some holder of the shared data
    // remains.
    return loaded ? loaded->m_wave.get() : nullptr;
}
