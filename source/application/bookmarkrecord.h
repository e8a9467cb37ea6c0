// CBookmarkRecord: a scenario bookmark, as the bookmark file holds it and the selectbookmark command
// carries it.
#pragma once

#include <string>
#include <vector>

#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/objectref.h"
#include "brennagardlib/script/persistent.h"

struct SRecordTable;

// Name and description keys (and their localised texts), start and end date and the offered
// characters, with the keys name, desc, date, end_date, character.
class CBookmarkRecord : public CPersistent {
public:
    CBookmarkRecord() = default;
    CBookmarkRecord(const CBookmarkRecord&) = default;
    CBookmarkRecord& operator=(const CBookmarkRecord&) = default;

    // The fields of a bookmark in their written order.
    static SRecordTable Table();
    // name, desc, date, end_date, then one character id block per character.
    void WriteFields(CWriter& writer) const override;
    // The keys above. A command keeps every character id; a bookmark of the file (SetCheckCharacters)
    // keeps only the characters that exist and logs the others. Any other key is logged with its file
    // and line and skipped, without an error, so that the bookmarks after it still load.
    void ReadField(CParser& parser, int keyId) override;

    // Called once a block was read without a syntax error.
    void PostRead() override { m_readWithoutErrors = true; }
    bool IsReadWithoutErrors() const { return m_readWithoutErrors; }

    // Read from the bookmark file: character ids that name no object are logged and dropped.
    void SetCheckCharacters(bool check) { m_checkCharacters = check; }

    // The offered characters, in file order.
    const std::vector<CNamedObjectRef>& GetCharacters() const { return m_characters; }
    const CDate& GetDate() const { return m_date; }
    std::string GetDescription() const { return m_descriptionText; }
    const std::string& GetNameText() const { return m_nameText; }
    // Looks every character up again: the characters of the world are made anew by a reset, and the
    // cached pointers must not outlive the old ones (null for a character that is gone).
    void RefreshCharacters();

    std::string m_nameKey;
    std::string m_descriptionKey;
    CDate m_date;
    CDate m_endDate;
    std::vector<CNamedObjectRef> m_characters;
    // The localised texts of the two keys (empty for an empty key); not written.
    std::string m_nameText;
    std::string m_descriptionText;

private:
    // A character of the bookmark; one that names nobody is logged and dropped when characters are
    // checked.
    void ReadCharacter(CParser& parser);
    // A key no bookmark knows: "Unexpected" in a stream, logged and skipped when characters are checked.
    void ReadUnknownKey(CParser& parser);

    bool m_checkCharacters = false;
    bool m_readWithoutErrors = false;
};
