// Playlists, the silent player and the music player on SDL's null audio driver.
#include "brennagardlib/core/musicplayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <type_traits>

#include "brennagardlib/core/sdlmusicplayer.h"
#include "brennagardlib/script/persistent.h"
#include "tests/support/scriptmemoryio.h"
#include "tests/support/wavefiles.h"

// Covers playlists read from script text, a silent player that refuses every request, and the SDL
// player run on the dummy audio driver. The SDL tests are built only with BRENNAGARD_TEST_AUDIO
// and play small wave files written to a temporary folder. Play state and current playlist are
// read through static members of CMusicPlayer, so they are shared and not tied to one player
// object. A song's end is learned by polling, and stepping to the next song is a separate call.
TEST(PlaylistTest, ReadsStepsAndWraps) {
    auto parser = TextParser("dir = \"music/Calm/\" file = \"a.mp3\" file = \"b.mp3\" file = \"c.mp3\"");
    CPlaylist playlist;
    playlist.Read(*parser);
    ASSERT_EQ(playlist.GetSongs().size(), 3u);
    // The path is the directory followed by the song at a zero-based index; an index outside 0 to
    // 2 gives an empty string.
    EXPECT_EQ(playlist.GetSongPath(1), "music/Calm/b.mp3");
    EXPECT_EQ(playlist.GetSongPath(3), "");
    EXPECT_EQ(playlist.GetSongPath(-1), "");
    // The position starts at 0 and NextSong moves it before answering, so the first call gives 1
    // and the third wraps from 2 to 0.
    EXPECT_EQ(playlist.NextSong(), 1);
    EXPECT_EQ(playlist.NextSong(), 2);
    EXPECT_EQ(playlist.NextSong(), 0);
    playlist.SetPosition(2);
    const CPlaylist copy = playlist;
    // A copy takes the songs but not the position: it starts at 0 although the source stands at 2.
    EXPECT_EQ(copy.GetPosition(), 0);
    EXPECT_FALSE(copy.IsEmpty());
    EXPECT_TRUE(CPlaylist().IsEmpty());
    // A playlist is read and never written: it has no form to write at all.
    EXPECT_FALSE((std::is_base_of_v<CPersistent, CPlaylist>));
}

TEST(MusicPlayerTest, TheSilentPlayerAnswersNo) {
    CSilentMusicPlayer player;
    EXPECT_FALSE(player.PlayFile("x.mp3"));
    EXPECT_FALSE(player.Play());
    EXPECT_FALSE(player.Stop());
    EXPECT_FALSE(player.TogglePause());
    EXPECT_FALSE(player.SetVolumeLinear(1.0f));
    // This is the same value the SDL player gives for a linear volume of 0.
    EXPECT_EQ(player.GetVolume(), -10000);
    EXPECT_EQ(player.GetBalance(), 0);
    EXPECT_FALSE(player.PollEvents());
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FALSE(player.SetPlaylistSilently(CPlaylist()));
    player.PlayNext();
    player.PlayFirst();
}

#ifdef BRENNAGARD_TEST_AUDIO
namespace {
class SdlMusicPlayerTest : public ::testing::Test {
protected:
    // SDL reads the variable when its audio starts, so it has to be set before a test creates its
    // player. The last argument replaces a value that is already there.
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    CTempFolder folder{"music_player"};
};
}  // namespace

