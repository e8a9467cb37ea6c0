// CAnimatedModelCache: the binary cache of a ".mrda" model ("MRDAB"), and the choice between it and
// the script when a model is loaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CAnimatedModel;

// The cache lies next to the script, at the script's path with "b" appended. It holds the speed, the
// effect start frame, the texture name, frame 0's indices and locator names, and per frame its locator
// matrices and vertex floats; every count is an unsigned 16-bit number. The other fields of the model
// (version, versionName, frames, stance) are not stored and keep their values when a cache is read.
class CAnimatedModelCache {
public:
    // The cache path of a script.
    static std::string GetCachePath(const std::string& scriptPath);

    // The cache bytes of the model. False (out emptied, the reason in `refusal`) when the model cannot
    // be stored faithfully: a count past 16 bits (frames, indices, triangles, locators, vertex floats,
    // texture name length) or a frame whose locator names differ from frame 0's.
    static bool Encode(const CAnimatedModel& model, std::vector<uint8_t>& out, std::string& refusal);
    // Fills the model from cache bytes: speed, EffectStartFrame, textureFile and the frames appended.
    // False, the model untouched, when the header differs, the data ends early, a frame holds more
    // locators than frame 0 names or bytes are left after the last frame.
    static bool Decode(const uint8_t* data, size_t size, CAnimatedModel& model);

    // Writes the model's cache to the path through a temporary file renamed into place. A model that
    // cannot be stored, or a file that cannot be written, is logged and leaves no cache (false).
    static bool WriteFile(const CAnimatedModel& model, const std::string& cachePath);
    // Reads the cache at the path into the model; false when it cannot be read or Decode refuses it.
    static bool ReadFile(const std::string& cachePath, CAnimatedModel& model);

    // Loads the model of the script: from its cache when that exists, is not older than the script and
    // reads whole; otherwise from the script, whose cache is then written anew. A missing script
    // without a usable cache is logged and leaves the model as it was. False when nothing was read.
    static bool Load(CAnimatedModel& model, const std::string& scriptPath);
    // Reads the script into the model (errors logged with file and line); false when it cannot be opened
    // (logged).
    static bool ReadScript(CAnimatedModel& model, const std::string& scriptPath);
};
