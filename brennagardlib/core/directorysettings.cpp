// CDirectorySettings: the data directories, the mod file and the paths to open.
#include "brennagardlib/core/directorysettings.h"

#include <algorithm>
#include <cctype>

#include <ostream>

#include "brennagardlib/core/buffereddiscfile.h"
#include "brennagardlib/core/exception.h"
#include "brennagardlib/core/file.h"
#include "brennagardlib/core/list.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/platform/filesystem.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"

namespace {

// Decides which file on disc answers a request for game data, given ten data directories and at
// most one active mod. LoadMod resets everything, then parses the mod file: ReadField stores a
// mode for each directory the file names, and PostRead builds the matching mod directories.
// GetFilePath and the listing methods afterwards read only those modes and names, so LoadMod has
// to run before data is loaded. Single paths are checked as text for leaving the game folder
// before they are handed out.
const char* const SOURCE = "directorysettings";

// The order must match EDirectory, because the enumerators index this table. The names must stay
// in lower case, since ReadDirectoryMode lowers the mod file's text before comparing it with them.
const char* const DIRECTORY_NAMES[CDirectorySettings::DIRECTORY_COUNT] = {
    "common",       "events", "gfx",   "history",  "interface",
    "localisation", "map",    "sound", "missions", "decisions",
};

CDirectorySettings* g_instance = nullptr;

bool IsValidIndex(int index) { return index >= 0 && index < CDirectorySettings::DIRECTORY_COUNT; }

}  // namespace

void CreateDirectorySettings() {
    // A second call keeps the existing object, together with any mod already loaded into it.
    if (!g_instance) g_instance = new CDirectorySettings;
}

CDirectorySettings* CDirectorySettings::GetInstance() { return g_instance; }

void CDirectorySettings::DestroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

// The mod directories stay empty here; ClearMod, which LoadMod runs first, fills them with the
// game's names.
CDirectorySettings::CDirectorySettings() {
    for (int i = 0; i < DIRECTORY_COUNT; ++i) {
        m_modes[i] = MODE_GAME;
        m_directoryNames[i] = DIRECTORY_NAMES[i];
    }
}

CDirectorySettings::~CDirectorySettings() = default;

// The "name" key sets only the title. The name used in paths is the one given to LoadMod, so a mod
// file cannot change its own directory. The table is static and its functions take the object as
// an argument, so one table serves every instance.
void CDirectorySettings::ReadField(CParser& parser, int keyId) {
    typedef CDirectorySettings D;
    // Other keys are passed over without a message.
    static const CKeyTable<D> KEYS(
        {{TOKEN_NAME, KEY_VALUE, [](D& d, CParser& p) { p.ReadString(d.m_modTitle); }},
         {TOKEN_REPLACE, KEY_VALUE, [](D& d, CParser& p) { d.ReadDirectoryMode(p, MODE_REPLACE); }},
         {TOKEN_EXTEND, KEY_VALUE, [](D& d, CParser& p) { d.ReadDirectoryMode(p, MODE_EXTEND); }}},
        KEY_IGNORED);
    KEYS.Dispatch(*this, parser, keyId);
}

// For example, replace = "GFX" is lowered to "gfx", matches index 2 and sets m_modes[2] to 1. If a
// directory is named twice, the later statement wins. An unknown name does not stop the parsing;
// it sets m_error, which LoadMod checks once the whole file has been read.
void CDirectorySettings::ReadDirectoryMode(CParser& parser, int32_t mode) {
    std::string directory;
    if (!parser.ReadString(directory)) return;
    StringToLower(directory);
    for (int i = 0; i < DIRECTORY_COUNT; ++i) {
        if (directory == m_directoryNames[i]) {
            m_modes[i] = mode;
            return;
        }
    }
    Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
        << "Error in modfile. Token \"" << directory << "\" is not recognised." << std::endl;
    m_error = true;
}

void CDirectorySettings::PostRead() {
    for (int i = 0; i < DIRECTORY_COUNT; ++i) {
        // With the mod name "x", index 2 becomes "mod\x\gfx". Directories the mod does not name
        // keep the game's name that ClearMod gave them.
        if (m_modes[i] != MODE_GAME)
            m_modDirectoryNames[i] = "mod\\" + m_modName + "\\" + m_directoryNames[i];
    }
    m_readWithoutErrors = true;
}

void CDirectorySettings::ClearMod() {
    m_modName.clear();
    m_modTitle.clear();
    m_error = false;
    m_readWithoutErrors = false;
    for (int i = 0; i < DIRECTORY_COUNT; ++i) {
        m_modes[i] = MODE_GAME;
        m_modDirectoryNames[i] = m_directoryNames[i];
    }
}

