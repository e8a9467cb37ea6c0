// The history database: loading the history folders and applying history between two dates.
#include "source/history/historydatabase.h"

#include <memory>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

#include "brennagardlib/core/directorysettings.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/history/history.h"
#include "source/history/historyfiles.h"
#include "source/history/historykinds.h"
#include "source/history/worldhistorykinds.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/military/war.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"

namespace {

const char* const SOURCE = "historydatabase";

// Made by GetInstance and set back to null by DestroyInstance, so a later GetInstance starts with
// a new database.
CHistoryDatabase* g_instance = nullptr;
// The factory through which the containers below are made; the database does not own it. While it
// is null, the constructor makes no containers and Load returns before it touches the histories.
const CHistoryKinds* g_kinds = nullptr;

// The id type of characters.
constexpr uint16_t CHARACTER_ID_TYPE = 45;

// A parser over a history file (source name "UNNAMED_SESSION"); null when the file cannot be opened.
// The listed files of the load under way, by the path the database names them by (lower-cased names) to
// the path as the disc holds it: a folder of thousands of files is not searched again for every open.
std::unordered_map<std::string, std::string> g_discPaths;

// Returns the paths under the database's names and records in g_discPaths where each lies on disc,
// so OpenHistoryFile can be given the returned path unchanged.
std::vector<std::string> ListFiles(int32_t mode, const std::string& game, const std::string& mod,
                                   const std::string& folder, bool descending = false) {
    std::vector<std::string> onDisc;
    std::vector<std::string> paths = ListHistoryFiles(mode, game, mod, folder, descending, &onDisc);
    // The two lists run in parallel, the same index standing for the same file; a path without a
    // counterpart on disc is left out of the map.
    for (size_t i = 0; i < paths.size() && i < onDisc.size(); ++i) g_discPaths[paths[i]] = onDisc[i];
    return paths;
}

// A path that ListFiles did not record is opened as it stands. A failure thrown while the lexer or
// parser is built is logged here and becomes null, so callers only have to pass over that file and
// the load goes on.
std::unique_ptr<CParser> OpenHistoryFile(const std::string& path) {
    try {
        const auto known = g_discPaths.find(path);
        const std::string& open = known == g_discPaths.end() ? path : known->second;
        return std::make_unique<CParser>(new CTextLexer(open), "UNNAMED_SESSION", true);
    } catch (const std::exception&) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR) << "Could not open history file " << path << std::endl;
        return nullptr;
    }
}

int32_t EntryCount(const CHistory* history) { return history ? history->GetChildCount() : 0; }

}  // namespace

const CHistoryKinds* GetHistoryKinds() { return g_kinds; }

void InstallWorldHistoryKinds() { g_kinds = CWorldHistoryKinds::GetInstance(); }

CCharacterManager* CHistoryDatabase::GetWorldCharacters() { return GetWorldCharacterManager(); }

// Containers that exist already stay as they are; the new kinds take effect at the next
// ForgetHistories or Load.
void SetHistoryKinds(const CHistoryKinds* kinds) { g_kinds = kinds; }

// The first call may come before any kinds are installed. The instance then has no diplomatic
// history and no war aggregate until Load or ForgetHistories makes them.
CHistoryDatabase* CHistoryDatabase::GetInstance() {
    if (!g_instance) g_instance = new CHistoryDatabase;
    return g_instance;
}

void CHistoryDatabase::DestroyInstance() {
    if (!g_instance) return;
    // The characters are the world's: the world deletes them in its own order.
    g_instance->ForgetHistories();
    delete g_instance;
    g_instance = nullptr;
}

CHistoryDatabase::CHistoryDatabase() {
    if (!g_kinds) return;
    m_diplomaticHistory.reset(g_kinds->NewDiplomaticHistory());
    m_warAggregate.reset(g_kinds->NewWarAggregate());
}

