// CRebelType: one kind of rising of "rebel_types.txt": the regiments it raises, its weights, its siege
// rules, its flags and the dynasty whose members are its rebels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/script/persistent.h"
#include "source/map/maptypes.h"
#include "source/titles/titlestypes.h"

class CAndTrigger;
class CEffect;
class CEventScope;
class CMeanTimeToHappen;

// A rebel type, loaded once and never changed in play. Its weighted blocks (spawn chance, movement,
// size) are evaluated in a province scope; its dynasty, bound at load, gives its rebels and the two clan
// titles whose holder leads them.
class CRebelType : public CDefinitionReader {
public:
    CRebelType(const std::string& key, int32_t index);
    ~CRebelType() override;
    CRebelType(const CRebelType&) = delete;
    CRebelType& operator=(const CRebelType&) = delete;

    // unit, unit_gfx, infantry, cavalry, artillery, the flags, emblem and western; the weighted blocks,
    // the condition blocks and the effect blocks; other keys are reported with file and line.
    void ReadField(CParser& parser, int keyId) override;

    const std::string& GetKey() const { return m_key; }
    // The registry reads the key as the name.
    const std::string& GetName() const { return m_key; }
    // The position in load order, 0 for the first type.
    int32_t GetIndex() const { return m_index; }
    // The regiment type name of the armies it raises; empty: it raises none.
    const std::string& GetUnitName() const { return m_unit; }
    const std::string& GetUnitGfx() const { return m_unitGfx; }
    CFixedPoint GetInfantryShare() const { return m_infantry; }
    CFixedPoint GetCavalryShare() const { return m_cavalry; }
    CFixedPoint GetArtilleryShare() const { return m_artillery; }
    bool IsWestern() const { return m_western; }
    bool IsGeneral() const { return m_general; }
    bool IsDisbandOnLeaderDeath() const { return m_disbandOnLeaderDeath; }
    bool IsResilient() const { return m_resilient; }
    bool IsReinforcing() const { return m_reinforcing; }
    bool IsSmart() const { return m_smart; }
    bool IsUnitTransfer() const { return m_unitTransfer; }
    int32_t GetEmblem() const { return m_emblem; }

    // The value of the size block in a scope of the province (seed 0): the size factor of its armies.
    CFixedPoint GetSize(const CProvince* province) const;
    // The value of the spawn_chance block in a scope of the province (seed 0).
    CFixedPoint GetSpawnChance(const CProvince* province) const;
    // True when the siege_won_trigger holds in the scope (an empty block holds).
    bool IsSiegeWonTriggered(const CEventScope& scope) const;
    // Runs the siege_won_effect in the scope.
    void ExecuteSiegeWonEffect(CEventScope& scope) const;

    // The localised key + "_title".
    std::string GetTitleText() const;
    // key + "_name": passed on as a message argument.
    std::string GetNameKey() const { return m_key + "_name"; }
    // key + "_army": the localisation key of its army names.
    std::string GetArmyKey() const { return m_key + "_army"; }

    // The dynasty bound at load (null before, or when no dynasty carries the key).
    CDynasty* GetDynasty() const { return m_dynasty; }
    void SetDynasty(CDynasty* dynasty) { m_dynasty = dynasty; }
    // The dynasty's top-tier clan title: its holder leads the rebellion. Null without a dynasty.
    CLandedTitle* GetLeaderTitle() const;
    // The dynasty's second clan title. Null without a dynasty.
    CLandedTitle* GetSecondTitle() const;

private:
    // A weighted value block read into its slot (a block read again replaces the earlier one).
    void ReadWeight(CParser& parser);
    void ReadCondition(CParser& parser);
    void ReadEffectBlock(CParser& parser);

    std::string m_key;
    int32_t m_index;
    std::string m_unit;
    std::string m_unitGfx;
    CFixedPoint m_infantry = CFixedPoint(1);
    CFixedPoint m_cavalry;
    CFixedPoint m_artillery;
    bool m_general = false;
    bool m_disbandOnLeaderDeath = false;
    bool m_resilient = false;
    bool m_reinforcing = false;
    bool m_smart = false;
    bool m_unitTransfer = false;
    int32_t m_emblem = -1;
    bool m_western = false;
    std::unique_ptr<CMeanTimeToHappen> m_spawnChance;
    std::unique_ptr<CMeanTimeToHappen> m_movementEvaluation;
    std::unique_ptr<CMeanTimeToHappen> m_size;
    std::unique_ptr<CAndTrigger> m_siegeWonTrigger;
    std::unique_ptr<CAndTrigger> m_canNegotiateTrigger;
    std::unique_ptr<CAndTrigger> m_canEnforceTrigger;
    std::unique_ptr<CEffect> m_siegeWonEffect;
    std::unique_ptr<CEffect> m_demandsAcceptedEffect;
    std::unique_ptr<CEffect> m_demandsEnforcedEffect;
    CDynasty* m_dynasty = nullptr;
};
