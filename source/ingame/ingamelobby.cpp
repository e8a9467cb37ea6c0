// CInGameLobby: the players' rows, the status and chat lines, arrivals, departures and kicks, the host's
// start and a client's search for the host.
#include "source/ingame/ingamelobby.h"

#include <algorithm>
#include <map>
#include <ostream>

#include "brennagardlib/core/clock.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/gfxtypes/textwrap.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/sceneobject.h"
#include "brennagardlib/gui/clickableelement.h"
#include "brennagardlib/gui/editbox.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/icon.h"
#include "brennagardlib/gui/instanttextbox.h"
#include "brennagardlib/gui/listboxelement.h"
#include "brennagardlib/gui/textedit.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/script/chatrecord.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/session/session.h"

namespace {

// Runs the waiting room before a network game: a row per player, a chat and status log, and a
// start button for the host. m_missing holds the names still awaited: AddEntry puts a name in,
// PlayerArrived takes it out, PlayerLeft puts it back, and Update enables the start button only
// while it is empty. The constructor either borrows the game's running session or makes one in
// m_ownSession, which passes to m_host when the lobby hosts or finds a host. Arrivals, removals,
// chat and the start are posted as commands through m_host.
const char* const SOURCE = "ingamelobby";
// The host's machine id: the host numbers the machines that join from 2 on.
constexpr int32_t HOST_MACHINE_ID = 1;

// The click slot is used because its handler receives the element, which OnKickClicked needs to
// tell the rows' buttons apart.
CMemberCallback<CInGameLobby>::Handlers ClickHandler(void (CInGameLobby::*handler)(CGuiElement*)) {
    CMemberCallback<CInGameLobby>::Handlers handlers;
    handlers.onClick = handler;
    return handlers;
}

// Callers pass __LINE__, so the log names the place of the call and not this helper.
CLogStream GameLog(int line) { return Log(SOURCE, line, LOGCAT_GAME); }

}  // namespace

CInGameLobbyHandler::~CInGameLobbyHandler() = default;
CInGameLobbyHost::~CInGameLobbyHost() = default;

// Enter in "lobby_chat_edit" sends the line.
class CInGameLobby::CEnterRelay : public CTextEditListener {
public:
    // The lobby owns its relay through m_enterRelay, so the reference holds as long as the relay
    // does.
    explicit CEnterRelay(CInGameLobby& lobby) : m_lobby(lobby) {}
    void OnEnter() override { m_lobby.OnChatEntered(); }

private:
    CInGameLobby& m_lobby;
};

// ---- CInGameLobbyEntry ----

CInGameLobbyEntry::CInGameLobbyEntry(CGui* gui, const SLobbyPlayer& player, bool kickHidden)
    : CGuiEntry(gui, WINDOW_TYPE), m_player(player), m_kickHidden(kickHidden) {}

CGuiElement* CInGameLobbyEntry::Find(const std::string& name) const {
    CFixedWindow* window = GetWindow();
    if (!window) return nullptr;
    if (CGuiElement* child = window->FindChild(name)) return child;
    return window->GetIcon(name);
}

void CInGameLobbyEntry::Show() {
    // The base call comes first: hiding the kick button afterwards keeps it hidden whatever that
    // call shows.
    CGuiEntry::Show();
    if (m_kickHidden) {
        if (CGuiElement* kick = Find("button_kick")) kick->Hide();
    }
}

// ---- CInGameLobby ----

