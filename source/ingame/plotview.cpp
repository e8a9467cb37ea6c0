// CPlotView: the two tabs of objectives, the selected plot with its backers and decisions, the action
// button by the player's relation to the plot, and the invitation of backers.
#include "source/ingame/plotview.h"
#include "source/ingame/decisionentry.h"

#include <algorithm>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/gui/button.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/icon.h"
#include "brennagardlib/gui/listboxelement.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/characters/characterorder.h"
#include "source/characters/objective.h"
#include "source/characters/objectivedatabase.h"
#include "source/characters/objectivetype.h"
#include "source/characters/plotcommands.h"
#include "source/effects/decision.h"
#include "source/effects/decisiondatabase.h"
#include "source/effects/effect.h"
#include "source/ingame/characterselectionviews.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/gameinputhost.h"
#include "source/ingame/maininterface.h"
#include "source/ingame/panelchildren.h"
#include "source/ingame/viewelements.h"
#include "source/interactions/invitetoplotinteraction.h"
#include "source/titles/landedtitle.h"

using namespace viewelements;

namespace {

// The window type of the portrait rows of the pretenders and backers lists.
const char* const CHARACTER_ENTRY = "character_50_no_death";

// Fills in the click handler alone. Widgets are given the address of the callback member built
// from this, so the owner has to take it off the widget before the member goes; the destructors of
// both rows and UnbindGui do that.
template <class TOwner>
CMemberCallback<TOwner> ClickOf(TOwner* owner, void (TOwner::*handler)(CGuiElement*)) {
    typename CMemberCallback<TOwner>::Handlers handlers;
    handlers.onClick = handler;
    return CMemberCallback<TOwner>(owner, handlers);
}

// Null, invalid and finished objectives all count as not running, so GetAmbition() can be passed
// in unchecked.
bool IsRunning(const CObjective* objective) {
    return objective && objective->IsValid() && !objective->IsFinished();
}

// The label does not tell whether the button can be pressed: both activation states share one
// label and both exposure states another. UpdateActionButton works out the enabled flag
// separately. PLOT_STATUS_NONE gives an empty key.
const char* ActionKeyOf(int32_t status) {
    switch (status) {
        case PLOT_STATUS_ACTIVATE:
        case PLOT_STATUS_CANNOT_ACTIVATE:
            return "ACTIVATE_PLOT";
        case PLOT_STATUS_LEAVE:
            return "LEAVE_PLOT";
        case PLOT_STATUS_CANCEL:
            return "CANCEL_PLOT";
        case PLOT_STATUS_EXPOSE:
        case PLOT_STATUS_EXPOSED:
            return "EXPOSE_PLOT";
        default:
            return "";
    }
}

// Unlike the label, the tooltip differs for each handled status, so a disabled button can say why.
// An empty key makes CPlotView::GetTooltip stop before it builds a text.
const char* ActionTooltipOf(int32_t status) {
    switch (status) {
        case PLOT_STATUS_ACTIVATE:
            return "ACTIVATE_PLOT_TOOLTIP";
        case PLOT_STATUS_CANNOT_ACTIVATE:
            return "CANNOT_ACTIVATE_PLOT_TOOLTIP";
        case PLOT_STATUS_LEAVE:
            return "LEAVE_PLOT_TOOLTIP";
        case PLOT_STATUS_CANCEL:
            return "CANCEL_PLOT_TOOLTIP";
        case PLOT_STATUS_EXPOSE:
            return "EXPOSE_PLOT_TOOLTIP";
        case PLOT_STATUS_EXPOSED:
            return "PLOT_EXPOSED_TOOLTIP";
        default:
            return "";
    }
}

// The character the id field of an element names (portraits carry it), or null.
CCharacter* CharacterOfElement(const CGuiElement* element) {
    // FillPortrait writes 0 for an invalid character, so 0 and below mean that the element names
    // nobody. The id is looked up anew at each call because the character may have gone since the
    // portrait was filled.
    const int32_t id = element ? element->GetTagB() : 0;
    if (id <= 0) return nullptr;
    CCharacter* character = GetCharacterById(static_cast<uint32_t>(id));
    return IsValidCharacter(character) ? character : nullptr;
}

// The portrait and the rank frame of the character, with his id in both.
void FillPortrait(CGameIdler& screen, CGuiElement* portrait, CGuiElement* frame, CCharacter* character) {
    CGui* gui = screen.GetGui();
    UpdatePortrait(gui ? gui->GetGraphics() : nullptr, portrait, character, false);
    const int32_t id = IsValidCharacter(character) ? static_cast<int32_t>(character->GetId().GetId()) : 0;
    if (portrait) portrait->SetTagB(id);
    if (frame) {
        // Frames count from 1: a character of tier 3 gets frame 4, while tier 0 and an invalid
        // character both get frame 1.
        SetFrame(frame, 1 + (IsValidCharacter(character) ? character->GetHighestTier() : 0));
        // The frame carries the id as well as the portrait, so pointing at either finds the same
        // character in CharacterOfElement.
        frame->SetTagB(id);
    }
}

// One row of a portrait list.
class CCharacterPortraitEntry : public CGuiEntry {
public:
    CCharacterPortraitEntry(CGameIdler& screen, CCharacter* character)
        : CGuiEntry(screen.GetGui(), CHARACTER_ENTRY) {
        FillPortrait(screen, Find(GetWindow(), "portrait"), Find(GetWindow(), "charframe_50"), character);
    }
};

void SetViewNameOf(CListBoxElement* list, const std::string& scope) {
    if (list) list->SetViewName(scope);
}

// Appends the entry to the list, which owns it, with the view's tag (a list does not hand its tag on to
// its rows); without a list it is deleted.
template <class TEntry>
void Append(CListBoxElement* list, TEntry* entry) {
    // The entry is used before the list is tested, so it must not be null. Callers can pass a
    // fresh row without asking whether the list exists.
    entry->SetViewName(CPlotView::SCOPE);
    if (list) {
        list->AddItem(entry, false);
    } else {
        delete entry;
    }
}

}  // namespace

