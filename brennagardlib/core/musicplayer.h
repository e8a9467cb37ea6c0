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

    // Sets the music volume on a linear scale, 0 to 1; the silent player only keeps it.
    virtual void SetVolumeLinear(float volume) { m_volume = volume; }
    // The volume last set (1 until set).
    float GetVolumeLinear() const { return m_volume; }

protected:
    float m_volume = 1.0f;
};

// The player that accepts every call and plays nothing.
class CSilentMusicPlayer : public CMusicPlayer {
public:
    CSilentMusicPlayer() = default;
};
