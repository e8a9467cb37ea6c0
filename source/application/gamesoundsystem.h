// CGameSoundSystem: the application's sound system, whose definitions name files inside the "sound"
// data directory (resolved by the mod's mode of that directory).
#pragma once

#include <string>

#include "brennagardlib/core/sdlsoundsystem.h"
#include "brennagardlib/core/sounddefinition.h"

// A sound definition whose `file` is a path inside the "sound" data directory. A path that would leave
// it (".." parts, absolute or drive-like paths) is refused: the definition keeps no file, so its load
// fails and is logged, and its name and id are still registered.
class CGameSoundDefinition : public CSoundDefinition {
public:
    explicit CGameSoundDefinition(const std::string& name) : CSoundDefinition(name) {}

    // The path to open for a file name inside the "sound" data directory, or "" when it would leave it.
    static std::string ResolveSoundFile(const std::string& value);

protected:
    void ReadFile(CParser& parser) override;
};

// The sound system of the application: the device system reading CGameSoundDefinition blocks.
class CGameSoundSystem : public CSdlSoundSystem {
public:
    explicit CGameSoundSystem(EOutput output = OUTPUT_DEVICE) : CSdlSoundSystem(output) {}
    void ReadSounds(CParser& parser) override;
};
