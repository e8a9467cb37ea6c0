// CNullUnit: the shared null army.
#include "source/military/nullunit.h"

CNullUnit::CNullUnit() = default;

CNullUnit::~CNullUnit() = default;

// Overwrites the caller's variable as well as returning zero, so no earlier amount survives in it.
CFixedPoint CNullUnit::Reinforce(CFixedPoint& out, bool /*flag*/) {
    out = CFixedPoint();
    return out;
}

// The inner call is virtual, so an override of the two-argument form serves both.
CFixedPoint CNullUnit::Reinforce(CFixedPoint& out) { return Reinforce(out, false); }

CFixedPoint CNullUnit::GetMissingStrength(CFixedPoint& out) const {
    out = CFixedPoint();
    return out;
}

CFixedPoint CNullUnit::GetMissingStrengthNonMercenary(CFixedPoint& out) const {
    out = CFixedPoint();
    return out;
}

CFixedPoint CNullUnit::GetReinforceRate(CFixedPoint& out) const {
    out = CFixedPoint();
    return out;
}
