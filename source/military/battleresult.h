// CBattleResult: the record of one fought battle (its name and the province where it took place).
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/script/persistent.h"

// What remains of a battle: its name and its location (a province id, 0 for none). The history's
// battle commands own one each; a war lists the results of its battles.
class CBattleResult : public CPersistent {
public:
    CBattleResult() = default;
    ~CBattleResult() override;

    // name (when not empty), then location (when above 0).
    void WriteFields(CWriter& writer) const override;
    // name and location; other keys are reported and skipped.
    void ReadField(CParser& parser, int keyId) override;

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    // The province of the battle; 0 when none was given.
    int32_t GetLocation() const { return m_location; }
    void SetLocation(int32_t province) { m_location = province; }
    bool HasLocation() const { return m_location > 0; }

private:
    std::string m_name;
    int32_t m_location = 0;
};
