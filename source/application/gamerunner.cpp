// CGameRunner: the headless run of game days through the control commands and the session.
#include "source/application/gamerunner.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/list.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/platform/discpath.h"
#include "brennagardlib/platform/filesystem.h"
#include "brennagardlib/platform/window.h"
#include "brennagardlib/session/idler.h"
#include "brennagardlib/session/session.h"
#include "source/application/console.h"
#include "source/application/controlcommands.h"
#include "source/application/frontendscreen.h"
#include "source/application/gamestart.h"
#include "source/application/gamestate.h"
#include "source/application/gamestatefiles.h"
#include "source/application/ingamelobbyhost.h"
#include "source/application/lockstep.h"
#include "source/application/messagewatch.h"
#include "source/application/qz_application.h"
#include "source/application/runnersavetransfer.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/effects/eventmanager.h"
#include "source/frontend/gamesetup.h"
#include "source/history/historystart.h"
#include "source/ingame/savegamenames.h"
#include "source/map/province.h"
#include "source/military/rebelfaction.h"

namespace {

const char* const SOURCE = "gamerunner";

// The passes of the session's command lists after which commands that keep posting commands are left for
// the next day.
constexpr int MAX_COMMAND_PASSES = 100;

// The interface state of a headless run: no frames to draw, no input; it answers startgame by starting
// the game with every seat left to the computer.
class CHeadlessRunState : public CIdler, public CControlCommandHandler {
public:
    void Update(bool) override {}
    void Init() override {}
    void Deactivate() override {}
    void QueueInputEvent(const CInputEvent&) override {}

    void OnStartGameCommand() override {
        if (CGameState* state = GetGameState()) StartGameWorld(*state);
    }
    // The month's autosave decision, as the in-game screen makes it; the runner writes the save after
    // the day.
    void OnNewMonth() override {
        const CGameState* state = GetGameState();
        const CGameSettings* settings = CGameSettings::GetInstance();
        if (!state || !settings) return;
        const CDate date = state->GetDate();
        if (IsAutosaveDue(settings->GetAutosave(), date.GetMonth(), date.GetYear())) m_autosaveDue = true;
    }
    // True once when an automatic save became due since the last call.
    bool TakeAutosaveDue() {
        const bool due = m_autosaveDue;
        m_autosaveDue = false;
        return due;
    }

private:
    bool m_autosaveDue = false;
};

}  // namespace

std::unique_ptr<CIdler> MakeHeadlessInterfaceState() { return std::make_unique<CHeadlessRunState>(); }

CGameRunner::CGameRunner(CApplication& application, const SRunOptions& options)
    : m_application(application), m_options(options), m_interfaceState(new CHeadlessRunState) {}

CGameRunner::~CGameRunner() {
    m_lobby.reset();
    // The world must not keep a pointer to the state that goes away with the runner.
    CGameState* state = GetGameState();
    if (state && state->GetInterfaceState() == m_interfaceState.get()) state->SetInterfaceState(nullptr);
}

