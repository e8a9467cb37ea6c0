// CLedger: the window, the page mechanism, the table layout, sorting, tooltips, row actions and the pause;
// the graph page's drawing. The pages themselves are defined in ledgerpages.cpp.
#include "source/ingame/ledger.h"

#include <algorithm>
#include <numeric>

#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/gfxtypes/linechartobject.h"
#include "brennagardlib/graphics/sceneobject.h"
#include "brennagardlib/gui/button.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/icon.h"
#include "brennagardlib/gui/instanttextbox.h"
#include "brennagardlib/gui/listboxelement.h"
#include "brennagardlib/gui/overlappingelementsbox.h"
#include "brennagardlib/gui/scrollbar.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/session/inputevent.h"
#include "source/characters/character.h"
#include "source/characters/statisticsseries.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/gameinputhost.h"
#include "source/ingame/viewelements.h"
#include "source/titles/dynasty.h"
#include "source/titles/landedtitle.h"

namespace {

constexpr const char* LIST_BOX = "default_listbox";
constexpr const char* SORT_BUTTONS = "ledger_sort_buttons";
constexpr const char* LEGEND = "ledger_linegraph_legend";
constexpr const char* GRAPHS = "ledger_linegraphs";
constexpr const char* GRAPH_BACKGROUND = "ledger_linegraph_bg";
// Serves twice: BuildHeader makes the column headings from this type, and GetTooltip recognises a
// heading by the same string, so both must go on using one constant.
constexpr const char* HEADER_TEXT_TYPE = "ledger_default_button_text";

// "t" or another letter followed by the number in two digits.
std::string TwoDigits(const char* prefix, size_t number) {
    // Pads to at least two digits, so 7 with "t" gives "t07" and 12 gives "t12". The width is a
    // minimum: 100 would give "t100".
    std::string digits = IntToString(static_cast<int32_t>(number));
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return prefix + digits;
}

CMemberCallback<CLedger> Click(CLedger* ledger, void (CLedger::*handler)(CGuiElement*)) {
    CMemberCallback<CLedger>::Handlers handlers;
    handlers.onClick = handler;
    return CMemberCallback<CLedger>(ledger, handlers);
}

// The named child of the window as the class, made from the type and added when the window lacks it.
template <class Element>
Element* ChildOrMade(CFixedWindow* window, CGui* gui, const std::string& name, const std::string& type,
                     Element* (CGui::*make)(const std::string&)) {
    // Returns null when the window, the GUI or the type is absent, so callers test the result
    // before using it. The find comes first, which lets a rebuild reuse the elements of the
    // previous build instead of adding more.
    if (!window) return nullptr;
    if (auto* found = dynamic_cast<Element*>(window->FindChild(name))) return found;
    if (!gui || !gui->GetType(type)) return nullptr;
    Element* made = (gui->*make)(type);
    if (made) window->AddElement(name, made);
    return made;
}

// The drawn size of a text box, icon or button; 0 by 0 for anything else or without a visual.
SPixelSize SizeOf(const CGuiElement* element) {
    SPixelSize size;
    if (const auto* text = dynamic_cast<const CInstantTextBox*>(element)) {
        // A text box is measured from its rendered text, so the result depends on the text set
        // before the call. The fractional part is cut off.
        float width = 0.0f, height = 0.0f;
        text->GetSpriteSize(width, height);
        size.width = static_cast<int16_t>(width);
        size.height = static_cast<int16_t>(height);
    } else if (const auto* icon = dynamic_cast<const CIcon*>(element)) {
        if (const CSceneObject2D* sprite = icon->GetSprite()) sprite->GetSize(size);
    } else if (const auto* button = dynamic_cast<const CWindowButton*>(element)) {
        if (const auto* visual = dynamic_cast<const CSceneObject2D*>(button->GetVisual()))
            visual->GetSize(size);
    }
    return size;
}

int32_t Width(const CGuiElement* element) { return SizeOf(element).width; }

void Place(CGuiElement* element, int32_t x, int32_t y) {
    // Each class has its own SetPosition, and only the text box takes two plain coordinates; the
    // rest take a packed point. An element of another class, or null, is left where it is.
    if (auto* text = dynamic_cast<CInstantTextBox*>(element)) {
        text->SetPosition(x, y);
    } else if (auto* icon = dynamic_cast<CIcon*>(element)) {
        icon->SetPosition(PackGuiPoint(x, y));
    } else if (auto* button = dynamic_cast<CWindowButton*>(element)) {
        button->SetPosition(PackGuiPoint(x, y));
    } else if (auto* box = dynamic_cast<COverlappingElementsBox*>(element)) {
        box->SetPosition(PackGuiPoint(x, y));
    }
}

// The coat-of-arms slot of the title's holder's dynasty as the shield sprites know it; -1 for none.
int32_t ArmsSlot(const CLandedTitle* title) {
    const CDynasty* dynasty = title && title->IsValid() ? title->GetHolder()->GetDynasty() : nullptr;
    if (!dynasty || !dynasty->IsValid() || !dynasty->HasCoatOfArms()) return -1;
    return dynasty->GetCoatOfArms().m_atlasSlot;
}

}  // namespace

// ---- Values ----

