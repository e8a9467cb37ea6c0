// CLedger: the in-game window of world statistics, one page at a time: sortable tables of the clans,
// the three religions, the player's provinces, diplomacy, wars, dynasties and daimyo titles, and the line
// graph of the clans' provinces over the years. CLedgerValue is one cell, CLedgerPage one page.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/color.h"
#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/gui/guicallback.h"
#include "brennagardlib/gui/guientry.h"
#include "brennagardlib/gui/membercallback.h"
#include "brennagardlib/gui/reloadablegui.h"

class CCharacter;
class CDynasty;
class CFixedWindow;
class CGameIdler;
class CGuiElement;
class CInputEvent;
class CLandedTitle;
class CLedger;
class CListBoxElement;
class COverlappingElementsBox;
class CProvince;
class CStatisticsSeries;

// One cell: what it shows and how it compares. The kinds:
//   0 flag and title name, 1 title name, 2 a row of shields (the title list), 3 flag and dynasty name,
//   4 text sorted by the character's full name, 5 text, 6 centred text, 7 text sorted as a number,
//   8 thousandths, 9 thousandths with "¤", 10 thousandths as a percentage, 11 to 13 the same of the
//   64-bit value, 14 integer, 15 abbreviated integer, 16 abbreviated unsigned, 17 date; 18 none.
struct CLedgerValue {
    static constexpr int32_t KIND_NONE = 18;

    int32_t kind = KIND_NONE;
    int32_t decimals = 0;
    CColor colour;
    std::string text;
    CLandedTitle* title = nullptr;
    CDynasty* dynasty = nullptr;
    CCharacter* character = nullptr;
    int32_t thousandths = 0;
    CFixedPoint64 value64;
    int32_t integer = 0;
    CDate date;
    const std::vector<CLandedTitle*>* titles = nullptr;
    int32_t sortKind = KIND_NONE;
    int32_t secondarySortKind = KIND_NONE;

    // What the cell's text box shows (empty for kinds 2 and 18).
    std::string Format() const;
    // The name a name kind (0, 1, 3 to 6) shows and sorts by: the title's, the dynasty's, the
    // character's full name (kind 4) or the text.
    std::string SortName() const;
    // Right-aligned: the number kinds 8 to 16.
    static bool IsNumber(int32_t kind) { return kind >= 8 && kind <= 16; }
};

// a < b in the comparison of the kind; a kind above 17 is never less. Name kinds compare the shown
// names, whatever the other value's kind (a column mixing a clan's flag with "-" sorts by name).
bool LedgerValueLess(const CLedgerValue& a, const CLedgerValue& b, int32_t kind);

// One object a row shows.
struct SLedgerRow {
    CLandedTitle* title = nullptr;
    CProvince* province = nullptr;
    CDynasty* dynasty = nullptr;
    const CStatisticsSeries* series = nullptr;
    // The object's place in its database (the snapshot's unchanged test); -1 for none.
    int32_t index = -1;
};

struct CLedgerColumn {
    std::string header;
    int32_t width = 1;
};

struct CLedgerPage {
    using ValueFunction = std::function<void(CLedger&, const SLedgerRow&, int32_t, CLedgerValue&, CTooltip*)>;
    using AxisFunction = std::function<void(CLedger&, bool, int32_t, int32_t, CLedgerValue&)>;

    // The sort: ascending at the start, by the first column.
    bool ascending = true;
    int32_t sortColumn = 0;
    ValueFunction value;
    // Run on a double click on a row; none on the graph.
    std::function<void(CLedger&, const SLedgerRow&)> action;
    // Appends the page's objects in database order (the rows are emptied first).
    std::function<void(CLedger&)> collect;
    // False when the rows must be built again.
    std::function<bool(CLedger&)> unchanged;
    // Records the snapshot, or empties it on pages that never change.
    std::function<void(CLedger&)> afterBuild;
    std::string header;
    std::vector<CLedgerColumn> columns;
    // Only the graph page has one.
    AxisFunction axisLabel;
    int32_t steps = 0;
    std::vector<uint8_t> visible;

    bool IsGraph() const { return static_cast<bool>(axisLabel); }
};

// A table row: a window of "default_listbox_entry" whose cells are made on demand and kept.
class CLedgerRowEntry : public CGuiEntry {
public:
    static constexpr const char* WINDOW_TYPE = "default_listbox_entry";
    explicit CLedgerRowEntry(CGameIdler& screen);
    ~CLedgerRowEntry() override;

private:
    CGameIdler& m_screen;
};

class CLedger : public CReloadableGui {
public:
    static constexpr const char* WINDOW_TYPE = "ledger";
    static constexpr int32_t PAGE_COUNT = 10;
    static constexpr int32_t GRAPH_PAGE = 9;
    static constexpr int32_t GRAPH_STEPS = 35;
    // The column of the graph's legend value.
    static constexpr int32_t LEGEND_COLUMN = 2147483647;
    // The graph shows at most this many series, the player's among them.
    static constexpr size_t MAX_SERIES = 20;
    // More columns than any page has.
    static constexpr int32_t MAX_COLUMNS = 16;

    // Hidden; without a GUI it has no window, but its pages collect, sort and fill all the same.
    CLedger(CGameIdler& screen, bool interactive);
    ~CLedger() override;

