// CGameIdler's tab views: making them, opening, toggling and closing them, the chat list beside them,
// their tooltips, and the operations other windows call to bring a view to the player.
#include "brennagardlib/core/id.h"
#include "brennagardlib/core/objectref.h"
#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/gui/guielement.h"
#include "brennagardlib/gui/guiwindow.h"
#include "source/characters/character.h"
#include "source/characters/characterstypes.h"
#include "source/ingame/characterbrowserview.h"
#include "source/ingame/courtview.h"
#include "source/ingame/diplomacyview.h"
#include "source/ingame/domainview.h"
#include "source/ingame/dynasticview.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/gameinputhost.h"
#include "source/ingame/ledger.h"
#include "source/ingame/militaryview.h"
#include "source/ingame/ninjaview.h"
#include "source/ingame/plotview.h"
#include "source/ingame/religionview.h"
#include "source/ingame/successionview.h"
#include "source/titles/landedtitle.h"

namespace {

// Holds the tab views in one list, where a view's position is its index and m_currentView
// remembers the last one asked for. OpenView is the common path: it closes the windows around the
// views, closes what is shown, records the new index and shows the target, or leaves it closed if
// it was the one shown. Openers that carry a character, clan head or recipient therefore treat a
// shown view separately where a second OpenView would close it. The chat list is moved along with
// the views. Succession and refresh requests are only flagged, and UpdateTabViews carries them out
// later.
template <class TView>
TView* ViewAt(const std::vector<std::unique_ptr<CView>>& views, int32_t index) {
    // The cast is unchecked, so the view stored at an index must really be of the requested type.
    // A list that is not filled yet gives null, which the callers test for.
    return index < static_cast<int32_t>(views.size()) ? static_cast<TView*>(views[index].get()) : nullptr;
}

}  // namespace

// Calling this again destroys the old views, so pointers obtained earlier from GetView or the
// typed getters must not be kept across it.
void CGameIdler::CreateTabViews() {
    m_views.clear();
    // In index order: the position in the list is the view's index.
    m_views.push_back(std::make_unique<CDynasticView>(*this));
    m_views.push_back(std::make_unique<CCourtView>(*this));
    m_views.push_back(std::make_unique<CDomainView>(*this));
    m_views.push_back(std::make_unique<CMilitaryView>(*this));
    m_views.push_back(std::make_unique<CPlotView>(*this));
    m_views.push_back(std::make_unique<CDiplomacyView>(*this));
    m_views.push_back(std::make_unique<CCharacterBrowserView>(*this));
    m_views.push_back(std::make_unique<CReligionView>(*this));
    m_views.push_back(std::make_unique<CNinjaView>(*this));
    // The old ledger is destroyed before the new one is constructed; the assignment alone would
    // let both exist for a moment.
    m_ledger.reset();
    m_ledger = std::make_unique<CLedger>(*this, true);
}

// Takes ownership of the view. A null view is refused because the loops over m_views here call
// into the entries without testing them.
void CGameIdler::ReplaceTabView(int32_t index, std::unique_ptr<CView> view) {
    if (index < 0 || index >= static_cast<int32_t>(m_views.size()) || !view) return;
    m_views[static_cast<size_t>(index)] = std::move(view);
}

CView* CGameIdler::GetView(int32_t index) const {
    return index >= 0 && index < static_cast<int32_t>(m_views.size()) ? m_views[index].get() : nullptr;
}

CDynasticView* CGameIdler::GetDynasticView() const { return ViewAt<CDynasticView>(m_views, VIEW_CHARACTER); }
CCourtView* CGameIdler::GetCourtView() const { return ViewAt<CCourtView>(m_views, VIEW_GOVERNMENT); }
CDomainView* CGameIdler::GetDomainView() const { return ViewAt<CDomainView>(m_views, VIEW_DOMAIN); }

void CGameIdler::RefreshDomainView() {
    // A hidden view is left unmarked.
    if (CDomainView* view = GetDomainView(); view && view->IsShown()) view->MarkDirty();
}
CMilitaryView* CGameIdler::GetMilitaryView() const { return ViewAt<CMilitaryView>(m_views, VIEW_MILITARY); }
CDiplomacyView* CGameIdler::GetDiplomacyView() const {
    return ViewAt<CDiplomacyView>(m_views, VIEW_DIPLOMACY);
}
CNinjaView* CGameIdler::GetNinjaView() const { return ViewAt<CNinjaView>(m_views, VIEW_NINJA); }

bool CGameIdler::IsAnyTabViewShown() const {
    for (const auto& view : m_views) {
        if (view->IsShown()) return true;
    }
    return false;
}

// OnClose runs before the view is hidden. It must cope with a view that is already hidden, since
// OpenView closes the recorded view even after its loop has closed the shown ones.
void CGameIdler::CloseView(CView& view) {
    view.OnClose();
    view.Hide();
}

