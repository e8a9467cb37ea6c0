// CCharacterFamily: a character's parents, regent, betrothed and children.
#pragma once

#include <cstdint>

#include "brennagardlib/core/list.h"

class CCharacter;

// The family links of one character. Empty slots hold the null character once the character is reset
// (null before, and for a save's reference that is not yet linked). His spouse list is not here: the
// first daily passes read it of every character, so it stays at the front of the character's record.
class CCharacterFamily {
public:
    CCharacter* GetFather() const { return m_father; }
    CCharacter* GetMother() const { return m_mother; }
    CCharacter* GetRegent() const { return m_regent; }
    CCharacter* GetBetrothed() const { return m_betrothed; }
    void SetFather(CCharacter* father) { m_father = father; }
    void SetMother(CCharacter* mother) { m_mother = mother; }
    void SetRegent(CCharacter* regent) { m_regent = regent; }
    void SetBetrothed(CCharacter* betrothed) { m_betrothed = betrothed; }
    // Father, mother, regent and betrothed all take the character (the null character on a reset).
    void SetSlots(CCharacter* character) { m_father = m_mother = m_regent = m_betrothed = character; }
    // The slots themselves, for a save's references that are linked once every record is read.
    CCharacter** GetFatherSlot() { return &m_father; }
    CCharacter** GetMotherSlot() { return &m_mother; }
    CCharacter** GetRegentSlot() { return &m_regent; }
    CCharacter** GetBetrothedSlot() { return &m_betrothed; }
    // Every empty (null) slot takes the character; empty entries leave the child list, each counted.
    // Answers how many entries were dropped.
    int32_t RepairNullSlots(CCharacter* null);

    // The children in the order they were added (by birth where InsertChildByBirthDate added them).
    const CList<CCharacter*>& GetChildren() const { return m_children; }
    CList<CCharacter*>& GetChildren() { return m_children; }
    // Appends the child (no test for duplicates).
    void AddChild(CCharacter* child) { m_children.AddTail(child); }
    // Inserts the child in order of birth (see InsertCharacterByBirthDate).
    void InsertChildByBirthDate(CCharacter* child);
    int32_t CountLivingChildren() const;
    int32_t CountLivingSons() const;
    // The oldest living son; of twins the first in the child list; the null character when none.
    CCharacter* GetEldestLivingSon() const;

private:
    CCharacter* m_father = nullptr;
    CCharacter* m_mother = nullptr;
    CCharacter* m_regent = nullptr;
    CCharacter* m_betrothed = nullptr;
    CList<CCharacter*> m_children;
};
