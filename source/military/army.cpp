// CArmy: the concrete army: its regiment sums and the AI's saved values.
#include "source/military/army.h"

#include "source/military/subunit.h"

CArmy::CArmy() = default;

CArmy::~CArmy() = default;

void CArmy::WriteFields(CWriter& writer) const { CUnit::WriteFields(writer); }

void CArmy::ReadField(CParser& parser, int keyId) { CUnit::ReadField(parser, keyId); }

CFixedPoint CArmy::GetMissingStrength(CFixedPoint& out) const {
    out = CFixedPoint();
    return out;
}

CFixedPoint CArmy::GetMissingStrengthNonMercenary(CFixedPoint& out) const {
    out = CFixedPoint();
    return out;
}

int32_t CArmy::GetMenOfCategory(int32_t /*category*/) const { return 0; }

int32_t CArmy::GetMen() const { return 0; }