// ---- The rules ----

int32_t GetPlotStatusFor(const CObjective* plot, const CCharacter* player) {
    // The order of the tests decides the answer: own ambition, then other plots he leads, then
    // backing, then mere knowledge. A plot that the player both backs and knows of therefore gives
    // LEAVE and not EXPOSE.
    if (!plot || !plot->IsValid() || !player) return PLOT_STATUS_NONE;
    const CCharacter* leader = plot->GetOwner();
    const CObjective* ambition = player->GetAmbition();
    if (plot == ambition) return leader == player ? PLOT_STATUS_CANCEL : PLOT_STATUS_NONE;
    // A plot he leads that is not his ambition is one still on offer. Having any ambition blocks
    // it, since a character has a single ambition to fill.
    if (leader == player) return ambition ? PLOT_STATUS_CANNOT_ACTIVATE : PLOT_STATUS_ACTIVATE;
    if (plot->IsBacker(player)) return PLOT_STATUS_LEAVE;
    const std::vector<CObjective*>& known = player->GetKnownPlots();
    // The search compares addresses, so the plot must be the very object in the known list; an
    // equal copy would give NONE.
    if (std::find(known.begin(), known.end(), plot) != known.end())
        return plot->IsExposed() ? PLOT_STATUS_EXPOSED : PLOT_STATUS_EXPOSE;
    return PLOT_STATUS_NONE;
}

// Filters twice: a type must be potential for the player himself, then allowed for each target
// tried. The caller owns the candidates and has to keep them alive as long as rows or a selection
// point at them. An invalid player gets an empty list.
std::vector<std::unique_ptr<CObjective>> CollectAvailablePlots(CCharacter* player) {
    std::vector<std::unique_ptr<CObjective>> out;
    if (!IsValidCharacter(player)) return out;
    CEventScope root;
    root.SetCharacter(player);
    CEventScope scope;
    scope.SetCharacter(player);
    scope.SetRoot(root);
    const CObjective* ambition = player->GetAmbition();
    // A candidate is kept only when it turns out valid after InitFromScope; otherwise it is freed
    // when the lambda returns. The targets in the switch below all pass through here, so the
    // allowed test need not be repeated there.
    const auto offer = [&](const CObjectiveType& type, const CEventScope& target) {
        if (!type.IsAllowed(target)) return;
        auto candidate = std::make_unique<CObjective>();
        candidate->InitFromScope(target, type.GetKey());
        if (candidate->IsValid()) out.push_back(std::move(candidate));
    };
    // Works on a copy, so the base scope still names the player when the next target is tried, and
    // the root set on it stays in place.
    const auto withCharacter = [&](CCharacter* character) {
        CEventScope target = scope;
        target.SetCharacter(character);
        return target;
    };
    for (const CObjectiveType* type : CObjectiveDatabase::GetInstance()->GetAll()) {
        if (!type->IsValid() || !type->IsPotential(root)) continue;
        // The target the player's ambition of this type aims at already.
        const bool ownOfType = ambition && &ambition->GetType() == type;
        switch (type->GetKind()) {
            case OBJECTIVE_SELF:
                // This kind has one possible target, the player, so an ambition of the same type
                // leaves nothing more to offer.
                if (!ownOfType) offer(*type, scope);
                break;
            case OBJECTIVE_SPOUSE:
                if (player->IsMarried()) offer(*type, withCharacter(player->GetCurrentSpouse()));
                break;
            case OBJECTIVE_LIEGE_TITLES: {
                CCharacter* liege = player->GetLiege();
                // The break leaves the switch and not the loop over types, so a player without a
                // liege of his own still gets the types that follow.
                if (!IsValidCharacter(liege) || liege == player) break;
                for (CLandedTitle* title : liege->GetDemesne().GetTitles()) {
                    // Only the title already aimed at is left out. With titles A, B and C and an
                    // ambition on B, the same type is still offered for A and C.
                    if (ownOfType && ambition->GetTargetScope().GetTitle() == title) continue;
                    CEventScope target = scope;
                    target.SetTitle(title);
                    offer(*type, target);
                }
                break;
            }
            case OBJECTIVE_REALM_CHARACTERS: {
                // Only the best-scoring character, and only a score above 0; the first found wins a tie.
                const CCharacter* taken = ownOfType ? ambition->GetTargetCharacter() : nullptr;
                CCharacter* best = nullptr;
                CFixedPoint bestWeight(0);
                CCharacter* leader = player->GetClanLeader();
                if (!IsValidCharacter(leader)) break;
                for (CCharacter* vassal : leader->GetDemesne().GetRealmVassals()) {
                    for (CCharacter* courtier : vassal->GetDemesne().GetCourtiers()) {
                        if (courtier == player || courtier == taken) continue;
                        const CEventScope target = withCharacter(courtier);
                        // Tested before the score is compared, so that a forbidden courtier cannot
                        // displace an allowed one: with a forbidden 9 and an allowed 4, the one
                        // with 4 is offered. Leaving this to offer() would give nobody in that
                        // case.
                        if (!type->IsAllowed(target)) continue;
                        const CFixedPoint weight = type->GetWeight(target);
                        if (weight > bestWeight) {
                            bestWeight = weight;
                            best = courtier;
                        }
                    }
                }
                if (best) offer(*type, withCharacter(best));
                break;
            }
            case OBJECTIVE_INDEPENDENT_RULERS:
            case OBJECTIVE_ATTACK_TITLE:
                // Both kinds try the same characters: living clan holders other than the player.
                // One type can thus add many candidates here, and none when there is no world
                // manager.
                if (const CCharacterManager* manager = GetWorldCharacterManager()) {
                    for (CCharacter* other : manager->GetLivingCharacters()) {
                        if (other == player || !IsLivingForPlots(other) || !other->IsClanHolder()) continue;
                        offer(*type, withCharacter(other));
                    }
                }
                break;
            case OBJECTIVE_CLAN_CHIEF:
            case OBJECTIVE_FORM_CLAN:
            case OBJECTIVE_TAKE_OVER_CLAN: {
                // The clan kinds share one target, the clan's leader, so a player who leads his
                // clan is offered none of them.
                CCharacter* leader = player->GetClanLeader();
                if (IsValidCharacter(leader) && leader != player) offer(*type, withCharacter(leader));
                break;
            }
            default:
                // Rivals, friends, children and siblings are never offered here.
                break;
        }
    }
    return out;
}

