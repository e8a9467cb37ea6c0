// RegisterLobbyMessages: the lobby messages in their registration order.
#include "source/lobby/lobbymessages.h"

#include "source/lobby/channelmessages.h"
#include "source/lobby/loginmessages.h"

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
    // gamelist, announce, announcedone, removegame, joingame, launch, gamelaunched: the lobby games
    RegisterPrototype(new CKeepAliveMessage());
    // updategame: the lobby games
    RegisterPrototype(new CAllUserListMessage());
    RegisterPrototype(new CFindUserMessage());
    RegisterPrototype(new CFindUserResponseMessage());
    RegisterPrototype(new CBanUserMessage());
    RegisterPrototype(new CNotConnectedMessage());
    RegisterPrototype(new CMotdMessage());
    // updategamestatus, requeststartown, startown, changeowner, requestusersgames, requestgame,
    // sendgame: the lobby games and the ladder
}
