// CDecisionEntry: a decision's row, the order it posts and its tooltips.
#include "source/ingame/decisionentry.h"

#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/listboxelement.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/character.h"
#include "source/conditions/trigger.h"
#include "source/effects/decision.h"
#include "source/effects/decisioncommands.h"
#include "source/effects/decisiondatabase.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/viewelements.h"

// Builds decision rows, turns a click into a posted command and tells when the rows are out of
// date. FillDecisionList filters the database and creates the rows; each constructor sets the name
// and samples the allow result once into the button's state. A click runs through m_callback to
// OnSelect, which changes nothing in the world itself. AreDecisionEntriesStale later compares that
// sampled state with a fresh evaluation, so a caller can decide to fill the list again.
CDecisionEntry::CDecisionEntry(CGameIdler& screen, CDecision* decision, const CEventScope& scope,
                               const std::string& windowType)
    : CGuiEntry(screen.GetGui(), windowType),
      m_callback(this,
                 [] {
                     CMemberCallback<CDecisionEntry>::Handlers handlers;
                     handlers.onClick = &CDecisionEntry::OnClicked;
                     return handlers;
                 }()),
      m_decision(decision),
      m_screen(screen),
      m_scope(scope) {
    CFixedWindow* window = GetWindow();
    if (!window) return;
    viewelements::SetText(window, "name", m_decision->GetName());
    if (CWindowButton* button = viewelements::Button(window, "select_button")) {
        button->AddCallback(&m_callback);
        if (!m_decision->IsAllowed(m_scope)) button->Disable();
    }
}

CDecisionEntry::~CDecisionEntry() {
    // The button holds a pointer to m_callback, a member of this row, so it has to be detached
    // before the member is destroyed.
    if (CFixedWindow* window = GetWindow()) {
        if (window->FindChild("select_button")) {
            if (CWindowButton* button = window->GetButton("select_button"))
                button->RemoveCallback(&m_callback);
        }
    }
}

void CDecisionEntry::OnSelect() {
    // The command is given the decision's key and the row's own scope, not the decision pointer.
    m_screen.PostCommand(new CExecuteDecisionCommand(m_decision->GetKey(), m_scope));
}

bool CDecisionEntry::IsSelectDisabled() const {
    CFixedWindow* window = GetWindow();
    CWindowButton* button =
        window && window->FindChild("select_button") ? window->GetButton("select_button") : nullptr;
    return !button || button->IsDisabled();
}

bool CDecisionEntry::GetTooltip(const CGuiElement* element, CTooltip& tooltip) {
    if (!element || !Contains(element)) return false;
    m_scope.RestartRandom();
    const std::string name = element->GetName();
    std::string title;
    if (name == "name") {
        title = m_decision->GetDescription(m_scope);
    } else if (name == "select_button") {
        title = m_decision->GetEffectTooltip(m_scope);
        const std::string modifiers = TrimWhitespace(m_decision->CModifier::GetTooltip(2));
        // The heading is added only when trimmed modifier text remains, so a decision without
        // modifiers shows its effects alone.
        if (!modifiers.empty()) title += "\n\n" + LocalizeKey("MODIFIERS") + "\n" + modifiers;
    } else if (name == "info_icon") {
        title = TrimWhitespace(m_decision->GetAllow().DescribeChildren(m_scope, false, 0));
    }
    // An element of the row with any other name leaves the title empty, yet the tooltip is still
    // overwritten and the result is true.
    tooltip.GetTitle() = TrimWhitespace(title);
    return true;
}

bool AreDecisionEntriesStale(const std::vector<CDecisionEntry*>& entries, const CEventScope& scope) {
    for (const CDecisionEntry* entry : entries) {
        const CDecision* decision = entry->GetDecision();
        if (!decision->IsValid() || !decision->IsPotential(scope)) return true;
        // Equality means disagreement here: disabled (true) while allowed (true), or enabled
        // (false) while not allowed (false). A row without a button counts as disabled, so it is
        // stale once its decision is allowed.
        if (entry->IsSelectDisabled() == decision->IsAllowed(scope)) return true;
    }
    return false;
}

void FillDecisionList(CGameIdler& screen, CListBoxElement* list, int32_t table, const CEventScope& scope,
                      const std::string& windowType, std::vector<CDecisionEntry*>& entries) {
    // Emptied before the early returns, so the caller keeps no pointers to rows the list owned and
    // drops below.
    entries.clear();
    if (!list) return;
    list->Clear();
    if (!IsValidCharacter(scope.GetCharacter())) return;
    const auto which = static_cast<CDecisionDatabase::ETable>(table);
    for (CDecision* decision : CDecisionDatabase::GetInstance()->GetEntries(which)) {
        if (!decision || decision->IsLaw() || !decision->IsValid() || !decision->IsPotential(scope)) continue;
        auto* entry = new CDecisionEntry(screen, decision, scope, windowType);
        entries.push_back(entry);
        list->AddItem(entry, false);
    }
    list->Relayout();
}
