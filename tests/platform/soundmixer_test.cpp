// The RIFF wave reader, the software mixer and the audio output on SDL's null drivers.
#include "brennagardlib/platform/soundmixer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "brennagardlib/platform/audiooutput.h"
#include "tests/support/wavefiles.h"

using platform::CSoundMixer;
using platform::SWaveData;

namespace {

// The size field holds the body length alone, low byte first; the pad byte that brings the next
// chunk to an even offset is not counted. The body {1, 2, 3} gives a size of 3 but 4 + 4 + 3 + 1 =
// 12 bytes.
std::vector<uint8_t> Chunk(const char* id, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> bytes(id, id + 4);
    const uint32_t size = static_cast<uint32_t>(body.size());
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(size >> (8 * i)));
    bytes.insert(bytes.end(), body.begin(), body.end());
    if (body.size() & 1) bytes.push_back(0);
    return bytes;
}

// The declared size counts the WAVE tag and the chunks, not the first eight bytes. sizeAdjust
// changes only that number, so a test can make the header disagree with the real length.
std::vector<uint8_t> Riff(const std::vector<std::vector<uint8_t>>& chunks, int32_t sizeAdjust = 0) {
    std::vector<uint8_t> body{'W', 'A', 'V', 'E'};
    for (const auto& chunk : chunks) body.insert(body.end(), chunk.begin(), chunk.end());
    std::vector<uint8_t> bytes{'R', 'I', 'F', 'F'};
    const uint32_t size = static_cast<uint32_t>(static_cast<int32_t>(body.size()) + sizeAdjust);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(size >> (8 * i)));
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

// Only the low byte of tag, channels and bits is stored, so these must stay below 256. Byte rate
// and block alignment remain zero. A size under 16 leaves the bits out, and it must be at least 8
// because bytes 0 to 7 are written in any case.
std::vector<uint8_t> Format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, size_t size = 16) {
    std::vector<uint8_t> f(size, 0);
    f[0] = static_cast<uint8_t>(tag);
    f[2] = static_cast<uint8_t>(channels);
    for (int i = 0; i < 4; ++i) f[4 + i] = static_cast<uint8_t>(rate >> (8 * i));
    if (size >= 16) f[14] = static_cast<uint8_t>(bits);
    return f;
}

// A constant signal has the same value at every read position, so resampling changes how long it
// sounds but not its level.
std::shared_ptr<SWaveData> Constant(int16_t value, size_t frames, uint32_t rate = 48000) {
    auto wave = std::make_shared<SWaveData>();
    wave->m_channels = 1;
    wave->m_sampleRate = rate;
    wave->m_frames = frames;
    wave->m_samples.assign(frames, value);
    return wave;
}

}  // namespace

