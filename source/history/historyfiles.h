// The listing of the history files of one kind (one folder of the history directory) in the game's and
// the mod's directory, and the object number a file name starts with.
#pragma once

#include <string>
#include <vector>

// The ".txt" files of directory + folder of the game and of the mod, by the directory's mode (0 the game
// alone, 1 the mod alone, 2 the mod's files and the game's files of other names). Names are lower-cased
// (the path on the disc is found whatever its letter case) and each group is sorted by name, ascending or
// descending. The game's files come first, then the mod's; each path is the directory, the folder (which
// begins and ends with a separator, as "\Provinces\") and the lower-cased name. A directory that does
// not exist gives no files.
// With `discPaths`, it receives the same paths in the same order with the names as the disc holds them:
// opening those needs no search of the folder for a name in another letter case.
std::vector<std::string> ListHistoryFiles(int mode, const std::string& gameDirectory,
                                          const std::string& modDirectory, const std::string& folder,
                                          bool descending = false,
                                          std::vector<std::string>* discPaths = nullptr);

// The file name of a path: what follows its last separator ("\" or "/").
std::string HistoryFileName(const std::string& path);

// The integer the file name starts with, as the standard integer conversion reads it (leading blanks
// and a sign allowed; "1234 - name.txt" gives 1234, a name without digits 0).
int32_t HistoryFileNumber(const std::string& path);
