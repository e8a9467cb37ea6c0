// CApplication: the start-up loading sequence (Init), its sound step and the data checksum.
#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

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
#include "brennagardlib/gfxtypes/gfxtypetables.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guityperegistry.h"
#include "brennagardlib/platform/sysinfo.h"
#include "brennagardlib/platform/window.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "brennagardlib/session/session.h"
#include "source/application/bookmarklist.h"
#include "source/application/eventcommands.h"
#include "source/application/frontendscreen.h"
#include "source/application/gamegui.h"
#include "source/application/gamesoundsystem.h"
#include "source/application/gamestate.h"
#include "source/application/loadingscreen.h"
#include "source/application/loadingtips.h"
#include "source/application/qz_application.h"
#include "source/effects/eventmanager.h"
#include "source/history/historydatabase.h"
#include "source/map/map.h"
#include "source/mapgraphics/flagtexturemap.h"
#include "source/mapgraphics/gameanimationloader.h"
#include "source/mapgraphics/gamegraphics.h"
#include "source/mapgraphics/graphicalculturetypedatabase.h"
#include "source/mapgraphics/graphicalmap.h"
#include "source/titles/coatofarmsmanager.h"

namespace {

const char* const SOURCE = "qz_application";

// The cursor index of the busy cursor shown while the game loads.
constexpr int32_t BUSY_CURSOR = 1;

// The path of a single data file by the mod's mode of its directory.
std::string ResolveFile(int index, const std::string& relativePath) {
    CreateDirectorySettings();
    return CDirectorySettings::GetInstance()->GetFilePath(index, relativePath);
}

// Reads the ".gfx" files of the interface directory into the graphics object: the game's files first,
// then the mod's (a mod file takes the place of the game's file of its name), so that of two types of
// one name the mod's is found. Logs what was read.
void ReadGfxFiles(CGraphics& graphics) {
    CreateDirectorySettings();
    const CDirectorySettings& directories = *CDirectorySettings::GetInstance();
    const int index = CDirectorySettings::DIR_INTERFACE;
    const std::vector<std::string> files = directories.ListDataFilesModLast(index, ".gfx");
    for (const std::string& path : files) graphics.ReadGfxFile(path);
    const CGfxTypeTables& types = graphics.GetGfxTypes();
    Log(SOURCE, __LINE__, LOGCAT_GRAPHICS)
        << "Read " << files.size() << " .gfx files: " << types.GetSpriteTypes().GetCount()
        << " sprite types, " << types.GetObjectTypes().GetCount() << " object types, "
        << types.GetLightTypes().GetCount() << " light types, "
        << types.GetFonts().GetCount() + types.GetBitmapFonts().GetCount() << " fonts" << std::endl;
}

// One step of Init: its name in the trace and what it does.
using SInitStep = std::pair<const char*, std::function<void()>>;

}  // namespace

void CApplication::LogTimedStep(const std::string& text) {
    const double now = m_clock ? m_clock->GetTime() : 0.0;
    Log(SOURCE, __LINE__, LOGCAT_TIMING) << text << (now - m_stepTime) << ">" << std::endl;
    m_stepTime = now;
}

void CApplication::TraceStep(const std::string& name) {
    if (m_stepTrace) m_stepTrace->push_back(name);
}

std::unique_ptr<CParser> CApplication::OpenDataFile(const std::string& path) {
    TraceStep("> " + path);
    return std::make_unique<CParser>(new CTextLexer(path), "UNNAMED_SESSION", true);
}

namespace {

// Installs the game's animation loader and lets it declare the models of the "anims" folders and index
// their textures.
void InstallAnimationLoader(CGameGraphics& graphics) {
    auto loader = std::make_unique<CGameAnimationLoader>();
    CGameAnimationLoader& installed = *loader;
    CModelFolderScanner::SetInstance(std::move(loader));
    installed.RegisterAnimatedTypes("gfx\\anims\\", graphics);
    installed.IndexTextures("gfx\\anims\\", 0);
    installed.SetGraphics(&graphics);
}

}  // namespace

void CApplication::ShowLoadingProgress(const char* key, bool advance) {
    // The loading screen draws the localised text of the key over its picture once the graphics object
    // exists; without it there is nothing to draw.
    if (m_graphics == nullptr || !m_graphics->HasDevice()) return;
    ::ShowLoadingProgress(*m_graphics, LocalizeKey(key), advance);
}

