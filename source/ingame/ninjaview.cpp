// CNinjaView: the clans that work for the player, his spymaster, and the mission dialogue across the
// picker, the map, the target list and the confirmation.
#include "source/ingame/ninjaview.h"

#include <algorithm>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/listboxelement.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/attributes.h"
#include "source/characters/character.h"
#include "source/characters/characteraction.h"
#include "source/ingame/characterselectionviews.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/gameinputhost.h"
#include "source/ingame/maininterface.h"
#include "source/ingame/panelchildren.h"
#include "source/ingame/viewelements.h"
#include "source/interactions/hireninjacommand.h"
#include "source/interactions/ninjaclan.h"
#include "source/interactions/ninjaclanmanager.h"
#include "source/interactions/ninjamission.h"
#include "source/map/province.h"
#include "source/world/worldlists.h"

using namespace viewelements;

namespace {

// The map mode the province pick colours by.
constexpr int32_t PICK_MAP_MODE = 18;

// Only onClick is set; the other handlers stay as Handlers makes them. Elements are given the
// address of the binding this returns, so the owners keep it as a member rather than as a local.
template <class TOwner>
CMemberCallback<TOwner> ClickOf(TOwner* owner, void (TOwner::*handler)(CGuiElement*)) {
    typename CMemberCallback<TOwner>::Handlers handlers;
    handlers.onClick = handler;
    return CMemberCallback<TOwner>(owner, handlers);
}

// The one colourer of the province pick (the map holds it without owning it).
CNinjaTargetColourer& Colourer() {
    // Made on first use and kept until the program ends, so the map's pointer to it does not
    // dangle while the game runs. Its type and employer are one shared state, which
    // StartProvincePick sets before the map gets the pointer.
    static CNinjaTargetColourer colourer;
    return colourer;
}

// An id of 0 or less stands for no province and gives null, as does a call without world lists, so
// callers can pass an unset m_province straight through.
CProvince* ProvinceById(int32_t id) {
    const CWorldLists* lists = GetWorldLists();
    return id > 0 && lists ? lists->FindProvince(id) : nullptr;
}

std::string MissionName(int32_t type) { return LocalizeKey(GetNinjaMissionKey(type)); }

// The text of a mission: the type's key with the suffix, its target and province named.
std::string MissionText(int32_t type, const std::string& suffix, const CCharacter* target,
                        int32_t provinceId) {
    const CProvince* province = ProvinceById(provinceId);
    return LocalizeKeyWithArgs(GetNinjaMissionKey(type) + suffix, "TARGET",
                               IsValidCharacter(target) ? target->GetFullName() : std::string(), "PROVINCE",
                               province ? province->GetName() : std::string());
}

std::string Cost(const CNinjaClan& clan, int32_t type) {
    return FixedToStringDecimals(clan.GetMissionCost(type), 2);
}

// Three named arguments: the texts take CLAN, MISSION and COST.
std::string WithClanMissionCost(const std::string& key, const std::string& clan, const std::string& mission,
                                const std::string& cost) {
    std::string text = LocalizeKeyWithArgs(key, "CLAN", clan, "MISSION", mission);
    const std::string mark = "$COST$";
    // The search goes on behind the inserted cost, so replaced text is never searched again and
    // the loop ends. With "12.50" put in at position 8, the next search begins at 13.
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + cost.size()))
        text.replace(at, mark.size(), cost);
    return text;
}

}  // namespace

// ---- The figures of a mission ----

int32_t NinjaMissionPercent(const CNinjaMission& record) {
    const int32_t time = record.GetType() ? record.GetType()->GetTime() : 0;
    // A type of no time shows as done rather than dividing by nothing.
    if (time <= 0) return 100;
    // Capping the progress first holds the result to at most 100, and multiplying before the
    // integer division keeps the fraction: 30 of 120 gives 3000 / 120 = 25, and 150 of 120 gives
    // 100.
    return std::min(record.GetProgress(), time) * 100 / time;
}

