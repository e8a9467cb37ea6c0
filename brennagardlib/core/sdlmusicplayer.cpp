// The music player over the platform's music stream.
#include "brennagardlib/core/sdlmusicplayer.h"

#include <algorithm>
#include <cmath>

#include "brennagardlib/core/log.h"
#include "brennagardlib/platform/audiooutput.h"
#include "brennagardlib/platform/discpath.h"

namespace {

// Plays one music file at a time through a platform stream and keeps the volume, the balance and
// the play state beside it. PlayFile opens and starts a file but leaves the play state alone;
// Play, Stop and TogglePause change both stream and state. PollEvents reports a finished file only
// in the playing state, after which PlayNext can start another.
const char* const SOURCE = "dxmusic";

// The stream's volume (0..128) of an attenuation in hundredths of a decibel.
int StreamVolume(int32_t attenuation) {
    // The floor is true silence; the formula alone would give a tiny gain. Above it, -2000 (20 dB
    // down) gives a gain of 0.1 and 12.8, rounded to 13.
    if (attenuation <= -10000) return 0;
    const double gain = std::pow(10.0, std::min(attenuation, 0) / 2000.0);
    return static_cast<int>(std::lround(gain * 128.0));
}

}  // namespace

CSdlMusicPlayer::CSdlMusicPlayer() : m_stream(new platform::CMusicStream) {
    Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE) << "Init Music" << std::endl;
    std::string error;
    m_hasDevice = platform::CAudioOutput::Acquire(error);
    if (!m_hasDevice) Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE) << "Music done -1 " << error << std::endl;
}

CSdlMusicPlayer::~CSdlMusicPlayer() {
    if (GetPlayState() != MUSIC_STOPPED) {
        m_stream->Halt();
        SetPlayState(MUSIC_STOPPED);
    }
    // The stream goes before the output it plays on is released, and only an output that was
    // acquired is released.
    m_stream.reset();
    if (m_hasDevice) platform::CAudioOutput::Release();
}

bool CSdlMusicPlayer::PlayFile(std::string path) {
    std::string error;
    if (!m_stream->Open(platform::DiscPath(path), error)) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "Couldn't open music " << path << ": " << error << std::endl;
        return true;
    }
    m_file = path;
    // Set between Open and Start so that the new file begins at the kept volume.
    m_stream->SetVolume(StreamVolume(m_volume));
    m_stream->Start();
    Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE) << "Playing music " << path << std::endl;
    return true;
}

bool CSdlMusicPlayer::Play() {
    if (GetPlayState() == MUSIC_PLAYING) return true;
    const bool running = m_stream->Resume();
    m_stream->SetVolume(StreamVolume(m_volume));
    SetPlayState(MUSIC_PLAYING);
    return running;
}

bool CSdlMusicPlayer::Stop() {
    if (GetPlayState() == MUSIC_STOPPED) return true;
    const bool stopped = m_stream->Halt();
    SetPlayState(MUSIC_STOPPED);
    return stopped;
}

bool CSdlMusicPlayer::TogglePause() {
    if (GetPlayState() == MUSIC_PLAYING) {
        SetPlayState(MUSIC_PAUSED);
        return m_stream->Pause();
    }
    // Reached from the stopped state as well as from the paused one.
    SetPlayState(MUSIC_PLAYING);
    return m_stream->Resume();
}

bool CSdlMusicPlayer::SetVolume(int32_t volume) {
    if (!m_hasDevice) return false;
    m_volume = std::clamp<int32_t>(volume, -10000, 0);
    m_stream->SetVolume(StreamVolume(m_volume));
    return true;
}

bool CSdlMusicPlayer::SetVolumeLinear(float volume) {
    // The fourth root lifts low settings: 0.0625 gives 0.5 and so -5000. Negative input counts as
    // 0, and results above 0 are clamped by SetVolume.
    const double root = std::sqrt(std::sqrt(std::max(0.0, static_cast<double>(volume))));
    return SetVolume(static_cast<int32_t>(root * 10000.0) - 10000);
}

bool CSdlMusicPlayer::SetBalance(int32_t balance) {
    if (!m_hasDevice) return false;
    m_balance = std::clamp<int32_t>(balance, -10000, 10000);
    return true;
}

bool CSdlMusicPlayer::PollEvents() {
    if (GetPlayState() != MUSIC_PLAYING) return false;
    return platform::CMusicStream::TakeFinished();
}

void CSdlMusicPlayer::PlayNext() {
    CPlaylist& playlist = CurrentPlaylist();
    if (playlist.IsEmpty()) return;
    PlayFile(playlist.GetSongPath(playlist.NextSong()));
}

void CSdlMusicPlayer::PlayFirst() {
    const CPlaylist& playlist = CurrentPlaylist();
    if (playlist.IsEmpty()) return;
    // Takes entry 0 directly, without asking the playlist for its next song.
    PlayFile(playlist.GetSongPath(0));
}
