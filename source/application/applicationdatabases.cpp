// CApplication: the database loading sequence, one table of steps in their fixed order, and its undoing
// at shut-down from the same table.
//
// A file step resolves its file in a data directory (with the active mod's override) before anything
// is read, opens it through a script parser, hands the parser to its reader and writes its Setup line.
// A database whose reader is still to come has no reader in its row: its file is opened all the same,
// so that a missing file stops start-up where it will once the reader exists, and wiring the reader
// is one change of its row.
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "brennagardlib/core/clock.h"
#include "brennagardlib/core/directorysettings.h"
#include "brennagardlib/core/exception.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/platform/window.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/session/messagehandler.h"
#include "source/application/gamestate.h"
#include "source/application/qz_application.h"
#include "source/characters/character.h"
#include "source/characters/characteractiondatabase.h"
#include "source/characters/charactertext.h"
#include "source/characters/missiontype.h"
#include "source/characters/objectivedatabase.h"
#include "source/conditions/triggerconditionblock.h"
#include "source/effects/decisiondatabase.h"
#include "source/effects/onactionmanager.h"
#include "source/effects/scripttitleblockmaker.h"
#include "source/history/historydatabase.h"
#include "source/history/historykinds.h"
#include "source/ingame/hint_manager.h"
#include "source/interactions/ninjaclanmanager.h"
#include "source/map/buildingdatabase.h"
#include "source/map/construction.h"
#include "source/map/culturedatabase.h"
#include "source/map/map.h"
#include "source/map/modifiertype.h"
#include "source/map/settlement.h"
#include "source/map/staticmodifiermanager.h"
#include "source/map/triggeredmodifiermanager.h"
#include "source/mapgraphics/forestsource.h"
#include "source/mapgraphics/gamegraphics.h"
#include "source/military/casusbellitype.h"
#include "source/military/diplomaticrelation.h"
#include "source/military/rebeltypedatabase.h"
#include "source/military/subunittypedatabase.h"
#include "source/titles/coatofarmsmanager.h"
#include "source/titles/dynasty.h"
#include "source/titles/dynastydatabase.h"
#include "source/titles/jobtitle.h"
#include "source/titles/landedtitle.h"
#include "source/titles/opinionmodifierdatabase.h"
#include "source/titles/titledatabase.h"
#include "source/titles/traitdatabase.h"

