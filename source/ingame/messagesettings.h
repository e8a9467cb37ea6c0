// The message settings: the list of the game menu (every type of a category with its priority) and
// CMessageSettingWindow, the small window that sets the priority of one type.
#pragma once

#include <cstdint>
#include <vector>

class CMessageType;

// The settings list. The filter is a category 0..7 or ALL_CATEGORIES. A click on a priority icon of an
// entry sets the type's priority at once; the file is written when the list is closed.
class CMessageSettingsList {
public:
    static constexpr int32_t ALL_CATEGORIES = 8;

    // Refills the entries from the message handler's types in load order, those of the filter only.
    void Rebuild();
    // The tab of the category (0..7, or 8 for every type); values above 8 are ignored.
    void SetFilter(int32_t filter);
    int32_t GetFilter() const { return m_filter; }
    const std::vector<CMessageType*>& GetEntries() const { return m_entries; }
    // Icon 1..4 of the entry: the priority of its type (other icons and entries are ignored).
    void ClickPriority(int32_t entry, int32_t icon);
    // Closes the list: the settings are written to the player's file.
    void Close();

private:
    int32_t m_filter = ALL_CATEGORIES;
    std::vector<CMessageType*> m_entries;
};

// The window for one type: four icons of which the one pressed shows the chosen priority; OK stores it
// and writes the player's file, Cancel leaves the type as it was.
class CMessageSettingWindow {
public:
    explicit CMessageSettingWindow(CMessageType& type);
    CMessageType& GetType() const { return m_type; }
    // The icon shown pressed (1..4), 0 when none is (a priority outside 1..4).
    int32_t GetPressedIcon() const { return m_pressed; }
    void ClickIcon(int32_t icon);
    // Stores the pressed icon's priority (unchanged when none is pressed) and writes the file.
    void Ok();
    void Cancel() { m_done = true; }
    bool IsOpen() const { return !m_done; }

private:
    CMessageType& m_type;
    int32_t m_pressed;
    bool m_done = false;
};

// The reset of the settings: the player's file is deleted; the defaults return at the next start.
// True when a file was deleted.
bool ResetMessageSettings();