std::string CLedgerValue::Format() const {
    // Kinds 0, 1 and 3 show the name taken from the title or dynasty, while kinds 4 to 7 show the
    // stored text. A character cell can therefore display one string and sort by another, since
    // SortName uses the full name. Kind 2 has no text form and ends in the empty default; FillRow
    // draws it as a box of shields.
    switch (kind) {
        case 0:
        case 1:
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
            return kind == 0 || kind == 1 || kind == 3 ? SortName() : text;
        case 8:
            return FixedToStringDecimals(CFixedPoint::FromRaw(thousandths), decimals);
        case 9:
            return FixedToStringDecimals(CFixedPoint::FromRaw(thousandths), decimals) + "\xA4";
        case 10:
            // The value is a fraction in thousandths, so it is scaled by 100 before formatting:
            // 253 stands for 0.253, becomes 25300 and prints as 25.3 with one decimal.
            return FixedToStringDecimals(CFixedPoint::FromRaw(thousandths * 100), decimals) + "%";
        case 11:
            return FixedPoint64ToString(value64, decimals);
        case 12:
            return FixedPoint64ToString(value64, decimals) + "\xA4";
        case 13:
            return FixedPoint64ToString(CFixedPoint64::FromRaw(value64.GetRaw() * 100), decimals) + "%";
        case 14:
            return IntToString(integer);
        case 15:
            return FormatAbbreviatedInt(integer, 2);
        case 16:
            // The same field holds an unsigned number for this kind, so a stored -1 reads as
            // 4294967295. LedgerValueLess makes the same cast, which keeps the order in line with
            // what is shown.
            return FormatAbbreviatedUInt(static_cast<uint32_t>(integer), 2);
        case 17:
            return date.ToDisplayString(false, GetLocalizationContext());
        default:
            return std::string();
    }
}

// Each pointer counts only together with its kind. When the pointer is null the stored text stands
// in, so a row without a title, dynasty or character still has something to sort by.
std::string CLedgerValue::SortName() const {
    if ((kind == 0 || kind == 1) && title) return title->GetName();
    if (kind == 3 && dynasty) return dynasty->GetNameText();
    if (kind == 4 && character) return character->GetFullName();
    return text;
}

// The kind is a parameter and not read from the values, because SortRows may order a column by a
// different kind than the one it displays. Every case must stay a strict ordering, as std::sort
// demands; an unknown kind calls all values equal.
bool LedgerValueLess(const CLedgerValue& a, const CLedgerValue& b, int32_t kind) {
    switch (kind) {
        case 0:
        case 1:
        case 3:
        case 4:
        case 5:
        case 6:
            return a.SortName() < b.SortName();
        // Title lists are ordered by their length alone, and a missing list counts as empty.
        case 2: {
            const size_t left = a.titles ? a.titles->size() : 0;
            const size_t right = b.titles ? b.titles->size() : 0;
            return left < right;
        }
        // Text that begins with a number is compared by that number first, so "9" comes before
        // "10", which a plain text comparison would turn round. Equal numbers fall back to the
        // text.
        case 7: {
            const int32_t left = StringToInt(a.text);
            const int32_t right = StringToInt(b.text);
            return left != right ? left < right : a.text < b.text;
        }
        case 8:
        case 9:
        case 10:
            return a.thousandths < b.thousandths;
        case 11:
        case 12:
        case 13:
            return a.value64.GetRaw() < b.value64.GetRaw();
        case 14:
        case 15:
            return a.integer < b.integer;
        case 16:
            return static_cast<uint32_t>(a.integer) < static_cast<uint32_t>(b.integer);
        case 17:
            return a.date < b.date;
        default:
            return false;
    }
}

// ---- Rows ----

CLedgerRowEntry::CLedgerRowEntry(CGameIdler& screen)
    : CGuiEntry(screen.GetGui(), WINDOW_TYPE), m_screen(screen) {}

CLedgerRowEntry::~CLedgerRowEntry() {
    // A GUI that went first took the row's window with it.
    CGui* gui = m_screen.GetGui();
    // The global GUI is compared before IsLive is called, so a pointer to a GUI that is no longer
    // the current one is never called through. The window is forgotten unless that GUI still lists
    // it as live.
    if (GetWindow() && !(gui && CGui::GetGlobal() == gui && gui->IsLive(GetWindow()))) ForgetWindow();
}

// ---- The ledger ----

CLedger::CLedger(CGameIdler& screen, bool interactive)
    : CReloadableGui("interface/ledger.gui"),
      m_screen(screen),
      m_interactive(interactive),
      m_sortCallback(Click(this, &CLedger::OnSortButton)),
      m_prevCallback(Click(this, &CLedger::OnPrevPage)),
      m_nextCallback(Click(this, &CLedger::OnNextPage)),
      m_closeCallback(Click(this, &CLedger::OnClose)) {
    // The order matters here: BuildWindow ends in Refresh, which reads the current page, so the
    // pages must be defined first. The graph page's step count is set in between because
    // DefinePages has to create the entry before it can be indexed.
    RegisterReloadableGui(GetReloadFileName(), this);
    DefinePages();
    m_pages[GRAPH_PAGE].steps = GRAPH_STEPS;
    BuildWindow();
}

CLedger::~CLedger() {
    // Unregistering comes first so that no reload reaches a half-destroyed ledger. The window is
    // closed in the body, before the members go, because its buttons hold pointers to the callback
    // members.
    UnregisterReloadableGui(GetReloadFileName(), this);
    CGui* gui = m_screen.GetGui();
    const bool live = gui && CGui::GetGlobal() == gui;
    // The window's list deletes the rows in use, its boxes their shields, the legend its entries.
    if (m_window && live && gui->IsLive(m_window)) m_window->Close();
}

bool CLedger::Rebuild() {
    BuildWindow();
    return true;
}

CCharacter* CLedger::GetPlayer() const { return m_screen.GetPlayerCharacter(); }

// Steps past either end wrap round: with 12 pages, -1 becomes 11 and 12 becomes 0. This only marks
// the page for building; the caller has to call Refresh to see it.
void CLedger::SetPageIndex(int32_t page) {
    const int32_t count = static_cast<int32_t>(m_pages.size());
    m_page = page < 0 ? count - 1 : page >= count ? 0 : page;
    m_rebuild = true;
}

CFixedWindow* CLedger::SubWindow(const char* name) const {
    return m_window ? dynamic_cast<CFixedWindow*>(m_window->GetSubWindow(name)) : nullptr;
}

