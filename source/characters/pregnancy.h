// CPregnancy: a mother's record of a child to come, from conception to the day of birth.
#pragma once

#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/script/persistent.h"

class CCharacter;
class CCharacterManager;
struct SRecordTable;

// The parents, the day of birth and the bastard mark. The mother keeps the record in her list of
// pregnancies and writes it with her; the record owns nothing but its two parent links. A record read from
// a save links its parents once every character is read (pending references), or keeps the null character
// for an id that names none.
class CPregnancy : public CPersistent {
public:
    // Both parents the null character, the default date, not a bastard.
    CPregnancy();
    CPregnancy(CCharacter* mother, CCharacter* father, CDate date, bool bastard);

    // mother, father (id blocks), date, is_bastard (only when set).
    static SRecordTable Table();
    void WriteFields(CWriter& writer) const override;
    void ReadField(CParser& parser, int keyId) override;

    CCharacter* GetMother() const { return m_mother; }
    CCharacter* GetFather() const { return m_father; }
    CDate GetDate() const { return m_date; }
    bool IsBastard() const { return m_bastard; }
    // The slots of the two parents (the save reader's pending references point into them).
    bool HoldsSlot(CCharacter* const* slot) const { return slot == &m_mother || slot == &m_father; }

    // A newborn of the two parents, born today with the record's bastard mark (InitNewborn): appended to
    // the manager's living characters, then to the mother's and the father's children (a parent who is
    // not a valid character stays the null character and takes no child). The caller removes the record.
    CCharacter* Deliver(CCharacterManager& manager) const;

private:
    CCharacter* m_mother;
    CCharacter* m_father;
    CDate m_date;
    bool m_bastard;
};