int32_t NinjaMissionDaysLeft(const CNinjaMission& record) {
    const int32_t time = record.GetType() ? record.GetType()->GetTime() : 0;
    const int32_t left = time - std::min(record.GetProgress(), time);
    if (record.GetTypeNumber() == NINJA_PROTECT || !record.GetClan()) return std::max(left, 0);
    const int32_t progress = NDefines::NNinja::MISSION_PROGRESS;
    // The gain assumed per day. With a define of 5 and an ability of 3 it is 4 x 3 x 0.5 = 6, so
    // 50 left gives 8 days, the fraction cut off. A define of 1 or an ability of 0 makes it 0, and
    // the remaining time is then returned undivided, as it is for protection.
    const float divisor =
        static_cast<float>(progress - 1) * static_cast<float>(record.GetClan()->GetAbility()) * 0.5f;
    if (divisor <= 0.0f) return std::max(left, 0);
    return std::max(static_cast<int32_t>(static_cast<float>(left) / divisor), 0);
}

void CNinjaTargetColourer::ColorProvince(const CProvince& province, uint8_t* bgr) {
    // The bytes go in blue, green, red order: a province valid for the chosen type turns green,
    // any other light grey. Type and employer are those last given to Set. OnProvinceClicked
    // applies the same test before it opens the target picker.
    const bool possible = IsNinjaProvinceTargetValid(m_type, m_employer, &province);
    bgr[0] = possible ? 25 : 200;
    bgr[1] = possible ? 180 : 200;
    bgr[2] = possible ? 25 : 200;
}

// ---- CNinjaEntry ----

CNinjaEntry::CNinjaEntry(CGameIdler& screen, CNinjaMission* record, CNinjaView& view)
    : CGuiEntry(screen.GetGui(), WINDOW_TYPE),
      m_screen(screen),
      m_record(record),
      m_view(view),
      m_callback(ClickOf(this, &CNinjaEntry::OnSelect)) {
    CFixedWindow* window = GetWindow();
    if (!window) return;
    if (CWindowButton* hire = Button(window, "hire_button")) hire->AddCallback(&m_callback);
    const CNinjaClan* clan = record->GetClan();
    SetText(window, "clan_name", clan ? clan->GetName() : std::string());
    SetText(window, "ability", std::to_string(clan ? clan->GetAbility() : 0));
    SetText(window, "stealth", std::to_string(clan ? clan->GetStealth() : 0));
    SetViewName(CNinjaView::SCOPE);
}

CNinjaEntry::~CNinjaEntry() {
    // The callback is a member of this entry, so it comes off the button before the member goes.
    if (CWindowButton* hire = panelchildren::Button(GetWindow(), "hire_button"))
        hire->RemoveCallback(&m_callback);
}

bool CNinjaEntry::Refresh() {
    // False tells CNinjaView::Update that the clan no longer works for the player, and it then
    // rebuilds the whole list.
    if (m_record->GetEmployer() != m_screen.GetPlayerCharacter()) return false;
    CFixedWindow* window = GetWindow();
    const int32_t type = m_record->GetTypeNumber();
    // The texts are localised again only when the mission type differs from the one last shown;
    // the progress moves within one mission, so it is set on every call.
    if (type != m_shownType) {
        m_shownType = type;
        SetText(window, "mission_desc",
                MissionText(type, "_short", m_record->GetTarget(), m_record->GetProvinceId()));
        SetText(window, "hire_button",
                LocalizeKey(type != NINJA_IDLE ? "ABORT_NINJA_MISSION" : "HIRE_NINJA"));
    }
    SetFrame(Find(window, "ninja_progress"), NinjaMissionPercent(*m_record));
    return true;
}

bool CNinjaEntry::GetTooltip(const CGuiElement* element, CTooltip& tooltip) const {
    // False passes the element on to the next entry. An element inside this row answers true even
    // when the tooltip is left empty, which ends the search in CNinjaView::GetTooltip.
    if (!element || !Contains(element)) return false;
    if (element->GetName() != "ninja_progress") return true;
    if (m_record->GetTypeNumber() == NINJA_IDLE) tooltip.GetTitle() += LocalizeKey("NINJA_IDLE_TIP");
    tooltip.GetTitle() += LocalizeKeyWithArgs("NINJA_PROGRESS_INSTANT", "PERCENT",
                                              std::to_string(NinjaMissionPercent(*m_record)), "", "");
    CDate date = m_screen.GetGameDate();
    date.SetDay(date.GetDay() + NinjaMissionDaysLeft(*m_record));
    tooltip.GetText() = LocalizeKeyWithArgs("NINJA_PROGRESS_DELAYED", "DATE",
                                            date.ToDisplayString(false, GetLocalizationContext()), "", "");
    return true;
}

