// CLayoutType: reading the nested named points.
#include "brennagardlib/gui/layouttype.h"

#include <utility>

#include "brennagardlib/gui/guityperegistry.h"
#include "brennagardlib/gui/positiontype.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"

// Collects named points: each nested position block becomes a type object kept in the layout's own
// registry, where FindPosition looks it up by name.
CLayoutType::CLayoutType(CGraphics* graphics, CGui* gui)
    : CGuiTypeBase(graphics, gui), m_positions(new CGuiTypeRegistry(graphics, gui)) {}

CLayoutType::~CLayoutType() = default;

void CLayoutType::ReadField(CParser& parser, int keyId) {
    // A position key without a block goes to the base class, like any other key.
    if (keyId != TOKEN_POSITION_TYPE || !parser.IsValueBlock()) {
        CGuiTypeBase::ReadField(parser, keyId);
        return;
    }
    std::unique_ptr<CGuiTypeBase> position = m_positions->CreateType(parser, keyId);
    // Without a type object the block is not read here and nothing is added.
    if (!position) return;
    parser.ReadObject(*position);
    m_positions->Add(std::move(position));
}

const CPositionType* CLayoutType::FindPosition(const std::string& name) const {
    return static_cast<const CPositionType*>(m_positions->Find(name, TOKEN_POSITION_TYPE));
}
