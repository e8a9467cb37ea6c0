// Reading kalrun's command line.
#include "source/application/runoptions.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

namespace {

// The value of a decimal integer in [low, high]; false for anything else (no sign tricks, no trailing
// text, no overflow).
bool ReadInteger(const std::string& text, int64_t low, int64_t high, int32_t& value) {
    if (text.empty()) return false;
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would make a good number fail.
    errno = 0;
    const long long number = std::strtoll(begin, &end, 10);
    // "12x" fails because end stops at the x, and a lone "-" because nothing is converted. strtoll
    // would take " 5" and "+5", so the first character is tested as well.
    if (errno != 0 || end != begin + text.size() || (text[0] != '-' && (text[0] < '0' || text[0] > '9')))
        return false;
    // The range is checked on the wide number, before the cast could cut it: 2147483648 is read
    // whole and then refused against INT32_HIGH. On failure value keeps what it had.
    if (number < low || number > high) return false;
    value = static_cast<int32_t>(number);
    return true;
}

// A save name is a file name of the save games folder: not empty, no folder part.
bool IsSaveName(const std::string& name) {
    // Both separators are refused on every platform. "." and ".." contain neither, yet name
    // folders, so they need tests of their own.
    return !name.empty() && name.find_first_of("\\/") == std::string::npos && name != "." && name != "..";
}

constexpr int64_t INT32_LOW = std::numeric_limits<int32_t>::min();
constexpr int64_t INT32_HIGH = std::numeric_limits<int32_t>::max();

}  // namespace

// Reads the arguments from left to right and stops at the first bad one. Values go into options as
// they are read, often before ok is tested, so after false the options are partly filled and only
// error is of use. A key given twice keeps its last value.
bool ParseRunOptions(const std::vector<std::string>& arguments, SRunOptions& options, std::string& error) {
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string argument = arguments[i];
        if (argument == "-mod" || argument == "mod") {
            // Everything after it, joined by spaces, as kalgame reads the mod.
            std::string name;
            // The arguments "-mod", "Old", "World" give "Old World". Options placed after -mod
            // become part of the name too, so it has to come last.
            for (size_t j = i + 1; j < arguments.size(); ++j)
                name += (name.empty() ? "" : " ") + arguments[j];
            if (name.empty()) {
                error = "-mod needs a mod name";
                return false;
            }
            options.mod = name;
            return true;
        }
        // One leading dash is optional: "-days=30" reads as "days=30", while "--days=30" keeps a
        // dash and ends as an unknown key.
        if (!argument.empty() && argument[0] == '-') argument.erase(0, 1);
        // The split is at the first '=', so a value may itself contain one. Without any, find
        // returns npos and the key is the whole argument.
        const size_t equals = argument.find('=');
        const std::string key = argument.substr(0, equals);
        const std::string value = equals == std::string::npos ? std::string() : argument.substr(equals + 1);
        // Tells "load" from "load=", which both leave value empty.
        const bool hasValue = equals != std::string::npos;
        bool ok = true;
        if (key == "randomlog" && !hasValue) {
            options.startup.randomLog = true;
        } else if (key == "timing" && !hasValue) {
            options.timing = true;
        } else if (key == "noai" && !hasValue) {
            options.noAI = true;
        } else if (!hasValue) {
            // Any word without '=' that is not one of the flags above ends here, an empty argument
            // included. A flag with a value, such as "timing=1", passes this test and is refused
            // as an unknown key at the end of the chain.
            ok = false;
        } else if (key == "load") {
            ok = IsSaveName(value);
            options.load = value;
        } else if (key == "save") {
            ok = IsSaveName(value);
            options.save = value;
        } else if (key == "bookmark") {
            ok = !value.empty();
            options.bookmark = value;
        } else if (key == "character") {
            // Starts at 1 because the check of join= below reads 0 as no character given.
            ok = ReadInteger(value, 1, INT32_HIGH, options.character);
        } else if (key == "days") {
            ok = ReadInteger(value, 0, INT32_HIGH, options.days);
        } else if (key == "autosave" && value == "schedule") {
            // Has to be tested before the numeric autosave, where ReadInteger would refuse the
            // word "schedule".
            options.autosaveSchedule = true;
        } else if (key == "autosave") {
            ok = ReadInteger(value, 1, INT32_HIGH, options.autosave);
        } else if (key == "seed") {
            ok = ReadInteger(value, INT32_LOW, INT32_HIGH, options.seed);
            // Zero is a valid seed and a valid draw count, so the values cannot show whether they
            // were given; either option alone sets this flag.
            options.randomGiven = true;
        } else if (key == "draws") {
            ok = ReadInteger(value, 0, INT32_HIGH, options.draws);
            options.randomGiven = true;
        } else if (key == "check_every") {
            ok = ReadInteger(value, 1, INT32_HIGH, options.checkEvery);
        } else if (key == "watch") {
            ok = ReadInteger(value, 0, INT32_HIGH, options.watch);
        } else if (key == "console") {
            ok = !value.empty();
            options.console = value;
        } else if (key == "hashlog") {
            ok = !value.empty();
            options.hashLog = value;
        } else if (key == "modifierlog") {
            ok = !value.empty();
            options.modifierLog = value;
        } else if (key == "host") {
            ok = !value.empty();
            options.host = value;
        } else if (key == "players") {
            ok = ReadInteger(value, 1, 64, options.players);
        } else if (key == "join") {
            ok = !value.empty();
            options.join = value;
        } else if (key == "orders") {
            ok = !value.empty();
            options.orders = value;
        } else if (key == "commandlog") {
            ok = !value.empty();
            options.commandLog = value;
        } else if (key == "playlog") {
            ok = !value.empty();
            options.playLog = value;
        } else if (key == "threads") {
            ok = ReadInteger(value, 1, 1024, options.startup.threadCount);
        } else if (key == "parallel_min") {
            ok = ReadInteger(value, 0, INT32_HIGH, options.startup.parallelMin);
        } else if (key == "logprefix") {
            // The prefix and the postfix may be empty, unlike the file names, so "logprefix=" is
            // accepted.
            options.startup.logPrefix = value;
        } else if (key == "logpostfix") {
            options.startup.logPostfix = value;
        } else if (key == "settings") {
            ok = !value.empty();
            options.startup.settingsFile = value;
        } else {
            ok = false;
        }
        if (!ok) {
            // Quotes the argument as it was typed, not the copy that lost its dash.
            error = "bad option '" + arguments[i] + "'";
            return false;
        }
    }
    // Each test adds 0 or 1: host= with join= gives 2 and is refused, while a run with none of the
    // three gives 0 and passes.
    const int modes = !options.host.empty() + !options.join.empty() + !options.playLog.empty();
    if (modes > 1) {
        error = "host=, join= and playlog= exclude one another";
        return false;
    }
    if (!options.join.empty() && options.character == 0) {
        error = "join= needs character=<id>";
        return false;
    }
    if (!options.commandLog.empty() && options.host.empty()) {
        error = "commandlog= is written by the host (host=)";
        return false;
    }
    return true;
}

