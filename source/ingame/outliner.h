// COutliner: the side panel that lists, under one header per category, the player's provinces, his
// sieges and those of his clan's provinces, his battles, constructions, armies, message rules, court and
// (in multiplayer) the players. The rows are kept in step with the game every frame, never rebuilt.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "brennagardlib/gui/membercallback.h"

class CFixedWindow;
class CGameIdler;
class CGuiElement;
class CIcon;
class CListBoxElement;
class COutlinerEntry;
class CTooltip;

// One category: its number, whether it has been brought into the list (shown) and whether the player
// wants it (wanted), and its rows in creation order (owned).
struct COutlinerCategory {
    int32_t number = 0;
    bool shown = false;
    bool wanted = false;
    std::vector<std::unique_ptr<COutlinerEntry>> entries;
};

class COutliner {
public:
    static constexpr int32_t CATEGORY_COUNT = 11;
    // Categories by number (0 holds the headers of the others).
    enum ECategory : int32_t {
        HEADERS = 0,
        DEMESNE = 1,
        SIEGES = 2,
        ENEMY_SIEGES = 3,
        COMBATS = 4,
        RECRUITMENTS = 5,
        CONSTRUCTIONS = 6,
        ARMIES = 7,
        MESSAGE_RULES = 8,
        COURT = 9,
        PLAYERS = 10
    };
    // The toggle button of a category (null for 0 and out of range).
    static const char* ToggleButtonName(int32_t category);
    // The screen height under which the list has no room; the list grows in steps of this many pixels.
    static constexpr int32_t RESERVED_HEIGHT = 464;
    static constexpr int32_t HEIGHT_STEP = 16;
    // ((height - 464) / 16) x 16, never below 0: a screen too low for the list keeps it empty.
    static int32_t MaximumListHeight(int32_t screenHeight);

    explicit COutliner(CGameIdler& screen);
    ~COutliner();
    COutliner(const COutliner&) = delete;
    COutliner& operator=(const COutliner&) = delete;

    // Makes the window "outliner" (hidden), binds the toggles, takes the stored toggles and opens the
    // outliner when the settings say it was open.
    void Build();
    // The per-frame sync; nothing while hidden.
    void Update();
    void Open();
    void Close();
    bool IsOpen() const;
    // The top bar's button: a left click opens a closed outliner (once the game runs) or closes an open
    // one; a right click always opens it.
    void OnTopBarButton(bool rightClick);
    // The tooltip of a row's element; the last row owning it wins; an empty one when no row does.
    CTooltip GetTooltip(const CGuiElement* element) const;
    // A toggle button's click: its category flips in the settings (written at once) and the list
    // follows at the next frame.
    void OnToggleClicked(CGuiElement* button);
    // Turns a category on or off as the toggle does.
    void SetCategoryWanted(int32_t category, bool wanted);

    // ---- What tests and the tooltip dispatcher read ----
    CFixedWindow* GetWindow() const { return m_window; }
    int32_t GetMaximumHeight() const { return m_maximumHeight; }
    int32_t GetAppliedHeight() const { return m_appliedHeight; }
    // The rows in display order (headers included).
    const std::vector<COutlinerEntry*>& GetListed() const { return m_listed; }
    const COutlinerCategory& GetCategory(int32_t number) const { return m_categories[number]; }
    bool IsBottomIconShown() const;
    // The category whose toggle the element is, -1 for none.
    int32_t FindToggleCategory(const CGuiElement* element) const;

private:
    // The list from the categories: headers and rows of every shown, non-empty category in order.
    void RefreshList();
    // Appends or inserts the new rows at the end of the category's block; answers their height.
    int32_t InsertEntries(int32_t category, const std::vector<COutlinerEntry*>& added);
    // The index in the list of the first row after the category's block (-1: the category has no row
    // there); `headerPresent` tells whether its header stands in the list.
    int32_t FindCategoryEnd(int32_t category, bool& headerPresent) const;
    COutlinerEntry* FindHeader(int32_t category) const;
    void RemoveListed(const COutlinerEntry* entry);
    bool IsListed(const COutlinerEntry* entry) const;
    // Places the listed rows from the list's top down, hiding what lies below the applied height.
    void LayoutList();
    int32_t ContentHeight() const;
    void SetToggleFrame(int32_t category, bool on);
    static bool StoredToggle(int32_t category);
    void SaveSettings();

    CGameIdler& m_screen;
    CFixedWindow* m_window = nullptr;
    int32_t m_maximumHeight = 0;
    int32_t m_appliedHeight = 0;
    std::array<COutlinerCategory, CATEGORY_COUNT> m_categories;
    bool m_multiplayer = false;
    CMemberCallback<COutliner> m_toggleCallback;
    CIcon* m_bottom = nullptr;
    std::vector<COutlinerEntry*> m_listed;
    // Where the list stands in the window and how wide it is (the window type's "outliner_list").
    CListBoxElement* m_list = nullptr;
    int32_t m_listX = 0;
    int32_t m_listY = 0;
};
