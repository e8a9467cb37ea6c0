// CChannelHandler and CLobbyChatWindow: the lobby's channels, members and chat lines.
#include "source/frontend/channelhandler.h"

#include <algorithm>

#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/script/chatrecord.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/session/session.h"
#include "source/frontend/frontend.h"
#include "source/frontend/frontendview.h"
#include "source/lobby/channelmessages.h"
#include "source/lobby/lobbytypes.h"
#include "source/lobby/loginmessages.h"
#include "source/lobby/metaserverchannel.h"

namespace {

// Drives the lobby's chat by setting view elements named by path and by posting messages on the
// lobby session. Joining a channel or asking for the list only sends a request; the lists are
// filled later, when the answers reach OnChannelJoined, OnChannelList and OnUserChange. m_channels
// and m_members match the rows of their view lists index for index, so an entry and its row have
// to be added and removed together. Clicks enter at the channel handler, which hands paths it does
// not know to the chat window it owns.
const std::string CHAT = CLobbyChatWindow::WINDOW;
// Built from CHAT when the program starts, so CHAT has to stay above it: strings in one source
// file are initialised in the order they are written.
const std::string CHAT_SEND = CHAT + "/ChatSendButton";
const std::string CHAT_EDIT = CHAT + "/ChatWindowEditBox";
const std::string CHAT_TITLE = CHAT + "/MetaChatWindowTextBox";
const std::string CHAT_HEADING = CHAT + "/ChatListTextBox";
const std::string CHAT_LINES = CHAT + "/MetaChat";
const char* const CHAT_ROW = "chat_message";
const char* const CHAT_ROW_TEXT = "ChatMemberText";

const std::string CHANNELS = CChannelHandler::WINDOW;
const std::string CHANNEL_REFRESH = CHANNELS + "/RefreshButton";
const std::string CHANNEL_JOIN = CHANNELS + "/JoinButton";
const std::string CHANNEL_LIST = CHANNELS + "/ChannelListing";
const std::string MEMBER_LIST = CHANNELS + "/ChannelUserListing";

// The colour codes of the chat: received lines, and the rows a line continues on (and typed lines).
const char* const COLOUR_RECEIVED = "\xA7Y";
// The hex escape ends at W because W is no hex digit. A code letter from A to F would be read as
// part of the escape and would need a split literal.
const char* const COLOUR_PLAIN = "\xA7W";

// The placeholders the offline windows list as members.
constexpr int32_t OFFLINE_MEMBERS = 15;

// The request kind of the channel list.
constexpr int32_t REQUEST_CHANNELS = 1;

std::string LocalizeWithArg(const std::string& key, const std::string& name, const std::string& value) {
    return LocalizeKeyWithArgs(key, name, value, std::string(), std::string());
}

}  // namespace

// ---- CLobbyChatWindow ----

CLobbyChatWindow::CLobbyChatWindow(CFrontEnd& frontEnd, CSession* lobbySession,
                                   const SLobbyCredentials& credentials)
    : CLobbyChatHandler(LOBBY_ROLE_CHAT),
      m_frontEnd(frontEnd),
      m_lobbySession(lobbySession),
      m_credentials(credentials) {
    CFrontEndView& view = frontEnd.GetView();
    view.CreateWindow(CHAT);
    view.SetShown(CHAT, false);
    view.BindClick(CHAT_SEND);
    view.BindEnter(CHAT_EDIT);
}

// The view is reached through the front end here, so the front end must outlive this window.
CLobbyChatWindow::~CLobbyChatWindow() {
    CFrontEndView& view = m_frontEnd.GetView();
    view.SetShown(CHAT, false);
    view.DestroyWindow(CHAT);
}

void CLobbyChatWindow::Show() {
    m_shown = true;
    CFrontEndView& view = m_frontEnd.GetView();
    view.SetShown(CHAT, true);
    view.RequestFocus(CHAT_EDIT);
}

void CLobbyChatWindow::Hide() {
    m_shown = false;
    m_frontEnd.GetView().SetShown(CHAT, false);
}

