// Test helpers for kalgame played by replay scripts: the pictures the program writes and the notes of
// its game log.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace replaytest {

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A 24-bit picture as the program writes it.
struct SPicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;  // BGR, rows bottom-up as stored

    bool Load(const std::filesystem::path& path) {
        const std::string data = ReadText(path);
        if (data.size() < 54 || data[0] != 'B' || data[1] != 'M') return false;
        auto u32 = [&data](size_t at) {
            return static_cast<uint32_t>(static_cast<uint8_t>(data[at])) |
                   static_cast<uint32_t>(static_cast<uint8_t>(data[at + 1])) << 8 |
                   static_cast<uint32_t>(static_cast<uint8_t>(data[at + 2])) << 16 |
                   static_cast<uint32_t>(static_cast<uint8_t>(data[at + 3])) << 24;
        };
        const uint32_t offset = u32(10);
        width = static_cast<int32_t>(u32(18));
        height = std::abs(static_cast<int32_t>(u32(22)));
        const uint16_t bits =
            static_cast<uint16_t>(static_cast<uint8_t>(data[28]) | (static_cast<uint8_t>(data[29]) << 8));
        if (bits != 24 || width <= 0 || height <= 0) return false;
        const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t(3);
        if (data.size() < offset + stride * static_cast<size_t>(height)) return false;
        for (int32_t y = 0; y < height; ++y) {
            const char* row = data.data() + offset + stride * static_cast<size_t>(y);
            pixels.insert(pixels.end(), row, row + width * 3);
        }
        return true;
    }
    // The pixels of the screen rectangle (top-left x, y), row by row from the top.
    std::vector<uint8_t> Crop(int32_t x, int32_t y, int32_t w, int32_t h) const {
        std::vector<uint8_t> out;
        for (int32_t row = y; row < y + h; ++row) {
            const size_t start = (static_cast<size_t>(height - 1 - row) * width + x) * 3;
            out.insert(out.end(), pixels.begin() + start, pixels.begin() + start + w * 3);
        }
        return out;
    }
    // The pixels of the rectangle that differ from the other picture's by more than the step in a colour:
    // the water of the map under a text shades on its own by a step or two, a text's letters by far more.
    int32_t CountChanged(const SPicture& other, int32_t x, int32_t y, int32_t w, int32_t h,
                         int32_t step = 32) const {
        const std::vector<uint8_t> mine = Crop(x, y, w, h);
        const std::vector<uint8_t> theirs = other.Crop(x, y, w, h);
        int32_t changed = 0;
        for (size_t i = 0; i + 2 < mine.size() && i + 2 < theirs.size(); i += 3) {
            for (size_t c = 0; c < 3; ++c) {
                if (std::abs(static_cast<int32_t>(mine[i + c]) - static_cast<int32_t>(theirs[i + c])) >
                    step) {
                    ++changed;
                    break;
                }
            }
        }
        return changed;
    }
    // The pixel at the screen point (x right, y down): red, green, blue.
    void At(int32_t x, int32_t y, int32_t rgb[3]) const {
        const size_t at = (static_cast<size_t>(height - 1 - y) * width + x) * 3;
        for (int32_t c = 0; c < 3; ++c) rgb[c] = pixels[at + 2 - c];
    }
    // The mean red, green and blue of the rectangle.
    void Mean(int32_t x, int32_t y, int32_t w, int32_t h, double mean[3]) const {
        mean[0] = mean[1] = mean[2] = 0.0;
        for (int32_t row = y; row < y + h; ++row) {
            for (int32_t column = x; column < x + w; ++column) {
                int32_t rgb[3];
                At(column, row, rgb);
                for (int32_t c = 0; c < 3; ++c) mean[c] += rgb[c];
            }
        }
        for (int32_t c = 0; c < 3; ++c) mean[c] /= static_cast<double>(w) * h;
    }
    // Whether every pixel has the colour of the first: a cleared frame.
    bool IsBlank() const {
        for (size_t i = 3; i < pixels.size(); ++i)
            if (pixels[i] != pixels[i % 3]) return false;
        return true;
    }
};

// The notes of a run: "Replay note: TEXT (date D, screen S, speed N, paused P, selected ...)".
struct SNote {
    std::string text;
    std::string date;
    std::string screen;
    int32_t speed = 0;
    bool paused = false;
    std::string selected;
};

inline std::vector<SNote> ReadNotes(const std::string& log) {
    std::vector<SNote> notes;
    const std::regex pattern(
        R"(Replay note: (.*) \(date ([^,]*), screen (\w+), speed (-?\d+), paused (yes|no), selected (.*)\))");
    std::istringstream in(log);
    std::string line;
    std::smatch match;
    while (std::getline(in, line)) {
        if (!std::regex_search(line, match, pattern)) continue;
        SNote note;
        note.text = match[1];
        note.date = match[2];
        note.screen = match[3];
        note.speed = std::stoi(match[4]);
        note.paused = match[5] == "yes";
        note.selected = match[6];
        notes.push_back(note);
    }
    return notes;
}

inline const SNote* FindNote(const std::vector<SNote>& notes, const std::string& text) {
    for (const SNote& note : notes)
        if (note.text == text) return &note;
    return nullptr;
}

// A copy of the sample world in which kalgame is run by scripts, and what a run leaves there.
struct SReplayFolder {
    std::filesystem::path folder;

