// CThreeDGuiType: its keys and the offset of its element.
#include "brennagardlib/gui/threedguitype.h"

#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"

void CThreeDGuiType::ReadField(CParser& parser, int keyId) {
    if (keyId == TOKEN_POSITION) {
        ReadPoint(parser, m_x, m_y);
    } else if (keyId == TOKEN_SIZE) {
        ReadPoint(parser, m_width, m_height);
    } else if (keyId == TOKEN_ORIENTATION && !parser.IsValueBlock()) {
        parser.ReadString(m_orientation);
    } else {
        CGuiTypeBase::ReadField(parser, keyId);
    }
}

void CThreeDGuiType::GetOffset(int32_t width, int32_t height, int32_t& x, int32_t& y) const {
    x = 0;
    y = 0;
    if (m_orientation == "LOWER_LEFT") {
        x = width / 2 + m_x;
        y = m_y + height / 2 - height;
    }
    if (m_orientation == "CENTRE") {
        x = m_x;
        y = 2 * height;
    }
}
