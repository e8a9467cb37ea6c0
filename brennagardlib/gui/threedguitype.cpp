// CThreeDGuiType: its keys and the offset of its element.
#include "brennagardlib/gui/threedguitype.h"

#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/gui/threedguielement.h"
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
    // Measured from the screen's middle, as the other anchors measure from theirs (a y of twice the
    // height would put the element below the screen).
    if (m_orientation == "CENTRE") {
        x = width / 2 + m_x;
        y = height / 2 + m_y;
    }
}

std::unique_ptr<C3DGuiElement> CThreeDGuiType::Create(CGraphics* graphics, CGui* gui, CSceneObject* parent) {
    int32_t width = 0, height = 0;
    if (graphics) graphics->GetResolution(width, height);
    int32_t x = 0, y = 0;
    GetOffset(width, height, x, y);
    return std::make_unique<C3DGuiElement>(this, graphics, gui, parent, m_width, m_height, x, y);
}