void CNinjaEntry::OnSelect(CGuiElement* /*element*/) { m_view.SelectClan(m_record); }

// ---- CPickNinjaMissionView ----

CPickNinjaMissionView::CPickNinjaMissionView(CGameIdler& screen, CNinjaView& view)
    : CReloadableGui(panelchildren::ReloadFileOf(screen.GetGui(), WINDOW_TYPE)),
      m_cancelBinding(ClickOf(this, &CPickNinjaMissionView::OnCancel)),
      m_typeBinding(ClickOf(this, &CPickNinjaMissionView::OnMissionType)),
      m_screen(screen),
      m_view(view),
      m_enabled(NINJA_MISSION_TYPE_COUNT, false) {
    BuildWindow();
}

CPickNinjaMissionView::~CPickNinjaMissionView() { DestroyWindow(); }

void CPickNinjaMissionView::BuildWindow() {
    CGui* gui = m_screen.GetGui();
    m_window = gui && gui->GetType(WINDOW_TYPE) ? gui->CreateTopWindow(WINDOW_TYPE) : nullptr;
    if (!m_window) return;
    if (CWindowButton* cancel = Button(m_window, "cancel_button")) cancel->AddCallback(&m_cancelBinding);
    m_window->Hide();
    CListBoxElement* list = List(m_window, "mission_list");
    if (list) {
        list->Hide();
        list->Clear();
    }
    // The rows are added in type order without gaps. SetMission and UpdateButtons rely on this:
    // they start at NINJA_ASSASSINATE and count up once per row, so a reordered or extra row would
    // get another mission's cost and state.
    for (int32_t type = NINJA_ASSASSINATE; type <= NINJA_UNDERMINE_HONOR && list; ++type) {
        auto* entry = new CGuiEntry(gui, ENTRY_TYPE);
        CFixedWindow* row = entry->GetWindow();
        if (CGuiElement* text = Find(row, "text")) text->SetTagB(type);
        SetText(row, "text", MissionName(type));
        if (CWindowButton* button = Button(row, "button")) {
            // The tag carries the type to OnMissionType, which lets one binding serve every row.
            button->SetTagB(type);
            button->AddCallback(&m_typeBinding);
        }
        entry->SetViewName(CNinjaView::SCOPE);
        list->AddItem(entry, false);
    }
    if (list) {
        list->Relayout();
        list->Show();
    }
    // The picker belongs to the ninja view: its tooltips are the ninja view's, not the building picker's.
    m_window->SetViewName(CNinjaView::SCOPE);
}

// The bindings are members of the picker, so they come off the buttons before the rows and the
// window go. Setting m_window to null makes a second call, as from the destructor, return at once.
void CPickNinjaMissionView::DestroyWindow() {
    if (!m_window) return;
    if (CListBoxElement* list = m_window->GetListBox("mission_list")) {
        for (CGuiEntry* item : list->GetItems()) {
            if (CWindowButton* button = panelchildren::Button(item->GetWindow(), "button"))
                button->RemoveCallback(&m_typeBinding);
        }
        list->Clear();
    }
    if (CWindowButton* cancel = panelchildren::Button(m_window, "cancel_button"))
        cancel->RemoveCallback(&m_cancelBinding);
    m_window->Hide();
    m_window->Close();
    m_window = nullptr;
}

bool CPickNinjaMissionView::Rebuild() {
    Hide();
    DestroyWindow();
    BuildWindow();
    return m_window != nullptr;
}

void CPickNinjaMissionView::SetMission(CNinjaMission* record) {
    m_record = record;
    const CNinjaClan* clan = record ? record->GetClan() : nullptr;
    if (!m_window || !clan) return;
    SetText(m_window, "clan_name",
            LocalizeKeyWithArgs("PICK_NINJA_MISSION", "CLAN", clan->GetName(), "", ""));
    if (CListBoxElement* list = m_window->GetListBox("mission_list")) {
        int32_t type = NINJA_ASSASSINATE;
        for (CGuiEntry* item : list->GetItems()) SetText(item->GetWindow(), "cost", Cost(*clan, type++));
    }
}

