// Maps the paths that data and game code use (Windows separators, any letter
// case) to the paths of the files on the disc.
#pragma once

#include <string>

namespace platform {

// Turns every "\" into "/" and then resolves each part of the path: the exact
// name when it exists, else the one entry of the parent directory whose name
// matches ignoring ASCII case. Parts that exist in neither form are kept as
// written, so a path to a file about to be created maps to where it will be.
std::string DiscPath(const std::string& path);

}  // namespace platform