namespace {

const char* const SOURCE = "qz_application";

// What the actions of the steps reach of the loading under way: the application's clock, loading screen
// and data files, and the start of the span the next timing line measures.
struct SDatabaseLoading {
    std::function<double()> m_now;
    std::function<void(const char*, bool)> m_showProgress;
    std::function<std::unique_ptr<CParser>(const std::string&)> m_open;
    double m_spanStart = 0.0;
};

// One step of the database loading. A file step has a file (a name with its leading separator inside
// the data directory), optionally a reader, and the Setup line written after it; any other step has
// an action. The line is written after an action too when the row has one. The destroy column undoes
// what the step made; the steps are undone last first at shut-down, so that whatever a database refers
// to still exists while it goes.
struct SDatabaseStep {
    const char* m_name;
    const char* m_file;
    void (*m_read)(CParser&);
    void (*m_run)(SDatabaseLoading&);
    void (*m_destroy)();
    const char* m_logLine;
    int m_directory = CDirectorySettings::DIR_COMMON;
};

// The message types of the interface: the custom file first when it exists, then the game's own. Both
// are taken relative to the working directory, outside the data-directory and mod rules.
const char* const CUSTOM_MESSAGE_TYPES = "interface\\messagetypes_custom.txt";
const char* const MESSAGE_TYPES = "interface\\messagetypes.txt";

// The shared null objects that failed lookups answer; they exist before the titles, dynasties and
// traits are read. They live as long as the process: every getter of one makes it when it is missing,
// and live objects keep pointers to them.
void CreateNullObjects() {
    // The null dynasty comes with its database.
    CreateNullCharacter();
    CreateNullJobTitle();
    CreateNullLandedTitle();
    GetNullCharacter()->SetClan(GetNullLandedTitle());
    CDiplomaticRelation::CreateDefault();
    GetEmptyTitleRelations();
    CreateNullConstruction();
    CreateNullSettlement();
    CreateNullCasusBelliType();
}

void LogSpan(SDatabaseLoading& loading, int line, const char* text) {
    Log(SOURCE, line, LOGCAT_TIMING) << text << " <" << (loading.m_now() - loading.m_spanStart) << ">"
                                     << std::endl;
}

// The steps in their order.
const SDatabaseStep DATABASE_STEPS[] = {
    {"loading screen: databases", nullptr, nullptr,
     [](SDatabaseLoading& loading) { loading.m_showProgress("LOADING_DATABASES", true); }, nullptr, nullptr},
    // The regiment-type database is made here too once it exists.
    {"modifier types", nullptr, nullptr, [](SDatabaseLoading&) { CModifierType::CreateAll(); },
     &CModifierType::DestroyAll, nullptr},
    {"opinion modifiers", "\\opinion_modifiers.txt",
     [](CParser& parser) { GetOpinionModifierDatabase()->ReadOpinionModifiersFile(parser); }, nullptr,
     &DestroyOpinionModifierDatabase, "Opinion Modifiers Initialized"},
    {"regiment types", "\\units.txt",
     [](CParser& parser) { CSubUnitTypeDatabase::GetInstance()->Load(parser); }, nullptr,
     &CSubUnitTypeDatabase::Destroy, "SubunitDatabase Phase #1 Initialized"},
    // The static and the event modifiers are one manager's: it goes with the first of its two files.
    {"static modifiers", "\\static_modifiers.txt",
     [](CParser& parser) { CStaticModifierManager::GetInstance()->Read(parser); }, nullptr,
     &CStaticModifierManager::DestroyInstance, "Static Modifiers Initialized"},
    {"event modifiers", "\\event_modifiers.txt",
     [](CParser& parser) { CStaticModifierManager::GetInstance()->Read(parser); }, nullptr, nullptr,
     "Event Modifiers Initialized"},
    {"character actions", "\\job_actions.txt",
     [](CParser& parser) { CCharacterActionDatabase::GetInstance()->Load(parser); }, nullptr,
     &CCharacterActionDatabase::DestroyInstance, "CharacterActionDatabase Initialized"},
    {"cultures", "\\cultures.txt", [](CParser& parser) { CCultureDatabase::GetInstance()->Read(parser); },
     nullptr, &CCultureDatabase::DestroyInstance, "CultureDatabase Initialized"},
    // The coat-of-arms templates; their textures are loaded into the graphics object after them.
    {"coats of arms", "\\coats_of_arms.txt",
     [](CParser& parser) {
         CCoatOfArmsManager* manager = GetCoatOfArmsManager();
         manager->ReadCoatsOfArmsFile(parser);
         // Texts show a dynasty's arms inline by their atlas cell.
         SetArmsSlotSource([](const CDynasty* dynasty) { return dynasty->GetCoatOfArms().m_atlasSlot; });
         if (CGameGraphics* graphics = CGameGraphics::GetInstance())
             manager->LoadTextures(graphics->GetTextureHandler());
     },
     nullptr, &DestroyCoatOfArmsManager, "Generating coats of arms", CDirectorySettings::DIR_INTERFACE},
    {"buildings", "\\buildings.txt", [](CParser& parser) { CBuildingDatabase::GetInstance()->Read(parser); },
     nullptr, &CBuildingDatabase::DestroyInstance, "BuildingDatabase Initialized"},
    // The ninja clan manager is created before its file is read.
    {"ninja clans", "\\ninjas.txt",
     [](CParser& parser) { CNinjaClanManager::CreateInstance()->ReadDatabase(parser); }, nullptr,
     &CNinjaClanManager::DestroyInstance, "Ninjas initialized"},
    {"null objects", nullptr, nullptr, [](SDatabaseLoading&) { CreateNullObjects(); }, nullptr, nullptr},
    {"landed titles", "\\landed_titles.txt",
     [](CParser& parser) { GetTitleDatabase()->ReadLandedTitles(parser); }, nullptr, &DestroyTitleDatabase,
     "Land Titles Initialized"},
    // The null dynasty (its clan titles the null landed title) is made before the file is read.
    {"dynasties", "\\dynasties.txt",
     [](CParser& parser) {
         CreateNullDynasty();
         GetDynastyDatabase()->ReadDynastiesFile(parser);
     },
     nullptr,
     [] {
         DestroyDynastyDatabase();
         DestroyNullDynasty();
     },
     "DynastyDatabase Initialized"},
    {"traits", "\\traits.txt", [](CParser& parser) { GetTraitDatabase()->ReadTraitsFile(parser); }, nullptr,
     &DestroyTraitDatabase, "Traits Modifiers Initialized"},
    {"rebel types", "\\rebel_types.txt",
     [](CParser& parser) { CRebelTypeDatabase::GetInstance()->Load(parser); }, nullptr,
     &CRebelTypeDatabase::Destroy, "Rebel Types Initialized"},
    {"message types", nullptr, nullptr,
     [](SDatabaseLoading& loading) {
         // The null message type is made first; the message handler reads both files.
         CMessageHandler* messages = CMessageHandler::GetInstance();
         if (CSystem::GetInstance()->FileExists(CUSTOM_MESSAGE_TYPES))
             messages->ReadMessageTypes(*loading.m_open(CUSTOM_MESSAGE_TYPES));
         messages->ReadMessageTypes(*loading.m_open(MESSAGE_TYPES));
     },
     &CMessageHandler::DestroyInstance, nullptr},
    {"databases timing", nullptr, nullptr,
     [](SDatabaseLoading& loading) { LogSpan(loading, __LINE__, "Loading Databases"); }, nullptr, nullptr},
    // The map made after it holds the provinces the world lives in: the map goes after the world. So do
    // the objective and mission types read after it: the world's ambitions, plots and missions point at
    // them, and they point at the traits and other databases read before. They go with the world, so that
    // a load in the same process reads them afresh and none keeps a pointer into a database gone.
    {"game state", nullptr, nullptr, [](SDatabaseLoading&) { CreateGameState(); },
     [] {
         DestroyGameState();
         CObjectiveDatabase::DestroyInstance();
         DestroyMissionDatabase();
         CMap::DestroyCurrent();
     },
     nullptr},
    {"loading screen: map", nullptr, nullptr,
     [](SDatabaseLoading& loading) { loading.m_showProgress("INIT_MAP_LOGIC", false); }, nullptr, nullptr},
    // The map is made from its own files; no graphics object is made yet. The game state's row deletes it.
    // The forest under the trees is painted into its terrain grid here, on every machine.
    {"map", nullptr, nullptr, [](SDatabaseLoading&) { PaintForestOnMap(*CMap::GetInstance(nullptr)); },
     nullptr, "Map Initialized"},
    // The job and minor titles are the title database's, which the landed titles' step undoes.
    {"job titles", "\\job_titles.txt", [](CParser& parser) { GetTitleDatabase()->ReadJobTitles(parser); },
     nullptr, nullptr, "Job Initialized"},
    {"minor titles", "\\minor_titles.txt",
     [](CParser& parser) { GetTitleDatabase()->ReadMinorTitles(parser); }, nullptr, nullptr,
     "Minor Initialized"},
    {"on actions", "\\on_actions.txt",
     [](CParser& parser) { COnActionManager::GetInstance()->ReadFile(parser); }, nullptr,
     &COnActionManager::DestroyInstance, "On Actions Modifiers Initialized"},
    {"objectives", "\\objectives.txt",
     [](CParser& parser) { CObjectiveDatabase::GetInstance()->Load(parser); }, nullptr, nullptr,
     "Objectives Initialized"},
    {"missions", "\\missions.txt", [](CParser& parser) { GetMissionDatabase()->Load(parser); }, nullptr,
     nullptr, "Missions Initialized"},
    {"triggered modifiers", "\\triggered_modifiers.txt",
     [](CParser& parser) { CTriggeredModifierManager::GetInstance()->Read(parser); }, nullptr,
     &CTriggeredModifierManager::DestroyInstance, "Triggered Modifiers Initialized"},
    // The decision database reads the "decisions" directory.
    {"decisions", nullptr, nullptr,
     [](SDatabaseLoading&) { CDecisionDatabase::GetInstance()->LoadDecisions(); },
     &CDecisionDatabase::DestroyInstance, nullptr},
    {"loading screen: history", nullptr, nullptr,
     [](SDatabaseLoading& loading) {
         loading.m_spanStart = loading.m_now();
         loading.m_showProgress("LOADING_HISTORY", false);
     },
     nullptr, nullptr},
    // The history database reads the history folders. Its characters are the world's: it goes before
    // the game state.
    {"history", nullptr, nullptr,
     [](SDatabaseLoading&) {
         InstallWorldHistoryKinds();
         CHistoryDatabase::GetInstance()->Load();
     },
     &CHistoryDatabase::DestroyInstance, "History Initialized"},
    {"history timing", nullptr, nullptr,
     [](SDatabaseLoading& loading) { LogSpan(loading, __LINE__, "Loading History Database"); }, nullptr,
     nullptr},
    // The map-icon sprites, one per rebel type among them, are prepared in the graphics object.
    {"map icon sprites", nullptr, nullptr, [](SDatabaseLoading&) {}, nullptr, nullptr},
    // Read into the hint manager of the new game state.
    {"hints", "\\hints.txt",
     [](CParser& parser) {
         if (CGameState* state = GetGameState()) state->GetHintManager()->Read(parser);
     },
     nullptr, nullptr, nullptr},
};

}  // namespace

