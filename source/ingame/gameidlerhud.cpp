// CGameIdler's HUD panels: the outliner made at the game's start, its frame and its top-bar button; the
// alert row and the row of offers waiting for the player's answer; the unit list window of a selection
// of several armies and its merge button.
#include <string>
#include <vector>

#include "brennagardlib/core/list.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/attributes.h"
#include "source/characters/character.h"
#include "source/characters/characterinteraction.h"
#include "source/characters/incomingaction.h"
#include "source/ingame/alertmanager.h"
#include "source/ingame/diploicons.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/outliner.h"
#include "source/ingame/viewelements.h"
#include "source/map/selectable.h"
#include "source/military/unit.h"
#include "source/military/unitcommands.h"
#include "source/military/unitlist.h"

namespace {

// Builds the panels over the map and keeps them current. CreateHudPanels comes first; the other
// methods test the pointers it sets and do without a panel that is not there. On each update the
// offers waiting with the player are turned into dialogs and handed to the icon row. The unit list
// follows the selection instead: it shows from two armies up, and its merge button posts a single
// command for the armies in the order ChooseMergeList gives them.
const char* const UNIT_LIST_WINDOW = "multi_unitpanel";
const char* const OFFER_ROW_WINDOW = "diplomessageicons_window";

// The merge strength of an army: its owner's martial skill, never below 0.
int32_t MartialOf(const CUnit* unit) {
    const CCharacter* owner = unit ? unit->GetOwner() : nullptr;
    if (!IsValidCharacter(owner)) return 0;
    return std::max(0, owner->GetEffectiveAttribute(CAttributes::MARTIAL));
}

void SetButtonEnabled(CFixedWindow* window, const char* name, bool enabled) {
    if (CWindowButton* button = window ? window->GetButton(name) : nullptr)
        enabled ? button->Enable() : button->Disable();
}

}  // namespace

// Starts over on each call. The old panels are dropped before the GUI is looked up, so without a
// GUI all of them stay null.
void CGameIdler::CreateHudPanels() {
    m_outliner.reset();
    m_alerts.reset();
    m_offerIcons.reset();
    if (m_unitList) m_unitList->Close();
    m_unitList = nullptr;
    CGui* gui = GetGui();
    if (!gui) return;
    InstallOfferDialogMaker();
    m_outliner = std::make_unique<COutliner>(*this);
    m_outliner->Build();
    int32_t width = 0, height = 0;
    // Falls back to the GUI's own graphics; with neither, the width handed to both rows stays 0.
    CGraphics* graphics = GetGraphics() ? GetGraphics() : gui->GetGraphics();
    if (graphics) graphics->GetResolution(width, height);
    m_alerts = std::make_unique<CAlertManager>(*this, gui, width);
    // The row object is made even when its window is null, so ShowWaitingOffers still finds one to
    // hand its offers to.
    CFixedWindow* offers = gui->GetType(OFFER_ROW_WINDOW) ? gui->CreateTopWindow(OFFER_ROW_WINDOW) : nullptr;
    m_offerIcons = std::make_unique<CDiploMessageIcons>(*this, offers, width, GetClockSeconds());
    SetTooltipOwner(CDiploMessageIcons::SCOPE, [this](const CGuiElement* element) {
        // Looked up when the tooltip is asked for, because the row may have been reset since this
        // function was registered.
        return m_offerIcons ? m_offerIcons->GetTooltip(element) : CTooltip();
    });
    SetTooltipOwner(CDiploOfferDialog::SCOPE, [this](const CGuiElement* element) {
        // Offer dialogs share one scope, so the open popups are searched for the dialog that
        // contains the element.
        for (CPopup* popup : m_popups) {
            auto* dialog = dynamic_cast<CDiploOfferDialog*>(popup);
            if (dialog && dialog->ContainsElement(element)) return dialog->GetTooltip(nullptr);
        }
        return CTooltip();
    });
    if (gui->GetType(UNIT_LIST_WINDOW)) {
        m_unitList = gui->CreateTopWindow(UNIT_LIST_WINDOW);
        if (m_unitList) {
            // Stays hidden until UpdateSelectionPanels finds at least two armies.
            m_unitList->Hide();
            if (CWindowButton* merge = m_unitList->GetButton("mergebutton"))
                merge->AddCallback(&m_mergeCallback);
        }
    }
}

void CGameIdler::UpdateHudPanels() {
    if (m_outliner) m_outliner->Update();
    if (m_alerts) m_alerts->Update();
    // Comes before the row's own update, so that an offer added now is already part of it.
    ShowWaitingOffers();
    if (m_offerIcons) m_offerIcons->Update(GetClockSeconds());
}