bool CGameRunner::Run(std::string& error) {
    CGameState* state = GetGameState();
    if (!state) {
        error = "the world was not set up";
        return false;
    }
    state->SetInterfaceState(m_interfaceState.get());
    // No frame is drawn inside a day, on any machine of a run. A day that lasted past the smoothing
    // interval (a loaded computer, a sanitizer build) ran the application's frame, and with it the switch
    // to the main menu that waits since the start: its set-up cleared the players, a joined machine's
    // own among them, and from then on its pings named no machine and the host refused them.
    CGameState::SetSmoothingEnabled(false);
    if (!m_options.orders.empty() && !ReadOrdersFile(m_options.orders, m_orders, error)) return false;
    if (!m_options.join.empty()) return RunClient(error);
    if (!m_options.playLog.empty()) return RunPlayLog(error);
    // However the run ends, a host lets the other machines know.
    struct SHostingEnd {
        CGameRunner* runner;
        ~SHostingEnd() {
            if (runner) runner->FinishHosting();
        }
    } hostingEnd{nullptr};
    if (!m_options.host.empty()) {
        if (!SetUpHost(error)) return false;
        hostingEnd.runner = this;
    }
    if (!m_options.load.empty() && !Load(m_options.load, error)) return false;
    // The events fired by this run are counted and listed at its end.
    CEventManager::ClearStatistics();
    CEventManager::SetStatisticsEnabled(true);

    if (!m_options.bookmark.empty() && m_options.load.empty()) {
        if (!StartThroughSetup(error)) return false;
    } else if (!Start(m_options.randomGiven || m_options.load.empty(), error)) {
        return false;
    }
    // The start closed the lobby.
    if (m_lobby) m_lobby->Close();
    if (!m_options.hashLog.empty() && !OpenHashLog(error)) return false;
    if (!m_options.modifierLog.empty() && !OpenModifierLog(error)) return false;
    if (!m_options.console.empty() && !RunConsoleFile(error)) return false;
    if (m_options.watch >= 0) {
        m_watch = std::make_unique<CMessageWatch>(m_options.watch);
        m_watch->Install();
    }

    const auto start = std::chrono::steady_clock::now();
    for (int32_t day = 1; day <= m_options.days; ++day) {
        if (StoppedBySignal(error)) return false;
        PostOrders(day);
        if (!m_options.host.empty() && day > 1 && !WaitForClients(error)) return false;
        if (!PlayDay()) {
            error = "the day after " + GetGameState()->GetDate().ToString() + " did not come";
            return false;
        }
        m_summary.days = day;
        if (m_hashLog) WriteHashLine();
        if (m_modifierLog) WriteModifierLines();
        if (m_options.autosave > 0 && day % m_options.autosave == 0) {
            const std::string name = m_options.save.empty() ? std::string("autosave") : m_options.save;
            // A failed autosave is logged by the save path and keeps the earlier file; the run goes on.
            Save(name + "_" + std::to_string(day));
        }
        if (m_options.autosaveSchedule &&
            static_cast<CHeadlessRunState&>(*m_interfaceState).TakeAutosaveDue())
            WriteScheduledAutosave();
        if (m_options.checkEvery > 0 && day % m_options.checkEvery == 0) {
            if (!CheckSaveAndLoad(day, error)) return false;
            if (m_watch) m_watch->Install();
        }
    }
    if (StoppedBySignal(error)) return false;
    m_summary.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return FinishRun(error);
}

bool CGameRunner::FinishRun(std::string& error) {
    if (!m_options.save.empty()) {
        if (!Save(m_options.save)) {
            error = "could not write save game " + GetSaveGamePath(m_options.save) +
                    " (the error log names the cause)";
            Summarise();
            return false;
        }
        if (!HashFile(GetSaveGamePath(m_options.save), m_summary.hash)) {
            error = "could not read back save game " + GetSaveGamePath(m_options.save);
            return false;
        }
        m_summary.saved = true;
    }
    Summarise();
    return true;
}

bool CGameRunner::Load(const std::string& name, std::string& error) { return LoadSaveGame(name, error); }

bool LoadSaveGame(const std::string& name, std::string& error) {
    const std::string path = GetSaveGamePath(name);
    if (!platform::PathExists(path)) {
        error = "no save game " + path;
        // The caller shows the cause on standard error; the error log keeps it too (a category that
        // writes the file alone, so that the line is not shown twice).
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR) << "No save game " << path << " to load" << std::endl;
        return false;
    }
    // The start-up world is read over in place: the characters the scenario history made go before
    // the save's characters take their ids (a failed load ends the run anyway).
    if (!GetGameState()->LoadSaveFromFile(path)) {
        error = "could not load save game " + path + ": " + GetGameState()->GetLoadFailure();
        return false;
    }
    return true;
}

bool CGameRunner::Start(bool setRandom, std::string& error) {
    CGameState* state = GetGameState();
    state->SetSpeed(CGameState::SPEED_COUNT - 1);
    // The host tells every machine the generator's state: the one asked for, else (a loaded game) the
    // one the save holds.
    if (setRandom) {
        CGameState::PostCommand(new CSetRandomCommand(m_options.seed, m_options.draws));
    } else {
        CGameState::PostCommand(new CSetRandomCommand(GetGameRandomSeed(), GetGameRandomCount()));
    }
    CGameState::PostCommand(new CStartGameCommand());
    ExecuteCommands();
    if (!GetGameState()->IsGameStarted()) {
        error = "the game did not start";
        return false;
    }
    return true;
}

