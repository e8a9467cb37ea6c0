// CApplication: the database loading sequence, one table of steps in their fixed order.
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
#include "source/effects/decisiondatabase.h"
#include "source/effects/onactionmanager.h"
#include "source/effects/scripttitleblockmaker.h"
#include "source/history/historydatabase.h"
#include "source/history/historykinds.h"
#include "source/map/buildingdatabase.h"
#include "source/map/construction.h"
#include "source/map/culturedatabase.h"
#include "source/map/map.h"
#include "source/map/modifiertype.h"
#include "source/map/settlement.h"
#include "source/map/staticmodifiermanager.h"
#include "source/map/triggeredmodifiermanager.h"
#include "source/military/casusbellitype.h"
#include "source/military/diplomaticrelation.h"
#include "source/military/rebeltypedatabase.h"
#include "source/military/subunittypedatabase.h"
#include "source/titles/dynasty.h"
#include "source/titles/dynastydatabase.h"
#include "source/titles/jobtitle.h"
#include "source/titles/landedtitle.h"
#include "source/titles/opinionmodifierdatabase.h"
#include "source/titles/titledatabase.h"
#include "source/titles/traitdatabase.h"

namespace {

const char* const SOURCE = "qz_application";

// One step of the database loading. A file step has a file (a name with its leading separator inside
// the data directory), optionally a reader, and the Setup line written after it; any other step has
// an action. The line is written after an action too when the row has one.
struct SDatabaseStep {
    const char* m_name;
    const char* m_file;
    std::function<void(CParser&)> m_read;
    std::function<void()> m_run;
    const char* m_logLine;
    int m_directory = CDirectorySettings::DIR_COMMON;
};

// The message types of the interface: the custom file first when it exists, then the game's own. Both
// are taken relative to the working directory, outside the data-directory and mod rules.
const char* const CUSTOM_MESSAGE_TYPES = "interface\\messagetypes_custom.txt";
const char* const MESSAGE_TYPES = "interface\\messagetypes.txt";

// The shared null objects that failed lookups answer; they exist before the titles, dynasties and
// traits are read.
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

}  // namespace

