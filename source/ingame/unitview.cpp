// The army window: the panel of each selected army and the regiment list of the one selected army.
#include "source/ingame/unitview.h"

#include <algorithm>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/gui/editbox.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guitype.h"
#include "brennagardlib/gui/icon.h"
#include "brennagardlib/gui/listboxelement.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/character.h"
#include "source/ingame/disbanddialogs.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/maininterface.h"
#include "source/ingame/viewelements.h"
#include "source/map/province.h"
#include "source/military/retinuecommands.h"
#include "source/military/subunit.h"
#include "source/military/unit.h"
#include "source/military/unitcommands.h"

using viewelements::Button;
using viewelements::Find;
using viewelements::SetFrame;
using viewelements::SetText;

namespace {

// Armies are kept as ids and looked up again at each use, so one that no longer exists gives null
// instead of a dangling pointer. The cast also gives null when the id belongs to some other kind
// of object.
CUnit* ResolveArmy(const CId& id) { return id.IsNull() ? nullptr : dynamic_cast<CUnit*>(FindById(id)); }

// The gui can drop a window while a panel still holds its pointer, so the pointer is handed out
// only while the gui counts it as live. Callers fetch it anew each time and must expect null.
CFixedWindow* LiveWindow(const CGameIdler& screen, CFixedWindow* window) {
    CGui* gui = screen.GetGui();
    return window && gui && gui->IsLive(window) ? window : nullptr;
}

// A window without the named button is accepted and simply gets no callback. The button keeps the
// pointer it is given, so the callback has to live as long as the button.
void Bind(const CFixedWindow* window, const char* name, CGuiCallback* callback) {
    if (CWindowButton* button = Button(window, name)) button->AddCallback(callback);
}

// Enables or disables the button only when its state differs.
void SetButtonEnabled(CWindowButton* button, bool enabled) {
    // The states already agree when IsDisabled() and enabled are opposites, for example not
    // disabled and enabled wanted; then nothing is called.
    if (!button || button->IsDisabled() != enabled) return;
    if (enabled)
        button->Enable();
    else
        button->Disable();
}

// Thousandths as a number with two decimals.
std::string TwoDecimals(CFixedPoint value) { return FixedToStringDecimals(value, 2); }

}  // namespace

// Gives the reload registration a key for the window type: the file that declares it, or the
// type's own name when there is no gui, no such type or no recorded file.
std::string GuiSourceFileOf(const CGameIdler& screen, const std::string& windowType) {
    const CGui* gui = screen.GetGui();
    const CGuiTypeBase* type = gui ? gui->GetType(windowType) : nullptr;
    return type && !type->GetSourceFile().empty() ? type->GetSourceFile() : windowType;
}

// ---- Regiment group entries ----

void FillRegimentGroupWindow(const CFixedWindow* window, const CRegimentGroup& group) {
    // The indices passed to GetMen are the troop categories: 0 infantry, 1 cavalry, 2
    // arquebusiers, the same order the strength tooltip uses.
    if (!window) return;
    SetText(window, "subunit_name", group.GetName());
    SetText(window, "subunit_amount_inf", IntToString(group.GetMen(0)));
    SetText(window, "subunit_amount_cav", IntToString(group.GetMen(1)));
    SetText(window, "subunit_amount_arq", IntToString(group.GetMen(2)));
    SetFrame(window, "subunit_morale", group.GetMoraleFrame());
    SetFrame(window, "icon_type_cav", 2);
    SetFrame(window, "icon_type_arq", 3);
}

// The entry starts with one regiment; Rebuild adds the others of the same origin to the group
// afterwards. The view name is built from this first regiment's id alone, so type 4 and id 1203
// give "4_1203" however large the group becomes.
CSubUnitEntry::CSubUnitEntry(CGameIdler& screen, const CSubUnit* regiment)
    : CGuiEntry(screen.GetGui(), WINDOW_TYPE), m_screen(screen) {
    Update();
    m_group.Add(regiment);
    if (CFixedWindow* window = GetWindow(); window && regiment) {
        window->SetViewName(IntToString(static_cast<int32_t>(regiment->GetId().GetType())) + "_" +
                            IntToString(static_cast<int32_t>(regiment->GetId().GetId())));
    }
}

