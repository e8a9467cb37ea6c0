// CNomination: a voter's choice of successor, and its save form.
#include "source/titles/nomination.h"

#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/recordfield.h"
#include "brennagardlib/script/recordregistry.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"

namespace {

const CRecordRegistration NOMINATION_RECORD({"nomination", &CNomination::Table, &MakeRecord<CNomination>});

// A party of the nomination: read as the id (with its line) that the title links in its link pass,
// written as the character's id, the null character's when there is none. A nomination read and not yet
// linked writes the id it read.
template <CCharacter* CNomination::*Member, SReadId CNomination::*Read>
constexpr SRecordHandlers PartyHandlers() {
    return {[](CParser& p, CPersistent& r) { p.ReadId(static_cast<CNomination&>(r).*Read); },
            [](CWriter& w, int key, const CPersistent& r) {
                const CNomination& n = static_cast<const CNomination&>(r);
                const CCharacter* party = n.*Member;
                if (!party && !((n.*Read).m_id == CId())) {
                    w.WriteId(key, (n.*Read).m_id);
                    return;
                }
                w.WriteId(key, (party ? party : GetNullCharacter())->GetId());
            },
            [](CPersistent& r, const CId& reference) {
                static_cast<CNomination&>(r).*Member = GetCharacterById(reference);
            }};
}

}  // namespace

SRecordTable CNomination::Table() {
    typedef CNomination N;
    static constexpr SRecordField FIELDS[] = {
        RecordCustom(TOKEN_VOTER, RECORD_FORM_ANY, PartyHandlers<&N::m_voter, &N::m_voterId>()),
        RecordCustom(TOKEN_NOMINEE, RECORD_FORM_ANY, PartyHandlers<&N::m_nominee, &N::m_nomineeId>()),
    };
    return RecordTable(FIELDS);
}

void CNomination::WriteFields(CWriter& writer) const { WriteRecordFields(writer, *this, Table()); }

void CNomination::ReadField(CParser& parser, int keyId) {
    if (!ReadRecordField(parser, keyId, *this, RecordIndexOf<CNomination>()))
        CPersistent::ReadField(parser, keyId);
}