void CApplication::DestroyDatabases() {
    for (size_t i = std::size(DATABASE_STEPS); i-- > 0;) {
        if (DATABASE_STEPS[i].m_destroy) DATABASE_STEPS[i].m_destroy();
    }
}

void CApplication::LoadDatabases() {
    // The titles read their condition and effect blocks through the script readers' maker.
    RegisterTitleBlockMaker();
    // The triggered modifiers read their conditions as condition trees.
    InstallConditionBlocks();
    SDatabaseLoading loading;
    loading.m_now = [this] { return m_clock ? m_clock->GetTime() : 0.0; };
    loading.m_showProgress = [this](const char* key, bool advance) { ShowLoadingProgress(key, advance); };
    loading.m_open = [this](const std::string& path) { return OpenDataFile(path); };

    try {
        // Every file is resolved before anything is read.
        CreateDirectorySettings();
        const CDirectorySettings* directories = CDirectorySettings::GetInstance();
        std::vector<std::string> paths;
        for (const SDatabaseStep& step : DATABASE_STEPS)
            paths.push_back(step.m_file ? directories->GetFilePath(step.m_directory, step.m_file) : "");

        loading.m_spanStart = loading.m_now();
        for (size_t i = 0; i < std::size(DATABASE_STEPS); ++i) {
            const SDatabaseStep& step = DATABASE_STEPS[i];
            TraceStep(step.m_name);
            if (step.m_file) {
                std::unique_ptr<CParser> parser = OpenDataFile(paths[i]);
                if (step.m_read) step.m_read(*parser);
            } else {
                step.m_run(loading);
            }
            if (step.m_logLine) Log(SOURCE, __LINE__, LOGCAT_SETUP) << step.m_logLine << std::endl;
        }
    } catch (const CFileException& e) {
        const std::string message = "File exception:\n" + e.GetDescription();
        Log(SOURCE, __LINE__, LOGCAT_ERROR) << message << std::endl;
        platform::MessageBox(nullptr, message, "File exception!",
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
        throw;
    } catch (...) {
        const std::string message = "Unknown error while loading files!\n";
        Log(SOURCE, __LINE__, LOGCAT_ERROR) << message << std::endl;
        platform::MessageBox(nullptr, message, "Unknown exception!",
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
        throw;
    }
}
