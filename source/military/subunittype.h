// CSubUnitType: a regiment type of "units.txt": its name, category and fighting values.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/script/persistent.h"
#include "source/military/militarytypes.h"

struct SRecordTable;

// The localisation key of a regiment category (0 "INFANTRY", 1 "CAVALRY", 2 "ARQUEBUSIERS"; any other
// number is counted as infantry), which the troop descriptions and the army panels localise.
const char* GetRegimentCategoryKey(int32_t category);
// The localisation key of an army kind (0 "LEVY", 1 "RETINUE"; any other number "LEVY").
const char* GetArmyKindKey(int32_t kind);

// One regiment type, loaded once and never changed in play. The default type ("---", category 0,
// index 0) stands for every name the database does not hold and answers IsValid false.
class CSubUnitType : public CPersistent {
public:
    // The fighting values are capped at this.
    static constexpr int32_t MAX_STAT = 11;
    // The indices of the six fighting values, in file order.
    enum EStat : int32_t {
        OFFENSIVE_MORALE = 0,
        DEFENSIVE_MORALE = 1,
        OFFENSIVE_FIRE = 2,
        DEFENSIVE_FIRE = 3,
        OFFENSIVE_SHOCK = 4,
        DEFENSIVE_SHOCK = 5,
    };

    CSubUnitType(const std::string& name, int32_t index);
    ~CSubUnitType() override;

    // The fields of the type's block in their written order.
    static SRecordTable Table();
    // type, maneuver and the six fighting values, in that order.
    void WriteFields(CWriter& writer) const override;
    // type (cavalry 1, artillery 2, any other word 0), maneuver and the six fighting values (capped at
    // 11); other keys are reported with file and line and skipped.
    void ReadField(CParser& parser, int keyId) override;

    // False for the default type only.
    virtual bool IsValid() const { return m_index != 0; }
    const std::string& GetName() const { return m_name; }
    // The localised name (the name itself when it has no text).
    std::string GetDisplayName() const;
    // The localised "INFANTRY", "CAVALRY" or "ARQUEBUSIERS" (any other category: "INFANTRY").
    std::string GetCategoryName() const;
    // The localised text of the name followed by "DESCR".
    std::string GetDescription() const;
    // The six fighting values summed, each whole unit 1.000.
    CFixedPoint GetStatSum() const;
    // 0 infantry, 1 cavalry, 2 arquebusiers.
    int32_t GetCategory() const { return m_category; }
    // The position in load order: 0 the default type, 1 the first type of the file.
    int32_t GetIndex() const { return m_index; }
    int32_t GetManeuver() const { return m_maneuver; }
    // The six fighting values in file order: offensive and defensive morale, fire and shock.
    int32_t GetStat(int32_t index) const { return index >= 0 && index < 6 ? m_stats[index] : 0; }

private:
    std::string m_name;
    int32_t m_category = REGIMENT_INFANTRY;
    int32_t m_maneuver = 0;
    int32_t m_stats[6] = {};
    int32_t m_index;
};