// Answers leaders and not plots, because a row and the selection find the plot again through its
// leader's ambition. The order is the player himself, the leaders he backs, then those who plot
// against him. Known plots aimed at somebody else are left out.
std::vector<CCharacter*> CollectActivePlotLeaders(CCharacter* player) {
    std::vector<CCharacter*> leaders;
    if (!IsValidCharacter(player)) return leaders;
    if (IsRunning(player->GetAmbition())) leaders.push_back(player);
    for (const CObjective* plot : player->GetBackedPlots()) {
        if (IsRunning(plot) && plot->GetOwner()) leaders.push_back(plot->GetOwner());
    }
    // A plot aimed at him stays listed after it has run out: he may still want to see it.
    for (const CObjective* plot : player->GetKnownPlots()) {
        if (plot && plot->IsValid() && plot->GetTargetCharacter() == player && plot->GetOwner())
            leaders.push_back(plot->GetOwner());
    }
    return leaders;
}

// ---- The rows ----

CAvailablePlotEntry::CAvailablePlotEntry(CPlotView& view, CGameIdler& screen, CObjective* candidate)
    : CGuiEntry(screen.GetGui(), WINDOW_TYPE),
      m_view(view),
      m_candidate(candidate),
      m_callback(ClickOf(this, &CAvailablePlotEntry::OnClick)) {
    CFixedWindow* window = GetWindow();
    // Without the window the row stays empty. The view can still hold it in the list and delete it
    // as usual.
    if (!window) return;
    SetText(window, "name", candidate->GetDescription());
    if (CWindowButton* banner = Button(window, "plot_banner")) banner->AddCallback(&m_callback);
    // The frames agree with those of CPlotEntry: 2 for a plot of the player's own and 4 for an
    // objective that is not a plot.
    SetFrame(Find(window, "type"), candidate->IsPlot() ? 2 : 4);
}

CAvailablePlotEntry::~CAvailablePlotEntry() {
    // The callback is a member and is destroyed before the base class, so the button has to forget
    // it here, while both still exist.
    if (CWindowButton* banner = panelchildren::Button(GetWindow(), "plot_banner"))
        banner->RemoveCallback(&m_callback);
}

// A candidate is nobody's ambition yet and cannot be found through a character, so it is passed as
// the override.
void CAvailablePlotEntry::OnClick(CGuiElement* /*element*/) { m_view.SelectPlot(nullptr, m_candidate); }

