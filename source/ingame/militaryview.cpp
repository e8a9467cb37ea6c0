// CMilitaryView: the window's binding, the list of levies or armies with its sort and modes, the
// raise and disband buttons with the levy dialog, and the tooltip lookup.
#include "source/ingame/militaryview.h"

#include <algorithm>

#include "brennagardlib/core/list.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/gui/clickableelement.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/listboxelement.h"
#include "brennagardlib/gui/scrollbar.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/characters/localisedtext.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/gameinputhost.h"
#include "source/ingame/militaryentries.h"
#include "source/ingame/recruitretinueview.h"
#include "source/ingame/viewelements.h"
#include "source/map/province.h"
#include "source/map/settlement.h"
#include "source/military/settlementlevy.h"
#include "source/military/subunit.h"
#include "source/military/unit.h"
#include "source/military/unitcommands.h"

using namespace viewelements;

namespace {

// Keeps the window's rows in step with the player's provinces or armies and turns its buttons into
// commands. Update runs CheckList, which refreshes the rows while the object count matches the
// snapshot and the rows are valid; otherwise it saves the scroll position and goes through
// RebuildList and FillListBox. m_levyMode decides which rows are made, and m_entries holds their
// display order, which sorting rearranges. Raising posts commands directly, while disbanding
// passes through CDisbandLevyDialog first. The callbacks are members of the view, so BindWindow
// and UnbindWindow have to mirror each other.
const char* const OWNER_TAG = "military_view";
// The order must match m_sortCallbacks in the constructor, because the two are bound by index.
const char* const SORT_BUTTONS[5] = {"sortbutton_name", "sortbutton_size", "sortbutton_location",
                                     "sortbutton_morale", "sortbutton_status"};
// BindWindow stores the index on the button as the regiment category, so the order must agree with
// m_ownRetinue.
const char* const REMOVE_BUTTONS[3] = {"remove_retinue_inf_button", "remove_retinue_cav_button",
                                       "remove_retinue_arq_button"};

}  // namespace

// ---- CDisbandLevyDialog ----

CFixedPoint CollectDisbandedLevies(const CCharacter* player, const CProvince* province,
                                   std::vector<const CProvince*>& provinces) {
    // Walks the player's armies and gathers the regiments that have a home, limited to one
    // province unless that argument is null. The result is their summed strength; the homes are
    // appended to the caller's vector, which is not cleared first. An invalid player gives zero
    // and adds nothing.
    CFixedPoint sum;
    if (!IsValidCharacter(player)) return sum;
    for (auto* node = player->GetDemesne().GetUnits().GetHead(); node; node = node->GetNext()) {
        const CUnit* army = node->GetValue();
        // Armies in combat or retreating are passed over, so their levies appear neither in the
        // sum nor in the list of homes.
        if (!army || army->IsInCombat() || army->IsRetreating()) continue;
        for (auto* regiment = army->GetRegiments().GetHead(); regiment; regiment = regiment->GetNext()) {
            const CSubUnit* unit = regiment->GetValue();
            if (!unit || unit->HasNoHome()) continue;
            if (province && unit->GetHome() != province) continue;
            sum += unit->GetStrength();
            // One entry per regiment, so a province with three regiments in the field is listed
            // three times; a caller that wants distinct provinces has to filter.
            provinces.push_back(unit->GetHome());
        }
    }
    return sum;
}

CDisbandLevyDialog::CDisbandLevyDialog(CGameIdler& screen, const CProvince* province)
    : CDialog(screen, "DefaultConfirm") {
    // The returned sum is left unused; the call is made to fill m_provinces.
    CollectDisbandedLevies(screen.GetPlayerCharacter(), province, m_provinces);
    // The men are those the levies have in the field, each province counted once: the figure the army
    // panel's levy dialog gives for the same regiments (a per-regiment sum counted a levy that serves in
    // two armies twice, and the two dialogs told different numbers for one disband).
    std::vector<const CProvince*> counted;
    // The linear search is enough to drop repeats: homes A, B, A add the raised strength of A and
    // B once each.
    CFixedPoint raised;
    for (const CProvince* home : m_provinces) {
        if (std::find(counted.begin(), counted.end(), home) != counted.end()) continue;
        counted.push_back(home);
        raised += home->GetCastle().GetLevy().GetRaisedStrength(3);
    }
    m_men = std::to_string(ToMen(raised));
    // A null province means the dialog covers the whole realm, and the texts change accordingly.
    // Both number placeholders receive the same figure.
    if (province) {
        SetDescription(MakeFromKeyWith3("DISBAND_LEVY_DESC", "LEVYNUM", m_men, "NUM", m_men, "PROVINCE",
                                        province->GetName()));
        SetTitle(LocalizeKey("DISBAND_LEVY_TITLE"));
    } else {
        SetDescription(LocalizeKeyWithArgs("DISBAND_ALL_LEVY_DESC", "LEVYNUM", m_men, "NUM", m_men));
        SetTitle(LocalizeKey("DISBAND_ALL_LEVY_TITLE"));
    }
}

