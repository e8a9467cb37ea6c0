// The names of save games and pictures: the save folder, the suggested and typed manual save names, the
// automatic save's files, the autosave schedule and the numbered picture names.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CDate;

// The extension every save game carries.
extern const char* const SAVE_EXTENSION;
// The most bytes a save file name (extension included) may have.
constexpr size_t SAVE_NAME_MAX_BYTES = 255;
// The highest number of a numbered picture name.
constexpr int32_t PICTURE_NUMBER_LIMIT = 9999;

// "save games\", or "mod\" + mod + "\save games\" while the mod is active (a non-empty name).
std::string GetSaveFolderFor(const std::string& modName);
// The save folder of the active mod (the directory settings'), or the game's.
std::string GetCurrentSaveFolder();

// The suggested manual save name: the title name with its first blank made "_", then the date as
// year_MM_DD; "mp_" in front in a multiplayer game.
std::string MakeSuggestedSaveName(const std::string& titleName, const CDate& date, bool multiplayer);

// The outcome of checking a typed save name.
enum ESaveNameResult : int32_t {
    SAVE_NAME_OK = 0,
    // Blanks only: nothing happens.
    SAVE_NAME_EMPTY,
    // A name the save folder cannot take: refused with a notice.
    SAVE_NAME_REFUSED,
};

// Turns the typed text into a save file name: blanks, tabs and line breaks trimmed at both ends, ".kdv"
// appended unless the text after its last "." (not the first character) is exactly ".kdv". A name
// holding a folder separator, "..", a control byte, or longer than 255 bytes with its extension is
// refused: a save name never leaves the save folder. `fileName` gets the name with its extension.
ESaveNameResult MakeSaveFileName(const std::string& typed, std::string& fileName);

// The shown name of a save file: the name up to its first ".kdv" (the whole name when there is none).
std::string GetSaveDisplayName(const std::string& fileName);

// Whether an automatic save is due on the first day of a month (0 = January) by the `autosave`
// setting: 1 every month, 2 January and July, 3 January, 4 January of a year divisible by 5; any
// other value never.
bool IsAutosaveDue(int32_t setting, int32_t month, int32_t year);

// "autosave.kdv", or with every automatic save kept "autosave" + year.month.day + ".kdv".
std::string GetAutosaveFileName(bool keepAll, const CDate& date);
// The backup of the previous automatic save.
extern const char* const OLD_AUTOSAVE_FILE;

// The picture folder below the working directory.
extern const char* const PICTURE_FOLDER;
// prefix + n + ".bmp" for the first n in 1..9999 that `exists` does not report; empty when all are taken.
std::string ChooseNumberedName(const std::string& prefix,
                               const std::function<bool(const std::string&)>& exists);
// "Screenshots\autosave" + year + MM + DD + ".bmp".
std::string GetAutosavePictureName(const CDate& date);

// Writes an automatic save in the folder: unless keepAll, the previous "autosave.kdv" is first copied to
// "oldautosave.kdv" (a missing one is logged and skipped); then `write` (path, error) writes the game,
// which it must do through a new file renamed into place (the backup may share the old file).
// Every failure is logged and the next step goes on. Answers the path written, empty on failure.
std::string WriteAutosaveFiles(const std::string& folder, bool keepAll, const CDate& date,
                               const std::function<bool(const std::string&, std::string&)>& write);
