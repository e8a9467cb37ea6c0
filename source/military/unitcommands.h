// The military orders: the commands that move, split, merge, rename and disband armies and regiments and
// raise or disband levies, each run alike on every machine, and the sender's right to send them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/core/objectref.h"
#include "brennagardlib/session/declaredcommand.h"
#include "source/characters/characterorder.h"
#include "source/characters/characterstypes.h"
#include "source/map/maptypes.h"
#include "source/military/militarytypes.h"

// The base of the military orders: the sender's right is that of every character order (CCharacterOrder);
// the character of the sending machine must own every army, regiment and levy the order names.
class CUnitCommand : public CCharacterOrder {
protected:
    explicit CUnitCommand(int32_t typeId) : CCharacterOrder(typeId) {}
    CUnitCommand(const CUnitCommand& other) = default;
};

// ---- The orders that name one army ----

// The fields and checks of an order for one army (key `unit`): the sender must own it.
class CArmyOrder : public CUnitCommand {
public:
    // The army the reference names, or null when it is gone.
    CUnit* GetArmy() const;

protected:
    explicit CArmyOrder(int32_t typeId) : CUnitCommand(typeId) {}
    CArmyOrder(const CArmyOrder& other) = default;
    // Names the army by its id and name (nothing for null).
    void SetArmy(const CUnit* army);
    bool IsAllowedFor(const CCharacter* character, std::string& reason) const override;

    CNamedObjectRef m_unit;
};

// move_order: the army searches a path to the province (by the safe rule when asked, falling back on the
// plain rule) and takes it, replacing its path or continuing it from its destination.
class CMoveOrderCommand : public TDeclaredCommand<CMoveOrderCommand, CArmyOrder> {
public:
    static const SCommandDeclaration& Declaration();
    CMoveOrderCommand() : CMoveOrderCommand(nullptr, 0, false, false) {}
    // Takes the army's id, name and location.
    CMoveOrderCommand(const CUnit* army, int32_t provinceId, bool replace, bool useSafePath);
    void Execute() override;
    int32_t GetProvinceId() const { return m_province; }
    bool IsReplacing() const { return m_clear; }
    bool UsesSafePath() const { return m_useSafePath; }

protected:
    bool IsValidHere() const override;

private:
    int32_t m_province = 0;
    // Written and read, not used.
    int32_t m_location = 0;
    bool m_clear = false;
    bool m_useSafePath = false;
};

// cancel_movement: the army drops its path. Valid while it is not retreating.
class CCancelMovementCommand : public TDeclaredCommand<CCancelMovementCommand, CArmyOrder> {
public:
    static const SCommandDeclaration& Declaration();
    explicit CCancelMovementCommand(const CUnit* army = nullptr);
    void Execute() override;

protected:
    bool IsValidHere() const override;
};

// disband_unit: the army sends its levy regiments home and dismisses the character's retinue regiments;
// an army left empty is deleted. Valid for an army of the character.
class CDisbandUnitCommand : public TDeclaredCommand<CDisbandUnitCommand, CArmyOrder> {
public:
    static const SCommandDeclaration& Declaration();
    CDisbandUnitCommand() : CDisbandUnitCommand(nullptr, nullptr) {}
    CDisbandUnitCommand(const CUnit* army, const CCharacter* character);
    void Execute() override;

protected:
    bool IsValidHere() const override;
    bool IsAllowedFor(const CCharacter* character, std::string& reason) const override;

private:
    CNamedObjectRef m_character;
};

// rename_unit: the army takes the new name.
class CRenameUnitCommand : public TDeclaredCommand<CRenameUnitCommand, CArmyOrder> {
public:
    static const SCommandDeclaration& Declaration();
    CRenameUnitCommand() : CRenameUnitCommand(nullptr, "") {}
    CRenameUnitCommand(const CUnit* army, const std::string& name);
    void Execute() override;

protected:
    bool IsValidHere() const override;

private:
    std::string m_newName;
};

// consolidate: kept for the form; changes nothing.
class CConsolidateCommand : public TDeclaredCommand<CConsolidateCommand, CArmyOrder> {
public:
    static const SCommandDeclaration& Declaration();
    explicit CConsolidateCommand(const CUnit* army = nullptr);

protected:
    bool IsValidHere() const override;
};

