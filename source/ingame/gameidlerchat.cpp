// CGameIdler's chat: the chat window with its player entries and selections, sending a typed line,
// the received lines in `chat_list` and their expiry, and the game's own notes.
#include <algorithm>
#include <string>

#include "brennagardlib/core/clock.h"
#include "brennagardlib/core/list.h"
#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/gui/button.h"
#include "brennagardlib/gui/editbox.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/instanttextbox.h"
#include "brennagardlib/gui/positiontype.h"
#include "brennagardlib/gui/textedit.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/network/chatbuffer.h"
#include "brennagardlib/network/chatmessage.h"
#include "brennagardlib/script/chatrecord.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/characters/character.h"
#include "source/characters/playermessage.h"
#include "source/ingame/chatrelay.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/maininterface.h"
#include "source/ingame/playerlostwindow.h"
#include "source/military/diplomaticrelation.h"
#include "source/titles/dynasty.h"
#include "source/titles/landedtitle.h"

namespace {

// Runs the in-game chat from the player entries to the list of received lines. The entries pair by
// index with the host's player list, so each walk over both stops at the end of the shorter one. A
// checked shield means that the player is left out, an unchecked one that he gets the line.
// Sending reads the shields and posts a command. A received record goes through OnChatReceived,
// which fills the list of texts and the list of row windows, and ExpireChatLines takes both down
// again from the front.
const char* const CHAT_SCOPE = "chatplayer";
// Seconds a line stays in `chat_list` after the last change before the oldest goes.
const int32_t CHAT_LINE_SECONDS = 10;

// Strips blanks, tabs and line breaks from both ends. Text made of nothing else gives an empty
// string, which SendChat takes as a line without content.
std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::string();
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The coat-of-arms value of the character's dynasty; -1 for none.
int32_t IdentityOf(const CCharacter* character) {
    if (!IsValidCharacter(character)) return -1;
    const CDynasty* dynasty = character->GetDynasty();
    // A null pointer and the null dynasty both count as no dynasty. The negative result matters
    // later: OnChatReceived hides the shield of a line whose identity is below 0.
    if (!dynasty || dynasty == GetNullDynasty() || !dynasty->HasCoatOfArms()) return -1;
    return dynasty->GetCoatOfArms().m_atlasSlot;
}

// The name of the character's primary title (or his employer's); empty without one.
std::string TitleNameOf(const CCharacter* character) {
    if (!IsValidCharacter(character)) return std::string();
    const CLandedTitle* title = character->GetPrimaryOrEmployerTitle();
    if (!title || title == GetNullLandedTitle()) return std::string();
    return title->GetName();
}

// Null for a null entry, for one without a `shield` child and for a shield that is no CButton, so
// test the result before using it as a button.
CButton* ShieldOf(const CFixedWindow* entry) {
    return entry ? dynamic_cast<CButton*>(entry->FindChild("shield")) : nullptr;
}

// The x and y of the position type of the name (0, 0 without one).
void PositionOf(const CGui& gui, const char* name, int32_t& x, int32_t& y) {
    const auto* type = dynamic_cast<const CPositionType*>(gui.GetType(name));
    x = type ? type->GetX() : 0;
    y = type ? type->GetY() : 0;
}

void ShowStrikeOut(CFixedWindow* entry, bool shown) {
    CGuiElement* strike = entry ? entry->FindChild("minishield_strikeout") : nullptr;
    if (!strike) return;
    if (shown) {
        strike->Show();
    } else {
        strike->Hide();
    }
}

}  // namespace

// Moves the relay from the old buffer to the new one, so that it does not go on listening to both.
// The old buffer must still be alive, because RemoveListener is called on it. Null only detaches;
// the relay itself is kept, as the chat window's edit box uses the same one.
void CGameIdler::SetChat(CChatBuffer* chat) {
    if (m_chat && m_chatRelay) m_chat->RemoveListener(m_chatRelay.get());
    m_chat = chat;
    if (!m_chat) return;
    if (!m_chatRelay) m_chatRelay = std::make_unique<CChatRelay>(*this);
    m_chat->AddListener(m_chatRelay.get());
}

