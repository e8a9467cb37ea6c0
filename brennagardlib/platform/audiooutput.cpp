// The audio output and the music stream over SDL2_mixer.
#include "brennagardlib/platform/audiooutput.h"

#include <atomic>
#include <mutex>

#include "brennagardlib/platform/soundmixer.h"

#ifdef BRENNAGARD_WITH_SDL2_MIXER
#include <SDL.h>
#include <SDL_mixer.h>
#endif

namespace platform {

namespace {

// Shares one SDL2_mixer device between effects and music. CAudioOutput counts its users under
// g_openLock: the first Acquire opens the device, the last Release closes it, and in between
// AttachMixer hooks a CSoundMixer into the audio thread's output. CMusicStream loads and plays
// files on that device, so its Open needs an earlier successful Acquire. The library's hook marks
// the end of a piece in g_finished, one flag for the whole process, which the stream clears after
// its own halts and TakeFinished reads.
std::mutex g_openLock;
int g_users = 0;
uint32_t g_rate = CAudioOutput::RATE;
std::atomic<bool> g_finished{false};

#ifdef BRENNAGARD_WITH_SDL2_MIXER
// Runs on the audio thread with the device locked: adds the effect voices to the mixed stream.
void SDLCALL MixEffects(void* mixer, Uint8* stream, int length) {
    if (!mixer || length <= 0) return;
    // The length counts bytes and a stereo frame of two 16-bit samples takes 4, so 4096 bytes ask
    // for 1024 frames.
    static_cast<CSoundMixer*>(mixer)->MixInto(reinterpret_cast<int16_t*>(stream),
                                              static_cast<size_t>(length) / 4);
}

// Runs when a started piece of music ends (or is halted; Halt clears the mark again).
void SDLCALL MusicFinished() { g_finished = true; }
#endif

}  // namespace

bool CAudioOutput::Acquire(std::string& error) {
    std::lock_guard<std::mutex> guard(g_openLock);
    if (g_users > 0) {
        ++g_users;
        return true;
    }
#ifdef BRENNAGARD_WITH_SDL2_MIXER
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    // 16-bit stereo exactly: SDL converts to whatever the device wants, and the effects mix in place.
    if (Mix_OpenAudioDevice(static_cast<int>(RATE), AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        error = Mix_GetError();
        // Undoes the subsystem start; g_users is still 0, so a later Acquire tries the whole
        // opening again.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_Init(MIX_INIT_MP3);
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    g_rate = rate > 0 ? static_cast<uint32_t>(rate) : RATE;
    Mix_HookMusicFinished(MusicFinished);
    g_users = 1;
    return true;
#else
    error = "built without an audio library";
    return false;
#endif
}

void CAudioOutput::Release() {
    std::lock_guard<std::mutex> guard(g_openLock);
    // A surplus call finds 0 and returns, so the count cannot go negative; with two users the
    // first call leaves 1 and the device open.
    if (g_users == 0 || --g_users > 0) return;
#ifdef BRENNAGARD_WITH_SDL2_MIXER
    // Both callbacks are taken out before the device closes, so closing it cannot set g_finished.
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HookMusicFinished(nullptr);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
#endif
}

bool CAudioOutput::IsOpen() {
    std::lock_guard<std::mutex> guard(g_openLock);
    return g_users > 0;
}

uint32_t CAudioOutput::GetRate() {
    std::lock_guard<std::mutex> guard(g_openLock);
    return g_rate;
}

void CAudioOutput::AttachMixer(CSoundMixer* mixer) {
    std::lock_guard<std::mutex> guard(g_openLock);
    if (g_users == 0) return;
#ifdef BRENNAGARD_WITH_SDL2_MIXER
    // SDL2_mixer swaps the callback under the device lock.
    Mix_SetPostMix(mixer ? MixEffects : nullptr, mixer);
#else
    (void)mixer;
#endif
}

CMusicStream::~CMusicStream() {
#ifdef BRENNAGARD_WITH_SDL2_MIXER
    if (m_music) {
        Mix_HaltMusic();
        Mix_FreeMusic(static_cast<Mix_Music*>(m_music));
        g_finished = false;
    }
#endif
}

bool CMusicStream::Open(const std::string& path, std::string& error) {
#ifdef BRENNAGARD_WITH_SDL2_MIXER
    if (!CAudioOutput::IsOpen()) {
        error = "no audio device";
        return false;
    }
    // The new file loads before the old one is halted and freed, so a failed load leaves m_music
    // as it was.
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (!music) {
        error = Mix_GetError();
        return false;
    }
    if (m_music) {
        Mix_HaltMusic();
        Mix_FreeMusic(static_cast<Mix_Music*>(m_music));
    }
    m_music = music;
    g_finished = false;
    return true;
#else
    (void)path;
    error = "built without an audio library";
    return false;
#endif
}

bool CMusicStream::Start() {
#ifdef BRENNAGARD_WITH_SDL2_MIXER
    if (!m_music) return false;
    const bool started = Mix_PlayMusic(static_cast<Mix_Music*>(m_music), 0) == 0;
    g_finished = false;
    return started;
#else
    return false;
#endif
}

bool CMusicStream::Halt() {
#ifdef BRENNAGARD_WITH_SDL2_MIXER
    if (!m_music) return true;
    Mix_HaltMusic();
    // Halting calls the finished hook too; only a file's real end counts.
    g_finished = false;
    return true;
#else
    return true;
#endif
}

bool CMusicStream::IsStreaming() const {
#ifdef BRENNAGARD_WITH_SDL2_MIXER
    return m_music && Mix_PlayingMusic();
#else
    return false;
#endif
}

bool CMusicStream::Pause() {
#ifdef BRENNAGARD_WITH_SDL2_MIXER
    if (!m_music) return false;
    Mix_PauseMusic();
    return true;
#else
    return false;
#endif
}

bool CMusicStream::Resume() {
#ifdef BRENNAGARD_WITH_SDL2_MIXER
    if (!m_music) return false;
    // A paused piece still counts as playing, so this branch takes the halted or ended one, which
    // has no position to go on from.
    if (!Mix_PlayingMusic()) return Start();
    Mix_ResumeMusic();
    return true;
#else
    return false;
#endif
}

void CMusicStream::SetVolume(int volume) {
#ifdef BRENNAGARD_WITH_SDL2_MIXER
    // Mix_VolumeMusic takes a negative volume as a mere query, so -5 must become 0 to silence the
    // music; 300 becomes 128.
    Mix_VolumeMusic(volume < 0 ? 0 : (volume > MIX_MAX_VOLUME ? MIX_MAX_VOLUME : volume));
#else
    (void)volume;
#endif
}

// Reading and clearing in one atomic step keeps a mark that the audio thread sets in between from
// being lost.
bool CMusicStream::TakeFinished() { return g_finished.exchange(false); }

}  // namespace platform
