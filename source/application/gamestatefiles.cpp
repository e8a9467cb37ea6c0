// The save game files: their names, writing the world to one through a temporary file, and loading one
// into a fresh world that replaces the current one only when the file was read completely.
#include <cstdint>
#include <exception>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/directorysettings.h"
#include "brennagardlib/core/discfile.h"
#include "brennagardlib/core/exception.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/memoryfile.h"
#include "brennagardlib/platform/filesystem.h"
#include "brennagardlib/platform/replacefile.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "brennagardlib/script/writer.h"
#include "source/application/gamestate.h"
#include "source/application/gameworldservices.h"
#include "source/ingame/hint_manager.h"
#include "source/titles/landedtitle.h"

const char* const SAVE_GAME_FOLDER = "save games\\";
const char* const SAVE_GAME_EXTENSION = ".kdv";

// ---------------------------------------------------------------------------------------------------------
// Save game files

std::string GetSaveGamePath(const std::string& name) {
    const std::string extension = SAVE_GAME_EXTENSION;
    std::string path = std::string(SAVE_GAME_FOLDER) + name;
    if (path.size() < extension.size() ||
        path.compare(path.size() - extension.size(), extension.size(), extension) != 0) {
        path += extension;
    }
    return path;
}

bool WriteSaveGameFile(const CGameState& state, const std::string& path) {
    const std::string temporary = path + ".tmp";
    try {
        // Missing directories are created by the file; a file that cannot be made raises.
        std::unique_ptr<CDiscFile> file =
            std::make_unique<CDiscFile>(path + ".tmp", CFile::MODE_TEXT, true, "");
        {
            // Written through the writer's buffer; a failure of its last piece raises here.
            CWriter writer(file.get(), false);
            writer.WriteRoot(state);
            writer.Flush();
        }
        if (!file->Flush()) throw CFileException(__LINE__, "gamestate", "Error while writing data");
    } catch (const CException& exception) {
        Log("gamestate", __LINE__, LOGCAT_ERROR)
            << "Could not write save game " << path << ": " << exception.GetDescription() << std::endl;
        platform::DeleteFile(temporary);
        return false;
    }
    if (!platform::ReplaceFile(temporary, path)) {
        Log("gamestate", __LINE__, LOGCAT_ERROR) << "Could not replace save game " << path << std::endl;
        platform::DeleteFile(temporary);
        return false;
    }
    return true;
}

std::string WriteSaveGameText(const CGameState& state) {
    CByteBuffer bytes;
    {
        CWriter writer(new CMemoryFile(&bytes, true, CFile::MODE_TEXT, false), true);
        writer.WriteRoot(state);
    }
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetSize());
}

bool SaveGame(const std::string& name) {
    CGameState* state = GetGameState();
    if (!state) return false;
    // A save name is a file name in the save folder: it may not climb out of it or name a sub-folder.
    if (name.empty() || name.find_first_of("\\/") != std::string::npos ||
        !CDirectorySettings::IsPathInsideGameFolder(name)) {
        Log("gamestate", __LINE__, LOGCAT_ERROR) << "Refused save game name '" << name << "'" << std::endl;
        return false;
    }
    // Between days the holders follow the playable characters first, as the next day's start would make
    // them: a game loaded from the save then runs the same AI as the unbroken one.
    if (state->GetAIQueue().empty()) state->SyncAIHolders();
    return WriteSaveGameFile(*state, GetSaveGamePath(name));
}

bool LoadSaveGameFile(const std::string& path) {
    // A save that is not whole is refused before anything of the world changes: the provinces, titles
    // and dynasties it shares with the fresh world stay as they are.
    std::string whole;
    STextFile file;
    if (!ReadSaveFileWhole(path, file, whole)) {
        Log("gamestate", __LINE__, LOGCAT_ERROR) << "Failed to load save game " << path << ": " << whole
                                                 << "; the current game stays" << std::endl;
        return false;
    }
    CGameState* old = GetGameState();
    // What lives outside the world and a load changes: the titles' state of play and the game-wide
    // counters.
    const CLandedTitlesSnapshot titles;
    const int32_t rebelId = GetNextRebelFactionId();
    const int32_t unitCounter = GetUnitCounter();
    const int32_t interactionId = GetNextInteractionId();

    CGameState* fresh = new CGameState();
    if (old) {
        // What a reset leaves untouched goes over to the new world.
        fresh->m_players = old->m_players;
        fresh->m_controllers = old->m_controllers;
        fresh->m_interfaceState = old->m_interfaceState;
        // The hints were read at start-up, not from the save.
        std::swap(fresh->m_hintManager, old->m_hintManager);
        fresh->m_world = old->m_world;
        fresh->m_services->SetRealmRebuildEnabled(old->m_services->IsRealmRebuildEnabled());
        fresh->m_technology = old->m_technology;
        fresh->m_randomCheckValues = old->m_randomCheckValues;
        fresh->m_provinces = old->m_provinces;
        // The copied context still points at the old world's own switches.
        fresh->BindWorldContext();
        fresh->m_host = old->m_host;
        fresh->m_machineId = old->m_machineId;
        fresh->RefreshCalendarCache();
    }
    // The world being read is the current one while it is read: the characters and wars read ask it
    // for the date. The world it replaces is found by no id meanwhile: a character, army or faction the
    // save names but does not hold must not be taken from a world that goes once the save is read (nor
    // an army or regiment read be refused as read before because that world has its id).
    if (old) old->SetFoundById(false);
    ExchangeGameState(fresh);
    std::string failure;
    try {
        std::unique_ptr<CParser> parser =
            std::make_unique<CParser>(new CTextLexer(std::move(file)), "UNNAMED_SESSION", true);
        fresh->ReadWholeSave(*parser, failure);
    } catch (const CException& exception) {
        failure = exception.GetDescription();
    } catch (const std::exception& exception) {
        failure = exception.what();
    }
    if (!failure.empty()) {
        ExchangeGameState(old);
        if (old) std::swap(fresh->m_hintManager, old->m_hintManager);
        // The armies read stand in the provinces both worlds share: they go with their world, and the old
        // world's armies are listed there again.
        delete fresh;
        if (old) {
            old->SetFoundById(true);
            old->RelistUnits();
        }
        titles.Restore();
        SetNextRebelFactionId(rebelId);
        SetUnitCounter(unitCounter);
        SetNextInteractionId(interactionId);
        Log("gamestate", __LINE__, LOGCAT_ERROR) << "Failed to load save game " << path << ": " << failure
                                                 << "; the current game stays" << std::endl;
        return false;
    }
    // The old world's armies go with it, out of the provinces the new world now uses.
    delete old;
    return true;
}