// Takes ownership. The window held before is destroyed, and null just drops it.
void CGameIdler::SetPlayerLostWindow(std::unique_ptr<CPlayerLostWindow> window) {
    m_playerLostWindow = std::move(window);
}

// ---- The chat window ----

namespace {

// Goes from the main window through `toolpane` to `chat_window` and gives null as soon as one step
// is missing. The callers look it up each time instead of keeping a pointer.
CFixedWindow* FindChatWindow(CMainInterface* main) {
    CFixedWindow* window = main ? main->GetMainWindow() : nullptr;
    CGuiWindow* toolpane = window ? window->FindSubWindow("toolpane") : nullptr;
    return toolpane ? dynamic_cast<CFixedWindow*>(toolpane->FindSubWindow("chat_window")) : nullptr;
}

}  // namespace

bool CGameIdler::IsChatWindowShown() const {
    const CFixedWindow* window = FindChatWindow(m_mainInterface.get());
    return window && window->IsShown();
}

// Does nothing in single player. Otherwise each call throws the old entries away and builds new
// ones from the host's current players, taking the shields from their recipient flags.
void CGameIdler::OpenChatWindow() {
    if (!m_multiplayer) return;
    CGui* gui = GetGui();
    CFixedWindow* window = FindChatWindow(m_mainInterface.get());
    if (!window || !gui) return;
    for (CFixedWindow* entry : m_chatEntries) {
        // Detached from the window first and closed second; the vector is cleared after the walk,
        // so no closed entry stays in it.
        window->RemoveElement(entry);
        entry->Close();
    }
    m_chatEntries.clear();
    const std::vector<SPlayerRecord> players = m_host.GetPlayers();
    // Four players still get the long entries with their own step; a fifth switches the whole list
    // to the short type and the other step.
    const bool shortEntries = players.size() > 4;
    const char* type = shortEntries ? "short_player_entry" : "player_entry";
    int32_t x = 0, y = 0, stepX = 0, stepY = 0;
    PositionOf(*gui, shortEntries ? "chat_shield_offset" : "chat_shield_offset_long", stepX, stepY);
    PositionOf(*gui, "chat_shield_start", x, y);
    // Without the type there are no entries, but the window still opens. SendChat then compares 0
    // recipients with 0 entries and speaks to everybody.
    if (gui->GetType(type)) {
        for (const SPlayerRecord& player : players) {
            CFixedWindow* entry = gui->CreateWindow(type, window->GetSceneNode());
            // Stopping here keeps the entries matched to the first players by index. Skipping just
            // this player would shift the later entries onto the wrong ones.
            if (!entry) break;
            if (CGuiElement* name = entry->FindChild("name")) {
                if (auto* button = dynamic_cast<CWindowButton*>(name)) button->SetText(player.name);
            }
            if (CButton* shield = ShieldOf(entry)) {
                if (player.recipient) {
                    shield->Uncheck();
                } else {
                    shield->Check();
                }
            }
            ShowStrikeOut(entry, !player.recipient);
            entry->SetPosition(PackGuiPoint(x, y));
            window->AddElement("player_" + std::to_string(player.machineId), entry);
            entry->SetViewName(CHAT_SCOPE);
            m_chatEntries.push_back(entry);
            // Entry n stands n steps from the start: with a start of (10, 5) and a step of (40, 0)
            // the third one is at (90, 5).
            x += stepX;
            y += stepY;
        }
    }
    if (auto* edit = dynamic_cast<CEditBox*>(window->FindChild("chat_message"))) {
        if (!m_chatRelay) m_chatRelay = std::make_unique<CChatRelay>(*this);
        // Removed before it is added, so that opening the window again does not leave the relay
        // registered twice.
        edit->GetTextEdit().RemoveListener(m_chatRelay.get());
        edit->GetTextEdit().AddListener(m_chatRelay.get());
        // The lock taken here is given back by CloseChatWindow through UnlockFocus.
        edit->RequestFocusLocked();
    }
    window->SetViewName(CHAT_SCOPE);
    window->Show();
    // Once the window has been shown, the strike-out of each entry with an unchecked shield is
    // hidden again; the others stay as the loop above set them.
    for (CFixedWindow* entry : m_chatEntries) {
        const CButton* shield = ShieldOf(entry);
        if (shield && !shield->IsChecked()) ShowStrikeOut(entry, false);
    }
}