void CGameIdler::OpenView(int32_t index) {
    CView* target = GetView(index);
    if (!target) return;
    m_inputHost->CloseProvinceView();
    CloseLedger();
    m_inputHost->CloseInteractionWindow();
    CloseInteractionWindow();
    bool wasShown = false;
    if (IsAnyTabViewShown()) {
        // Read before the loop, which hides the target as well. With view 3 shown, OpenView(3)
        // gives true and ends with nothing shown, while OpenView(5) gives false, closes 3 and
        // shows 5.
        wasShown = target->IsShown();
        for (const auto& view : m_views) {
            if (view->IsShown()) CloseView(*view);
        }
        // Needed for the early return below, after which nothing else would move the list home.
        // When a view is shown instead, a home x of 10 and a window 400 wide put the list at x
        // 410.
        ResetChatListPosition();
    }
    m_inputHost->CloseFinishedSiegeWindow();
    m_inputHost->CloseBuildingPicker();
    if (CView* current = GetView(m_currentView)) CloseView(*current);
    // Recorded even when this call only closes the view, so that ToggleCurrentView can bring the
    // same one back.
    m_currentView = index;
    ClearSelection();
    // A second click on the shown view's icon closes it.
    if (wasShown) return;
    target->Show();
    // The chat list stays beside the view.
    MoveChatList(static_cast<int16_t>(m_chatHomeX + target->GetWindowWidth()), m_chatHomeY);
}

void CGameIdler::ToggleCurrentView() {
    ClearSelection();
    if (IsAnyTabViewShown()) {
        if (CView* current = GetView(m_currentView)) CloseView(*current);
        ResetChatListPosition();
        return;
    }
    m_inputHost->CloseBuildingPicker();
    m_inputHost->CloseFinishedSiegeWindow();
    // These two views get their subject set again before opening, so reopening the character view
    // returns to the player's ruler even if it last showed someone else.
    if (m_currentView == VIEW_CHARACTER) {
        OpenRulerCharacter();
    } else if (m_currentView == VIEW_DOMAIN) {
        OpenClanView();
    } else {
        OpenView(m_currentView);
    }
    ClearSelection();
    m_inputHost->CloseMenu();
    CloseLedger();
}

void CGameIdler::OpenRulerCharacter() {
    CDynasticView* view = GetDynasticView();
    if (!view) return;
    CCharacter* player = m_host.GetPlayerCharacter();
    // Already showing the ruler: OpenView then acts as the closing half of a toggle. Showing
    // another character, the view is switched to the ruler below and stays open.
    if (view->IsShown() && view->GetCharacter() == player) {
        OpenView(VIEW_CHARACTER);
        return;
    }
    view->SetCharacter(player);
    if (view->IsShown()) {
        view->Show();
    } else {
        OpenView(VIEW_CHARACTER);
    }
}

void CGameIdler::OpenClanView() {
    CDomainView* view = GetDomainView();
    if (!view) return;
    CCharacter* head = m_host.GetPlayerCharacter();
    if (head) {
        const CLandedTitle* clan = head->GetClan();
        // The clan's holder replaces the player only if both the clan and its holder are valid;
        // otherwise the player stays the head.
        if (clan && clan->IsValid() && IsValidCharacter(clan->GetHolder())) head = clan->GetHolder();
    }
    const CCharacter* shown = view->GetHead();
    // The view keeps its head while hidden, so this branch serves both ways: OpenView shows a
    // hidden view and closes a shown one.
    if (shown && head && shown->GetId() == head->GetId()) {
        OpenView(VIEW_DOMAIN);
        return;
    }
    view->SetHead(head);
    if (!view->IsShown()) OpenView(VIEW_DOMAIN);
}

void CGameIdler::ShowDiplomacy(const CNamedObjectRef& recipient) {
    CDiplomacyView* view = GetDiplomacyView();
    if (!view) return;
    view->SetTarget(recipient);
    // A shown view is reset and shown again directly, because OpenView would close it.
    if (view->IsShown()) {
        view->OnClose();
        view->Show();
        return;
    }
    OpenView(VIEW_DIPLOMACY);
}

void CGameIdler::OpenCharacter(CCharacter* character) {
    CDynasticView* view = GetDynasticView();
    // An invalid character is refused before SetCharacter, so the view keeps the one it has.
    if (!view || !IsValidCharacter(character)) return;
    view->SetCharacter(character);
    if (view->IsShown()) {
        view->Show();
    } else {
        OpenView(VIEW_CHARACTER);
    }
}