TEST(WaveReaderTest, ReadsOrRefusesByTable) {
    const std::vector<uint8_t> samples16{0x10, 0x00, 0xF0, 0xFF, 0x00, 0x40};
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool ok;
        size_t frames;
    };
    // A frame is one sample per channel: eight bytes of 16-bit stereo make 8 / (2 * 2) = 2 frames.
    // In the row with the shrunk RIFF size the true size is 4 + 24 + 14 = 42; 42 - 14 = 28 ends
    // right after the format chunk, so the data chunk is in the buffer but outside the declared
    // file.
    const std::vector<Case> cases = {
        {"16-bit mono", Riff({Chunk("fmt ", Format(1, 1, 22050, 16)), Chunk("data", samples16)}), true, 3},
        {"16-bit stereo, odd chunk before",
         Riff({Chunk("LIST", {1, 2, 3}), Chunk("fmt ", Format(1, 2, 44100, 16)),
               Chunk("data", {1, 0, 2, 0, 3, 0, 4, 0})}),
         true, 2},
        {"8-bit mono", Riff({Chunk("fmt ", Format(1, 1, 8000, 8)), Chunk("data", {128, 255, 0})}), true, 3},
        {"data before fmt", Riff({Chunk("data", samples16), Chunk("fmt ", Format(1, 1, 22050, 16))}), true,
         3},
        {"fmt shorter than 14", Riff({Chunk("fmt ", Format(1, 1, 22050, 16, 12)), Chunk("data", samples16)}),
         false, 0},
        {"no data", Riff({Chunk("fmt ", Format(1, 1, 22050, 16))}), false, 0},
        {"no fmt", Riff({Chunk("data", samples16)}), false, 0},
        {"compressed", Riff({Chunk("fmt ", Format(2, 1, 22050, 4)), Chunk("data", samples16)}), false, 0},
        {"three channels", Riff({Chunk("fmt ", Format(1, 3, 22050, 16)), Chunk("data", samples16)}), false,
         0},
        {"data chunk beyond the file is cut",
         [&] {
             auto bytes = Riff({Chunk("fmt ", Format(1, 1, 22050, 16)), Chunk("data", samples16)});
             // The last 14 bytes are id, size and six bytes of data, so this index is the low byte
             // of the size and the claim goes from 6 to 255. Clipped to the bytes present, it
             // still gives three frames.
             bytes[bytes.size() - 10] = 0xFF;  // the data size's top byte: 4 GB claimed
             return bytes;
         }(),
         true, 3},
        {"RIFF size hides the data",
         Riff({Chunk("fmt ", Format(1, 1, 22050, 16)), Chunk("data", samples16)}, -14), false, 0},
        {"not RIFF", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, false, 0},
        {"too short", {'R', 'I', 'F', 'F'}, false, 0},
    };
    for (const Case& c : cases) {
        SWaveData wave;
        std::string error;
        EXPECT_EQ(platform::ParseWave(c.bytes.data(), c.bytes.size(), wave, error), c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(wave.m_frames, c.frames) << c.what;
        } else {
            EXPECT_FALSE(error.empty()) << c.what;
        }
    }
    SWaveData wave;
    std::string error;
    const auto bytes = Riff({Chunk("fmt ", Format(1, 1, 8000, 8)), Chunk("data", {128, 255, 0})});
    ASSERT_TRUE(platform::ParseWave(bytes.data(), bytes.size(), wave, error));
    // Eight-bit samples are unsigned around 128, so each becomes (value - 128) * 256: 255 gives
    // 32512 and 0 gives -32768.
    EXPECT_EQ(wave.m_samples, (std::vector<int16_t>{0, 127 * 256, -128 * 256}));
}

TEST(WaveReaderTest, HugeChunkSizesDoNotWrapTheWalk) {
    // A chunk claiming 0xFFFFFFFF bytes must end the walk, not wrap around to an earlier offset.
    auto bytes = Riff({Chunk("junk", {0, 0}), Chunk("fmt ", Format(1, 1, 22050, 16)), Chunk("data", {1, 0})});
    // The first chunk starts at 12, so its size sits at 16 to 19 and its body at 20. In 32-bit
    // arithmetic 20 + 0xFFFFFFFF + 1 for padding is 20 again; stopping there instead means the
    // format chunk is never met.
    bytes[16] = bytes[17] = bytes[18] = bytes[19] = 0xFF;
    SWaveData wave;
    std::string error;
    EXPECT_FALSE(platform::ParseWave(bytes.data(), bytes.size(), wave, error));
}

