// CBuildView: the building picker, its entries, the reasons it gives and the order's confirmation.
#include "source/ingame/buildview.h"

#include <cstdio>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guitype.h"
#include "brennagardlib/gui/listboxelement.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/character.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/panelchildren.h"
#include "source/map/building.h"
#include "source/map/buildingcommands.h"
#include "source/map/buildingdatabase.h"
#include "source/map/construction.h"
#include "source/map/province.h"
#include "source/map/settlement.h"

using namespace panelchildren;

namespace {

// The currency sign of the game's code page.
const char CURRENCY[] = "\xA4";

// The first building of the list that is missing from the holding (null: none).
const CBuilding* FirstMissing(const CSettlement& settlement, const std::vector<CBuilding*>& buildings) {
    // All the prerequisites must stand, so the first one not found is enough to refuse. An empty
    // list returns null, which GetBuildChoice reads as nothing missing.
    for (const CBuilding* needed : buildings) {
        if (!settlement.HasBuilding(needed)) return needed;
    }
    return nullptr;
}

// The first building of the list that the holding has (null: none).
const CBuilding* FirstPresent(const CSettlement& settlement, const std::vector<CBuilding*>& buildings) {
    // Here a single match is enough: one standing rival blocks the building, and the first in list
    // order is the one the tooltip names.
    for (const CBuilding* present : buildings) {
        if (settlement.HasBuilding(present)) return present;
    }
    return nullptr;
}

}  // namespace

// The tests form one chain and the first that applies gives the reason, so their order decides
// what the player reads: a building that already stands and is also too dear reports
// ALREADY_BUILT, not CANNOT_AFFORD. Entry buttons, tooltips and the confirmation all ask this
// function, which keeps them in agreement.
SBuildChoice GetBuildChoice(const CSettlement& settlement, const CBuilding& building,
                            const CCharacter* player, bool western) {
    SBuildChoice choice;
    const CProvince* province = settlement.GetProvince();
    // Technology 0 may be built anywhere; from 1 upwards the province must be western.
    if (building.GetTechnology() >= 1 && !western) {
        choice.reason = LocalizeKey("NOT_BEFORE_PORUGESE");
    } else if (province && province->IsConstructing()) {
        // The province is what is tested for work under way, but the construction is read from
        // this holding, so it can be null here. The cast is made only after
        // IsSettlementConstruction has confirmed the type; otherwise work stays null and the
        // message gets an empty building name.
        const CConstruction* running = settlement.GetConstruction();
        const auto* work = running && running->IsSettlementConstruction()
                               ? static_cast<const CSettlementConstruction*>(running)
                               : nullptr;
        choice.reason =
            work && work->IsTradePost()
                ? LocalizeKey("EXT_TP_EXPLANATION")
                : LocalizeKeyWithArgs("ALREADY_CONSTRUCTION_IN_PROVINCE", "BUILDING",
                                      work ? work->GetBuilding()->GetName() : std::string(), "", "");
    } else if (settlement.HasBuilding(&building)) {
        choice.reason = LocalizeKey("ALREADY_BUILT");
    } else if (const CBuilding* missing = FirstMissing(settlement, building.GetPrerequisites())) {
        // The picker greys out a building whose prerequisite is missing or whose rival stands: the
        // tooltip says which, rather than inviting a click that does nothing.
        choice.reason = LocalizeKeyWithArgs("BUILDING_NEEDS", "NEEDS", missing->GetName(), "", "");
    } else if (const CBuilding* rival = FirstPresent(settlement, building.GetExclusions())) {
        choice.reason = LocalizeKeyWithArgs("BUILDING_EXCLUDED_BY", "BUILDING", rival->GetName(), "", "");
    } else if (player && player->IsValid() && player->GetWealth() >= building.GetBuildCost()) {
        // The only branch that sets possible. Wealth equal to the cost is enough, while a null or
        // invalid player falls through to CANNOT_AFFORD.
        choice.possible = true;
        choice.reason = LocalizeKey("BUILDING_CLICK");
    } else {
        choice.reason = LocalizeKey("CANNOT_AFFORD");
    }
    return choice;
}