// Serves both the first construction and every reload. It drops all that hung on the old window,
// creates a new one, binds the buttons and fills the current page, which keeps its index, sort
// column and direction because those live outside the window.
void CLedger::BuildWindow() {
    CGui* gui = m_screen.GetGui();
    const bool live = gui && CGui::GetGlobal() == gui;
    // The old window's list deletes the rows in use; the idle ones are made anew from the new types.
    if (m_window && live && gui->IsLive(m_window)) m_window->Close();
    m_window = nullptr;
    // These entries are plain pointers into the closed window's list, so they must be dropped
    // before anything is built. The pool owns its entries, and clearing it deletes them. The
    // legend callbacks go only after the window that pointed to them has been closed.
    m_entries.clear();
    m_pool.clear();
    m_boxes.clear();
    m_legendCallbacks.clear();
    if (gui && gui->GetType(WINDOW_TYPE)) m_window = gui->CreateTopWindow(WINDOW_TYPE);
    if (m_window) {
        viewelements::Bind(m_window, "prev", &m_prevCallback);
        viewelements::Bind(m_window, "next", &m_nextCallback);
        viewelements::Bind(m_window, "close", &m_closeCallback);
    }
    // Without the flag Refresh could take the page for unchanged and leave the new window empty.
    m_rebuild = true;
    Refresh();
    // A reload while the ledger is closed must not make it pop up, so the freshly built window is
    // hidden again.
    if (m_window && !m_shown) m_window->Hide();
}

void CLedger::TogglePause() { m_screen.TogglePauseRequest(); }

void CLedger::SetShown(bool shown) {
    // A repeated call must stop here: a second opening would read the ledger's own pause as one
    // that was there before, and closing would then leave the game paused.
    if (shown == m_shown) return;
    if (shown) {
        m_wasPaused = m_screen.IsPaused();
        m_pausedByLedger = false;
        if (!m_wasPaused && !m_screen.IsMultiplayer()) {
            // The pause is only a request, so the state is read back afterwards. If the game isn't
            // paused by then, the ledger doesn't count the pause as its own and won't lift one on
            // closing.
            TogglePause();
            m_pausedByLedger = m_screen.IsPaused();
        }
        m_shown = true;
        if (m_window) m_window->Show();
        m_rebuild = true;
        Refresh();
        return;
    }
    m_shown = false;
    if (m_window) m_window->Hide();
    // Only a pause the ledger made itself is lifted: in multiplayer the ledger never pauses, and a pause
    // another player made meanwhile is his.
    if (m_pausedByLedger && !m_wasPaused && m_screen.IsPaused() && !m_screen.IsMultiplayer()) TogglePause();
    m_pausedByLedger = false;
}

void CLedger::BringToFront() {
    if (m_window) m_window->BringToFront();
}

void CLedger::OnClose(CGuiElement* /*button*/) { SetShown(false); }

void CLedger::Refresh() {
    // The page's own test for changed data runs only when no build is pending already. A page
    // without such a test is rebuilt only when something sets the flag.
    if (!m_rebuild && CurrentPage().unchanged && !CurrentPage().unchanged(*this)) m_rebuild = true;
    if (!m_rebuild) return;
    BuildPage();
}

// The sort buttons belong to the main window and not to the sort sub-window, so hiding that
// sub-window leaves them visible. All possible columns are covered because the page before may
// have had more of them than the new one.
void CLedger::HideSortButtons() {
    if (!m_window) return;
    for (int32_t k = 0; k < MAX_COLUMNS; ++k) {
        if (CWindowButton* button = m_window->GetButton("b" + IntToString(k))) button->Hide();
    }
}

// Table and graph pages share one window, so each branch first hides what belongs to the other.
// The flag is cleared last, which means that a rebuild asked for by a page's callbacks during the
// build is cleared along with it.
void CLedger::BuildPage() {
    ++m_builds;
    HideSortButtons();
    if (CurrentPage().IsGraph()) {
        if (m_window) {
            if (CFixedWindow* sorts = SubWindow(SORT_BUTTONS)) sorts->Hide();
            if (CListBoxElement* list = m_window->GetListBox(LIST_BOX)) list->Hide();
        }
        BuildGraphPage();
    } else {
        if (m_window) {
            if (CFixedWindow* legend = SubWindow(LEGEND)) legend->Hide();
            if (CFixedWindow* graphs = SubWindow(GRAPHS)) graphs->Hide();
        }
        BuildTablePage();
    }
    m_rebuild = false;
}

void CLedger::SortRows() {
    CLedgerPage& page = CurrentPage();
    if (m_rows.empty() || page.columns.empty() || !page.value) return;
    // The stored column is capped at the last one: 6 on a page of four columns sorts by column 3.
    const int32_t column = std::min<int32_t>(page.sortColumn, static_cast<int32_t>(page.columns.size()) - 1);
    // Each row's value of the column is built once; the rows are sorted by them.
    std::vector<CLedgerValue> keys(m_rows.size());
    for (size_t i = 0; i < m_rows.size(); ++i) page.value(*this, m_rows[i], column, keys[i], nullptr);
    const CLedgerValue& first = keys.front();
    // The first row decides the comparison for the whole column, so a page must give all rows of a
    // column the same sort kinds. A sort kind of its own takes precedence over the display kind.
    const int32_t primary = first.sortKind != CLedgerValue::KIND_NONE ? first.sortKind : first.kind;
    std::vector<size_t> order(m_rows.size());
    std::iota(order.begin(), order.end(), size_t{0});
    if (first.secondarySortKind == CLedgerValue::KIND_NONE) {
        std::sort(order.begin(), order.end(),
                  [&](size_t a, size_t b) { return LedgerValueLess(keys[a], keys[b], primary); });
    } else {
        const int32_t secondary = first.secondarySortKind;
        // Sorting by the secondary kind first and then stably by the primary keeps the secondary
        // order among equals. With (primary, secondary) keys A(2,1), B(1,9) and C(2,0), the first
        // pass gives C, A, B and the second B, C, A. The second sort has to be the stable one, or
        // the first pass would be lost.
        std::sort(order.begin(), order.end(),
                  [&](size_t a, size_t b) { return LedgerValueLess(keys[a], keys[b], secondary); });
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return LedgerValueLess(keys[a], keys[b], primary); });
    }
    // Descending order is the ascending one turned round, so the secondary order is reversed too:
    // B, C, A becomes A, C, B.
    if (!page.ascending) std::reverse(order.begin(), order.end());
    std::vector<SLedgerRow> sorted;
    sorted.reserve(m_rows.size());
    for (size_t i : order) sorted.push_back(m_rows[i]);
    m_rows.swap(sorted);
    // The snapshot follows the rows.
    if (m_snapshot.size() == order.size()) {
        std::vector<int32_t> snapshot;
        snapshot.reserve(order.size());
        for (size_t i : order) snapshot.push_back(m_snapshot[i]);
        m_snapshot.swap(snapshot);
    }
}

