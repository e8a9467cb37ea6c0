// CCreditsPanel: the front end's roll of credits, read from "interface\credits.txt" and scrolled slowly
// upward in the window "CreditsWindow".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "source/frontend/menupanel.h"

// The window holds 35 line boxes in two styles ("line_N" plain, "bold_N" bold); a line whose file text
// begins with byte 0xA7 takes the bold box of its slot. A slot whose line has scrolled out above the
// band takes the next line of the file, 700 pixels lower; once the file is used up the slots wait just
// above the band. The back button returns to the main menu.
class CCreditsPanel : public CMenuPanel {
public:
    static constexpr const char* WINDOW = "CreditsWindow";
    static constexpr int32_t ELEMENTS = 35;
    static constexpr int32_t LINE_SPACING = 20;
    // The longest line kept, in bytes; the rest of a longer line is cut (logged).
    static constexpr size_t MAX_LINE_BYTES = 126;
    // The band in which lines are visible and where the roll starts, in the lines' coordinates.
    static constexpr int32_t TOP = -136;
    static constexpr int32_t BOTTOM = 200;
    static constexpr int32_t START_X = -190;
    static constexpr float SCROLL_SPEED = 20.0f;
    // Where the lines' coordinates (0, 0) lie in the window.
    static constexpr int32_t ORIGIN_X = 200;
    static constexpr int32_t ORIGIN_Y = 176;

    struct SCreditLine {
        std::string text;
        bool bold = false;
    };

    explicit CCreditsPanel(CFrontEnd& owner);
    ~CCreditsPanel() override;

    // Reads the file and shows the window (the front end's switch: Activate, then Show).
    void Activate() override;
    // The roll from the first line.
    void Show() override;
    void Hide() override;
    // The frame: every line moves up by the time since the last frame.
    void Update() override;
    bool OnElementClicked(const std::string& path, int32_t userValue) override;

    // The lines of a credits file's text (lines cut at MAX_LINE_BYTES, logged with the file's line).
    static std::vector<SCreditLine> ParseLines(const std::string& text, const std::string& fileName);
    // Reads "interface\credits.txt" (no lines when it cannot be read).
    void ReadFile();
    void SetLines(std::vector<SCreditLine> lines) { m_lines = std::move(lines); }

    const std::vector<SCreditLine>& GetLines() const { return m_lines; }
    int32_t GetNextLine() const { return m_nextLine; }
    // The slot's place (lines' coordinates), its line (-1: none yet) and whether it is shown.
    float GetSlotY(int32_t slot) const { return m_slots[static_cast<size_t>(slot)].y; }
    int32_t GetSlotLine(int32_t slot) const { return m_slots[static_cast<size_t>(slot)].line; }
    bool IsSlotShown(int32_t slot) const { return m_slots[static_cast<size_t>(slot)].shown; }

private:
    struct SSlot {
        float x = 0.0f;
        float y = 0.0f;
        int32_t line = -1;
        bool shown = false;
    };
    // The slot takes the line (-1: none), its box of the line's style showing the text.
    void Assign(int32_t slot, int32_t line);
    void Place(int32_t slot);
    void SetSlotShown(int32_t slot, bool shown);
    static std::string BoxPath(int32_t slot, bool bold);

    std::vector<SCreditLine> m_lines;
    std::vector<SSlot> m_slots;
    int32_t m_nextLine = 0;
    double m_lastTime = 0.0;
    bool m_rolling = false;
};
