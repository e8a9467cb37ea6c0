// CPlotView: the plots view: the player's plot and those he may join or expose, the objectives he could
// take up, and the invitation of backers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/objectref.h"
#include "brennagardlib/gui/guientry.h"
#include "brennagardlib/gui/membercallback.h"
#include "source/characters/eventscope.h"
#include "source/ingame/characterselectionview.h"
#include "source/ingame/view.h"

class CCharacter;
class CDecision;
class CFixedWindow;
class CObjective;
class CPlotInviteSelectionView;
class CPlotView;

// The player's relation to a plot, which names the action button's meaning.
enum EPlotStatus : int32_t {
    PLOT_STATUS_ACTIVATE = 0,
    PLOT_STATUS_CANNOT_ACTIVATE = 1,
    PLOT_STATUS_LEAVE = 2,
    PLOT_STATUS_CANCEL = 3,
    PLOT_STATUS_EXPOSE = 4,
    PLOT_STATUS_EXPOSED = 5,
    PLOT_STATUS_NONE = 6,
};

// The status of the plot for the player (null plot: none), by the first rule that holds.
int32_t GetPlotStatusFor(const CObjective* plot, const CCharacter* player);
// The objectives the player could take up now, one per type and target, in the database's load order:
// each led by him (the owner is the player).
std::vector<std::unique_ptr<CObjective>> CollectAvailablePlots(CCharacter* player);
// The leaders of the active tab's rows: the player for his own running ambition, the leaders of the
// running plots he backs, and the leaders of the known plots aimed at him (expired or not).
std::vector<CCharacter*> CollectActivePlotLeaders(CCharacter* player);

// A row of the available tab: one candidate objective.
class CAvailablePlotEntry : public CGuiEntry {
public:
    static constexpr const char* WINDOW_TYPE = "available_plot_entry";
    CAvailablePlotEntry(CPlotView& view, CGameIdler& screen, CObjective* candidate);
    ~CAvailablePlotEntry() override;
    CObjective* GetCandidate() const { return m_candidate; }

private:
    void OnClick(CGuiElement* element);

    CPlotView& m_view;
    CObjective* m_candidate;
    CMemberCallback<CAvailablePlotEntry> m_callback;
};

// A row of the active tab: it stores the leader, and reads the plot as his current ambition.
class CPlotEntry : public CGuiEntry {
public:
    static constexpr const char* WINDOW_TYPE = "plot_entry";
    CPlotEntry(CPlotView& view, CGameIdler& screen, CCharacter* leader, const CCharacter* player);
    ~CPlotEntry() override;
    // The title: the exposure invitation for a plot aimed at the player, else the plot's description.
    void GetTooltip(const CCharacter* player, CTooltip& tooltip) const;
    const CNamedObjectRef& GetLeader() const { return m_leader; }

private:
    void OnClick(CGuiElement* element);

    CPlotView& m_view;
    CNamedObjectRef m_leader;
    CMemberCallback<CPlotEntry> m_callback;
};

// Tab view 4 of the in-game screen, made from the window type "domestic_plots". Every change goes out as
// a command (pick_objective, leave_plot, expose_plot) or as the invite_to_plot interaction handed to
// the diplomacy view; the view changes nothing itself. The rows keep ids and are resolved again every
// frame, so a leader who is gone rebuilds the tab instead of being read.
class CPlotView : public CView, public CCharacterSelectCallback {
public:
    static constexpr const char* WINDOW_TYPE = "domestic_plots";
    static constexpr const char* SCOPE = "plot_view";
    explicit CPlotView(CGameIdler& screen);
    ~CPlotView() override;

    bool Rebuild() override;
    void Show() override;
    void Hide() override;
    void Update() override;
    CTooltip GetTooltip(const CGuiElement* element) const override;
    std::string GetName() const override { return "PLOTS"; }
    // The invitation list's pick: the invite_to_plot interaction for him, opened in the diplomacy view.
    void OnCharacterSelected(CCharacter* character) override;

    void ShowAvailablePlots();
    void ShowActivePlots();
    // Selects the plot of the character (his ambition), or the candidate when one is given.
    void SelectPlot(CCharacter* character, CObjective* overridePlot);
    // The candidate when one is selected, else the selected character's ambition (null when gone).
    CObjective* GetSelectedPlot() const;
    int32_t GetPlotStatus() const;
    // The action button: by the status, or "EXPOSE_PLOT" disabled at once after an exposure.
    void UpdateActionButton(bool justExposed);
    void OnActivate();
    void OnInvite();

    bool IsAvailableMode() const { return m_availableMode; }
    const std::vector<std::unique_ptr<CObjective>>& GetCandidates() const { return m_candidates; }
    const std::vector<CNamedObjectRef>& GetActiveLeaders() const { return m_activeLeaders; }
    // The plot decisions listed for the selected plot (its leader is the player).
    const std::vector<CDecision*>& GetListedDecisions() const { return m_decisions; }
    // The action button's key and state as last set ("" while hidden).
    const std::string& GetActionKey() const { return m_actionKey; }
    bool IsActionEnabled() const { return m_actionEnabled; }
    bool IsInviteShown() const { return m_inviteShown; }
    bool IsSelectedPlotShown() const { return m_selectedShown; }
    CPlotInviteSelectionView* GetInvitationList() const { return m_invitation.get(); }

private:
    void BindGui();
    void UnbindGui();
    void UpdateTabButtons();
    void ShowPretenders(CCharacter* player);
    void FillCharacterList(const std::string& list, const std::vector<CCharacter*>& characters);
    void FillDecisions(CCharacter* player, const CObjective& plot);
    void CloseInvitation();
    CCharacter* Player() const;
    CFixedWindow* Selected() const;
    CFixedWindow* Plots() const;
    void OnCloseClicked(CGuiElement*) { Hide(); }
    void OnActiveTab(CGuiElement*) { ShowActivePlots(); }
    void OnAvailableTab(CGuiElement*) { ShowAvailablePlots(); }
    void OnActivateClicked(CGuiElement*) { OnActivate(); }
    void OnInviteClicked(CGuiElement*) { OnInvite(); }

    using Callback = CMemberCallback<CPlotView>;
    Callback m_closeBinding;
    Callback m_activeBinding;
    Callback m_availableBinding;
    Callback m_activateBinding;
    Callback m_inviteBinding;
    std::vector<std::unique_ptr<CObjective>> m_candidates;
    CNamedObjectRef m_selected;
    CObjective* m_override = nullptr;
    bool m_availableMode = true;
    CEventScope m_decisionScope;
    CEventScope m_decisionRoot;
    std::unique_ptr<CPlotInviteSelectionView> m_invitation;
    std::unique_ptr<CPlotInviteSelectionView> m_retiredInvitation;
    std::vector<CNamedObjectRef> m_activeLeaders;
    std::vector<CDecision*> m_decisions;
    std::string m_actionKey;
    bool m_actionEnabled = false;
    bool m_inviteShown = false;
    bool m_selectedShown = false;
};
