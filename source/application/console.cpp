// The developer console: output, history, history file and the interpreter of its lines.
#include "source/application/console.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/script/luainterface.h"
#include "brennagardlib/session/messagehandler.h"
#include "source/application/gamestate.h"
#include "source/application/gamestatefiles.h"
#include "source/application/playercommands.h"
#include "source/application/playerinfo.h"
#include "source/characters/character.h"
#include "source/characters/characterinteraction.h"
#include "source/characters/demesne.h"
#include "source/characters/eventscope.h"
#include "source/effects/event.h"
#include "source/effects/eventmanager.h"
#include "source/ingame/gameidler.h"
#include "source/interactions/ninjaclanmanager.h"
#include "source/map/province.h"
#include "source/mapgraphics/mapcameracontrol.h"
#include "source/military/revoltmanager.h"
#include "source/titles/landedtitle.h"

namespace {

// Turns a line of text into a change of the running game. ExecuteLine trims the edit text, records
// it in the history and its file, refuses it in multiplayer, and otherwise splits it into words
// for Interpret. Interpret compares the first word with the known commands and either acts at once
// or calls a helper, which gets the console and the words together as an SLine. Helpers test the
// word count before they read a word, and report through Print. Settings that outlive a command
// are kept in the shared switches of GetConsoleSwitches.
const char* const SOURCE = "console";

// The characters that toggle the console; they never reach the edit line.
constexpr char TOGGLE_SECTION = static_cast<char>(0xA7);
constexpr char TOGGLE_GRAVE = '`';

// Falls back to the shared null character, so callers test the result with IsValidCharacter
// instead of comparing it with a null pointer.
CCharacter* Player() {
    CGameState* state = GetGameState();
    CCharacter* player = state ? state->GetPlayerCharacter() : nullptr;
    return player ? player : GetNullCharacter();
}

// A character that exists and lives (or has no death date yet).
bool IsUsable(const CCharacter* character) {
    // Validity comes first, as the dates of an invalid character mean nothing. A death year of 1
    // or less counts as no death date, so IsAlive decides from year 2 on.
    if (!IsValidCharacter(character)) return false;
    return character->GetDeathDate().GetYear() <= 1 || character->IsAlive();
}

// The character of the id word, looked up without a validity test (the null character when none).
CCharacter* CharacterOfWord(const std::string& word) {
    // The cast lets a negative number through as a large id: -1 becomes 4294967295.
    return GetCharacterById(static_cast<uint32_t>(StringToInt(word)));
}

// The province of an id word when it is from 0 to the province count minus 1; else null.
CProvince* ProvinceInRange(const std::string& word) {
    CGameState* state = GetGameState();
    if (!state) return nullptr;
    const int32_t id = StringToInt(word);
    // With 1000 provinces the ids 0 to 999 pass. Id 0 is accepted here, so a caller that needs a
    // real province must reject it itself, as Revolt does.
    if (id < 0 || id >= state->GetProvinceCount()) return nullptr;
    return state->GetProvince(id);
}

std::string FullName(const CCharacter* character) {
    return character ? character->GetFullName() : std::string();
}

}  // namespace

SConsoleSwitches& GetConsoleSwitches() {
    // Made on the first call and shared by all callers, so a change made through the returned
    // reference is seen everywhere.
    static SConsoleSwitches switches;
    return switches;
}

// Each single blank separates, so "a  b" gives "a", "" and "b", and an empty line gives one empty
// word. The result therefore has at least one word, which Interpret relies on when it reads the
// first.
std::vector<std::string> SplitConsoleLine(const std::string& line) {
    std::vector<std::string> words;
    size_t start = 0;
    for (;;) {
        const size_t space = line.find(' ', start);
        if (space == std::string::npos) {
            words.push_back(line.substr(start));
            return words;
        }
        words.push_back(line.substr(start, space - start));
        start = space + 1;
    }
}

