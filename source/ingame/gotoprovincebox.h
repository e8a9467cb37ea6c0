// CGotoProvinceBox: the box of the minimap's find button, which jumps the map to a province typed by
// its number or the beginning of its name, or to the first province of a clan typed by name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/gui/membercallback.h"
#include "brennagardlib/gui/textedit.h"

class CEditBox;
class CFixedWindow;
class CGameIdler;
class CGameIdlerHost;
class CGui;
class CGuiElement;
class CListBoxElement;

// What the box searches: the province names by id (slot 0 unused; the count is the table's size) and
// the clans with a living holder who holds a province, in the title database's order.
struct SGotoCandidates {
    struct SClan {
        std::string name;
        int32_t province = 0;
    };
    std::vector<std::string> provinceNames;
    std::vector<SClan> clans;
};

// One line of the match list.
struct SGotoMatch {
    int32_t province = 0;
    std::string label;
    bool operator==(const SGotoMatch& other) const {
        return province == other.province && label == other.label;
    }
};

class CGotoProvinceBox : public CTextEditListener {
public:
    // The text markup of the clan icon after a clan's name.
    static constexpr const char* CLAN_MARK =
        "\xA3"
        "clan";

    // The window "goto_box" (hidden) and its bindings; without the type the box does nothing.
    CGotoProvinceBox(CGameIdler& screen, CGameIdlerHost& host, CGui* gui);
    ~CGotoProvinceBox() override;
    CGotoProvinceBox(const CGotoProvinceBox&) = delete;
    CGotoProvinceBox& operator=(const CGotoProvinceBox&) = delete;

    // In front, shown, the edit box focused.
    void Show();
    void Hide();
    bool IsShown() const;
    void Toggle() { IsShown() ? Hide() : Show(); }
    // Rebuilds the match list from the edit box's text.
    void OnTextChanged() override;
    // Enter in the edit box: as the go button.
    void OnEnter() override { OnGo(); }
    // The go button: the best match of the typed text.
    void OnGo();
    // A match's button: its province.
    void OnEntryClicked(CGuiElement* element);

    // The matches of a typed text: the province of a leading number 0 < n < count alone, else every
    // province whose name begins with the text in id order; then every clan whose name begins with it.
    // `enableGo` tells whether the go button may be pressed (a number, or a whole name typed).
    static std::vector<SGotoMatch> FindMatches(const SGotoCandidates& candidates, const std::string& text,
                                               bool& enableGo);
    // The province going with the text goes to: the number's, else the first province by id whose name
    // begins with it, else the first clan's; 0 for none.
    static int32_t FindTarget(const SGotoCandidates& candidates, const std::string& text);
    // The world's provinces and clans.
    static SGotoCandidates CollectCandidates();

    CFixedWindow* GetWindow() const { return m_window; }
    const std::vector<SGotoMatch>& GetMatches() const { return m_matches; }

private:
    void Go();
    void ClearList();
    void Cancel() { Hide(); }

    CGameIdler& m_screen;
    CGameIdlerHost& m_host;
    CGui* m_gui;
    CFixedWindow* m_window = nullptr;
    CEditBox* m_edit = nullptr;
    CListBoxElement* m_list = nullptr;
    CGuiElement* m_goButton = nullptr;
    CMemberCallback<CGotoProvinceBox> m_goCallback;
    CMemberCallback<CGotoProvinceBox> m_cancelCallback;
    CMemberCallback<CGotoProvinceBox> m_entryCallback;
    std::vector<SGotoMatch> m_matches;
    std::vector<CGuiElement*> m_entryButtons;
    int32_t m_chosen = -1;
};