CInGameLobby::CInGameLobby(CInGameLobbyHost& host, CGui* gui, const std::string& playerName,
                           const CSessionInfo& session, CChatBuffer* chat)
    : CIdHolder(INGAME_LOBBY_ID),
      m_host(host),
      m_gui(gui),
      m_chat(chat),
      m_playerName(playerName),
      m_sessionInfo(session),
      m_kickCallback(this, ClickHandler(&CInGameLobby::OnKickClicked)),
      m_startCallback(this, ClickHandler(&CInGameLobby::OnStartClicked)),
      m_backCallback(this, ClickHandler(&CInGameLobby::OnBackClicked)),
      m_enterRelay(std::make_unique<CEnterRelay>(*this)) {
    // Without a GUI m_window stays null; Find then returns null and the steps that need an element
    // are skipped, while players and session are still handled.
    if (m_gui) m_window = m_gui->CreateTopWindow(WINDOW_TYPE);
    // A game whose machines met in the game setup carries on over that session: every machine is
    // connected already and arrives at once. Otherwise the lobby opens the game's own session.
    CSession* current = m_host.GetSession();
    const int32_t state = current ? current->GetState() : SESSION_STATE_NOT_CONNECTED;
    const bool network = current && current->GetMode() != SESSION_MODE_SINGLE_PLAYER;
    // A client joined through the game setup holds a machine id from the host (its own is 1 before).
    const bool joined =
        network && (current->IsHost() || (current->GetMachineId() > 1 && state != SESSION_STATE_REFUSED &&
                                          state != SESSION_STATE_DROPPED && state != SESSION_STATE_BANNED &&
                                          state != SESSION_STATE_CHECKSUM_DIFFERS));
    GameLog(__LINE__) << "The game's session: mode " << (current ? current->GetMode() : -1) << ", state "
                      << state << (joined ? ", joined" : ", not joined") << std::endl;
    if (joined) {
        // Borrowed: m_ownSession stays empty, and later code tests it to tell a carried-over
        // session from one the lobby made.
        m_session = current;
    } else {
        m_sessionInfo.SetPort(SESSION_PORT);
        m_sessionInfo.SetSessionName(SESSION_NAME);
        m_ownSession.reset(MakeSession());
        m_session = m_ownSession.get();
    }
    if (m_chat) m_chat->AddListener(this);
    // Needs m_session to be set, since AddEntry asks IsHost whether a row may show its kick
    // button.
    AddNewPlayers();
    if (m_retryClock) m_retryClock->Start();
    if (CEditBox* edit = dynamic_cast<CEditBox*>(Find("lobby_chat_edit")))
        edit->GetTextEdit().AddListener(m_enterRelay.get());
    // Each way in registers the lobby with the session once: here for a session of its own, on the
    // next line for a joined client, and further down for a host that carries its session over.
    if (m_ownSession) m_session->AddListener(this);
    if (joined && !IsHost()) m_session->AddListener(this);
    if (IsHost()) {
        if (m_ownSession) {
            m_session->Connect(0);
            // The lobby gives up ownership here, while m_session goes on pointing at the same
            // session.
            m_host.SetSession(m_ownSession.release());
        } else {
            m_session->AddListener(this);
        }
        m_host.PostCommand(m_host.MakePlayerConnected(m_playerName, m_session->GetMachineId(), true, this));
        GameLog(__LINE__) << "constr: Local player is " << Describe() << std::endl;
        if (auto* start = dynamic_cast<CGuiIconElement*>(Find("start_button")))
            start->AddCallback(&m_startCallback);
        AddStatus("WAITING_FOR_PLAYERS");
    } else if (joined) {
        // The host arrived in its own lobby before this machine came (that arrival ran here with the
        // commands the host sent on joining, before there was a lobby to hear it): its row is here.
        // Mended: the host's row stayed missing on a joined machine, its shield greyed out.
        std::vector<std::string> hosts;
        // The names are copied out first, because PlayerArrived may add to m_entries, which would
        // invalidate a loop running over it.
        for (const CInGameLobbyEntry* entry : m_entries) {
            const SLobbyPlayer& player = entry->GetPlayer();
            if (player.machineId == HOST_MACHINE_ID && IsMissing(player.name)) hosts.push_back(player.name);
        }
        for (const std::string& name : hosts) PlayerArrived(name, HOST_MACHINE_ID);
        // Already connected through the game setup: this machine arrives now.
        m_host.PostCommand(m_host.MakePlayerConnected(m_playerName, m_session->GetMachineId(), true, this));
        AddStatus("CONNECTED");
        // Keeps Update from calling LookForHost, as the host is known already.
        m_done = true;
    } else {
        AddStatus("CONNECTING");
    }
    if (auto* back = dynamic_cast<CGuiIconElement*>(Find("back_button"))) back->AddCallback(&m_backCallback);
}

