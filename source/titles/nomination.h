// CNomination: a voter's choice of successor under elective succession, kept by the landed title.
#pragma once

#include "brennagardlib/core/id.h"
#include "brennagardlib/script/persistent.h"
#include "source/characters/characterstypes.h"

class CParser;
class CWriter;
struct SRecordTable;

// A voter's choice of successor under elective succession, saved in the title's block as
// "nomination = { voter = { id } nominee = { id } }". Reading keeps the two ids (with their lines); the
// title makes them characters in the world's link pass.
class CNomination : public CPersistent {
public:
    CNomination() = default;
    CNomination(CCharacter* voter, CCharacter* nominee) : m_voter(voter), m_nominee(nominee) {}
    // The fields of the record in their written order: voter, nominee.
    static SRecordTable Table();
    void WriteFields(CWriter& writer) const override;
    void ReadField(CParser& parser, int keyId) override;

    CCharacter* m_voter = nullptr;
    CCharacter* m_nominee = nullptr;
    // The ids read, until they are linked.
    SReadId m_voterId;
    SReadId m_nomineeId;
};
