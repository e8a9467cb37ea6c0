// File-system services of the operating system: existence, directories,
// copying, renaming, deleting and listing. Paths may use Windows separators
// and any letter case; they are mapped to the disc with DiscPath.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// True when the path names an existing file or directory.
bool PathExists(const std::string& path);

// Creates one directory; false when it could not be created (also when it exists).
bool MakeDirectory(const std::string& path);

// Deletes the file; false when it could not be deleted.
bool DeleteFile(const std::string& path);

// Renames the file; does nothing and answers false when the new path exists already.
bool RenameFile(const std::string& oldPath, const std::string& newPath);

// Copies the file, replacing an existing target; false when it could not be copied.
bool CopyFile(const std::string& existingPath, const std::string& newPath);

// Makes the file writable for its owner; false when that failed.
bool MakeWritable(const std::string& path);

// How ReadWholeFile ended.
enum class EReadResult { Read, Missing, TooLarge, Failed };

// Reads the regular file whole into bytes with one open, one size query and one read loop (a game reads
// hundreds of short files at start-up). Files over maxBytes are not read.
EReadResult ReadWholeFile(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>& bytes);

// The full path of the running executable, or empty text when it cannot be read.
std::string GetExecutablePath();

// One entry of a directory.
struct DirectoryEntry {
    std::string m_name;
    bool m_isDirectory = false;
    // The last-write time in seconds since 1970.
    int64_t m_writeTime = 0;
};

// The entries of the directory, in the order the file system gives them ("." and ".."
// included, as the system lists them). Empty when the directory cannot be read. The
// directory text is given without a trailing separator; "" is the root directory.
std::vector<DirectoryEntry> ReadDirectory(const std::string& directory);

}  // namespace platform
