// CArmy: the one concrete army: the interface operations of CUnit and the four values the AI keeps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "source/military/unit.h"

// An army of land regiments. The staging province, target, invasion flag and base are the AI's; they
// are only saved and loaded here.
class CArmy : public CUnit {
public:
    CArmy();
    ~CArmy() override;

    // The fields of the record in their written order, after the unit's: invasion (only when set), target,
    // staging_province and base (only above 0).
    static SRecordTable Table();
    void WriteFields(CWriter& writer) const override;
    void ReadField(CParser& parser, int keyId) override;
    // Reads an army block of a save into a new army. Null when the block makes no army (it names no
    // location or location 0 while a map is loaded, or no province of the table, or its id was read
    // before); a path that leaves
    // the table or steps
    // between provinces that are no neighbours is dropped and the army stands. Each logged with the file
    // and line.
    static CArmy* ReadSaved(CParser& parser);

    CArmy* AsArmy() override { return this; }
    CArmy* AsArmyObject() override { return this; }
    bool IsArmy() const override { return true; }
    std::string GetAttritionTooltip() const override;
    CFixedPoint Reinforce(CFixedPoint& out, bool flag) override;
    CFixedPoint Reinforce(CFixedPoint& out) override;
    CFixedPoint GetMissingStrength(CFixedPoint& out) const override;
    CFixedPoint GetMissingStrengthNonMercenary(CFixedPoint& out) const override;
    int32_t GetMenOfCategory(int32_t category) const override;
    int32_t GetMen() const override;
    CFixedPoint GetReinforceRate(CFixedPoint& out) const override;

    int32_t GetStagingProvince() const { return m_stagingProvince; }
    void SetStagingProvince(int32_t province) { m_stagingProvince = province; }
    int32_t GetTarget() const { return m_target; }
    void SetTarget(int32_t target) { m_target = target; }
    bool IsInvasion() const { return m_invasion; }
    void SetInvasion(bool invasion) { m_invasion = invasion; }
    int32_t GetBase() const { return m_base; }
    void SetBase(int32_t base) { m_base = base; }

private:
    int32_t m_stagingProvince = 0;
    int32_t m_target = 0;
    bool m_invasion = false;
    int32_t m_base = 0;
};
