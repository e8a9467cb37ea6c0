// CDecisionEntry: one row of a decision list (the domain, plots and religion views): the decision's
// name, the button that takes it and the tooltips that explain it.
#pragma once

#include <string>
#include <vector>

#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/gui/guientry.h"
#include "brennagardlib/gui/membercallback.h"
#include "source/characters/eventscope.h"

class CDecision;
class CGameIdler;
class CGuiElement;
class CListBoxElement;

// The row keeps its own copy of the scope the decision is shown for. Taking the decision only posts an
// "execute_decision_command"; the command checks potential and allow again when it runs.
class CDecisionEntry : public CGuiEntry {
public:
    // The row of the window type: "name" shows the decision's name, "select_button" takes it and is
    // disabled while the decision is not allowed for the scope.
    CDecisionEntry(CGameIdler& screen, CDecision* decision, const CEventScope& scope,
                   const std::string& windowType);
    ~CDecisionEntry() override;

    // Posts the order to take the decision on the entry's scope.
    void OnSelect();
    // Whether "select_button" is disabled (true without the button: nothing to click).
    bool IsSelectDisabled() const;
    // The tooltip of an element of the row ("name": the description, "select_button": the effects and
    // the decision's modifiers, "info_icon": the allow conditions, met or not); false and the tooltip
    // untouched for an element outside the row. The scope's random sequence is rewound first, so that
    // effects that draw numbers describe the same draw every time.
    bool GetTooltip(const CGuiElement* element, CTooltip& tooltip);

    CDecision* GetDecision() const { return m_decision; }
    const CEventScope& GetScope() const { return m_scope; }

private:
    void OnClicked(CGuiElement* /*element*/) { OnSelect(); }

    CMemberCallback<CDecisionEntry> m_callback;
    CDecision* m_decision;
    CGameIdler& m_screen;
    CEventScope m_scope;
};

// Whether a list of rows no longer shows the decisions as they stand for the scope: one is no longer
// potential, or its button's disabled state equals the decision's allow result.
bool AreDecisionEntriesStale(const std::vector<CDecisionEntry*>& entries, const CEventScope& scope);
// Empties the list and fills it with a row of the window type for every decision of the decision
// database's table (a CDecisionDatabase::ETable) that is no law, valid and potential for the scope, in
// database order; the rows (owned by the list) are also kept in `entries`, emptied first. Nothing for a
// scope without a valid character.
void FillDecisionList(CGameIdler& screen, CListBoxElement* list, int32_t table, const CEventScope& scope,
                      const std::string& windowType, std::vector<CDecisionEntry*>& entries);
