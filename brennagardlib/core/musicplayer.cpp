// The music player's process-wide instance, the current playlist and the playlist record.
#include "brennagardlib/core/musicplayer.h"

#include <memory>

#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"

namespace {
// Deleted at process exit.
std::unique_ptr<CMusicPlayer> g_instance;
// Kept outside the player object, so the value is shared by all players and outlives a replacement
// of the instance.
EMusicPlayState g_playState = MUSIC_STOPPED;
}  // namespace

CPlaylist::CPlaylist(const CPlaylist& other)
    : CDefinitionReader(other), m_directory(other.m_directory), m_songs(other.m_songs), m_position(0) {}

CPlaylist& CPlaylist::operator=(const CPlaylist& other) {
    CDefinitionReader::operator=(other);
    m_directory = other.m_directory;
    m_songs = other.m_songs;
    m_position = 0;
    return *this;
}

void CPlaylist::ReadField(CParser& parser, int keyId) {
    static const CKeyTable<CPlaylist> KEYS(
        {{"dir", KEY_VALUE, [](CPlaylist& p, CParser& parser) { parser.ReadString(p.m_directory); }},
         {"file", KEY_VALUE, [](CPlaylist& p, CParser& parser) {
              std::string song;
              // Songs keep the order of their "file" keys, duplicates included; a failed read adds
              // nothing.
              if (parser.ReadString(song)) p.m_songs.push_back(song);
          }}});
    KEYS.Dispatch(*this, parser, keyId);
}

// With three songs the position runs 0, 1, 2, 0. An empty list gives 0, for which GetSongPath
// answers "".
int32_t CPlaylist::NextSong() {
    ++m_position;
    if (m_position >= static_cast<int32_t>(m_songs.size())) m_position = 0;
    return m_position;
}

std::string CPlaylist::GetSongPath(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(m_songs.size())) return std::string();
    return m_directory + m_songs[index];
}

// A replacement built before SetInstance is called resets the state while the previous player
// still exists.
CMusicPlayer::CMusicPlayer() { g_playState = MUSIC_STOPPED; }

CMusicPlayer::~CMusicPlayer() = default;

CMusicPlayer* CMusicPlayer::GetInstance() {
    if (!g_instance) g_instance.reset(new CSilentMusicPlayer);
    return g_instance.get();
}

void CMusicPlayer::SetInstance(CMusicPlayer* player) {
    // Resetting a unique_ptr to the pointer it already holds would delete the player and leave it
    // dangling. A null player removes the current one, and the next GetInstance installs a silent
    // one.
    if (player == g_instance.get()) return;
    g_instance.reset(player);
}

void CMusicPlayer::SetPlaylist(CPlaylist playlist) { CurrentPlaylist() = playlist; }

// The local static is constructed on first use, so it does not depend on the initialisation order
// of other globals.
CPlaylist& CMusicPlayer::CurrentPlaylist() {
    static CPlaylist playlist;
    return playlist;
}

const CPlaylist& CMusicPlayer::GetPlaylist() { return CurrentPlaylist(); }

EMusicPlayState CMusicPlayer::GetPlayState() { return g_playState; }

void CMusicPlayer::SetPlayState(EMusicPlayState state) { g_playState = state; }
