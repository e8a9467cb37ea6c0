// CRadioButtonGroup: named check buttons of which at most one is checked.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "brennagardlib/gui/guielement.h"
#include "brennagardlib/gui/guinotifier.h"

class CButton;
class CGraphics;
class CGroupListener;
class CRadioButtonGroupType;

// Pressing a member checks it and resets the others; the group's listeners are then told. The members
// belong to their window or the GUI, not to the group; their window shows and hides them.
class CRadioButtonGroup : public CGuiElement {
public:
    // The members of the type's list, in list order (a name without a definition is skipped; the type
    // logs it), under the parent node (null: the GUI root); depth is the type's priority.
    CRadioButtonGroup(CRadioButtonGroupType* type, CGraphics* graphics, CGui* gui, CSceneObject* parent);
    // An empty group, whose members a screen adds.
    CRadioButtonGroup(CGraphics* graphics, CGui* gui);
    ~CRadioButtonGroup() override;

    void HandleInput(CInputEvent& /*event*/, CMouseDevice* /*input*/) override {}
    void Update(CMouseDevice* /*input*/) override {}
    void Show() override { m_shown = true; }
    void Hide() override { m_shown = false; }

    // Unchecks the button, keeps it checked against presses and enters it under the name (null ignored).
    void AddButton(CButton* button, const std::string& name);
    // Forgets the members and the selection; the members keep telling the group of their presses.
    void Clear();
    // Checks the member of the name silently and resets the others; an unknown name checks none.
    void Select(const std::string& name);
    CButton* FindMember(const std::string& name) const;
    CButton* GetSelected() const { return m_selected; }
    // Every member in name order.
    const std::map<std::string, CButton*>& GetMembers() const { return m_members; }

    void AddListener(CGroupListener* listener);
    void RemoveListener(CGroupListener* listener);

private:
    // Told by the members; only a press matters.
    class CMemberPress : public CGuiNotifier {
    public:
        explicit CMemberPress(CRadioButtonGroup* group) : m_group(group) {}
        void OnClick() override {}
        void OnRelease() override {}
        void OnDragStep() override {}
        void OnPress(CGuiElement* button) override;
        void OnReleaseEnd(CGuiElement* /*button*/) override {}
        void OnChange(CGuiElement* /*button*/) override {}

    private:
        CRadioButtonGroup* m_group;
    };

    void OnMemberPressed(CButton* button);

    std::map<std::string, CButton*> m_members;
    CMemberPress m_press{this};
    std::vector<CGroupListener*> m_listeners;
    CGraphics* m_graphics;
    CButton* m_selected = nullptr;
};