// Takes an idle row before making a new one. Ownership passes to the list, and m_entries keeps
// only a plain pointer, appended in list order, so that entry i shows row i; HandleInput depends
// on that match.
CLedgerRowEntry* CLedger::TakeRowEntry(CListBoxElement& list) {
    std::unique_ptr<CLedgerRowEntry> entry;
    if (!m_pool.empty()) {
        entry = std::move(m_pool.back());
        m_pool.pop_back();
    } else {
        entry = std::make_unique<CLedgerRowEntry>(m_screen);
    }
    CLedgerRowEntry* row = entry.release();
    list.AddItem(row, false);
    m_entries.push_back(row);
    return row;
}

void CLedger::ReturnEntries(CListBoxElement& list, size_t keep) {
    // Rows are taken from the end, so the ones kept stay at the front and in step with m_rows.
    while (m_entries.size() > keep) {
        CLedgerRowEntry* entry = m_entries.back();
        m_entries.pop_back();
        // An entry goes into the pool only if the list gave it up, because the pool will delete
        // what it holds and a row must not have two owners.
        if (!list.TakeItem(entry, false)) continue;
        entry->Hide();
        m_pool.emplace_back(entry);
    }
}

void CLedger::BuildTablePage() {
    CLedgerPage& page = CurrentPage();
    CGui* gui = m_screen.GetGui();
    CListBoxElement* list = m_window ? m_window->GetListBox(LIST_BOX) : nullptr;
    if (m_window) {
        viewelements::SetShown(m_window->FindChild(GRAPH_BACKGROUND), false);
        viewelements::SetText(m_window, "page_number", IntToString(m_page + 1));
        viewelements::SetText(m_window, "ledger_header", LocalizeKey(page.header));
        if (CFixedWindow* sorts = SubWindow(SORT_BUTTONS)) {
            // All headings are hidden first, since a page with fewer columns would otherwise keep
            // those left over from the page before. BuildHeader shows the ones it uses again.
            for (CGuiElement* child : sorts->GetDeclaredChildren()) child->Hide();
            for (CGuiElement* child : sorts->GetLaterChildren()) child->Hide();
            sorts->Show();
        }
        if (list) list->Show();
    }
    int32_t totalUnits = 0;
    for (const CLedgerColumn& column : page.columns) totalUnits += column.width;
    int32_t unit = 0;
    if (list) {
        // The row width can only be measured on a real row, so one is taken even if the page turns
        // out to have no rows; ReturnEntries then puts it back in the pool.
        if (m_entries.empty()) TakeRowEntry(*list);
        const int32_t rowWidth = GuiPointX(m_entries.front()->GetSize());
        // Column widths are shares, turned into pixels by whole division: a row of 900 pixels with
        // 35 units gives 25 pixels a unit, and the 25 pixels left over stay free at the right.
        unit = totalUnits > 0 ? rowWidth / totalUnits : 0;
    }
    m_rows.clear();
    m_snapshot.clear();
    if (page.collect) page.collect(*this);
    // Remembers the kind of each column's cell in the last row, from which BuildHeader decides the
    // alignment. With no rows the kinds stay KIND_NONE.
    std::vector<int32_t> lastKinds(page.columns.size(), CLedgerValue::KIND_NONE);
    size_t used = 0;
    if (!m_rows.empty() && !page.columns.empty()) {
        // Sorting must come before the rows are filled, because each cell is named after its row's
        // index and later looked up by it.
        SortRows();
        for (size_t j = 0; j < m_rows.size(); ++j) {
            if (!list) {
                // No window: the cells are built all the same (what a build costs).
                for (size_t k = 0; k < page.columns.size(); ++k) {
                    CLedgerValue value;
                    page.value(*this, m_rows[j], static_cast<int32_t>(k), value, nullptr);
                    lastKinds[k] = value.kind;
                    (void)value.Format();
                }
                continue;
            }
            CLedgerRowEntry* entry = nullptr;
            entry = j < m_entries.size() ? m_entries[j] : TakeRowEntry(*list);
            FillRow(*entry, j, unit);
            ++used;
            for (size_t k = 0; k < page.columns.size(); ++k) {
                CLedgerValue value;
                page.value(*this, m_rows[j], static_cast<int32_t>(k), value, nullptr);
                lastKinds[k] = value.kind;
            }
        }
    }
    if (list) {
        // Rows beyond those just filled leave the list before the layout, so that a shorter page
        // has no stale rows at its end.
        ReturnEntries(*list, used);
        list->Relayout();
    }
    if (page.afterBuild) page.afterBuild(*this);
    // The header comes last because its alignment needs the kinds gathered while the rows were
    // filled.
    if (m_window && gui) BuildHeader(unit, lastKinds);
}

