// CGameIdler's window commands (the words the tutorial steps and a few handlers drive the screen with),
// the ledger's toggle and the go-to-province box.
#include <string>

#include "brennagardlib/core/list.h"
#include "source/characters/character.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/gameinputhost.h"
#include "source/ingame/gotoprovincebox.h"
#include "source/ingame/ingamemessages.h"
#include "source/ingame/ledger.h"
#include "source/ingame/messagelog.h"
#include "source/ingame/outliner.h"
#include "source/ingame/view.h"
#include "source/map/province.h"
#include "source/mapgraphics/mapcameracontrol.h"
#include "source/mapgraphics/mapviewstate.h"
#include "source/military/unit.h"
#include "source/world/worldlists.h"

// Translates command words into calls on the screen's views, panels, selection and map camera, and
// manages the ledger and the go-to-province box. The ledger and the tab views exclude each other:
// showing the ledger closes the views, and OpenView hides the ledger. The ledger is refreshed and
// offered input only while it is shown. CloseTabViews walks the whole list instead of relying on
// m_currentView, so it also closes a shown view that is not the recorded one.
void CGameIdler::CloseTabViews() {
    for (const auto& view : m_views) {
        if (view && view->IsShown()) CloseView(*view);
    }
    m_inputHost->CloseInteractionWindow();
}

void CGameIdler::CloseInfoPanels() {
    CloseProvinceView();
    CloseBuildingPicker();
}

void CGameIdler::ToggleLedger() {
    // The test sits here so that the "ledger" command is ignored during the tutorial as well.
    if (m_host.IsTutorialActive() || !m_ledger) return;
    m_ledger->SetShown(!m_ledger->IsShown());
    // When the toggle has hidden the ledger, the selection and the other windows are left as they
    // are.
    if (!m_ledger->IsShown()) return;
    // Just shown: the ledger stands alone.
    m_ledger->BringToFront();
    ClearSelection();
    CloseProvinceView();
    CloseTabViews();
}

void CGameIdler::CloseLedger() {
    if (m_ledger) m_ledger->SetShown(false);
}

bool CGameIdler::IsLedgerShown() const { return m_ledger && m_ledger->IsShown(); }

void CGameIdler::UpdateLedger() {
    if (IsLedgerShown()) m_ledger->Refresh();
}

void CGameIdler::OfferInputToLedger(std::vector<CInputEvent>& records) {
    if (IsLedgerShown()) m_ledger->HandleInput(records);
}

CGotoProvinceBox* CGameIdler::GetGotoProvinceBox() {
    // As long as there is no GUI this returns null and the next call tries again; once made, the
    // box is reused.
    if (!m_gotoBox && GetGui()) m_gotoBox = std::make_unique<CGotoProvinceBox>(*this, m_host, GetGui());
    return m_gotoBox.get();
}

void CGameIdler::ToggleGotoProvinceBox() {
    if (CGotoProvinceBox* box = GetGotoProvinceBox()) box->Toggle();
}

void CGameIdler::HandleWindowCommand(const std::string& command, const std::string& argument,
                                     const std::string& /*unused*/, int32_t value) {
    if (command == "close_all") {
        ClearSelection();
        if (m_outliner && m_outliner->IsOpen()) m_outliner->Close();
        CloseInfoPanels();
        // The log is switched by a toggle, so it is tested first; calling it on a hidden log would
        // open it.
        if (m_messages->GetLog().IsShown()) ToggleMessageLog();
        if (IsAnyTabViewShown()) {
            if (CView* current = GetView(m_currentView)) CloseView(*current);
        }
    } else if (command == "economy" || command == "decisions" || command == "peace" || command == "zoom") {
        // Nothing on this screen.
    } else if (command == "military") {
        // OpenView toggles, so sending the same word twice opens the view and closes it again.
        OpenView(VIEW_MILITARY);
    } else if (command == "clan") {
        OpenClanView();
    } else if (command == "religion") {
        OpenView(VIEW_RELIGION);
    } else if (command == "ninja") {
        OpenView(VIEW_NINJA);
    } else if (command == "diplomacy") {
        OpenView(VIEW_DIPLOMACY);
    } else if (command == "dynasty") {
        OpenRulerCharacter();
    } else if (command == "government") {
        OpenView(VIEW_GOVERNMENT);
    } else if (command == "outliner") {
        if (m_outliner) m_outliner->Open();
    } else if (command == "ledger") {
        ToggleLedger();
    } else if (command == "message_log") {
        ToggleMessageLog();
    } else if (command == "units") {
        // Cleared before the province and player are looked up, so an unknown province leaves
        // nothing selected, and otherwise the selection holds just the player's units from that
        // province.
        ClearSelection();
        const CCharacter* player = m_host.GetPlayerCharacter();
        CProvince* province = FindWorldProvince(value);
        if (!province || !player) return;
        // A copy: selecting may reorder the province's display list, not this one.
        std::vector<CUnit*> units;
        for (CUnit* unit : province->GetUnits()) units.push_back(unit);
        for (CUnit* unit : units) {
            if (unit && unit->GetOwner() == player) Select(unit);
        }
    } else if (command == "province") {
        if (argument == "open") {
            ClearSelection();
            // An unknown province number leaves the selection empty.
            if (CProvince* province = FindWorldProvince(value)) Select(province);
        } else if (argument == "close") {
            CloseInfoPanels();
        }
    } else if (command == "mapmode") {
        if (argument == "terrain") {
            PressMapModeButton(1);
        } else if (argument == "diplomacy") {
            PressMapModeButton(5);
        }
    } else if (command == "exclusive") {
        CMapViewState* view = m_host.GetMapView();
        if (!view) return;
        // Any argument other than "yes" or "no" leaves the lock unchanged. A "yes" holds until a
        // "no" releases it here.
        if (argument == "yes") {
            view->GetCameraControl().SetInputLocked(true);
        } else if (argument == "no") {
            view->GetCameraControl().SetInputLocked(false);
        }
    }
}
