// CDirectorySettings: the ten data directories and the active mod's replacement or extension of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/script/persistent.h"

// The game's data lives in ten directories under the working directory. A mod is a file
// "mod\" + name + ".mod" that names, for any of them, whether the mod's own copy replaces the game's
// directory (mode 1) or extends it (mode 2); mode 0 is the game's directory alone. This object holds
// the names, the modes and the mod's directories, and turns a path inside a data directory into the
// path to open. One object for the whole run; after start-up it is only read.
class CDirectorySettings : public CDefinitionReader {
public:
    // Number of data directories.
    static constexpr int DIRECTORY_COUNT = 10;
    // The data directories by index.
    enum EDirectory {
        DIR_COMMON,
        DIR_EVENTS,
        DIR_GFX,
        DIR_HISTORY,
        DIR_INTERFACE,
        DIR_LOCALISATION,
        DIR_MAP,
        DIR_SOUND,
        DIR_MISSIONS,
        DIR_DECISIONS,
    };
    // The modes of a directory.
    enum EMode { MODE_GAME = 0, MODE_REPLACE = 1, MODE_EXTEND = 2 };

    // The ten directory names, every mode 0, no mod.
    CDirectorySettings();
    ~CDirectorySettings() override;
    CDirectorySettings(const CDirectorySettings&) = default;
    CDirectorySettings& operator=(const CDirectorySettings&) = default;

    // The object made by CreateDirectorySettings, or null before.
    static CDirectorySettings* GetInstance();
    // Deletes the object and clears the pointer.
    static void DestroyInstance();

    // The keys of the mod file: "name", "replace" and "extend"; any other key is ignored.
    void ReadField(CParser& parser, int keyId) override;
    // Builds the mod directories "mod\" + mod name + "\" + directory of every directory with a mode.
    void PostRead() override;

    // Reads "mod\" + name + ".mod" and applies it. All or nothing: true when the file was read and
    // named only known directories; otherwise false, and every directory stays the game's alone.
    bool LoadMod(const std::string& name);

    // The mode of the directory (0 for an index outside 0..9).
    int32_t GetMode(int index) const;
    // The game's directory name (empty for an index outside 0..9).
    std::string GetDirectoryName(int index) const;
    // The mod's directory name (empty before LoadMod and for an index outside 0..9).
    std::string GetModDirectoryName(int index) const;
    // The mod's title (its "name" key).
    std::string GetModName() const { return m_modTitle; }
    // The name given to LoadMod when the mod is active; empty otherwise.
    const std::string& GetActiveModName() const { return m_modName; }

    // The path to open for a path inside the directory; the relative path is appended unchanged and
    // so begins with a separator ("\FX\coa_shield.fx"). Mode 0 the game's, mode 1 the mod's, mode 2 the
    // mod's file when it exists, else the game's. A path that would lead outside the game folder
    // (".." parts, an absolute or drive-like path) is logged and answers an empty text.
    std::string GetFilePath(int index, const std::string& relativePath) const;
    // The installed settings, or the game's own directories (no mod) while none are installed (tools
    // and tests that load data without the program's start-up).
    static const CDirectorySettings& GetInstanceOrDefaults();
    // GetFilePath of GetInstanceOrDefaults().
    static std::string ResolveFilePath(int index, const std::string& relativePath);
    // The files of the directory with the extension (empty: every file) by the listing rule: unless
    // the mode is 0 every file of the mod's directory, then unless the mode is 1 every file of the
    // game's directory whose name is not among the mod's. Each as directory + "\" + file name.
    std::vector<std::string> ListDataFiles(int index, const std::string& extension) const;
    // The same files with the game's first and the mod's after them, each group in its listing order:
    // for readers in which a later definition of a name takes the place of an earlier one, so that the
    // mod's wins.
    std::vector<std::string> ListDataFilesModLast(int index, const std::string& extension) const;

    // One file of a listing by lower-cased name.
    struct SDataFile {
        // The directory + "\" + the name as the directory holds it (opens on a disc that tells case apart).
        std::string m_path;
        // The name lower-cased: the listing's order and what a mod file is compared by.
        std::string m_key;
        // True for a file of the mod's directory.
        bool m_fromMod = false;
    };
    // The files of the game's and the mod's directory whose names end with the extension (letter case
    // ignored) by the mode (0 the game's alone, 1 the mod's alone, 2 both): first the game's files whose
    // lower-cased name no mod file has (so a mod file differing only by case replaces the game's), then
    // the mod's; each group in ascending order of lower-cased names. Two names of one directory that
    // differ only by case count once (the first by byte order). A missing directory gives no files.
    static std::vector<SDataFile> ListFilesByName(int mode, const std::string& gameDirectory,
                                                  const std::string& modDirectory,
                                                  const std::string& extension);
    // ListFilesByName of the data directory's game and mod directories by its mode (nothing for an
    // index outside 0..9).
    std::vector<SDataFile> ListDataFilesByName(int index, const std::string& extension) const;

    // True when the path stays inside the folder it is taken relative to: no ".." part, not absolute,
    // no drive-like part (":"), no NUL character.
    static bool IsPathInsideGameFolder(const std::string& path);

private:
    // Reads "replace" or "extend": the directory named takes the mode; an unknown one is logged and marks
    // the file as erroneous.
    void ReadDirectoryMode(CParser& parser, int32_t mode);

    // Back to no mod: every mode 0, every mod directory the game's, no name or title.
    void ClearMod();

    std::string m_modName;
    bool m_error = false;
    std::string m_modTitle;
    int32_t m_modes[DIRECTORY_COUNT];
    std::string m_directoryNames[DIRECTORY_COUNT];
    std::string m_modDirectoryNames[DIRECTORY_COUNT];
    // Set by PostRead: the mod file was read without a parser error.
    bool m_readWithoutErrors = false;
};

// Creates the directory settings unless they exist and makes them the object GetInstance returns.
void CreateDirectorySettings();
