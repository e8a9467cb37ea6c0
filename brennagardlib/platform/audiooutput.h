// The process's audio output: one device shared by the sound effects (a software mixer added to the
// output on the audio thread) and the music stream. SDL2_mixer where it was built in; without it no
// device opens and every caller falls back to silence.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

class CSoundMixer;

// The output device, opened by the first user and closed by the last one.
class CAudioOutput {
public:
    // Output rate, channels (stereo) and sample format (16-bit) asked of the device.
    static constexpr uint32_t RATE = 48000;

    // Opens the device on the first call, counting users; false with the reason when it cannot open
    // (then the caller is no user). The driver is SDL's choice, or SDL_AUDIODRIVER's.
    static bool Acquire(std::string& error);
    // One user less; the device closes with the last one.
    static void Release();
    // True while the device is open.
    static bool IsOpen();
    // The rate the device runs at (RATE until open).
    static uint32_t GetRate();
    // Makes the mixer's voices part of the output, mixed on the audio thread after the music; null
    // detaches. Once this returns, the audio thread no longer touches a mixer detached before.
    static void AttachMixer(CSoundMixer* mixer);
};

// The music stream: one compressed file (MP3 and what else the library reads) at a time.
class CMusicStream {
public:
    CMusicStream() = default;
    CMusicStream(const CMusicStream&) = delete;
    CMusicStream& operator=(const CMusicStream&) = delete;
    // Stops and frees the file.
    ~CMusicStream();

    // Opens the file in place of the current one, which keeps playing when this fails. False with the
    // reason when the file cannot be read or no device is open.
    bool Open(const std::string& path, std::string& error);
    // True while a file is open.
    bool HasFile() const { return m_music != nullptr; }
    // Starts the open file from its beginning; false without file or on a failure.
    bool Start();
    // Stops the music at once (it starts from its beginning next time).
    bool Halt();
    // True while the open file plays or is paused (not halted, not at its end).
    bool IsStreaming() const;
    // Pauses the music where it is; Resume goes on from there, or starts the file again when it was
    // halted or ended.
    bool Pause();
    bool Resume();
    // Music volume, 0 (silent) to 128 (full).
    void SetVolume(int volume);
    // True once for each time a started file played to its end (set by the library's finished hook).
    static bool TakeFinished();

private:
    void* m_music = nullptr;
};

}  // namespace platform