bool CDirectorySettings::LoadMod(const std::string& name) {
    Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE) << "Loading mod " << name << std::endl;
    // Clearing comes before any check, so a failed load also drops a mod that was active earlier.
    ClearMod();
    // The name comes from the command line and becomes part of every mod path: it must not lead out
    // of the game folder.
    if (name.empty() || !IsPathInsideGameFolder(name)) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "Mod name \"" << name << "\" leads outside the game folder; the mod is not loaded."
            << std::endl;
        return false;
    }
    const std::string path = "mod\\" + name + ".mod";
    if (!CSystem::GetInstance()->FileExists(path)) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "Modfile " << path << " couldn't be opened." << std::endl;
        return false;
    }
    // Must be set before Read, because PostRead builds the mod directories from it.
    m_modName = name;
    try {
        // The parser owns the lexer and the lexer the file, as for every script file.
        CFile* file = new CBufferedDiscFile(path, CFile::MODE_TEXT, false, "");
        CParser parser(new CTextLexer(file, true), "UNNAMED_SESSION", true);
        Read(parser);
    } catch (const CException& exception) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "Modfile " << path << " couldn't be opened. " << exception.GetDescription() << std::endl;
        // The exception can arrive after some statements have already stored their modes, so these
        // are undone here.
        ClearMod();
        return false;
    }
    if (m_error || !m_readWithoutErrors) {
        // A mod is applied whole or not at all: a file naming an unknown directory, or one whose
        // statements could not all be read, leaves the game's directories alone.
        ClearMod();
        return false;
    }
    return true;
}

int32_t CDirectorySettings::GetMode(int index) const {
    return IsValidIndex(index) ? m_modes[index] : MODE_GAME;
}

std::string CDirectorySettings::GetDirectoryName(int index) const {
    return IsValidIndex(index) ? m_directoryNames[index] : std::string();
}

std::string CDirectorySettings::GetModDirectoryName(int index) const {
    return IsValidIndex(index) ? m_modDirectoryNames[index] : std::string();
}

const CDirectorySettings& CDirectorySettings::GetInstanceOrDefaults() {
    // Built on the first call and never given a mod, so each of its directories is in mode 0.
    static const CDirectorySettings defaults;
    const CDirectorySettings* settings = GetInstance();
    return settings ? *settings : defaults;
}

std::string CDirectorySettings::ResolveFilePath(int index, const std::string& relativePath) {
    return GetInstanceOrDefaults().GetFilePath(index, relativePath);
}

// For example, index 2 with "\FX\a.fx" in mode 2 and mod "x" tries "mod\x\gfx\FX\a.fx" and falls
// back to "gfx\FX\a.fx". Callers must be ready for an empty result, which stands for both a bad
// index and a refused path.
std::string CDirectorySettings::GetFilePath(int index, const std::string& relativePath) const {
    if (!IsValidIndex(index)) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "No data directory " << index << " for \"" << relativePath << "\"" << std::endl;
        return std::string();
    }
    std::string path;
    switch (m_modes[index]) {
        case MODE_GAME:
            path = m_directoryNames[index] + relativePath;
            break;
        case MODE_REPLACE:
            // There is no fallback in this mode: the mod's path is returned even if no such file
            // exists.
            path = m_modDirectoryNames[index] + relativePath;
            break;
        case MODE_EXTEND:
            path = m_modDirectoryNames[index] + relativePath;
            if (!CSystem::GetInstance()->FileExists(path)) path = m_directoryNames[index] + relativePath;
            break;
        default:
            path = relativePath;
            break;
    }
    // File names come from data files: none may reach outside the game folder.
    if (!IsPathInsideGameFolder(path)) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "Path \"" << path << "\" leads outside the game folder and is not used." << std::endl;
        return std::string();
    }
    return path;
}

std::vector<std::string> CDirectorySettings::ListDataFiles(int index, const std::string& extension) const {
    std::vector<std::string> paths;
    if (!IsValidIndex(index)) return paths;
    CSystem* system = CSystem::GetInstance();
    // Stays empty in mode 0, so the exclusion below then removes nothing from the game's files.
    CStringList modFiles;
    if (m_modes[index] != MODE_GAME) {
        modFiles = system->ListFiles(m_modDirectoryNames[index], extension, false);
        for (const std::string& name : modFiles) paths.push_back(m_modDirectoryNames[index] + "\\" + name);
    }
    if (m_modes[index] != MODE_REPLACE) {
        // A mod file hides the game's file of the same name.
        const CStringList gameFiles = system->ListFilesExcept(m_directoryNames[index], modFiles, extension);
        for (const std::string& name : gameFiles) paths.push_back(m_directoryNames[index] + "\\" + name);
    }
    return paths;
}