void CLobbyChatWindow::SetTitle(const std::string& text) { m_frontEnd.GetView().SetText(CHAT_TITLE, text); }

// Counts rows, not chat lines, and does not apply the cap itself: callers follow it with
// TrimOldest.
void CLobbyChatWindow::AppendLine(const std::string& text) {
    SFrontEndListEntry row;
    row.type = CHAT_ROW;
    row.texts.emplace_back(CHAT_ROW_TEXT, text);
    m_frontEnd.GetView().AddListEntry(CHAT_LINES, row);
    ++m_lineCount;
}

void CLobbyChatWindow::TrimOldest() {
    // One row goes per call: a line of several rows may leave more than the cap until the next line.
    if (m_lineCount <= MAX_LINES) return;
    // Row 0 is the oldest, since new rows go to the end. The count falls with it to stay equal to
    // the number of rows in the view.
    m_frontEnd.GetView().RemoveListEntry(CHAT_LINES, 0);
    --m_lineCount;
}

// Works both ways: it also hides the rows when a notice arrives while another panel is current or
// the window is hidden.
void CLobbyChatWindow::ApplyVisibility() {
    m_frontEnd.GetView().SetShown(CHAT_LINES, m_frontEnd.GetCurrentPanel() == PANEL_LOBBY && m_shown);
}

void CLobbyChatWindow::AddNotice(const std::string& text) {
    AppendLine(text);
    TrimOldest();
    ApplyVisibility();
}

// The colour code goes in before wrapping, so it is part of the text that is wrapped. A received
// line that wraps to three rows gives one row starting with the received colour and two starting
// with the plain one; a notice gets no code on its first row.
void CLobbyChatWindow::OnChatLine(const CChatRecord& line, bool notice) {
    std::string text = line.GetMessage();
    if (!notice) text = COLOUR_RECEIVED + text;
    const std::vector<std::string> rows = m_frontEnd.GetView().WrapText(CHAT_ROW, CHAT_ROW_TEXT, text);
    for (size_t i = 0; i < rows.size(); ++i) AppendLine(i == 0 ? rows[i] : COLOUR_PLAIN + rows[i]);
    CFrontEndView& view = m_frontEnd.GetView();
    view.ScrollListToEnd(CHAT_LINES);
    TrimOldest();
    // Only the showing depends on the panel; the rows above are added even while the window is
    // hidden.
    if (m_frontEnd.GetCurrentPanel() == PANEL_LOBBY && m_shown) view.SetShown(CHAT_LINES, true);
}

void CLobbyChatWindow::Send() {
    CFrontEndView& view = m_frontEnd.GetView();
    std::string text = view.GetText(CHAT_EDIT);
    // This test also guarantees that text[0] below exists.
    if (TrimWhitespace(text).empty()) return;
    // "hello" goes out with the plain colour code in front, while "/help" keeps its slash as the
    // first character and so can still be told from chat.
    if (text[0] != '/') text = COLOUR_PLAIN + text;
    if (m_inChannel) {
        PostLobbyRequest(m_lobbySession,
                         new CChatTextMessage(text, m_credentials.number, m_credentials.name, std::string()),
                         m_credentials);
    } else {
        AddNotice(LocalizeKey("You are not in a channel."));
    }
    // Runs on both branches, so a line typed outside a channel is dropped once the notice is
    // shown.
    view.SetText(CHAT_EDIT, std::string());
}

bool CLobbyChatWindow::OnElementClicked(const std::string& path) {
    // Enter in the edit box arrives under the box's own path and acts like the button. The path
    // counts as handled even when Send refuses a blank line.
    if (path != CHAT_SEND && path != CHAT_EDIT) return false;
    Send();
    return true;
}

// ---- CChannelHandler ----

