// CCombatManager: the game state's registry of running combats; creates, steps and ends them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "brennagardlib/script/persistent.h"
#include "source/characters/characterstypes.h"
#include "source/map/maptypes.h"
#include "source/military/militarytypes.h"

// Every running land battle and siege. The manager's list holds the only strong references to combats;
// armies, provinces and sides keep weak links. Saved under "combat" in the game state: one
// "land_combat" (or "siege_combat") block a combat, in list order; a load keeps that order.
class CCombatManager : public CPersistent {
public:
    CCombatManager();
    ~CCombatManager() override;
    CCombatManager(const CCombatManager&) = delete;
    CCombatManager& operator=(const CCombatManager&) = delete;

    // One block a combat, keyed by the combat's keyword.
    void WriteFields(CWriter& writer) const override;
    // A "land_combat" block becomes a new land battle read from it, appended to the list. A combat
    // without a location, or in a province that has a battle read before, is logged and dropped; other
    // keys are logged with file and line and skipped.
    void ReadField(CParser& parser, int keyId) override;
    // Once a load has linked characters and titles: each siege read finds its besieged owner and garrison
    // commander; one of a province without a fort, and one whose besieging armies are all missing from
    // the save (CCombatSide::HasMissingSavedUnit), are logged with file and line and dropped. (A siege
    // that names no besieging army is kept: its armies left on the day of the save, and the next day's
    // pass ends it.)
    void LinkAfterRead(const std::string& fileName);

    // Steps every combat listed at the start of the day once; ends the invalid ones and those whose
    // day answers over. Combats created during the pass wait for the next day; combats ended during it
    // are not stepped again.
    void DailyUpdate();
    // The unit may have to fight where it stands: it joins a battle there or picks a fight.
    void NewUnitArrived(CUnit* unit, CProvince* province);
    // True when NewUnitArrived(unit, province) would change nothing: the unit is in combat, or the
    // province holds no battle or siege to join, no army the unit can fight and no fort it may besiege.
    // Reads only the province, its armies and their owners.
    static bool IsArrivalQuiet(const CUnit* unit, const CProvince* province);
    // The character's wars changed: ends his units' combats that are no longer valid and re-examines
    // his units that are not fighting.
    void OnDiplomaticRelationChanged(CCharacter* character);
    // Ends the combat: detaches it, takes it off the list and re-examines the units left in its province.
    void EndCombat(const std::shared_ptr<CCombat>& combat);
    // The strong pointer that holds the combat, or an empty one.
    std::shared_ptr<CCombat> FindCombat(const CCombat* combat) const;
    // True when the combat is listed.
    bool Contains(const CCombat* combat) const;
    // Detaches every combat and drops them all (the game state is cleared).
    void Clear();
    // Drops every combat without detaching it (the world that holds the armies is going).
    void DropAll() { m_combats.clear(); }
    // The listed combats, front first.
    int32_t GetCount() const;
    const std::vector<std::shared_ptr<CCombat>>& GetCombats() const { return m_combats; }

    // Internal steps, public for the tests: the combat type picked for the unit (0 for none), after
    // creating the combat when the province has no battle yet; 2 when the unit may besiege the province.
    int32_t PickFight(CProvince* province, CUnit* unit);
    // TYPE_SIEGE when the unit may besiege the province (MayBesiege), else 0.
    int32_t CheckSiege(CProvince* province, CUnit* unit);
    // True when every condition for the unit to start a siege of the province holds: no battle there,
    // an army standing still that can siege, a fort, another owner of another clan, and CanBesiege.
    static bool MayBesiege(const CProvince* province, const CUnit* unit);
    // A new combat of the type at the front of the list, with its sides, location and first armies,
    // joined by the province's other armies that qualify, then started. Null for an unknown type.
    std::shared_ptr<CCombat> CreateCombat(CProvince* province, int32_t type, CUnit* unit, CUnit* opponent);

private:
    // The unit joins the province's battle (or siege) when it accepts it; the joined combat's type or 0.
    int32_t JoinCombat(CProvince* province, CUnit* unit);
    // Detaches the combat and takes it off the list.
    void RemoveCombat(const std::shared_ptr<CCombat>& combat);
    // The combats of the character's units (battle, then siege) that are not valid, each once.
    static std::vector<std::shared_ptr<CCombat>> CollectInvalidCombats(const CCharacter* character);

    // The only strong references; the daily pass steps a copy, so erasing here is always immediate.
    std::vector<std::shared_ptr<CCombat>> m_combats;
    // The sieges read by the load under way and the lines of their blocks, until LinkAfterRead.
    std::vector<std::pair<const CCombat*, int>> m_readSieges;
};
