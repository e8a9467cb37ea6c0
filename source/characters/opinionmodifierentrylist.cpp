// COpinionModifierEntryList: the held opinion modifiers towards one character, and their save form.
#include "source/characters/opinionmodifierentrylist.h"

#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/token.h"
#include "brennagardlib/script/writer.h"
#include "source/titles/opinionmodifier.h"
#include "source/titles/opinionmodifierdatabase.h"
#include "source/titles/opinionmodifierentry.h"

// The list owns its entries, while the nodes hold only pointers to them, so each entry is deleted
// before the nodes are cleared.
COpinionModifierEntryList::~COpinionModifierEntryList() {
    for (auto* node = m_entries.GetHead(); node; node = node->GetNext()) delete node->GetValue();
    m_entries.Clear();
}

// Adds without looking for the same modifier, so one modifier can be held twice; AddOrExtend
// avoids that. m_earliestExpiry must never be later than the earliest expiry held, or
// RemoveExpiredBefore would return too soon.
void COpinionModifierEntryList::Add(COpinionModifier* modifier, CDate expiry) {
    m_entries.AddTail(new COpinionModifierEntry(modifier, expiry));
    if (expiry < m_earliestExpiry) m_earliestExpiry = expiry;
}

void COpinionModifierEntryList::AddOrExtend(COpinionModifier* modifier, CDate expiry) {
    for (COpinionModifierEntry* entry : m_entries) {
        if (entry->GetModifier() != modifier) continue;
        // An expiry is only moved later, never earlier. m_earliestExpiry may then be too early,
        // which costs one needless walk in RemoveExpiredBefore and is put right there.
        if (expiry > entry->GetExpiry()) entry->SetExpiry(expiry);
        return;
    }
    Add(modifier, expiry);
}

// Compares modifier pointers and ignores the dates, so an expired entry still counts until it is
// removed.
bool COpinionModifierEntryList::Contains(const COpinionModifier* modifier) const {
    for (auto* node = m_entries.GetHead(); node; node = node->GetNext()) {
        if (node->GetValue()->GetModifier() == modifier) return true;
    }
    return false;
}

template <class Predicate>
void COpinionModifierEntryList::RemoveIf(Predicate pick) {
    auto* node = m_entries.GetHead();
    while (node) {
        // The next node is fetched first, because RemoveNode may take the current one away.
        auto* next = node->GetNext();
        COpinionModifierEntry* entry = node->GetValue();
        if (pick(*entry)) {
            m_entries.RemoveNode(node);
            delete entry;
        }
        node = next;
    }
}

void COpinionModifierEntryList::RemoveKey(const std::string& key) {
    RemoveIf([&key](const COpinionModifierEntry& entry) { return entry.GetModifier()->GetKey() == key; });
}

void COpinionModifierEntryList::RemoveExpiredBefore(CDate today) {
    // Skips the walk while nothing can have expired. The comparison is strict, so an entry
    // expiring today is kept until tomorrow.
    if (!(m_earliestExpiry < today)) return;
    // Starts at the largest date so that any remaining expiry lowers it; if no entry remains,
    // later calls return at once until something is added.
    CDate earliest(std::numeric_limits<int32_t>::max());
    RemoveIf([today, &earliest](const COpinionModifierEntry& entry) {
        if (entry.GetExpiry() < today) return true;
        // Only surviving entries count. With expiries on days 5, 9 and 12 and today day 8, the
        // first is removed and the new earliest is day 9.
        if (entry.GetExpiry() < earliest) earliest = entry.GetExpiry();
        return false;
    });
    m_earliestExpiry = earliest;
}

// Writes each entry as its modifier's key, an equals sign and the quoted expiry, the form
// ReadField takes back.
void COpinionModifierEntryList::WriteFields(CWriter& writer) const {
    for (const COpinionModifierEntry* entry : m_entries) {
        writer.WriteIndent();
        writer.WriteToken(CToken(entry->GetModifier()->GetKey()));
        writer.WriteToken(CToken(TOKEN_EQUALS, "=", 1));
        writer.WriteQuotedString(entry->GetExpiry().ToString());
    }
}

void COpinionModifierEntryList::ReadField(CParser& parser, int /*keyId*/) {
    COpinionModifier* modifier = GetOpinionModifierDatabase()->GetModifier(parser.GetKeyToken().GetText());
    if (!modifier->IsValid() || parser.IsValueBlock()) {
        // The value has to be consumed even when the modifier is unknown, so that the parser
        // stands at the next key.
        parser.SkipValue();
        return;
    }
    std::string text;
    if (!parser.ReadString(text)) return;
    // A text that is no date leaves the default expiry; one past the calendar's range is logged too.
    CDate expiry;
    if (expiry.ParseText(text.data(), text.size()) == CDate::OUT_OF_RANGE)
        parser.ReportDateOutOfRange(text.c_str());
    // Add rather than AddOrExtend, so a key that was saved twice comes back as two entries. A date
    // out of range is reported, but its entry is still added.
    Add(modifier, expiry);
}