void CLedger::FillRow(CLedgerRowEntry& entry, size_t row, int32_t unit) {
    CLedgerPage& page = CurrentPage();
    CFixedWindow* window = entry.GetWindow();
    CGui* gui = m_screen.GetGui();
    entry.Show();
    if (!window || !gui) return;
    // A row is reused across pages and may hold cells of another layout. Everything added to it is
    // hidden here, and only the cells this page fills are shown again below.
    for (CGuiElement* child : window->GetLaterChildren()) child->Hide();
    const size_t rows = m_rows.size();
    int32_t start = 0;
    for (size_t k = 0; k < page.columns.size(); ++k) {
        const int32_t width = page.columns[k].width * unit;
        CLedgerValue value;
        page.value(*this, m_rows[row], static_cast<int32_t>(k), value, nullptr);
        // Packs row and column into one number that GetTooltip can take apart again. With 20 rows,
        // row 3 of column 2 becomes 3 + 2 * 20 = 43; there 43 % 20 gives row 3 and 43 / 20 gives
        // column 2. Both sides must use the same row count.
        const std::string cellName = IntToString(static_cast<int32_t>(row + k * rows));
        const int32_t x = start * unit;
        if (value.kind == 2) {
            COverlappingElementsBox* box = window->GetOverlappingElementsBox(TwoDigits("o", k));
            if (!box && gui->GetType("ledger_box"))
                box = window->AddOverlappingElementsBox("ledger_box", TwoDigits("o", k));
            if (box) {
                box->SetPosition(PackGuiPoint(x, -5));
                // The box may still hold the shields of the row's previous content, so they are
                // deleted before the new ones are added.
                box->DeleteAll();
                // A reused row brings a box that is listed already, hence the search before adding
                // it.
                if (std::find(m_boxes.begin(), m_boxes.end(), box) == m_boxes.end()) m_boxes.push_back(box);
                if (value.titles) {
                    for (const CLandedTitle* title : *value.titles) {
                        if (!gui->GetType("ledger_war_entry")) break;
                        // The box owns its shields.
                        auto* shield = new CGuiEntry(gui, "ledger_war_entry");
                        if (CIcon* icon =
                                shield->GetWindow() ? shield->GetWindow()->GetIcon("shield") : nullptr) {
                            const CDynasty* dynasty = title->GetHolder()->GetDynasty();
                            viewelements::SetShown(icon, viewelements::ShowCoatOfArms(icon, dynasty));
                        }
                        box->AddItem(shield, false);
                    }
                }
                box->SetName(cellName);
                box->Show();
                box->Arrange();
            }
        } else if (value.kind != CLedgerValue::KIND_NONE) {
            CInstantTextBox* text = ChildOrMade<CInstantTextBox>(
                window, gui, TwoDigits("t", k), "ledger_default_textbox", &CGui::CreateInstantTextBox);
            int32_t textX = x;
            int32_t textWidth = width;
            if (value.kind == 0 || value.kind == 3) {
                CIcon* flag = ChildOrMade<CIcon>(window, gui, TwoDigits("i", k), "ledger_default_flag",
                                                 &CGui::CreateIcon);
                if (flag) {
                    const CDynasty* dynasty = value.kind == 3 ? value.dynasty
                                              : value.title   ? value.title->GetHolder()->GetDynasty()
                                                              : nullptr;
                    Place(flag, x, -5);
                    viewelements::SetShown(flag, viewelements::ShowCoatOfArms(flag, dynasty));
                    // The flag's width is taken from the text whether or not a coat of arms is
                    // shown, so the names in a column start at the same place.
                    textX += Width(flag);
                    textWidth -= Width(flag);
                }
            }
            if (text) {
                // A flag wider than its column would leave nothing or a negative width, so at
                // least one pixel remains.
                text->SetMaxWidth(std::max(textWidth, 1));
                if (CLedgerValue::IsNumber(value.kind)) {
                    text->SetFormat(1);
                    // Numbers end half a unit before the column does, leaving a gap to the next
                    // one. With start 10, width 4 and unit 20 the edge is 13 * 20 + 10 = 270,
                    // while the column reaches 280. BuildHeader computes the same edge, so a
                    // change must be made in both.
                    const int32_t right = (start + page.columns[k].width - 1) * unit + unit / 2;
                    Place(text, right - textWidth, 0);
                } else {
                    text->SetFormat(value.kind == 6 ? 2 : 0);
                    Place(text, textX, 0);
                }
                text->SetText(value.Format());
                text->SetName(cellName);
                text->Show();
            }
        }
        start += page.columns[k].width;
    }
}