CChannelHandler::CChannelHandler(CFrontEnd& frontEnd, CSession* lobbySession,
                                 const SLobbyCredentials& credentials, bool offline)
    : CLobbyChannelListHandler(LOBBY_ROLE_CHANNEL_LIST),
      m_frontEnd(frontEnd),
      m_lobbySession(lobbySession),
      m_credentials(credentials),
      m_offline(offline),
      m_chat(frontEnd, lobbySession, credentials) {
    // m_chat is built in the initialiser list, so the chat window already exists when this one is
    // created.
    CFrontEndView& view = frontEnd.GetView();
    view.CreateWindow(CHANNELS);
    view.SetShown(CHANNELS, false);
    view.BindClick(CHANNEL_REFRESH);
    view.BindClick(CHANNEL_JOIN);
    view.SetShown(CHANNEL_LIST, false);
}

// m_chat is a member, so its window is destroyed after this body has removed the channel window.
CChannelHandler::~CChannelHandler() {
    CFrontEndView& view = m_frontEnd.GetView();
    view.ClearList(CHANNEL_LIST);
    view.SetShown(CHANNELS, false);
    view.DestroyWindow(CHANNELS);
}

// Both conditions are needed because a server answer can arrive after the player has hidden the
// windows or moved to another panel.
bool CChannelHandler::ListsVisible() const { return m_frontEnd.GetCurrentPanel() == PANEL_LOBBY && m_shown; }

void CChannelHandler::Show() {
    // Leaves m_shown as it was, so a call from another panel cannot make later answers show the
    // lists.
    if (m_frontEnd.GetCurrentPanel() != PANEL_LOBBY) return;
    m_shown = true;
    CFrontEndView& view = m_frontEnd.GetView();
    // The heading of the member list is an element of the chat window, not of the window that
    // holds the list.
    view.SetText(CHAT + "/ChatListTextBox", LocalizeKey("Channel Users"));
    view.SetShown(CHANNEL_LIST, true);
    m_chat.Show();
    view.SetShown(CHANNELS, true);
    view.SetShown(MEMBER_LIST, true);
    if (m_offline) {
        // Clearing first keeps a second showing from adding another set of placeholders to the
        // first.
        ClearChannels();
        ClearMembers();
        for (int32_t i = 0; i < OFFLINE_MEMBERS; ++i) AddMember("TestUser");
        view.SetShown(MEMBER_LIST, true);
        return;
    }
    Join(GENERAL);
    Refresh();
}

// Only the windows go: no leave message is posted and the entries stay, so channel lists and user
// changes still update them while hidden.
void CChannelHandler::Hide() {
    m_shown = false;
    CFrontEndView& view = m_frontEnd.GetView();
    view.SetShown(CHANNEL_LIST, false);
    m_chat.Hide();
    view.SetShown(MEMBER_LIST, false);
    view.SetShown(CHANNELS, false);
}

// m_currentChannel is left alone here; it changes when OnChannelJoined reports the new channel.
void CChannelHandler::Join(const std::string& channel) {
    PostLobbyRequest(m_lobbySession,
                     new CJoinChannelMessage(channel, m_credentials.number, std::string(), m_credentials.name,
                                             std::string(), this),
                     m_credentials);
}

void CChannelHandler::ClearChannels() {
    m_channels.clear();
    m_frontEnd.GetView().ClearList(CHANNEL_LIST);
}

void CChannelHandler::ClearMembers() {
    m_members.clear();
    m_frontEnd.GetView().ClearList(MEMBER_LIST);
}

void CChannelHandler::AddMember(const std::string& name) {
    // Channels and members draw on the same counter, and clearing a list does not reset it, so a
    // new row does not repeat the serial of one removed earlier.
    m_members.emplace_back(name, m_nextSerial++);
    m_frontEnd.GetView().AddListEntry(MEMBER_LIST, m_members.back().MakeRow());
}

void CChannelHandler::Refresh() {
    ClearChannels();
    if (m_offline) return;
    PostLobbyRequest(m_lobbySession, new CRequestMessage(REQUEST_CHANNELS, m_credentials.name, std::string()),
                     m_credentials);
}