void CSubUnitEntry::Update() {
    CFixedWindow* window = GetWindow();
    // A hidden entry is skipped and keeps its old texts until an update finds it shown.
    if (!window || !window->IsShown()) return;
    const CCharacter* owner = m_group.GetOwner();
    // The portrait is redrawn only when the group's owner changes, while the texts and frames
    // below are written on every update.
    if (owner != m_portrait) {
        if (CGuiElement* portrait = Find(window, "subunit_portrait"))
            UpdatePortrait(m_screen.GetGraphics(), portrait, owner, false);
        m_portrait = owner;
    }
    FillRegimentGroupWindow(window, m_group);
}

// ---- The army panel ----

CUnitView::CUnitView(CUnit* army, CGameIdler& screen)
    : CReloadableGui(GuiSourceFileOf(screen, WINDOW_TYPE)),
      m_army(army ? army->GetId() : CId()),
      m_screen(screen),
      m_disbandCallback(this, ClickHandlers<CUnitView>(&CUnitView::OnDisband)),
      m_disbandLevyCallback(this, ClickHandlers<CUnitView>(&CUnitView::OnDisbandLevy)),
      m_newArmyCallback(this, ClickHandlers<CUnitView>(&CUnitView::OnNewArmy)),
      m_selectionCallback(
          this, ClickHandlers<CUnitView>(&CUnitView::OnRemoveFromSelection, &CUnitView::OnKeepOnlySelected)),
      m_locationCallback(this, ClickHandlers<CUnitView>(&CUnitView::OnLocationPressed)) {
    BuildWindow();
    Update();
}

CUnitView::~CUnitView() {
    // A name typed without Return still counts when the panel goes with its slot in the selection; not
    // when the screen itself is leaving, where no session is left to take the command.
    if (!m_screen.HasLeft() && !m_screen.IsShuttingDown()) CommitName();
    // The text edit holds a pointer to this panel as its listener, so it is taken out before the
    // panel goes. Both steps come after CommitName, which still reads the box.
    if (CEditBox* box = NameBox()) box->GetTextEdit().RemoveListener(this);
    if (CFixedWindow* window = GetWindow()) window->Close();
}

CUnit* CUnitView::GetArmy() const { return ResolveArmy(m_army); }

CFixedWindow* CUnitView::GetWindow() const { return LiveWindow(m_screen, m_window); }

// True for the panel's window itself as well as for an element inside it; false once the window is
// gone.
bool CUnitView::Contains(const CGuiElement* element) const {
    const CFixedWindow* window = GetWindow();
    return window && element && (element == window || window->Contains(element));
}

// Null when the window is gone, lacks "unitname" or has an element of another kind under that
// name; every user of the box checks for this.
CEditBox* CUnitView::NameBox() const {
    CFixedWindow* window = GetWindow();
    return window ? dynamic_cast<CEditBox*>(Find(window, "unitname")) : nullptr;
}

std::string CUnitView::GetTypedName() const {
    const CEditBox* box = NameBox();
    return box ? box->GetText() : std::string();
}