void CApplication::LoadDatabases() {
    // The titles read their condition and effect blocks through the script readers' maker.
    RegisterTitleBlockMaker();
    double spanStart = 0.0;
    auto now = [this] { return m_clock ? m_clock->GetTime() : 0.0; };

    const SDatabaseStep steps[] = {
        {"loading screen: databases",
         nullptr,
         {},
         [&] { ShowLoadingProgress("LOADING_DATABASES", true); },
         nullptr},
        // The regiment-type database is made here too once it exists.
        {"modifier types", nullptr, {}, [] { CModifierType::CreateAll(); }, nullptr},
        {"opinion modifiers",
         "\\opinion_modifiers.txt",
         [](CParser& parser) { GetOpinionModifierDatabase()->ReadOpinionModifiersFile(parser); },
         {},
         "Opinion Modifiers Initialized"},
        {"regiment types",
         "\\units.txt",
         [](CParser& parser) { CSubUnitTypeDatabase::GetInstance()->Load(parser); },
         {},
         "SubunitDatabase Phase #1 Initialized"},
        {"static modifiers",
         "\\static_modifiers.txt",
         [](CParser& parser) { CStaticModifierManager::GetInstance()->Read(parser); },
         {},
         "Static Modifiers Initialized"},
        {"event modifiers",
         "\\event_modifiers.txt",
         [](CParser& parser) { CStaticModifierManager::GetInstance()->Read(parser); },
         {},
         "Event Modifiers Initialized"},
        {"character actions", "\\job_actions.txt", {}, {}, "CharacterActionDatabase Initialized"},
        {"cultures",
         "\\cultures.txt",
         [](CParser& parser) { CCultureDatabase::GetInstance()->Read(parser); },
         {},
         "CultureDatabase Initialized"},
        // The coat-of-arms templates; their textures are loaded into the graphics object after them.
        {"coats of arms",
         "\\coats_of_arms.txt",
         {},
         {},
         "Generating coats of arms",
         CDirectorySettings::DIR_INTERFACE},
        {"buildings",
         "\\buildings.txt",
         [](CParser& parser) { CBuildingDatabase::GetInstance()->Read(parser); },
         {},
         "BuildingDatabase Initialized"},
        // The ninja clan manager is created before its file is read.
        {"ninja clans", "\\ninjas.txt", {}, {}, "Ninjas initialized"},
        {"null objects", nullptr, {}, [] { CreateNullObjects(); }, nullptr},
        {"landed titles",
         "\\landed_titles.txt",
         [](CParser& parser) { GetTitleDatabase()->ReadLandedTitles(parser); },
         {},
         "Land Titles Initialized"},
        // The null dynasty (its clan titles the null landed title) is made before the file is read.
        {"dynasties",
         "\\dynasties.txt",
         [](CParser& parser) {
             CreateNullDynasty();
             GetDynastyDatabase()->ReadDynastiesFile(parser);
         },
         {},
         "DynastyDatabase Initialized"},
        {"traits",
         "\\traits.txt",
         [](CParser& parser) { GetTraitDatabase()->ReadTraitsFile(parser); },
         {},
         "Traits Modifiers Initialized"},
        {"rebel types",
         "\\rebel_types.txt",
         [](CParser& parser) { CRebelTypeDatabase::GetInstance()->Load(parser); },
         {},
         "Rebel Types Initialized"},
        {"message types",
         nullptr,
         {},
         [&] {
             // The null message type is made first; the message handler reads both files.
             CMessageHandler* messages = CMessageHandler::GetInstance();
             if (CSystem::GetInstance()->FileExists(CUSTOM_MESSAGE_TYPES))
                 messages->ReadMessageTypes(*OpenDataFile(CUSTOM_MESSAGE_TYPES));
             messages->ReadMessageTypes(*OpenDataFile(MESSAGE_TYPES));
         },
         nullptr},
        {"databases timing",
         nullptr,
         {},
         [&] {
             Log(SOURCE, __LINE__, LOGCAT_TIMING)
                 << "Loading Databases <" << (now() - spanStart) << ">" << std::endl;
         },
         nullptr},
        {"game state", nullptr, {}, [] { CreateGameState(); }, nullptr},
        {"loading screen: map", nullptr, {}, [&] { ShowLoadingProgress("INIT_MAP_LOGIC", false); }, nullptr},
        // The map is made once for the whole process from its own files; no graphics object is made yet.
        {"map", nullptr, {}, [] { CMap::GetInstance(nullptr); }, "Map Initialized"},
        {"job titles",
         "\\job_titles.txt",
         [](CParser& parser) { GetTitleDatabase()->ReadJobTitles(parser); },
         {},
         "Job Initialized"},
        {"minor titles",
         "\\minor_titles.txt",
         [](CParser& parser) { GetTitleDatabase()->ReadMinorTitles(parser); },
         {},
         "Minor Initialized"},
        {"on actions",
         "\\on_actions.txt",
         [](CParser& parser) { COnActionManager::GetInstance()->ReadFile(parser); },
         {},
         "On Actions Modifiers Initialized"},
        {"objectives", "\\objectives.txt", {}, {}, "Objectives Initialized"},
        {"triggered modifiers",
         "\\triggered_modifiers.txt",
         [](CParser& parser) { CTriggeredModifierManager::GetInstance()->Read(parser); },
         {},
         "Triggered Modifiers Initialized"},
        // The decision database reads the "decisions" directory.
        {"decisions", nullptr, {}, [] { CDecisionDatabase::GetInstance()->LoadDecisions(); }, nullptr},
        {"loading screen: history",
         nullptr,
         {},
         [&] {
             spanStart = now();
             ShowLoadingProgress("LOADING_HISTORY", false);
         },
         nullptr},
        // The history database reads the history folders.
        {"history",
         nullptr,
         {},
         [] {
             InstallWorldHistoryKinds();
             CHistoryDatabase::GetInstance()->Load();
         },
         "History Initialized"},
        {"history timing",
         nullptr,
         {},
         [&] {
             Log(SOURCE, __LINE__, LOGCAT_TIMING)
                 << "Loading History Database <" << (now() - spanStart) << ">" << std::endl;
         },
         nullptr},
        // The map-icon sprites, one per rebel type among them, are prepared in the graphics object.
        {"map icon sprites", nullptr, {}, [] {}, nullptr},
        // Read into the hint manager of the new game state.
        {"hints", "\\hints.txt", {}, {}, nullptr},
    };

    try {
        // Every file is resolved before anything is read.
        CreateDirectorySettings();
        const CDirectorySettings* directories = CDirectorySettings::GetInstance();
        std::vector<std::string> paths;
        for (const SDatabaseStep& step : steps)
            paths.push_back(step.m_file ? directories->GetFilePath(step.m_directory, step.m_file) : "");

        spanStart = now();
        for (size_t i = 0; i < std::size(steps); ++i) {
            const SDatabaseStep& step = steps[i];
            TraceStep(step.m_name);
            if (step.m_file) {
                std::unique_ptr<CParser> parser = OpenDataFile(paths[i]);
                if (step.m_read) step.m_read(*parser);
            } else {
                step.m_run();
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