CInGameLobby::~CInGameLobby() {
    // Rows made without a list to hold them (no window) are the lobby's own.
    for (CInGameLobbyEntry* entry : m_unlisted) delete entry;
    m_unlisted.clear();
    // Only a session still alive hears of it: leaving to the menus replaces the game's session before
    // the screen (and this lobby) goes. Mended: the back button of a banned machine crashed here.
    if (m_session && (m_session == m_ownSession.get() || m_session == m_host.GetSession()))
        m_session->RemoveListener(this);
    // Close has already taken the lobby off the chat when m_closed is set.
    if (m_chat && !m_closed) m_chat->RemoveListener(this);
    // The edit box was given a pointer to the relay, which is destroyed with this object, so it is
    // taken off before the window closes.
    if (CEditBox* edit = dynamic_cast<CEditBox*>(Find("lobby_chat_edit")))
        edit->GetTextEdit().RemoveListener(m_enterRelay.get());
    m_missing.Clear();
    // The rows belong to the window's lists, which the GUI closes with the window.
    if (m_window && m_gui && m_gui->IsLive(m_window)) m_window->Close();
}

// The caller owns the returned session; both callers put it straight into m_ownSession.
CSession* CInGameLobby::MakeSession() const {
    auto* session = new CSession(m_sessionInfo, SESSION_NAME);
    session->SetChecksum(m_host.GetChecksum());
    return session;
}

bool CInGameLobby::IsHost() const { return m_session && m_session->IsHost(); }

std::string CInGameLobby::Describe() const {
    return m_playerName + " session id is " + std::to_string(m_session ? m_session->GetMachineId() : -1);
}

// IsLive guards against a window the GUI has already destroyed: a stale m_window gives null here
// instead of being used. Children are looked up before icons.
CGuiElement* CInGameLobby::Find(const std::string& name) const {
    if (!m_window || !m_gui || !m_gui->IsLive(m_window)) return nullptr;
    if (CGuiElement* child = m_window->FindChild(name)) return child;
    return m_window->GetIcon(name);
}

void CInGameLobby::AddNewPlayers() {
    // Every record has its row: a name the game lists more often than the lobby shows it gets more.
    std::map<std::string, int32_t> seen;
    for (const SLobbyPlayer& player : m_host.GetPlayers()) {
        // Counts how often the name has come up so far. If the game lists P1 twice and the lobby
        // has one row for it, the first P1 finds 1 row for 1 and adds nothing; the second finds 1
        // row for 2 and adds one.
        const int32_t nth = ++seen[player.name];
        const auto rows = std::count_if(
            m_entries.begin(), m_entries.end(),
            [&](const CInGameLobbyEntry* entry) { return entry->GetPlayer().name == player.name; });
        if (rows < nth) AddEntry(player);
    }
}

void CInGameLobby::AddEntry(const SLobbyPlayer& player) {
    // Every new row starts as awaited, the local player's included. The name is pushed even when
    // it is there already, so two rows of one name leave two entries.
    m_missing.PushBack(player.name);
    // Only the host sees kick buttons, and none on his own row.
    const bool kickHidden = !IsHost() || player.name == m_playerName;
    auto* entry = new CInGameLobbyEntry(m_gui, player, kickHidden);
    m_entries.push_back(entry);
    if (auto* name = dynamic_cast<CInstantTextBox*>(entry->Find("name"))) name->SetText(player.name);
    CGuiElement* shield = entry->Find("player_shield");
    m_host.ShowShield(shield, m_host.GetShieldSlot(player.characterId));
    // A disabled shield marks a player who is awaited; PlayerArrived enables it and PlayerLeft
    // disables it again.
    if (auto* shieldButton = dynamic_cast<CClickableElement*>(shield)) shieldButton->Disable();
    if (auto* kick = dynamic_cast<CGuiIconElement*>(entry->Find("button_kick")))
        kick->AddCallback(&m_kickCallback);
    auto* list = dynamic_cast<CListBoxElement*>(Find("multiplayer_list"));
    if (list) {
        // A row in the list goes with the window; one without a list goes to m_unlisted, which the
        // destructor deletes. RemovePlayer relies on this split.
        list->AddItem(entry, true);
        entry->Show();
    } else {
        m_unlisted.push_back(entry);
    }
    GameLog(__LINE__) << "Adding player " << player.name << " to list" << std::endl;
    // A new clock with every row, so a client's wait before its next search starts over when a
    // player is added.
    m_retryClock.reset(m_host.CreateClock());
    if (m_retryClock) m_retryClock->Start();
}

