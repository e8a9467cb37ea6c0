// The sound system over the software mixer: slots, voices, volumes, fades, suspension.
#include "brennagardlib/core/sdlsoundsystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "brennagardlib/platform/soundmixer.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/wavefiles.h"

namespace {

// Exercises loading, playback, volumes, fades and suspension by calling the sound system and then
// asking its mixer what the voices ended up with. The fixture writes two wave files to a temporary
// folder and captures the log lines. Output is manual: the tests pull frames with MixInto and hand
// the clock to Update themselves. Sounds are loaded and played by id, while the inspection calls
// take a slot, and the two numbers part once a load has failed.
class SdlSoundSystemTest : public ::testing::Test {
protected:
    SdlSoundSystemTest() : folder("sdl_sound") {
        // The 4800 samples are one channel and last 4800 mixed frames, a length the voice test
        // counts on.
        click = folder.Write("click.wav", MakeWaveBytes(std::vector<int16_t>(4800, 8000)));
        other = folder.Write("other.wav", MakeWaveBytes(std::vector<int16_t>(960, -4000), 2, 24000));
    }
    void SetUp() override { SetLogSink(new CLineSink(&log)); }
    void TearDown() override { SetLogSink(nullptr); }

    // The mixer numbers its voices in its own way, so a slot and voice pair is translated first.
    int32_t Attenuation(int32_t slot, int32_t voice = 0) {
        return system.GetMixer().GetAttenuation(system.GetMixerVoice(slot, voice));
    }
    uint32_t Status(int32_t slot, int32_t voice = 0) {
        return system.GetMixer().GetStatus(system.GetMixerVoice(slot, voice));
    }

    CTempFolder folder;
    std::string click, other;
    CSdlSoundSystem system{CSdlSoundSystem::OUTPUT_MANUAL};
    // Declared last and so destroyed first; TearDown has by then removed the sink that points
    // here.
    std::vector<SLogLine> log;
};

}  // namespace