CHistoryDatabase::~CHistoryDatabase() {
    DeleteHistories();
    m_diplomaticHistory.reset();
    if (m_warAggregate) m_warAggregate->Clear();
    m_warAggregate.reset();
}

// The aggregate shares its entries with the wars by reference count. Clearing it first takes an
// entry held by both from 2 references to 1, and the war's own history then gives up the last one.
void CHistoryDatabase::DeleteHistories() {
    m_provinceHistories.clear();
    m_titleHistories.clear();
    m_globalHistories.clear();
    m_characterHistories.clear();
    // The wars' histories hold the blocks that the aggregate lists.
    if (m_warAggregate) m_warAggregate->Clear();
    ClearOwningPointerList(m_activeWars);
    ClearOwningPointerList(m_inactiveWars);
    // These two lists only drop their pointers, since the wars in them belong to the world.
    m_generatedWars.Clear();
    m_pastWars.Clear();
}

// The histories go before the characters, because each character history entry keeps a bare
// pointer to its character.
void CHistoryDatabase::Reset() {
    ForgetHistories();
    if (CCharacterManager* characters = GetWorldCharacters()) characters->ClearAll();
}

// Leaves the database ready for use again: the diplomatic history is replaced by an empty one,
// while the aggregate, already emptied by DeleteHistories, is kept and made only when there is
// none.
void CHistoryDatabase::ForgetHistories() {
    DeleteHistories();
    m_diplomaticHistory.reset(g_kinds ? g_kinds->NewDiplomaticHistory() : nullptr);
    if (!m_warAggregate && g_kinds) m_warAggregate.reset(g_kinds->NewWarAggregate());
}

// Must be called while the war's history still exists, as its children tell which entries to take
// out of the aggregate. The war itself is not deleted here.
void CHistoryDatabase::RemoveWar(CWar* war) {
    // The aggregate lists the war's entries: they must not outlive the war's history.
    const CHistory* history = dynamic_cast<const CHistory*>(war->GetHistory());
    if (history && m_warAggregate) {
        // The loop walks the war's own list while the aggregate's list shrinks, so the iteration
        // is not disturbed. The war's reference keeps each entry alive through the removal.
        for (CHistory* entry : history->GetChildren()) m_warAggregate->RemoveEntry(entry);
    }
    // Once out of the active and inactive lists, the war is no longer deleted by DeleteHistories,
    // so whoever removes it has to see to its deletion.
    m_activeWars.Remove(war);
    m_inactiveWars.Remove(war);
    m_generatedWars.Remove(war);
    m_pastWars.Remove(war);
}

// ---- Load ----

void CHistoryDatabase::Load() {
    const CDirectorySettings& directories = CDirectorySettings::GetInstanceOrDefaults();
    const int index = CDirectorySettings::DIR_HISTORY;
    const int32_t mode = directories.GetMode(index);
    const std::string game = directories.GetDirectoryName(index);
    const std::string mod = directories.GetModDirectoryName(index);
    // Without kinds nothing can be built, so the load stops before ForgetHistories and the
    // histories of an earlier load remain.
    if (!g_kinds) return;
    // A new load replaces the histories of an earlier one (their provinces and titles may be gone).
    ForgetHistories();
    // The kinds may have been installed after the instance was made.
    if (!m_diplomaticHistory) m_diplomaticHistory.reset(g_kinds->NewDiplomaticHistory());
    if (!m_warAggregate) m_warAggregate.reset(g_kinds->NewWarAggregate());
    LoadGlobal(mode, game, mod);
    // Comes after ForgetHistories, which dropped the entries pointing at the old characters, and
    // before LoadCharacters, which fills the manager again.
    if (CCharacterManager* characters = GetWorldCharacters()) characters->ClearAll();
    LoadCharacters(ListFiles(mode, game, mod, "\\Characters\\"));
    LoadProvinces(ListFiles(mode, game, mod, "\\Provinces\\"));
    LoadTitles(ListFiles(mode, game, mod, "\\titles\\"));
    LoadDiplomacy(ListFiles(mode, game, mod, "\\Diplomacy\\"));
    LoadWars(ListFiles(mode, game, mod, "\\Wars\\"));
    // The recorded disc paths serve this load only; the next one lists the folders afresh.
    g_discPaths.clear();
}

