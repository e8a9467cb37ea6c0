// CBookmarkRecord: a bookmark as the selectbookmark command carries it.
#pragma once

#include <string>
#include <vector>

#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/objectref.h"
#include "brennagardlib/script/persistent.h"

// Name and description keys, start and end date and the offered characters, with the keys of the
// scenario bookmarks (name, desc, date, end_date, character).
class CBookmarkRecord : public CPersistent {
public:
    CBookmarkRecord() = default;
    CBookmarkRecord(const CBookmarkRecord&) = default;
    CBookmarkRecord& operator=(const CBookmarkRecord&) = default;

    // name, desc, date, end_date, then one character id block per character.
    void WriteFields(CWriter& writer) const override;
    // The keys above; a character id is kept whether or not it resolves here.
    void ReadField(CParser& parser, int keyId) override;

    std::string m_nameKey;
    std::string m_descriptionKey;
    CDate m_date;
    CDate m_endDate;
    std::vector<CNamedObjectRef> m_characters;
};