TEST_F(SdlMusicPlayerTest, StatesFollowPlayStopAndPause) {
    CSdlMusicPlayer player;
    ASSERT_TRUE(player.HasDevice());
    EXPECT_EQ(CMusicPlayer::GetPlayState(), MUSIC_STOPPED);
    EXPECT_TRUE(player.Stop());  // stopped already
    struct Step {
        const char* what;
        bool (CSdlMusicPlayer::*call)();
        EMusicPlayState after;
    };
    // Each step starts from the state the one before it left, so the order of the rows matters.
    // Play is harmless while playing and resumes from a pause, and TogglePause starts a stopped
    // player.
    const Step steps[] = {{"play", &CSdlMusicPlayer::Play, MUSIC_PLAYING},
                          {"play again", &CSdlMusicPlayer::Play, MUSIC_PLAYING},
                          {"pause", &CSdlMusicPlayer::TogglePause, MUSIC_PAUSED},
                          {"play from pause", &CSdlMusicPlayer::Play, MUSIC_PLAYING},
                          {"pause", &CSdlMusicPlayer::TogglePause, MUSIC_PAUSED},
                          {"stop from pause", &CSdlMusicPlayer::Stop, MUSIC_STOPPED},
                          {"toggle from stop", &CSdlMusicPlayer::TogglePause, MUSIC_PLAYING},
                          {"stop", &CSdlMusicPlayer::Stop, MUSIC_STOPPED}};
    for (const Step& step : steps) {
        (player.*step.call)();
        EXPECT_EQ(CMusicPlayer::GetPlayState(), step.after) << step.what;
        EXPECT_EQ(player.IsPlaying(), step.after == MUSIC_PLAYING) << step.what;
    }
    struct Volume {
        float linear;
        int32_t volume;
    };
    // The scale is not linear: a straight line from -10000 to 0 would put 0.0625 at -9375 and not
    // at -5000.
    for (const Volume v : {Volume{1.0f, 0}, Volume{0.0625f, -5000}, Volume{0.0f, -10000}}) {
        EXPECT_TRUE(player.SetVolumeLinear(v.linear));
        EXPECT_EQ(player.GetVolume(), v.volume) << v.linear;
    }
    // A file that cannot be opened answers true and leaves the previous one.
    EXPECT_TRUE(player.PlayFile(folder.Path("missing.mp3")));
    // No file was opened before, so the previous one is the empty name.
    EXPECT_EQ(player.GetFile(), "");
}

TEST_F(SdlMusicPlayerTest, TheEndOfAFileIsAnsweredOnce) {
    const std::string song = folder.Write("short.wav", MakeWaveBytes(std::vector<int16_t>(2400, 500)));
    CSdlMusicPlayer player;
    ASSERT_TRUE(player.HasDevice());
    EXPECT_TRUE(player.PlayFile(song));
    EXPECT_EQ(player.GetFile(), song);
    EXPECT_FALSE(player.PollEvents());  // stopped state: no events
    // PlayFile has set the file but left the state stopped, and the end is reported only in the
    // playing state.
    player.Play();
    bool ended = false;
    // Playback runs in real time, so the loop polls until the end shows up and gives up after 400
    // sleeps of 5 milliseconds, about two seconds.
    for (int i = 0; i < 400 && !ended; ++i) {
        ended = player.PollEvents();
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(ended);
    EXPECT_FALSE(player.PollEvents());
    // The state stays playing after the song has ended, so IsPlaying cannot be used to detect the
    // end; the one true answer from PollEvents has to be acted on.
    EXPECT_TRUE(player.IsPlaying());
}

TEST_F(SdlMusicPlayerTest, PlaylistsStepThroughTheirSongs) {
    const std::string dir = folder.Path("");
    folder.Write("a.wav", MakeWaveBytes(std::vector<int16_t>(4800, 1)));
    folder.Write("b.wav", MakeWaveBytes(std::vector<int16_t>(4800, 1)));
    folder.Write("c.wav", MakeWaveBytes(std::vector<int16_t>(4800, 1)));
    CPlaylist playlist;
    playlist.SetDirectory(dir);
    for (const char* song : {"a.wav", "b.wav", "c.wav"}) playlist.AddSong(song);
    CSdlMusicPlayer player;
    player.SetPlaylist(playlist);
    player.PlayFirst();
    EXPECT_EQ(player.GetFile(), dir + "a.wav");
    EXPECT_EQ(CMusicPlayer::GetPlaylist().GetPosition(), 0);
    player.PlayNext();
    player.PlayNext();
    EXPECT_EQ(player.GetFile(), dir + "c.wav");
    // The third song is at position 2, so this step wraps to the first.
    player.PlayNext();
    EXPECT_EQ(player.GetFile(), dir + "a.wav");
    // With no songs in the list PlayNext has nothing to open and the current file stays.
    player.SetPlaylist(CPlaylist());
    player.PlayNext();
    EXPECT_EQ(player.GetFile(), dir + "a.wav");
}
#endif
