// CTimedModifierList: the timed modifiers a province or a character holds, with their expiry and save form.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/gregoriandate.h"

class CModifier;
class CNamedModifier;
class CParser;
class CTimedModifier;
class CWriter;

// The owned timed modifiers of one holder, in the order they were attached. The holder adds them by tag
// or modifier, drops the expired ones and adds the rest into its modifier sum when it recomputes, and
// writes and reads them as `modifier = { ... }` blocks of its save record.
class CTimedModifierList {
public:
    CTimedModifierList();
    CTimedModifierList(const CTimedModifierList&) = delete;
    CTimedModifierList& operator=(const CTimedModifierList&) = delete;
    ~CTimedModifierList();

    // Attaches the modifier for `days` days from today (negative: for good). Null adds nothing; false then.
    bool Add(const CNamedModifier* modifier, CDate today, int32_t days, bool hidden, bool inherit = false);
    // The same for the static or event modifier of that tag; false (and nothing added) when no modifier has
    // the tag.
    bool Add(const std::string& tag, CDate today, int32_t days, bool hidden, bool inherit = false);
    // Attaches the modifier until the date (an inherited entry keeps the date it had). Null adds nothing;
    // false then.
    bool AddUntil(const CNamedModifier* modifier, CDate date, bool hidden, bool inherit);
    // Removes every entry of the modifier; the number removed.
    int32_t Remove(const CNamedModifier* modifier);
    // Deletes every entry.
    void Clear();
    // True when an entry refers to the modifier.
    bool Contains(const CNamedModifier* modifier) const;

    // True when an entry has expired by today (CTimedModifier::IsExpired): a test of the earliest date
    // of the entries that can expire, which every change of the list keeps.
    bool HasExpired(CDate today) const { return m_firstExpiry < today; }
    // The earliest date of the entries that can expire (in a year after 1); NEVER_EXPIRES when none can.
    CDate GetFirstExpiry() const { return m_firstExpiry; }
    static constexpr CDate NEVER_EXPIRES = CDate(INT32_MAX);
    // Deletes the entries that have expired by today (CTimedModifier::IsExpired); the number deleted.
    int32_t RemoveExpired(CDate today);
    // Deletes the expired entries, then adds every remaining entry's modifier into the sum, in list order.
    void AddTo(CModifier& sum, CDate today);

    // Writes one `modifier = { ... }` block per entry, in list order.
    void Write(CWriter& writer) const;
    // The same under another key.
    void Write(CWriter& writer, int key) const;
    // Reads one entry from the block of a `modifier` statement whose "{" was just consumed and appends
    // it. An entry whose tag names no modifier, that has no tag, or whose date is no date is logged in
    // "Error" with the file and line and dropped (it could neither apply nor be saved). True when kept.
    bool ReadEntry(CParser& parser);

    // A count of the changes of the list (entries added, removed, expired, cleared): a holder that keeps a
    // sum built from the list builds it again when the count is no longer the one it built it at.
    uint32_t GetChangeCount() const { return m_changes; }

    // The entries in list order.
    const std::vector<std::unique_ptr<CTimedModifier>>& GetEntries() const { return m_entries; }
    size_t GetCount() const { return m_entries.size(); }
    bool IsEmpty() const { return m_entries.empty(); }

private:
    // Appends the entry and lowers the earliest expiry to its date when it can expire.
    void Append(std::unique_ptr<CTimedModifier> entry);
    // Takes the earliest expiry from the entries again, after some left the list.
    void NoteFirstExpiry();

    // The earliest date of the entries that can expire; NEVER_EXPIRES when none can. First, so that the
    // daily test of a holder reads the list's first bytes only.
    CDate m_firstExpiry = NEVER_EXPIRES;
    // GetChangeCount; in the space the alignment of the entries leaves after the date.
    uint32_t m_changes = 0;
    std::vector<std::unique_ptr<CTimedModifier>> m_entries;
};
