// CPositionType: the "positionType" definition, a named point.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/gui/guitype.h"

// A point that screens look up by name, directly or in a layout.
class CPositionType : public CGuiTypeBase {
public:
    CPositionType(CGraphics* graphics, CGui* gui) : CGuiTypeBase(graphics, gui) {}

    void ReadField(CParser& parser, int keyId) override;
    void Resolve(const CGuiTypeRegistry& /*registry*/) override {}
    std::string GetParentName() const override { return std::string(); }

    int32_t GetX() const { return m_x; }
    int32_t GetY() const { return m_y; }

private:
    int32_t m_x = 0;
    int32_t m_y = 0;
};