bool CGameRunner::StartThroughSetup(std::string& error) {
    const int32_t index = FindBookmarkIndex(m_options.bookmark);
    if (index < 0) {
        error = "no bookmark " + m_options.bookmark;
        return false;
    }
    GetGameState()->SetSpeed(CGameState::SPEED_COUNT - 1);
    // The menus without windows: the seed of the options stands for the clock, and the launch hands the
    // world back to the runner.
    CFrontEndScreenState frontEnd(m_application);
    const double seed = m_options.seed;
    frontEnd.SetClockSeconds([seed] { return seed; });
    bool launched = false;
    frontEnd.SetLaunchHandler([&launched](bool) { launched = true; });
    frontEnd.Init();
    const auto frame = [&] {
        ExecuteCommands();
        frontEnd.Update(true);
    };
    frontEnd.OnElementClicked("country_selection_panel/mainmenu_panel/single_player_button", 0);
    frame();
    frontEnd.OnElementClicked("lobby/left_window/bookmarks/bookmarks_list/bookmark", index);
    CGameSetup* setup = frontEnd.GetGameSetup();
    for (int pass = 0; pass < 4 && setup->GetListedCharacters().empty(); ++pass) frame();
    const std::vector<int32_t>& offered = setup->GetListedCharacters();
    int32_t character = m_options.character;
    if (character == 0 && !offered.empty()) character = offered.front();
    if (character == 0) {
        error = "the bookmark " + m_options.bookmark + " offers no character";
        return false;
    }
    setup->OnCharacterClicked(character);
    frame();
    if (!setup->CanPlay()) {
        error = "no character " + std::to_string(character) + " to play";
        return false;
    }
    frontEnd.OnElementClicked("lobby/play_button", 0);
    for (int pass = 0; pass < 4 && !launched; ++pass) frame();
    frontEnd.Deactivate();
    CGameState* state = GetGameState();
    state->SetInterfaceState(m_interfaceState.get());
    if (!launched) {
        error = "the game setup did not launch";
        return false;
    }
    StartGameWorld(*state);
    ExecuteCommands();
    if (!state->IsGameStarted()) {
        error = "the game did not start";
        return false;
    }
    return true;
}

bool CGameRunner::RunConsoleFile(std::string& error) {
    if (!RunConsoleLines(error)) return false;
    // Commands the lines posted run now, before the first day.
    ExecuteCommands();
    return true;
}

bool CGameRunner::RunConsoleLines(std::string& error) {
    std::ifstream in(platform::DiscPath(m_options.console), std::ios::binary);
    if (!in) {
        error = "could not read console file " + m_options.console;
        return false;
    }
    // No history file: the runner leaves nothing behind in the data folder.
    CConsole console("");
    console.SetPrintHook([](const std::string& text) { std::printf("console: %s\n", text.c_str()); });
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::printf("> %s\n", line.c_str());
        console.Execute(line);
    }
    std::fflush(stdout);
    return true;
}

namespace {

// Opens the log file of the run (null, with the reason in `error`, when it cannot be written).
std::unique_ptr<std::ofstream> OpenRunLog(const std::string& path, const char* what, std::string& error) {
    auto log = std::make_unique<std::ofstream>(platform::DiscPath(path), std::ios::binary);
    if (*log) return log;
    error = std::string("cannot write the ") + what + " " + path;
    return nullptr;
}

}  // namespace

bool CGameRunner::OpenHashLog(std::string& error) {
    m_hashLog = OpenRunLog(m_options.hashLog, "hash log", error);
    if (!m_hashLog) return false;
    WriteHashLine();
    return true;
}

void CGameRunner::WriteHashLine() {
    const std::string text = WriteSaveGameText(*GetGameState());
    char hex[17];
    std::snprintf(hex, sizeof(hex), "%016llx", static_cast<unsigned long long>(HashBytes(text)));
    *m_hashLog << GetGameState()->GetDate().ToString() << ' ' << hex << '\n';
    m_hashLog->flush();
}

