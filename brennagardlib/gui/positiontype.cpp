// CPositionType: the one key of a named point.
#include "brennagardlib/gui/positiontype.h"

#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"

void CPositionType::ReadField(CParser& parser, int keyId) {
    if (keyId == TOKEN_POSITION) {
        ReadPoint(parser, m_x, m_y);
        return;
    }
    CGuiTypeBase::ReadField(parser, keyId);
}
