// File-system services over POSIX.
#include "brennagardlib/platform/filesystem.h"

#include <sys/stat.h>

#include "brennagardlib/platform/discpath.h"

namespace platform {

bool PathExists(const std::string& path) {
    struct stat info;
    return ::stat(DiscPath(path).c_str(), &info) == 0;
}

bool MakeDirectory(const std::string& path) { return ::mkdir(DiscPath(path).c_str(), 0777) == 0; }

}  // namespace platform
