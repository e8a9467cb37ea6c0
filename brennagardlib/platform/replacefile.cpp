// Replacing a file by another one over POSIX rename, which replaces its target atomically.
#include "brennagardlib/platform/replacefile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "brennagardlib/platform/discpath.h"

namespace platform {

namespace {

// Flushes the file or directory at the (disc) path to the disc. A file system that cannot flush (EINVAL,
// EROFS) does not count as a failure; an input or output error does.
bool SyncPath(const std::string& discPath, int flags) {
    const int fd = ::open(discPath.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    ::close(fd);
    return synced;
}

// The directory part of a disc path ("." for a bare name).
std::string ParentOf(const std::string& discPath) {
    const size_t slash = discPath.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return discPath.substr(0, slash);
}

}  // namespace

bool ReplaceFile(const std::string& from, const std::string& to) {
    const std::string source = DiscPath(from);
    const std::string target = DiscPath(to);
    // Contents that are still only in memory when the machine stops would leave an empty file under
    // the old name; flushing first keeps either the old or the complete new file.
    if (!SyncPath(source, O_RDONLY)) return false;
    if (std::rename(source.c_str(), target.c_str()) != 0) return false;
    // Makes the new directory entry itself durable; the move has happened whatever this answers.
    SyncPath(ParentOf(target), O_RDONLY | O_DIRECTORY);
    return true;
}

}  // namespace platform