void CPickNinjaMissionView::Show() {
    m_shown = true;
    if (!m_window) return;
    m_window->Show();
    m_window->BringToFront();
    m_screen.GetInputHost().ShowHint("ninja_hire", m_window);
}

void CPickNinjaMissionView::Hide() {
    m_shown = false;
    if (m_window) m_window->Hide();
}

void CPickNinjaMissionView::UpdateButtons() {
    const CCharacter* player = m_screen.GetPlayerCharacter();
    const CNinjaClan* clan = m_record ? m_record->GetClan() : nullptr;
    // m_enabled is indexed by the type itself. Without a clan or a valid player every mission here
    // is off; wealth equal to the cost is enough. The flags are worked out before the list is
    // looked up, because ChooseMissionType asks for them through IsTypeEnabled whether or not
    // there are buttons.
    for (int32_t type = NINJA_ASSASSINATE; type <= NINJA_UNDERMINE_HONOR; ++type)
        m_enabled[type] =
            clan && IsValidCharacter(player) && player->GetWealth() >= clan->GetMissionCost(type);
    CListBoxElement* list = m_window ? m_window->GetListBox("mission_list") : nullptr;
    if (!list) return;
    int32_t type = NINJA_ASSASSINATE;
    for (CGuiEntry* item : list->GetItems())
        panelchildren::SetEnabled(panelchildren::Button(item->GetWindow(), "button"), m_enabled[type++]);
}

bool CPickNinjaMissionView::IsTypeEnabled(int32_t type) const {
    return type >= 0 && type < NINJA_MISSION_TYPE_COUNT && m_enabled[type];
}

void CPickNinjaMissionView::OnMissionType(CGuiElement* button) {
    if (button) m_view.ChooseMissionType(button->GetTagB());
}

// ---- CNinjaMissionConfirmDialog ----

CNinjaMissionConfirmDialog::CNinjaMissionConfirmDialog(CGameIdler& screen, int32_t type,
                                                       CNinjaMission* record, CCharacter* target,
                                                       int32_t provinceId)
    : CDialog(screen, "DefaultConfirm"),
      m_type(type),
      m_record(record),
      m_target(target),
      m_province(provinceId) {
    SetTitle(LocalizeKey("CONFIRM_NINJA_MISSION"));
    const CNinjaClan* clan = record->GetClan();
    const std::string clanName = clan ? clan->GetName() : std::string();
    // NINJA_IDLE as the new type means aborting: the text then describes the mission the record
    // runs now, with its own target and province, and not the ones passed in.
    if (type != NINJA_IDLE) {
        m_description = WithClanMissionCost("CONFIRM_NINJA_MISSION_DESCRIPTION", clanName,
                                            MissionText(type, "_CONFIRM", target, provinceId),
                                            clan ? Cost(*clan, type) : std::string());
    } else {
        m_description = WithClanMissionCost(
            "CONFIRM_NINJA_MISSION_ABORT", clanName,
            MissionText(record->GetTypeNumber(), "_CONFIRM", record->GetTarget(), record->GetProvinceId()),
            clan ? Cost(*clan, NINJA_IDLE) : std::string());
    }
    SetDescription(m_description);
    CentreOnScreen();
}

void CNinjaMissionConfirmDialog::OnAgree() {
    CCharacter* player = GetIdler().GetPlayerCharacter();
    const CNinjaClan* clan = m_record->GetClan();
    // The order goes out as a command and the record is not changed here. If the player or the
    // clan is missing nothing is posted, but the dialog closes either way. A province of 0 goes in
    // as null.
    if (IsValidCharacter(player) && clan)
        GetIdler().PostCommand(
            new CHireNinjaCommand(player, clan->GetIndex(), m_type, m_target, ProvinceById(m_province)));
    SetDone();
}