std::vector<std::string> CDirectorySettings::ListDataFilesModLast(int index,
                                                                  const std::string& extension) const {
    std::vector<std::string> paths = ListDataFiles(index, extension);
    // In mode 0 the mod directory can hold the game's own name, so the prefix test would not tell
    // the two groups apart.
    if (IsValidIndex(index) && m_modes[index] != MODE_GAME) {
        const std::string modPrefix = m_modDirectoryNames[index] + "\\";
        // The predicate is true for paths that do not start with the mod's prefix, which moves the
        // game's files to the front. For example, "mod\x\events\b.txt", "events\a.txt" becomes
        // "events\a.txt", "mod\x\events\b.txt". The stable form keeps the order inside each group.
        std::stable_partition(paths.begin(), paths.end(),
                              [&](const std::string& path) { return path.rfind(modPrefix, 0) != 0; });
    }
    return paths;
}

namespace {

std::string LowerAscii(std::string text) {
    // std::tolower is undefined for negative values other than EOF, and a plain char above 127 may
    // be negative, hence the cast to unsigned char.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The files of one directory ending with the lower-cased extension, by lower-cased name, one file a
// lower-cased name.
std::vector<CDirectorySettings::SDataFile> ListOneDirectory(std::string directory,
                                                            const std::string& extension, bool fromMod) {
    // The directory reader takes no trailing separator.
    while (!directory.empty() && (directory.back() == '\\' || directory.back() == '/')) directory.pop_back();
    std::vector<std::string> names;
    for (const platform::DirectoryEntry& entry : platform::ReadDirectory(directory)) {
        // Skipping names no longer than the extension also keeps the subtraction below from
        // wrapping around. A file called just ".txt" is therefore not listed for ".txt".
        if (entry.m_isDirectory || entry.m_name.size() <= extension.size()) continue;
        const std::string key = LowerAscii(entry.m_name);
        if (key.compare(key.size() - extension.size(), extension.size(), extension) != 0) continue;
        names.push_back(entry.m_name);
    }
    // This byte order settles which of two names differing only by case survives. The stable sort
    // by key below keeps it among equal keys, so "A.txt" stays ahead of "a.txt" and is the one
    // kept.
    std::sort(names.begin(), names.end());
    std::vector<CDirectorySettings::SDataFile> files;
    for (const std::string& name : names)
        files.push_back({directory + "\\" + name, LowerAscii(name), fromMod});
    std::stable_sort(files.begin(), files.end(),
                     [](const CDirectorySettings::SDataFile& a, const CDirectorySettings::SDataFile& b) {
                         return a.m_key < b.m_key;
                     });
    // std::unique drops only neighbouring duplicates, so it depends on the sort by key just above.
    files.erase(std::unique(files.begin(), files.end(),
                            [](const CDirectorySettings::SDataFile& a,
                               const CDirectorySettings::SDataFile& b) { return a.m_key == b.m_key; }),
                files.end());
    return files;
}

}  // namespace

std::vector<CDirectorySettings::SDataFile> CDirectorySettings::ListFilesByName(
    int mode, const std::string& gameDirectory, const std::string& modDirectory,
    const std::string& extension) {
    const std::string lowerExtension = LowerAscii(extension);
    std::vector<SDataFile> modFiles;
    if (mode != MODE_GAME) modFiles = ListOneDirectory(modDirectory, lowerExtension, true);
    std::vector<SDataFile> files;
    if (mode != MODE_REPLACE) {
        for (SDataFile& file : ListOneDirectory(gameDirectory, lowerExtension, false)) {
            // The binary search needs modFiles in ascending order of m_key, which ListOneDirectory
            // guarantees. For example, the game's "a.txt" and "B.txt" with the mod's "b.TXT" give
            // "a.txt" and then "b.TXT", because both B files have the key "b.txt".
            const bool replaced =
                std::binary_search(modFiles.begin(), modFiles.end(), file,
                                   [](const SDataFile& a, const SDataFile& b) { return a.m_key < b.m_key; });
            if (!replaced) files.push_back(std::move(file));
        }
    }
    files.insert(files.end(), modFiles.begin(), modFiles.end());
    return files;
}

std::vector<CDirectorySettings::SDataFile> CDirectorySettings::ListDataFilesByName(
    int index, const std::string& extension) const {
    if (!IsValidIndex(index)) return {};
    return ListFilesByName(m_modes[index], m_directoryNames[index], m_modDirectoryNames[index], extension);
}

// Works on the text alone and never looks at the disc. Both separators count, whichever the
// platform uses.
bool CDirectorySettings::IsPathInsideGameFolder(const std::string& path) {
    if (path.empty()) return true;
    if (path[0] == '\\' || path[0] == '/') return false;
    size_t start = 0;
    for (;;) {
        const size_t end = path.find_first_of("\\/", start);
        const std::string part =
            path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Only a whole part equal to ".." is refused: "gfx\..\x" fails, while "a..b" passes.
        if (part == "..") return false;
        if (end == std::string::npos) break;
        // After a trailing separator start equals the path's length; substr still accepts that and
        // yields an empty last part, which ends the loop.
        start = end + 1;
    }
    // A drive letter ("C:") or any other volume name, and a NUL that would cut the path short.
    return path.find(':') == std::string::npos && path.find('\0') == std::string::npos;
}
