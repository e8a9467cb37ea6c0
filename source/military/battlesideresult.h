// CBattleSideResult: one side of a battle result: its leader, strength by category at the start, losses.
#pragma once

#include <cstdint>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/script/persistent.h"
#include "source/characters/characterstypes.h"
#include "source/military/militarytypes.h"

struct SRecordTable;

// The strength of a side by regiment category at the start of its battle, its losses, its leader (saved
// by id when valid) and its first army (not saved).
class CBattleSideResult : public CPersistent {
public:
    CBattleSideResult();
    ~CBattleSideResult() override;

    // The fields of the record in their written order: leader (only a valid one), losses, then infantry,
    // cavalry and artillery when not 0.
    static SRecordTable Table();
    void WriteFields(CWriter& writer) const override;
    // leader (kept unchanged when the id resolves to nothing), losses and the three strengths; other
    // keys are logged.
    void ReadField(CParser& parser, int keyId) override;

    // The strength of the category (0 infantry, 1 cavalry, 2 arquebusiers; 0 outside).
    int32_t GetStrength(int32_t category) const;
    void SetStrength(int32_t category, int32_t strength);
    int32_t GetTotalStrength() const;
    int32_t GetLosses() const { return m_losses; }
    void SetLosses(int32_t losses) { m_losses = losses; }
    // Never null: the null character when none.
    CCharacter* GetLeader() const { return m_leader; }
    void SetLeader(CCharacter* leader);
    CUnit* GetFirstUnit() const { return m_firstUnit; }
    void SetFirstUnit(CUnit* unit) { m_firstUnit = unit; }
    // losses / strength sum as a fraction (1.000 = all lost); 0 when the sum is below 1.
    CFixedPoint GetLossRatio() const;
    // Exchanges strengths, losses, leaders and first units with the other side.
    void Swap(CBattleSideResult& other);

private:
    int32_t m_strength[REGIMENT_CATEGORY_COUNT] = {};
    int32_t m_losses = 0;
    CCharacter* m_leader;
    CUnit* m_firstUnit = nullptr;
};

// Logs a key that no battle result record knows ("Unknown statement") and skips its value.
void LogUnknownBattleKey(CParser& parser);
