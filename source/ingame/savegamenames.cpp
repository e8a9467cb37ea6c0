// The names of save games and pictures, and the autosave schedule.
#include "source/ingame/savegamenames.h"

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <system_error>

#include "brennagardlib/core/directorysettings.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/platform/discpath.h"
#include "brennagardlib/platform/filesystem.h"
#include "brennagardlib/platform/replacefile.h"

const char* const SAVE_EXTENSION = ".kdv";
const char* const OLD_AUTOSAVE_FILE = "oldautosave.kdv";
const char* const PICTURE_FOLDER = "Screenshots\\";

std::string GetSaveFolderFor(const std::string& modName) {
    if (modName.empty()) return "save games\\";
    return "mod\\" + modName + "\\save games\\";
}

std::string GetCurrentSaveFolder() {
    return GetSaveFolderFor(CDirectorySettings::GetInstanceOrDefaults().GetActiveModName());
}

std::string MakeSuggestedSaveName(const std::string& titleName, const CDate& date, bool multiplayer) {
    std::string name = titleName;
    const size_t blank = name.find(' ');
    if (blank != std::string::npos) name[blank] = '_';
    name += date.ToFileString();
    return multiplayer ? "mp_" + name : name;
}

ESaveNameResult MakeSaveFileName(const std::string& typed, std::string& fileName) {
    fileName.clear();
    const char* const blanks = " \t\r\n";
    const size_t first = typed.find_first_not_of(blanks);
    if (first == std::string::npos) return SAVE_NAME_EMPTY;
    std::string name = typed.substr(first, typed.find_last_not_of(blanks) - first + 1);
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || name.compare(dot, std::string::npos, SAVE_EXTENSION) != 0)
        name += SAVE_EXTENSION;
    // The name becomes a path in the save folder: it may name neither another folder nor a device.
    if (name.size() > SAVE_NAME_MAX_BYTES || name.find_first_of("\\/:") != std::string::npos ||
        name.find("..") != std::string::npos)
        return SAVE_NAME_REFUSED;
    for (const char c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return SAVE_NAME_REFUSED;
    }
    fileName = name;
    return SAVE_NAME_OK;
}

std::string GetSaveDisplayName(const std::string& fileName) {
    const size_t at = fileName.find(SAVE_EXTENSION);
    return at == std::string::npos ? fileName : fileName.substr(0, at);
}

bool IsAutosaveDue(int32_t setting, int32_t month, int32_t year) {
    switch (setting) {
        case 1:
            return true;
        case 2:
            return month == 0 || month == 6;
        case 3:
            return month == 0;
        case 4:
            return month == 0 && year % 5 == 0;
        default:
            return false;
    }
}

std::string GetAutosaveFileName(bool keepAll, const CDate& date) {
    if (!keepAll) return std::string("autosave") + SAVE_EXTENSION;
    return "autosave" + date.ToString() + SAVE_EXTENSION;
}

std::string ChooseNumberedName(const std::string& prefix,
                               const std::function<bool(const std::string&)>& exists) {
    for (int32_t n = 1; n <= PICTURE_NUMBER_LIMIT; ++n) {
        std::string name = prefix + std::to_string(n) + ".bmp";
        if (!exists(name)) return name;
    }
    return std::string();
}

std::string GetAutosavePictureName(const CDate& date) {
    char text[32];
    std::snprintf(text, sizeof(text), "%d%02d%02d", date.GetYear(), date.GetMonth() + 1, date.GetDay() + 1);
    return std::string(PICTURE_FOLDER) + "autosave" + text + ".bmp";
}

namespace {

// The backup's bytes are the old autosave's: a second name for the same file serves as well as a copy
// and costs nothing, because the new autosave replaces its name by a rename and never writes into the old
// file. Where the disc has no such names the file is copied.
bool LinkOrCopy(const std::string& from, const std::string& to) {
    std::error_code error;
    std::filesystem::remove(platform::DiscPath(to), error);
    std::filesystem::create_hard_link(platform::DiscPath(from), platform::DiscPath(to), error);
    return !error || platform::CopyFile(from, to);
}

}  // namespace

std::string WriteAutosaveFiles(const std::string& folder, bool keepAll, const CDate& date,
                               const std::function<bool(const std::string&, std::string&)>& write) {
    // The log lines of saving name this source and category.
    const char* const source = "vx3idler";
    constexpr uint32_t category = 65539;
    const std::string path = folder + GetAutosaveFileName(keepAll, date);
    platform::MakeWritable(path);
    if (!keepAll) {
        const std::string backup = folder + OLD_AUTOSAVE_FILE;
        const std::string temporary = backup + ".tmp";
        platform::MakeWritable(backup);
        if (!platform::PathExists(path)) {
            Log(source, __LINE__, category)
                << "Can not find an old autosave File exception: no file " << path << std::endl;
        } else if (!LinkOrCopy(path, temporary) || !platform::ReplaceFile(temporary, backup)) {
            // The backup too goes through a temporary file: a failed copy leaves the older backup whole.
            platform::DeleteFile(temporary);
            Log(source, __LINE__, category)
                << "Failed to make backup of autosave File exception: could not write " << backup
                << std::endl;
        }
    }
    std::string error;
    if (!write(path, error)) {
        Log(source, __LINE__, category) << "Failed to write save file File exception: " << error << std::endl;
        return std::string();
    }
    return path;
}
