// CGameState: the start-up setup, loading a save game from a file, the rebel factions of a new game,
// the region colours and the realms' update at the start of a game.
#include <exception>
#include <memory>
#include <ostream>
#include <utility>

#include "brennagardlib/core/directorysettings.h"
#include "brennagardlib/core/exception.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "source/application/controlcommands.h"
#include "source/application/gamestate.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/map/map.h"
#include "source/map/region.h"
#include "source/military/rebelfaction.h"
#include "source/military/rebeltypedatabase.h"
#include "source/titles/dynastydatabase.h"
#include "source/titles/jobtitle.h"
#include "source/titles/titledatabase.h"

namespace {

const char* const SOURCE = "gamestatesetup";

// The parser name of files read by the game state.
const char* const UNNAMED_SESSION = "UNNAMED_SESSION";

// The region colour file of the common data directory.
const char* const REGION_COLOURS_FILE = "\\region_colors.txt";

}  // namespace

void CGameState::Setup() {
    m_interfaceState = nullptr;
    m_loadedFromSave = false;
    m_world.SetGameStarted(false);
    Reset();
    CreateRebelFactions();
    CMap* map = CMap::GetCurrent();
    if (map) SetProvinces(map->GetProvinces());
    ReadRegionColours();
    if (!map) return;
    // The map's regions take the colours in order while colours last; the others keep theirs.
    std::vector<CRegion*>& regions = map->GetRegions();
    for (size_t i = 0; i < regions.size() && i < m_regionColours.size(); ++i) {
        if (regions[i]) regions[i]->SetColor(m_regionColours[i]);
    }
}

bool CGameState::LoadSaveFromFile(const std::string& path) {
    // The file is read from the disc once: checked whole, then lexed from the same bytes.
    STextFile file;
    std::string failure;
    if (!ReadSaveFileWhole(path, file, failure)) {
        // A file that cannot be opened raises to the caller, as opening it for the lexer does, before the
        // world changes.
        if (!file.m_bytes) throw CFileException(__LINE__, SOURCE, "Could not open file: " + path);
        // A save that is not whole is refused before the world changes.
        m_loadFailure = failure;
        Log(SOURCE, __LINE__, LOGCAT_ERROR)
            << "Failed to load save game " << path << ": " << failure << "; the world stays" << std::endl;
        return false;
    }
    std::unique_ptr<CParser> parser =
        std::make_unique<CParser>(new CTextLexer(std::move(file)), UNNAMED_SESSION, true);
    const bool read = ReadWholeSave(*parser, failure);
    parser.reset();
    if (!read) {
        // What was read so far is no game: the world is emptied as for a new one.
        Reset();
        CreateRebelFactions();
        ResetGameCounters();
        m_loadFailure = failure;
        Log(SOURCE, __LINE__, LOGCAT_ERROR) << "Failed to load save game " << path << ": " << failure
                                            << "; the world was emptied" << std::endl;
        return false;
    }
    ClaimSavedPlayer();
    return true;
}

void CGameState::ClaimSavedPlayer() {
    CControlCommandHandler* handler = GetControlCommandHandler();
    if (handler && handler->IsMultiplayer()) return;
    CCharacter* saved = GetCharacterById(m_savedPlayer.GetId());
    if (!saved->IsValid()) return;
    PostCommand(new CSetControllerCommand(CObjectRef(saved), CObjectRef(GetPlayerCharacter()), m_machineId));
    if (handler) handler->ShowFirstProvince(saved);
}

void CGameState::CreateRebelFactions() {
    // Every rebel type has its faction from the start, so a type's first revolt already raises an army.
    for (const CRebelType* type : CRebelTypeDatabase::GetInstance()->GetObjects())
        CreateRebelFaction()->SetRebelType(type);
}

void CGameState::ReadRegionColours() {
    m_regionColours.clear();
    CreateDirectorySettings();
    const std::string path =
        CDirectorySettings::GetInstance()->GetFilePath(CDirectorySettings::DIR_COMMON, REGION_COLOURS_FILE);
    if (!ReadRegionColours(path)) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR) << "Could not read the region colours " << path
                                            << "; the regions keep their colours" << std::endl;
    }
}

bool CGameState::ReadRegionColours(const std::string& path) {
    std::unique_ptr<CParser> parser;
    try {
        parser = std::make_unique<CParser>(new CTextLexer(path), UNNAMED_SESSION, true);
    } catch (const CFileException&) {
        return false;
    }
    ReadRegionColours(*parser);
    return true;
}

void CGameState::ReadRegionColours(CParser& parser) {
    while (parser.Next()) {
        if (parser.GetKeyId() != TOKEN_COLOR) {
            parser.SkipValue();
            continue;
        }
        CColor colour;
        if (parser.IsValueBlock()) {
            const int32_t line = parser.GetLineNumber();
            parser.ReadObject(colour);
            if (!parser.IsOk()) {
                // A block of another number of components leaves the colour white.
                Log(SOURCE, __LINE__, LOGCAT_ERROR)
                    << "Bad region colour in " << parser.GetFileName() << " line " << line << ": "
                    << parser.GetErrorText() << std::endl;
                parser.ClearErrors();
            }
        } else {
            Log(SOURCE, __LINE__, LOGCAT_ERROR)
                << "Region colour in " << parser.GetFileName() << " line " << parser.GetLineNumber()
                << " is no colour block" << std::endl;
            parser.SkipValue();
        }
        m_regionColours.push_back(colour);
    }
}

void CGameState::StartDynasties() {
    GetDynastyDatabase()->GenerateMissingCoatsOfArms();
    // A loaded game is swept on the first of the month, as the game it was saved from (see the load).
    if (!m_loadedFromSave) GetDynastyDatabase()->ExtinctionSweep();
}

void CGameState::StartTitleLaws() {
    if (!m_loadedFromSave) GetTitleDatabase()->ApplyHistoricalLaws();
}

void CGameState::StartVacantTitles() {
    if (!m_loadedFromSave) GetTitleDatabase()->FillVacantTitles(m_characterManager);
}

void CGameState::SeatCouncils() {
    const std::vector<CCharacter*>& living = m_characterManager.GetLivingCharacters();
    for (CCharacter* character : living) character->GetDemesne().ClearCouncillors();
    for (CCharacter* character : living) {
        if (character->GetJobTitle()->IsValid() && character->GetHost()->IsValid())
            character->GetHost()->GetDemesne().AddCouncillor(character);
    }
}

void CGameState::UpdateRealms() {
    const std::vector<CCharacter*>& living = m_characterManager.GetLivingCharacters();
    // Each realm's provinces are gathered from its titles now that the province table stands (titles
    // read from a save reach their holders before it does); a loaded game keeps its seats. The councillor
    // lists are rebuilt here once job titles join them.
    for (CCharacter* character : living) {
        character->GetDemesne().RebuildProvinces();
        character->GetDemesne().ApplyCapital();
    }
    // Once started, every realm rebuilds its vassals and records its clan, then its lines of succession.
    SetRealmRebuildEnabled(true);
    for (CCharacter* character : living) {
        if (character->GetDemesne().GetTitles().GetLiveCount() > 0)
            character->GetDemesne().RebuildRealmVassals();
    }
    // A loaded game keeps the lines of succession and the heirs its save holds (they are refreshed only
    // when titles change, so computing them on another day could differ).
    if (m_loadedFromSave) return;
    for (CCharacter* character : living) character->GetDemesne().UpdateTitles();
}
