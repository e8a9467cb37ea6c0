// CDomainView: the domain of the player or his clan's leader: the head, the tree of his vassals and
// courtiers, the succession of his title with its nominations, the player's income and his decisions.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/id.h"
#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/gui/guientry.h"
#include "brennagardlib/gui/membercallback.h"
#include "brennagardlib/gui/scrollvaluelistener.h"
#include "source/characters/eventscope.h"
#include "source/ingame/characterselectionview.h"
#include "source/ingame/view.h"

class CCharacter;
class CDecisionEntry;
class CDomainView;
class CFixedWindow;
class CLandedTitle;
class CScrollbar;

// One row of the member tree: the member's portrait, name, status, opinions, his depth under the head
// and the button that lists his own vassals and courtiers below him.
class CDomainMemberEntry : public CGuiEntry {
public:
    static constexpr const char* WINDOW_TYPE = "domain_member_entry";
    CDomainMemberEntry(CDomainView& view, CGameIdler& screen);
    ~CDomainMemberEntry() override;
    // Shows the member (nothing for an invalid one); the head fixes the depth of the row.
    void SetMember(CCharacter* member, const CCharacter* head);
    bool GetTooltip(const CGuiElement* element, CTooltip& tooltip) const;
    CCharacter* GetMember() const { return m_member; }
    void OnPortraitClicked(CGuiElement* element);
    void OnExpandClicked(CGuiElement* element);
    // The expand button's frame: 1 nothing below him, 2 closed, 3 open.
    int32_t GetExpandFrame() const { return m_expandFrame; }

private:
    void UpdateExpandButton();

    CDomainView& m_view;
    CCharacter* m_member = nullptr;
    CMemberCallback<CDomainMemberEntry> m_portraitCallback;
    CMemberCallback<CDomainMemberEntry> m_expandCallback;
    int32_t m_offset = -1;  // the x of "domainview_offset", looked up once
    int32_t m_expandFrame = 1;
    CGameIdler& m_screen;
};

// One candidate of the succession after the heir.
class CSuccessorEntry : public CGuiEntry {
public:
    static constexpr const char* WINDOW_TYPE = "successor_entry";
    CSuccessorEntry(CDomainView& view, CGameIdler& screen, CCharacter* candidate);
    ~CSuccessorEntry() override;
    void OnPortraitClicked(CGuiElement* element);
    CCharacter* GetCandidate() const;

private:
    CDomainView& m_view;
    CGameIdler& m_screen;
    CId m_candidateId;
    CMemberCallback<CSuccessorEntry> m_callback;
};

// Tab view 2 of the in-game screen, made from the window type "domestic_domain". It posts
// "nominate_successor_command" and, through its decision rows, "execute_decision_command".
class CDomainView : public CView, public CCharacterSelectCallback, public CScrollValueListener {
public:
    static constexpr const char* WINDOW_TYPE = "domestic_domain";
    explicit CDomainView(CGameIdler& screen);
    ~CDomainView() override;

    bool Rebuild() override;
    void Show() override;
    void Hide() override;
    void Update() override;
    CTooltip GetTooltip(const CGuiElement* element) const override;
    std::string GetName() const override { return "DOMAIN"; }

    // The character whose domain is shown; a new head empties the expanded set.
    void SetHead(CCharacter* head);
    CCharacter* GetHead() const { return m_head; }
    // Asks the next update for a full rebuild.
    void MarkDirty() { m_dirty = true; }
    bool IsDirty() const { return m_dirty; }
    // The nominee picked in the list: the order naming him for the head's title is posted.
    void OnCharacterSelected(CCharacter* character) override;
    void OnValue(CScrollbar* bar, int32_t thousandths) override;

    // ---- Member tree ----
    // Lists every member below the head in display order (expand-all opens every member on the way).
    void RebuildMembers();
    void ShowPage(int32_t start, int32_t end);
    void ExpandAll();
    void CollapseAll();
    void SetShowCourtiers(bool show);
    bool IsExpanded(const CCharacter* member) const;
    void ToggleExpanded(CCharacter* member);
    // Moves the page by wheel turns (a positive turn goes up).
    void OnWheelTurn(int32_t turns);
    const std::vector<CCharacter*>& GetMembers() const { return m_members; }
    const std::vector<std::unique_ptr<CDomainMemberEntry>>& GetRows() const { return m_rows; }
    int32_t GetPageSize() const { return m_pageSize; }
    int32_t GetFirstShown() const { return m_firstShown; }
    CScrollbar* GetScrollbar() const { return m_scrollbar; }

    // ---- Succession and decisions ----
    // The title the domain's succession is about: the head's primary title, or his employer's.
    CLandedTitle* GetTitle() const;
    // The decision rows made anew for the player's scope.
    void RebuildDecisions();
    const std::vector<CDecisionEntry*>& GetDecisionEntries() const { return m_decisions; }
    void OnNominateClicked(CGuiElement* element);
    CCharacterSelectionView* GetSelectionView() const { return m_selection.get(); }
    // The candidate's tooltip with the electors that nominated him; true when there was one.
    bool DescribeNominations(const CCharacter* candidate, CTooltip& tooltip) const;
    CGameIdler& Screen() const { return GetScreen(); }

private:
    void BindElements();
    void AddMembers(CCharacter* character, std::vector<CCharacter*>& out);
    void RefreshSuccession();
    void RefreshIncome();
    bool DecisionsChanged() const;
    void OnPortraitClicked(CGuiElement* element);
    void OnExpandAll(CGuiElement* element);
    void OnCollapseAll(CGuiElement* element);
    void OnFilterChanged();
    void OnWheel(CGuiElement* element, int32_t steps);

    CMemberCallback<CDomainView> m_portraitCallback;
    CMemberCallback<CDomainView> m_expandAllCallback;
    CMemberCallback<CDomainView> m_collapseAllCallback;
    CMemberCallback<CDomainView> m_nominateCallback;
    CMemberCallback<CDomainView> m_filterCallback;
    CMemberCallback<CDomainView> m_wheelCallback;
    CCharacter* m_head = nullptr;
    std::unique_ptr<CCharacterSelectionView> m_selection;
    bool m_showCourtiers = true;
    std::vector<CCharacter*> m_members;
    std::vector<CCharacter*> m_expanded;
    bool m_expandAll = false;
    bool m_dirty = false;
    bool m_underAge = false;
    CFixedWindow* m_memberList = nullptr;
    CScrollbar* m_scrollbar = nullptr;
    int32_t m_pageSize = 0;
    int32_t m_firstShown = 0;
    std::vector<std::unique_ptr<CDomainMemberEntry>> m_rows;
    std::vector<CDecisionEntry*> m_decisions;  // owned by "decision_listbox"
    CEventScope m_scope;
    CEventScope m_linkedScope;
};
