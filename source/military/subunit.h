// CSubUnit: a regiment: one body of men of a regiment type with its strength and morale, carried by an
// army; its save block, combat figures and texts.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/core/objectref.h"
#include "source/characters/characterstypes.h"
#include "source/map/maptypes.h"
#include "source/military/militarytypes.h"

struct SRecordTable;

// A regiment (id type 42). It starts at full strength and morale 1.000; the army that carries it owns
// it. The owner is the character it now serves (a reference resolved by id); the first owner the one it
// was raised for; the holder the one whose regiment list keeps it.
class CSubUnit : public CIdHolder {
public:
    // A regiment of the type (the default type when null) at full strength, without id, home or owner.
    explicit CSubUnit(const CSubUnitType* type = nullptr);
    // Leaves the first owner's and the holder's regiment lists.
    ~CSubUnit() override;
    CSubUnit(const CSubUnit&) = delete;
    CSubUnit& operator=(const CSubUnit&) = delete;

    // The live regiments of the process.
    static int32_t GetLiveCount();

    // ---- Persistence ----

    // The fields of the record in their written order: name, home (when set), type, morale, strength,
    // owner, original_owner and builder (when valid), mercenary (when set).
    static SRecordTable Table();
    // id, then the fields of the table.
    void WriteFields(CWriter& writer) const override;
    void ReadField(CParser& parser, int keyId) override;
    // Registers the id read; a regiment read without one gets the next regiment number. An id another
    // holder has already is not registered (the army's reader skips the regiment).
    void PostRead() override;
    // Gives the regiment the next number of the world's regiment counter.
    void CreateNewId();
    // Enters the regiment once more in its holder's held list and, when it is a retinue regiment (no
    // home, a holder), in its first owner's owned list; both in regiment-id order.
    void Relink();

    // ---- Interface operations ----

    virtual bool IsRegiment() const { return true; }
    virtual bool IsShip() const { return false; }
    // The resolved owner's land morale.
    virtual CFixedPoint GetMaxMorale() const;
    // The strength estimate the army sums (see the army's GetCombatValue).
    virtual CFixedPoint GetCombatValue(bool reduced, bool moraleWeighted, bool crossing) const;
    // FormatTroopCount of the strength.
    virtual std::string GetTroopText() const;
    // The full regiment's men (REGIMENT_SIZE x 1000).
    virtual CFixedPoint GetMaxTroops() const;
    // Type, origin, size and morale, and the type's stats, one per line.
    virtual std::string GetTooltip() const;

    // ---- Values ----

    // Never null.
    const CSubUnitType* GetType() const { return m_type; }
    void SetType(const CSubUnitType* type);
    // The share of the full regiment still present, 0..1.000.
    CFixedPoint GetStrength() const { return m_strength; }
    // Clamps to 0..1.000.
    void SetStrength(CFixedPoint strength);
    CFixedPoint GetMorale() const { return m_morale; }
    // Clamps below at 0.
    void SetMorale(CFixedPoint morale);
    // Below max: up by 0.3 x max; then capped at max in every case.
    void RecoverMorale(CFixedPoint max);
    // Strength at least 0.001 and morale at least 0.010.
    bool CanFight() const;
    // Adds to the losses of the current combat day.
    void AddPendingLosses(CFixedPoint strengthLoss, CFixedPoint moraleLoss);
    // Takes the day's losses (capped at what is left) and answers the men lost.
    CFixedPoint ApplyPendingLosses();
    CFixedPoint GetPendingStrengthLoss() const { return m_pendingStrengthLoss; }
    CFixedPoint GetPendingMoraleLoss() const { return m_pendingMoraleLoss; }
    // The base damage factor of the phase (shock or fire) for the category; a retinue regiment takes its
    // owner's values.
    CFixedPoint GetBaseAttack(bool shock) const;
    bool IsMercenary() const { return m_mercenary; }
    void SetMercenary(bool mercenary) { m_mercenary = mercenary; }

    // ---- Links ----

    // The province a levy regiment was raised in, or null.
    CProvince* GetHome() const { return m_home; }
    void SetHome(CProvince* home);
    // True for a retinue regiment.
    bool HasNoHome() const { return m_home == nullptr; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    // The first owner (the character the regiment was raised for); the null character when none.
    CCharacter* GetOwner() const;
    // Sets the first owner; also the current owner while that does not resolve.
    void SetOwner(CCharacter* owner);
    // Serves the character from now on; he becomes the first owner too when there is none yet. Answers
    // whether the first owner was valid before.
    bool ChangeOwner(CCharacter* owner);
    // The character the regiment now serves, resolved by id; the null character when unresolved.
    CCharacter* ResolveOwner() const;
    // The id ResolveOwner looks up.
    const CId& GetOwnerId() const { return m_owner.GetId(); }
    // The holder: the character whose held-regiment list keeps it.
    CCharacter* GetHolder() const;
    // Leaves the old holder's list and joins the new one's.
    void SetHolder(CCharacter* holder);
    // The home province's owner, else the holder.
    CCharacter* GetLiege() const;
    // The army that carries the regiment, or null.
    CUnit* GetUnit() const { return m_unit; }
    void SetUnit(CUnit* unit) { m_unit = unit; }
    // The enemy regiment it attacked last (null: clears it).
    void SetTarget(const CSubUnit* target);
    const CId& GetTarget() const { return m_target; }

private:
    const CSubUnitType* m_type;
    CFixedPoint m_strength = CFixedPoint(1);
    CFixedPoint m_morale = CFixedPoint(1);
    CProvince* m_home = nullptr;
    std::string m_name;
    mutable CNamedObjectRef m_owner;
    CCharacter* m_firstOwner = nullptr;
    CCharacter* m_holder = nullptr;
    CFixedPoint m_pendingStrengthLoss;
    CFixedPoint m_pendingMoraleLoss;
    CUnit* m_unit = nullptr;
    CId m_target;
    bool m_mercenary = false;
};

// The regiment's men: its size times its strength, a regiment with any strength left counting at least
// one man.
CFixedPoint CountRegimentMen(const CSubUnit& regiment);

// The men of a regiment at the strength as text: "120K", "12,005" or "40".
std::string FormatTroopCount(CFixedPoint strength);
