// CApplication: construction, the start-up loading sequence and the sessions of the game's application.
#include "source/application/qz_application.h"

#include "brennagardlib/core/clock.h"
#include "brennagardlib/core/defines.h"
#include "brennagardlib/core/directorysettings.h"
#include "brennagardlib/core/exception.h"
#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/mousedevice.h"
#include "brennagardlib/core/musicplayer.h"
#include "brennagardlib/core/soundsystem.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/platform/window.h"
#include "brennagardlib/session/session.h"
#include "source/application/gamestate.h"
#include "source/map/map.h"
#include "source/map/modifiertype.h"

namespace {

const char* const SOURCE = "qz_application";

// The cursor index of the busy cursor shown while the game loads.
constexpr int32_t BUSY_CURSOR = 1;

// The path of a single data file by the mod's mode of its directory.
std::string ResolveFile(int index, const std::string& relativePath) {
    CreateDirectorySettings();
    return CDirectorySettings::GetInstance()->GetFilePath(index, relativePath);
}

}  // namespace

CApplication::CApplication(CSystem* system, CGameSettings* settings)
    : CBaseApplication(system, settings, "Kaldera", "Kaldera v1.04"), m_sessionChecksum("Kaldera v1.0.0") {
    SSessionParameters parameters;
    parameters.name = "InitialSession";
    parameters.address = "NoAdress";
    parameters.mode = 2;
    parameters.port = 666;
    parameters.peerLimit = 32;
    parameters.incomingBandwidth = 0;
    parameters.outgoingBandwidth = 0;
    parameters.checksum = CChecksum("");
    m_session = new CSession(parameters);
    m_clock = system->CreateClock();
    // The Lua defines are read once now; reloading "defines" reads them again.
    CDefines::ReadLua();
}

CApplication::~CApplication() {
    delete m_secondSession;
    delete m_session;
    delete m_clock;
}

const CChecksum& CApplication::GetChecksum() const { return m_sessionChecksum; }

const std::vector<std::string>& CApplication::GetCursorFiles() {
    static const std::vector<std::string> files = {
        "/cursors/normal.cur",        "/cursors/busy.ani",
        "/cursors/cant_move.cur",     "/cursors/dragselect.ani",
        "/cursors/selected.cur",      "/cursors/no_move.ani",
        "/cursors/friendly_move.ani", "/cursors/attack_move.ani",
        "/cursors/embark.cur",        "/cursors/move_to_enemy_province.cur"};
    return files;
}

CApplication* CApplication::GetInstance() { return dynamic_cast<CApplication*>(GetApplication()); }

void CApplication::LogTimedStep(const std::string& text) {
    const double now = m_clock ? m_clock->GetTime() : 0.0;
    Log(SOURCE, __LINE__, LOGCAT_TIMING) << text << (now - m_stepTime) << ">" << std::endl;
    m_stepTime = now;
}

void CApplication::Init() {
    const std::string definesPath = ResolveFile(CDirectorySettings::DIR_COMMON, "\\defines.txt");
    CDefines::GetInstance()->Read(definesPath);

    if (m_clock) {
        m_clock->Reset();
        m_clock->Start();
        m_stepTime = m_clock->GetTime();
    }

    CBaseApplication::Init();

    std::vector<std::string> cursors;
    for (const std::string& file : GetCursorFiles())
        cursors.push_back(ResolveFile(CDirectorySettings::DIR_GFX, file));
    m_mouse->LoadCursors(cursors);
    m_mouse->SetCursor(BUSY_CURSOR);
    platform::ShowCursor(true);
    platform::ShowCursor(true);

    InitSound();
    LogTimedStep("Initiliasing Music & Sound<");

    LoadDatabases();

    // The world: dated to the start date and set up (the history that fills it comes with its
    // subsystem).
    CGameState* state = GetGameState();
    state->SetSessionRole(m_session->IsHost(), m_session->GetMachineId());
    state->SetDate(CDefines::GetInstance()->GetStartDate());
    state->SetTechnology(0);
    state->Setup();

    CreateChecksum();

    m_productChecksum.SetName("QZ2 1.0");
    m_productChecksum.SetExecutable(668);
    m_productChecksum.SetData(667);
}

void CApplication::LoadDatabases() {
    const double start = m_clock ? m_clock->GetTime() : 0.0;
    CModifierType::CreateAll();
    const double databasesDone = m_clock ? m_clock->GetTime() : 0.0;
    Log(SOURCE, __LINE__, LOGCAT_TIMING)
        << "Loading Databases <" << (databasesDone - start) << ">" << std::endl;

    CreateGameState();
    // The map is made once for the whole process; a missing map file raises to the entry function.
    CMap::GetInstance(nullptr);  // no graphics object is made yet
    Log(SOURCE, __LINE__, LOGCAT_SETUP) << "Map Initialized" << std::endl;
}

void CApplication::InitSound() {
    if (m_settings->GetMasterVolume() < 0.0f) {
        Log(SOURCE, __LINE__, LOGCAT_SETUP)
            << "Sound disabled (mastervolume is set to a negative value in settings.txt)." << std::endl;
        CMusicPlayer::SetInstance(new CSilentMusicPlayer);
        CSoundSystem::SetInstance(new CSilentSoundSystem);
        return;
    }
    CMusicPlayer::SetInstance(m_system->CreateMusicPlayer());
    try {
        CSoundSystem::SetInstance(m_system->CreateSoundSystem());
    } catch (const CSoundException&) {
        CSoundSystem::SetInstance(new CSilentSoundSystem);
        Log(SOURCE, __LINE__, LOGCAT_SETUP)
            << "Failed to initialize sound. Sound card not installed." << std::endl;
    }
}

void CApplication::CreateChecksum() {
    m_versionChecksum.AddGameData();
    Log(SOURCE, __LINE__, LOGCAT_SETUP) << "Checksum is " << m_versionChecksum.ToString() << "    "
                                        << m_versionChecksum.GetData() << std::endl;
}

void CApplication::ExecuteSessionCommands() {
    if (m_session) m_session->ExecuteCommands();
    if (m_secondSession) m_secondSession->ExecuteCommands();
}

void CApplication::SetSession(CSession* session) {
    // Deleting the session that is being installed would leave the application with a dead session.
    if (session == m_session) return;
    delete m_session;
    m_session = session;
    // The world follows the role of this machine in the new session.
    if (m_session && GetGameState())
        GetGameState()->SetSessionRole(m_session->IsHost(), m_session->GetMachineId());
}

void CApplication::ResetWorld(bool clearPlayers, bool resetDate) {
    CGameState* state = GetGameState();
    if (!state) return;
    state->Reset();
    state->CreateRebelFactions();
    if (clearPlayers) state->ClearPlayers();
    ResetGameCounters();
    state->ClearMapObjects();
    // The history database is cleared and read again here once it exists.
    if (resetDate) state->SetDate(CDefines::GetInstance()->GetStartDate());
    state->SetTechnology(0);
    // The history runs from -1.1.1 to 2.1.1 and on to the date, and the characters are validated and
    // purged, here once the history and the character checks exist.
}

CGraphicsSettings& CApplication::GetGraphicsSettings() { return m_settings->GetGraphicsSettings(); }

CGuiSettings& CApplication::GetGuiSettings() { return m_settings->GetGuiSettings(); }

bool CApplication::IsGraphicsDeviceUsable() const {
    // The graphics object comes with the graphics engine; without one there is no device to lose.
    return true;
}