// Only hides the window. The entries and their shields stay until the next OpenChatWindow replaces
// them.
void CGameIdler::CloseChatWindow() {
    CFixedWindow* window = FindChatWindow(m_mainInterface.get());
    if (!window) return;
    if (CGuiElement* edit = window->FindChild("chat_message")) edit->UnlockFocus();
    window->Hide();
}

// ---- The selections (the n-th entry with the n-th player, to the end of the shorter list) ----

namespace {

// Asks `choose` once per pair and writes the answer to both the shield and the host's recipient
// flag, so the two agree. An entry without a shield still gets its flag set.
template <class Choose>
void SelectPlayers(const std::vector<CFixedWindow*>& entries, const std::vector<SPlayerRecord>& players,
                   CGameIdlerHost& host, Choose choose) {
    const size_t count = std::min(entries.size(), players.size());
    for (size_t i = 0; i < count; ++i) {
        CButton* shield = ShieldOf(entries[i]);
        const bool recipient = choose(i, players[i], shield);
        if (shield) {
            if (recipient) {
                shield->Uncheck();
            } else {
                shield->Check();
            }
        }
        host.SetChatRecipient(i, recipient);
    }
}

}  // namespace

namespace {

// The local player himself, and every player whose character's relation with him passes the test.
template <class Test>
auto ByRelation(CCharacter* me, Test test) {
    // Captures by value, because the lambda is called after ByRelation has returned. A missing
    // relation counts as a failed test, so that player is left out.
    return [me, test](size_t, const SPlayerRecord& player, CButton*) {
        if (player.character == me) return true;
        const CDiplomaticRelation* relation =
            IsValidCharacter(me) ? me->GetRelationWith(player.character) : nullptr;
        return relation && test(*relation);
    };
}

}  // namespace

// Replaces the selection instead of adding to it: a player picked by hand before is left out again
// unless he is an ally or the local player.
void CGameIdler::OnChatAllies() {
    SelectPlayers(m_chatEntries, m_host.GetPlayers(), m_host,
                  ByRelation(m_host.GetPlayerCharacter(),
                             [](const CDiplomaticRelation& relation) { return relation.IsAlliance(); }));
}

void CGameIdler::OnChatEnemies() {
    SelectPlayers(m_chatEntries, m_host.GetPlayers(), m_host,
                  ByRelation(m_host.GetPlayerCharacter(),
                             [](const CDiplomaticRelation& relation) { return relation.HasWar(); }));
}

void CGameIdler::OnChatAll() {
    SelectPlayers(m_chatEntries, m_host.GetPlayers(), m_host,
                  [](size_t, const SPlayerRecord&, CButton*) { return true; });
}

void CGameIdler::OnChatNone() {
    SelectPlayers(m_chatEntries, m_host.GetPlayers(), m_host,
                  [](size_t, const SPlayerRecord&, CButton*) { return false; });
}

void CGameIdler::OnChatNameClicked(CGuiElement* element) {
    const std::vector<SPlayerRecord> players = m_host.GetPlayers();
    const size_t count = std::min(m_chatEntries.size(), players.size());
    for (size_t i = 0; i < count; ++i) {
        // The null test matters: an entry without a `name` child would otherwise match a null
        // element.
        if (!element || m_chatEntries[i]->FindChild("name") != element) continue;
        CButton* shield = ShieldOf(m_chatEntries[i]);
        if (!shield) return;
        // The old checked state doubles as the new recipient flag: a checked shield (left out) is
        // unchecked and the player becomes a recipient, and the other way round.
        const bool wasLeftOut = shield->IsChecked();
        if (wasLeftOut) {
            shield->Uncheck();
        } else {
            shield->Check();
        }
        m_host.SetChatRecipient(i, wasLeftOut);
        return;
    }
}