CPlotEntry::CPlotEntry(CPlotView& view, CGameIdler& screen, CCharacter* leader, const CCharacter* player)
    : CGuiEntry(screen.GetGui(), WINDOW_TYPE),
      m_view(view),
      m_leader(CharacterRef(leader)),
      m_callback(ClickOf(this, &CPlotEntry::OnClick)) {
    CFixedWindow* window = GetWindow();
    const CObjective* plot = leader ? leader->GetAmbition() : nullptr;
    // A leader without an ambition leaves the row blank and without a click handler.
    if (!window || !plot) return;
    SetText(window, "name", plot->GetDescription());
    if (CWindowButton* banner = Button(window, "plot_banner")) banner->AddCallback(&m_callback);
    CGuiElement* exposed = Find(window, "plot_overlay_exposed");
    if (plot->IsExposed()) {
        ReleaseAndShow(exposed);
    } else {
        HideAndKeep(exposed);
    }
    // The first match wins. The player's own objective gets 4 when it is not a plot, although he
    // leads it; an own plot gets 2, a backed one 3 and any other plot 1.
    const int32_t frame = !plot->IsPlot() ? 4 : leader == player ? 2 : plot->IsBacker(player) ? 3 : 1;
    SetFrame(Find(window, "type"), frame);
}

CPlotEntry::~CPlotEntry() {
    if (CWindowButton* banner = panelchildren::Button(GetWindow(), "plot_banner"))
        banner->RemoveCallback(&m_callback);
}

void CPlotEntry::GetTooltip(const CCharacter* player, CTooltip& tooltip) const {
    // The row keeps a reference instead of a pointer, so a leader who has died since the list was
    // filled is noticed here, and the tooltip is left as it was passed in.
    const CCharacter* leader = ResolveCharacterRef(m_leader);
    const CObjective* plot = IsValidCharacter(leader) ? leader->GetAmbition() : nullptr;
    if (!plot) return;
    tooltip.GetTitle() =
        player && plot->GetTargetCharacter() == player
            ? LocalizeKeyWithArgs("EXPOSE_PLOT_TOOLTIP", "NAME", plot->GetDescription(), "", "")
            : plot->GetDescText();
}

void CPlotEntry::OnClick(CGuiElement* /*element*/) {
    CCharacter* leader = ResolveCharacterRef(m_leader);
    // A leader who is gone gives two nulls, which clears the selection in place of selecting
    // something stale.
    m_view.SelectPlot(IsValidCharacter(leader) ? leader : nullptr, nullptr);
}

// ---- The view ----

CPlotView::CPlotView(CGameIdler& screen)
    : CView(WINDOW_TYPE, screen, SCOPE),
      m_closeBinding(ClickOf(this, &CPlotView::OnCloseClicked)),
      m_activeBinding(ClickOf(this, &CPlotView::OnActiveTab)),
      m_availableBinding(ClickOf(this, &CPlotView::OnAvailableTab)),
      m_activateBinding(ClickOf(this, &CPlotView::OnActivateClicked)),
      m_inviteBinding(ClickOf(this, &CPlotView::OnInviteClicked)),
      m_selected(CharacterRef(nullptr)) {
    // The root is attached once, here. FillDecisions and Update afterwards set just the characters
    // of the two scopes, and both have to be set together before a decision is tested.
    m_decisionScope.SetRoot(m_decisionRoot);
    BindGui();
}

CPlotView::~CPlotView() {
    // This only moves an open invitation to m_retiredInvitation; it is freed with the members
    // after this body has run.
    CloseInvitation();
    UnbindGui();
    // The rows point into the candidates: they go with the window.
    if (CListBoxElement* list = List(Plots(), "available_plots")) list->Clear();
    m_override = nullptr;
}

CCharacter* CPlotView::Player() const { return GetScreen().GetPlayerCharacter(); }
CFixedWindow* CPlotView::Plots() const { return Window(GetWindow(), "plots"); }
CFixedWindow* CPlotView::Selected() const { return Window(GetWindow(), "selected_plot"); }

// Runs in the constructor and again after CView::Rebuild. Missing children are skipped, so a tab
// or button absent from the window loses its function and nothing else. The window ends up hidden
// until Show.
void CPlotView::BindGui() {
    CFixedWindow* window = GetWindow();
    if (!window) return;
    window->Show();
    window->Hide();
    window->SetViewName(SCOPE);
    // The view's own close binding: "button_close" hides it without the screen.
    if (CWindowButton* close = Button(window, "button_close")) {
        if (!close->HasCallback(&m_closeBinding)) close->AddCallback(&m_closeBinding);
    }
    CFixedWindow* plots = Plots();
    if (CButton* tab = Checkbox(plots, "available_tab")) tab->AddCallback(&m_availableBinding);
    if (CButton* tab = Checkbox(plots, "active_tab")) tab->AddCallback(&m_activeBinding);
    CFixedWindow* selected = Selected();
    if (CWindowButton* activate = Button(selected, "activate")) activate->AddCallback(&m_activateBinding);
    if (CWindowButton* invite = Button(selected, "invite_button")) invite->AddCallback(&m_inviteBinding);
}