// Used by the constructor and again after each interface reload, so all that belongs to the
// window, such as callbacks, the name box setup and the listener, has to be set up here. When the
// interface lacks the type, m_window stays null and the other methods do nothing with it.
void CUnitView::BuildWindow() {
    CGui* gui = m_screen.GetGui();
    m_window = gui && gui->GetType(WINDOW_TYPE) ? gui->CreateTopWindow(WINDOW_TYPE) : nullptr;
    if (!m_window) return;
    Bind(m_window, "disbandbutton", &m_disbandCallback);
    Bind(m_window, "disbandbutton_levy", &m_disbandLevyCallback);
    Bind(m_window, "newunitbutton", &m_newArmyCallback);
    Bind(m_window, "remove_unit_from_selection_button", &m_selectionCallback);
    Bind(m_window, "location_button", &m_locationCallback);
    if (CEditBox* box = NameBox()) {
        const CUnit* army = GetArmy();
        // The name is written before the listener is added, so filling the box is not reported to
        // this panel.
        box->SetText(army ? army->GetName() : std::string());
        box->UpdateDisplayText();
        box->GetTextEdit().SetMaxLines(1);
        box->GetTextEdit().SetSingleLine(true);
        box->AddRefusedCharacter('"');
        box->GetTextEdit().AddListener(this);
    }
    // The new window's portrait element has not been drawn yet, even if the leader is the one
    // remembered from the previous window, so the remembered state is dropped first.
    m_leaderDrawn = false;
    UpdateLeaderPortrait();
    m_window->SetViewName(OWNER_TAG);
    m_window->Show();
    m_window->BringToFront();
}

// The old window is released completely before the new one is built; otherwise the old text edit
// would keep this panel as its listener. The result tells whether the reloaded interface still has
// the window type.
bool CUnitView::OnGuiReload() {
    if (CEditBox* box = NameBox()) box->GetTextEdit().RemoveListener(this);
    if (CFixedWindow* window = GetWindow()) window->Close();
    m_window = nullptr;
    BuildWindow();
    return m_window != nullptr;
}

// Remembers the leader it drew so that Update can compare pointers and redraw only on a change.
// m_leaderDrawn is separate because the remembered value alone cannot tell "no leader drawn" from
// "nothing drawn yet".
void CUnitView::UpdateLeaderPortrait() {
    const CUnit* army = GetArmy();
    m_leaderShown = army ? army->GetLeader() : GetNullCharacter();
    m_leaderDrawn = true;
    if (CGuiElement* portrait = Find(GetWindow(), "unit_leader_portrait"))
        UpdatePortrait(m_screen.GetGraphics(), portrait, m_leaderShown, false);
}

void CUnitView::SetArmy(CUnit* army) {
    const CId id = army ? army->GetId() : CId();
    // The box is rewritten only for a different army, so setting the same army again leaves a
    // half-typed name alone. The other fields follow at the next Update.
    if (id != m_army) {
        if (CEditBox* box = NameBox()) {
            box->SetText(army ? army->GetName() : std::string());
            box->UpdateDisplayText();
        }
    }
    m_army = id;
}

// Scales the army's average morale against its owner's land morale to a frame from 0 to 100.
// Without a valid owner the maximum counts as 1.
int32_t CUnitView::MoraleFrame(const CUnit& army) {
    CFixedPoint average;
    army.GetAverageMorale(average);
    const CCharacter* owner = army.GetOwner();
    CFixedPoint land = IsValidCharacter(owner) ? owner->GetLandMorale() : CFixedPoint(1);
    // Morale above the maximum raises the maximum to match, so the bar reads full at 100 instead
    // of overshooting.
    if (average > land) land = average;
    // Keeps the division below from dividing by zero.
    if (land <= CFixedPoint()) return 0;
    // floor(100 m / M + 0.5) in thousandths, 64 bits for the product.
    const int64_t frame =
        (static_cast<int64_t>(average.GetRaw()) * 100 * 2 + land.GetRaw()) / (2 * land.GetRaw());
    return static_cast<int32_t>(std::clamp<int64_t>(frame, 0, 100));
}

