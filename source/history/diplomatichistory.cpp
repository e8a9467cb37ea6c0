// The diplomatic history: hostage records between two characters and their container.
#include "source/history/diplomatichistory.h"

#include <memory>
#include <vector>

#include "brennagardlib/core/id.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/recordfield.h"
#include "brennagardlib/script/recordregistry.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"

namespace {

// Keeps relations between two characters over a span of dates and switches them on and off as
// history moves from one date to another. ReadHostageFile turns each hostage block into a record,
// whose fields go through the table that also drives writing. ExecuteBetween then compares the
// state of each record at both dates and runs just those that changed, and a hostage record
// answers by updating the second party's hostage list. Parties are kept as ids and looked up at
// each use.
const char* const SOURCE = "diplomatichistory";

void ReadParty(CParser& parser, CNamedObjectRef& party) {
    const int32_t id = StringToInt(parser.GetValueToken().GetText());
    CCharacter* character = GetCharacterById(static_cast<uint32_t>(id));
    party.SetObject(character->IsValid() ? character : nullptr);
    // The id is stored even when it names no valid character, so the record can still be written
    // back and Resolve can look the party up again later.
    party.SetId(CId(ID_TYPE_CHARACTER, static_cast<uint32_t>(id)));
}

// Goes by the stored id and not by the object set in ReadParty, so the result follows the
// characters as they are at the time of the call.
CCharacter* Resolve(const CNamedObjectRef& party) { return GetCharacterById(party.GetId().GetId()); }

}  // namespace

CDiplomaticRecord::CDiplomaticRecord(bool reverse) : m_reverse(reverse), m_start(), m_end() {}

CDiplomaticRecord::~CDiplomaticRecord() = default;

int CDiplomaticRecord::GetKeyword() const { return TOKEN_DIPLOMACY; }

CCharacter* CDiplomaticRecord::GetFirst() const { return Resolve(m_first); }

CCharacter* CDiplomaticRecord::GetSecond() const { return Resolve(m_second); }

namespace {

// A party's field: its character id, written as a bare number; a key only read (an older name) writes
// nothing.
template <CNamedObjectRef CDiplomaticRecord::*Party>
constexpr SRecordField PartyField(int32_t key, bool written) {
    // Holds Read alone; the derived struct adds Write and Fill, so an older key fills the same
    // member without being written a second time.
    struct SOlderPartyField {
        static void Read(CParser& p, CDiplomaticRecord& r) { ReadParty(p, r.*Party); }
    };
    struct SPartyField : SOlderPartyField {
        static void Write(CWriter& w, int k, const CDiplomaticRecord& r) {
            w.WriteUnsigned(k, (r.*Party).GetId().GetId());
        }
        static void Fill(CDiplomaticRecord& r, const CId& reference) { (r.*Party).SetId(reference); }
    };
    return written ? RecordCustom<SPartyField>(key, RECORD_FORM_VALUE)
                   : RecordCustom<SOlderPartyField>(key, RECORD_FORM_VALUE);
}

const CRecordRegistration DIPLOMATIC_RECORD({"diplomatic record", &CDiplomaticRecord::Table,
                                             []() -> std::unique_ptr<CPersistent> {
                                                 return std::make_unique<CDiplomaticRecord>(false);
                                             }});

}  // namespace

SRecordTable CDiplomaticRecord::Table() {
    typedef CDiplomaticRecord R;
    struct SStartDateField {
        static void Read(CParser& p, CDiplomaticRecord& r) {
            R& record = r;
            p.ReadDate(record.m_start);
            // With the end still at 1.1.1, reading a start of 1560.3.4 moves the end to 1560.3.4,
            // a relation of one day. An end_date read afterwards replaces that value; one read
            // earlier stays if it is not before the start.
            if (record.m_end < record.m_start) record.m_end = record.m_start;
        }
        static void Write(CWriter& w, int key, const CDiplomaticRecord& r) {
            w.WriteString(key, r.m_start.ToString());
        }
        static void Fill(CDiplomaticRecord& r, const CId&) { r.m_start = CDate("1560.3.4"); }
    };
    struct SEndDateField {
        static void Read(CParser& p, CDiplomaticRecord& r) { p.ReadDate(r.m_end); }
        static void Write(CWriter& w, int key, const CDiplomaticRecord& r) {
            w.WriteString(key, r.m_end.ToString());
        }
        static void Fill(CDiplomaticRecord& r, const CId&) { r.m_end = CDate("1571.8.9"); }
    };
    // The protected members are named here, inside a member function, because PartyField stands
    // outside the class and could not name them itself.
    static constexpr SRecordField FIELDS[] = {
        PartyField<&R::m_first>(TOKEN_ACTOR, true),
        PartyField<&R::m_second>(TOKEN_RECIPIENT, true),
        // The dates are written too, so that a written history reads back into the same relation. A start
        // after the end raises the end to it.
        RecordCustom<SStartDateField>(TOKEN_START_DATE, RECORD_FORM_VALUE),
        RecordCustom<SEndDateField>(TOKEN_END_DATE, RECORD_FORM_VALUE),
        // The older names of the parties, only read.
        PartyField<&R::m_first>(TOKEN_FIRST, false),
        PartyField<&R::m_second>(TOKEN_SECOND, false),
    };
    return RecordTable(FIELDS);
}

