// The server's side of a channel: its members joining, leaving and talking.
#include <algorithm>
#include <ostream>

#include "brennagardlib/core/log.h"
#include "source/lobby/channelmessages.h"
#include "source/lobby/lobbytypes.h"
#include "source/lobby/metaserverchannel.h"
#include "source/lobbyserver/lobbytext.h"
#include "source/lobbyserver/metaserveruser.h"

namespace {
// Keeps a channel's member list and tells the members about each change. Join checks the password,
// adds the user and posts the news, Leave posts the news and then removes the user, and Say sends
// a line to the whole list. Messages are built per recipient with that member's sender and machine
// id and go out through Post under the lobby server's session name.
const char* const SOURCE = "metaserverchannel";

void Post(CCommand* message) { PostLobbyAnswer(LOBBY_SERVER_SESSION_NAME, message); }

// Exactly the same bytes, in a time that does not depend on where they differ.
bool SamePassword(const std::string& a, const std::string& b) {
    // Differing lengths already decide the result, so the loop need only cover the shorter one and
    // stays inside both strings.
    unsigned char difference = a.size() == b.size() ? 0 : 1;
    const size_t length = std::min(a.size(), b.size());
    // The OR keeps a bit once it is set: 'a' against 'b' gives 3, and later equal bytes cannot
    // clear it.
    for (size_t i = 0; i < length; ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}
}  // namespace

bool CMetaServerChannel::Join(CMetaServerUser* user, const std::string& password) {
    if (!SamePassword(password, m_password)) return false;
    // Members are compared by pointer, not by name. Joining again succeeds without a second entry
    // or new messages, though the password is checked first even then.
    if (std::find(m_members.begin(), m_members.end(), user) != m_members.end()) return true;
    // Added before the loop, so the newcomer gets its own join message and appears in the name
    // list sent to it afterwards.
    m_members.push_back(user);
    for (const CMetaServerUser* member : m_members) {
        Post(new CChatUsersChangeMessage(true, user->GetName(), m_name, member->GetSender(),
                                         member->GetMachineId()));
    }
    std::vector<std::string> names;
    names.reserve(m_members.size());
    for (const CMetaServerUser* member : m_members) names.push_back(member->GetName());
    Post(new CChannelUserListMessage(m_name, user->GetSender(), user->GetMachineId(), names,
                                     LOBBY_ROLE_CHANNEL_LIST));
    Log(SOURCE, __LINE__, LOGCAT_METASERVER) << "User " << EscapeForLog(user->GetName()) << " joined channel "
                                             << EscapeForLog(m_name) << std::endl;
    return true;
}

void CMetaServerChannel::Leave(CMetaServerUser* user) {
    Log(SOURCE, __LINE__, LOGCAT_METASERVER)
        << "User " << EscapeForLog(user->GetName()) << " left channel " << EscapeForLog(m_name) << std::endl;
    // The notice goes out before the removal, so the leaving user is told as well.
    for (const CMetaServerUser* member : m_members) {
        Post(new CChatUsersChangeMessage(false, user->GetName(), m_name, member->GetSender(),
                                         member->GetMachineId()));
    }
    const auto found = std::find(m_members.begin(), m_members.end(), user);
    // The guard is needed because erasing end() is undefined. One erase is enough, since Join
    // admits no duplicates.
    if (found != m_members.end()) m_members.erase(found);
}

void CMetaServerChannel::Say(CMetaServerUser* user, const std::string& text) {
    // Text starting with a slash is not passed on; only the speaker gets an answer.
    if (!text.empty() && text[0] == '/') {
        user->Notice("Illegal Command!");
        return;
    }
    // The hex escapes end after A7 because Y and W are not hex digits; a letter from A to F there
    // would be taken into the escape.
    const std::string line = "\xA7Y" + user->GetName() + "\xA7W: " + text;
    for (const CMetaServerUser* member : m_members) {
        Post(new CDistributeChatMessage(line, member->GetSender(), member->GetMachineId(), false));
    }
}
