// CScrollbarGroup: named scrollbars whose values always add up to the same total.
#pragma once

#include <map>
#include <string>

#include "brennagardlib/gui/guielement.h"
#include "brennagardlib/gui/scrollvaluelistener.h"
#include "brennagardlib/gui/valuedistributor.h"

class CGraphics;
class CScrollbar;
class CScrollbarGroupType;

// Moving one member moves the others the other way (a budget over several sliders); the distributor
// does the arithmetic, one entry per member, the member's caller value being its entry's index. The
// members belong to their window or the GUI; their window shows and hides them.
class CScrollbarGroup : public CGuiElement {
public:
    // The members of the type's list in list order (names without a definition skipped; the type logs
    // them) under the parent node (null: the GUI root); the total is the sum of half of each member's
    // range, shared out at once; depth is the type's priority.
    CScrollbarGroup(CScrollbarGroupType* type, CGraphics* graphics, CGui* gui, CSceneObject* parent);
    ~CScrollbarGroup() override;

    void HandleInput(CInputEvent& /*event*/, CMouseDevice* /*input*/) override {}
    void Update(CMouseDevice* /*input*/) override {}
    void Show() override { m_shown = true; }
    void Hide() override { m_shown = false; }

    CScrollbar* FindMember(const std::string& name) const;
    // The member's value, 0 for an unknown name.
    float GetMemberValue(const std::string& name) const;
    CValueDistributor& GetDistributor() { return m_distributor; }
    // Every member takes its entry's value (without telling its listeners).
    void Refresh();

private:
    class CMemberValue : public CScrollValueListener {
    public:
        explicit CMemberValue(CScrollbarGroup* group) : m_group(group) {}
        void OnValue(CScrollbar* bar, int32_t thousandths) override;

    private:
        CScrollbarGroup* m_group;
    };

    std::map<std::string, CScrollbar*> m_members;
    CMemberValue m_memberValue{this};
    CGraphics* m_graphics;
    CValueDistributor m_distributor;
};