void CDiplomaticRecord::WriteFields(CWriter& writer) const {
    WriteRecordFields(writer, *this, Table());
    for (const CHistory* child : GetChildren()) child->Write(writer);
}

void CDiplomaticRecord::ReadField(CParser& parser, int keyId) {
    if (!ReadRecordField(parser, keyId, *this, RecordIndexOf<CDiplomaticRecord>()))
        ReportUnknownCommand(parser, "'<==  for diplomacy: " + parser.GetFileName(), SOURCE);
}

int CHostageRecord::GetKeyword() const { return TOKEN_HOSTAGE; }

int CHostageRecord::Write(CWriter& writer) const {
    writer.WriteKey(TOKEN_HOSTAGE);
    return CDiplomaticRecord::Write(writer);
}

void CHostageRecord::Execute(bool forward) {
    CCharacter* first = GetFirst();
    CCharacter* second = GetSecond();
    // The reverse flag is applied here and also in ExecuteBetween, so the two cancel out:
    // switching on a reverse record calls Execute(false), and false != true still adds the
    // hostage. Changing one place alone would invert reverse records.
    if (first->IsValid() && second->IsValid()) second->SetInHostageList(first, forward != m_reverse);
    OnExecuted(forward);
}

CDiplomaticHistory::CDiplomaticHistory() = default;

CDiplomaticHistory::~CDiplomaticHistory() = default;

// Leaves out the party and date fields that the container inherits from the record class, since
// they describe no relation of its own.
void CDiplomaticHistory::WriteFields(CWriter& writer) const {
    for (const CHistory* record : GetChildren()) record->Write(writer);
}

void CDiplomaticHistory::ReadHostageFile(CParser& parser) {
    while (parser.NextTopLevelStatement()) {
        if (parser.GetKeyId() != TOKEN_HOSTAGE) {
            // The value has to be consumed, or the next search for a top-level statement would
            // start inside it.
            parser.SkipValue();
            continue;
        }
        if (!parser.ExpectBlockValue()) {
            parser.LogErrors(SOURCE, __LINE__);
            continue;
        }
        auto record = std::make_unique<CHostageRecord>(false);
        record->Read(parser);
        // The record is added only after it has been read, so its dates and parties are already
        // set; release() gives up ownership here.
        AddAtOwnDate(record.release());
    }
    parser.LogErrors(SOURCE, __LINE__);
}

void CDiplomaticHistory::ExecuteBetween(const CDate& from, const CDate& to, int pass) {
    // Equal dates count as backward, but then no record changes state, so only OnExecuted(false)
    // follows.
    const bool forward = from < to;
    const auto apply = [&](CHistory* entry) {
        CDiplomaticRecord* record = dynamic_cast<CDiplomaticRecord*>(entry);
        if (!record) return;
        const bool was = record->HoldsAt(from);
        const bool is = record->HoldsAt(to);
        // Only the two end points count. For a span of 1560.3.4 to 1571.8.9, going from 1550.1.1
        // to 1565.1.1 switches the record on, while going from 1550.1.1 to 1580.1.1 passes over it
        // entirely and runs nothing.
        if (was == is || record->GetPass() != pass) return;
        // Switching on runs a record forward, switching off backward (for a reverse record the other
        // way round).
        record->Execute(is != record->IsReverse());
    };
    // The walk uses a copy of the child pointers, so it does not depend on the child list keeping
    // its shape while records execute.
    std::vector<CHistory*> entries;
    for (CHistory* entry : GetChildren()) entries.push_back(entry);
    if (forward) {
        for (CHistory* entry : entries) apply(entry);
    } else {
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) apply(*it);
    }
    OnExecuted(forward);
}