void CLedger::BuildHeader(int32_t unit, const std::vector<int32_t>& lastKinds) {
    CLedgerPage& page = CurrentPage();
    CGui* gui = m_screen.GetGui();
    CFixedWindow* sorts = SubWindow(SORT_BUTTONS);
    // The buttons lie in the window itself, over the list's columns.
    const CListBoxElement* list = m_window->GetListBox(LIST_BOX);
    // Button positions are relative to the main window, so the list's own offset is added to them.
    // The heading texts lie in the sort sub-window and are placed without it.
    const int32_t offset = list ? GuiPointX(list->GetPosition()) : 0;
    int32_t start = 0;
    for (size_t k = 0; k < page.columns.size(); ++k) {
        const int32_t width = page.columns[k].width * unit;
        const bool right = CLedgerValue::IsNumber(lastKinds[k]);
        const int32_t edge = (start + page.columns[k].width - 1) * unit + unit / 2;
        const std::string name = "b" + IntToString(static_cast<int32_t>(k));
        CWindowButton* button = m_window->GetButton(name);
        if (!button && gui->GetType("ledger_default_button")) {
            button = m_window->AddButton("ledger_default_button", name);
            // The callback is attached only when the button is made. Doing it at every build would
            // add it again to a button that is being reused.
            if (button) button->AddCallback(&m_sortCallback);
        }
        if (button) {
            Place(button, offset + (right ? edge - Width(button) : start * unit),
                  GuiPointY(button->GetPosition()));
            button->Show();
        }
        CInstantTextBox* text = ChildOrMade<CInstantTextBox>(sorts, gui, TwoDigits("t", k), HEADER_TEXT_TYPE,
                                                             &CGui::CreateInstantTextBox);
        if (text) {
            // The text stands beside its button: after it, or before it in a right-aligned column.
            const int32_t beside = button ? Width(button) + 2 : 0;
            text->SetMaxWidth(std::max(width - beside, 1));
            text->SetText(LocalizeKey(page.columns[k].header));
            text->SetFormat(right ? 1 : lastKinds[k] == 6 ? 2 : 0);
            // Carrying on with edge 270 and width 80, a button 16 wide gives beside = 18. The
            // right-aligned text then starts at 191, is at most 62 wide and ends at 253, just
            // before the button at 254, not counting the list's offset. A left-aligned heading at
            // 200 puts its text at 219 instead.
            Place(text, right ? edge + 1 - width : start * unit + 1 + beside, 10);
            text->Show();
        }
        start += page.columns[k].width;
    }
}

void CLedger::BuildGraphPage() {
    CLedgerPage& page = CurrentPage();
    CGui* gui = m_screen.GetGui();
    CFixedWindow* graphs = SubWindow(GRAPHS);
    CFixedWindow* legend = SubWindow(LEGEND);
    if (m_window) {
        viewelements::SetShown(m_window->FindChild(GRAPH_BACKGROUND), true);
        viewelements::SetText(m_window, "page_number", IntToString(m_page + 1));
        viewelements::SetText(m_window, "ledger_header", LocalizeKey(page.header));
        if (graphs) {
            for (CGuiElement* child : graphs->GetDeclaredChildren()) child->Hide();
            for (CGuiElement* child : graphs->GetLaterChildren()) child->Hide();
            graphs->Show();
        }
    }
    m_rows.clear();
    if (page.collect) page.collect(*this);
    if (page.afterBuild) page.afterBuild(*this);
    // Only series that are new to the list get the default of visible; choices made earlier are
    // kept. They are stored by position, so they belong to the row index and not to what the row
    // shows.
    page.visible.resize(m_rows.size(), 1);
    if (legend) {
        for (CGuiElement* child : legend->GetDeclaredChildren()) child->Hide();
        for (CGuiElement* child : legend->GetLaterChildren()) child->Hide();
        legend->Show();
    }
    int32_t chartX = 0, chartY = 0, chartW = 0, chartH = 0;
    // The first chart icon does double duty: it carries the line of series 0, and its position and
    // size are the frame for the axis labels and the other lines.
    CIcon* chart = ChildOrMade<CIcon>(graphs, gui, "i00", "ledger_linechart", &CGui::CreateIcon);
    if (chart) {
        chartX = GuiPointX(chart->GetPosition());
        chartY = GuiPointY(chart->GetPosition());
        chartW = SizeOf(chart).width;
        chartH = SizeOf(chart).height;
    }
    for (int32_t i = 0; i < 10; ++i) {
        const CLedgerValue value = GetAxisLabel(i);
        CInstantTextBox* label =
            ChildOrMade<CInstantTextBox>(graphs, gui, TwoDigits("t", static_cast<size_t>(i)),
                                         "ledger_default_textbox_right", &CGui::CreateInstantTextBox);
        if (!label) continue;
        label->SetFormat(1);
        // The text is set before the label is measured, since its width and height decide where it
        // goes.
        label->SetText(value.Format());
        const int32_t labelW = Width(label);
        const int32_t labelH = SizeOf(label).height;
        if (i < 5) {
            // Labels 0 to 4 run along the bottom, each centred on its mark. With a chart 500 wide
            // the marks are 95 pixels apart, so label 4 sits 380 pixels from the left edge.
            Place(label, chartX + (chartW / 5 - 5) * i - labelW / 2, chartY + chartH + labelH / 2);
        } else {
            const int32_t z = i % 5;
            // Labels 5 to 9 climb the left side from the bottom. With a chart 300 high, label 5 is
            // 240 pixels below the top edge and label 9 is level with it, which is why label 9
            // also supplies the maximum.
            Place(label, chartX - labelW - 4, chartY + (4 - z) * (chartH / 5) - labelH / 2);
        }
        label->Show();
    }
    const double maximum = GetGraphMaximum();
    CListBoxElement* legendList = legend ? legend->GetListBox("legend_list") : nullptr;
    // Every click on a legend checkbox refills the list, so its scroll position is saved here and
    // put back at the end. A negative value means there was no scrollbar to read.
    float scroll = -1.0f;
    if (legendList) {
        if (CScrollbar* bar = legendList->GetScrollbar()) scroll = bar->GetValue();
        legendList->Clear();
    }
    m_legendCallbacks.clear();
    for (size_t p = 0; p < m_rows.size(); ++p) {
        CLedgerValue legendValue;
        // The pseudo-column LEGEND_COLUMN yields the series' name and colour instead of a data
        // point. The same colour is given to every point of the line below, so legend and line
        // match.
        page.value(*this, m_rows[p], LEGEND_COLUMN, legendValue, nullptr);
        const bool visible = page.visible[p] != 0;
        if (legendList && gui && gui->GetType("ledger_legend_entry")) {
            // The legend's list owns its entries.
            auto* entry = new CGuiEntry(gui, "ledger_legend_entry");
            if (CFixedWindow* window = entry->GetWindow()) {
                if (CIcon* spot = window->GetIcon("ledger_legend_plupp")) spot->SetColor(legendValue.colour);
                viewelements::SetText(window, "ledger_default_textbox", legendValue.text);
                if (CButton* box = window->GetCheckbox("ledger_legend_checkbox")) {
                    box->SetName(IntToString(static_cast<int32_t>(p)));
                    // The state is set before the callback is attached, so restoring a checkbox
                    // doesn't count as a click by the player.
                    visible ? box->Check() : box->Uncheck();
                    auto callback = std::make_unique<CLegendCallback>(*this, p);
                    callback->SetButton(box);
                    box->AddCallback(callback.get());
                    m_legendCallbacks.push_back(std::move(callback));
                }
            }
            legendList->AddItem(entry, false);
            entry->Show();
        }
        CIcon* line = p == 0 ? chart
                             : ChildOrMade<CIcon>(graphs, gui, TwoDigits("i", p), "ledger_linechart",
                                                  &CGui::CreateIcon);
        if (!line) continue;
        if (!visible) {
            // A hidden series still keeps its legend entry, made above, so the player can switch
            // it on again. The chart icon itself may be the one hidden; its position remains valid
            // for the others.
            line->Hide();
            continue;
        }
        if (line != chart) line->SetPosition(chart ? chart->GetPosition() : 0);
        std::vector<SChartValue> points(GRAPH_STEPS);
        for (int32_t step = 0; step < GRAPH_STEPS; ++step) {
            CLedgerValue value;
            page.value(*this, m_rows[p], step, value, nullptr);
            // Only the thousandths are read here, whatever the kind of the value, so the graph
            // page must fill that field for each step. GetStepValue returns its result in this
            // unit.
            points[static_cast<size_t>(step)].value = value.thousandths;
            points[static_cast<size_t>(step)].colour = legendValue.colour;
        }
        if (auto* sprite = dynamic_cast<CLineChartObject*>(line->GetSprite())) {
            sprite->SetMaximum(static_cast<float>(maximum));
            sprite->SetData(points);
        }
        line->Show();
    }
    if (legendList) {
        // The layout is redone first, so that the saved scroll value is applied to the refilled
        // list.
        legendList->Relayout();
        if (scroll >= 0.0f) {
            if (CScrollbar* bar = legendList->GetScrollbar()) bar->SetValue(scroll, true);
        }
    }
}