void CGameIdler::ShowWaitingOffers() {
    // Without the row nothing is marked shown: the offers wait for a screen that can show them.
    if (!m_offerIcons) return;
    CCharacter* player = GetPlayerCharacter();
    if (!IsValidCharacter(player)) return;
    // Collected first: a dialog made for one offer must not see the queue change under the walk.
    std::vector<std::pair<CCharacterInteraction*, CDate>> waiting;
    for (const auto& record : player->GetIncomingActions()) {
        CCharacterInteraction* offer = record ? record->GetInteraction() : nullptr;
        // Skipping offers that have a window keeps an offer from getting another dialog on every
        // update.
        if (offer && !offer->HasWindow()) waiting.emplace_back(offer, record->GetAdded());
    }
    for (const auto& entry : waiting) {
        if (CDiploOfferDialog* dialog = entry.first->CreateDialog(*this))
            ShowInteractionPopup(dialog, entry.second);
    }
}

// Owns the dialog from the first line on, so it is destroyed, not leaked, when there is no row to
// take it.
void CGameIdler::ShowInteractionPopup(CDiploOfferDialog* dialog, CDate arrival) {
    std::unique_ptr<CDiploOfferDialog> owned(dialog);
    if (!owned || !m_offerIcons) return;
    m_host.PlayInterfaceSound("diplomatic_message");
    m_offerIcons->AddOffer(std::move(owned), arrival);
}

void CGameIdler::OnOutlinerButton(bool rightClick) {
    if (m_outliner) m_outliner->OnTopBarButton(rightClick);
}

std::vector<CUnit*> CGameIdler::GetSelectedUnits() const {
    std::vector<CUnit*> units;
    for (CSelectable* object : m_selection) {
        if (!object || object->GetSelectableKind() != CSelectable::KIND_ARMY) continue;
        if (auto* unit = dynamic_cast<CUnit*>(object)) units.push_back(unit);
    }
    return units;
}

int64_t CGameIdler::CountMen(const std::vector<CFixedPoint>& strengths) {
    // In 64 bits: the men of a great host do not fit 32.
    int64_t men = 0;
    // Each strength is cut to whole units before it is multiplied: two armies with a raw value of
    // 2500 count as 2 + 2 regiments, not 5.
    for (const CFixedPoint strength : strengths)
        men += static_cast<int64_t>(strength.GetRaw() / 1000) * NDefines::NMilitary::REGIMENT_SIZE;
    return men;
}

std::string CGameIdler::FormatUnitListText(const std::vector<CUnit*>& units) {
    std::vector<CFixedPoint> strengths;
    for (const CUnit* unit : units) strengths.push_back(unit->GetTotalStrength());
    return std::to_string(units.size()) + " " + LocalizeKey("ARMIES") + " / " +
           std::to_string(CountMen(strengths));
}

void CGameIdler::UpdateSelectionPanels() {
    if (!m_unitList) return;
    const std::vector<CUnit*> units = GetSelectedUnits();
    if (units.size() < 2) {
        // None or one: the army window's (or nothing's) place.
        if (m_unitList->IsShown()) m_unitList->Hide();
        return;
    }
    if (!m_unitList->IsShown()) {
        CloseProvinceView();
        m_unitList->Show();
        // In front of the message log it stands over, or its buttons would take no click.
        m_unitList->BringToFront();
        viewelements::SetText(m_unitList, "desc", FormatUnitListText(units));
    }
    CList<CUnit*> list;
    for (CUnit* unit : units) list.AddTail(unit);
    const bool canMerge = CUnitList(list).CanMerge();
    SetButtonEnabled(m_unitList, "mergebutton", canMerge);
    // GetCount covers the whole selection, not just armies. As at least two armies are selected
    // here, a count of 2 means exactly two armies and nothing else.
    SetButtonEnabled(m_unitList, "reorganizebutton", canMerge && m_selection.GetCount() == 2);
}

// Puts the leading army first and the other valid ones behind it in selection order, without
// repeating the leader.
std::vector<CUnit*> CGameIdler::ChooseMergeList(const std::vector<CUnit*>& selected) {
    CUnit* target = CUnit::GetPlaceholderUnit();
    for (CUnit* unit : selected) {
        if (!unit) continue;
        // A sieging army beats one that is not, whatever the martial skill; between two in the
        // same state the higher skill wins and a tie keeps the earlier one. From a leader with 12
        // and no siege, a sieging army with 5 takes over, then a sieging one with 9, and a later
        // 20 without a siege changes nothing.
        const bool stronger = MartialOf(unit) > MartialOf(target) && unit->IsSieging() == target->IsSieging();
        if (stronger || (unit->IsSieging() && !target->IsSieging())) target = unit;
    }
    std::vector<CUnit*> list;
    // The search starts from the placeholder unit, which is still the target when no army beat it,
    // so the target has to be valid to lead the list.
    if (target && target->IsValid()) list.push_back(target);
    for (CUnit* unit : selected) {
        if (unit && unit != target && unit->IsValid()) list.push_back(unit);
    }
    return list;
}

void CGameIdler::OnMergeButton() {
    const std::vector<CUnit*> list = ChooseMergeList(GetSelectedUnits());
    // Counted again here, because ChooseMergeList may have left out invalid units.
    if (list.size() < 2) return;
    PostCommand(new CMergeUnitsCommand(list));
    m_host.PlayInterfaceSound("mergearmynavy");
}