void CHistoryDatabase::LoadGlobal(int32_t mode, const std::string& gameDirectory,
                                  const std::string& modDirectory) {
    // This is the one folder listed in descending order. Each file that opens gets a container of
    // its own, and m_globalHistories keeps them in that order.
    for (const std::string& path : ListFiles(mode, gameDirectory, modDirectory, "\\global\\", true)) {
        std::unique_ptr<CParser> parser = OpenHistoryFile(path);
        if (!parser) continue;
        CHistory* history = m_globalHistories.emplace_back(g_kinds->NewGlobalHistoryFile()).get();
        history->Read(*parser);
    }
}

void CHistoryDatabase::LoadCharacters(const std::vector<std::string>& paths) {
    CCharacterManager* characters = GetWorldCharacters();
    if (!characters) return;
    for (const std::string& path : paths) {
        const int32_t number = HistoryFileNumber(path);
        // The id is stored unsigned, so a negative number must not get through: -1 would turn into
        // 4294967295.
        if (number <= 0) {
            Log(SOURCE, __LINE__, LOGCAT_ERROR)
                << "Character history file without a character id: " << path << std::endl;
            continue;
        }
        // Opened before the character is made, so a file that cannot be opened leaves no character
        // without a history behind.
        std::unique_ptr<CParser> parser = OpenHistoryFile(path);
        if (!parser) continue;
        CCharacter* character = new CCharacter();
        character->SetFather(GetNullCharacter());
        character->SetMother(GetNullCharacter());
        character->SetHistorical(true);
        character->CreateId(CId(CHARACTER_ID_TYPE, static_cast<uint32_t>(number)));
        // The manager takes the character in before its history is read. The database keeps only a
        // bare pointer to it, next to the history it owns.
        characters->AddNotYetBorn(character);
        m_characterHistories.push_back(
            {character, std::unique_ptr<CHistory>(g_kinds->NewCharacterHistory(character))});
        // The container lives on the heap, so this pointer stays good even when the vector grows
        // and moves its elements.
        CHistory* history = m_characterHistories.back().m_history.get();
        history->Read(*parser);
        Log(SOURCE, __LINE__, LOGCAT_SETUP) << "History loaded for Character #" << HistoryFileName(path)
                                            << " entries = " << EntryCount(history) << std::endl;
    }
}

void CHistoryDatabase::LoadProvinces(const std::vector<std::string>& paths) {
    CMap* map = CMap::GetCurrent();
    // One container is made for each province id before any file is read, so the index in the
    // vector is the id and a province without a file has an empty history. This relies on the
    // vector being empty here, which ForgetHistories in Load ensures. Without a map the count is 0
    // and every file is refused below.
    const int32_t count = map ? map->GetProvinceCount() : 0;
    m_provinceHistories.reserve(count);
    for (int32_t id = 0; id < count; ++id)
        m_provinceHistories.emplace_back(g_kinds->NewProvinceHistory(map->GetProvince(id)));
    for (const std::string& path : paths) {
        const int32_t id = HistoryFileNumber(path);
        // Slot 0 exists but takes no file. With a count of 3, ids 1 and 2 are read, while 0 and 3
        // are logged and passed over.
        if (id <= 0 || id >= count) {
            Log(SOURCE, __LINE__, LOGCAT_ERROR) << "Province history file for no province (id " << id
                                                << " of " << count << "): " << path << std::endl;
            continue;
        }
        std::unique_ptr<CParser> parser = OpenHistoryFile(path);
        if (!parser) continue;
        CHistory* history = m_provinceHistories[id].get();
        history->Read(*parser);
        Log(SOURCE, __LINE__, LOGCAT_SETUP) << "History loaded for Province #" << id << " filename = " << path
                                            << " entires = " << EntryCount(history) << std::endl;
    }
}