bool CGameRunner::OpenModifierLog(std::string& error) {
    m_modifierLog = OpenRunLog(m_options.modifierLog, "modifier log", error);
    if (!m_modifierLog) return false;
    WriteModifierLines();
    return true;
}

namespace {

// One line of the modifier log: the date, the kind and id of the holder, and every non-zero value of the
// total as index=thousandths.
void WriteModifierLine(std::ostream& out, const std::string& date, char kind, uint32_t id,
                       const CModifier& total, bool dirty) {
    out << date << ' ' << kind << id;
    const CFixedPoint* values = total.GetValues();
    for (int index = 0; index < MODIFIER_TYPE_COUNT; ++index) {
        if (values[index].GetRaw() != 0) out << ' ' << index << '=' << values[index].GetRaw();
    }
    if (dirty) out << " dirty";
    out << '\n';
}

}  // namespace

void CGameRunner::WriteModifierLines() {
    CGameState* state = GetGameState();
    const std::string date = state->GetDate().ToString();
    for (const CCharacter* character : state->GetCharacterManager().GetLivingCharacters())
        WriteModifierLine(*m_modifierLog, date, 'c', character->GetId().GetId(),
                          character->GetModifierTotal(), character->AreModifiersDirty());
    for (int32_t id = 0; id < state->GetProvinceCount(); ++id) {
        if (const CProvince* province = state->GetProvince(id))
            WriteModifierLine(*m_modifierLog, date, 'p', static_cast<uint32_t>(id), province->GetModifiers(),
                              false);
    }
    m_modifierLog->flush();
}

bool CGameRunner::CheckSaveAndLoad(int32_t day, std::string& error) {
    const std::string name = "kalrun_check";
    if (!Save(name)) {
        error =
            "could not write the check save " + GetSaveGamePath(name) + " (the error log names the cause)";
        return false;
    }
    const std::string before = WriteSaveGameText(*GetGameState());
    // The world goes on from the save as a run with load= would: loaded, then started again.
    if (!Load(name, error) || !Start(false, error)) return false;
    const std::string after = WriteSaveGameText(*GetGameState());
    if (before == after) return true;
    // The first line that differs, with its number.
    size_t lineStart = 0;
    int32_t line = 1;
    for (size_t i = 0; i < before.size() && i < after.size() && before[i] == after[i]; ++i) {
        if (before[i] == '\n') {
            lineStart = i + 1;
            ++line;
        }
    }
    const auto lineAt = [lineStart](const std::string& text) {
        const size_t end = text.find('\n', lineStart);
        return text.substr(lineStart, end == std::string::npos ? std::string::npos : end - lineStart);
    };
    error = "day " + std::to_string(day) + " (" + GetGameState()->GetDate().ToString() +
            "): the save loaded and written again differs from the save at line " + std::to_string(line) +
            ": '" + lineAt(before) + "' became '" + lineAt(after) + "'";
    return false;
}

void CGameRunner::ExecuteCommands() {
    CSession* session = m_application.GetSession();
    if (!session) return;
    if (m_saveTransfer) m_saveTransfer->Update();
    // A pass executes what was posted before it; commands that the executed ones post wait for the next
    // pass. The passes stop once one executes nothing new.
    for (int pass = 0; pass < MAX_COMMAND_PASSES; ++pass) {
        const std::deque<int32_t>& history = session->GetExecutionHistory();
        const size_t sizeBefore = history.size();
        const int32_t lastBefore = history.empty() ? -1 : history.back();
        m_application.ExecuteSessionCommands();
        const std::deque<int32_t>& after = session->GetExecutionHistory();
        if (after.size() == sizeBefore && (after.empty() ? -1 : after.back()) == lastBefore) break;
    }
}

bool CGameRunner::StoppedBySignal(std::string& error) const {
    // Mended: the runner pumps no messages, so SIGINT and SIGTERM were caught and never read, and only
    // SIGKILL stopped it. A signal now ends the run between two days; the save of the run is not written
    // (it would not hold the days asked for), and one being written is finished first.
    if (!platform::TakeCloseSignal()) return false;
    error = "stopped by a signal on " + GetGameState()->GetDate().ToString() + " after " +
            std::to_string(m_summary.days) + " days; no save written";
    Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE)
        << "Stopped by a signal on " << GetGameState()->GetDate().ToString() << std::endl;
    return true;
}

