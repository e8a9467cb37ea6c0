// The music player interface, its process-wide instance and the silent form.
#pragma once

// The process-wide music player.
class CMusicPlayer {
public:
    CMusicPlayer() = default;
    virtual ~CMusicPlayer();
    CMusicPlayer(const CMusicPlayer&) = delete;
    CMusicPlayer& operator=(const CMusicPlayer&) = delete;

    // The installed player; the first call without one installs a silent player.
    static CMusicPlayer* GetInstance();
    // Installs the player, deleting the previous one unless it is the same object.
    static void SetInstance(CMusicPlayer* player);
};

// The player that accepts every call and plays nothing.
class CSilentMusicPlayer : public CMusicPlayer {
public:
    CSilentMusicPlayer() = default;
};
