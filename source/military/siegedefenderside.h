// CSiegeDefenderSide: the defending side of a siege: the province's defending armies and the garrison's
// commander.
#pragma once

#include <cstdint>
#include <memory>

#include "brennagardlib/core/id.h"
#include "source/military/combatside.h"

// The defenders of a besieged province. The garrison is the province's value, not an army; the side
// keeps the character who commands it (the null character while none is chosen). The commander is
// saved, so that a loaded siege goes on with the same man as the unbroken game.
class CSiegeDefenderSide : public CCombatSide {
public:
    CSiegeDefenderSide(CCombat* combat, std::weak_ptr<CCombat> holder);
    ~CSiegeDefenderSide() override;

    // The base's fields, then the commander (when one is set).
    static SRecordTable Table();
    void WriteFields(CWriter& writer) const override;
    void ReadField(CParser& parser, int keyId) override;
    // Every army drops its siege link.
    void ReleaseAll() override;
    // The garrison commander (the null character when none).
    CCharacter* GetCommander() const override;

    // Chooses the garrison commander among the location owner's men: the owner himself in his first
    // province, else a marshal by job title, else the courtier with the highest martial. Without any
    // available man the commander stays, unless he is dead: a dead man commands nobody.
    void SelectCommander();
    // Links the character as commander (null: none) and releases the previous one.
    void SetCommander(CCharacter* commander);
    // Releases the commander's link to the siege; the side keeps no commander.
    void ReleaseCommander();
    // True when the clan leader of the location's owner is hostile to the army owner's clan leader.
    bool IsHostileToHolder(const CUnit* unit) const;
    // The saved commander's id, linked once the load has linked the characters.
    const CId& GetSavedCommander() const { return m_savedCommander; }
    void ClearSavedCommander() { m_savedCommander = CId(); }

private:
    CCharacter* m_commander = nullptr;
    CId m_savedCommander;
};
