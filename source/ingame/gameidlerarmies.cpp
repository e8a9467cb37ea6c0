// CGameIdler: the army panels of the selected armies, the regiment list and the reorganisation window.
#include <algorithm>
#include <memory>

#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/positiontype.h"
#include "source/characters/character.h"
#include "source/ingame/combatview.h"
#include "source/ingame/disbanddialogs.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/provinceview.h"
#include "source/ingame/reorgwindow.h"
#include "source/ingame/siegeview.h"
#include "source/ingame/unitview.h"
#include "source/map/province.h"
#include "source/military/combat.h"
#include "source/military/retinuecommands.h"
#include "source/military/unit.h"
#include "source/titles/landedtitle.h"

namespace {

// create_unit formed an army: the player's own goes to the panels of the screen that waits for it.
void OnArmyFormed(CUnit* army, void* context) {
    auto* screen = static_cast<CGameIdler*>(context);
    // Armies of other owners and a null army are ignored here. Only the id is handed on, so the
    // panels get no pointer to the new army from this call.
    if (screen && army && army->IsOwnedByLocalPlayer()) screen->SetPendingArmy(army->GetId());
}

void OnArmyGone(CUnit* army, void* context) {
    if (auto* screen = static_cast<CGameIdler*>(context)) screen->ForgetArmy(army);
}

// A missing gui, an unknown name or a type that is not a position gives 0, 0, so the layout adds
// nothing for that entry.
void PositionOf(const CGui* gui, const char* name, int32_t& x, int32_t& y) {
    const auto* type = gui ? dynamic_cast<const CPositionType*>(gui->GetType(name)) : nullptr;
    x = type ? type->GetX() : 0;
    y = type ? type->GetY() : 0;
}

}  // namespace

void CGameIdler::InstallArmyHandlers() {
    SetArmyGoneHandler(&OnArmyGone, this);
    SetArmyFormedHandler(&OnArmyFormed, this);
}

void CGameIdler::RemoveArmyHandlers() {
    // Each handler is cleared only while its context is still this screen. If another screen has
    // registered since, clearing it would leave that one without notice of its armies.
    if (GetArmyGoneContext() == this) SetArmyGoneHandler(nullptr, nullptr);
    if (GetArmyFormedContext() == this) SetArmyFormedHandler(nullptr, nullptr);
}

// Drops the army from the selection, the deselect queue, the pending selection and the control
// groups, so none of them keeps a pointer to a destroyed object. A null army changes nothing.
void CGameIdler::ForgetArmy(CUnit* army) {
    CSelectable* object = army;
    if (!object) return;
    // The list's own node goes without telling the army, which is half destroyed already. Its selected
    // flag is no guide: the world's deletion clears it first.
    static_cast<CList<CSelectable*>&>(m_selection).Remove(object);
    object->SetSelected(false);
    m_deselectQueue.erase(std::remove(m_deselectQueue.begin(), m_deselectQueue.end(), object),
                          m_deselectQueue.end());
    if (m_toSelect == object) m_toSelect = nullptr;
    // The other members of a group keep their order, and a group that becomes empty stays in
    // place.
    for (auto& group : m_groups) group.erase(std::remove(group.begin(), group.end(), object), group.end());
}

// The armies come back in selection order, which decides the panel each one gets and which two go
// first and second into the reorganisation window. Null entries and selected objects of other
// kinds are skipped.
std::vector<CUnit*> CGameIdler::GetSelectedArmies() const {
    std::vector<CUnit*> armies;
    for (CSelectable* object : m_selection) {
        if (object && object->GetSelectableKind() == CSelectable::KIND_ARMY) {
            if (auto* army = dynamic_cast<CUnit*>(object)) armies.push_back(army);
        }
    }
    return armies;
}

// The panel is made on first use and kept. Without a gui none can be made and the result is null,
// so callers must test it.
CSingleUnitPanel* CGameIdler::GetSingleUnitPanel() {
    if (!m_singleUnitPanel && GetGui()) {
        m_singleUnitPanel = std::make_unique<CSingleUnitPanel>(*this);
    }
    return m_singleUnitPanel.get();
}

CReorgWindow* CGameIdler::GetReorgWindow() {
    if (!m_reorgWindow && GetGui()) m_reorgWindow = std::make_unique<CReorgWindow>(*this);
    return m_reorgWindow.get();
}

bool CGameIdler::IsReorgWindowOpen() const { return m_reorgWindow && m_reorgWindow->IsOpen(); }

void CGameIdler::DestroyArmyWindows() {
    // Nothing the panels hold is committed while they go with the screen.
    const bool shuttingDown = m_shuttingDown;
    // The flag must be up before the first panel is destroyed, because the panels' destructors run
    // inside these calls.
    m_shuttingDown = true;
    m_armyPanels.clear();
    m_combatView.reset();
    m_siegeView.reset();
    m_singleUnitPanel.reset();
    m_reorgWindow.reset();
    // The earlier value is put back instead of false: if the whole screen was already shutting
    // down, it stays so.
    m_shuttingDown = shuttingDown;
}