// ---- CBuildBuildingEntry ----

CBuildBuildingEntry::CBuildBuildingEntry(CBuildView& picker, CGameIdler& screen, CBuilding* building)
    : CGuiEntry(screen.GetGui(), CBuildView::ENTRY_TYPE),
      m_callback(this,
                 [] {
                     CMemberCallback<CBuildBuildingEntry>::Handlers handlers;
                     handlers.onClick = &CBuildBuildingEntry::OnClicked;
                     return handlers;
                 }()),
      m_building(building),
      m_picker(picker) {
    CFixedWindow* window = GetWindow();
    // Without a window there is nothing to fill; the entry still knows its building and picker.
    if (!window) return;
    // Picture and label background share one callback, so a click on either asks for the building.
    // The destructor and UpdateState go through the same two names; a button added here must be
    // added there too.
    for (const char* name : {"building", "label_bg"}) {
        if (CWindowButton* button = Button(window, name)) button->AddCallback(&m_callback);
    }
    SetText(window, "name", building->GetName());
    SetText(window, "cost", FixedToStringDecimals(building->GetBuildCost(), 1) + " " + CURRENCY);
    SetText(window, "buildtime", std::to_string(building->GetBuildTime()) + " " + LocalizeKey("DAYS"));
    // The colour code is split into two literals because b is a hexadecimal digit: written
    // together, the escape would take it in as part of the number.
    SetText(window, "description",
            building->GetTooltip(2,
                                 "\xA7"
                                 "b",
                                 ", "));
    SetBuildingSprite(screen.GetGraphics(), window->FindChild("building"), "GFX_" + building->GetKey());
}

CBuildBuildingEntry::~CBuildBuildingEntry() {
    // The callback is a member of this entry, so the buttons must let go of it before the entry's
    // members are destroyed.
    if (CFixedWindow* window = GetWindow()) {
        for (const char* name : {"building", "label_bg"}) {
            if (CWindowButton* button = Button(window, name)) button->RemoveCallback(&m_callback);
        }
    }
}

void CBuildBuildingEntry::UpdateState() {
    // The answer is asked of the picker each time and not stored, so the buttons follow changes in
    // wealth, construction and buildings at the next update.
    const bool possible = m_picker.CanBuild(*m_building);
    for (const char* name : {"building", "label_bg"}) SetEnabled(Button(GetWindow(), name), possible);
}

// The click is not taken as proof that the order is possible: TryBuild tests again, since the
// buttons show only the state of the last update.
void CBuildBuildingEntry::OnClicked(CGuiElement* /*element*/) { m_picker.TryBuild(m_building); }

// ---- CConfirmBuildDialog ----

CConfirmBuildDialog::CConfirmBuildDialog(CGameIdler& screen, CBuilding* building, CSettlement* settlement,
                                         CBuildView* picker)
    : CDialog(screen, "DefaultConfirm"), m_building(building), m_settlement(settlement), m_picker(picker) {
    SetTitle(LocalizeKey("CONFIRMBUILDTITLE"));
    const CProvince* province = settlement->GetProvince();
    char cost[48];
    // The raw value counts thousandths, so 150500 is written as 150.50 followed by the currency
    // sign. The list entry shows the same cost with one decimal only.
    std::snprintf(cost, sizeof(cost), "%.2f%s",
                  static_cast<double>(static_cast<float>(building->GetBuildCost().GetRaw()) / 1000.0f),
                  CURRENCY);
    // The SETTLEMENT argument receives the name of the province, or an empty text when the holding
    // has none. Cost and days follow on a second line.
    SetDescription(
        LocalizeKeyWithArgs("CONFIRMBUILDTEXTLEDGER", "BUILDING", building->GetName(), "SETTLEMENT",
                            province ? province->GetName() : std::string()) +
        "\n" +
        LocalizeKeyWithArgs("COST_DAYS", "AMOUNT", cost, "TIME", std::to_string(building->GetBuildTime())));
}

