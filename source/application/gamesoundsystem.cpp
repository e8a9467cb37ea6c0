// The application's sound system and its sound definitions.
#include "source/application/gamesoundsystem.h"

#include "brennagardlib/core/directorysettings.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/script/parser.h"

namespace {
// Sound blocks are read through a factory that creates this file's definition type, so each `file`
// value passes the folder check before it is stored as a path to open.
const char* const SOURCE = "sound";
}  // namespace

std::string CGameSoundDefinition::ResolveSoundFile(const std::string& value) {
    // The empty test comes first because value[0] is read below.
    if (value.empty() || !CDirectorySettings::IsPathInsideGameFolder(value)) return std::string();
    // A leading separator would make the name absolute once mapped to the disc.
    if (value[0] == '\\' || value[0] == '/') return std::string();
    // "horn.wav" is passed on as "\horn.wav".
    return CDirectorySettings::ResolveFilePath(CDirectorySettings::DIR_SOUND, "\\" + value);
}

void CGameSoundDefinition::ReadFile(CParser& parser) {
    std::string value;
    // A failed read leaves m_file as it was and logs nothing here.
    if (!parser.ReadString(value)) return;
    m_file = ResolveSoundFile(value);
    // An empty result means refusal; it is logged and parsing continues.
    if (m_file.empty())
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "Sound file \"" << value << "\" of " << m_name << " is not inside the sound folder, in file "
            << parser.GetFileName() << " : " << parser.GetLineNumber() << std::endl;
}

void CGameSoundSystem::ReadSounds(CParser& parser) {
    ReadDefinitions(
        parser, [](const std::string& name) -> CSoundDefinition* { return new CGameSoundDefinition(name); });
}
