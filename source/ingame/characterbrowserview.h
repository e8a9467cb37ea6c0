// CCharacterBrowserView: the characters view: every known character, sorted and filtered; and
// CCharacterBrowserEntry, one of its rows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/gui/guicallback.h"
#include "brennagardlib/gui/guientry.h"
#include "brennagardlib/gui/guilistener.h"
#include "brennagardlib/gui/membercallback.h"
#include "brennagardlib/gui/scrollvaluelistener.h"
#include "source/ingame/view.h"

class CButton;
class CCharacter;
class CCharacterBrowserView;
class CGuiElement;
class CGuiWindow;
class CScrollbar;
class CTraitEntry;
class CWindowButton;

// The frame of a character's plot mark for the player (1 a known plotter, 3 a companion of the player's
// plot, 5 an ambition; 0 none) and the key of its tooltip's title.
int32_t PlotMarkFrame(const CCharacter& character, const CCharacter* player, const char** key);

// One row of the characters view, built from "charview_entry": portrait, name, skills, age, the player's
// opinion, honour, dynasty with its shield, plot mark, ambition and traits. A click on the portrait opens
// the character view on him.
class CCharacterBrowserEntry : public CGuiEntry {
public:
    static constexpr const char* WINDOW_TYPE = "charview_entry";

    CCharacterBrowserEntry(CCharacterBrowserView& view, CGameIdler& screen);
    ~CCharacterBrowserEntry() override;

    // Shows the character (an invalid one changes no element).
    void SetCharacter(CCharacter* character);
    CCharacter* GetCharacter() const { return m_character; }
    // The row's tooltip for one of its elements; empty for any other element.
    CTooltip GetTooltip(const CGuiElement* element) const;
    void OnPortraitClick(CGuiElement* /*portrait*/);

private:
    // The child of the name; a missing one is logged once (Find) or not (Peek: the tooltip's tests).
    CGuiElement* Find(const std::string& name) const;
    CGuiElement* Peek(const std::string& name) const;
    void SetText(const std::string& name, const std::string& text) const;
    void ShowTraits();
    const CTraitEntry* FindTraitEntry(const CGuiElement* element) const;

    CCharacterBrowserView& m_view;
    CGameIdler& m_screen;
    CCharacter* m_character;
    CMemberCallback<CCharacterBrowserEntry> m_portraitCallback;
};

// Tab view 6 of the in-game screen, made from the window type "domestic_characters". Three search modes
// choose whose characters are listed, eight include bits filter them (gender, employment, plotting,
// marriage), nine keys sort them; a sort asked twice reverses the rows, and a reversed order survives
// closing and opening the view. Without a GUI it has no rows, but lists and sorts the same.
class CCharacterBrowserView : public CView {
public:
    static constexpr const char* WINDOW_TYPE = "domestic_characters";
    static constexpr const char* OWNER_TAG = "character_view";

    enum ESearchMode : int32_t { SEARCH_ALL = 0, SEARCH_VASSALS = 1, SEARCH_REALM = 2 };
    enum EFilterBit : uint32_t {
        FILTER_MEN = 1u << 0,
        FILTER_WOMEN = 1u << 1,
        FILTER_UNEMPLOYED = 1u << 2,
        FILTER_EMPLOYED = 1u << 3,
        FILTER_PLOTTING = 1u << 4,
        FILTER_NOT_PLOTTING = 1u << 5,
        FILTER_MARRIED = 1u << 6,
        FILTER_UNMARRIED = 1u << 7,
        FILTER_ALL = 0xFFu,
    };

    explicit CCharacterBrowserView(CGameIdler& screen);
    ~CCharacterBrowserView() override;

    bool Rebuild() override;
    void Show() override;
    void Hide() override;
    void Update() override {}
    CTooltip GetTooltip(const CGuiElement* element) const override;
    std::string GetName() const override { return "CHARACTERS"; }

