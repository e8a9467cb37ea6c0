// CGameIdler's HUD panels: the outliner made at the game's start, its frame and its top-bar button; the
// unit list window of a selection of several armies and its merge button.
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
#include "source/ingame/alertmanager.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/outliner.h"
#include "source/ingame/viewelements.h"
#include "source/map/selectable.h"
#include "source/military/unit.h"
#include "source/military/unitcommands.h"
#include "source/military/unitlist.h"

namespace {

const char* const UNIT_LIST_WINDOW = "multi_unitpanel";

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

void CGameIdler::CreateHudPanels() {
    m_outliner.reset();
    m_alerts.reset();
    if (m_unitList) m_unitList->Close();
    m_unitList = nullptr;
    CGui* gui = GetGui();
    if (!gui) return;
    m_outliner = std::make_unique<COutliner>(*this);
    m_outliner->Build();
    int32_t width = 0, height = 0;
    if (CGraphics* graphics = GetGraphics()) graphics->GetResolution(width, height);
    m_alerts = std::make_unique<CAlertManager>(*this, gui, width);
    if (gui->GetType(UNIT_LIST_WINDOW)) {
        m_unitList = gui->CreateTopWindow(UNIT_LIST_WINDOW);
        if (m_unitList) {
            m_unitList->Hide();
            if (CWindowButton* merge = m_unitList->GetButton("mergebutton"))
                merge->AddCallback(&m_mergeCallback);
        }
    }
}

void CGameIdler::UpdateHudPanels() {
    if (m_outliner) m_outliner->Update();
    if (m_alerts) m_alerts->Update();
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
        viewelements::SetText(m_unitList, "desc", FormatUnitListText(units));
    }
    CList<CUnit*> list;
    for (CUnit* unit : units) list.AddTail(unit);
    const bool canMerge = CUnitList(list).CanMerge();
    SetButtonEnabled(m_unitList, "mergebutton", canMerge);
    SetButtonEnabled(m_unitList, "reorganizebutton", canMerge && m_selection.GetCount() == 2);
}

std::vector<CUnit*> CGameIdler::ChooseMergeList(const std::vector<CUnit*>& selected) {
    CUnit* target = CUnit::GetPlaceholderUnit();
    for (CUnit* unit : selected) {
        if (!unit) continue;
        const bool stronger = MartialOf(unit) > MartialOf(target) && unit->IsSieging() == target->IsSieging();
        if (stronger || (unit->IsSieging() && !target->IsSieging())) target = unit;
    }
    std::vector<CUnit*> list;
    if (target && target->IsValid()) list.push_back(target);
    for (CUnit* unit : selected) {
        if (unit && unit != target && unit->IsValid()) list.push_back(unit);
    }
    return list;
}

void CGameIdler::OnMergeButton() {
    const std::vector<CUnit*> list = ChooseMergeList(GetSelectedUnits());
    if (list.size() < 2) return;
    PostCommand(new CMergeUnitsCommand(list));
    m_host.PlayInterfaceSound("mergearmynavy");
}