// The text is kept by hand beside ParseRunOptions, so a key added there has to be added here too.
const char* GetRunUsage() {
    return "usage: kalrun [load=<save>] [days=<n>] [save=<name>] [autosave=<m>|schedule] [seed=<n>] "
           "[draws=<n>] [bookmark=<name>] [character=<id>] [check_every=<n>] [hashlog=<file>] "
           "[modifierlog=<file>] "
           "[console=<file>] [threads=<n>] [parallel_min=<n>] [watch=<character id>] "
           "[randomlog] [timing] [noai] [host=<addr:port> [players=<n>] [commandlog=<file>]] "
           "[join=<addr:port> character=<id>] [orders=<file>] [playlog=<file>]"
           " [logprefix=<p>] [logpostfix=<p>] [settings=<file>] [-mod <name>]";
}

namespace {

// The option's key and value around its first '='; false when it has none.
bool SplitOption(const std::string& argument, std::string& key, std::string& value) {
    const size_t equals = argument.find('=');
    key = argument.substr(0, equals);
    value = equals == std::string::npos ? std::string() : argument.substr(equals + 1);
    return equals != std::string::npos;
}

}  // namespace

bool IsDevViewCommand(const std::vector<std::string>& arguments) {
    return !arguments.empty() && arguments[0] == "devview";
}

