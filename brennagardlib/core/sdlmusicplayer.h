// CSdlMusicPlayer: the music player over the platform's music stream on the process's audio output.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "brennagardlib/core/musicplayer.h"

namespace platform {
class CMusicStream;
}

// Plays one compressed file (the game's music is MP3) at a time. The end of a file is noticed by the
// stream's finished hook and answered once by PollEvents.
class CSdlMusicPlayer : public CMusicPlayer {
public:
    // Opens the audio output; without a device every file fails to open.
    CSdlMusicPlayer();
    // Stops the music and closes the output at once (no waiting).
    ~CSdlMusicPlayer() override;

    // True when the audio output opened.
    bool HasDevice() const { return m_hasDevice; }

    // Opens the file and starts it from its beginning; always true (a file that cannot be opened is
    // logged and leaves the previous one playing). The play state does not change.
    bool PlayFile(std::string path) override;
    bool Play() override;
    bool Stop() override;
    bool TogglePause() override;
    bool SetVolume(int32_t volume) override;
    bool SetVolumeLinear(float volume) override;
    int32_t GetVolume() override { return m_volume; }
    // The balance is kept and answered; the music plays centred.
    bool SetBalance(int32_t balance) override;
    int32_t GetBalance() override { return m_balance; }
    bool PollEvents() override;
    void PlayNext() override;
    void PlayFirst() override;
    bool IsPlaying() override { return GetPlayState() == MUSIC_PLAYING; }

    // The file last opened ("" before the first).
    const std::string& GetFile() const { return m_file; }

private:
    std::unique_ptr<platform::CMusicStream> m_stream;
    bool m_hasDevice = false;
    int32_t m_volume = 0;
    int32_t m_balance = 0;
    std::string m_file;
};