void CUnitView::Update() {
    CFixedWindow* window = GetWindow();
    CUnit* army = GetArmy();
    // Without a window or an army nothing is refreshed, and a pending army further down is not
    // handled either.
    if (!window || !army) return;
    if (!m_leaderDrawn || army->GetLeader() != m_leaderShown) UpdateLeaderPortrait();
    SetText(window, "unitstrength", IntToString(army->GetMen()));
    CFixedPoint attrition;
    army->GetAttritionLevel(attrition);
    SetText(window, "unitattrition", IntToString(attrition.ToInt()) + "%");
    std::string leader;
    if (army->HasLeader())
        GetCharacterFullName(army->GetLeader(), leader);
    else
        leader = LocalizeKey("NO_LEADER");
    SetText(window, "unitleader", leader);
    SetFrame(window, "unit_morale", MoraleFrame(*army));
    const CProvince* location = army->GetLocation();
    std::string place = location ? location->GetName() : std::string();
    // A moving army shows both places, its location first and then its destination after the move
    // marker.
    if (army->IsMoving()) {
        if (const CProvince* destination = army->GetDestination())
            place += "\xA3move " + destination->GetName();
    }
    SetText(window, "unitlocation", place);
    SetText(window, "subunit_amount", IntToString(army->GetRegimentCount()));
    // An army in combat or in retreat can be neither disbanded nor split, so all three buttons
    // depend on this.
    const bool busy = army->IsInCombat() || army->IsRetreating();
    SetButtonEnabled(Button(window, "disbandbutton"), !busy);
    SetButtonEnabled(Button(window, "disbandbutton_levy"), !busy);
    // Splitting also needs this to be the only selected army and at least two regiments, so that
    // one can stay behind; with a single regiment the button is disabled.
    SetButtonEnabled(Button(window, "newunitbutton"),
                     !busy && m_screen.GetSelectionCount() == 1 && army->GetRegimentCount() > 1);
    // As long as the pending id finds no army it is kept and tried again at the next update. Once
    // it does, the id is cleared before the selection changes, so the army is selected and the
    // reorganisation window opened only once.
    if (CUnit* pending = ResolveArmy(m_pendingArmy)) {
        m_pendingArmy = CId();
        m_screen.Select(pending);
        m_screen.OpenReorgWindow();
    }
}

void CUnitView::OnNewArmy(CGuiElement* /*element*/) {
    const CUnit* army = GetArmy();
    // While a new army is still pending, further clicks post no second command.
    if (!army || !m_pendingArmy.IsNull()) return;
    const CProvince* location = army->GetLocation();
    if (!location) return;
    // The army is not created here; the command is posted, and Update picks the new army up
    // through m_pendingArmy.
    m_screen.PostCommand(new CCreateUnitCommand(army->GetOwner(), location->GetId(), 0, {}));
}

void CUnitView::OnNameEntered() {
    // The check on NameBox() matters when there is no box: with nothing focused, both sides of the
    // comparison would be null and count as equal.
    if (CGui* gui = m_screen.GetGui(); gui && NameBox() && gui->GetFocus() == NameBox())
        gui->SetFocus(nullptr);
    CommitName();
}

// Shared by Return and by the panel's destruction. The name is trimmed first, and an empty or
// unchanged one posts nothing, so calling this again after the rename has taken effect is
// harmless. The army itself is not touched here, only the command posted.
void CUnitView::CommitName() {
    const CUnit* army = GetArmy();
    const CEditBox* box = NameBox();
    if (!army || !box) return;
    const std::string name = TrimWhitespace(box->GetText());
    if (name.empty() || name == army->GetName()) return;
    m_screen.PostCommand(new CRenameUnitCommand(army, name));
}

void CUnitView::OnDisband(CGuiElement* /*element*/) {
    if (CUnit* army = GetArmy()) m_screen.AddPopup(new CDisbandUnitDialog(m_screen, army, false));
}

void CUnitView::OnDisbandLevy(CGuiElement* /*element*/) {
    if (CUnit* army = GetArmy()) m_screen.AddPopup(new CDisbandUnitDialog(m_screen, army, true));
}

void CUnitView::OnRemoveFromSelection(CGuiElement* /*element*/) {
    // The change is queued because the click comes from a button of this very panel, which goes
    // when its army leaves the selection.
    if (CUnit* army = GetArmy()) m_screen.QueueDeselect(army);
}

void CUnitView::OnKeepOnlySelected(CGuiElement* /*element*/) {
    if (CUnit* army = GetArmy()) m_screen.QueueSelect(army);
}