// Both settings are in hundredths of a decibel. A positive pan lowers the left side, a negative
// one the right. An attenuation of 500 would be a boost, and the expected 10000 shows that it is
// held at full level.
TEST(SoundMixerTest, VolumeAndPanSetTheGainsOfEachSide) {
    struct Case {
        int32_t attenuation, pan;
        int16_t left, right;
    };
    // 10000 at 0 dB; -20 dB is a tenth; a pan of 2000 takes 20 dB off the left.
    const Case cases[] = {{0, 0, 10000, 10000},    {-2000, 0, 1000, 1000}, {0, 2000, 1000, 10000},
                          {0, -2000, 10000, 1000}, {-10000, 0, 0, 0},      {0, 10000, 0, 10000},
                          {500, 0, 10000, 10000},  {0, -20000, 10000, 0}};
    for (const Case& c : cases) {
        CSoundMixer mixer(48000);
        const int voice = mixer.CreateVoice(Constant(10000, 64));
        mixer.SetAttenuation(voice, c.attenuation);
        mixer.SetPan(voice, c.pan);
        mixer.Play(voice, false);
        int16_t out[8] = {};
        mixer.MixInto(out, 4);
        EXPECT_NEAR(out[0], c.left, 2) << c.attenuation << " " << c.pan;
        EXPECT_NEAR(out[1], c.right, 2) << c.attenuation << " " << c.pan;
    }
}

TEST(SoundMixerTest, VoicesEndLoopAndSaturate) {
    CSoundMixer mixer(48000);
    const int once = mixer.CreateVoice(Constant(30000, 3));
    const int looped = mixer.CreateVoice(Constant(30000, 3));
    mixer.Play(once, false);
    mixer.Play(looped, true);
    EXPECT_EQ(mixer.GetStatus(once), platform::VOICE_PLAYING);
    EXPECT_EQ(mixer.GetStatus(looped), platform::VOICE_PLAYING | platform::VOICE_LOOPING);
    std::vector<int16_t> out(2 * 8, 0);
    mixer.MixInto(out.data(), 8);
    EXPECT_EQ(out[0], 32767);      // two voices of 30000 saturate
    EXPECT_EQ(out[2 * 5], 30000);  // the looping one alone after the third frame
    EXPECT_EQ(mixer.GetStatus(once), 0u);
    EXPECT_NE(mixer.GetStatus(looped), 0u);
    // Playing an ended voice starts it from its beginning.
    mixer.Play(once, false);
    // Without clearing, the 32767 left from the first mix would satisfy the check below even if
    // nothing were mixed.
    std::fill(out.begin(), out.end(), 0);
    mixer.MixInto(out.data(), 1);
    EXPECT_EQ(out[0], 32767);
    mixer.ReleaseVoice(once);
    EXPECT_FALSE(mixer.IsVoice(once));
    // The number comes back because it was released just before, so an old number kept by a caller
    // may later name another voice.
    EXPECT_EQ(mixer.CreateVoice(Constant(1, 1)), once);  // numbers are used again
    EXPECT_EQ(mixer.CreateVoice(nullptr), -1);
}

TEST(SoundMixerTest, FrequencyResamplesTheData) {
    // 480 frames at 24 kHz last 960 output frames at 48 kHz; at 96 kHz they last 240.
    struct Case {
        uint32_t frequency;
        size_t frames;
    };
    for (const Case c : {Case{24000, 960}, Case{96000, 240}, Case{48000, 480}}) {
        CSoundMixer mixer(48000);
        const int voice = mixer.CreateVoice(Constant(1000, 480));
        mixer.SetFrequency(voice, c.frequency);
        mixer.Play(voice, false);
        std::vector<int16_t> out(2 * 2000, 0);
        mixer.MixInto(out.data(), 2000);
        // The first silent frame marks the end. This works because the constant 1000 never passes
        // through zero and 2000 frames are more than the longest case, 960.
        size_t sounding = 0;
        while (sounding < 2000 && out[2 * sounding] != 0) ++sounding;
        EXPECT_EQ(sounding, c.frames) << c.frequency;
    }
    CSoundMixer mixer;
    const int voice = mixer.CreateVoice(Constant(1, 4));
    mixer.SetFrequency(voice, 50);
    EXPECT_EQ(mixer.GetFrequency(voice), 100u);
    mixer.SetFrequency(voice, 300000);
    EXPECT_EQ(mixer.GetFrequency(voice), 200000u);
}