void CApplication::InitGraphicalMap() {
    CMap* map = CMap::GetCurrent();
    if (map == nullptr || m_graphics == nullptr) return;
    // Made once; a start-up over another map (a second start in one process) makes it anew.
    if (m_graphicalMap != nullptr && m_graphicalMap->GetMap() == map) return;
    delete m_graphicalMap;
    m_stepTime = m_clock ? m_clock->GetTime() : 0.0;
    m_graphicalMap = new CGraphicalMap(*m_graphics, *map);
    LogTimedStep("Initialising Graphical Map <");
    ReportLoadingMemory("Used RAM Map before Loading Cleanup [",
                        "Used video memory  before Loading Cleanup: ");
    // The map hands its placements to the graphical map's icon sets; nothing else is kept for loading.
    m_graphicalMap->LoadProvincePositions();
    ReportLoadingMemory("Used RAM after Loading Cleanup [", "Used video memory after Loading Cleanup: ");
}

void CApplication::ReportLoadingMemory(const char* ramText, const char* videoText) const {
    Log(SOURCE, __LINE__, LOGCAT_MEMORY)
        << "     --------------------======================------------------" << std::endl;
    Log(SOURCE, __LINE__, LOGCAT_MEMORY)
        << ramText << platform::GetWorkingSetBytes() / 1024 << " KB]" << std::endl;
    Log(SOURCE, __LINE__, LOGCAT_MEMORY)
        << videoText << (m_graphics ? m_graphics->ReportVideoMemory() : std::string()) << std::endl;
}

void CApplication::Init() {
    std::string definesPath;
    std::string cultureTypesPath;
    std::string bookmarksPath;

    const SInitStep steps[] = {
        {"paths",
         [&] {
             definesPath = ResolveFile(CDirectorySettings::DIR_COMMON, "\\defines.txt");
             cultureTypesPath = ResolveFile(CDirectorySettings::DIR_COMMON, "\\graphicalculturetype.txt");
             bookmarksPath = ResolveFile(CDirectorySettings::DIR_COMMON, "\\bookmarks.txt");
             // The interface directory and its mode serve the ".gfx" and ".gui" steps.
         }},
        {"defines", [&] { CDefines::GetInstance()->Read(definesPath); }},
        {"clock",
         [&] {
             if (!m_clock) return;
             m_clock->Reset();
             m_clock->Start();
             m_stepTime = m_clock->GetTime();
         }},
        {"window and input", [&] { CBaseApplication::Init(); }},
        {"cursors",
         [&] {
             std::vector<std::string> cursors;
             for (const std::string& file : GetCursorFiles())
                 cursors.push_back(ResolveFile(CDirectorySettings::DIR_GFX, file));
             m_mouse->LoadCursors(cursors);
             m_mouse->SetCursor(BUSY_CURSOR);
             // Twice: undoes the hiding at window creation and leaves the system cursor visible.
             platform::ShowCursor(true);
             platform::ShowCursor(true);
         }},
        {"sound",
         [&] {
             InitSound();
             LogTimedStep("Initiliasing Music & Sound<");
         }},
        {"graphics", [&] { CreateGraphics(); }},
        {"graphical culture types",
         [&] { CGraphicalCultureTypeDatabase::GetInstance()->Read(*OpenDataFile(cultureTypesPath)); }},
        // The ".gfx" files of the interface directory are read into the graphics object.
        {"gfx files",
         [&] {
             ReadGfxFiles(*m_graphics);
             LogTimedStep("Loading .gfx files <");
             // The animated map sprites of the "anims" folders declare their own types.
             InstallAnimationLoader(*m_graphics);
         }},
        {"map sprites progress", [&] { ShowLoadingProgress("LOADING_MAP_SPRITES", true); }},
        // The animated-sprite manager registers its animations and textures, and the graphics object
        // loads the resources of its types that belong to no interface phase.
        {"map sprites",
         [&] {
             m_graphics->LoadAllTypes();
             LogTimedStep("Loading Animated Map-Sprites<");
         }},
        // The GUI object reads the ".gui" files of the interface directory and completes its types.
        {"gui",
         [&] {
             ShowLoadingProgress("LOADING_GUI_DEF", false);
             ForgetLoadingScreen();
             delete m_gui;
             m_gui = new CGameGui(m_graphics, &GetGuiSettings());
             m_gui->GetTypeRegistry().ReadInterfaceFiles();
             m_gui->ResolveTypes();
         }},
        // A loading tip is picked and the loading screen windows are created.
        {"loading screen",
         [&] {
             SetLoadingTip(GetRandomLoadingTip());
             if (m_graphics && m_graphics->HasDevice() && m_gui) CreateLoadingScreen(*m_graphics, *m_gui);
         }},
        {"databases",
         [&] {
             ShowLoadingProgress("LOAD_DATABASES", false);
             LogTimedStep("Loading GUI <");
             // The coat-of-arms manager draws into the graphics object's atlas.
             if (m_graphics) GetCoatOfArmsManager()->SetAtlas(&m_graphics->GetFlagTextureMap());
             LoadDatabases();
         }},
        // The 3D map over the map just loaded; then its icon sets read the positions file and the
        // straits are built.
        {"graphical map", [&] { InitGraphicalMap(); }},
        // The event manager reads the events.
        {"events",
         [&] {
             ShowLoadingProgress("LOAD_EVENTS", false);
             CEventManager::GetInstance()->LoadEvents();
             CEventManager::GetInstance()->SetHost(CGameEventHost::GetInstance());
             LogTimedStep("Loading Events <");
         }},
        // The sound effects are read into the sound system.
        {"sound effects",
         [&] {
             ShowLoadingProgress("LOADING_SOUNDS", false);
             LoadSoundEffects();
             LogTimedStep("Loading Soundeffects <");
         }},
        // Flags need no loading step of their own.
        {"flags", [&] { LogTimedStep("Loading Flags <"); }},
        {"world",
         [&] {
             CGameState* state = GetGameState();
             state->SetSessionRole(m_session->IsHost(), m_session->GetMachineId());
             state->SetDate(CDefines::GetInstance()->GetStartDate());
             state->SetTechnology(0);
             state->Setup();
             CHistoryDatabase::GetInstance()->ExecuteFromStart(state->GetDate());
         }},
        // The front end is requested as the next interface state; it becomes current at the end of
        // the first frame of the main loop.
        {"front end",
         [&] {
             SetNextIdler(NewFrontEndState(*this));
             LogTimedStep("Idler Initialised <");
         }},
        {"checksum", [&] { CreateChecksum(); }},
        {"bookmarks",
         [&] {
             // After the history made the characters, so that the offered characters resolve.
             CBookmarkList::GetInstance()->Read(*OpenDataFile(bookmarksPath));
         }},
        {"product checksum",
         [&] {
             m_productChecksum.SetName("QZ2 1.0");
             m_productChecksum.SetExecutable(668);
             m_productChecksum.SetData(667);
         }},
    };
    for (const SInitStep& step : steps) {
        TraceStep(step.first);
        step.second();
    }
}