void CUnitView::OnLocationPressed(CGuiElement* /*element*/) {
    const CUnit* army = GetArmy();
    // An army without a location leaves the camera where it is.
    if (army && army->GetLocation()) m_screen.GetHost().CenterMapOnProvince(army->GetLocation()->GetId());
}

CTooltip CUnitView::GetTooltip(const CGuiElement* element) const {
    CTooltip tooltip;
    if (!element) return tooltip;
    const std::string name = element->GetName();
    const CUnit* army = GetArmy();
    const struct {
        const char* element;
        const char* title;
        const char* text;
    } BUTTONS[] = {
        {"newunitbutton", "NEW_UNIT", "NEW_UNIT_DRO"},
        {"disbandbutton", "DISBAND_UNIT", "DISBAND_UNIT_DRO"},
        {"disbandbutton_levy", "DISBAND_LEVY", "DISBAND_LEVY_DRO"},
    };
    // The button tooltips need no army, so they are answered before the army is checked; the
    // remaining names read its values.
    for (const auto& button : BUTTONS) {
        if (name == button.element) {
            tooltip.GetTitle() = LocalizeKey(button.title);
            tooltip.GetText() = LocalizeKey(button.text);
            return tooltip;
        }
    }
    if (!army) return tooltip;
    if (name == "unitstrength") {
        static const char* const CATEGORIES[] = {"INFANTRY", "CAVALRY", "ARQUEBUSIERS"};
        // Adds one line per category to the title; the order of the names must match the category
        // indices 0 to 2.
        for (int32_t category = 0; category < 3; ++category) {
            CFixedPoint total;
            army->GetTotal(total, category);
            tooltip.GetTitle() += LocalizeKey(CATEGORIES[category]) + ": " + FormatTroopCount(total) + "\n";
        }
    } else if (name == "unitattrition") {
        tooltip.GetTitle() = LocalizeKey("ATTRITION_INSTANT");
        tooltip.GetText() = army->GetAttritionTooltip();
    } else if (name == "subunit_amount") {
        tooltip.GetTitle() =
            LocalizeKeyWithArgs("SUBUNIT_AMOUNT", "SUBUNITS", IntToString(army->GetRegimentCount()), "", "");
    } else if (name == "unit_morale") {
        CFixedPoint average;
        army->GetAverageMorale(average);
        const CCharacter* owner = army->GetOwner();
        // Unlike MoraleFrame, the maximum is not raised to the average here, so the text can show
        // an average above it.
        const CFixedPoint land = IsValidCharacter(owner) ? owner->GetLandMorale() : CFixedPoint(1);
        const CFixedPoint ratio = land > CFixedPoint() ? average / land : CFixedPoint(1);
        // The red test is relative and comes first, the yellow one is absolute. Average 0.900 of
        // 3.000 is a ratio of 0.300 and red; 0.900 of 2.000 is 0.450 and yellow; 1.200 of 3.000 is
        // green.
        const char* colour = ratio <= CFixedPoint::FromRaw(330) ? "\xA7R"
                             : average < CFixedPoint(1)         ? "\xA7Y"
                                                                : "\xA7G";
        tooltip.GetTitle() =
            LocalizeKey("MORALE") + ": " + colour + TwoDecimals(average) + "\xA7W/" + TwoDecimals(land);
        if (const CCharacter* player = m_screen.GetPlayerCharacter(); IsValidCharacter(player))
            player->GetLandMorale(&tooltip.GetText());
    } else if (name == "unit_leader_portrait") {
        // The leader is used only after HasLeader; an army without one gives an empty tooltip.
        if (army->HasLeader()) army->GetLeader()->GetTooltip(tooltip);
    }
    return tooltip;
}

// ---- The regiment list ----

CSingleUnitPanel::CSingleUnitPanel(CGameIdler& screen)
    : m_reload(GuiSourceFileOf(screen, WINDOW_TYPE), *this), m_screen(screen) {
    CreateWindow();
}

CSingleUnitPanel::~CSingleUnitPanel() {
    if (CFixedWindow* window = GetWindow()) window->Close();
}

