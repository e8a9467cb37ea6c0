// CGameIdler's province panel and building picker: making them at the game's start, showing a
// province, their frame, their tooltips and the orders they give.
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/session/order.h"
#include "source/characters/character.h"
#include "source/ingame/buildview.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/gameinputhost.h"
#include "source/ingame/provinceview.h"
#include "source/ingame/view.h"
#include "source/map/province.h"
#include "source/map/selectable.h"

void CGameIdlerHost::PostCommand(CCommand* command) { delete command; }

void CGameIdler::PostCommand(CCommand* command) { m_host.PostCommand(command); }

bool CGameIdler::IsProvinceWestern(const CProvince& province) const {
    return province.IsWestern(m_host.IsAllWestern());
}

CGraphics* CGameIdler::GetGraphics() const { return m_host.GetGraphics(); }

void CGameIdler::CreateProvincePanels() {
    m_buildView.reset();
    m_provinceView = std::make_unique<CProvinceView>("province", *this);
    CCharacter* player = m_host.GetPlayerCharacter();
    CProvince* first = IsValidCharacter(player) ? player->GetDemesne().GetFirstProvince() : nullptr;
    m_buildView = std::make_unique<CBuildView>(*this, first);
    m_buildView->Hide();
}

void CGameIdler::ShowProvince(CProvince* province) {
    if (!province || !m_provinceView) return;
    // A besieged province of the player's clan shows the siege window instead, once the screen has one.
    if (m_currentView == VIEW_DIPLOMACY) m_currentView = 0;
    CloseBuildingPicker();
    if (m_provinceView->IsShown()) m_provinceView->HideNow();
    for (const auto& view : m_views) {
        if (view->IsShown()) CloseView(*view);
    }
    CloseLedger();
    m_provinceView->SetProvince(province);
    m_provinceView->Open();
    m_provinceView->GetBackgroundPosition();
}

void CGameIdler::HideProvinceViewNow() {
    if (m_provinceView) m_provinceView->HideNow();
}

void CGameIdler::CloseProvinceView() {
    if (m_provinceView && m_provinceView->IsShown()) m_provinceView->HideNow();
}

void CGameIdler::CloseBuildingPicker() {
    if (m_buildView) m_buildView->Hide();
}

void CGameIdler::UpdateProvincePanels() {
    if (m_provinceView && m_provinceView->IsShown()) {
        // With no province selected any more the panel slides out (once: a slide under way goes on).
        bool provinceSelected = false;
        for (CSelectable* member : m_selection) {
            if (member->GetSelectableKind() == CSelectable::KIND_PROVINCE) provinceSelected = true;
        }
        if (!provinceSelected && !m_provinceView->IsClosing()) m_provinceView->Close();
        m_provinceView->Update(m_frameSeconds);
    }
    if (m_buildView && m_buildView->IsShown()) m_buildView->Update();
}

CTooltip CGameIdler::GetProvinceTooltip(const CGuiElement* element) const {
    if (m_buildView && m_buildView->IsShown() && m_buildView->ContainsElement(element))
        return m_buildView->GetTooltip(element);
    if (m_provinceView && m_provinceView->IsShown() && m_provinceView->ContainsElement(element))
        return m_provinceView->GetTooltip(element);
    return CTooltip();
}