bool CInGameLobby::IsMissing(const std::string& name) const { return m_missing.Find(name) != nullptr; }

void CInGameLobby::RemoveMissing(const std::string& name) {
    // Repeats until Remove finds nothing, because AddEntry can push a name twice: with P1 in the
    // list twice, a single removal would leave it awaited and the start button disabled.
    while (m_missing.Remove(name)) {
    }
}

void CInGameLobby::Show() {
    if (!m_window) return;
    m_window->Show();
    if (CGuiElement* background = Find("background")) background->Show();
    m_window->BringToFront();
    if (CGuiElement* edit = Find("lobby_chat_edit")) edit->RequestFocus();
    // Goes through each row's own Show, which hides the kick button again where it must not
    // appear.
    for (CInGameLobbyEntry* entry : m_entries) entry->Show();
    if (!IsHost()) {
        if (CGuiElement* start = Find("start_button")) start->Hide();
    }
}

void CInGameLobby::Hide() {
    if (!m_window || !m_gui || !m_gui->IsLive(m_window)) return;
    m_window->Hide();
    if (CGuiElement* background = Find("background")) background->Hide();
}

void CInGameLobby::Close() {
    if (m_closed) return;
    GameLog(__LINE__) << "The lobby closes: the game runs" << std::endl;
    // From here Update and session events return at once, a start click is refused, and the
    // destructor knows that the chat listener is gone. The window itself is not closed.
    m_closed = true;
    if (m_chat) m_chat->RemoveListener(this);
    if (m_session) m_session->RemoveListener(this);
}

void CInGameLobby::Update() {
    if (m_closed) return;
    // Over the screen's other windows while it waits: some are made after the lobby, and some raise
    // themselves as they change (the message log did at every line, and stood over the back button).
    if (m_window && m_window->IsShown()) {
        // The last child of the parent stands in front, so the window is raised only when
        // something came after it. Without a parent that cannot be told, and it is raised anyway.
        const CSceneObject* node = m_window->GetSceneNode();
        const CSceneObject* parent = node ? node->GetParent() : nullptr;
        if (!parent || parent->GetLastChild() != node) m_window->BringToFront();
    }
    // Only a client that is not done searches, and only once the clock has passed RETRY_SECONDS. A
    // connection or a ban sets m_done and ends the tries.
    if (!IsHost() && !m_done && m_retryClock && m_retryClock->GetTime() > RETRY_SECONDS) LookForHost();
    // Checked at every Update, so the button follows m_missing wherever that changes; Enable and
    // Disable are called only when the state differs.
    auto* start = dynamic_cast<CClickableElement*>(Find("start_button"));
    if (!start) return;
    if (!IsHost()) {
        start->Hide();
    } else if (m_missing.IsEmpty() && start->IsDisabled()) {
        start->Enable();
    } else if (!m_missing.IsEmpty() && !start->IsDisabled()) {
        start->Disable();
    }
}