// Sends the homes gathered when the dialog was built, not a fresh collection, and then marks the
// dialog as done.
void CDisbandLevyDialog::OnAgree() {
    GetIdler().PostCommand(new CDisbandLevyCommand(m_provinces));
    SetDone();
}

// ---- CMilitaryView: construction and binding ----

CMilitaryView::CMilitaryView(CGameIdler& screen)
    : CView(WINDOW_TYPE, screen, OWNER_TAG),
      m_sortCallbacks{ReleaseHandler(this, &CMilitaryView::OnSortName),
                      ReleaseHandler(this, &CMilitaryView::OnSortSize),
                      ReleaseHandler(this, &CMilitaryView::OnSortLocation),
                      ReleaseHandler(this, &CMilitaryView::OnSortMorale),
                      ReleaseHandler(this, &CMilitaryView::OnSortStatus)},
      m_modeCallback(ClickHandler(this, &CMilitaryView::OnModeButton)),
      m_raiseAllCallback(ReleaseHandler(this, &CMilitaryView::OnRaiseAll)),
      m_portraitCallback(ClickHandler(this, &CMilitaryView::OnPortraitClicked)),
      m_recruitingCallback(ReleaseHandler(this, &CMilitaryView::OnOpenRecruiting)),
      m_removeRetinueCallback(ClickHandler(this, &CMilitaryView::OnRemoveRetinue)),
      m_disbandAllCallback(ReleaseHandler(this, &CMilitaryView::OnDisbandAll)) {
    BindWindow();
}

// Rows hold a reference to this view, so they go first while it is still intact. The callbacks are
// members and must be detached from the window before they are destroyed.
CMilitaryView::~CMilitaryView() {
    ClearList();
    UnbindWindow();
}

// Replaces a null player with the null character, so callers test the result with IsValidCharacter
// and not against null.
CCharacter* CMilitaryView::GetPlayer() const {
    CCharacter* player = GetScreen().GetPlayerCharacter();
    return player ? player : GetNullCharacter();
}

// Connects the window's buttons and leaves it hidden until Show. Runs from the constructor and
// again from Rebuild, when the base class has renewed the window.
void CMilitaryView::BindWindow() {
    if (CFixedWindow* window = GetWindow()) {
        CFixedWindow* list = Window(window, "unit_list");
        for (int32_t i = 0; i < 5; ++i) Bind(list, SORT_BUTTONS[i], &m_sortCallbacks[i]);
        // Both mode buttons share one callback; OnModeButton tells them apart by comparing the
        // clicked element.
        Bind(window, "raise_levies", &m_modeCallback);
        Bind(window, "raise_army", &m_modeCallback);
        Bind(window, "raise_all", &m_raiseAllCallback);
        Bind(window, "disband_all", &m_disbandAllCallback);
        Bind(window, "construction_switch", &m_recruitingCallback);
        for (int32_t i = 0; i < 3; ++i) {
            if (CWindowButton* button = Button(window, REMOVE_BUTTONS[i])) {
                button->AddCallback(&m_removeRetinueCallback);
                // OnRemoveRetinue reads this number back as the category to remove from.
                button->m_userWord = static_cast<uint32_t>(i);
            }
        }
        SetFrame(window, "icon_type_inf_retinue", 1);
        SetFrame(window, "icon_type_cav_retinue", 2);
        SetFrame(window, "icon_type_arq_retinue", 3);
        Bind(window, "character_portrait", &m_portraitCallback);
        window->Hide();
        SetOwnerTag(OWNER_TAG);
    }
    // Created even without a window. Rebuild resets the pointer, which is why its users test it
    // before a call.
    m_recruit = std::make_unique<CRecruitRetinueView>(GetScreen());
}