// Converts a typed amount to thousandths, with half a thousandth added before rounding down so
// that float error does not lose a unit. "1.5" becomes 1500.5 and then 1500; "-1.5" becomes
// -1499.5 and then -1500. Text that is no number counts as 0 and gives 0.
int32_t ConsoleAmountToRaw(const std::string& word) {
    float t = static_cast<float>(std::atof(word.c_str()) + 0.0005);
    t = static_cast<float>(t * 1000);
    // The limits are compared as doubles, which hold both ends of the 32-bit range exactly;
    // casting a value outside it would be undefined. The first test is written negated so that it
    // also catches NaN, which atof yields for "nan", and returns the lower end.
    const double floored = std::floor(static_cast<double>(t));
    // Amounts beyond the fixed-point range are held at its ends rather than wrapped.
    if (!(floored > -2147483648.0)) return INT32_MIN;
    if (floored > 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(floored);
}

// An empty path makes a console without a history file: neither LoadHistory nor
// AppendToHistoryFile then touches the disk.
CConsole::CConsole(const std::string& historyPath) : m_historyPath(historyPath) { LoadHistory(); }

void CConsole::LoadHistory() {
    if (m_historyPath.empty()) return;
    std::ifstream in(m_historyPath, std::ios::binary);
    if (!in) return;
    std::deque<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
        // Dropping the oldest line while reading keeps memory bounded however long the file is,
        // and leaves the newest lines.
        if (lines.size() > static_cast<size_t>(MAX_HISTORY_FILE_LINES)) lines.pop_front();
    }
    // The last line of the file is the newest entry.
    m_history.assign(lines.rbegin(), lines.rend());
    // -1 means that no history entry is shown, so the next step to an older one lands on index 0,
    // the newest.
    m_historyCursor = -1;
}

void CConsole::AppendToHistoryFile(const std::string& line) {
    if (m_historyPath.empty()) return;
    {
        // The inner block closes the stream, so the new line is in the file before it is opened
        // again for counting.
        std::ofstream out(m_historyPath, std::ios::binary | std::ios::app);
        if (!out) return;
        out << line << "\n";
    }
    // The file only grows by appending; past the cap it is cut to its newest half through a temporary
    // file renamed into place, so a run that stops midway leaves the old file whole.
    std::ifstream in(m_historyPath, std::ios::binary);
    std::vector<std::string> lines;
    std::string read;
    while (std::getline(in, read)) lines.push_back(read);
    // Closed before the rename below, since some systems refuse to replace a file that is still
    // open.
    in.close();
    // Cutting to half rather than to the cap keeps the rewrite rare. With a cap of 100, the 101st
    // line would cut the file to its last 50, and the next 50 appends would need no rewrite.
    if (lines.size() <= static_cast<size_t>(MAX_HISTORY_FILE_LINES)) return;
    const std::string temporary = m_historyPath + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return;
        for (size_t i = lines.size() - MAX_HISTORY_FILE_LINES / 2; i < lines.size(); ++i)
            out << lines[i] << "\n";
        // A write error seen here ends the cut before the rename, so the full history file stays
        // in place.
        if (!out) return;
    }
    // When the rename fails, the shortened copy is deleted and the long file stays; the next
    // append tries the cut again.
    if (std::rename(temporary.c_str(), m_historyPath.c_str()) != 0) std::remove(temporary.c_str());
}

// The hook gets the text whatever the line cap, so a listener sees output that has since dropped
// out of the stored lines.
void CConsole::Print(const std::string& text) {
    m_output.push_back(text);
    while (m_output.size() > static_cast<size_t>(MAX_LINES)) m_output.pop_front();
    if (m_printHook) m_printHook(text);
}

// The text must not be the edit line itself, which is emptied before the text is read. Toggle
// characters are dropped wherever they stand, so "mo`ney" becomes "money".
void CConsole::SetEditText(const std::string& text) {
    m_editText.clear();
    for (char c : text)
        if (c != TOGGLE_SECTION && c != TOGGLE_GRAVE) m_editText.push_back(c);
}

void CConsole::HistoryOlder() {
    // The size is made signed before 1 is taken off: for an empty history this gives -1, which the
    // cursor is not below, so nothing happens. Unsigned, it would wrap and the index would run off
    // the list.
    if (m_historyCursor < static_cast<int32_t>(m_history.size()) - 1) {
        ++m_historyCursor;
        m_editText = m_history[m_historyCursor];
    }
}