// The counterpart of BindGui. It has to run while GetWindow still answers the window that was
// bound, which is why Rebuild calls it before CView::Rebuild.
void CPlotView::UnbindGui() {
    CFixedWindow* window = GetWindow();
    if (!window) return;
    if (CWindowButton* close = panelchildren::Button(window, "button_close"))
        close->RemoveCallback(&m_closeBinding);
    CFixedWindow* plots = Plots();
    if (CButton* tab = plots ? plots->GetCheckbox("available_tab") : nullptr)
        tab->RemoveCallback(&m_availableBinding);
    if (CButton* tab = plots ? plots->GetCheckbox("active_tab") : nullptr)
        tab->RemoveCallback(&m_activeBinding);
    CFixedWindow* selected = Selected();
    if (CWindowButton* b = panelchildren::Button(selected, "activate")) b->RemoveCallback(&m_activateBinding);
    if (CWindowButton* b = panelchildren::Button(selected, "invite_button"))
        b->RemoveCallback(&m_inviteBinding);
}

bool CPlotView::Rebuild() {
    // The old window's rows point into the candidates: they go first, then the candidates.
    CloseInvitation();
    UnbindGui();
    if (CListBoxElement* list = List(Plots(), "available_plots")) list->Clear();
    // The override points into the candidates, so it is dropped before they are freed. m_selected
    // is a reference resolved by id and may stay.
    m_override = nullptr;
    m_candidates.clear();
    CView::Rebuild();
    BindGui();
    return true;
}

void CPlotView::CloseInvitation() {
    // This return also protects a retired list: on a second call, moving from the empty
    // m_invitation would replace the retired one with null and delete it, possibly while its
    // handler is still running.
    if (!m_invitation) return;
    m_invitation->Hide();
    // The list may be closed from inside its own pick (the pick opens the diplomacy view, which closes
    // this one): it is deleted only once its handler has returned, at the next showing or with the view.
    m_retiredInvitation = std::move(m_invitation);
}

void CPlotView::FillCharacterList(const std::string& name, const std::vector<CCharacter*>& characters) {
    // The pretenders lie on the view's own window, whereas other lists are children of the
    // selected plot's panel.
    CFixedWindow* parent = name == "pretenders" ? GetWindow() : Selected();
    CListBoxElement* list = List(parent, name);
    if (!list) return;
    list->Clear();
    for (CCharacter* character : characters)
        Append(list, new CCharacterPortraitEntry(GetScreen(), character));
    SetViewNameOf(list, SCOPE);
    list->Relayout();
    list->Show();
}

// Gathers earlier holders of the primary title and of the titles of tier 5. A second title of tier
// 3, for instance, adds nobody. The player is used without a test, so the caller must have checked
// him.
void CPlotView::ShowPretenders(CCharacter* player) {
    std::vector<CCharacter*> pretenders;
    const CLandedTitle* primary = player->GetDemesne().GetPrimaryTitle();
    for (const CLandedTitle* title : player->GetDemesne().GetTitles()) {
        if (title != primary && title->GetTier() != 5) continue;
        const std::vector<CCharacter*>& holders = title->GetPreviousHolders();
        // The holder at index 0 is left out: from A, B, C the list takes B and C. Empty and
        // single-entry lists add nothing, because the loop does not start.
        for (size_t i = 1; i < holders.size(); ++i) {
            if (IsValidCharacter(holders[i])) pretenders.push_back(holders[i]);
        }
    }
    FillCharacterList("pretenders", pretenders);
}

void CPlotView::Show() {
    // By now a pick that closed the invitation has returned, so the retired list can be deleted.
    m_retiredInvitation.reset();
    CCharacter* player = Player();
    if (IsValidCharacter(player)) {
        ShowPretenders(player);
        // The view opens on the available tab when he has no ambition, backs nobody and knows of
        // no plot. A single known plot is enough to open it on the active tab.
        m_availableMode =
            !player->GetAmbition() && player->GetBackedPlots().empty() && player->GetKnownPlots().empty();
    } else {
        m_availableMode = true;
    }
    UpdateTabButtons();
    if (m_availableMode) {
        ShowAvailablePlots();
    } else {
        ShowActivePlots();
    }
    CView::Show();
    if (CFixedWindow* window = GetWindow()) {
        window->Show();
        window->BringToFront();
    }
    SetShown(Selected(), false);
    // Clearing the flag with the panel makes the next Update select the player's own ambition, if
    // he has one.
    m_selectedShown = false;
    GetScreen().GetInputHost().ShowHint("plot_view", GetWindow());
    CloseInvitation();
}

// May run inside the invitation's own handler, so the invitation is retired here and not deleted.
void CPlotView::Hide() {
    if (CFixedWindow* window = GetWindow()) window->Hide();
    CView::Hide();
    CloseInvitation();
}

void CPlotView::UpdateTabButtons() {
    CFixedWindow* plots = Plots();
    // Both tabs follow m_availableMode, so a caller must set the mode before it calls this.
    CButton* shown = Checkbox(plots, m_availableMode ? "available_tab" : "active_tab");
    CButton* other = Checkbox(plots, m_availableMode ? "active_tab" : "available_tab");
    if (shown) shown->SetCheckedSilently();
    if (other) other->ResetState();
}