// The counterpart of BindWindow: a callback bound there needs its line here, or the window would
// keep a pointer to a member that may be gone.
void CMilitaryView::UnbindWindow() {
    CFixedWindow* window = GetWindow();
    if (!window) return;
    const CFixedWindow* list = window->FindChild("unit_list") ? Window(window, "unit_list") : nullptr;
    for (int32_t i = 0; i < 5; ++i) Unbind(list, SORT_BUTTONS[i], &m_sortCallbacks[i]);
    Unbind(window, "raise_levies", &m_modeCallback);
    Unbind(window, "raise_army", &m_modeCallback);
    Unbind(window, "raise_all", &m_raiseAllCallback);
    Unbind(window, "disband_all", &m_disbandAllCallback);
    Unbind(window, "construction_switch", &m_recruitingCallback);
    for (const char* name : REMOVE_BUTTONS) Unbind(window, name, &m_removeRetinueCallback);
    Unbind(window, "character_portrait", &m_portraitCallback);
}

// The order is essential: rows, callbacks and the recruiting view are released while the old
// window still exists, then the base class rebuilds, and the new window is bound. BindWindow hides
// it, and the result tells whether there is a window at all.
bool CMilitaryView::Rebuild() {
    ClearList();
    UnbindWindow();
    m_recruit.reset();
    CView::Rebuild();
    BindWindow();
    return GetWindow() != nullptr;
}

// ---- Showing and the frame ----

void CMilitaryView::Show() {
    CView::Show();
    ApplyMode();
    RebuildList();
    FillListBox();
    // In front of the message log, which shares the left of the screen with the tab views.
    if (CFixedWindow* window = GetWindow()) {
        window->Show();
        window->BringToFront();
    }
}

void CMilitaryView::Hide() {
    // The snapshots go to zero along with the rows, so the counts describe the emptied list; Show
    // takes new ones through RebuildList.
    ClearList();
    m_unitSnapshot = 0;
    m_provinceSnapshot = 0;
    CView::Hide();
    if (m_recruit) m_recruit->Close();
}

// CheckList comes first because it may replace the rows.
void CMilitaryView::Update() {
    CheckList();
    UpdateOverview();
    if (m_recruit && m_recruit->IsOpen()) m_recruit->Update();
    UpdateButtons();
}

// Both flags start as false, so an invalid player or one without provinces leaves both buttons
// disabled.
void CMilitaryView::UpdateButtons() {
    const CCharacter* player = GetPlayer();
    m_canRaise = false;
    m_canDisband = false;
    if (IsValidCharacter(player)) {
        CList<CProvince*> provinces;
        player->GetDemesne().CollectProvincesRecursive(provinces);
        const bool hasUnits = player->GetDemesne().GetUnits().GetCount() > 0;
        // Stops as soon as both answers are yes, since further provinces could not change them.
        for (auto* node = provinces.GetHead(); node && !(m_canRaise && m_canDisband);
             node = node->GetNext()) {
            const CSettlement& castle = node->GetValue()->GetCastle();
            if (!m_canRaise && castle.CanRaiseLevy(player, false, nullptr)) m_canRaise = true;
            // Disbanding needs an army list that is not empty, a raised levy and the castle's
            // consent; the cheap tests stand before the CanRaiseLevy call.
            if (!m_canDisband && hasUnits && castle.GetLevy().IsRaised() &&
                castle.CanRaiseLevy(player, true, nullptr))
                m_canDisband = true;
        }
    }
    SetEnabled(GetWindow(), "raise_all", m_canRaise);
    SetEnabled(GetWindow(), "disband_all", m_canDisband);
}

// ---- The list ----

CListBoxElement* CMilitaryView::GetListBox() const { return List(Window(GetWindow(), "unit_list"), "list"); }

// Empties the list box and both containers. m_entries must not outlive the rows it points to, so
// it is cleared in the same step.
void CMilitaryView::ClearList() {
    if (CFixedWindow* window = GetWindow()) {
        const CFixedWindow* sub = window->FindChild("unit_list") ? Window(window, "unit_list") : nullptr;
        if (CListBoxElement* list = sub && sub->FindChild("list") ? List(sub, "list") : nullptr)
            list->Clear();
    }
    m_owned.clear();
    m_entries.clear();
}

