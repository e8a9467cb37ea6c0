// File-system services over POSIX.
#include "brennagardlib/platform/filesystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "brennagardlib/platform/discpath.h"

namespace platform {

bool PathExists(const std::string& path) {
    struct stat info;
    // stat follows symbolic links, so a link whose target is gone counts as not existing.
    return ::stat(DiscPath(path).c_str(), &info) == 0;
}

// The mode 0777 is narrowed by the process's umask, and a missing parent directory makes the call
// fail.
bool MakeDirectory(const std::string& path) { return ::mkdir(DiscPath(path).c_str(), 0777) == 0; }

bool DeleteFile(const std::string& path) { return ::unlink(DiscPath(path).c_str()) == 0; }

bool RenameFile(const std::string& oldPath, const std::string& newPath) {
    // POSIX rename replaces an existing target without asking, so the refusal has to come from
    // this test.
    if (PathExists(newPath)) return false;
    return ::rename(DiscPath(oldPath).c_str(), DiscPath(newPath).c_str()) == 0;
}

bool CopyFile(const std::string& existingPath, const std::string& newPath) {
    // With an error code passed in, file errors come back as false and are not thrown.
    std::error_code error;
    return std::filesystem::copy_file(DiscPath(existingPath), DiscPath(newPath),
                                      std::filesystem::copy_options::overwrite_existing, error);
}

bool MakeWritable(const std::string& path) {
    std::string discPath = DiscPath(path);
    struct stat info;
    if (::stat(discPath.c_str(), &info) != 0) return false;
    // The mask drops the file type and keeps the permission bits: 0444 becomes 0644.
    return ::chmod(discPath.c_str(), (info.st_mode & 07777) | S_IWUSR) == 0;
}

// bytes is emptied first and sized only after the checks have passed, so a result other than Read
// leaves it empty.
EReadResult ReadWholeFile(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>& bytes) {
    bytes.clear();
    const int descriptor = ::open(DiscPath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return EReadResult::Missing;
    struct stat info {};
    // Opening a directory for reading can succeed, so the type is tested on the open descriptor.
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(descriptor);
        return EReadResult::Failed;
    }
    if (info.st_size < 0 || static_cast<uint64_t>(info.st_size) > maxBytes) {
        ::close(descriptor);
        return EReadResult::TooLarge;
    }
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        // One read may return less than was asked, so the next goes on at done; a call interrupted
        // by a signal is repeated.
        const ssize_t got = ::read(descriptor, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    ::close(descriptor);
    // A file that shrank while it was read is taken as it was found.
    bytes.resize(done);
    return EReadResult::Read;
}

std::string GetExecutablePath() {
    char buffer[4096];
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink adds no terminating zero and cuts long paths silently, so a full buffer counts as a
    // failure.
    if (length <= 0 || static_cast<size_t>(length) >= sizeof buffer) return std::string();
    return std::string(buffer, static_cast<size_t>(length));
}

std::vector<DirectoryEntry> ReadDirectory(const std::string& directory) {
    std::vector<DirectoryEntry> entries;
    std::string discPath = DiscPath(directory + "/");
    DIR* dir = ::opendir(discPath.c_str());
    if (!dir) return entries;
    int descriptor = ::dirfd(dir);
    while (const dirent* found = ::readdir(dir)) {
        DirectoryEntry entry;
        entry.m_name = found->d_name;
        struct stat info;
        // The first call follows links; a link with no target is then described by itself.
        if (::fstatat(descriptor, found->d_name, &info, 0) == 0 ||
            ::fstatat(descriptor, found->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
            entry.m_isDirectory = S_ISDIR(info.st_mode);
            entry.m_writeTime = static_cast<int64_t>(info.st_mtime);
        }
        entries.push_back(entry);
    }
    ::closedir(dir);
    return entries;
}

}  // namespace platform