bool ParseDevViewOptions(const std::vector<std::string>& arguments, SDevViewOptions& options,
                         std::string& error) {
    // Starts after the word "devview" and stops at the first argument with a leading dash, which
    // is left unread with all that follow: of "devview days=3 -x load=a" only days=3 is read. Here
    // a dash is therefore not optional as it is in ParseRunOptions.
    for (size_t i = 1; i < arguments.size() && (arguments[i].empty() || arguments[i][0] != '-'); ++i) {
        const std::string& argument = arguments[i];
        std::string key;
        std::string value;
        bool ok = SplitOption(argument, key, value);
        // The empty branch leaves ok false, so an argument without '=' is refused before its key
        // is compared.
        if (!ok) {
        } else if (key == "load") {
            ok = IsSaveName(value);
            options.load = value;
        } else if (key == "shot") {
            ok = ReadInteger(value, 1, INT32_HIGH, options.shotFrames);
        } else if (key == "player") {
            ok = ReadInteger(value, 0, INT32_HIGH, options.player);
        } else if (key == "days") {
            ok = ReadInteger(value, 0, INT32_HIGH, options.days);
        } else if (key == "keys") {
            size_t start = 0;
            // "a,b" gives "a" from the comma at 1, then start is 2 and the rest, "b", ends the
            // loop. An empty name, from "keys=", "a,,b" or a trailing comma, makes the option bad.
            // Names are appended, so a second keys= extends the list.
            while (ok) {
                const size_t comma = value.find(',', start);
                const std::string name =
                    value.substr(start, comma == std::string::npos ? comma : comma - start);
                ok = !name.empty();
                options.keys.push_back(name);
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        } else {
            ok = false;
        }
        if (!ok) {
            error = "bad option '" + argument + "'";
            return false;
        }
    }
    return true;
}

const char* GetDevViewUsage() {
    return "usage: kalgame devview [load=<save>] [shot=<frames>] [keys=<name>,...] [player=<id>] [days=<n>]"
           " [-<kalgame option>...]";
}

bool IsPlayCommand(const std::vector<std::string>& arguments) {
    // compare takes at most the characters there are, so an argument shorter than "play=" simply
    // differs.
    return !arguments.empty() && arguments[0].compare(0, 5, "play=") == 0;
}

bool ParsePlayOptions(const std::vector<std::string>& arguments, SPlayOptions& options, std::string& error) {
    // Starts at 0, since the command word play=<id> is itself an option, taken only in that place;
    // a second play= further on is a bad option. As in ParseDevViewOptions, a leading dash ends
    // the reading.
    for (size_t i = 0; i < arguments.size() && (arguments[i].empty() || arguments[i][0] != '-'); ++i) {
        const std::string& argument = arguments[i];
        std::string key;
        std::string value;
        bool ok = SplitOption(argument, key, value);
        if (!ok) {
        } else if (key == "play" && i == 0) {
            ok = ReadInteger(value, 0, INT32_HIGH, options.character);
        } else if (key == "load") {
            ok = IsSaveName(value);
            options.load = value;
        } else if (key == "frames") {
            ok = ReadInteger(value, 1, INT32_HIGH, options.frames);
        } else if (key == "shot") {
            // Only the two words are accepted, so "shot=1" is an error and not a silent no.
            ok = value == "yes" || value == "no";
            options.shot = value == "yes";
        } else if (key == "tutorial") {
            ok = ReadInteger(value, 1, INT32_HIGH, options.tutorial);
        } else if (key == "replay") {
            // The script is the program's own option, read by the program's entry.
            ok = !value.empty();
        } else {
            ok = false;
        }
        if (!ok) {
            error = "bad option '" + argument + "'";
            return false;
        }
    }
    // play= accepts 0 and above, so a negative character means that none was read. The comma
    // expression then sets the error and yields false.
    return options.character >= 0 || (error = "no character to play", false);
}

// Picks out seed= alone and passes over every other argument without judging it, up to the first
// with a leading dash. A true result with found false means that no seed was given, and seed is
// then unchanged; of several seeds the last one counts.
bool FindNewGameSeed(const std::vector<std::string>& arguments, bool& found, int32_t& seed,
                     std::string& error) {
    found = false;
    for (size_t i = 0; i < arguments.size() && (arguments[i].empty() || arguments[i][0] != '-'); ++i) {
        const std::string& argument = arguments[i];
        if (argument.compare(0, 5, "seed=") != 0) continue;
        if (!ReadInteger(argument.substr(5), INT32_LOW, INT32_HIGH, seed)) {
            error = "bad option '" + argument + "'";
            return false;
        }
        found = true;
    }
    return true;
}

const char* GetPlayUsage() {
    return "usage: kalgame play=<character id> [load=<save>] [frames=<n>] [shot=yes] [tutorial=<n>] "
           "[replay=<script>] "
           "[-<kalgame option>...]";
}