// After an answer the flag has been released already, and it must not be released again here: by
// then the picker may have a newer question open that holds it.
CConfirmBuildDialog::~CConfirmBuildDialog() {
    // A question dropped without an answer (withdrawn, or the screen going) frees the picker's clicks.
    if (m_picker && !IsDone()) m_picker->SetConfirming(false);
}

void CConfirmBuildDialog::OnAgree() {
    // Agreeing only posts the order; the holding changes when the command runs. The picker is
    // released and hidden at once, without waiting for that.
    GetIdler().PostCommand(new CConstructBuildingCommand(m_building, m_settlement));
    if (m_picker) {
        m_picker->SetConfirming(false);
        m_picker->Hide();
    }
    SetDone();
}

void CConfirmBuildDialog::OnDecline() {
    // Declining leaves the picker open, so another building can be chosen straight away.
    if (m_picker) m_picker->SetConfirming(false);
    SetDone();
}

bool CConfirmBuildDialog::IsValid() {
    // The order is asked again of the world every frame: a question about an order that can no longer
    // be given goes (its answer would only be refused when the command runs).
    const CProvince* province = m_settlement->GetProvince();
    // The province is tested first because the western test dereferences it; a holding without a
    // province makes the question invalid.
    return province && GetBuildChoice(*m_settlement, *m_building, GetIdler().GetPlayerCharacter(),
                                      GetIdler().IsProvinceWestern(*province))
                           .possible;
}

// ---- CBuildView ----

CBuildView::CBuildView(CGameIdler& screen, CProvince* firstProvince)
    : CReloadableGui(ReloadFileOf(screen.GetGui(), WINDOW_TYPE)),
      m_province(firstProvince),
      m_cancelCallback(this,
                       [] {
                           CMemberCallback<CBuildView>::Handlers handlers;
                           handlers.onClick = &CBuildView::OnCancel;
                           return handlers;
                       }()),
      m_screen(screen) {
    // Called from the body because it registers m_cancelCallback and reads m_screen, which must
    // both be initialised by then.
    BuildWindow();
}

CBuildView::~CBuildView() {
    // The entries must go before the window, since the list box that deletes them is reached
    // through m_window.
    ClearEntries();
    DestroyWindow();
}

void CBuildView::BuildWindow() {
    CGui* gui = m_screen.GetGui();
    // A missing GUI or window type leaves m_window null. That is an accepted state, which Show,
    // Hide and the clearing methods test for.
    m_window = gui && gui->GetType(WINDOW_TYPE) ? gui->CreateTopWindow(WINDOW_TYPE) : nullptr;
    if (!m_window) return;
    if (CWindowButton* cancel = Button(m_window, "cancel_button")) cancel->AddCallback(&m_cancelCallback);
    // A new window starts hidden, in step with m_shown, until Show is called.
    m_window->Hide();
}

void CBuildView::DestroyWindow() {
    if (!m_window) return;
    // The callback belongs to the view, not the window, so it is taken off before the window
    // closes.
    if (CWindowButton* cancel = Button(m_window, "cancel_button")) cancel->RemoveCallback(&m_cancelCallback);
    m_window->Hide();
    m_window->Close();
    // Cleared so that a second call returns at once and BuildWindow can start afresh.
    m_window = nullptr;
}

void CBuildView::ClearEntries() {
    // The list box owns the entries and deletes them.
    if (CListBoxElement* list = m_window ? m_window->GetListBox("building_list") : nullptr) list->Clear();
    // These pointers are only borrowed from the list box; once it has deleted the entries they
    // must be dropped, or Update and the tooltips would follow dead pointers.
    m_entries.clear();
}

bool CBuildView::Rebuild() {
    // Hiding also clears m_shown. Without that, OpenForSettlement would take the same holding as
    // already on show and leave the new window empty.
    Hide();
    ClearEntries();
    DestroyWindow();
    BuildWindow();
    return m_window != nullptr;
}

void CBuildView::Update() {
    for (CBuildBuildingEntry* entry : m_entries) entry->UpdateState();
}

