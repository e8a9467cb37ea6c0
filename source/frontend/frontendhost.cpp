// The out-of-line destructors of the front end's interfaces.
#include "source/frontend/frontendhost.h"

#include "brennagardlib/session/session.h"
#include "source/frontend/frontendsettings.h"

#include "brennagardlib/session/tooltipbox.h"
#include "source/frontend/frontendview.h"

CFrontEndHost::~CFrontEndHost() = default;

// A host without a lobby keeps none.
void CFrontEndHost::SetLobbySession(CSession* session) { delete session; }

CSettingsHost& CFrontEndHost::GetSettingsHost() {
    // Without graphics: the settings and their file only.
    static CSettingsHost host;
    return host;
}

CFrontEndView::~CFrontEndView() = default;

SFrontEndElement CFrontEndView::DescribeElement(const CGuiElement* /*element*/) const {
    return SFrontEndElement();
}

std::unique_ptr<CTooltipBox> CFrontEndView::CreateTooltipBox(const CIdler& /*state*/) { return nullptr; }
