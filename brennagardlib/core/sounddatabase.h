// CSoundDatabase: the names of the sounds and the next sound id.
#pragma once

#include <cstdint>
#include <string>

// The process-wide table of sound names (letter case ignored) and the next sound id.
class CSoundDatabase {
public:
    // Enters the name with the id; a name already there keeps its first id and is logged.
    static void RegisterSound(const std::string& name, int32_t id);
    // The id of the name, or -1.
    static int32_t Find(const std::string& name);
    // The id the next definition read takes (0 at start).
    static int32_t GetNextId();
    static void SetNextId(int32_t id);
    // Forgets every name and sets the next id to 0 (tests, and a second load of the definitions).
    static void Clear();
};
