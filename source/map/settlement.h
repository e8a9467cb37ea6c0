// CSettlement: a province's holding (its castle) with its buildings, modifier set, construction and
// trade-post slots; the null settlement.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/core/color.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/script/persistent.h"
#include "source/map/modifier.h"
#include "source/military/settlementlevy.h"

class CBuilding;
class CCharacter;
class CConstruction;
class CProvince;
struct SRecordTable;

// The holding of a province. The province embeds one, its castle, and binds it with Init; the rest of the
// game adds and removes buildings, asks what may be built, counts trade-post slots and reads the
// controller. The settlement owns its running construction (the shared null construction when none runs).
// Saved as a block under `castle` in the province's record.
class CSettlement : public CPersistent {
public:
    // Holding type none, no province, the null construction, no buildings.
    CSettlement();
    CSettlement(const CSettlement&) = delete;
    CSettlement& operator=(const CSettlement&) = delete;
    // Deletes an active construction.
    ~CSettlement() override;

    // The fields of the record in their written order: `type`, `building_construction` (while active),
    // `controller` and `date` (while another character controls it), `trade_post`, one `<building> = yes` per
    // building in order, `levy`, then one `unit` id per raised regiment.
    static SRecordTable Table();
    void WriteFields(CWriter& writer) const override;
    // The keys above; a `yes` key naming a valid building type not yet present adds it; other keys are
    // ignored. Bad values are logged with file and line.
    void ReadField(CParser& parser, int keyId) override;
    // Marks the levy filled (a saved levy is taken as it stands).
    void PostRead() override;
    // False only for the null settlement.
    virtual bool IsValid() const { return true; }

    // Binds the settlement to the province with the holding type: START_MANUFACTORY_SLOTS trade-post
    // slots, no buildings, the modifier set of the holding type alone, religion none, the active
    // construction deleted and the null one in its place, an empty levy not yet filled and no raised
    // regiments (the regiments themselves belong to their armies).
    void Init(CProvince* province, int32_t holdingType);

    // Appends the type unless present; with refresh, rebuilds the modifier set and marks the owner's
    // modifiers dirty; with fire, fires "on_built_<type>". A type already present changes nothing.
    void AddBuilding(CBuilding* type, bool refresh, bool fire);
    // Removes the type (nothing when absent); refresh as above; with fire and a type with a religion,
    // fires "on_destroyed_<type>".
    void RemoveBuilding(CBuilding* type, bool refresh, bool fire);
    // Rebuilds the modifier set: the static modifier named by the holding type (nothing when the data
    // defines none), then every building in order; the religion becomes the last building's with one.
    void RefreshModifier();
    // RefreshModifier when the set may no longer be the one its holding type and buildings give: after
    // a building was added or removed without a refresh (the scenario history places them so), and
    // after the static modifiers changed. The province calls it at every refresh of its sum.
    void RefreshModifierIfStale();
    // A count of the rebuilds of the modifier set: a province keeps the count its sum was built at.
    uint32_t GetModifierChangeCount() const { return m_modifierChanges; }
    // False when the type is present, when one of its exclusions is present, or when one of its
    // prerequisites is missing.
    bool CanBuild(const CBuilding* type) const;
    bool HasBuilding(const CBuilding* type) const;
    // The number of buildings of the holding type.
    int32_t CountBuildingsOfType(int32_t holdingType) const;
    // CountBuildingsOfType(HOLDING_CASTLE) as of the last rebuild of the modifier set, which every change
    // of the buildings calls for (RefreshModifierIfStale brings both up to date): the province's castle
    // count reads it every day.
    int32_t GetCastleBuildingCount() const { return m_castleBuildings; }
    // True while fewer trade-post buildings than slots stand.
    bool HasFreeTradePostSlot() const;
    // True while the slots are below MAX_MANUFACTORY_SLOTS and every slot holds a trade-post building.
    bool CanExtendTradePost() const;

    // The running construction, or the null construction; never null.
    CConstruction* GetConstruction() const { return m_construction; }
    // Replaces the construction pointer (null: the null construction); the caller deletes the old one.
    void SetConstruction(CConstruction* construction);
    // Deletes an active construction and puts the null construction in its place.
    void ClearConstruction();
    // Deletes an active construction, stalled or not, and runs the new one in its place.
    void ReplaceConstruction(CConstruction* construction);

    // The controlling character, or null when the province owner controls it.
    CCharacter* GetControllerCharacter() const { return m_controller; }
    void SetController(CCharacter* controller, CDate date);
    // Hands control back to the owner as of today.
    void ClearController();
    CDate GetControllerDate() const { return m_controllerDate; }
    // Whether any settlement of the process has a controller: a death that finds none has no castle to
    // hand back and skips the search of the provinces.
    static bool IsAnyControlled();

