// CRadioButtonGroup: members, presses and silent selection.
#include "brennagardlib/gui/radiobuttongroup.h"

#include <algorithm>

#include "brennagardlib/gui/button.h"
#include "brennagardlib/gui/grouplistener.h"
#include "brennagardlib/gui/radiobuttongrouptype.h"

// Keeps named buttons exclusive. AddButton hooks the shared m_press notifier to each member; a
// press then runs through CMemberPress::OnPress to OnMemberPressed, which resets the members,
// checks the pressed one and tells the listeners. Select changes the choice from code without
// telling them.
CRadioButtonGroup::CRadioButtonGroup(CRadioButtonGroupType* type, CGraphics* graphics, CGui* gui,
                                     CSceneObject* parent)
    : CGuiElement(type, gui), m_graphics(graphics) {
    if (!type) return;
    for (const std::string& name : type->GetMemberNames()) {
        if (CButton* button = type->CreateMember(name, parent)) AddButton(button, name);
    }
    m_depth = static_cast<float>(type->GetPriority());
}

CRadioButtonGroup::CRadioButtonGroup(CGraphics* graphics, CGui* gui)
    : CGuiElement(nullptr, gui), m_graphics(graphics) {}

CRadioButtonGroup::~CRadioButtonGroup() = default;

void CRadioButtonGroup::AddButton(CButton* button, const std::string& name) {
    if (!button) return;
    button->Uncheck();
    button->SetStaysChecked(true);
    button->AddNotifier(&m_press);
    // A name already present now leads to the new button.
    m_members[name] = button;
}

void CRadioButtonGroup::Clear() {
    m_members.clear();
    m_selected = nullptr;
}

void CRadioButtonGroup::Select(const std::string& name) {
    // The reset covers the chosen member too, so it has to come before the check.
    for (const auto& member : m_members) member.second->ResetState();
    m_selected = FindMember(name);
    if (m_selected) m_selected->SetCheckedSilently();
}

CButton* CRadioButtonGroup::FindMember(const std::string& name) const {
    const auto found = m_members.find(name);
    return found == m_members.end() ? nullptr : found->second;
}

void CRadioButtonGroup::AddListener(CGroupListener* listener) {
    if (listener) m_listeners.push_back(listener);
}

void CRadioButtonGroup::RemoveListener(CGroupListener* listener) {
    const auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
    // Drops one entry per call; a listener added twice is told twice and needs two removals.
    if (found != m_listeners.end()) m_listeners.erase(found);
}

void CRadioButtonGroup::CMemberPress::OnPress(CGuiElement* button) {
    // The downcast holds because m_press is registered only in AddButton, which takes a CButton.
    m_group->OnMemberPressed(static_cast<CButton*>(button));
}

void CRadioButtonGroup::OnMemberPressed(CButton* button) {
    // Set before the listeners run, so GetSelected already answers the new button.
    m_selected = button;
    for (const auto& member : m_members) member.second->ResetState();
    button->Check();
    // Iterating over a copy lets a listener add or remove listeners while being told; changes
    // count from the next press.
    const std::vector<CGroupListener*> listeners = m_listeners;
    for (CGroupListener* listener : listeners) listener->OnGroupChanged();
}