CLedgerValue CLedger::GetAxisLabel(int32_t label) {
    CLedgerValue value;
    CLedgerPage& graph = m_pages[GRAPH_PAGE];
    // Splits the number into an axis and a place on it: label 2 is the third of the horizontal
    // axis, label 7 the third of the vertical one. It reads the graph page even if another page is
    // open, and gives a default value when that page has no label function.
    if (graph.axisLabel) graph.axisLabel(*this, label < 5, label % 5, 5, value);
    return value;
}

// The chart's upper limit is the value of the topmost vertical label, so lines and scale agree.
// The label's kind tells which field holds the number and how to turn it into plain units.
double CLedger::GetGraphMaximum() {
    const CLedgerValue top = GetAxisLabel(9);
    switch (top.kind) {
        case 14:
        case 15:
            return top.integer;
        case 16:
            return static_cast<uint32_t>(top.integer);
        case 11:
        case 12:
        case 13:
            // The 64-bit fixed-point number has 32768 raw steps to one, so a raw 65536 gives 2.0.
            // The thousandths below work alike: 2500 gives 2.5.
            return static_cast<double>(top.value64.GetRaw()) / 32768.0;
        default:
            return top.thousandths / 1000.0;
    }
}

void CLedger::CLegendCallback::OnChange() {
    const auto* box = dynamic_cast<const CButton*>(m_button);
    m_ledger.OnLegendCheckbox(m_series, box && box->IsChecked());
}

void CLedger::OnLegendCheckbox(size_t series, bool checked) {
    std::vector<uint8_t>& visible = m_pages[GRAPH_PAGE].visible;
    // The choice is only recorded here; the rebuild that follows reads it and hides or draws the
    // line. An index past the end changes nothing.
    if (series < visible.size()) visible[series] = checked ? 1 : 0;
    m_rebuild = true;
    Refresh();
}

void CLedger::SortByColumn(int32_t column) {
    CLedgerPage& page = CurrentPage();
    if (column < 0 || column >= static_cast<int32_t>(page.columns.size())) return;
    // A second click on the same column turns the direction round, while a different column takes
    // over the direction in force. The comparison must come before the new column is stored.
    if (column == page.sortColumn) page.ascending = !page.ascending;
    page.sortColumn = column;
    m_rebuild = true;
    Refresh();
}

void CLedger::OnSortButton(CGuiElement* button) {
    if (!m_window || !button) return;
    // All sort buttons share one callback, so the column is found by looking up each button by
    // name and comparing it with the one clicked. A button of no current column does nothing.
    for (size_t k = 0; k < CurrentPage().columns.size(); ++k) {
        if (m_window->GetButton("b" + IntToString(static_cast<int32_t>(k))) == button) {
            SortByColumn(static_cast<int32_t>(k));
            return;
        }
    }
}

void CLedger::OnPrevPage(CGuiElement* /*button*/) {
    SetPageIndex(m_page - 1);
    // The list is reused by the next page, so its scrollbar is sent back to the start; otherwise
    // the new page would open at the old page's position.
    if (CListBoxElement* list = m_window ? m_window->GetListBox(LIST_BOX) : nullptr) {
        if (CScrollbar* bar = list->GetScrollbar()) bar->SetValueThousandths(0, true);
    }
    Refresh();
}

void CLedger::OnNextPage(CGuiElement* /*button*/) {
    SetPageIndex(m_page + 1);
    if (CListBoxElement* list = m_window ? m_window->GetListBox(LIST_BOX) : nullptr) {
        if (CScrollbar* bar = list->GetScrollbar()) bar->SetValueThousandths(0, true);
    }
    Refresh();
}

