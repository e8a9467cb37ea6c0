// CBattleSide: a side that fights in a battle line: two rows of regiments, reserves and retreated.
#pragma once

#include <cstdint>

#include "brennagardlib/core/id.h"
#include "source/military/combatside.h"

// Every side of a land battle (and the attacking side of a siege). Positions 0..30 of each row are
// used; the line's width comes from the battlefield terrain. The line's placement rules (Deploy,
// Reorganise, FindTarget and the tests built on the line) live in battlefrontage.cpp.
class CBattleSide : public CCombatSide {
public:
    // Slots per row; position 31 is never used.
    static constexpr int32_t ROW_SLOTS = 32;
    // The highest position a lookup accepts.
    static constexpr int32_t LAST_POSITION = 30;
    // The deployment states.
    enum EState : int32_t { NOT_DEPLOYED = 0, DEPLOYED = 1, ARQUEBUSIERS_WITHDRAWN = 2 };

    CBattleSide(CCombat* combat, std::weak_ptr<CCombat> holder, bool attacker);
    ~CBattleSide() override;

    // The fields of the record in their written order, after the base's: front and back (position =
    // regiment id), reserves, retreat and state.
    static SRecordTable Table();
    void WriteFields(CWriter& writer) const override;
    // The keys above. Regiments that do not resolve, positions outside 0..30, a regiment that is not
    // carried by one of the side's armies and a regiment placed twice are logged and skipped.
    void ReadField(CParser& parser, int keyId) override;
    // Every army drops its battle and siege links.
    void ReleaseAll() override;
    // The base's AddUnit, then the army's men count as men at start; a side already deployed in a
    // running game puts each of the army's regiments at the end of the reserves.
    void AddUnit(CUnit* unit) override;
    // The base's RemoveUnit, then every slot and list entry of the army's regiments is cleared.
    void RemoveUnit(CUnit* unit, bool flag) override;
    // Takes the regiment out of both rows and both lists.
    void ForgetRegiment(CSubUnit* regiment) override;
    // In a land battle: the mean morale of the front regiments that have a target (0 when none). In a
    // siege: the average morale of the armies' non-cavalry regiments.
    CFixedPoint GetAverageMorale() const override;
    // In a land battle: no front regiment at positions 0..29, or the mean morale of those and of the
    // retreated regiments at most 0.010. In a siege: the average morale below 0.010.
    bool IsMoraleBroken() const override;
    // True when a front position of the line (centre-out k = 0..29) holds a regiment with strength.
    bool HasFrontTroops() const override;
    // Takes the regiment out of the first place it stands: front, back, reserves, retreated.
    void RemoveRegiment(CSubUnit* regiment) override;

    // Withdraws the arquebusiers on the first shock day, reorganises and lets every front regiment attack
    // in centre-out order with the day's modifier total (landbattleday.cpp).
    void Fight(CCombatSide& enemy, int32_t phase) override;
    // The attack of one regiment at the position: its target takes the strength and morale losses as
    // pending losses; without a target in reach the regiment's target is cleared.
    void Attack(CBattleSide& enemy, CSubUnit* regiment, int32_t position, int32_t modifier,
                CFixedPoint killFactor, int32_t phase);

    // ---- The battle line (battlefrontage.cpp) ----

    // The position of the k-th place of a line in centre-out order: 16, 15, 17, 14, 18, ...
    static int32_t GetCentreOutPosition(int32_t k);
    // The first placement of the line against the enemy; nothing unless the side is not yet deployed.
    void Deploy(const CBattleSide& enemy);
    // The daily reorganisation before the side attacks.
    void Reorganise(const CBattleSide& enemy);
    // The enemy regiment a regiment at the position attacks with the range, or null.
    CSubUnit* FindTarget(const CBattleSide& enemy, int32_t position, int32_t range) const;
    // Swaps every front arquebusier regiment with a back regiment of another category behind it.
    void WithdrawArquebusiers();
    // The regiment to attack when the front holds none: a reserve with strength, else a retreated one.
    CSubUnit* GetReserveTarget() const;
    // The width of the line: the battlefield terrain's combat width (30 without terrain).
    int32_t GetLineWidth() const;

    // A row slot (null outside 0..31).
    CSubUnit* GetFront(int32_t position) const;
    CSubUnit* GetBack(int32_t position) const;
    // Places the regiment in a slot (ignored outside 0..31); for tests and loading.
    void SetFront(int32_t position, CSubUnit* regiment);
    void SetBack(int32_t position, CSubUnit* regiment);
    const CList<CSubUnit*>& GetReserves() const { return m_reserves; }
    const CList<CSubUnit*>& GetRetreated() const { return m_retreated; }
    int32_t GetState() const { return m_state; }
    void SetState(int32_t state) { m_state = state; }

private:
    // An owner looked up by a regiment's owner id, with his discipline: the regiments of one army mostly
    // share an owner, so a day's attacks look each up about once. Valid within one Fight.
    struct SOwnerCache {
        CId m_id;
        const CCharacter* m_owner = nullptr;
        CFixedPoint m_discipline;
        bool m_set = false;
    };
    // The regiment's owner through the cache, which is filled on a different id.
    static const SOwnerCache& OwnerOf(SOwnerCache& cache, const CSubUnit* regiment);

    // True when the combat is a land battle.
    bool IsInLandBattle() const;
    // True when the regiment stands in a row or a list of this side.
    bool HoldsRegiment(const CSubUnit* regiment) const;
    // True when the regiment is carried by one of the side's armies.
    bool CarriesRegiment(const CSubUnit* regiment) const;
    // Resolves a saved regiment entry (the value is an id block); null, logged, for a regiment that
    // does not resolve, is not carried by the side's armies or already stands in the line.
    CSubUnit* ReadRegimentEntry(CParser& parser) const;
    // Reads a front or back block: position = regiment id.
    void ReadRow(CParser& parser, CSubUnit** row);
    // The first reserve regiment that can fight, or null.
    CSubUnit* FirstFitReserve() const;

    CSubUnit* m_front[ROW_SLOTS] = {};
    CSubUnit* m_back[ROW_SLOTS] = {};
    CList<CSubUnit*> m_reserves;
    CList<CSubUnit*> m_retreated;
    int32_t m_state = NOT_DEPLOYED;
    SOwnerCache m_attackerOwner;
    SOwnerCache m_targetOwner;
};