void CPlotView::ShowAvailablePlots() {
    m_availableMode = true;
    UpdateTabButtons();
    CFixedWindow* plots = Plots();
    SetShown(List(plots, "active_plots"), false);
    // The rows point into the candidates: they go before the candidates do.
    CListBoxElement* list = List(plots, "available_plots");
    if (list) list->Clear();
    // Besides emptying the panel this resets m_override, which may point at one of the old
    // candidates that the next line frees.
    SelectPlot(nullptr, nullptr);
    m_candidates = CollectAvailablePlots(Player());
    // The rows hold plain pointers to the candidates. When the list is missing, Append deletes
    // each row at once and the candidates stay in m_candidates.
    for (const auto& candidate : m_candidates)
        Append(list, new CAvailablePlotEntry(*this, GetScreen(), candidate.get()));
    if (!list) return;
    list->Relayout();
    list->Show();
    SetViewNameOf(list, SCOPE);
}

void CPlotView::ShowActivePlots() {
    m_availableMode = false;
    UpdateTabButtons();
    CFixedWindow* plots = Plots();
    // The available rows are hidden but kept, and so are their candidates, so a candidate selected
    // on that tab remains valid. The selection is not touched here, which lets Update refill this
    // list after selecting a plot.
    SetShown(List(plots, "available_plots"), false);
    CListBoxElement* list = List(plots, "active_plots");
    if (list) list->Clear();
    m_activeLeaders.clear();
    CCharacter* player = Player();
    for (CCharacter* leader : CollectActivePlotLeaders(player)) {
        // Kept in step with the rows, so that Update can tell when a listed leader has gone
        // without looking at the widgets.
        m_activeLeaders.push_back(CharacterRef(leader));
        Append(list, new CPlotEntry(*this, GetScreen(), leader, player));
    }
    if (!list) return;
    list->Relayout();
    list->Show();
    SetViewNameOf(list, SCOPE);
}

CObjective* CPlotView::GetSelectedPlot() const {
    // The override wins over the stored leader. Otherwise the answer is the leader's ambition at
    // this moment, so it can turn null or change to another plot between two calls, and callers
    // test it each time.
    if (m_override) return m_override;
    if (!m_selected.HasId()) return nullptr;
    // The stored character is found again by his id: he may be gone since the last frame.
    CCharacter* character = ResolveCharacterRef(m_selected);
    return IsValidCharacter(character) ? character->GetAmbition() : nullptr;
}

int32_t CPlotView::GetPlotStatus() const {
    const CObjective* plot = GetSelectedPlot();
    CCharacter* player = Player();
    return IsValidCharacter(player) ? GetPlotStatusFor(plot, player) : PLOT_STATUS_NONE;
}

void CPlotView::SelectPlot(CCharacter* character, CObjective* overridePlot) {
    // Afterwards at most one source is set. An override wins even when a character is passed with
    // it, and two nulls clear the selection.
    if (overridePlot || !character) {
        m_selected = CharacterRef(nullptr);
        m_override = overridePlot;
    } else {
        m_override = nullptr;
        m_selected = CharacterRef(character);
    }
    // Cleared before the early return, so that Update does not go on testing decisions of the plot
    // selected before.
    m_decisions.clear();
    CFixedWindow* selected = Selected();
    const CObjective* plot = GetSelectedPlot();
    if (!plot) {
        SetShown(selected, false);
        m_selectedShown = false;
        // Without a plot the status is NONE, so this hides both buttons and empties m_actionKey,
        // which also ends a pending exposure.
        UpdateActionButton(false);
        return;
    }
    SetShown(selected, true);
    m_selectedShown = true;
    SetText(selected, "name", plot->GetDescription());
    CCharacter* target = plot->GetTargetCharacter();
    const bool hasTarget = IsValidCharacter(target);
    CGuiElement* targetPortrait = Find(selected, "target_portrait");
    CGuiElement* targetFrame = Find(selected, "target_frame");
    // An invalid target leaves the old picture in place, which does no harm because both elements
    // are hidden just below.
    if (hasTarget) FillPortrait(GetScreen(), targetPortrait, targetFrame, target);
    SetShown(targetPortrait, hasTarget);
    SetShown(targetFrame, hasTarget);
    CCharacter* leader = plot->GetOwner();
    FillPortrait(GetScreen(), Find(selected, "leader_portrait"), Find(selected, "leader_frame"), leader);
    std::vector<CCharacter*> backers;
    for (CCharacter* backer : plot->GetBackers()) {
        if (IsValidCharacter(backer)) backers.push_back(backer);
    }
    FillCharacterList("plot_backers", backers);
    SetText(selected, "power", hasTarget ? FixedToStringDecimals(plot->GetProgress(), 2) : std::string("-"));
    if (selected) selected->SetViewName(SCOPE);
    CCharacter* player = Player();
    // Decisions belong to the leader, so for somebody else's plot m_decisions stays empty.
    if (IsValidCharacter(player) && leader == player) FillDecisions(player, *plot);
    UpdateActionButton(false);
}