void CGameIdler::OpenReorgWindow() {
    CReorgWindow* window = GetReorgWindow();
    const std::vector<CUnit*> armies = GetSelectedArmies();
    // The selection must be exactly two armies. Two armies and a province give a count of 3 with
    // two armies found, and the window does not open.
    if (!window || GetSelectionCount() != 2 || armies.size() != 2) return;
    window->SetArmies(armies[0], armies[1]);
    window->Open();
}

void CGameIdler::CloseReorgWindow() {
    if (m_reorgWindow && m_reorgWindow->IsOpen()) m_reorgWindow->Close();
}

void CGameIdler::SetPendingArmy(const CId& id) {
    for (const auto& panel : m_armyPanels) panel->SetPendingArmy(id);
}

void CGameIdler::OpenDisbandLeviesDialog() {
    // The dialog receives a list taken at this moment, so later changes to the selection do not
    // alter it.
    AddPopup(new CDisbandSelectedLeviesDialog(*this, GetSelectedArmies()));
}

void CGameIdler::UpdateArmyWindows() {
    // Another screen made and dropped meanwhile (a game loaded, a test's) must not leave this one deaf
    // to the armies that go: the screen that runs the frame is the one told.
    InstallArmyHandlers();
    const std::vector<CUnit*> armies = GetSelectedArmies();
    CSingleUnitPanel* single = GetSingleUnitPanel();
    if (armies.size() == 1) {
        if (single) {
            // The comparison needs the army shown until now, so it has to come before SetArmy.
            if (single->GetArmy() != armies[0]) single->SetDirty();
            single->SetArmy(armies[0]);
            if (!single->IsShown()) {
                // The province window gives way only when the panel is about to appear, not on
                // each update.
                if (m_provinceView && m_provinceView->IsShown()) m_provinceView->HideNow();
                single->Rebuild();
            }
            single->Update();
        }
        CloseReorgWindow();
    } else {
        if (single) single->Hide();
        // With two or more armies an open reorganisation window stays open, even if a third army
        // joins the selection. It closes here for none and above for exactly one.
        if (armies.empty()) CloseReorgWindow();
    }
    if (m_reorgWindow && m_reorgWindow->IsOpen()) m_reorgWindow->Update();
    // The battle window is made only while the siege window is not shown.
    if (UpdateSiegeView(armies))
        m_combatView.reset();
    else
        UpdateCombatView(armies);
    // Panels are matched to the selection before they are placed, since the layout walks the
    // panels and not the armies.
    UpdateArmyPanels();
    LayoutUnitList();
}

void CGameIdler::UpdateCombatView(const std::vector<CUnit*>& armies) {
    const CUnit* fighting = nullptr;
    for (const CUnit* army : armies) {
        // The first army in a battle or siege decides for the whole selection. If it is only
        // sieging, a later army's battle is not shown.
        if (army->IsInCombat() || army->IsSieging()) {
            fighting = army;
            break;
        }
    }
    // The shared pointer keeps the battle alive during this call, while the window is given only
    // the raw pointer.
    const std::shared_ptr<CCombat> battle =
        fighting && fighting->IsInCombat() ? fighting->GetCombat() : nullptr;
    // The window keeps the battle it was made for only to compare: another battle, or none, replaces it
    // before it reads anything.
    if (m_combatView && m_combatView->GetBattle() != battle.get()) m_combatView.reset();
    if (!battle) return;
    if (!m_combatView && GetGui()) m_combatView = std::make_unique<CCombatView>(battle.get(), *this);
    if (m_combatView) m_combatView->Update();
}

CSiegeView* CGameIdler::GetSiegeView() {
    if (!m_siegeView && GetGui()) m_siegeView = std::make_unique<CSiegeView>(*this);
    return m_siegeView.get();
}