// Makes new rows for the current mode, takes the snapshot that CheckList compares with, and hands
// the order to the list box.
void CMilitaryView::RebuildList() {
    ClearList();
    const CCharacter* player = GetPlayer();
    CListBoxElement* list = GetListBox();
    // With a list box the row goes into it; without one m_owned takes the row. m_entries records
    // it in both cases.
    auto add = [&](CMilitaryListEntry* entry) {
        m_entries.push_back(entry);
        if (list)
            list->AddItem(entry, false);
        else
            m_owned.emplace_back(entry);
    };
    if (m_levyMode) {
        CList<CProvince*> provinces;
        if (IsValidCharacter(player)) player->GetDemesne().CollectProvincesRecursive(provinces);
        m_provinceSnapshot = provinces.GetCount();
        for (auto* node = provinces.GetHead(); node; node = node->GetNext())
            add(new CMilitaryLevyEntry(node->GetValue(), *this, GetScreen()));
    } else {
        const CList<CUnit*>* units = IsValidCharacter(player) ? &player->GetDemesne().GetUnits() : nullptr;
        // Counts the whole unit list, before the IsArmy filter, because CheckList compares with
        // that same unfiltered count. With 5 units of which 4 are armies, the snapshot is 5 and
        // there are 4 rows; storing 4 would force a rebuild at each check.
        m_unitSnapshot = units ? units->GetCount() : 0;
        for (auto* node = units ? units->GetHead() : nullptr; node; node = node->GetNext()) {
            if (node->GetValue() && node->GetValue()->IsArmy())
                add(new CMilitaryArmyEntry(node->GetValue(), *this, GetScreen()));
        }
    }
    // The default order is the reverse of the demesne's: what comes last there is shown first.
    std::reverse(m_entries.begin(), m_entries.end());
    FillListBox();
}

// Brings the list box into the order of m_entries, so it has to follow each change of that order.
void CMilitaryView::FillListBox() {
    if (CListBoxElement* list = GetWindow() ? GetListBox() : nullptr) {
        list->ReorderItems(std::vector<CGuiEntry*>(m_entries.begin(), m_entries.end()));
        list->SetViewName(OWNER_TAG);
        for (CMilitaryListEntry* entry : m_entries) entry->SetViewName(OWNER_TAG);
        if (CScrollbar* bar = list->GetScrollbar()) {
            // CheckList stores -1 when it found no scrollbar, and then the position is left alone.
            // A saved 0 or more is restored.
            if (m_savedScroll > -1.0f) bar->SetValue(m_savedScroll, true);
        }
    }
    // The saved position serves a single refill. A later one, after a sort or a mode change,
    // starts again from 0.
    m_savedScroll = 0.0f;
}

// Runs at each Update. Equal counts and valid rows lead to a plain refresh; a different count or
// one invalid row leads to a rebuild.
void CMilitaryView::CheckList() {
    const CCharacter* player = GetPlayer();
    int32_t count = 0;
    if (IsValidCharacter(player)) {
        count = m_levyMode ? player->GetDemesne().CountProvinces(true)
                           : player->GetDemesne().GetUnits().GetCount();
    }
    bool unchanged = count == (m_levyMode ? m_provinceSnapshot : m_unitSnapshot);
    if (unchanged) {
        for (CMilitaryListEntry* entry : m_entries) {
            // Validity is tested before Refresh, so a row whose army has gone is not refreshed.
            // The loop stops there, as the rebuild replaces the rows anyway.
            if (!entry->IsValid()) {
                unchanged = false;
                break;
            }
            entry->Refresh();
        }
        if (unchanged) return;
    }
    CListBoxElement* list = GetWindow() ? GetListBox() : nullptr;
    CScrollbar* bar = list ? list->GetScrollbar() : nullptr;
    // Must be read before RebuildList, which empties the list box and uses up the saved value in
    // FillListBox.
    m_savedScroll = bar ? bar->GetValue() : -1.0f;
    RebuildList();
}

// A new key sorts, the same key again reverses: sizes 500, 1200, 800 become 1200, 800, 500 on the
// first click and 500, 800, 1200 on the second. Names and locations start ascending, the numeric
// columns descending.
void CMilitaryView::SortBy(int32_t key) {
    if (key == m_sortKey) {
        std::reverse(m_entries.begin(), m_entries.end());
    } else {
        // The comparisons have to stay strict, since std::sort requires that equal rows compare
        // false both ways.
        auto compare = [key](const CMilitaryListEntry* a, const CMilitaryListEntry* b) {
            switch (key) {
                case SORT_NAME:
                    return a->GetSortName() < b->GetSortName();
                case SORT_SIZE:
                    return a->GetSortSize() > b->GetSortSize();
                case SORT_LOCATION: {
                    const CProvince* pa = a->GetLocation();
                    const CProvince* pb = b->GetLocation();
                    // A row without a location compares as an empty name and so comes before the
                    // named provinces.
                    return (pa ? pa->GetName() : std::string()) < (pb ? pb->GetName() : std::string());
                }
                case SORT_MORALE:
                    return a->GetMoraleSortValue() > b->GetMoraleSortValue();
                case SORT_STATUS:
                    return a->GetStatusSortValue() > b->GetStatusSortValue();
                default:
                    return false;
            }
        };
        std::sort(m_entries.begin(), m_entries.end(), compare);
        m_sortKey = key;
    }
    FillListBox();
}