// assault: the siege the army besieges is stormed. Valid while it has no assault ordered yet.
class CAssaultCommand : public TDeclaredCommand<CAssaultCommand, CArmyOrder> {
public:
    static const SCommandDeclaration& Declaration();
    explicit CAssaultCommand(const CUnit* army = nullptr);
    void Execute() override;

protected:
    bool IsValidHere() const override;
};

// attach_to_region: the provinces of the region that the army's owner owns refresh their modifiers.
// The army is named under the key `army`.
class CAttachToRegionCommand : public TDeclaredCommand<CAttachToRegionCommand, CArmyOrder> {
public:
    static const SCommandDeclaration& Declaration();
    CAttachToRegionCommand() : CAttachToRegionCommand(nullptr, "") {}
    CAttachToRegionCommand(const CUnit* army, const std::string& region);
    void Execute() override;

protected:
    bool IsValidHere() const override;

private:
    std::string m_region;
};

// ---- The orders that name regiments ----

// The fields and checks of an order for one regiment (key `sub_unit`): the sender must own it.
class CRegimentOrder : public CUnitCommand {
public:
    // The regiment the reference names, or null when it is gone.
    CSubUnit* GetRegiment() const;

protected:
    explicit CRegimentOrder(int32_t typeId) : CUnitCommand(typeId) {}
    CRegimentOrder(const CRegimentOrder& other) = default;
    // Names the regiment by its id and name (nothing for null).
    void SetRegiment(const CSubUnit* regiment);
    bool IsAllowedFor(const CCharacter* character, std::string& reason) const override;

    CNamedObjectRef m_subUnit;
};

// disband_regiment: the regiment leaves its army and is deleted; an army left empty is disbanded with
// its owner as the character. Refused while the army is in a battle.
class CDisbandRegimentCommand : public TDeclaredCommand<CDisbandRegimentCommand, CRegimentOrder> {
public:
    static const SCommandDeclaration& Declaration();
    explicit CDisbandRegimentCommand(const CSubUnit* regiment = nullptr);
    void Execute() override;

protected:
    bool IsValidHere() const override;
};

// rename_sub_unit: the regiment takes the new name.
class CRenameSubUnitCommand : public TDeclaredCommand<CRenameSubUnitCommand, CRegimentOrder> {
public:
    static const SCommandDeclaration& Declaration();
    CRenameSubUnitCommand() : CRenameSubUnitCommand(nullptr, "") {}
    CRenameSubUnitCommand(const CSubUnit* regiment, const std::string& name);
    void Execute() override;

protected:
    bool IsValidHere() const override;

private:
    std::string m_newName;
};

// transfer_subunit: the listed regiments leave their armies for the target army, which then asks the
// combat manager about where it stands. Valid when the target and every regiment resolve and every
// regiment stands with the target, serves its owner and is in another army of that owner. The client-only
// flag is kept in the form but runs the transfer on every machine alike: a transfer skipped by the host
// alone would split the game.
class CTransferSubUnitCommand : public TDeclaredCommand<CTransferSubUnitCommand, CUnitCommand> {
public:
    static const SCommandDeclaration& Declaration();
    CTransferSubUnitCommand() : CTransferSubUnitCommand(CId(), nullptr, false) {}
    CTransferSubUnitCommand(CId targetId, const CSubUnit* first, bool clientOnly);
    // Appends a further regiment.
    void AddSubUnit(const CSubUnit* regiment);
    void Execute() override;
    bool IsClientOnly() const { return m_clientOnly; }
    const CNamedObjectRef& GetTarget() const { return m_target; }
    const std::vector<CNamedObjectRef>& GetSubUnits() const { return m_subUnits; }

protected:
    bool IsValidHere() const override;
    bool IsAllowedFor(const CCharacter* character, std::string& reason) const override;

private:
    CNamedObjectRef m_target;
    std::vector<CNamedObjectRef> m_subUnits;
    bool m_clientOnly = false;
};

// ---- The orders that name several armies ----

