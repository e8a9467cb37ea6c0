// Windows-style paths to disc paths.
#include "brennagardlib/platform/discpath.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cctype>

namespace platform {
namespace {

bool Exists(const std::string& path) {
    struct stat info;
    return ::stat(path.empty() ? "." : path.c_str(), &info) == 0;
}

// The name of the entry of `directory` that equals `name` ignoring ASCII case, or "".
std::string FindIgnoringCase(const std::string& directory, const std::string& name) {
    DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
    if (!dir) return std::string();
    std::string found;
    while (const dirent* entry = ::readdir(dir)) {
        if (::strcasecmp(entry->d_name, name.c_str()) == 0) {
            found = entry->d_name;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

}  // namespace

std::string DiscPath(const std::string& path) {
    std::string slashed = path;
    for (char& c : slashed) {
        if (c == '\\') c = '/';
    }
    // A Windows drive ("c:/oceanBump.tga") names the root the game's files stand in: the working
    // (data) folder.
    if (slashed.size() > 2 && std::isalpha(static_cast<unsigned char>(slashed[0])) && slashed[1] == ':' &&
        slashed[2] == '/')
        slashed.erase(0, 3);
    if (slashed.empty() || Exists(slashed)) return slashed;

    // Walk the parts; once a part is missing in every spelling, the rest is kept as written.
    std::string result;
    size_t start = 0;
    if (slashed[0] == '/') {
        result = "/";
        start = 1;
    }
    bool resolving = true;
    while (start <= slashed.size()) {
        size_t end = slashed.find('/', start);
        if (end == std::string::npos) end = slashed.size();
        std::string part = slashed.substr(start, end - start);
        if (!part.empty()) {
            std::string candidate = result + part;
            if (resolving && !Exists(candidate) && part != "." && part != "..") {
                std::string match = FindIgnoringCase(result, part);
                if (!match.empty()) {
                    candidate = result + match;
                } else {
                    resolving = false;
                }
            }
            result = candidate;
        }
        if (end < slashed.size()) result += '/';
        start = end + 1;
    }
    return result;
}

}  // namespace platform
