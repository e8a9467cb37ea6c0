// CNullUnit: the shared null army that lookups answer when there is none.
#pragma once

#include <cstdint>
#include <string>

#include "source/military/unit.h"

// The placeholder army (CUnit::GetPlaceholderUnit): IsValid false, never placed, owned or given regiments;
// its sums are 0.
class CNullUnit : public CUnit {
public:
    CNullUnit();
    ~CNullUnit() override;

    bool IsValid() const override { return false; }
    // The shared empty string.
    std::string GetAttritionTooltip() const override { return std::string(); }
    CFixedPoint Reinforce(CFixedPoint& out, bool flag) override;
    CFixedPoint Reinforce(CFixedPoint& out) override;
    CFixedPoint GetMissingStrength(CFixedPoint& out) const override;
    CFixedPoint GetMissingStrengthNonMercenary(CFixedPoint& out) const override;
    int32_t GetMenOfCategory(int32_t /*category*/) const override { return 0; }
    int32_t GetMen() const override { return 0; }
    CFixedPoint GetReinforceRate(CFixedPoint& out) const override;
};
