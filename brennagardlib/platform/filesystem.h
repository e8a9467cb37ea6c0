// File-system services of the operating system: existence, directories,
// copying, renaming, deleting and listing. Paths may use Windows separators
// and any letter case; they are mapped to the disc with DiscPath.
#pragma once

#include <string>

namespace platform {

// True when the path names an existing file or directory.
bool PathExists(const std::string& path);

// Creates one directory; false when it could not be created (also when it exists).
bool MakeDirectory(const std::string& path);

}  // namespace platform