void CHistoryDatabase::LoadTitles(const std::vector<std::string>& paths) {
    CTitleDatabase* titles = GetTitleDatabase();
    const std::vector<CLandedTitle*>& landed = titles->GetLandedTitles();
    // Entry 0 of the landed titles gets no history, so the title with index n has its history in
    // slot n - 1. Five entries give four histories, for the indices 1 to 4.
    for (size_t i = 1; i < landed.size(); ++i)
        m_titleHistories.emplace_back(g_kinds->NewTitleHistory(landed[i]));
    for (const std::string& path : paths) {
        const std::string name = HistoryFileName(path);
        // The key is the name up to its first dot, so "abc.old.txt" gives "abc"; a name without a
        // dot is taken whole.
        const std::string key = name.substr(0, name.find('.'));
        CLandedTitle* title = titles->GetLandedTitle(key);
        // An invalid title is given index 0, which the range check below refuses along with
        // indices that have no history.
        const int32_t index = title->IsValid() ? title->GetIndex() : 0;
        if (index < 1 || index > static_cast<int32_t>(m_titleHistories.size())) {
            Log(SOURCE, __LINE__, LOGCAT_ERROR)
                << "Unknown history file in title database - " << path << std::endl;
            continue;
        }
        std::unique_ptr<CParser> parser = OpenHistoryFile(path);
        if (!parser) continue;
        CHistory* history = m_titleHistories[index - 1].get();
        history->Read(*parser);
        Log(SOURCE, __LINE__, LOGCAT_SETUP)
            << "History loaded for Landed Title #" << key << " filename = " << path
            << " entries = " << EntryCount(history) << std::endl;
    }
}

void CHistoryDatabase::LoadDiplomacy(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        std::unique_ptr<CParser> parser = OpenHistoryFile(path);
        // All the files are read into the one diplomatic history, not into a container per file.
        if (parser && m_diplomaticHistory) g_kinds->ReadHostageFile(m_diplomaticHistory.get(), *parser);
    }
}

void CHistoryDatabase::LoadWars(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        std::unique_ptr<CParser> parser = OpenHistoryFile(path);
        if (!parser) continue;
        // A file may hold several wars, each a top-level key with a block value; every round of
        // the loop reads one of them.
        while (!parser->AtBlockEnd()) {
            if (!parser->NextTopLevelStatement()) break;
            // Copied out of the token because the messages below use it after the parser has moved
            // on.
            const std::string key(parser->GetKeyToken().GetText(), parser->GetKeyToken().GetLength());
            // A key whose value is not a block makes no war, and the loop carries on with the next
            // statement.
            if (!parser->ExpectBlockValue()) {
                parser->LogErrors(SOURCE, __LINE__, LOGCAT_ERROR);
                Log(SOURCE, __LINE__, LOGCAT_ERROR)
                    << "Failed to read war " << key << ". exiting " << path << std::endl;
                continue;
            }
            CWar* war = new CWar();
            const int32_t entries = g_kinds->ReadWar(war, *parser);
            // The war joins the owning list before the parser is checked, so a war with read
            // errors is kept and is still deleted by DeleteHistories. Every war starts out as
            // inactive here, whatever its dates.
            m_inactiveWars.AddTail(war);
            if (!parser->IsOk()) {
                parser->LogErrors(SOURCE, __LINE__, LOGCAT_ERROR);
                Log(SOURCE, __LINE__, LOGCAT_ERROR)
                    << "Failed to read war " << key << ". exiting " << path << std::endl;
            }
            Log(SOURCE, __LINE__, LOGCAT_SETUP)
                << "History loaded for War #" << key << " entries = " << entries << std::endl;
        }
    }
}