void CPlotView::FillDecisions(CCharacter* player, const CObjective& /*plot*/) {
    m_decisionRoot.SetCharacter(player);
    m_decisionScope.SetCharacter(player);
    CListBoxElement* list = List(Selected(), "plot_decisions");
    if (list) list->Clear();
    const CDecisionDatabase* database = CDecisionDatabase::GetInstance();
    for (CDecision* decision : database->GetEntries(CDecisionDatabase::TABLE_PLOT)) {
        // Decisions that are merely potential are shown. They are recorded even without a list,
        // because Update tests the recorded ones and selects again once one stops being potential.
        if (!decision->IsValid() || !decision->IsPotential(m_decisionScope)) continue;
        m_decisions.push_back(decision);
        if (list)
            Append(list, new CDecisionEntry(GetScreen(), decision, m_decisionScope, "plot_decision_entry"));
    }
    SetViewNameOf(list, SCOPE);
}

void CPlotView::UpdateActionButton(bool justExposed) {
    CFixedWindow* selected = Selected();
    CWindowButton* activate = Button(selected, "activate");
    CWindowButton* invite = Button(selected, "invite_button");
    // The command has only been posted, so the status would still say EXPOSE and enable the button
    // again. The exposure key together with a disabled flag is the mark by which Update leaves the
    // button alone.
    if (justExposed) {
        m_actionKey = "EXPOSE_PLOT";
        m_actionEnabled = false;
        m_inviteShown = false;
        ReleaseAndShow(activate);
        SetText(selected, "activate", LocalizeKey(m_actionKey));
        panelchildren::SetEnabled(activate, false);
        HideAndKeep(invite);
        return;
    }
    const int32_t status = GetPlotStatus();
    m_actionKey = ActionKeyOf(status);
    // CANNOT_ACTIVATE and EXPOSED are missing here on purpose of display: their button is shown
    // but disabled, with the tooltip giving the reason, while NONE hides it.
    m_actionEnabled = status == PLOT_STATUS_ACTIVATE || status == PLOT_STATUS_LEAVE ||
                      status == PLOT_STATUS_CANCEL || status == PLOT_STATUS_EXPOSE;
    // CANCEL means that the player leads the running plot, and only then can he invite backers.
    m_inviteShown = status == PLOT_STATUS_CANCEL;
    if (status == PLOT_STATUS_NONE) {
        SetShown(activate, false);
    } else {
        ReleaseAndShow(activate);
        SetText(selected, "activate", LocalizeKey(m_actionKey));
        panelchildren::SetEnabled(activate, m_actionEnabled);
    }
    if (m_inviteShown) {
        ReleaseAndShow(invite);
    } else {
        HideAndKeep(invite);
    }
}

void CPlotView::OnActivate() {
    CCharacter* player = Player();
    CObjective* plot = GetSelectedPlot();
    if (!IsValidCharacter(player) || !plot) return;
    // The status is worked out again at the click, since the plot may have changed after the
    // button was drawn; a state without an action falls through to nothing.
    switch (GetPlotStatus()) {
        case PLOT_STATUS_ACTIVATE:
            GetScreen().PostCommand(new CPickObjectiveCommand(player, *plot));
            m_availableMode = false;
            // Drops the candidate in favour of the player's own ambition. While the command has
            // not run there is none and the panel hides; Update then tries again and turns to the
            // active tab once the ambition exists.
            SelectPlot(player, nullptr);
            break;
        case PLOT_STATUS_LEAVE:
        case PLOT_STATUS_CANCEL:
            // One command serves both cases. When cancelling, the owner passed is the player
            // himself; when leaving, it is another leader.
            GetScreen().PostCommand(new CLeavePlotCommand(player, plot->GetOwner()));
            SelectPlot(player, nullptr);
            break;
        case PLOT_STATUS_EXPOSE:
            GetScreen().PostCommand(new CExposePlotCommand(player, plot->GetOwner()));
            UpdateActionButton(true);
            break;
        default:
            break;
    }
}

void CPlotView::OnInvite() {
    // The retired list goes before a new one is made. An invitation still open is kept and shown
    // again.
    m_retiredInvitation.reset();
    if (!m_invitation)
        m_invitation = std::make_unique<CPlotInviteSelectionView>(GetScreen(), SCOPE, this, Player());
    m_invitation->Show();
}

void CPlotView::OnCharacterSelected(CCharacter* character) {
    CCharacter* player = Player();
    if (!IsValidCharacter(character) || !IsValidCharacter(player)) return;
    // The diplomacy view takes the interaction and shows its recipient; ours goes afterwards.
    const CInviteToPlotInteraction invitation(player, character);
    // Must stay the last step: opening the interaction can close this view and retire the list
    // whose pick is being handled.
    GetScreen().OpenInteraction(invitation);
}

