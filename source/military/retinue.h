// CRetinue: a ronin band, a leader and his masterless regiments wandering the map until a lord hires
// them.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/script/persistent.h"
#include "source/characters/characterstypes.h"
#include "source/map/maptypes.h"
#include "source/titles/titlestypes.h"

// A ronin band: its leader, its regiment counts per category, the last eight provinces it stood in (a
// ring whose entry at the ring index is where it stands) and the clan whose land it avoids. Saved inside
// the retinue manager's block.
class CRetinue : public CPersistent {
public:
    // Length of the ring of provinces.
    static constexpr int32_t HISTORY_LENGTH = 8;

    // An empty band: no leader, every ring entry the province 0 (or null without a world), days 0.
    CRetinue();

    // id, name, leader, cavalry, infantry, arquebus, province (the ring index), history, days and enemy
    // (when valid).
    void WriteFields(CWriter& writer) const override;
    // The same keys; a leader, province or enemy the world does not know is noted (GetReadProblem) with
    // file and line, and the band is then skipped by its reader. Other keys get "Unexpected".
    void ReadField(CParser& parser, int keyId) override;
    // What the read named that the world does not know, with file and line; empty when nothing.
    const std::string& GetReadProblem() const { return m_readProblem; }

    int32_t GetId() const { return m_id; }
    void SetId(int32_t id) { m_id = id; }
    const std::string& GetName() const { return m_name; }
    // The band's leader; the null character when none.
    CCharacter* GetLeader() const;
    void SetLeader(CCharacter* leader) { m_leader = leader; }
    int32_t GetInfantry() const { return m_infantry; }
    int32_t GetCavalry() const { return m_cavalry; }
    int32_t GetArquebus() const { return m_arquebus; }
    void SetCounts(int32_t infantry, int32_t cavalry, int32_t arquebus);
    // The clan whose land the band avoids; the null landed title when none.
    CLandedTitle* GetEnemy() const;
    void SetEnemy(CLandedTitle* enemy) { m_enemy = enemy; }
    int32_t GetDays() const { return m_days; }
    void SetDays(int32_t days) { m_days = days; }
    int32_t GetRingIndex() const { return m_index; }
    // Where the band stands: the ring's entry at the ring index (null when unset).
    CProvince* GetProvince() const { return m_history[m_index]; }
    // The ring entry (0..7).
    CProvince* GetHistoryEntry(int32_t position) const { return m_history[position & 7]; }
    // Puts the province into the ring at the current index (the band stands there; the ring is not moved).
    void PlaceAt(CProvince* province) { m_history[m_index] = province; }

    // The hire price: infantry x INFANTRY_COST + cavalry x CAVALRY_COST + arquebus x ARQUEBUS_COST + 1.0.
    CFixedPoint GetCost() const;
    // The weight of a move to the neighbour reached by the adjacency of the kind: its ronin attraction,
    // + 10 for a kind other than sea, + 8, then - the age of the ring entry holding it or + 20 when the
    // ring does not hold it; 0 for a province that is not land.
    int32_t GetMoveWeight(const CProvince* neighbour, int32_t kind) const;
    // Picks and moves to the next province: by weight among the neighbours outside the enemy clan's land,
    // else among those inside it, else it stays; from the sea or province 0, a random land province.
    // Draws from the shared generator. `anyLand`, when given, keeps for a walk over many bands whether the
    // province table holds a land province (-1 until a band looks, then 0 or 1): no move changes it, and
    // a world without land would otherwise be searched through once for each band at sea.
    void ChooseNextProvince(int8_t* anyLand = nullptr);
    // The ring index moves on and the province is stored there; the days until the next move are
    // RETINUE_MOVE (RETINUE_MOVE_ENEMY in the enemy clan's land) + draw % RETINUE_MOVE_VARIANCE.
    void MoveTo(CProvince* province);

private:
    // Notes what the read named that the world does not know (the first such name only).
    void NoteReadProblem(const CParser& parser, const std::string& what);
    // True when the province lies in the land of the band's enemy clan (no enemy: never).
    bool IsEnemyLand(const CProvince* province) const;

    CCharacter* m_leader = nullptr;
    CProvince* m_history[HISTORY_LENGTH];
    int32_t m_days = 0;
    int32_t m_index = 0;
    int32_t m_infantry = 0;
    int32_t m_cavalry = 0;
    int32_t m_arquebus = 0;
    int32_t m_id = 0;
    std::string m_name;
    CLandedTitle* m_enemy = nullptr;
    std::string m_readProblem;
};