bool CGameRunner::PlayDay() {
    CGameState* state = GetGameState();
    const CDate before = state->GetDate();
    // The game clock at the top speed: one frame of a day's length lets the host post its daily_tick
    // with the random check values.
    state->UpdateClock(CGameState::GetSecondsPerDay(state->GetSpeed()));
    ExecuteCommands();
    // The headless runner empties the day's AI queue at once (the game's frames take a slice each), so
    // that the commands the holders post execute at the same point however fast the machine is; with
    // noai the queue is dropped unrun.
    if (m_options.noAI) state->ClearAIQueue();
    while (!state->GetAIQueue().empty()) {
        state->RunAIQueue(false);
        ExecuteCommands();
    }
    return GetGameState()->GetDate() != before;
}

bool CGameRunner::Save(const std::string& name) { return SaveGame(name); }

void CGameRunner::WriteScheduledAutosave() {
    CGameState* state = GetGameState();
    const SConsoleSwitches& switches = GetConsoleSwitches();
    const std::string path =
        WriteAutosaveFiles(GetCurrentSaveFolder(), switches.keepAllAutosaves, state->GetDate(),
                           [state](const std::string& target, std::string& error) {
                               // As the named save does: between days the holders follow the playable
                               // characters first.
                               if (state->GetAIQueue().empty()) state->SyncAIHolders();
                               if (WriteSaveGameFile(*state, target)) return true;
                               error = "could not write " + target;
                               return false;
                           });
    if (!path.empty()) {
        ++m_summary.autosaves;
        Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE) << "Autosaved " << path << std::endl;
    }
}

void CGameRunner::Summarise() {
    CGameState* state = GetGameState();
    m_summary.date = state->GetDate().ToString();
    if (m_watch) m_summary.messages = m_watch->GetCount();
    m_summary.draws = GetGameRandomCount();
    m_summary.seed = GetGameRandomSeed();
    const std::vector<CCharacter*>& living = state->GetCharacterManager().GetLivingCharacters();
    m_summary.characters = 0;
    m_summary.armies = 0;
    for (const CCharacter* character : living) {
        if (!character->IsLivingOn(state->GetDate())) continue;
        ++m_summary.characters;
        m_summary.armies += character->GetDemesne().GetUnits().GetLiveCount();
    }
    for (const auto& faction : state->GetRebelFactions())
        m_summary.armies += faction->GetUnheldArmies().GetLiveCount();
    m_summary.wars = state->GetWars().GetLiveCount();
    m_summary.events = CEventManager::GetTotalFireCount();
    CEventManager::DumpStatistics();
}

std::string CGameRunner::FormatSummary(const SRunSummary& summary, bool timing) {
    std::ostringstream line;
    line << "date=" << summary.date << " days=" << summary.days << " draws=" << summary.draws
         << " seed=" << summary.seed << " characters=" << summary.characters << " armies=" << summary.armies
         << " wars=" << summary.wars << " events=" << summary.events << " hash=";
    if (summary.saved) {
        char hex[17];
        std::snprintf(hex, sizeof(hex), "%016llx", static_cast<unsigned long long>(summary.hash));
        line << hex;
    } else {
        line << "none";
    }
    // Only runs that autosave on the schedule report their count: other summaries stay as they were.
    if (summary.autosaves > 0) line << " autosaves=" << summary.autosaves;
    if (summary.messages >= 0) line << " messages=" << summary.messages;
    if (timing) {
        const double rate = summary.seconds > 0.0 ? summary.days / summary.seconds : 0.0;
        line << " seconds=" << summary.seconds << " days_per_second=" << rate;
    }
    return line.str();
}

uint64_t CGameRunner::HashBytes(const std::string& bytes, uint64_t hash) {
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

bool CGameRunner::HashFile(const std::string& path, uint64_t& hash) {
    std::ifstream in(platform::DiscPath(path), std::ios::binary);
    if (!in) return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    hash = HashBytes(bytes.str());
    return true;
}