    // The interface files were read again: the window is built anew; page, sorts and series stay.
    bool Rebuild() override;

    // Showing pauses a running single-player game; hiding resumes a game the ledger paused.
    void SetShown(bool shown);
    bool IsShown() const { return m_shown; }
    void BringToFront();
    // The frame's work while shown: rebuilds the page when asked or when the rows changed.
    void Refresh();
    // The first left double click of the frame on a row runs the page's row action.
    void HandleInput(std::vector<CInputEvent>& records);
    // The tooltip of a header text or a cell; false when the element is none of the ledger's.
    bool GetTooltip(const CGuiElement* element, CTooltip& tooltip);

    // ---- The GUI's handlers ----
    void OnSortButton(CGuiElement* button);
    void OnPrevPage(CGuiElement* button = nullptr);
    void OnNextPage(CGuiElement* button = nullptr);
    void OnClose(CGuiElement* button = nullptr);
    void OnLegendCheckbox(size_t series, bool checked);
    // A click on the column's header: the same column again flips the direction.
    void SortByColumn(int32_t column);
    // The row action of the row shown at the place (display order); nothing outside the rows.
    void RunRowAction(size_t row);

    // ---- What the pages and tests read ----
    CGameIdler& GetScreen() const { return m_screen; }
    bool IsInteractive() const { return m_interactive; }
    // The player's character now (a succession hands the ledger to the heir).
    CCharacter* GetPlayer() const;
    int32_t GetPageIndex() const { return m_page; }
    void SetPageIndex(int32_t page);
    std::vector<CLedgerPage>& GetPages() { return m_pages; }
    CLedgerPage& CurrentPage() { return m_pages[static_cast<size_t>(m_page)]; }
    std::vector<SLedgerRow>& GetRows() { return m_rows; }
    std::vector<int32_t>& GetSnapshot() { return m_snapshot; }
    CFixedWindow* GetWindow() const { return m_window; }
    // The shown rows' entries in list order.
    const std::vector<CLedgerRowEntry*>& GetEntries() const { return m_entries; }
    size_t GetPooledCount() const { return m_pool.size(); }
    int32_t GetBuildCount() const { return m_builds; }
    // The value of a cell of the current page (row in display order).
    CLedgerValue GetCellValue(size_t row, int32_t column);
    // The graph's axis label i (0..4 the years, 5..9 the provinces) as its value.
    CLedgerValue GetAxisLabel(int32_t label);
    // The graph's top: the value of the highest y label.
    double GetGraphMaximum();
    // The sample index a graph step shows: the first for step 0, the last for the last step, evenly
    // between.
    static int32_t SampleIndexOfStep(int32_t step, int32_t count);
    // The sample a series shows at the graph's step (0..34), in thousandths.
    int32_t GetStepValue(const CStatisticsSeries& series, int32_t step) const;
    // Builds the current page now, shown or not (what opening, sorting and turning do).
    void BuildPage();

private:
    class CLegendCallback : public CGuiCallback {
    public:
        CLegendCallback(CLedger& ledger, size_t series) : m_ledger(ledger), m_series(series) {}
        void OnRelease() override {}
        void OnDragStep() override {}
        void OnPress() override {}
        void OnReleaseEnd() override {}
        void OnChange() override;
        void SetButton(CGuiElement* button) { m_button = button; }

    private:
        CLedger& m_ledger;
        size_t m_series;
        CGuiElement* m_button = nullptr;
    };

    void BuildWindow();
    // Hides the header buttons (the graph has none; a page of fewer columns leaves some over).
    void HideSortButtons();
    void DefinePages();
    void SortRows();
    void BuildTablePage();
    void BuildGraphPage();
    void FillRow(CLedgerRowEntry& entry, size_t row, int32_t unit);
    void BuildHeader(int32_t unit, const std::vector<int32_t>& lastKinds);
    // An idle row (a new one when the pool is empty) added to the list.
    CLedgerRowEntry* TakeRowEntry(CListBoxElement& list);
    // The rows in use past the first `keep` leave the list for the pool.
    void ReturnEntries(CListBoxElement& list, size_t keep);
    CFixedWindow* SubWindow(const char* name) const;
    void TogglePause();

    CGameIdler& m_screen;
    bool m_interactive;
    CFixedWindow* m_window = nullptr;
    bool m_shown = false;
    int32_t m_page = 0;
    bool m_wasPaused = false;
    bool m_rebuild = true;
    bool m_pausedByLedger = false;
    std::vector<CLedgerPage> m_pages;
    std::deque<std::unique_ptr<CLedgerRowEntry>> m_pool;
    // The rows in use, in list order: the list box owns them (no rows are made without one).
    std::vector<CLedgerRowEntry*> m_entries;
    std::vector<SLedgerRow> m_rows;
    std::vector<int32_t> m_snapshot;
    std::vector<std::unique_ptr<CLegendCallback>> m_legendCallbacks;
    std::vector<COverlappingElementsBox*> m_boxes;
    CMemberCallback<CLedger> m_sortCallback;
    CMemberCallback<CLedger> m_prevCallback;
    CMemberCallback<CLedger> m_nextCallback;
    CMemberCallback<CLedger> m_closeCallback;
    int32_t m_builds = 0;
};
