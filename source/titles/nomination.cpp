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
template <CCharacter* CNomination::*Member, SReadId CNomination::*ReadMember>
constexpr SRecordHandlers PartyHandlers() {
    struct SPartyHandlers {
        static void Read(CParser& p, CNomination& r) { p.ReadId(r.*ReadMember); }
        static void Write(CWriter& w, int key, const CNomination& r) {
            const CNomination& n = r;
            const CCharacter* party = n.*Member;
            if (!party && !((n.*ReadMember).m_id == CId())) {
                w.WriteId(key, (n.*ReadMember).m_id);
                return;
            }
            w.WriteId(key, (party ? party : GetNullCharacter())->GetId());
        }
        static void Fill(CNomination& r, const CId& reference) { r.*Member = GetCharacterById(reference); }
    };
    return RecordHandlers<SPartyHandlers>();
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
