// CNomination: a voter's choice of successor under elective succession, kept by the landed title.
#pragma once

#include "brennagardlib/script/persistent.h"
#include "source/characters/characterstypes.h"

class CParser;
class CWriter;

// A voter's choice of successor under elective succession, saved in the title's block as
// "nomination = { voter = { id } nominee = { id } }". An id that does not resolve reads as the null
// character.
class CNomination : public CPersistent {
public:
    CNomination() = default;
    CNomination(CCharacter* voter, CCharacter* nominee) : m_voter(voter), m_nominee(nominee) {}
    void WriteFields(CWriter& writer) const override;
    void ReadField(CParser& parser, int keyId) override;

    CCharacter* m_voter = nullptr;
    CCharacter* m_nominee = nullptr;
};

// Reads an id block and answers the character of the world being read with that id; the null character
// when the id names none.
CCharacter* ReadWorldCharacter(CParser& parser);