void CGameIdler::OpenCharacterById(int32_t characterId) {
    CDynasticView* view = GetDynasticView();
    if (!view) return;
    // The cast gives null for an object that is not a character, and the view is then handed null.
    auto* character =
        dynamic_cast<CCharacter*>(FindById(CId(ID_TYPE_CHARACTER, static_cast<uint32_t>(characterId))));
    view->SetCharacter(character);
    OpenView(VIEW_CHARACTER);
}

// The window is kept as a plain pointer and may be null. The home point is what
// ResetChatListPosition returns to and what OpenView adds the view's width to.
void CGameIdler::SetChatList(CGuiWindow* chatList, int16_t homeX, int16_t homeY) {
    m_chatList = chatList;
    m_chatHomeX = homeX;
    m_chatHomeY = homeY;
    MoveChatList(homeX, homeY);
}

void CGameIdler::ResetChatListPosition() { MoveChatList(m_chatHomeX, m_chatHomeY); }

void CGameIdler::MoveChatList(int16_t x, int16_t y) {
    m_chatX = x;
    m_chatY = y;
    if (m_chatList) m_chatList->SetPosition(PackGuiPoint(x, y));
}

void CGameIdler::SetViewRefreshRequested(int32_t index) {
    CView* view = GetView(index);
    // A request for a hidden view is dropped, not kept for its next opening.
    if (view && view->IsShown()) view->SetRefreshRequested(true);
}

void CGameIdler::UpdateTabViews() {
    // The succession of the player's ruler is shown once the death's hand-overs have run.
    if (m_successionPending && m_successionView) {
        m_successionPending = false;
        m_successionView->Show();
    }
    if (m_viewRefreshRequested) {
        // Cleared before the work, so a request raised while the view closes and shows again
        // survives until the next call.
        m_viewRefreshRequested = false;
        if (CView* current = GetView(m_currentView)) {
            CloseView(*current);
            current->Show();
        }
    }
    for (const auto& view : m_views) {
        if (view->IsShown()) view->Update();
    }
}

CTooltip CGameIdler::GetViewTooltip(const CGuiElement* element) const {
    const std::string& tag = element ? element->GetOwnerTag() : std::string();
    if (tag == "succession_view" && m_successionView) return m_successionView->GetTooltip(element);
    if (!tag.empty()) {
        // An element with a known owner tag is answered by that view alone, even if the view is
        // hidden or its tooltip is empty.
        for (const auto& view : m_views) {
            if (view->GetOwnerTag() == tag) return view->GetTooltip(element);
        }
    }
    // Without a matching tag the shown views are asked in index order and the first tooltip that
    // is not empty wins.
    for (const auto& view : m_views) {
        if (!view->IsShown()) continue;
        CTooltip tooltip = view->GetTooltip(element);
        if (!tooltip.IsEmpty()) return tooltip;
    }
    return CTooltip();
}

// ---- Screen operations ----

void CGameIdler::ShowCharacter(CCharacter* character) {
    CDynasticView* view = GetDynasticView();
    if (!view) return;
    view->SetCharacter(character);
    if (view->IsShown()) {
        view->Show();
    } else {
        OpenView(VIEW_CHARACTER);
    }
}

void CGameIdler::OpenInteraction(const CCharacterInteraction& interaction) {
    CDiplomacyView* view = GetDiplomacyView();
    if (!view) return;
    if (view->IsShown()) {
        // Shown already: reset and shown again; the offer is then taken up like that of a closed view.
        view->OnClose();
        view->Show();
    } else {
        OpenView(VIEW_DIPLOMACY);
    }
    // Comes last on both paths: on a shown view, OnClose would otherwise run after the interaction
    // had been set.
    view->ShowInteraction(interaction);
}

// Created at first use and then kept, so m_successionView is null until then and the other methods
// test it.
CSuccessionView* CGameIdler::GetSuccessionView() {
    if (!m_successionView) m_successionView = std::make_unique<CSuccessionView>(*this);
    return m_successionView.get();
}

void CGameIdler::ShowSuccession(CCharacter* oldRuler, const std::vector<CLandedTitle*>& oldTitles,
                                CCharacter* newRuler, int32_t reason) {
    CSuccessionView* view = GetSuccessionView();
    // A succession that is visible or still waiting is not overwritten; the later one is dropped.
    if (view->IsVisible() || m_successionPending) return;
    view->SetSuccession(oldRuler, oldTitles, newRuler, reason);
    // Shown at the next frame: the titles the death hands on reach their holders after the death itself.
    m_successionPending = true;
}

void CGameIdler::ShowRetinueRecruiting() {
    OpenView(VIEW_MILITARY);
    CMilitaryView* view = GetMilitaryView();
    // OpenView closes a military view that was already shown, so recruiting and its hint follow
    // only if the view ended up open.
    if (!view || !view->IsShown()) return;
    view->OpenRetinueRecruiting();
    m_inputHost->ShowHint("military_view_recruit", nullptr);
}
