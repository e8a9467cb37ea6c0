// CScrollbarGroup: members made from the type and kept at the distributor's values.
#include "brennagardlib/gui/scrollbargroup.h"

#include "brennagardlib/gui/scrollbar.h"
#include "brennagardlib/gui/scrollbargrouptype.h"

// Ties several scrollbars to one shared total. Each member's caller value is its entry's index in
// the distributor, set before the entry is added. A moved bar reports through OnValue, the
// distributor shares the change out, and Refresh writes the entries back to the bars.
CScrollbarGroup::CScrollbarGroup(CScrollbarGroupType* type, CGraphics* graphics, CGui* gui,
                                 CSceneObject* parent)
    : CGuiElement(type, gui), m_graphics(graphics) {
    if (!type) return;
    int64_t sum = 0;
    for (const std::string& name : type->GetMemberNames()) {
        CScrollbar* bar = type->CreateMember(name, parent);
        if (!bar) continue;
        bar->AddListener(&m_memberValue);
        m_members[name] = bar;
        const CScrollRange& range = bar->GetRange();
        // Half the range in thousandths: 0 to 100 adds 100000 * 1000 / 2000 = 50000, so two such
        // bars share a total of 100.
        sum += (static_cast<int64_t>(range.GetMax().GetRaw()) - range.GetMin().GetRaw()) * 1000 / 2000;
        bar->SetCallerValue(m_distributor.GetCount());
        m_distributor.AddEntry(range);
    }
    m_distributor.SetTotal(CFixedPoint::FromRaw(static_cast<int32_t>(sum)));
    Refresh();
    m_depth = static_cast<float>(type->GetPriority());
}

CScrollbarGroup::~CScrollbarGroup() = default;

CScrollbar* CScrollbarGroup::FindMember(const std::string& name) const {
    const auto found = m_members.find(name);
    return found == m_members.end() ? nullptr : found->second;
}

float CScrollbarGroup::GetMemberValue(const std::string& name) const {
    const CScrollbar* bar = FindMember(name);
    return bar ? bar->GetValue() : 0.0f;
}

void CScrollbarGroup::Refresh() {
    for (const auto& member : m_members) {
        CScrollbar* bar = member.second;
        // Notifying here would call OnValue again, which itself calls Refresh, and the two would
        // recurse.
        bar->SetValueThousandths(m_distributor.GetEntry(bar->GetCallerValue()).value.GetRaw(), false);
    }
}

void CScrollbarGroup::CMemberValue::OnValue(CScrollbar* bar, int32_t thousandths) {
    m_group->m_distributor.SetValue(bar->GetCallerValue(), CFixedPoint::FromRaw(thousandths));
    m_group->Refresh();
}