void CInGameLobby::LookForHost() {
    m_retryClock->Reset();
    if (!m_ownSession) return;
    const int32_t answer = m_session->FindHost(RETRY_SECONDS);
    AddStatus("LOOKING_FOR_HOST");
    // Any other answer leaves m_ownSession in place, and the next try searches with the same
    // session. A differing checksum counts as not found, even with answer 6.
    if (answer == 6 && m_session->GetState() != SESSION_STATE_CHECKSUM_DIFFERS) {
        // Ownership passes before connecting; the branches below still reach the session through
        // m_session.
        m_host.SetSession(m_ownSession.release());
        AddStatus("CONNECTING");
        if (m_session->Connect(0) && m_session->GetState() != SESSION_STATE_BANNED) {
            m_session->Resynch();
            GameLog(__LINE__) << "ConSucsess: Session id is " << m_session->GetMachineId() << std::endl;
            m_host.PostCommand(
                m_host.MakePlayerConnected(m_playerName, m_session->GetMachineId(), true, this));
            AddStatus("CONNECTED");
            m_done = true;
        } else if (m_session->GetState() == SESSION_STATE_BANNED) {
            AddStatus("BANNED");
            // A ban ends the search, while a refusal in the branch below leaves m_done false so
            // that another try follows.
            m_done = true;
        } else {
            // Refused: a local session stands in, and the next try gets a session of its own.
            m_session->RemoveListener(this);
            // The refused session is let go of before ReplaceWithLocalSession puts another in its
            // place. After that call m_session is not used until it points at the new one.
            m_session->Disconnect(3000);
            m_host.ReplaceWithLocalSession("InitialSession");
            // Fills m_ownSession again; while it is empty LookForHost returns without searching.
            m_ownSession.reset(MakeSession());
            m_session = m_ownSession.get();
            m_session->AddListener(this);
        }
    }
    m_retryClock->Start();
}

void CInGameLobby::OnSessionEvent(int32_t event) {
    if (m_closed || !m_session) return;
    if (event == SESSION_EVENT_MACHINES_LOST) {
        std::vector<int32_t> lost;
        m_session->TakeDepartedMachines(lost);
        for (const int32_t id : lost) {
            for (const SLobbyPlayer& player : m_host.GetPlayers()) {
                // An id of -1 is skipped even where a player's record holds the same value. The
                // break below stops at the first match, so one lost machine gives one status line
                // and at most one command.
                if (player.machineId != id || id == -1) continue;
                AddStatus("LOST_PLAYER");
                // Posted by the host alone: every machine hears of the loss once, in the game's order.
                if (IsHost()) m_host.PostCommand(m_host.MakePlayerConnected(player.name, id, false, this));
                break;
            }
        }
    } else if (event == SESSION_EVENT_SERVER_LOST) {
        AddStatus("SERVER_LOST");
        // Nobody is awaited once the server is gone. This does not bring up the start button, as
        // Update hides it on a machine that is not the host.
        m_missing.Clear();
    } else if (event == SESSION_EVENT_DROPPED) {
        AddStatus("BANNED");
        m_session->Disconnect(3000);
    }
}

void CInGameLobby::PlayerArrived(const std::string& name, int32_t machineId) {
    GameLog(__LINE__) << "Player arrived " << name << " " << machineId << " arrived" << std::endl;
    GameLog(__LINE__) << "PlrArrived: Local player is " << Describe() << std::endl;
    // Players the game took in after the lobby opened (a joiner's addplayer came first) get their rows.
    AddNewPlayers();
    // Not missing covers two cases: a name without a row, and a player who has arrived before. In
    // both the host bans and kicks the machine, unless it is its own.
    if (!IsMissing(name)) {
        GameLog(__LINE__) << "Not valid player " << name << " " << machineId << " arrived" << std::endl;
        if (IsHost() && m_session && machineId != m_session->GetMachineId()) {
            m_session->BanMachine(machineId);
            m_session->KickMachine(machineId);
        }
    } else {
        // There is no break: every row of this name gets the machine id and an enabled shield,
        // since all entries of the name leave m_missing together.
        for (CInGameLobbyEntry* entry : m_entries) {
            if (entry->GetPlayer().name != name) continue;
            GameLog(__LINE__) << "Found " << name << std::endl;
            entry->GetPlayer().machineId = machineId;
            RemoveMissing(name);
            // True for the arrival of this very machine; only then is the player's character taken
            // over here.
            if (m_session && machineId == m_session->GetMachineId()) {
                m_host.TakePlayerCharacter(name);
                GameLog(__LINE__) << "PlrArrived2: Local player is " << m_host.GetPlayerTitleName()
                                  << std::endl;
            }
            if (auto* shield = dynamic_cast<CClickableElement*>(entry->Find("player_shield")))
                shield->Enable();
        }
        m_host.AssignMachineId(name, machineId);
        // With P1 and P2 awaited, the arrival of P2 leaves P1 and says nothing; that of P1 then
        // empties the list and the line appears.
        if (m_missing.IsEmpty()) AddStatus("ALL_PLAYERS_HERE");
    }
    GameLog(__LINE__) << "PlrArrived3: Local player is " << Describe() << std::endl;
}

