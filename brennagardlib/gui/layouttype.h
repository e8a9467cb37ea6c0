// CLayoutType: the "layout" definition, a named collection of named points.
#pragma once

#include <memory>
#include <string>

#include "brennagardlib/gui/guitype.h"

class CPositionType;

// Owns the positionType blocks nested in it, found by their exact names.
class CLayoutType : public CGuiTypeBase {
public:
    CLayoutType(CGraphics* graphics, CGui* gui);
    ~CLayoutType() override;

    void ReadField(CParser& parser, int keyId) override;
    void Resolve(const CGuiTypeRegistry& /*registry*/) override {}
    std::string GetParentName() const override { return std::string(); }

    // The nested position type of the name, or null.
    const CPositionType* FindPosition(const std::string& name) const;
    const CGuiTypeRegistry& GetPositions() const { return *m_positions; }

private:
    std::unique_ptr<CGuiTypeRegistry> m_positions;
};