void CBuildView::Show() {
    // The flag records the wish to be shown and is set even without a window, so IsShown does not
    // prove that a window exists.
    m_shown = true;
    if (!m_window) return;
    m_window->Show();
    m_window->BringToFront();
}

void CBuildView::Hide() {
    m_shown = false;
    if (m_window) m_window->Hide();
}

void CBuildView::OnCancel(CGuiElement* /*element*/) { Hide(); }

void CBuildView::OpenForSettlement(CSettlement* settlement, int32_t holdingType) {
    if (!settlement || !settlement->GetProvince()) return;
    // Asking again for the holding on show keeps the present list and its entries. After a Hide
    // the same holding is listed anew.
    if (m_shown && settlement == m_settlement) return;
    // Holding and province are set before any entry is made, because CanBuild reads both when
    // Update runs below.
    m_settlement = settlement;
    m_province = settlement->GetProvince();
    SetText(m_window, "settlement_label", m_province->GetName());
    ClearEntries();
    CListBoxElement* list = m_window ? m_window->GetListBox("building_list") : nullptr;
    // Any type other than the trade post falls back to the temple list.
    const std::vector<CBuilding*>& buildings = CBuildingDatabase::GetInstance()->GetBuildingsOfHoldingType(
        holdingType == HOLDING_TRADE_POST ? HOLDING_TRADE_POST : HOLDING_TEMPLE);
    for (CBuilding* building : buildings) {
        // Buildings that stand are left out when the list is made, so ALREADY_BUILT can appear
        // only for one raised while the list is open.
        if (settlement->HasBuilding(building)) continue;
        auto* entry = new CBuildBuildingEntry(*this, m_screen, building);
        m_entries.push_back(entry);
        if (list) {
            list->AddItem(entry, false);
        } else {
            // Without a list box nothing would own it.
            m_entries.pop_back();
            delete entry;
        }
    }
    // One layout pass once all entries are in, then the button states, and only then the window,
    // so that it first appears with the right buttons enabled.
    if (list) list->Relayout();
    Update();
    Show();
}

bool CBuildView::CanBuild(const CBuilding& building) const {
    // Before a holding has been opened both pointers may be null, and then nothing can be built.
    return m_settlement && m_province &&
           GetBuildChoice(*m_settlement, building, m_screen.GetPlayerCharacter(),
                          m_screen.IsProvinceWestern(*m_province))
               .possible;
}

void CBuildView::TryBuild(CBuilding* building) {
    // The flag allows one question at a time: further clicks do nothing until the dialog is
    // answered or destroyed.
    if (m_confirming || !building || !CanBuild(*building)) return;
    m_confirming = true;
    // The dialog receives the holding as it is now and keeps it, so opening the picker for another
    // holding does not redirect a pending order.
    m_screen.AddPopup(new CConfirmBuildDialog(m_screen, building, m_settlement, this));
}

bool CBuildView::ContainsElement(const CGuiElement* element) const {
    if (!element || !m_window) return false;
    if (m_window->Contains(element)) return true;
    for (const CBuildBuildingEntry* entry : m_entries) {
        if (entry->Contains(element)) return true;
    }
    return false;
}

CTooltip CBuildView::GetTooltip(const CGuiElement* element) const {
    CTooltip tooltip;
    if (!m_settlement || !element) return tooltip;
    for (const CBuildBuildingEntry* entry : m_entries) {
        if (!entry->Contains(element)) continue;
        const CBuilding& building = *entry->GetBuilding();
        // The reason is worked out afresh on each request, so the tooltip can already give a new
        // reason before the button state is updated. Without a province the building is judged as
        // outside the west.
        tooltip.GetTitle() = GetBuildChoice(*m_settlement, building, m_screen.GetPlayerCharacter(),
                                            m_province && m_screen.IsProvinceWestern(*m_province))
                                 .reason;
        // The description's key is the building's own key with _desc added.
        tooltip.GetText() = LocalizeKey(building.GetKey() + "_desc");
        break;
    }
    return tooltip;
}
