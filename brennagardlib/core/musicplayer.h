// The music player interface, its process-wide instance, the silent form and the playlist record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/script/persistent.h"

// A directory of songs and their file names, read from a script block ("dir" once, "file" once per
// song), with a position that steps through them. The directory is put in front of every song name as
// it stands (so it ends with a separator).
class CPlaylist : public CDefinitionReader {
public:
    CPlaylist() = default;
    // A copy starts at the first song again.
    CPlaylist(const CPlaylist& other);
    CPlaylist& operator=(const CPlaylist& other);

    void ReadField(CParser& parser, int keyId) override;

    // Advances the position by one, wrapping to 0 after the last song; returns it.
    int32_t NextSong();
    bool IsEmpty() const { return m_songs.empty(); }
    // The directory followed by the song's name, or "" for an index not below the number of songs.
    std::string GetSongPath(int32_t index) const;
    int32_t GetPosition() const { return m_position; }
    void SetPosition(int32_t position) { m_position = position; }
    const std::string& GetDirectory() const { return m_directory; }
    void SetDirectory(const std::string& directory) { m_directory = directory; }
    const std::vector<std::string>& GetSongs() const { return m_songs; }
    void AddSong(const std::string& name) { m_songs.push_back(name); }

private:
    std::string m_directory;
    std::vector<std::string> m_songs;
    int32_t m_position = 0;
};

// The play state shared by the players.
enum EMusicPlayState { MUSIC_STOPPED = 0, MUSIC_PLAYING = 1, MUSIC_PAUSED = 2 };

// The process-wide music player: one file at a time. Volumes and balances are in hundredths of a
// decibel (0 full, -10000 silent).
class CMusicPlayer {
public:
    // Creating a player sets the shared play state to stopped.
    CMusicPlayer();
    virtual ~CMusicPlayer();
    CMusicPlayer(const CMusicPlayer&) = delete;
    CMusicPlayer& operator=(const CMusicPlayer&) = delete;

    // The installed player; the first call without one installs a silent player.
    static CMusicPlayer* GetInstance();
    // Installs the player, deleting the previous one unless it is the same object.
    static void SetInstance(CMusicPlayer* player);

    // Makes a copy of the playlist, at its first song, the current playlist of every player.
    virtual void SetPlaylist(CPlaylist playlist);
    // Opens the file and plays it from its beginning; a file that cannot be opened leaves the previous
    // one playing.
    virtual bool PlayFile(std::string path) = 0;
    virtual bool Play() = 0;
    virtual bool Stop() = 0;
    virtual bool TogglePause() = 0;
    virtual bool SetVolume(int32_t volume) = 0;
    // A linear volume 0..1 (music setting times master volume).
    virtual bool SetVolumeLinear(float volume) = 0;
    virtual int32_t GetVolume() = 0;
    virtual bool SetBalance(int32_t balance) = 0;
    virtual int32_t GetBalance() = 0;
    // True once when the current file has played to its end.
    virtual bool PollEvents() = 0;
    // Plays the current playlist's next song (wrapping), or its first song.
    virtual void PlayNext() = 0;
    virtual void PlayFirst() = 0;
    // True in the playing state.
    virtual bool IsPlaying() = 0;

    // The current playlist.
    static const CPlaylist& GetPlaylist();
    // The shared play state.
    static EMusicPlayState GetPlayState();

protected:
    static CPlaylist& CurrentPlaylist();
    static void SetPlayState(EMusicPlayState state);
};

// The player that accepts every call and plays nothing.
class CSilentMusicPlayer : public CMusicPlayer {
public:
    CSilentMusicPlayer() = default;
    bool PlayFile(std::string) override { return false; }
    bool Play() override { return false; }
    bool Stop() override { return false; }
    bool TogglePause() override { return false; }
    bool SetVolume(int32_t) override { return false; }
    bool SetVolumeLinear(float) override { return false; }
    int32_t GetVolume() override { return -10000; }
    bool SetBalance(int32_t) override { return false; }
    int32_t GetBalance() override { return 0; }
    bool PollEvents() override { return false; }
    void PlayNext() override {}
    void PlayFirst() override {}
    bool IsPlaying() override { return false; }
    // Takes a playlist and answers false.
    virtual bool SetPlaylistSilently(CPlaylist) { return false; }
};
