// CConsoleWindow: the developer console on the in-game screen: the window of the "console" type, its
// edit line "console_edit" and its list of replies "console_list", one "ConsoleText" row a line.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/gui/textedit.h"
#include "source/ingame/windowbinding.h"

class CConsole;

// Starts hidden. Shown, it gives the edit line the keyboard focus; Enter hands the line to the console
// and empties the edit line. The toggle characters ("§" and "`") are refused by the edit line, so they
// reach the screen's keys and close the console again. Every line the console prints becomes a row; the
// list keeps as many rows as the console keeps lines.
class CConsoleWindow : public CWindowBinding, private CTextEditListener {
public:
    static constexpr const char* WINDOW_TYPE = "console";
    static constexpr const char* EDIT = "console_edit";
    static constexpr const char* LIST = "console_list";
    static constexpr const char* ROW_TYPE = "ConsoleText";
    static constexpr const char* ROW_TEXT = "text";

    // Neither is owned; the console's print hook is taken for the rows.
    CConsoleWindow(CGui* gui, CConsole& console);
    ~CConsoleWindow() override;

    void Show() override;
    void Hide() override;
    void Toggle() { IsShown() ? Hide() : Show(); }
    // The history, as the Up (back) and Down keys browse it: the edit line shows the entry.
    void BrowseHistory(bool back);
    // The frame while shown: the rows laid out, the newest in view.
    void Update();

    // The rows of the list ("" texts for rows without a text box).
    int32_t GetRowCount() const;

private:
    void OnEnter() override;
    void AddRow(const std::string& text);

    CConsole& m_console;
    bool m_rowsChanged = false;
};