// Is not told which shield was clicked, so it copies the state of every paired shield to its
// strike-out and to the host. Unlike OnChatNameClicked it changes no shield. An entry without one
// counts as a recipient.
void CGameIdler::OnChatShieldClicked() {
    const std::vector<SPlayerRecord> players = m_host.GetPlayers();
    const size_t count = std::min(m_chatEntries.size(), players.size());
    for (size_t i = 0; i < count; ++i) {
        const CButton* shield = ShieldOf(m_chatEntries[i]);
        const bool leftOut = shield && shield->IsChecked();
        ShowStrikeOut(m_chatEntries[i], leftOut);
        m_host.SetChatRecipient(i, !leftOut);
    }
}

// ---- Sending and receiving ----

namespace {

CCountryChat MakeLine(CGameIdlerHost& host, const std::string& text, const CStringList& recipients,
                      bool toAll) {
    const CCharacter* me = host.GetPlayerCharacter();
    return CCountryChat(IdentityOf(me), TitleNameOf(me), text, host.GetLocalPlayerName(), recipients, toAll);
}

}  // namespace

void CGameIdler::SendChat() {
    CFixedWindow* window = FindChatWindow(m_mainInterface.get());
    auto* edit = window ? dynamic_cast<CEditBox*>(window->FindChild("chat_message")) : nullptr;
    if (!edit) return;
    const std::string text = edit->GetText();
    // Only the test uses the trimmed text; a line " hi " is sent with its blanks. A blank line
    // closes the window, while a sent one leaves it open.
    if (Trimmed(text).empty()) {
        CloseChatWindow();
        return;
    }
    CStringList recipients;
    size_t count = 0;
    const std::vector<SPlayerRecord> players = m_host.GetPlayers();
    // With 3 entries and only 2 players left, `count` reaches 2 at most, so `toAll` stays false
    // and the line goes out by names.
    const size_t common = std::min(m_chatEntries.size(), players.size());
    for (size_t i = 0; i < common; ++i) {
        const CButton* shield = ShieldOf(m_chatEntries[i]);
        if (shield && shield->IsChecked()) continue;
        recipients.AddTail(players[i].name);
        ++count;
    }
    // A single-player screen or one without entries speaks to everybody.
    const bool toAll = count >= m_chatEntries.size();
    m_host.PlayInterfaceSound("chat_sent");
    // The line is posted as a command and not added to m_chatLines here; that list grows in
    // OnChatReceived.
    if (m_chat) m_host.PostCommand(new CChatMessage(MakeLine(m_host, text, recipients, toAll), m_chat));
    edit->SetText(std::string());
}

// The recipient list stays empty and the line is marked for everybody, so the shields of the chat
// window have no influence on a note.
void CGameIdler::PostChatNote(const std::string& text) {
    if (!m_chat) return;
    m_host.PostCommand(new CChatMessage(MakeLine(m_host, text, CStringList(), true), m_chat));
}