void CApplication::UnloadAll() {
    CBookmarkList::DestroyInstance();
    CEventManager::DestroyInstance();
    DestroyDatabases();
}

void CApplication::CreateGraphics() {
    delete m_graphics;
    m_graphics = new CGameGraphics(m_window, GetGraphicsSettings());
    m_graphics->SetInputHook(m_inputHook);
    if (m_graphics->HasDevice()) return;
    delete m_graphics;
    m_graphics = nullptr;
    // Nothing can be drawn without a device: start-up ends here with the message.
    throw CException(__LINE__, SOURCE, "Failed to create a graphics device.");
}

void CApplication::InitSound() {
    if (m_settings->GetMasterVolume() < 0.0f) {
        Log(SOURCE, __LINE__, LOGCAT_SETUP)
            << "Sound disabled (mastervolume is set to a negative value in settings.txt)." << std::endl;
        CMusicPlayer::SetInstance(new CSilentMusicPlayer);
        CSoundSystem::SetInstance(new CSilentSoundSystem);
        return;
    }
    if (platform::GetWindowBackend() == platform::EWindowBackend::Headless) {
        // A run without a window is a test's or a tool's: the menus' music must not play through the
        // machine's speakers. (Sound effects play only for clicks, which need a window.)
        Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE) << "No window: the music is silent." << std::endl;
        CMusicPlayer::SetInstance(new CSilentMusicPlayer);
    } else {
        CMusicPlayer::SetInstance(m_system->CreateMusicPlayer());
    }
    try {
        CSoundSystem* system = m_system->CreateSoundSystem();
        if (dynamic_cast<CSdlSoundSystem*>(system)) {
            // The application's form reads its files from the sound folder; made before the first one
            // is deleted, so the audio output stays open.
            CGameSoundSystem* game = new CGameSoundSystem;
            delete system;
            system = game;
        }
        CSoundSystem::SetInstance(system);
    } catch (const CSoundException&) {
        CSoundSystem::SetInstance(new CSilentSoundSystem);
        Log(SOURCE, __LINE__, LOGCAT_SETUP)
            << "Failed to initialize sound. Sound card not installed." << std::endl;
    }
}

void CApplication::LoadSoundEffects() {
    const std::string path = ResolveFile(CDirectorySettings::DIR_INTERFACE, "\\sound.sfx");
    TraceStep("> " + path);
    std::unique_ptr<CParser> parser = CParser::OpenTextFile(path);
    if (!parser) return;
    CSoundSystem::GetInstance()->ReadSounds(*parser);
}

void CApplication::CreateChecksum() {
    ShowLoadingProgress("CREATING_CHKSUM", true);
    m_versionChecksum.AddGameData();
    Log(SOURCE, __LINE__, LOGCAT_SETUP) << "Checksum is " << m_versionChecksum.ToString() << "    "
                                        << m_versionChecksum.GetData() << std::endl;
}