    // The colour of the province on the political map for the player's character (null: none) when the
    // holder of the county is `holder`.
    static CColor GetColor(const CCharacter* player, const CCharacter* holder);

    // Fires the named on-action for the province with the seed; the seed is a draw of the shared
    // generator taken only when a firer is set.
    typedef void (*OnActionFirer)(const std::string& name, int32_t provinceId, uint32_t seed);
    // Sets the firer of the on-actions of buildings built and torn down (null: none fires, nothing is
    // drawn). The on-action lists set it while they exist.
    static void SetOnActionFirer(OnActionFirer firer);

    CProvince* GetProvince() const { return m_province; }
    // The end of what the province's daily step reads of the castle on a day when nothing changes in it
    // (its own fields up to the levy, which lie first): the province's walk asks for those lines ahead.
    const void* GetDailyStepEnd() const { return &m_levy + 1; }
    // The province's owner, the holder of its county title; the null character while it has none or the
    // settlement has no province.
    CCharacter* GetOwner() const;
    // The clan leader of the owner (the holder of the owner's clan title); the null character when none.
    CCharacter* GetOwnerClanLeader() const;
    int32_t GetHoldingType() const { return m_holdingType; }
    const std::vector<CBuilding*>& GetBuildings() const { return m_buildings; }
    const CModifier& GetModifier() const { return m_modifier; }
    int32_t GetTradePostSlots() const { return m_tradePostSlots; }
    void SetTradePostSlots(int32_t slots) { m_tradePostSlots = slots; }
    // 0 buddhist, 1 shinto, 2 christian, 3 none: the last building's with a religion.
    int32_t GetReligion() const { return m_religion; }
    bool IsLevyFilled() const { return m_levy.IsFilled(); }

    // ---- The levy ----

    CSettlementLevy& GetLevy() { return m_levy; }
    const CSettlementLevy& GetLevy() const { return m_levy; }
    // The maximum from the province's modifier sum, clamped, and filled the first time. The province
    // calls it whenever it rebuilds its sum.
    void RefreshLevy();
    // The monthly growth: nothing under siege, else the reinforce rates of the province and its owner.
    void Reinforce();
    // Only the clan leader of the owner may raise it; see CSettlementLevy::CanRaiseLevy.
    bool CanRaiseLevy(const CCharacter* character, bool force, std::string* reason) const;
    // Raises the levy into an army of the owner's clan leader with the holding type's regiment types.
    CUnit* RaiseLevy();
    // Brings the raised regiments home: the owner's own clan's land keeps the most, a hostile owner's
    // the least.
    void DisbandLevy();
    // 2 for a character who is not the owner's clan leader, else 1 while raised, else 0.
    int32_t GetLevyState(const CCharacter* character) const;

private:
    void MarkOwnerDirty() const;
    void FireOnAction(const char* prefix, const CBuilding* type) const;
    void ReadConstruction(CParser& parser);
    // Every write of the controller goes here, so that the count of controlled settlements stays exact.
    void AssignController(CCharacter* controller);

    // What the province's daily step reads of its castle comes first, up to the end of the levy
    // (GetDailyStepEnd); the controller, the buildings and the modifier set, which it reads only when
    // something changed, follow.
    int32_t m_holdingType = 4;
    // GetModifierChangeCount.
    uint32_t m_modifierChanges = 0;
    CConstruction* m_construction;
    CProvince* m_province = nullptr;
    // The static modifiers' generation the set was built at, and whether a building came or went since
    // without a refresh (RefreshModifierIfStale).
    uint32_t m_modifierGeneration = 0;
    bool m_modifierStale = true;
    // GetCastleBuildingCount.
    int32_t m_castleBuildings = 0;
    int32_t m_tradePostSlots = 0;
    // The troops, their maximum, the raised regiments and the filled mark.
    CSettlementLevy m_levy;
    int32_t m_religion = 3;
    CCharacter* m_controller = nullptr;
    CDate m_controllerDate;
    std::vector<CBuilding*> m_buildings;
    CModifier m_modifier;
};

// The null settlement: what a lookup of no settlement answers. Answers IsValid false.
class CNullSettlement : public CSettlement {
public:
    bool IsValid() const override { return false; }
};

// Builds the shared null settlement unless it exists.
void CreateNullSettlement();
// The shared null settlement, built on first use.
CSettlement* GetNullSettlement();