void CChannelHandler::JoinSelected() {
    if (m_offline) return;
    auto selected = std::find_if(m_channels.begin(), m_channels.end(),
                                 [](const CChannelEntry& entry) { return entry.IsSelected(); });
    if (selected == m_channels.end()) return;
    // The shown text serves as the channel's name, since OnChannelList builds each entry from that
    // name.
    Join(selected->GetShownText());
}

void CChannelHandler::OnChannelList(const std::vector<CMetaServerChannel*>& channels) {
    ClearChannels();
    CFrontEndView& view = m_frontEnd.GetView();
    for (const CMetaServerChannel* channel : channels) {
        // A null gets neither an entry nor a row, so the indexes stay equal: A, null, B gives A at
        // 0 and B at 1 in both lists.
        if (!channel) continue;
        m_channels.emplace_back(channel->GetName(), m_nextSerial++);
        view.AddListEntry(CHANNEL_LIST, m_channels.back().MakeRow());
    }
    view.SetShown(CHANNEL_LIST, ListsVisible());
}

void CChannelHandler::OnChannelJoined(const std::vector<std::string>& members, const std::string& channel) {
    // Set before the early return, so Send can post even when the answer lists no members or comes
    // while the lists are hidden.
    m_chat.SetInChannel(true);
    if (members.empty() || !ListsVisible()) return;
    CFrontEndView& view = m_frontEnd.GetView();
    m_chat.Show();
    view.SetShown(MEMBER_LIST, true);
    // Joining the same channel again, as a second Show does with GENERAL, rebuilds the members
    // without repeating the notice or the title.
    if (channel != m_currentChannel) {
        m_currentChannel = channel;
        m_chat.AddNotice(LocalizeWithArg("JOINED_CHANNEL", "CHAN", channel));
        m_chat.SetTitle(channel);
    }
    ClearMembers();
    for (const std::string& name : members) AddMember(name);
    view.SetShown(MEMBER_LIST, ListsVisible());
}

void CChannelHandler::OnUserChange(const std::string& user, const std::string& /*channel*/, bool joined) {
    // The player's own join is handled by OnChannelJoined, which replaces the member list.
    if (user == m_credentials.name) return;
    CFrontEndView& view = m_frontEnd.GetView();
    if (joined) {
        AddMember(user);
        m_chat.AddNotice(LocalizeWithArg("USER_JOINED_CHANNEL", "NAME", user));
        if (ListsVisible()) view.SetShown(MEMBER_LIST, true);
        return;
    }
    auto gone = std::find_if(m_members.begin(), m_members.end(), [&user](const CChannelUserEntry& entry) {
        return entry.GetShownText() == user;
    });
    if (gone == m_members.end()) return;
    // The index is taken before the erase, which invalidates the iterator. With members A, B, C
    // and B leaving, it is 1 and the view drops its second row.
    view.RemoveListEntry(MEMBER_LIST, static_cast<int32_t>(gone - m_members.begin()));
    m_members.erase(gone);
    m_chat.AddNotice(LocalizeWithArg("USER_LEFT_CHANNEL", "NAME", user));
}

bool CChannelHandler::OnElementClicked(const std::string& path, int32_t userValue) {
    CFrontEndView& view = m_frontEnd.GetView();
    if (path == CHANNEL_REFRESH) {
        Refresh();
    } else if (path == CHANNEL_JOIN) {
        JoinSelected();
    } else if (path == CHANNEL_LIST + "/" + CChannelEntry::BUTTON) {
        // A negative index means no entry was selected; the click still counts as handled.
        const int32_t index = SelectLobbyEntry(m_channels, userValue);
        if (index >= 0) view.SelectListEntry(CHANNEL_LIST, index);
    } else if (path == MEMBER_LIST + "/" + CChannelUserEntry::BUTTON) {
        const int32_t index = SelectLobbyEntry(m_members, userValue);
        if (index >= 0) view.SelectListEntry(MEMBER_LIST, index);
    } else {
        return m_chat.OnElementClicked(path);
    }
    return true;
}