void CMilitaryView::OnModeButton(CGuiElement* element) {
    const CFixedWindow* window = GetWindow();
    // An element other than "raise_levies" selects army mode, and so does a missing window or
    // element.
    SetLevyMode(window && element && window->FindChild("raise_levies") == element);
}

void CMilitaryView::SetLevyMode(bool levyMode) {
    m_levyMode = levyMode;
    // Forgets the last sort key, so the first click on a column in the new mode sorts the fresh
    // rows and does not merely reverse them.
    m_sortKey = SORT_NONE;
    ApplyMode();
    RebuildList();
}

// Brings the buttons, the column title and the hint in line with m_levyMode. The active mode's
// button gets frame 2, the other frame 1. It does not touch the rows, so callers run RebuildList
// after it.
void CMilitaryView::ApplyMode() {
    CFixedWindow* window = GetWindow();
    CGuiElement* raiseAll = window && window->FindChild("raise_all") ? Find(window, "raise_all") : nullptr;
    const CFixedWindow* list =
        window && window->FindChild("unit_list") ? Window(window, "unit_list") : nullptr;
    if (m_levyMode) {
        SetFrame(window, "raise_levies", 2);
        SetFrame(window, "raise_army", 1);
        if (raiseAll) {
            // The lasting hide set by army mode is lifted in either case, but the button is shown
            // at once only if the view itself is open.
            raiseAll->ClearHideForever();
            if (IsShown()) raiseAll->Show();
        }
        SetText(list, "sortbutton_morale", LocalizeKey("UNIT_FIELD"));
        if (window) GetScreen().GetInputHost().ShowHint("military_view_levy", window);
    } else {
        if (raiseAll) raiseAll->HideForever();
        SetFrame(window, "raise_levies", 1);
        SetFrame(window, "raise_army", 2);
        SetText(list, "sortbutton_morale", LocalizeKey("UNIT_MORALE"));
        if (window) GetScreen().GetInputHost().ShowHint("military_view_army", window);
    }
}

// ---- The buttons ----

void CMilitaryView::OnRaiseAll() {
    // The provinces are collected into a local list before the rows are cleared, so the loop does
    // not depend on them. With the snapshots at zero, CheckList finds a differing count at the
    // next Update and rebuilds the rows, provided the player has something to list.
    CCharacter* player = GetPlayer();
    CList<CProvince*> provinces;
    if (IsValidCharacter(player)) player->GetDemesne().CollectProvincesRecursive(provinces);
    ClearList();
    m_unitSnapshot = 0;
    m_provinceSnapshot = 0;
    for (auto* node = provinces.GetHead(); node; node = node->GetNext()) {
        // A temporary command on the stack tests whether the levy can be raised; a second one is
        // allocated for posting if that succeeds.
        CRaiseAllLeviesCommand probe(node->GetValue(), player);
        if (probe.IsValid()) GetScreen().PostCommand(new CRaiseAllLeviesCommand(node->GetValue(), player));
    }
}

// The null province makes the dialog cover the levies of the whole realm; nothing is disbanded
// until the player agrees.
void CMilitaryView::OnDisbandAll() { GetScreen().AddPopup(new CDisbandLevyDialog(GetScreen(), nullptr)); }

void CMilitaryView::OnOpenRecruiting() { OpenRetinueRecruiting(); }

void CMilitaryView::OpenRetinueRecruiting() {
    if (m_recruit) m_recruit->Open();
}

bool CMilitaryView::IsRetinueRecruitingOpen() const { return m_recruit && m_recruit->IsOpen(); }

void CMilitaryView::OnPortraitClicked(CGuiElement* element) {
    if (!element) return;
    // The character is looked up by the id in the portrait's tag, not taken from GetPlayer. An
    // object of another type becomes null through the cast and opens nothing.
    auto* character = dynamic_cast<CCharacter*>(
        FindById(CId(ID_TYPE_CHARACTER, static_cast<uint32_t>(element->GetTagB()))));
    if (IsValidCharacter(character)) GetScreen().ShowCharacter(character);
}
