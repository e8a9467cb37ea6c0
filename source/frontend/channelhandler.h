// CChannelHandler and CLobbyChatWindow: the lobby's chat channels, the members of the channel the
// player is in, and the chat lines with the line the player types.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "source/frontend/frontendtypes.h"
#include "source/frontend/lobbyentries.h"
#include "source/lobby/metaservercommand.h"

class CSession;

// The chat window "MetaserverChatWindow": the title, the heading of the member list, the lines
// ("MetaChat", at most MAX_LINES rows, the oldest going first) and the edit box with its send button.
// Registered under the chat role's id, so that the server's `distributechat` lines reach it.
class CLobbyChatWindow : public CLobbyChatHandler {
public:
    static constexpr const char* WINDOW = "MetaserverChatWindow";
    static constexpr size_t MAX_LINES = 500;

    // Builds the window hidden and binds the send button and the edit box's Enter.
    CLobbyChatWindow(CFrontEnd& frontEnd, CSession* lobbySession, const SLobbyCredentials& credentials);
    ~CLobbyChatWindow() override;

    // Shown: the window, with the keyboard focus in the edit box.
    void Show();
    void Hide();
    // A line of the window's own (a notice) at the end of the lines.
    void AddNotice(const std::string& text);
    void SetTitle(const std::string& text);
    // The server's line: wrapped to the row's width, each further row with "§W" in front; a line that
    // is no notice starts with "§Y".
    void OnChatLine(const CChatRecord& line, bool notice) override;
    // The typed line goes to the channel ("§W" in front unless it is a command starting with "/"); a
    // line of blanks is not sent and stays in the edit box.
    void Send();
    // True when the path was the window's (a click or Enter).
    bool OnElementClicked(const std::string& path);

    bool IsShown() const { return m_shown; }
    void SetShownFlag(bool shown) { m_shown = shown; }
    void SetInChannel(bool inChannel) { m_inChannel = inChannel; }
    bool IsInChannel() const { return m_inChannel; }
    size_t GetLineCount() const { return m_lineCount; }

private:
    void AppendLine(const std::string& text);
    // The oldest rows go while the lines are more than MAX_LINES (one at a time, as each row came).
    void TrimOldest();
    void ApplyVisibility();

    CFrontEnd& m_frontEnd;
    CSession* m_lobbySession;
    SLobbyCredentials m_credentials;
    size_t m_lineCount = 0;
    bool m_shown = false;
    bool m_inChannel = false;
};

// The channel window "ChannelListActionWindow": the server's channels ("ChannelListing") with the
// refresh and join buttons, and the members of the channel the player is in ("ChannelUserListing").
// Registered under the channel-list role's id. Owns the chat window. Offline it sends nothing and lists
// placeholders.
class CChannelHandler : public CLobbyChannelListHandler {
public:
    static constexpr const char* WINDOW = "ChannelListActionWindow";
    // The channel every showing of the windows joins.
    static constexpr const char* GENERAL = "GENERAL";

    CChannelHandler(CFrontEnd& frontEnd, CSession* lobbySession, const SLobbyCredentials& credentials,
                    bool offline);
    ~CChannelHandler() override;

    // While the lobby panel is current: shows the windows, joins "GENERAL" and asks for the channels.
    void Show();
    void Hide();
    // Empties the channel list and asks the server for it again.
    void Refresh();
    // Joins the selected channel.
    void JoinSelected();
    // ---- The server's answers ----
    void OnChannelList(const std::vector<CMetaServerChannel*>& channels) override;
    void OnChannelJoined(const std::vector<std::string>& members, const std::string& channel) override;
    void OnUserChange(const std::string& user, const std::string& channel, bool joined) override;
    // True when the path was one of the channel or chat window's elements.
    bool OnElementClicked(const std::string& path, int32_t userValue);

    CLobbyChatWindow& GetChatWindow() { return m_chat; }
    const std::string& GetCurrentChannel() const { return m_currentChannel; }
    const std::vector<CChannelEntry>& GetChannels() const { return m_channels; }
    const std::vector<CChannelUserEntry>& GetMembers() const { return m_members; }
    bool IsShown() const { return m_shown; }

private:
    void Join(const std::string& channel);
    void ClearChannels();
    void ClearMembers();
    void AddMember(const std::string& name);
    bool ListsVisible() const;

    CFrontEnd& m_frontEnd;
    CSession* m_lobbySession;
    SLobbyCredentials m_credentials;
    bool m_offline = false;
    bool m_shown = false;
    std::string m_currentChannel;
    std::vector<CChannelEntry> m_channels;
    std::vector<CChannelUserEntry> m_members;
    int32_t m_nextSerial = 1;
    CLobbyChatWindow m_chat;
};