void CConsole::HistoryNewer() {
    if (m_historyCursor >= 1) {
        --m_historyCursor;
        m_editText = m_history[m_historyCursor];
    } else if (m_historyCursor == 0) {
        // A step past the newest entry returns to an empty edit line. When the cursor is already
        // -1 neither branch runs, so text being typed is kept.
        m_historyCursor = -1;
        m_editText.clear();
    }
}

// Goes through the edit line so that a line passed in by code is filtered and recorded like a
// typed one. Whatever stood in the edit line is lost.
void CConsole::Execute(const std::string& line) {
    SetEditText(line);
    ExecuteLine();
}

void CConsole::ExecuteLine() {
    // The trimmed copy is taken before the edit line is emptied; the rest of the method works on
    // the copy.
    const std::string line = TrimWhitespace(m_editText);
    m_editText.clear();
    // Only the newest entry is compared, so repeating a line at once adds nothing, while "a", "b",
    // "a" makes three entries.
    if (!line.empty() && (m_history.empty() || m_history.front() != line)) {
        m_history.insert(m_history.begin(), line);
        if (m_history.size() > static_cast<size_t>(MAX_HISTORY)) m_history.pop_back();
    }
    m_historyCursor = -1;
    // The file gets the line even when it is blank or repeats the newest entry. Both records are
    // made before the multiplayer test, so a refused line can still be recalled.
    AppendToHistoryFile(line);
    // Without a hook the game counts as single-player and the line is run.
    if (m_isMultiplayer && m_isMultiplayer()) {
        Print("No cheats in MP");
        return;
    }
    Interpret(SplitConsoleLine(line));
}