void CLedger::RunRowAction(size_t row) {
    CLedgerPage& page = CurrentPage();
    if (!page.action || row >= m_rows.size()) return;
    // The row is copied because an action may change the page or rebuild the ledger, which refills
    // m_rows and would leave a reference dangling.
    const SLedgerRow target = m_rows[row];
    page.action(*this, target);
}

void CLedger::HandleInput(std::vector<CInputEvent>& records) {
    if (!m_shown || !CurrentPage().action) return;
    for (CInputEvent& record : records) {
        // Records another receiver has already consumed are passed over, as are key events.
        if (record.IsConsumed() || record.IsKeyEvent()) continue;
        if (record.GetKind() != CInputEvent::KIND_DOUBLE_CLICK ||
            record.GetButton() != CInputEvent::BUTTON_LEFT)
            continue;
        int32_t x = record.GetX();
        int32_t y = record.GetY();
        // The click is where it happened; a record without its point takes the cursor's.
        if (!record.HasPoint()) m_screen.GetInputHost().GetMousePosition(x, y);
        // Entry i and row i belong together, so the index of the row that was hit can be handed
        // straight to RunRowAction. Both sizes limit the loop, as the two lists may differ in
        // length.
        for (size_t i = 0; i < m_entries.size() && i < m_rows.size(); ++i) {
            const CFixedWindow* window = m_entries[i]->GetWindow();
            if (!window || !m_entries[i]->IsShown()) continue;
            const uint32_t at = window->GetScreenPosition();
            const uint32_t size = window->GetSize();
            const int32_t left = GuiPointX(at), top = GuiPointY(at);
            // The edges count as inside, so a click on the border between two rows belongs to
            // both, and the first one wins.
            if (x < left || y < top || x > left + GuiPointX(size) || y > top + GuiPointY(size)) continue;
            record.MarkConsumed();
            RunRowAction(i);
            return;
        }
        // Only the first left double-click among the records is looked at. If it hits no row, it
        // is left unconsumed for others and the search ends.
        return;
    }
}

CLedgerValue CLedger::GetCellValue(size_t row, int32_t column) {
    CLedgerValue value;
    CLedgerPage& page = CurrentPage();
    if (row < m_rows.size() && page.value) page.value(*this, m_rows[row], column, value, nullptr);
    return value;
}

// Spreads the samples over a fixed number of steps, with the ends pinned so that the line begins
// at the first sample and ends at the newest. A quarter of the way along, 200 samples give index
// 50. With fewer samples than steps, neighbouring steps share one. A count of 0 gives -1 for the
// last step, which the caller must check.
int32_t CLedger::SampleIndexOfStep(int32_t step, int32_t count) {
    if (step <= 0) return 0;
    if (step >= GRAPH_STEPS - 1) return count - 1;
    return step * count / GRAPH_STEPS;
}

int32_t CLedger::GetStepValue(const CStatisticsSeries& series, int32_t step) const {
    const int32_t index = SampleIndexOfStep(step, m_screen.GetHost().GetStatisticsSampleCount());
    const std::vector<int32_t>& data = series.GetData();
    // The index comes from the host's overall sample count, but a single series may be shorter.
    // Steps outside its data, and the -1 of an empty history, read as 0.
    if (index < 0 || index >= static_cast<int32_t>(data.size())) return 0;
    return data[static_cast<size_t>(index)] * 1000;
}

bool CLedger::GetTooltip(const CGuiElement* element, CTooltip& tooltip) {
    if (!element) return false;
    CLedgerPage& page = CurrentPage();
    if (element->GetName() == HEADER_TEXT_TYPE) {
        CFixedWindow* sorts = SubWindow(SORT_BUTTONS);
        for (size_t k = 0; sorts && k < page.columns.size(); ++k) {
            if (sorts->FindChild(TwoDigits("t", k)) != element) continue;
            const std::string& key = page.columns[k].header;
            tooltip.GetTitle() = LocalizeKey(key);
            const std::string delayedKey = key + "_DELAYED";
            const std::string delayed = LocalizeKey(delayedKey);
            // LocalizeKey handing back the key itself is taken to mean that there is no such text,
            // and the heading's own explanation is left out. The general hint on sorting is added
            // in either case.
            tooltip.GetText() = delayed == delayedKey ? std::string() : delayed + "\n";
            tooltip.GetText() += LocalizeKey("LEDGER_SORT_DELAYED");
            return true;
        }
        return false;
    }
    if (page.IsGraph() || element->GetOwnName().empty() || m_rows.empty()) return false;
    // Only a cell of a shown row carries a number as its name.
    bool inRow = false;
    for (const auto& entry : m_entries) {
        if (entry->Contains(element)) inRow = true;
    }
    if (!inRow) return false;
    const std::string& name = element->GetOwnName();
    // Elements in a row may have ordinary names, and std::stoll throws on a text without a leading
    // number. Only names made up entirely of digits go further, and the cut to nine of them keeps
    // the number in range.
    if (name.find_first_not_of("0123456789") != std::string::npos) return false;
    const int64_t n = std::stoll(name.substr(0, 9));
    const size_t rows = m_rows.size();
    const size_t row = static_cast<size_t>(n) % rows;
    const int32_t column = static_cast<int32_t>(static_cast<size_t>(n) / rows);
    // The number may still point past the last column, so it is checked before the page is asked.
    // The row needs no check, being a remainder of the row count.
    if (column >= static_cast<int32_t>(page.columns.size())) return false;
    CLedgerValue value;
    // The same function that fills the cells writes the tooltip when it is given one; every other
    // caller passes null and gets only the value.
    page.value(*this, m_rows[row], column, value, &tooltip);
    return true;
}
