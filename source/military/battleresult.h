// CBattleResult: the record of one fought battle: name, province, outcome and the two sides' figures.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/script/persistent.h"
#include "source/map/maptypes.h"
#include "source/military/battlesideresult.h"

struct SRecordTable;

// What remains of a battle: its name, its location (a province id, 0 for none), whether the attacker
// won, and the war's attacker and defender sides. The battle end makes one and hands it to the war; the
// history's battle commands own one each.
class CBattleResult : public CPersistent {
public:
    CBattleResult();
    ~CBattleResult() override;

    // The fields of the record in their written order.
    static SRecordTable Table();
    // name (when not empty), location (when above 0), result, attacker and defender.
    void WriteFields(CWriter& writer) const override;
    // The keys above ("result" is true for yes or win); an unknown province is logged and leaves none;
    // other keys are logged and skipped.
    void ReadField(CParser& parser, int keyId) override;

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    // The province of the battle; 0 when none was given.
    int32_t GetLocation() const { return m_location; }
    void SetLocation(int32_t province) { m_location = province; }
    void SetLocation(const CProvince* province);
    bool HasLocation() const { return m_location > 0; }
    // True when the attacker won.
    bool GetResult() const { return m_result; }
    void SetResult(bool attackerWon) { m_result = attackerWon; }
    CBattleSideResult& GetAttacker() { return m_attacker; }
    const CBattleSideResult& GetAttacker() const { return m_attacker; }
    CBattleSideResult& GetDefender() { return m_defender; }
    const CBattleSideResult& GetDefender() const { return m_defender; }
    // Exchanges the two sides and inverts the result.
    void SwapSides();

private:
    // The province of the battle, checked against the world when it knows its provinces.
    void ReadLocation(CParser& parser);

    CBattleSideResult m_attacker;
    CBattleSideResult m_defender;
    bool m_result = false;
    int32_t m_location = 0;
    std::string m_name;
};
