// The steps of the program's start-up that come before the application
// object: the command-line options, the mod option, the task scheduler, the
// localisation tables and the hardware limits.
#pragma once

#include <string>

class CByteBuffer;

// The start-up options of the command line.
struct SStartupOptions {
    int threadCount = -1;
    // The fewest characters a daily pass shares out among threads (kalrun's parallel_min=); -1: the
    // default.
    int parallelMin = -1;
    std::string logPrefix;
    std::string logPostfix;
    std::string settingsFile;
    bool randomLog = false;
};

// Splits the command line (without the program path) at every "-"; the text
// before the first one is skipped, each field is trimmed, and a later field
// overrides an earlier one.
SStartupOptions ParseStartupOptions(const std::string& commandLine);

// The mod name: everything behind the first "-mod " of the full command line, trimmed.
std::string GetModOption(const std::string& fullCommandLine);

// Gathers every localisation table of the game and the active mod into one
// buffer: the game's files first, then the mod's, each followed by a line feed
// when it does not end in one. Throws CFileException when a file cannot be read.
void GatherLocalisationTables(CByteBuffer& buffer);

// The version line of the system log: "Kaldera Version " and the build date and time.
std::string GetVersionLine();

// Starts the task scheduler with the thread count (-1: automatic) and releases it again at once, so that
// the parallel work later runs with the scheduler's automatic thread count.
void InitAndTerminateTaskScheduler(int threadCount);

// The global clock's time when the process started, for the start-up duration the front end logs.
double GetProcessStartTime();
void SetProcessStartTime(double seconds);

// The video memory (MB) below which start-up warns.
constexpr int MIN_VIDEO_MEMORY_MB = 50;
// The lowest pixel shader version the game runs with (2.0).
constexpr int MIN_PIXEL_SHADER_VERSION = 0x200;