    // Whether the character passes the search's filters (living first of all).
    bool IsListed(const CCharacter* character) const;
    // Refills the listed characters from the search mode, the window at the top.
    void RebuildList();
    // Sorts by the key; the same key again reverses the rows unless forced.
    void SortBy(int32_t key, bool force);
    // Shows listed[first .. last) in the rows; the rest hidden.
    void ShowRange(int32_t first, int32_t last);
    // The search buttons' and the filter buttons' work (as a click on them).
    void SetSearchMode(int32_t mode);
    // A filter pair: `set` the bits to keep of the pair's two (both: the "any" button).
    void SetFilter(uint32_t pair, uint32_t set);
    void OnScrollValue(int32_t thousandths);
    void OnWheel(float amount);

    const std::vector<CCharacter*>& GetListed() const { return m_listed; }
    const std::vector<std::unique_ptr<CCharacterBrowserEntry>>& GetEntries() const { return m_entries; }
    int32_t GetSortKey() const { return m_sortKey; }
    bool IsReversed() const { return m_reversed; }
    int32_t GetSearchMode() const { return m_searchMode; }
    uint32_t GetFilterBits() const { return m_filterBits; }
    int32_t GetRows() const { return m_rows; }
    int32_t GetFirst() const { return m_first; }
    CScrollbar* GetScrollbar() const;

    // Whether an ambition shows as a plot mark or text to the player (the console's all-plots switch,
    // an open kind of ambition, or a known one aimed at him).
    static bool IsAmbitionShown(const CCharacter& character, const CCharacter* player, bool showAllPlots);

private:
    class CWheelListener : public CGuiListener {
    public:
        explicit CWheelListener(CCharacterBrowserView& view) : m_view(view) {}
        void OnWindowHidden() override {}
        void OnWheel(float amount) override { m_view.OnWheel(amount); }

    private:
        CCharacterBrowserView& m_view;
    };
    class CValueListener : public CScrollValueListener {
    public:
        explicit CValueListener(CCharacterBrowserView& view) : m_view(view) {}
        void OnValue(CScrollbar* /*bar*/, int32_t thousandths) override { m_view.OnScrollValue(thousandths); }

    private:
        CCharacterBrowserView& m_view;
    };
    using Callback = CMemberCallback<CCharacterBrowserView>;
    // A checkbox of the search or filter panels: its change (checked or unchecked by a click) runs the
    // view's handler with the button's place in its table.
    class CCheckboxCallback : public CGuiCallback {
    public:
        using Handler = void (CCharacterBrowserView::*)(size_t);
        CCheckboxCallback(CCharacterBrowserView& view, Handler handler, size_t index)
            : m_view(view), m_handler(handler), m_index(index) {}
        void OnRelease() override {}
        void OnDragStep() override {}
        void OnPress() override {}
        void OnReleaseEnd() override {}
        void OnChange() override { (m_view.*m_handler)(m_index); }

    private:
        CCharacterBrowserView& m_view;
        Handler m_handler;
        size_t m_index;
    };

    void BindWindow();
    void UpdateSearchButtons();
    void UpdateFilterButtons();
    CWindowButton* FindButton(const char* panel, const char* name) const;
    CButton* FindCheckbox(const char* panel, const char* name) const;
    CGuiWindow* GetCharacterList() const;
    // The player's character now (the reference follows a succession).
    CCharacter* GetReference() const;
    void OnSortButton(CGuiElement* button);
    void OnSearchButton(size_t index);
    void OnFilterButton(size_t index);

    std::vector<CCharacter*> m_listed;
    std::vector<std::unique_ptr<CCharacterBrowserEntry>> m_entries;
    int32_t m_rows = 0;
    int32_t m_first = 0;
    int32_t m_last = 0;
    int32_t m_sortKey = 3;
    bool m_sorted = false;
    bool m_reversed = false;
    int32_t m_searchMode = SEARCH_ALL;
    uint32_t m_filterBits = FILTER_ALL;
    float m_savedScroll = 0.0f;
    Callback m_sortCallback;
    std::vector<std::unique_ptr<CCheckboxCallback>> m_searchCallbacks;
    std::vector<std::unique_ptr<CCheckboxCallback>> m_filterCallbacks;
    CWheelListener m_wheelListener;
    CValueListener m_valueListener;
};