    // Writes the script and runs kalgame on it in the folder, started through the launcher (empty, or a
    // command such as xvfb-run with its options); the exit code, -1 when killed.
    int RunKalgame(const std::string& launcher, const std::string& script,
                   const std::string& arguments) const {
        std::ofstream(folder / "script.txt", std::ios::binary) << script;
        const std::string command = "cd '" + folder.string() + "' && timeout -s KILL 400 " + launcher + " '" +
                                    BRENNAGARD_BINARY_DIR "/kalgame' " + arguments +
                                    " replay=script.txt >stdout.txt 2>stderr.txt";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The window's size in the folder's settings.txt.
    void SetWindowSize(int32_t width, int32_t height) const {
        const std::filesystem::path path = folder / "settings.txt";
        const std::string settings = std::regex_replace(
            ReadText(path), std::regex(R"(size=\s*\{\s*x=\d+\s*y=\d+\s*\})"),
            "size=\n{\n\tx=" + std::to_string(width) + "\n\ty=" + std::to_string(height) + "\n}");
        std::ofstream(path, std::ios::binary) << settings;
    }
    std::string GameLog() const { return ReadText(folder / "logs" / "game.log"); }
    std::string ErrorLog() const { return ReadText(folder / "logs" / "error.log"); }
    // The error log's lines written by the script's steps: a step that did not do what it says.
    std::string ReplayErrors() const {
        std::istringstream in(ErrorLog());
        std::string line, found;
        while (std::getline(in, line))
            if (line.find("[inputreplay:") != std::string::npos) found += line + "\n";
        return found;
    }
    SPicture Picture(const std::string& name) const {
        SPicture picture;
        EXPECT_TRUE(picture.Load(folder / "Screenshots" / (name + ".bmp"))) << name;
        return picture;
    }
};

// A screen rectangle that a "locate" line reports.
struct SRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
    int32_t Bottom() const { return y + height; }
};

// The places of the located elements, in the order the lines stand ("" paths: not shown).
inline std::vector<std::pair<std::string, SRect>> ReadLocated(const std::string& log) {
    std::vector<std::pair<std::string, SRect>> located;
    const std::regex shown(R"(Replay: element (\S+) at (-?\d+) (-?\d+) size (\d+) (\d+))");
    const std::regex hidden(R"(Replay: element (\S+) is not shown)");
    std::istringstream in(log);
    std::string line;
    std::smatch match;
    while (std::getline(in, line)) {
        if (std::regex_search(line, match, shown)) {
            SRect rect;
            rect.x = std::stoi(match[2]);
            rect.y = std::stoi(match[3]);
            rect.width = std::stoi(match[4]);
            rect.height = std::stoi(match[5]);
            located.emplace_back(match[1], rect);
        } else if (std::regex_search(line, match, hidden)) {
            located.emplace_back(match[1], SRect());
        }
    }
    return located;
}

// The n-th place reported for the path (0 the first); an empty rectangle when it was not shown.
inline SRect Located(const std::vector<std::pair<std::string, SRect>>& located, const std::string& path,
                     int32_t nth = 0) {
    for (const auto& entry : located)
        if (entry.first == path && nth-- == 0) return entry.second;
    ADD_FAILURE() << "no place reported for " << path;
    return SRect();
}

// The pixels of the rectangle whose colour passes the test (red, green, blue).
template <class Test>
inline int32_t CountPixels(const SPicture& picture, const SRect& rect, Test test) {
    const std::vector<uint8_t> pixels = picture.Crop(rect.x, rect.y, rect.width, rect.height);
    int32_t count = 0;
    for (size_t i = 0; i + 2 < pixels.size(); i += 3)
        if (test(pixels[i + 2], pixels[i + 1], pixels[i])) ++count;
    return count;
}

// The white of a row's letters.
inline bool IsWhite(int32_t red, int32_t green, int32_t blue) {
    return red > 200 && green > 200 && blue > 200;
}

// A screen size the program is set to open at.
struct SScreen {
    int32_t width;
    int32_t height;
};

// The script steps from the main menu into a saved game: the save's row and the character's frame of its
// list (0 the first), then play, until the in-game screen has drawn a few frames.
inline std::string IntoSavedGame(int32_t save, int32_t character) {
    std::string steps =
        "wait element single_player_button 600\nclick single_player_button\n"
        "wait element savedgame_tab 600\nclick savedgame_tab\n";
    for (const std::string& element : {"save_games_list/save_game#" + std::to_string(save),
                                       "save_characters/frame#" + std::to_string(character)})
        steps += "wait element " + element + " 600\nclick " + element + "\n";
    return steps + "wait 5\nclick play_button\nwait screen ingame 1200\nwait 10\n";
}

// The script steps of a save through the game menu under the name, until its file exists.
inline std::string SaveGameSteps(const std::string& name) {
    std::string steps =
        "click minimap_menu\nwait element menu_save_button 300\nclick menu_save_button\n"
        "wait element game_name 300\nclick game_name\n";
    for (int i = 0; i < 64; ++i) steps += "key Backspace\n";
    return steps + "type " + name + "\nclick menu_save/save\nwait file save games/" + name + ".kdv\nwait 5\n";
}

// The text of the last "locate" line of the element, "" when none gave one.
inline std::string LocatedText(const std::string& log, const std::string& element) {
    const std::regex pattern("Replay: element " +
                             std::regex_replace(element, std::regex(R"([#/])"), R"(\$&)") +
                             R"( at -?\d+ -?\d+ size \d+ \d+ lines "([^"]*)\")");
    std::smatch match;
    std::string found;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line))
        if (std::regex_search(line, match, pattern)) found = match[1];
    return found;
}

// The log from the note with the tag on, up to the next note ("" when the note is missing).
inline std::string NoteSection(const std::string& log, const std::string& tag) {
    const size_t at = log.find("Replay note: " + tag + " ");
    if (at == std::string::npos) return std::string();
    const size_t next = log.find("Replay note: ", at + 1);
    return log.substr(at, next == std::string::npos ? std::string::npos : next - at);
}

}  // namespace replaytest
