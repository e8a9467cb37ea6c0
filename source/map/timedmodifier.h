// CTimedModifier: one named modifier attached to a province or a character until a date.
#pragma once

#include <string>

#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/script/persistent.h"

class CNamedModifier;
struct SRecordTable;

// The attachment of a named modifier of the static-modifier manager to a holder. The holder drops it once
// the game date is later than its date; a date in year 1 or earlier never expires. Saved as the
// modifier's tag, the date, and the inherit and hidden flags.
class CTimedModifier : public CPersistent {
public:
    // No modifier, the default date (year 1: never expires), both flags false.
    CTimedModifier();
    CTimedModifier(const CNamedModifier* modifier, CDate date, bool inherit, bool hidden);
    ~CTimedModifier() override;

    // The fields of the record in their written order.
    static SRecordTable Table();
    // modifier = "<tag>", date = "y.m.d", inherit = yes|no, hidden = yes|no. Writes nothing without a
    // modifier (a holder never keeps such an entry).
    void WriteFields(CWriter& writer) const override;
    // `modifier` looks the tag up in the static-modifier manager; `date`, `inherit` and `hidden` read
    // their values; other keys are ignored without a message.
    void ReadField(CParser& parser, int keyId) override;
    // Does nothing.
    void PostRead() override;

    // The expiry date for an attachment of `days` days made today: today + days; a negative duration
    // gives today's day of the year and hour in year 1, which never expires.
    static CDate ComputeExpiry(CDate today, int32_t days);
    // True when the date is in a year after 1 and earlier than today.
    bool IsExpired(CDate today) const { return CanExpire() && m_date < today; }
    // True when the date is in a year after 1 (an earlier date never expires). The year is told from the
    // raw hours (year 2 begins at YEAR_ZERO + 2 years): every province asks this of each of its entries
    // every day, and splitting the date into its parts would cost more than the rest of the test.
    bool CanExpire() const { return m_date.GetRaw() >= CDate::YEAR_ZERO + 2 * CDate::HOURS_PER_YEAR; }

    // The modifier; null when the tag read from a save named no modifier.
    const CNamedModifier* GetModifier() const { return m_modifier; }
    // The tag read from a save (kept to report a tag that named no modifier).
    const std::string& GetReadTag() const { return m_readTag; }
    // True when a `date` key held no date text.
    bool HasBadDate() const { return m_badDate; }
    CDate GetDate() const { return m_date; }
    // Character code passes a copy to the heir when the holder dies.
    bool IsInherited() const { return m_inherit; }
    // A display flag the holders keep for the views.
    bool IsHidden() const { return m_hidden; }

private:
    const CNamedModifier* m_modifier;
    CDate m_date;
    bool m_inherit;
    bool m_hidden;
    std::string m_readTag;
    bool m_badDate = false;
};