CFixedWindow* CSingleUnitPanel::GetWindow() const { return LiveWindow(m_screen, m_window); }

void CSingleUnitPanel::CreateWindow() {
    CGui* gui = m_screen.GetGui();
    m_window = gui && gui->GetType(WINDOW_TYPE) ? gui->CreateTopWindow(WINDOW_TYPE) : nullptr;
    // The entries belonged to the previous window's list, so their pointers are dropped with it.
    // The new window stays hidden until Rebuild shows it.
    m_entries.clear();
    if (m_window) m_window->Hide();
}

bool CSingleUnitPanel::OnGuiReload() {
    Hide();
    if (CFixedWindow* window = GetWindow()) window->Close();
    m_window = nullptr;
    CreateWindow();
    return m_window != nullptr;
}

// Only the id is stored; the list keeps its present entries until Rebuild runs.
void CSingleUnitPanel::SetArmy(CUnit* army) { m_army = army ? army->GetId() : CId(); }

CUnit* CSingleUnitPanel::GetArmy() const { return ResolveArmy(m_army); }

void CSingleUnitPanel::Hide() {
    if (CFixedWindow* window = GetWindow()) window->Hide();
}

bool CSingleUnitPanel::IsShown() const {
    const CFixedWindow* window = GetWindow();
    return window && window->IsShown();
}

// Empties the list and fills it again with one entry per group of regiments of the same origin,
// then shows the window and brings it to the front. It does so without an army too, leaving the
// list empty.
void CSingleUnitPanel::Rebuild() {
    CFixedWindow* window = GetWindow();
    if (!window) return;
    ++m_rebuilds;
    CListBoxElement* list = viewelements::List(window, "subunitlist");
    // The list and m_entries refer to the same entries, so both are emptied together; a pointer
    // left in m_entries would outlive its entry.
    if (list) list->Clear();
    m_entries.clear();
    window->Show();
    const CUnit* army = GetArmy();
    // Remembered so that Update can notice regiments joining or leaving by comparing counts.
    m_regimentCount = army ? army->GetRegimentCount() : 0;
    m_dirty = false;
    if (army) {
        for (const std::vector<CSubUnit*>& regiments : GroupRegimentsByOrigin(*army)) {
            // The first regiment opens the entry and the loop below starts at 1 to add the rest;
            // front() relies on no group being empty.
            auto* entry = new CSubUnitEntry(m_screen, regiments.front());
            for (size_t i = 1; i < regiments.size(); ++i) entry->GetGroup().Add(regiments[i]);
            m_entries.push_back(entry);
            // An entry given to the list is not deleted here. Without a list nobody would take it,
            // so it is deleted at once, and the pointers collected so far are cleared after the
            // loop.
            if (list)
                list->AddItem(entry, false);
            else
                delete entry;
        }
        if (!list) m_entries.clear();
    }
    // The layout is worked out once for all entries, and they are updated only now because their
    // groups were completed after construction.
    if (list) list->Relayout();
    for (CSubUnitEntry* entry : m_entries) entry->Update();
    window->BringToFront();
}

void CSingleUnitPanel::Update() {
    const CUnit* army = GetArmy();
    // A change in the number of regiments, say from 5 to 7, rebuilds the list by itself. One that
    // keeps the number, such as swapping one regiment for another, is noticed only through
    // m_dirty.
    if (m_dirty || (army && army->GetRegimentCount() != m_regimentCount)) {
        Hide();
        Rebuild();
    }
    for (CSubUnitEntry* entry : m_entries) entry->Update();
}

CTooltip CSingleUnitPanel::GetTooltip(const CGuiElement* element) const {
    for (const CSubUnitEntry* entry : m_entries) {
        // The first entry containing the element answers, and its group chooses the tooltip by the
        // element's name. Elsewhere in the window the tooltip is empty.
        if (element && entry->Contains(element)) return entry->GetGroup().GetTooltip(element->GetName());
    }
    return CTooltip();
}
