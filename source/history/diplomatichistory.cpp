// The diplomatic history: hostage records between two characters and their container.
#include "source/history/diplomatichistory.h"

#include <memory>
#include <vector>

#include "brennagardlib/core/id.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"

namespace {

const char* const SOURCE = "diplomatichistory";

void ReadParty(CParser& parser, CNamedObjectRef& party) {
    const int32_t id = StringToInt(parser.GetValueToken().GetText());
    CCharacter* character = GetCharacterById(static_cast<uint32_t>(id));
    party.SetObject(character->IsValid() ? character : nullptr);
    party.SetId(CId(ID_TYPE_CHARACTER, static_cast<uint32_t>(id)));
}

CCharacter* Resolve(const CNamedObjectRef& party) { return GetCharacterById(party.GetId().GetId()); }

}  // namespace

CDiplomaticRecord::CDiplomaticRecord(bool reverse) : m_reverse(reverse), m_start(), m_end() {}

CDiplomaticRecord::~CDiplomaticRecord() = default;

int CDiplomaticRecord::GetKeyword() const { return TOKEN_DIPLOMACY; }

CCharacter* CDiplomaticRecord::GetFirst() const { return Resolve(m_first); }

CCharacter* CDiplomaticRecord::GetSecond() const { return Resolve(m_second); }

void CDiplomaticRecord::ReadField(CParser& parser, int keyId) {
    typedef CDiplomaticRecord R;
    static const CKeyTable<R> KEYS(
        {{TOKEN_FIRST, KEY_VALUE, [](R& r, CParser& p) { ReadParty(p, r.m_first); }},
         {TOKEN_ACTOR, KEY_VALUE, [](R& r, CParser& p) { ReadParty(p, r.m_first); }},
         {TOKEN_SECOND, KEY_VALUE, [](R& r, CParser& p) { ReadParty(p, r.m_second); }},
         {TOKEN_RECIPIENT, KEY_VALUE, [](R& r, CParser& p) { ReadParty(p, r.m_second); }},
         {TOKEN_START_DATE, KEY_VALUE,
          [](R& r, CParser& p) {
              r.m_start.Parse(p.GetValueToken().GetText());
              if (r.m_end < r.m_start) r.m_end = r.m_start;
          }},
         {TOKEN_END_DATE, KEY_VALUE, [](R& r, CParser& p) { r.m_end.Parse(p.GetValueToken().GetText()); }}},
        {KEY_ANY,
         [](R&, CParser& p) { ReportUnknownCommand(p, "'<==  for diplomacy: " + p.GetFileName(), SOURCE); }});
    KEYS.Dispatch(*this, parser, keyId);
}

int CHostageRecord::GetKeyword() const { return TOKEN_HOSTAGE; }

int CHostageRecord::Write(CWriter& writer) const {
    writer.WriteKey(TOKEN_HOSTAGE);
    return CDiplomaticRecord::Write(writer);
}

void CHostageRecord::WriteFields(CWriter& writer) const {
    writer.WriteUnsigned(TOKEN_ACTOR, m_first.GetId().GetId());
    writer.WriteUnsigned(TOKEN_RECIPIENT, m_second.GetId().GetId());
    // The dates are written too, so that a written history reads back into the same relation.
    writer.WriteString(TOKEN_START_DATE, m_start.ToString());
    writer.WriteString(TOKEN_END_DATE, m_end.ToString());
    for (const CHistory* child : GetChildren()) child->Write(writer);
}

void CHostageRecord::Execute(bool forward) {
    CCharacter* first = GetFirst();
    CCharacter* second = GetSecond();
    if (first->IsValid() && second->IsValid()) second->SetInHostageList(first, forward != m_reverse);
    OnExecuted(forward);
}

CDiplomaticHistory::CDiplomaticHistory() = default;

CDiplomaticHistory::~CDiplomaticHistory() = default;

void CDiplomaticHistory::WriteFields(CWriter& writer) const {
    for (const CHistory* record : GetChildren()) record->Write(writer);
}

void CDiplomaticHistory::ReadHostageFile(CParser& parser) {
    while (parser.NextTopLevelStatement()) {
        if (parser.GetKeyId() != TOKEN_HOSTAGE) {
            parser.SkipValue();
            continue;
        }
        if (!parser.ExpectBlockValue()) {
            parser.LogErrors(SOURCE, __LINE__);
            continue;
        }
        auto record = std::make_unique<CHostageRecord>(false);
        record->Read(parser);
        AddAtOwnDate(record.release());
    }
    parser.LogErrors(SOURCE, __LINE__);
}

void CDiplomaticHistory::ExecuteBetween(const CDate& from, const CDate& to, int pass) {
    const bool forward = from < to;
    const auto apply = [&](CHistory* entry) {
        CDiplomaticRecord* record = dynamic_cast<CDiplomaticRecord*>(entry);
        if (!record) return;
        const bool was = record->HoldsAt(from);
        const bool is = record->HoldsAt(to);
        if (was == is || record->GetPass() != pass) return;
        // Switching on runs a record forward, switching off backward (for a reverse record the other
        // way round).
        record->Execute(is != record->IsReverse());
    };
    std::vector<CHistory*> entries;
    for (CHistory* entry : GetChildren()) entries.push_back(entry);
    if (forward) {
        for (CHistory* entry : entries) apply(entry);
    } else {
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) apply(*it);
    }
    OnExecuted(forward);
}