void CPlotView::Update() {
    CCharacter* player = Player();
    if (!IsShown() || !IsValidCharacter(player)) return;
    if (!m_availableMode) {
        for (const CNamedObjectRef& reference : m_activeLeaders) {
            CCharacter* leader = ResolveCharacterRef(reference);
            if (!IsValidCharacter(leader) || !leader->GetAmbition()) {
                // ShowActivePlots clears and refills m_activeLeaders, the very vector being
                // walked, so the loop has to end right after it.
                ShowActivePlots();
                break;
            }
        }
    }
    // With nothing selected, the player's own ambition is tried on each update. As soon as there
    // is one the active tab is filled, which is how a newly activated plot comes into view.
    if (!m_selectedShown || !GetSelectedPlot()) {
        SelectPlot(player, nullptr);
        if (GetSelectedPlot()) ShowActivePlots();
        return;
    }
    const CObjective* plot = GetSelectedPlot();
    // For another leader's plot the button keeps the state that SelectPlot or OnActivate gave it.
    if (plot->GetOwner() != player) return;
    m_decisionRoot.SetCharacter(player);
    m_decisionScope.SetCharacter(player);
    for (const CDecision* decision : m_decisions) {
        if (!decision->IsPotential(m_decisionScope)) {
            // SelectPlot empties and may refill m_decisions, so the walk over it cannot go on.
            SelectPlot(player, nullptr);
            return;
        }
    }
    // An exposure already asked for keeps its button disabled until the command has run.
    if (m_actionKey == "EXPOSE_PLOT" && !m_actionEnabled) return;
    UpdateActionButton(false);
}

// Sources are asked from the most specific on. Decision rows and plot rows return at once, whereas
// a character's tooltip can still be replaced by the button, the power or the invitation.
CTooltip CPlotView::GetTooltip(const CGuiElement* element) const {
    CTooltip tooltip;
    if (!element) return tooltip;
    const CObjective* plot = GetSelectedPlot();
    CCharacter* player = Player();
    // The plot's decisions explain themselves.
    if (CListBoxElement* decisions = List(Selected(), "plot_decisions");
        decisions && decisions->Contains(element)) {
        for (CGuiEntry* item : decisions->GetItems()) {
            auto* row = dynamic_cast<CDecisionEntry*>(item);
            if (row && row->GetTooltip(element, tooltip)) return tooltip;
        }
    }
    // The rows of the shown tab.
    CListBoxElement* list = List(Plots(), m_availableMode ? "available_plots" : "active_plots");
    if (list && list->Contains(element)) {
        for (CGuiEntry* item : list->GetItems()) {
            // The pointer may rest on a child of the row, so the row is found by containment and
            // not by comparing elements.
            if (!item->Contains(element)) continue;
            if (auto* available = dynamic_cast<CAvailablePlotEntry*>(item)) {
                // The candidate is still alive here, because the rows are cleared before the
                // candidates are freed.
                tooltip.GetTitle() = available->GetCandidate()->GetDescText();
                return tooltip;
            }
            if (auto* row = dynamic_cast<CPlotEntry*>(item)) {
                row->GetTooltip(player, tooltip);
                return tooltip;
            }
        }
    }
    if (CCharacter* character = CharacterOfElement(element)) character->GetTooltip(tooltip);
    const std::string name = element->GetName();
    if (name == "activate" && plot && IsValidCharacter(player)) {
        const int32_t status = GetPlotStatus();
        const std::string key = ActionTooltipOf(status);
        if (key.empty()) return tooltip;
        // The text for an exposed plot takes no name; the others have the plot's description put
        // in for NAME.
        tooltip.GetTitle() = status == PLOT_STATUS_EXPOSED
                                 ? LocalizeKey(key)
                                 : LocalizeKeyWithArgs(key, "NAME", plot->GetDescription(), "", "");
        const CObjectiveType& type = plot->GetType();
        CEventScope scope = plot->GetTargetScope();
        // Leaving concerns the player, so he is the scope's character and the plot's leader its
        // root. Cancelling and exposing describe their effects on the plot's own target scope. The
        // two activation states get a title and no effect text.
        if (status == PLOT_STATUS_LEAVE) {
            CEventScope root;
            root.SetCharacter(plot->GetOwner());
            CEventScope leaver;
            leaver.SetCharacter(player);
            leaver.SetRoot(root);
            tooltip.GetText() = type.GetLeaveEffect().GetTooltip(leaver);
        } else if (status == PLOT_STATUS_CANCEL) {
            tooltip.GetText() = type.GetCancelEffect().GetTooltip(scope);
        } else if (status == PLOT_STATUS_EXPOSE || status == PLOT_STATUS_EXPOSED) {
            tooltip.GetText() = type.GetExposeEffect().GetTooltip(scope);
        }
        return tooltip;
    }
    if ((name == "icon_power" || name == "power") && plot)
        tooltip.GetTitle() =
            LocalizeKeyWithArgs("PLOT_POWER", "POWER", FixedToStringDecimals(plot->GetProgress(), 2), "", "");
    // Comes last and replaces the whole tooltip, so an element of the open invitation shows the
    // invitation's text even if its id field named a character above.
    if (m_invitation && m_invitation->ContainsElement(element)) tooltip = m_invitation->GetTooltip(element);
    return tooltip;
}