namespace {

// The interpreter's context: the console to print on and the words of the line.
struct SLine {
    // Both members are references, so an SLine must not outlive the Interpret call that made it.
    CConsole& console;
    const std::vector<std::string>& words;
    size_t Count() const { return words.size(); }
    // The index is not checked here; callers compare Count first.
    const std::string& Word(size_t i) const { return words[i]; }
    void Print(const std::string& text) const { console.Print(text); }
};

// A command that needs a subsystem this program does not have at hand says so in one line.
void Missing(const SLine& line, const char* subsystem) {
    line.Print(line.Word(0) + ": " + subsystem + " is not available here");
}

CLuaState* LuaState() { return CLuaInterface::GetState(0); }

// The amount goes through ConsoleAmountToRaw, so "money 2.5" adds a raw value of 2500, and a
// negative amount subtracts. A missing amount or an invalid player ends the command without a
// reply.
void AddToPlayer(const SLine& line, void (*add)(CCharacter&, CFixedPoint), const char* reply) {
    if (line.Count() < 2) return;
    CCharacter* player = Player();
    if (!IsValidCharacter(player)) return;
    add(*player, CFixedPoint::FromRaw(ConsoleAmountToRaw(line.Word(1))));
    line.Print(reply);
}

void Age(const SLine& line) {
    if (line.Count() < 2) return;
    CCharacter* character = line.Count() >= 3 ? CharacterOfWord(line.Word(2)) : Player();
    // The shared null character stands for every missing one; changing it would change them all.
    if (!IsValidCharacter(character)) {
        line.Print("Invalid Character");
        return;
    }
    // The same day and month, the given number of years earlier.
    CDate birth = character->GetBirthDate();
    // Any number may be typed: the year is worked out wide and kept within the years a date can take.
    const int64_t year = static_cast<int64_t>(birth.GetYear()) - StringToInt(line.Word(1));
    birth.SetYear(static_cast<int32_t>(
        std::clamp<int64_t>(year, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())));
    character->SetBirthDate(birth);
    character->UpdateAge();
    line.Print("Changed birth date of " + FullName(character));
}

// The optional second number is a province id or a character id depending on the event's kind,
// which is known only once the event is found. The character is looked up early all the same, and
// the province branch ignores it when a number was given.
void FireEventCommand(const SLine& line) {
    CCharacter* character = Player();
    int32_t subject = 0;
    if (line.Count() >= 3) {
        subject = StringToInt(line.Word(2));
        character = GetCharacterById(static_cast<uint32_t>(subject));
    }
    if (line.Count() < 2) {
        line.Print("You must type an event number!");
        return;
    }
    const int32_t id = StringToInt(line.Word(1));
    CEvent* event = FindEvent(id);
    if (!event) {
        line.Print("There is no event with ID #" + std::to_string(id));
        return;
    }
    CGameState* state = GetGameState();
    if (!state) return;
    const bool provinceEvent = event->IsProvinceEvent();
    if (provinceEvent) {
        // The province must exist: an id beyond the map would name no province.
        if (subject != 0 &&
            (subject < 0 || subject >= state->GetProvinceCount() || !state->GetProvince(subject))) {
            line.Print("Invalid Province");
            return;
        }
    } else if (!IsValidCharacter(character)) {
        // A character event needs a real character, also when a number was given.
        line.Print("Target Character ID is invalid.");
        return;
    }
    // Catches a province event without a province number: it is aimed by way of the player, so
    // there must be one. A character event with an invalid character has already left above.
    if (subject == 0 && !IsValidCharacter(character)) {
        line.Print("Target Character ID is invalid.");
        return;
    }
    CEventScope scope(static_cast<uint32_t>(subject));
    scope.SetDate(state->GetDate());
    if (provinceEvent) {
        // Without a number the event goes to the first province in the demesne of the player's
        // employer.
        scope.SetProvince(subject != 0 ? subject : Player()->GetEmployerDemesne().GetFirstProvinceValue());
    } else {
        scope.SetCharacter(character);
    }
    Log(SOURCE, __LINE__, LOGCAT_APPLICATION_DEBUG) << "Debug Log for event " << id << ":\n  " << std::endl;
    CEventManager::GetInstance()->FireEvent(*event, scope, true, true);
    line.Print("Executed #" + std::to_string(id));
}

// The word "null" selects the null character and skips the tests, so that nobody is played. Any
// other word must name a valid character with a valid primary title, or the command ends silently.
void Play(const SLine& line) {
    if (line.Count() < 2) return;
    CGameState* state = GetGameState();
    if (!state) return;
    CCharacter* selected = GetNullCharacter();
    if (line.Word(1) != "null") {
        selected = CharacterOfWord(line.Word(1));
        // The demesne is read before the validity test, which works because a failed lookup gives
        // the null character object and not a null pointer.
        const CLandedTitle* title = selected->GetDemesne().GetPrimaryTitle();
        if (!IsValidCharacter(selected) || !title || !title->IsValid()) return;
    }
    // Through the session, like every change of who plays whom.
    CGameState::PostCommand(
        new CSetControllerCommand(CObjectRef(selected), CObjectRef(Player()), state->GetMachineId()));
    line.Print("Now Playing - " + FullName(selected));
}

void Fow(const SLine& line) {
    if (line.Count() < 2) return;
    CGameState* state = GetGameState();
    if (!state) return;
    const int32_t id = StringToInt(line.Word(1));
    if (id < 0 || id >= state->GetProvinceCount()) return;
    CProvince* province = state->GetProvince(id);
    if (!province) return;
    // Flips the flag of this one province, whereas "debug fow" flips the switch for all of them.
    // An id out of range ends the command without a message.
    const bool fog = !province->IsInFogOfWar();
    province->SetFogOfWar(fog);
    line.Print(fog ? "Fog Of War turned on." : "Fog Of War turned off.");
}

void Revolt(const SLine& line) {
    if (line.Count() < 2) return;
    CProvince* province = ProvinceInRange(line.Word(1));
    // Province 0 stands for no province.
    if (!province || StringToInt(line.Word(1)) == 0) {
        line.Print("Invalid Province");
        return;
    }
    // "revolt 12 5" passes -5 to SpawnRebels. A missing size, zero or a negative number becomes 1
    // and so passes -1; the lower bound also keeps the sign from turning round.
    const int32_t size = line.Count() >= 3 ? std::max(1, StringToInt(line.Word(2))) : 1;
    // A negative size asks for exactly that many regiments.
    CRevoltManager::GetInstance()->SpawnRebels(province, -size);
    line.Print("Revolt created.");
}

void Kill(const SLine& line) {
    if (line.Count() < 2) return;
    CCharacter* character = CharacterOfWord(line.Word(1));
    // Refuses a character who is already dead, so that Die is not run on him a second time.
    if (!IsUsable(character)) {
        line.Print("Invalid Character");
        return;
    }
    line.Print(FullName(character) + " DIES!");
    character->Die(CCharacter::DEATH_NATURAL,
                   CCharacter::DeathOptions(CCharacter::DEATH_NOTIFY) |
                       CCharacter::DeathOptions(CCharacter::DEATH_INHERIT),
                   "the console's kill");
}

void MoreHumans(const SLine& line) {
    if (line.Count() < 2) return;
    CGameState* state = GetGameState();
    if (!state) return;
    // Bounded: a mistyped count must not flood the player list.
    const int32_t count = std::min(StringToInt(line.Word(1)), 64);
    // "morehumans 3" adds players named "0", "1" and "2" with the numbers 10, 11 and 12. A count
    // of zero or less adds none.
    for (int32_t i = 0; i < count; ++i) state->AddPlayer(CPlayerInfo(std::to_string(i), i + 10));
}

void MapAutosave(const SLine& line) {
    SConsoleSwitches& switches = GetConsoleSwitches();
    if (line.Count() >= 3) {
        switches.mapAutosaveMaxWidth = StringToInt(line.Word(1));
        switches.mapAutosaveMaxHeight = StringToInt(line.Word(2));
    } else if (line.Count() == 2) {
        // A single number serves as both width and height.
        switches.mapAutosaveMaxWidth = switches.mapAutosaveMaxHeight = StringToInt(line.Word(1));
    }
    // The switch flips on every call, also one that gives sizes, so "mapautosave 2048" while
    // saving is on stores the size and turns saving off.
    switches.saveMapOnAutosave = !switches.saveMapOnAutosave;
    line.Print(switches.saveMapOnAutosave ? "Saving map on autosaves enabled"
                                          : "Saving map on autosaves disabled");
}

// A null first text makes the switch silent. The second text is not tested, so it must be given
// whenever the first is.
void Toggle(const SLine& line, bool& value, const char* on, const char* off) {
    value = !value;
    if (on) line.Print(value ? on : off);
}

// The all-ninja mode: every ninja clan that becomes free goes to the player (the null character while
// nobody is played), or, switched off, to the lords its weights pick. The mode names the character it
// hands the clans to; without ninja clans there is nothing to switch.
void ToggleAllNinja(const SLine& line) {
    CNinjaClanManager* ninja = CNinjaClanManager::GetExisting();
    // The mode is on while an employer is set. Player gives the null character object and not a
    // null pointer, so the mode counts as on even when nobody is played, and the next call turns
    // it off.
    const bool on = ninja && !ninja->GetAllNinjaEmployer();
    if (ninja) ninja->SetAllNinjaEmployer(on ? Player() : nullptr);
    line.Print(on ? "Player gets all ninja" : "Player gets ninja as normal");
}

// Compares the second word with the known switches in turn, and each match returns. A word that
// matches none ends the command without output.
void Debug(const SLine& line) {
    if (line.Count() < 2) return;
    SConsoleSwitches& s = GetConsoleSwitches();
    const std::string& sub = line.Word(1);
    // These words are accepted and do nothing.
    if (sub == "diplo" || sub == "shadow" || sub == "shadows") return;
    if (sub == "id")
        return Toggle(line, s.showIdsInTooltips, "Showing ids in tooltips", "Not showing ids in tooltips");
    if (sub == "alldiplo") return SetAllInteractionsPossible(!IsAllInteractionsPossible());
    if (sub == "events") {
        CEventManager::SetStatisticsEnabled(true);
        return line.Print("Debugging events");
    }
    if (sub == "dumpevents") {
        CEventManager::DumpStatistics();
        return line.Print("Dumped events");
    }
    if (sub == "spectator") {
        CGameState* state = GetGameState();
        if (state) {
            // Players and map objects are cleared before the screen is told to watch. Without a
            // game state all of this is skipped, but the reply is still printed.
            state->ClearPlayers();
            state->ClearMapObjects();
            // The screen that plays the game watches it from now on; a headless run has none.
            if (auto* screen = dynamic_cast<CGameIdler*>(state->GetInterfaceState()))
                screen->SetSpectatorMode(true);
        }
        return line.Print("Spectator mode");
    }
    if (sub == "ninja") return ToggleAllNinja(line);
    if (sub == "plots") return Toggle(line, s.showAllPlots, "Showing all plots", "Showing plots as normal");
    if (sub == "assert") {
        // The old state picks the message, so "turned off" is printed when asserts were on. The
        // smooth and fow switches work the same way, while nomouse works out the new state first.
        const bool asserts = CMessageHandler::AreAssertsEnabled();
        line.Print(asserts ? "Asserts are now turned off." : "Asserts are now turned on.");
        CMessageHandler::SetAssertsEnabled(!asserts);
        return;
    }
    if (sub == "smooth") {
        const bool smoothing = CGameState::IsSmoothingEnabled();
        line.Print(smoothing ? "Smoothing are now turned off." : "Smoothing are now turned on.");
        CGameState::SetSmoothingEnabled(!smoothing);
        return;
    }
    if (sub == "nomouse") {
        const bool scroll = !CMapCameraControl::IsEdgeScrollEnabled();
        CMapCameraControl::SetEdgeScrollEnabled(scroll);
        return line.Print(scroll ? "Mouse scroll enabled" : "Mouse scroll disabled");
    }
    if (sub == "nogui") return Toggle(line, s.hideGui, nullptr, nullptr);
    if (sub == "fow") {
        line.Print(s.fogOfWar ? "Fog of war turned off." : "Fog of war turned on.");
        s.fogOfWar = !s.fogOfWar;
        // The switch here and the one in CProvince are separate values, so both must be set
        // together or the next toggle would report the wrong state.
        CProvince::SetFogOfWarEnabled(s.fogOfWar);
        return;
    }
    if (sub == "ti") {
        // The count's parity is the state: from 0, the first call gives 1 and prints "turned off",
        // the second gives 2 and prints "turned on".
        ++s.terraIncognitaToggles;
        return line.Print(s.terraIncognitaToggles % 2 ? "Terra Incognita turned off."
                                                      : "Terra Incognita turned on.");
    }
    if (sub == "keepautosave")
        return Toggle(line, s.keepAllAutosaves, "Saving all autosaves enabled",
                      "Saving all autosaves disabled");
    if (sub == "ai") {
        if (line.Count() == 2) {
            // Leaving out the id ends the display, and so does an id that names no usable
            // character, so an old choice does not linger after a mistyped one.
            s.aiDebugCharacter = nullptr;
            return line.Print("AI Strategy debug disabled");
        }
        CCharacter* character = CharacterOfWord(line.Word(2));
        if (IsUsable(character)) {
            s.aiDebugCharacter = character;
            return line.Print("Displaying AI Strategy for " + FullName(character));
        }
        s.aiDebugCharacter = nullptr;
        return line.Print("AI Strategy: Invalid Character");
    }
    // Words that belong to the map renderer, listed so that they get an answer instead of the
    // silence that meets an unknown word.
    static const char* const RENDERER[] = {"zoom",     "terrain",    "hires",      "water", "borders",
                                           "trees",    "rivers",     "postfx",     "sky",   "bloom",
                                           "tooltip",  "citysprawl", "lockcamera", "lines", "info",
                                           "textures", "wireframe",  "name",       "render"};
    for (const char* word : RENDERER)
        if (sub == word) return line.Print("debug " + sub + ": the map renderer is not available here");
}

}  // namespace