// The list of armies of merge_units and reinforce (one `unit` key each): the sender must own them all.
class CArmyListOrder : public CUnitCommand {
public:
    // The armies that still resolve, in list order.
    std::vector<CUnit*> GetArmies() const;

protected:
    explicit CArmyListOrder(int32_t typeId) : CUnitCommand(typeId) {}
    CArmyListOrder(const CArmyListOrder& other) = default;
    // Names the armies by their ids and names.
    void SetArmies(const std::vector<CUnit*>& armies);
    bool IsAllowedFor(const CCharacter* character, std::string& reason) const override;
    // True when the list is not empty and every reference resolves.
    bool AllResolve() const;

    std::vector<CNamedObjectRef> m_units;
};

// merge_units: the later armies give their regiments to the first and are deleted. Valid for two or more
// armies of one owner that may merge (standing together, in no battle, not retreating).
class CMergeUnitsCommand : public TDeclaredCommand<CMergeUnitsCommand, CArmyListOrder> {
public:
    static const SCommandDeclaration& Declaration();
    explicit CMergeUnitsCommand(const std::vector<CUnit*>& armies = {});
    void Execute() override;

protected:
    bool IsValidHere() const override;
};

// reinforce: kept for the form; changes nothing.
class CReinforceCommand : public TDeclaredCommand<CReinforceCommand, CArmyListOrder> {
public:
    static const SCommandDeclaration& Declaration();
    explicit CReinforceCommand(const std::vector<CUnit*>& armies = {});

protected:
    bool IsValidHere() const override;
};

// ---- The levy orders ----

// disband_levy: the raised levies of the provinces go home, in list order (one `province` key each).
// Another machine may send it only for levies its character commands. A list longer than
// MAX_PROVINCES entries is refused (logged): the view lists one entry per raised regiment.
class CDisbandLevyCommand : public TDeclaredCommand<CDisbandLevyCommand, CUnitCommand> {
public:
    static const SCommandDeclaration& Declaration();
    CDisbandLevyCommand() = default;
    explicit CDisbandLevyCommand(const CProvince* province);
    explicit CDisbandLevyCommand(const std::vector<const CProvince*>& provinces);
    void Execute() override;
    static constexpr size_t MAX_PROVINCES = 8192;
    const std::vector<int32_t>& GetProvinceIds() const { return m_provinces; }

protected:
    bool IsValidHere() const override;
    bool IsAllowedFor(const CCharacter* character, std::string& reason) const override;

private:
    std::vector<int32_t> m_provinces;
};

// The fields of raise_all_levies and raise_all_ships: the province and the character who raises.
class CRaiseOrder : public CUnitCommand {
protected:
    explicit CRaiseOrder(int32_t typeId) : CUnitCommand(typeId) {}
    CRaiseOrder(const CRaiseOrder& other) = default;
    // Names the province by its id and the actor by his id and name.
    void SetTarget(const CProvince* province, const CCharacter* actor);
    bool IsAllowedFor(const CCharacter* character, std::string& reason) const override;
    // The province of the id, or null outside the table.
    CProvince* GetProvince() const;

    int32_t m_province = 0;
    CNamedObjectRef m_actor;
};

// raise_all_levies: the province's whole levy is raised as an army, while the actor may raise it.
class CRaiseAllLeviesCommand : public TDeclaredCommand<CRaiseAllLeviesCommand, CRaiseOrder> {
public:
    static const SCommandDeclaration& Declaration();
    CRaiseAllLeviesCommand() : CRaiseAllLeviesCommand(nullptr, nullptr) {}
    CRaiseAllLeviesCommand(const CProvince* province, const CCharacter* actor);
    void Execute() override;

protected:
    bool IsValidHere() const override;
};

// raise_all_ships: there are no fleets; never valid.
class CRaiseAllShipsCommand : public TDeclaredCommand<CRaiseAllShipsCommand, CRaiseOrder> {
public:
    static const SCommandDeclaration& Declaration();
    CRaiseAllShipsCommand() : CRaiseAllShipsCommand(nullptr, nullptr) {}
    CRaiseAllShipsCommand(const CProvince* province, const CCharacter* actor);

protected:
    bool IsValidHere() const override { return false; }
};