void CInGameLobby::PlayerLeft(const std::string& name, int32_t machineId) {
    GameLog(__LINE__) << "Player left " << name << " " << machineId << std::endl;
    GameLog(__LINE__) << "PlrLeft:Local player is " << Describe() << std::endl;
    // The loss itself was told once ("LOST_PLAYER"); the row only waits for the player again.
    for (CInGameLobbyEntry* entry : m_entries) {
        if (entry->GetPlayer().name != name) continue;
        GameLog(__LINE__) << "Found player " << name << std::endl;
        // Putting the name back makes Update disable the host's start button and lets
        // PlayerArrived accept the player again. The test keeps a second loss from adding it
        // twice.
        if (!IsMissing(name)) m_missing.PushBack(name);
        if (auto* shield = dynamic_cast<CClickableElement*>(entry->Find("player_shield"))) shield->Disable();
        break;
    }
}

void CInGameLobby::RemovePlayer(CInGameLobbyEntry& entry) {
    // A copy, because the row is given up below while the name and machine id are still needed for
    // the kick and the command.
    const SLobbyPlayer player = entry.GetPlayer();
    GameLog(__LINE__) << "Player removed " << player.name << " " << player.machineId << std::endl;
    GameLog(__LINE__) << "RemPlr: Local player is " << Describe() << std::endl;
    // Asked before the name is removed: kicking P2 as the last awaited player brings the line,
    // kicking someone who had arrived does not.
    const bool wasMissing = IsMissing(player.name);
    RemoveMissing(player.name);
    if (wasMissing && m_missing.IsEmpty()) AddStatus("ALL_PLAYERS_HERE");
    GameLog(__LINE__) << "Player " << player.name << " found" << std::endl;
    // Taken out before the row itself goes, so that no later loop over m_entries meets a dead
    // pointer.
    m_entries.erase(std::remove(m_entries.begin(), m_entries.end(), &entry), m_entries.end());
    auto* list = dynamic_cast<CListBoxElement*>(Find("multiplayer_list"));
    // The list removes a row that it holds; any other row is the lobby's own and is deleted here.
    if (list &&
        std::find(list->GetItems().begin(), list->GetItems().end(), &entry) != list->GetItems().end()) {
        list->RemoveItem(&entry, true);
    } else {
        m_unlisted.erase(std::remove(m_unlisted.begin(), m_unlisted.end(), &entry), m_unlisted.end());
        delete &entry;
    }
    // A negative id means there is no machine to ban, and the local machine is left out. The
    // remove command below is posted in either case.
    if (m_session && player.machineId >= 0 && player.machineId != m_session->GetMachineId()) {
        m_session->BanMachine(player.machineId);
        m_session->KickMachine(player.machineId);
    }
    m_host.PostCommand(m_host.MakeRemovePlayer(player.name, player.machineId));
    GameLog(__LINE__) << "RemPlr2: Local player is " << Describe() << std::endl;
}

void CInGameLobby::OnKickClicked(CGuiElement* button) {
    if (!IsHost()) return;
    for (CInGameLobbyEntry* entry : m_entries) {
        // The buttons share one name, so the clicked one is found by comparing pointers. The
        // return must follow RemovePlayer directly, because that erases from m_entries and
        // invalidates the loop's iterator.
        if (entry->Find("button_kick") == button) {
            RemovePlayer(*entry);
            return;
        }
    }
}

void CInGameLobby::OnStartClicked(CGuiElement* /*button*/) {
    // Tested again although Update disables the button, since a name can become missing between
    // two Updates.
    if (!IsHost() || !m_missing.IsEmpty() || m_closed) {
        GameLog(__LINE__) << "Start refused: " << (IsHost() ? "" : "not the host, ")
                          << (m_missing.IsEmpty() ? "" : "players missing, ") << (m_closed ? "closed" : "")
                          << std::endl;
        return;
    }
    GameLog(__LINE__) << "The host starts the game" << std::endl;
    m_host.PostCommand(m_host.MakeStartGame());
    // Session events stop here, while the chat listener stays until Close or the destructor.
    if (m_session) m_session->RemoveListener(this);
}