// The words must not be empty, since the first is read untested. Comparison is exact and case
// matters. Each branch must return, or the line would run on to "Unknown command."; a blank line
// arrives as one empty word and gets that reply.
void CConsole::Interpret(const std::vector<std::string>& words) {
    const SLine line{*this, words};
    const std::string& command = words[0];
    if (command == "help") return Print("No help for you!");
    if (command == "luarun") {
        // The second word names the global Lua function; further words are ignored.
        if (words.size() >= 2) LuaState()->CallGlobal(words[1]);
        return;
    }
    if (command == "rbord" || command == "rcorn" || command == "imprison") return;
    if (command == "luado") {
        // The words go back together with their blanks: Lua text needs them ("local x = 1").
        std::string text;
        // Runs of blanks survive too, because the split keeps an empty word for each extra blank:
        // "x  = 1" comes back unchanged.
        for (size_t i = 1; i < words.size(); ++i) text += (i > 1 ? " " : "") + words[i];
        if (words.size() >= 2) LuaState()->RunString(text);
        return;
    }
    if (command == "honor")
        return AddToPlayer(
            line, [](CCharacter& c, CFixedPoint a) { c.AddHonor(a); }, "added honor to player");
    if (command == "money" || command == "gold")
        return AddToPlayer(
            line, [](CCharacter& c, CFixedPoint a) { c.AddWealth(a); }, "added money to player");
    if (command == "arquebus") {
        if (words.size() < 2 || !IsValidCharacter(Player())) return;
        // Takes a whole number, not a fixed-point amount, and passes a negative one on as it is.
        Player()->AddArquebuses(StringToInt(words[1]));
        return Print("added arquebuses to player");
    }
    if (command == "age") return Age(line);
    if (command == "mapmode") {
        if (words.size() < 2) return Print("Possible modes: broken, fort, tax, income");
        if (words[1] == "broken" || words[1] == "fort" || words[1] == "tax" || words[1] == "income")
            return Missing(line, "the graphical map");
        return;
    }
    if (command == "window") {
        if (words.size() < 2) return Print("Valid commands are: open  close");
        // "window open" without a name falls through to the syntax line below, while "close" needs
        // nothing more.
        if ((words[1] == "open" && words.size() >= 3) || words[1] == "close") return Missing(line, "the GUI");
        return Print("Valid commands are: open <windowName> close");
    }
    if (command == "reload") {
        if (words.size() < 2) return Print("Valid arguments are: file");
        if (words[1] == "flags") return;
        if (words[1] == "events") {
            // Cleared first, so that the loaded events do not join those already held.
            CEventManager::GetInstance()->Clear();
            CEventManager::GetInstance()->LoadEvents();
            return Print("Events reloaded");
        }
        return Missing(line, "the GUI");
    }
    if (command == "reloadinterface") return Missing(line, "the in-game screen");
    if (command == "reloadfx") {
        if (words.size() < 2) return Print("Valid arguments are: effect_name");
        return Missing(line, "the graphics device");
    }
    if (command == "reloadtexture") {
        if (words.size() < 2) return Print("Valid arguments are: texture_name");
        return Missing(line, "the graphics device");
    }
    if (command == "succ") return Missing(line, "the succession laws");
    if (command == "event") return FireEventCommand(line);
    if (command == "play") return Play(line);
    if (command == "cash") {
        if (!IsValidCharacter(Player())) return;
        // The same raw value that ConsoleAmountToRaw gives for a typed 5000.
        Player()->AddMoney(CFixedPoint::FromRaw(5000000), false);
        return Print("Now we have cash!");
    }
    if (command == "fow") return Fow(line);
    if (command == "revolt") return Revolt(line);
    if (command == "siege") {
        if (words.size() < 2) return;
        // The province is checked before the subsystem is reported, so a bad id gets its own
        // message. Province 0 passes here, unlike in Revolt.
        if (!ProvinceInRange(words[1])) return Print("Invalid Province");
        return Missing(line, "the siege control");
    }
    if (command == "kill") return Kill(line);
    if (command == "subjugate" || command == "free") return Missing(line, "the title transfer");
    if (command == "succ_view" || command == "dynastic_view") return Missing(line, "the in-game screen");
    if (command == "expose") return Missing(line, "the command session");
    if (command == "civilwar") return Missing(line, "the civil war of a clan");
    if (command == "writeflags" || command == "fullscreen") return Missing(line, "the graphics device");
    if (command == "morehumans") return MoreHumans(line);
    if (command == "debug") return Debug(line);
    if (command == "mapautosave") return MapAutosave(line);
    if (command == "unit") return Missing(line, "the unit builder");
    if (command == "spawnactor") {
        if (words.size() < 3) return Print("Syntax is spawnactor <actorname> <provinceid> [animation]");
        return Missing(line, "the graphical map");
    }
    // Reached when no branch above has returned.
    Print("Unknown command.");
}
