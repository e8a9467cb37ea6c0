// CTraitEntry: the trait icon's sprite, the log of missing sprites and the tooltip.
#include "source/ingame/traitentry.h"

#include <ostream>
#include <set>

#include "brennagardlib/core/log.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/icon.h"
#include "source/titles/trait.h"

namespace {

// The sprite names already reported missing: a list of a thousand rows names the same few traits
// again and again, and each gap is worth one line.
std::set<std::string>& ReportedNames() {
    static std::set<std::string> names;
    return names;
}

}  // namespace

CTraitEntry::CTraitEntry(const CTrait* trait, CGui* gui) : CGuiEntry(gui, WINDOW_TYPE), m_trait(trait) {
    if (!m_trait) return;
    const std::string sprite = SpriteName(m_trait->GetKey());
    CGraphics* graphics = gui ? gui->GetGraphics() : nullptr;
    if (graphics && graphics->FindSpriteType(sprite)) {
        CIcon* icon = GetWindow() ? GetWindow()->GetIcon("trait_icon") : nullptr;
        if (icon) {
            // The new sprite keeps the icon's depth.
            const float depth = icon->GetDepth();
            icon->SetSpriteType(sprite);
            icon->SetDepth(depth);
            icon->Show();
        }
        return;
    }
    if (ReportedNames().insert(sprite).second)
        Log("traitentry", __LINE__, LOGCAT_ERROR) << "Missing trait icon " << sprite << std::endl;
}

void CTraitEntry::ResetReportedNames() { ReportedNames().clear(); }

CTooltip CTraitEntry::GetTooltip(const CGuiElement* /*element*/) const {
    CTooltip tooltip;
    if (!m_trait) return tooltip;
    tooltip.GetTitle() = m_trait->GetName();
    tooltip.GetText() = m_trait->GetTraitTooltip();
    return tooltip;
}