TEST_F(SdlSoundSystemTest, LoadsShareDataAndFailuresKeepTheTables) {
    ASSERT_TRUE(system.LoadSound(0, click, true));
    ASSERT_TRUE(system.LoadSound(1, click, false));
    // The failed load takes no slot, which is why id 3 lands in slot 2 below.
    EXPECT_FALSE(system.LoadSound(2, folder.Path("none.wav"), true));
    ASSERT_TRUE(system.LoadSound(3, other, true));
    EXPECT_EQ(system.GetSlotCount(), 3);
    EXPECT_EQ(system.GetSlotOfId(0), 0);
    EXPECT_EQ(system.GetSlotOfId(1), 1);
    EXPECT_EQ(system.GetSlotOfId(2), -1);
    EXPECT_EQ(system.GetSlotOfId(3), 2);
    // The last argument of LoadSound decides this: true gives the full set of voices, false a
    // single one.
    EXPECT_EQ(system.GetVoiceCount(0), CSdlSoundSystem::VOICES);
    EXPECT_EQ(system.GetVoiceCount(1), 1);
    EXPECT_EQ(system.GetWave(0), system.GetWave(1));  // one copy of the data
    EXPECT_EQ(system.GetWave(2)->m_channels, 2);
    EXPECT_EQ(CountLinesContaining(log, "Couldn't load file: " + folder.Path("none.wav")), 1);
    // A malformed file and ids beyond the tables are refused.
    const std::string broken =
        folder.Write("broken.wav", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'});
    // The header's size of 4 covers just the WAVE mark, so the file has neither a format nor a
    // data chunk.
    EXPECT_FALSE(system.LoadSound(4, broken, true));
    // MAX_IDS is itself the first id out of range.
    EXPECT_FALSE(system.LoadSound(CSdlSoundSystem::MAX_IDS, click, true));
    EXPECT_FALSE(system.LoadSound(-1, click, true));
    EXPECT_EQ(system.GetSlotCount(), 3);
    // Nothing happens for ids without a slot.
    system.Play(2);
    system.Play(-1);
    EXPECT_FALSE(system.IsPlaying(2));
    EXPECT_FALSE(system.IsPlaying(-1));
}

TEST_F(SdlSoundSystemTest, PlayTakesAFreeVoiceAndTheSixtyFifthRestartsVoiceZero) {
    ASSERT_TRUE(system.LoadSound(0, click, true));
    for (int i = 0; i < 64; ++i) system.Play(0);
    for (int v = 0; v < 64; ++v) EXPECT_EQ(system.GetVoiceState(0, v), CSdlSoundSystem::STATE_STARTED);
    // Move every voice on, then the 65th play rewinds voice 0 alone.
    std::vector<int16_t> out(2 * 100);
    system.GetMixer().MixInto(out.data(), 100);
    system.Play(0);
    out.assign(2 * 4700, 0);
    // The other 63 voices have now played 100 + 4700 = 4800 frames and end, while the rewound
    // voice 0 has played 4700.
    system.GetMixer().MixInto(out.data(), 4700);
    EXPECT_EQ(system.GetMixer().CountPlaying(), 1);  // voice 0 had 100 frames more to go
    EXPECT_NE(Status(0, 0), 0u);
}

TEST_F(SdlSoundSystemTest, VolumesFollowTheChainFromDefinitionToVoice) {
    ASSERT_TRUE(system.LoadSound(0, click, true));
    struct Case {
        float percent, effects;
        int32_t volume;
        int32_t attenuation;
    };
    // Attenuation is the resulting volume less 10000, so 6000 gives -4000. An effects volume of 0
    // takes off half rather than silencing the sound, and 3 and -5 end at the limits 0 and -10000.
    const Case cases[] = {{100, 1.0f, 10000, 0},    {100, 0.0f, 10000, -5000}, {50, 1.0f, 10000, -5000},
                          {100, 1.0f, 6000, -4000}, {100, 3.0f, 10000, 0},     {100, -5.0f, 10000, -10000}};
    for (const Case& c : cases) {
        // Without the stop, Play would take the next free voice, and Attenuation would go on
        // reading voice 0 with its old volume.
        system.Stop(0);
        system.SetSoundVolume(c.percent, 0);
        system.SetVolume(c.effects);
        system.Play(0, 0, c.volume);
        EXPECT_EQ(Attenuation(0), c.attenuation) << c.percent << " " << c.effects << " " << c.volume;
    }
}

TEST_F(SdlSoundSystemTest, BufferVolumesClampAndOnlyReachPlayingSounds) {
    ASSERT_TRUE(system.LoadSound(0, click, false));
    system.SetBufferVolume(0, 3000);  // not playing: nothing
    EXPECT_EQ(Attenuation(0), 0);
    system.Play(0);
    // Volumes are held to 0 to 10000 before the conversion: -5 counts as 0 and 12000 as 10000,
    // while 7000 gives -3000.
    for (auto c : {std::pair<int32_t, int32_t>{-5, -10000}, {12000, 0}, {7000, -3000}}) {
        system.SetBufferVolume(0, c.first);
        EXPECT_EQ(Attenuation(0), c.second) << c.first;
    }
    // The value is a percentage, so 40 becomes 4000, and it reaches the voice that is already
    // playing.
    system.SetDefaultVolume(40);
    EXPECT_EQ(system.GetDefaultVolume(), 4000);
    EXPECT_EQ(Attenuation(0), -6000);
    // The linear form is not proportional: 0.25 gives 5000, not 2500.
    system.SetDefaultVolumeLinear(0.25f);
    EXPECT_EQ(system.GetDefaultVolume(), 5000);
}

TEST_F(SdlSoundSystemTest, FrequencyAndPanAreClampedOnEveryVoice) {
    ASSERT_TRUE(system.LoadSound(0, click, true));
    struct Case {
        int32_t frequency, pan;
        uint32_t expectedFrequency;
        int32_t expectedPan;
    };
    for (const Case c :
         {Case{50, 20000, 100, 10000}, Case{300000, -20000, 200000, -10000}, Case{22050, 300, 22050, 300}}) {
        system.SetFrequency(0, c.frequency);
        system.SetPan(0, c.pan);
        // The first and the last voice stand for the whole set. Nothing has been played, so the
        // settings reach idle voices too.
        for (int v : {0, 63}) {
            EXPECT_EQ(system.GetMixer().GetFrequency(system.GetMixerVoice(0, v)), c.expectedFrequency);
            EXPECT_EQ(system.GetMixer().GetPan(system.GetMixerVoice(0, v)), c.expectedPan);
        }
    }
}

TEST_F(SdlSoundSystemTest, FadesRunOnTheUpdateClock) {
    ASSERT_TRUE(system.LoadSound(0, click, false));
    ASSERT_TRUE(system.LoadSound(1, other, false));
    // This sets the time the fades start from. By 11.5 they have taken off 5000 in 1.5 units, so
    // the full 10000 is gone at 13.0.
    system.Update(10.0);
    system.Play(0, 1);
    system.Play(1, 1);
    system.SetBufferVolume(1, 4000);  // -6000
    system.FadeOut(0);
    system.FadeOut(1);
    EXPECT_TRUE(system.IsFading(0));
    EXPECT_EQ(system.GetFadingSlots(), (std::vector<int32_t>{0, 1}));
    system.Update(11.5);  // 5000 down
    EXPECT_EQ(Attenuation(0), -5000);
    EXPECT_NE(Status(0), 0u);
    EXPECT_EQ(Status(1), 0u);  // -6000 - 5000 is silence: stopped
    EXPECT_EQ(system.GetFadingSlots(), (std::vector<int32_t>{0}));
    system.Update(13.0);
    EXPECT_EQ(Status(0), 0u);
    EXPECT_TRUE(system.GetFadingSlots().empty());
    // Playing a fading sound stops the fade first.
    system.Play(0, 1);
    system.FadeOut(0);
    system.Play(0);
    EXPECT_FALSE(system.IsFading(0));
    EXPECT_TRUE(system.GetFadingSlots().empty());
}

TEST_F(SdlSoundSystemTest, SuspendAndResumeKeepThePlayingVoices) {
    ASSERT_TRUE(system.LoadSound(0, click, true));
    ASSERT_TRUE(system.LoadSound(1, other, false));
    // The second argument makes a voice loop. Voice 0 loops and voice 1 plays once, so Resume has
    // to bring back each voice's own mode.
    system.Play(0, 1);
    system.Play(0);
    system.Play(1, 1);
    std::vector<int16_t> out(2 * 10);
    system.GetMixer().MixInto(out.data(), 10);
    system.Suspend(0);
    system.Suspend(1);
    EXPECT_EQ(system.GetVoiceState(0, 0), CSdlSoundSystem::STATE_SUSPENDED);
    EXPECT_EQ(system.GetVoiceState(0, 1), CSdlSoundSystem::STATE_SUSPENDED);
    // Voice 2 was never started, so Suspend leaves it idle and Resume must not start it.
    EXPECT_EQ(system.GetVoiceState(0, 2), CSdlSoundSystem::STATE_IDLE);
    EXPECT_FALSE(system.IsPlaying(0));
    system.Resume(0);
    system.Resume(1);
    EXPECT_EQ(Status(0, 0), platform::VOICE_PLAYING | platform::VOICE_LOOPING);
    EXPECT_EQ(Status(0, 1), platform::VOICE_PLAYING);
    EXPECT_EQ(Status(0, 2), 0u);
    EXPECT_EQ(Status(1), platform::VOICE_PLAYING | platform::VOICE_LOOPING);
    // Disabled: everything stops and nothing starts.
    system.SetEnabled(false);
    EXPECT_FALSE(system.IsPlaying(0));
    EXPECT_FALSE(system.IsPlaying(1));
    system.Play(0);
    EXPECT_FALSE(system.IsPlaying(0));
    system.SetEnabled(true);
    system.Play(0);
    EXPECT_TRUE(system.IsPlaying(0));
    // The sound is still playing here, so unloading has to stop it as well as give up its voices.
    system.UnloadSound(0);
    EXPECT_FALSE(system.IsPlaying(0));
    EXPECT_EQ(system.GetVoiceCount(0), 0);
}

#ifdef BRENNAGARD_TEST_AUDIO
TEST(SdlSoundDeviceTest, OpensOnTheDummyDriver) {
    // SDL reads this variable when its audio starts, so it must be set before the system is
    // constructed. The dummy driver needs no sound hardware.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Constructed without OUTPUT_MANUAL, unlike the fixture's system, so this one opens a device.
    CSdlSoundSystem system;
    EXPECT_TRUE(system.HasDevice());
}
#endif
