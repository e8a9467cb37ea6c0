// Replacing a file by another one in a single step, for saves that must never lose the old file.
#pragma once

#include <string>

namespace platform {

// Moves the file `from` to the path `to`, replacing a file that is there in one step: a reader sees
// either the old or the new contents, never a mix or nothing. The new contents are flushed to the disc
// before they take the old file's place. Both paths should lie in the same directory. False (and both
// files left as they were) when the move failed, for example when `to` names a directory.
bool ReplaceFile(const std::string& from, const std::string& to);

}  // namespace platform