bool CNinjaMissionConfirmDialog::IsValid() {
    const CCharacter* player = GetIdler().GetPlayerCharacter();
    // The state can change while the dialog is open: the clan must still work for the player, and
    // a new mission also needs it to be idle still. An abort has no such second condition.
    return m_record && IsValidCharacter(player) && m_record->GetEmployer() == player &&
           (m_type == NINJA_IDLE || m_record->GetTypeNumber() == NINJA_IDLE);
}

// ---- CNinjaView ----

CNinjaView::CNinjaView(CGameIdler& screen)
    : CView(WINDOW_TYPE, screen, SCOPE),
      m_closeBinding(ClickOf(this, &CNinjaView::OnCloseClicked)),
      m_spymasterBinding(ClickOf(this, &CNinjaView::OnSpymasterClicked)) {
    ResetMissionPick();
    BindGui();
}

CNinjaView::~CNinjaView() {
    // The map must not keep a colourer that reads a gone employer.
    if (m_pickingProvince) GetScreen().SetMapModeColourer(nullptr);
}

CCharacter* CNinjaView::Player() const { return GetScreen().GetPlayerCharacter(); }

void CNinjaView::BindGui() {
    CFixedWindow* window = GetWindow();
    // These pointers lead to entries in the window's list box, so they are dropped when Rebuild
    // has renewed the window. With m_listed empty the next Update fills the list again, and the
    // cleared m_spymasterDrawn makes it write the spymaster's name and frame anew.
    m_entries.clear();
    m_listed.clear();
    m_spymasterDrawn = false;
    if (!window) return;
    if (CWindowButton* close = Button(window, "button_close")) {
        if (!close->HasCallback(&m_closeBinding)) close->AddCallback(&m_closeBinding);
    }
    window->Hide();
    window->SetViewName(SCOPE);
    CFixedWindow* panel = Window(window, "spymaster");
    if (auto* portrait = dynamic_cast<CGuiIconElement*>(Find(panel, "spymaster")))
        portrait->AddCallback(&m_spymasterBinding);
    CGui* gui = GetScreen().GetGui();
    UpdatePortrait(gui ? gui->GetGraphics() : nullptr, Find(panel, "spymaster"), m_spymaster, true);
}

bool CNinjaView::Rebuild() {
    ResetMissionPick();
    CView::Rebuild();
    BindGui();
    return true;
}

// Brings the mission dialogue back to its start from any step. Only an open province pick touches
// the map, where the colourer is taken off and the saved mode put back. A confirmation already
// opened is not affected, as it was given its own type, record, target and province.
void CNinjaView::ResetMissionPick() {
    if (m_picker) m_picker->Hide();
    if (m_pickingProvince) {
        GetScreen().SetMapModeColourer(nullptr);
        GetScreen().SetMapMode(m_savedMapMode);
    }
    if (m_targets) m_targets->Hide();
    m_type = NINJA_NO_MISSION;
    m_record = nullptr;
    m_target = nullptr;
    m_province = 0;
    m_pickingProvince = false;
    m_pickingTarget = false;
}

void CNinjaView::Show() {
    ResetMissionPick();
    CView::Show();
    Update();
    if (CFixedWindow* window = GetWindow()) {
        window->Show();
        window->BringToFront();
    }
    GetScreen().GetInputHost().ShowHint("ninja_view", GetWindow());
}

void CNinjaView::Hide() {
    ResetMissionPick();
    if (CFixedWindow* window = GetWindow()) window->Hide();
    CView::Hide();
}

void CNinjaView::Update() {
    CCharacter* player = Player();
    // A clan lost during a pick would leave the dialogue working on a record that is no longer the
    // player's.
    if (m_record && m_record->GetEmployer() != player) ResetMissionPick();
    const CNinjaClanManager* manager = CNinjaClanManager::GetExisting();
    std::vector<CNinjaMission*> mine;
    for (CNinjaMission* record =
             manager && IsValidCharacter(player) ? manager->FindNextMissionOf(player, nullptr) : nullptr;
         record; record = manager->FindNextMissionOf(player, record))
        mine.push_back(record);
    // The records are compared by pointer and order, so a clan gained, lost or moved rebuilds the
    // list; otherwise the entries are refreshed in place.
    if (mine != m_listed) {
        RebuildNinjaList();
    } else {
        for (CNinjaEntry* entry : m_entries) {
            if (!entry->Refresh()) {
                RebuildNinjaList();
                // RebuildNinjaList has emptied m_entries, so the loop's iterators are no longer
                // valid and it must stop here.
                break;
            }
        }
    }
    UpdateSpymaster(player);
}

