// CConsole: the developer console: an edit line, the output lines above it, a history of typed lines
// kept across runs in "console_history.txt", and the interpreter of the confirmed lines.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class CCharacter;

// The switches the console's `debug` commands set that no lower code owns. Plain values of the main
// thread, read by the code they concern. The others are their readers' own: `assert` the message
// handler's, `nomouse` the map camera's, `alldiplo` the interactions', `events` the event manager's
// statistics, `ninja` the ninja clans' all-ninja employer and `spectator` the playing screen's.
struct SConsoleSwitches {
    bool fogOfWar = true;
    bool showIdsInTooltips = false;
    bool showAllPlots = false;
    bool hideGui = false;
    bool wireframe = false;
    bool keepAllAutosaves = false;
    bool saveMapOnAutosave = false;
    int32_t mapAutosaveMaxWidth = 0;
    int32_t mapAutosaveMaxHeight = 0;
    // The character whose AI strategy is shown (null: none).
    CCharacter* aiDebugCharacter = nullptr;
    // Uses of `debug ti` so far.
    int32_t terraIncognitaToggles = 0;
};

// The process-wide console switches.
SConsoleSwitches& GetConsoleSwitches();

// The console. Shown and hidden by its key; every confirmed line is recorded (history and history
// file) and then interpreted, unless the game is a multiplayer one. Replies are output lines; each
// also goes to the print hook when one is set (the headless runner writes them to standard output).
class CConsole {
public:
    // Output lines kept at most.
    static constexpr int MAX_LINES = 32;
    // History entries kept at most.
    static constexpr int MAX_HISTORY = 10;
    // The history file is cut to its newest MAX_HISTORY_FILE_LINES / 2 lines once it holds more than
    // MAX_HISTORY_FILE_LINES, and loading reads at most its newest MAX_HISTORY_FILE_LINES lines.
    static constexpr int MAX_HISTORY_FILE_LINES = 1000;

    // A hidden console whose history comes from the file (missing: empty history; an empty path: no
    // history file at all).
    explicit CConsole(const std::string& historyPath = "console_history.txt");
    CConsole(const CConsole&) = delete;
    CConsole& operator=(const CConsole&) = delete;

    void Show() { m_visible = true; }
    void Hide() { m_visible = false; }
    bool IsVisible() const { return m_visible; }
    // Show when hidden, Hide when shown (the console's key).
    void Toggle() { m_visible ? Hide() : Show(); }

    // Appends one output line, dropping the oldest beyond MAX_LINES.
    void Print(const std::string& text);
    const std::deque<std::string>& GetOutput() const { return m_output; }

    // The edit line's text. The toggle characters (0xA7 and "`") never reach it.
    void SetEditText(const std::string& text);
    const std::string& GetEditText() const { return m_editText; }

    // Browse the history (0 is the newest entry).
    void HistoryOlder();
    void HistoryNewer();
    const std::vector<std::string>& GetHistory() const { return m_history; }
    int32_t GetHistoryCursor() const { return m_historyCursor; }

    // Interprets the edit line's text (then emptied).
    void ExecuteLine();
    // Puts the text in the edit line and interprets it.
    void Execute(const std::string& line);

    // Called with every printed line.
    void SetPrintHook(std::function<void(const std::string&)> hook) { m_printHook = std::move(hook); }
    // Answers whether the game is a multiplayer one (then every line is refused).
    void SetMultiplayerQuery(std::function<bool()> query) { m_isMultiplayer = std::move(query); }

private:
    void LoadHistory();
    void AppendToHistoryFile(const std::string& line);
    void Interpret(const std::vector<std::string>& words);

    std::string m_historyPath;
    std::deque<std::string> m_output;
    std::string m_editText;
    std::vector<std::string> m_history;
    int32_t m_historyCursor = -1;
    bool m_visible = false;
    std::function<void(const std::string&)> m_printHook;
    std::function<bool()> m_isMultiplayer;
};

// The words of a console line: split at every space, empty words kept ("" gives one empty word).
std::vector<std::string> SplitConsoleLine(const std::string& line);
// An amount word as a fixed-point raw value: t = (float)(atof + 0.0005), t = (float)(t * 1000), floor.
int32_t ConsoleAmountToRaw(const std::string& word);