TEST(SoundMixerTest, InterpolatesBetweenFrames) {
    auto wave = std::make_shared<SWaveData>();
    wave->m_channels = 1;
    // No SetFrequency call follows, so the voice runs at the wave's own 24000. Against 48000 it
    // moves half a frame per output frame and reads positions 0, 0.5 and 1, giving 0, 500 and
    // 1000. The even indices are the left side.
    wave->m_sampleRate = 24000;
    wave->m_frames = 2;
    wave->m_samples = {0, 1000};
    CSoundMixer mixer(48000);
    const int voice = mixer.CreateVoice(wave);
    mixer.Play(voice, false);
    int16_t out[6] = {};
    mixer.MixInto(out, 3);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[2], 500);
    EXPECT_EQ(out[4], 1000);
}

#ifdef BRENNAGARD_TEST_AUDIO
TEST(AudioOutputTest, OpensOnTheDummyDriverAndCountsUsers) {
    // SDL picks its driver when audio is opened, so the variable has to be set before Acquire.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    ASSERT_TRUE(platform::CAudioOutput::Acquire(error)) << error;
    ASSERT_TRUE(platform::CAudioOutput::Acquire(error));
    EXPECT_TRUE(platform::CAudioOutput::IsOpen());
    EXPECT_GT(platform::CAudioOutput::GetRate(), 0u);
    CSoundMixer mixer(platform::CAudioOutput::GetRate());
    platform::CAudioOutput::AttachMixer(&mixer);
    platform::CMusicStream music;
    EXPECT_FALSE(music.Open("/nonexistent/song.mp3", error));
    EXPECT_FALSE(music.HasFile());
    // The mixer is a local that was attached by address, so it is detached before it goes out of
    // scope.
    platform::CAudioOutput::AttachMixer(nullptr);
    platform::CAudioOutput::Release();
    EXPECT_TRUE(platform::CAudioOutput::IsOpen());
    platform::CAudioOutput::Release();
    EXPECT_FALSE(platform::CAudioOutput::IsOpen());
}

TEST(AudioOutputTest, TheDiskDriverRecordsAClick) {
    CTempFolder folder("disk_audio");
    const std::string file = folder.Path("out.raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    std::string error;
    ASSERT_TRUE(platform::CAudioOutput::Acquire(error)) << error;
    CSoundMixer mixer(platform::CAudioOutput::GetRate());
    // A click: 64 frames of a square pulse at 12000.
    auto click = std::make_shared<SWaveData>();
    click->m_channels = 1;
    // The output's own rate gives one source frame per output frame, with no interpolated values
    // between 12000 and -12000; the exact counts at the end depend on that.
    click->m_sampleRate = platform::CAudioOutput::GetRate();
    click->m_frames = 64;
    for (int i = 0; i < 64; ++i) click->m_samples.push_back(i < 32 ? 12000 : -12000);
    const int voice = mixer.CreateVoice(click);
    platform::CAudioOutput::AttachMixer(&mixer);
    mixer.Play(voice, false);
    // Waits at most 200 * 5 ms = 1 s of sleep, so a driver that never pulls sound cannot hang the
    // test.
    for (int i = 0; i < 200 && mixer.GetStatus(voice) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The status drops when the voice has been mixed, which can be before that block is written,
    // so the driver gets a little longer.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    platform::CAudioOutput::AttachMixer(nullptr);
    platform::CAudioOutput::Release();
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::ifstream in(file, std::ios::binary);
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(raw.size(), 4u * 64);
    int high = 0, low = 0;
    for (size_t i = 0; i + 1 < raw.size(); i += 2) {
        // Samples are put together low byte first. char may be signed, so each byte goes through
        // uint8_t; otherwise the sign of the low byte would spread into the high one.
        const int16_t s =
            static_cast<int16_t>(static_cast<uint8_t>(raw[i]) | (static_cast<uint8_t>(raw[i + 1]) << 8));
        high += s == 12000;
        low += s == -12000;
    }
    // Both channels of every frame of the pulse, nothing else at those values.
    EXPECT_EQ(high, 64);
    EXPECT_EQ(low, 64);
}
#endif
