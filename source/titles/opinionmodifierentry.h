// COpinionModifierEntry: one timed opinion modifier that a character holds towards another.
#pragma once

#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/script/persistent.h"

class COpinionModifier;
struct SRecordTable;

// A held entry: the modifier (owned by the database) and the date on which it expires. Its own block
// form names the modifier by key, so that a key the database lacks reads as the null modifier.
class COpinionModifierEntry : public CPersistent {
public:
    COpinionModifierEntry(COpinionModifier* modifier, CDate expiry)
        : m_modifier(modifier), m_expiry(expiry) {}
    ~COpinionModifierEntry() override;

    // The fields of the record in their written order.
    static SRecordTable Table();
    // `modifier` = the modifier's key, then `date` = the expiry as "year.month.day" (both quoted).
    void WriteFields(CWriter& writer) const override;
    // `modifier` looks the key up in the database (the null modifier when it lacks it); `date` parses
    // the text (a text that is no date leaves the expiry as it was). Other keys are ignored.
    void ReadField(CParser& parser, int keyId) override;

    // The expiry of an entry whose modifier gives no duration (no `months`): a date no game reaches, so
    // the entry lasts until it is removed. Giving such a modifier used to expire it the next day, its
    // duration of -1 months putting the expiry before the day it was given.
    static CDate GetLastingExpiry();
    // The expiry of an entry of the modifier given on the day: the day moved by its months, or the
    // lasting expiry when it has no duration.
    static CDate GetExpiryFrom(const COpinionModifier& modifier, CDate today);

    COpinionModifier* GetModifier() const { return m_modifier; }
    CDate GetExpiry() const { return m_expiry; }
    void SetExpiry(CDate expiry) { m_expiry = expiry; }

private:
    COpinionModifier* m_modifier;
    CDate m_expiry;
};