// Filters by player name: a personal line is shown when it is for all, when the local player sent
// it, or when he is among its recipients. Any other kind of record is shown without a test.
void CGameIdler::OnChatReceived(const CChatRecord& line) {
    const std::string me = m_host.GetLocalPlayerName();
    const auto* personal = dynamic_cast<const CPersonalMessage*>(&line);
    bool shown = !personal || personal->IsToAll() || personal->GetUser() == me;
    if (personal && !shown) {
        for (const CStringList::Node* node = personal->GetRecipients().GetHead(); node;
             node = node->GetNext())
            if (node->GetValue() == me) shown = true;
    }
    if (!shown) return;
    const std::string text = line.GetText();
    // The text is kept even when no row can be made for it, so m_chatLines may be longer than
    // m_chatLineWindows.
    m_chatLines.push_back(text);
    CGui* gui = GetGui();
    if (gui && m_chatList && gui->GetType("chat_entry")) {
        if (CFixedWindow* entry = gui->CreateWindow("chat_entry", m_chatList->GetSceneNode())) {
            if (auto* box = dynamic_cast<CInstantTextBox*>(entry->FindChild("text")))
                box->SetText(text, true);
            // The literal is split after \xA7 because a hex escape swallows every hex digit that
            // follows, and "b" is one.
            if (auto* box = dynamic_cast<CInstantTextBox*>(entry->FindChild("text_shadow")))
                box->SetText(
                    "\xA7"
                    "b" +
                        text +
                        "\xA7"
                        "W",
                    true);
            const auto* country = dynamic_cast<const CCountryChat*>(&line);
            if (CGuiElement* shield = entry->FindChild("shield")) {
                if (!country || country->GetIdentity() < 0) shield->Hide();
            }
            m_chatList->AddElement("chat_line", entry);
            entry->Show();
            m_chatLineWindows.push_back(entry);
        }
    }
    // The newest line stands at the bottom of the list.
    if (!m_chatLineWindows.empty()) {
        // The height is the upper half of the packed size, and the first row's height serves for
        // all. In a list 100 high, three rows of 20 stand at 40, 60 and 80, oldest first; a sixth
        // row would push the oldest to -20.
        const uint32_t height = m_chatLineWindows.front()->GetSize() >> 16;
        const int32_t rows = static_cast<int32_t>(m_chatLineWindows.size());
        const int32_t listHeight = m_chatList ? static_cast<int32_t>(m_chatList->GetSize() >> 16) : 0;
        for (int32_t i = 0; i < rows; ++i)
            m_chatLineWindows[static_cast<size_t>(i)]->SetPosition(
                PackGuiPoint(0, listHeight - (rows - i) * static_cast<int32_t>(height)));
    }
    if (m_chatList) m_chatList->Show();
    CTextParameterList parameters;
    parameters.Append("TEXT", text);
    parameters.Append("NAME", personal ? personal->GetUser() : std::string());
    RaiseMessage("CHATMESSAGE", parameters, m_host.GetPlayerCharacter(), nullptr, nullptr);
    // One time serves the whole list, so a new line restarts the wait for the older ones too.
    m_lastChatChange = m_clock.GetTime();
}

// Takes away one line per call at most. Each removal restarts the wait, so old lines go one after
// the other; only a list above MAX_CHAT_LINES loses its oldest line without waiting.
void CGameIdler::ExpireChatLines() {
    const double now = m_clock.GetTime();
    if (m_chatLines.empty()) {
        m_lastChatChange = now;
        return;
    }
    const bool over = static_cast<int32_t>(m_chatLines.size()) > MAX_CHAT_LINES;
    // The cast cuts the fraction off: after 10.9 seconds the value is 10 and the line stays, and
    // it goes once 11 full seconds have passed.
    if (!over && static_cast<int32_t>(now - m_lastChatChange) <= CHAT_LINE_SECONDS) return;
    m_chatLines.erase(m_chatLines.begin());
    if (!m_chatLineWindows.empty()) {
        CFixedWindow* oldest = m_chatLineWindows.front();
        m_chatLineWindows.erase(m_chatLineWindows.begin());
        CGui* gui = GetGui();
        // The pointer has already left the vector and is used only while the GUI still counts the
        // row as live.
        if (gui && gui->IsLive(oldest)) {
            if (m_chatList) m_chatList->RemoveElement(oldest);
            oldest->Close();
        }
    }
    m_lastChatChange = now;
}

CTooltip CGameIdler::GetChatShieldTooltip(const CGuiElement* element) const {
    CTooltip tooltip;
    const std::vector<SPlayerRecord> players = m_host.GetPlayers();
    const size_t count = std::min(m_chatEntries.size(), players.size());
    for (size_t i = 0; i < count; ++i) {
        // Finds the player by the index of the entry that owns the shield. The null test keeps an
        // entry without a shield from matching a null element.
        if (!element || ShieldOf(m_chatEntries[i]) != element) continue;
        tooltip.GetTitle() = players[i].name + "(" + TitleNameOf(players[i].character) + ")";
        break;
    }
    return tooltip;
}