// Returns whether the siege window is shown at the end, which tells the caller whether the battle
// window may exist.
bool CGameIdler::UpdateSiegeView(const std::vector<CUnit*>& armies) {
    CSiegeView* view = GetSiegeView();
    if (!view) return false;
    const CUnit* first = nullptr;
    for (const CUnit* army : armies) {
        if (army->IsInCombat() || army->IsSieging()) {
            first = army;
            break;
        }
    }
    // An army that is sieging and also in battle counts as fighting. It falls to the other branch,
    // where the non-empty army list leaves no defended province, so the siege window hides and the
    // battle window can take over.
    if (first && first->IsSieging() && !first->IsInCombat()) {
        view->SetProvince(first->GetLocation());
        if (!view->IsShown()) view->Show();
        // This comes after the single panel was updated in UpdateArmyWindows, so for a sieging
        // army the hiding has the last word.
        if (m_singleUnitPanel) m_singleUnitPanel->Hide();
    } else {
        // The defender's view: a province of the player's clan under siege, picked alone.
        CProvince* defended = nullptr;
        if (armies.empty() && GetSelectionCount() == 1) {
            CSelectable* picked = m_selection.GetHead()->GetValue();
            auto* province = picked && picked->GetSelectableKind() == CSelectable::KIND_PROVINCE
                                 ? dynamic_cast<CProvince*>(picked)
                                 : nullptr;
            const CCharacter* player = GetPlayerCharacter();
            const std::shared_ptr<CCombat> siege = province ? province->GetSiege() : nullptr;
            // A siege implies a province, so the owner can be read after that test. The clan must
            // be valid as well as equal, or an owner and player sharing an invalid clan would
            // match.
            if (siege && siege->IsValid() && player && province->GetOwner()->GetClan()->IsValid() &&
                province->GetOwner()->GetClan() == player->GetClan())
                defended = province;
        }
        if (defended) {
            view->SetProvince(defended);
            if (!view->IsShown()) {
                if (m_provinceView && m_provinceView->IsShown()) m_provinceView->HideNow();
                view->Show();
            }
        } else if (view->IsShown()) {
            view->Hide();
        }
    }
    // A false result from Update closes the window in the same pass, and the caller then goes on
    // to the battle window.
    if (view->IsShown() && !view->Update()) view->Hide();
    return view->IsShown();
}

void CGameIdler::UpdateArmyPanels() {
    if (!GetGui()) return;
    const std::vector<CUnit*> armies = GetSelectedArmies();
    // Panels are reused by index. With 3 armies and 2 panels, two are reassigned and one is added;
    // with 1 army and 3 panels, one is reassigned and two are removed. Afterwards panel i shows
    // army i.
    const size_t reused = std::min(armies.size(), m_armyPanels.size());
    for (size_t i = 0; i < reused; ++i) {
        // The old army is compared before SetArmy replaces it, so a changed list also marks the
        // single panel for refresh.
        if (m_armyPanels[i]->GetArmy() != armies[i] && m_singleUnitPanel) m_singleUnitPanel->SetDirty();
        m_armyPanels[i]->SetArmy(armies[i]);
    }
    // Surplus panels go last first; their destructors commit what was typed into their name boxes.
    while (m_armyPanels.size() > armies.size()) m_armyPanels.pop_back();
    for (size_t i = m_armyPanels.size(); i < armies.size(); ++i)
        m_armyPanels.push_back(std::make_unique<CUnitView>(armies[i], *this));
}

void CGameIdler::LayoutUnitList() {
    const CGui* gui = GetGui();
    int32_t x = 0, y = 0, dx = 0, dy = 0, rx = 0, ry = 0;
    PositionOf(gui, "unitlist_start", x, y);
    PositionOf(gui, "unitlist_offset", dx, dy);
    PositionOf(gui, "reorg_offset", rx, ry);
    // A negative start counts from the screen's right edge.
    if (x < 0) {
        int32_t width = 0, height = 0;
        if (CGraphics* graphics = GetGraphics()) graphics->GetResolution(width, height);
        // On a screen 1920 wide, a start of -250 becomes 1670. Without graphics the width stays 0
        // and x remains negative.
        x += width;
    }
    const bool reorg = IsReorgWindowOpen();
    for (size_t i = 0; i < m_armyPanels.size(); ++i) {
        CUnitView& panel = *m_armyPanels[i];
        int32_t px = x + static_cast<int32_t>(i) * dx;
        int32_t py = y + static_cast<int32_t>(i) * dy;
        // The first panel keeps its place. The later ones are shifted once by the same offset, so
        // their spacing does not change.
        if (reorg && i > 0) {
            px += rx;
            py += ry;
        }
        if (CFixedWindow* window = panel.GetWindow()) {
            window->SetPositionXY(px, py);
            window->Show();
        }
        panel.Update();
    }
}

CTooltip CGameIdler::GetArmyTooltip(const CGuiElement* element) const {
    for (const auto& panel : m_armyPanels) {
        // The panel that contains the element has the final answer, even if its tooltip is empty.
        if (panel->Contains(element)) return panel->GetTooltip(element);
    }
    if (m_singleUnitPanel) {
        CTooltip tooltip = m_singleUnitPanel->GetTooltip(element);
        // The single panel is asked without a containment test, so an empty tooltip means the
        // search goes on to the reorganisation window.
        if (!tooltip.IsEmpty()) return tooltip;
    }
    if (m_reorgWindow && m_reorgWindow->Contains(element)) return m_reorgWindow->GetTooltip(element);
    return CTooltip();
}