void CNinjaView::RebuildNinjaList() {
    CListBoxElement* list = List(GetWindow(), "ninja_listbox");
    if (list) {
        list->Hide();
        list->Clear();
    }
    m_entries.clear();
    m_listed.clear();
    CCharacter* player = Player();
    const CNinjaClanManager* manager = CNinjaClanManager::GetExisting();
    if (!manager || !IsValidCharacter(player)) return;
    for (CNinjaMission* record = manager->FindNextMissionOf(player, nullptr); record;
         record = manager->FindNextMissionOf(player, record)) {
        // Recorded even without a list box, so that m_listed equals what Update collects and the
        // list is not rebuilt on every call.
        m_listed.push_back(record);
        if (!list) continue;
        auto* entry = new CNinjaEntry(GetScreen(), record, *this);
        entry->Refresh();
        m_entries.push_back(entry);
        list->AddItem(entry, false);
    }
    if (!list) return;
    list->Relayout();
    list->Show();
}

void CNinjaView::UpdateSpymaster(CCharacter* player) {
    CCharacter* spymaster = IsValidCharacter(player) ? player->FindCourtierWithJobKind(2) : nullptr;
    if (!IsValidCharacter(spymaster)) spymaster = nullptr;
    CFixedWindow* panel = Window(GetWindow(), "spymaster");
    // Portrait, frame and name are redrawn only for another spymaster or after BindGui; the
    // figures below are written every time, as they can change for the same character. Without a
    // spymaster the frame is 1, and one of tier 2 gives 3.
    if (spymaster != m_spymaster || !m_spymasterDrawn) {
        m_spymaster = spymaster;
        m_spymasterDrawn = true;
        CGui* gui = GetScreen().GetGui();
        UpdatePortrait(gui ? gui->GetGraphics() : nullptr, Find(panel, "spymaster"), spymaster, false);
        SetFrame(Find(panel, "spymaster_frame"), 1 + (spymaster ? spymaster->GetHighestTier() : 0));
        SetText(panel, "name", spymaster ? spymaster->GetFullName() : std::string());
    }
    // One skill formula everywhere: the base value and the modifier in whole points, at least 0.
    m_intrigue = std::to_string(spymaster ? spymaster->GetOwnAttribute(CAttributes::INTRIGUE) : 0);
    SetText(panel, "intrigue", m_intrigue);
    const CCharacterAction* action = spymaster ? spymaster->GetJobAction() : nullptr;
    SetText(panel, "mission", action && action->IsValid() ? LocalizeKey(action->GetKey()) : std::string("-"));
    const CDate last = IsValidCharacter(player) ? player->GetLastNinja() : CDate();
    // A date in year 1 or earlier counts as no date and shows a dash.
    m_discovery =
        last.GetYear() <= 1 ? std::string("-") : last.ToDisplayString(false, GetLocalizationContext());
    SetText(panel, "discovery_date", m_discovery);
}

void CNinjaView::OnSpymasterClicked(CGuiElement* /*element*/) {
    if (!IsValidCharacter(m_spymaster)) return;
    GetScreen().ShowCharacter(m_spymaster);
    BringToFront();
}

// The entry's button has two meanings. An idle clan opens the picker; a busy one takes NINJA_IDLE
// as its new type, which stands for aborting, and goes straight to the confirmation. The reset
// must come first, since it would wipe the record just chosen.
void CNinjaView::SelectClan(CNinjaMission* record) {
    ResetMissionPick();
    if (!record) return;
    m_record = record;
    if (record->GetTypeNumber() == NINJA_IDLE) {
        OpenMissionPicker();
        return;
    }
    m_type = NINJA_IDLE;
    TryConfirm();
}

void CNinjaView::OpenMissionPicker() {
    if (!m_picker) m_picker = std::make_unique<CPickNinjaMissionView>(GetScreen(), *this);
    m_picker->SetMission(m_record);
    m_picker->Show();
    // The flags must be fresh before a row is pressed, as ChooseMissionType refuses a type they
    // leave off.
    m_picker->UpdateButtons();
}

