// RegisterLobbyMessages: the lobby messages in their registration order.
#include "source/lobby/lobbymessages.h"

#include "source/lobby/channelmessages.h"
#include "source/lobby/gamemessages.h"
#include "source/lobby/loginmessages.h"

// Hands RegisterPrototype one default-constructed object of each message class, requests and
// answers in a single sequence, so whichever side calls it gets the same list. The calls are not
// grouped by subject: CKeepAliveMessage, for one, stands between two game messages. A class needs
// an accessible default constructor to be listed here.
void RegisterLobbyMessages() {
    RegisterPrototype(new CRequestLoginMessage());
    RegisterPrototype(new CInGameLoginMessage());
    RegisterPrototype(new CLoginResponseMessage());
    RegisterPrototype(new CLogoutMessage());
    RegisterPrototype(new CRequestMessage());
    RegisterPrototype(new CChannelListReplyMessage());
    RegisterPrototype(new CChannelUserListMessage());
    RegisterPrototype(new CJoinChannelMessage());
    RegisterPrototype(new CChatTextMessage());
    RegisterPrototype(new CDistributeChatMessage());
    RegisterPrototype(new CChatUsersChangeMessage());
    RegisterPrototype(new CGameListMessage());
    // A default-built announcement holds no record, so its GetGame returns null.
    RegisterPrototype(new CAnnounceMessage());
    RegisterPrototype(new CAnnounceDoneMessage());
    RegisterPrototype(new CRemoveGameMessage());
    RegisterPrototype(new CJoinGameMessage());
    RegisterPrototype(new CLaunchMessage());
    RegisterPrototype(new CGameLaunchedMessage());
    RegisterPrototype(new CKeepAliveMessage());
    RegisterPrototype(new CUpdateGameMessage());
    RegisterPrototype(new CAllUserListMessage());
    RegisterPrototype(new CFindUserMessage());
    RegisterPrototype(new CFindUserResponseMessage());
    RegisterPrototype(new CBanUserMessage());
    RegisterPrototype(new CNotConnectedMessage());
    RegisterPrototype(new CMotdMessage());
    RegisterPrototype(new CUpdateGameStatusMessage());
    // Unlike the announcements, the stored game requests and answers create an empty record in
    // their default constructors, because their GetGame dereferences the pointer without a null
    // check.
    RegisterPrototype(new CRequestStartOwnMessage());
    RegisterPrototype(new CStartOwnMessage());
    RegisterPrototype(new CChangeOwnerMessage());
    RegisterPrototype(new CRequestUsersGamesMessage());
    RegisterPrototype(new CRequestGameMessage());
    RegisterPrototype(new CSendGameMessage());
}
