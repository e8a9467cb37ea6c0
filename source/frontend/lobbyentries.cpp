// The rows of the lobby windows' lists and the lobby session's game.
#include "source/frontend/lobbyentries.h"

#include "source/frontend/frontendview.h"
#include "source/lobby/metaservercommand.h"

// Turns lobby entries into list rows and passes requests and the current game to the lobby
// session. Each row carries its entry's serial as user value, the key by which SelectLobbyEntry
// finds an entry again. The copy stored by SetLobbySessionGame is what GetLobbySessionGame reads
// back.
void PostLobbyRequest(CSession* lobbySession, CMetaServerCommand* request,
                      const SLobbyCredentials& credentials) {
    request->SetCredentialDigest(credentials.name, credentials.digest);
    if (!lobbySession) {
        delete request;
        return;
    }
    lobbySession->PostCommand(request);
}

SFrontEndListEntry CLobbyListEntry::MakeRow() const {
    SFrontEndListEntry row;
    row.type = m_rowType;
    row.texts.emplace_back(m_button, m_shown);
    row.texts.emplace_back("button_text", m_shown);
    row.userValue = m_serial;
    return row;
}

CLobbyGameEntry::CLobbyGameEntry(const CMetaServerGame& game, int32_t serial)
    : CLobbyListEntry(CChannelEntry::ROW_TYPE, CChannelEntry::BUTTON,
                      game.GetName().empty() ? "..." : game.GetName(), serial),
      m_game(std::make_shared<CMetaServerGame>(game)) {}

const CMetaServerGame* GetLobbySessionGame(const CSession* lobbySession) {
    if (!lobbySession) return nullptr;
    // The cast gives null both when the session has no lobby object and when the object is of
    // another type, so callers must check the result.
    const auto* kept = dynamic_cast<const CLobbySessionGame*>(lobbySession->GetLobbyObject());
    return kept ? &kept->GetGame() : nullptr;
}

void SetLobbySessionGame(CSession& lobbySession, const CMetaServerGame& game) {
    lobbySession.SetLobbyObject(new CLobbySessionGame(game));
}