void CNinjaView::ChooseMissionType(int32_t type) {
    if (!m_record || type <= NINJA_IDLE || type >= NINJA_MISSION_TYPE_COUNT) return;
    // A type the player cannot pay for is not taken, even when its button was pressed by other means.
    if (m_picker && !m_picker->IsTypeEnabled(type)) return;
    m_type = type;
    // Succeeds at once for a mission that needs neither province nor character, as both are still
    // unset; the dialogue then ends with the confirmation. Any other type goes on to the map.
    if (TryConfirm()) {
        ResetMissionPick();
        return;
    }
    if (m_picker) m_picker->Hide();
    StartProvincePick();
}

void CNinjaView::StartProvincePick() {
    m_pickingProvince = true;
    // The mode is saved before it is replaced, so that OnProvinceClicked or ResetMissionPick can
    // put it back. The colourer gets its player and type before the map starts to use it.
    m_savedMapMode = GetScreen().GetMapMode();
    Colourer().Set(Player(), m_type);
    GetScreen().SetMapModeColourer(&Colourer());
    GetScreen().SetMapMode(PICK_MAP_MODE, -1);
}

void CNinjaView::OnProvinceClicked(int32_t provinceId) {
    m_province = provinceId;
    if (m_pickingProvince) {
        // Clearing the flag here keeps a following ResetMissionPick from restoring the map a
        // second time.
        m_pickingProvince = false;
        GetScreen().SetMapModeColourer(nullptr);
        GetScreen().SetMapMode(m_savedMapMode);
    }
    // An id of 0 or less calls the pick off without trying the confirmation. A mission that needs
    // only a province is confirmed here; one that also needs a character fails TryConfirm and goes
    // on to the target picker when the province is valid.
    if (provinceId <= 0 || TryConfirm()) {
        ResetMissionPick();
        return;
    }
    if (IsNinjaProvinceTargetValid(m_type, Player(), ProvinceById(provinceId))) OpenTargetPicker();
}

void CNinjaView::OpenTargetPicker() {
    m_pickingTarget = true;
    if (!m_targets) m_targets = std::make_unique<CNinjaMissionSelectionView>(GetScreen(), this);
    m_targets->SetMission(m_type, Player(), ProvinceById(m_province));
    m_targets->Show();
}

void CNinjaView::OnCharacterSelected(CCharacter* character) {
    m_target = character;
    if (m_targets) m_targets->Hide();
    m_pickingTarget = false;
    // An invalid character just ends the dialogue. The reset has to follow TryConfirm, which reads
    // the record, type, target and province that it clears.
    if (IsValidCharacter(character)) TryConfirm();
    ResetMissionPick();
}

bool CNinjaView::TryConfirm() {
    CCharacter* player = Player();
    if (!m_record || !IsValidCharacter(player) || m_type < NINJA_IDLE || m_type >= NINJA_MISSION_TYPE_COUNT)
        return false;
    // The rules are given the null character in place of a missing target, while the dialog gets
    // m_target as it is. The view asks this same question after the type, the province and the
    // character are chosen, and the first valid combination opens the confirmation, so a mission
    // asks for no more than it needs.
    CCharacter* target = IsValidCharacter(m_target) ? m_target : GetNullCharacter();
    if (!IsNinjaTargetValid(m_type, player, target, ProvinceById(m_province))) return false;
    GetScreen().AddPopup(new CNinjaMissionConfirmDialog(GetScreen(), m_type, m_record, m_target, m_province));
    return true;
}

CTooltip CNinjaView::GetTooltip(const CGuiElement* element) const {
    CTooltip tooltip;
    if (!element) return tooltip;
    for (const CNinjaEntry* entry : m_entries) {
        if (entry->GetTooltip(element, tooltip)) return tooltip;
    }
    if (element->GetName() == "spymaster" && m_spymaster) {
        m_spymaster->GetTooltip(tooltip);
        tooltip.GetText() += "\n" + LocalizeKey("RCLK_TO_INTERACT");
    }
    return tooltip;
}