void CInGameLobby::OnBackClicked(CGuiElement* /*button*/) { m_host.LeaveGame(); }

void CInGameLobby::OnChatEntered() {
    auto* edit = dynamic_cast<CEditBox*>(Find("lobby_chat_edit"));
    if (!edit) return;
    // A line of blanks counts as empty: nothing is posted and the box keeps it. Other text goes
    // out without its outer blanks.
    const std::string text = TrimWhitespace(edit->GetText());
    if (text.empty()) return;
    m_host.PostCommand(m_host.MakeChatMessage(CStandardChatMessage(text, m_playerName), m_chat));
    edit->SetText(std::string());
}

// Status lines go straight into this machine's log and are not posted as commands, so each machine
// reports its own state.
void CInGameLobby::AddStatus(const std::string& key) {
    GameLog(__LINE__) << "Lobby status " << key << std::endl;
    AddChatText(CSystemMessage(LocalizeKey(key)));
}

void CInGameLobby::AddChatText(const CChatRecord& line) {
    GameLog(__LINE__) << "Onchat:Local player is " << Describe() << std::endl;
    // The lines as the row's text box wraps them, 10 pixels narrower than the box.
    std::vector<std::string> lines;
    const std::string text = line.GetText();
    GameLog(__LINE__) << "Lobby chat line: " << text << std::endl;
    auto* list = dynamic_cast<CListBoxElement*>(Find("chatlog"));
    CFontTypeBase* font = nullptr;
    int32_t width = 0;
    if (list) {
        // A throwaway row of the chat type, built only to read the font and width of its text box.
        // If a step fails, font stays null and the text is split at line breaks alone.
        CGuiEntry probe(m_gui, CHAT_TYPE);
        auto* box = probe.GetWindow()
                        ? dynamic_cast<CInstantTextBox*>(probe.GetWindow()->FindChild("messagelogtext"))
                        : nullptr;
        if (box && m_gui->GetGraphics()) {
            font = m_gui->GetGraphics()->GetFont(box->GetFontName());
            width = box->GetMaxWidth() - 10;
        }
    }
    if (font && width > 0) {
        for (CTextLine& wrapped : textwrap::WrapLines(text, width, font)) {
            // A wrapped line can still carry its line break; it is cut off because every line gets
            // a row of its own.
            if (!wrapped.m_text.empty() && wrapped.m_text.back() == '\n') wrapped.m_text.pop_back();
            lines.push_back(wrapped.m_text);
        }
    } else {
        // Splits at line breaks: a text of two parts gives two lines, one that ends in a break
        // gives an empty last line, and an empty text gives one empty line.
        std::string::size_type start = 0;
        while (true) {
            const auto end = text.find('\n', start);
            lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        // Only continuation lines get the prefix; the first keeps the text as it came.
        const std::string shown = i == 0 ? lines[i] : "\xA7W" + lines[i];
        // Kept even without a list, so the lines are there where no window exists.
        m_chatLines.push_back(shown);
        if (!list) continue;
        auto* row = new CGuiEntry(m_gui, CHAT_TYPE);
        if (auto* box = row->GetWindow()
                            ? dynamic_cast<CInstantTextBox*>(row->GetWindow()->FindChild("messagelogtext"))
                            : nullptr)
            box->SetText(shown);
        list->AddItem(row, false);
        row->Show();
        m_chatRows.push_back(row);
    }
    // Capped: a long wait with a busy chat must not grow the log (and its rows) without end.
    while (m_chatLines.size() > CHAT_LINE_LIMIT) m_chatLines.erase(m_chatLines.begin());
    // Rows are dropped from the front, oldest first, in step with m_chatLines. Each leaves the
    // list before its pointer is erased here.
    while (list && m_chatRows.size() > CHAT_LINE_LIMIT) {
        list->RemoveItem(m_chatRows.front(), false);
        m_chatRows.erase(m_chatRows.begin());
    }
    if (list) {
        // Laid out after all adding and removing, so that the scroll goes to the end of the final
        // list.
        list->Relayout();
        list->ScrollToEnd();
    }
}
