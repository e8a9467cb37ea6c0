// COpinionModifierEntryList: the timed opinion modifiers that a character holds towards one other character.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/list.h"
#include "brennagardlib/script/persistent.h"
#include "source/titles/titlestypes.h"

// A list of held entries in the order they were added; the list owns them. Written as one statement per
// entry, the modifier's key = the expiry date; read back through the opinion modifier database.
class COpinionModifierEntryList : public CPersistent {
public:
    COpinionModifierEntryList() = default;
    // Deletes the entries.
    ~COpinionModifierEntryList() override;
    COpinionModifierEntryList(const COpinionModifierEntryList&) = delete;
    COpinionModifierEntryList& operator=(const COpinionModifierEntryList&) = delete;

    // One statement per entry, in list order: the modifier's key = "year.month.day".
    void WriteFields(CWriter& writer) const override;
    // A key that names a valid modifier appends an entry with the date read; any other key's value is
    // skipped without an error.
    void ReadField(CParser& parser, int keyId) override;

    // Appends an entry {modifier, expiry}.
    void Add(COpinionModifier* modifier, CDate expiry);
    // Appends {modifier, expiry} when no entry has the modifier; otherwise the first entry with it keeps
    // the later of its expiry and the one given.
    void AddOrExtend(COpinionModifier* modifier, CDate expiry);
    // True when an entry holds this very modifier (compared by identity).
    bool Contains(const COpinionModifier* modifier) const;
    // Removes and deletes every entry whose modifier's key is the text (whole and case-sensitive).
    void RemoveKey(const std::string& key);
    // Removes and deletes every entry that expired before the day (one expiring that day stays).
    void RemoveExpiredBefore(CDate today);
    // The entries in order.
    const CList<COpinionModifierEntry*>& GetEntries() const { return m_entries; }
    // True when the list holds no entry.
    bool IsEmpty() const { return m_entries.GetCount() == 0; }
    // No entry expires before this date (a bound: an extended or removed entry may leave it earlier than
    // the earliest expiry held); the latest date for an empty list.
    CDate GetEarliestExpiry() const { return m_earliestExpiry; }

private:
    // Removes and deletes every entry the predicate picks. The list is never walked from outside (its
    // entries are handed out read-only), so a removal unlinks the node at once.
    template <class Predicate>
    void RemoveIf(Predicate pick);

    CList<COpinionModifierEntry*> m_entries;
    // See GetEarliestExpiry: the daily expiry walks the entries only once the day has passed it.
    CDate m_earliestExpiry{std::numeric_limits<int32_t>::max()};
};
