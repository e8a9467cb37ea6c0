// The music player's process-wide instance.
#include "brennagardlib/core/musicplayer.h"

#include <memory>

namespace {
// Deleted at process exit.
std::unique_ptr<CMusicPlayer> g_instance;
}  // namespace

CMusicPlayer::~CMusicPlayer() = default;

CMusicPlayer* CMusicPlayer::GetInstance() {
    if (!g_instance) g_instance.reset(new CSilentMusicPlayer);
    return g_instance.get();
}

void CMusicPlayer::SetInstance(CMusicPlayer* player) {
    if (player == g_instance.get()) return;
    g_instance.reset(player);
}
