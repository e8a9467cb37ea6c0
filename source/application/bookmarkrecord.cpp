// The bookmark: its file and stream form.
#include "source/application/bookmarkrecord.h"

#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/recordfield.h"
#include "brennagardlib/script/recordregistry.h"
#include "brennagardlib/script/writer.h"

namespace {

// Ties the bookmark's text form to one table of fields, so that writing and reading cannot drift
// apart. WriteFields walks the table in its order, while ReadField looks a key up in it and passes
// one it lacks to ReadUnknownKey. The check flag must be set before the block is read, because
// ReadCharacter and ReadUnknownKey consult it as they meet their keys.
const char* const SOURCE = "bookmarkrecord";

// The localised text of the key (the key itself when the localisation lacks it); empty for no key.
std::string LocalisedText(const std::string& key) {
    if (key.empty()) return std::string();
    return CInternationalizedText(key).GetString(GetLocalizationContext());
}

// The field of a localisation key whose text is looked up as it is read.
template <std::string CBookmarkRecord::*Key, std::string CBookmarkRecord::*Text>
constexpr SRecordField LocalisedKeyField(int32_t key) {
    struct SLocalisedKeyField {
        static void Read(CParser& p, CBookmarkRecord& r) {
            CBookmarkRecord& bookmark = r;
            p.ReadString(bookmark.*Key);
            // ReadCharacter names the bookmark by this text in its log line, so a name that stands
            // after a character in the block is still empty there.
            bookmark.*Text = LocalisedText(bookmark.*Key);
        }
        static void Write(CWriter& w, int k, const CBookmarkRecord& r) { w.WriteString(k, r.*Key); }
        static void Fill(CBookmarkRecord& r, const CId&) { r.*Key = "BM_RECORD_TEST"; }
    };
    return RecordCustom<SLocalisedKeyField>(key, RECORD_FORM_VALUE);
}

const CRecordRegistration BOOKMARK_RECORD({"bookmark", &CBookmarkRecord::Table,
                                           &MakeRecord<CBookmarkRecord>});

}  // namespace

SRecordTable CBookmarkRecord::Table() {
    typedef CBookmarkRecord B;
    struct SCharacterField {
        static void Read(CParser& p, CBookmarkRecord& r) { r.ReadCharacter(p); }
        static void Write(CWriter& w, int key, const CBookmarkRecord& r) {
            // The key is repeated for each character, and an empty list writes nothing.
            for (const CNamedObjectRef& character : r.m_characters) w.WriteId(key, character);
        }
        static void Fill(CBookmarkRecord& r, const CId& reference) {
            CNamedObjectRef character;
            character.SetId(reference);
            // Replaces the whole list by one reference, which holds the id but has not been looked
            // up.
            r.m_characters.assign(1, character);
        }
    };
    // Static, so that the array outlasts the call that returns a table over it.
    static constexpr SRecordField FIELDS[] = {
        // The name and description keys, their texts localised as they are read.
        LocalisedKeyField<&B::m_nameKey, &B::m_nameText>(TOKEN_NAME),
        LocalisedKeyField<&B::m_descriptionKey, &B::m_descriptionText>(TOKEN_DESC),
        RecordField<&B::m_date>(TOKEN_DATE),
        RecordField<&B::m_endDate>(TOKEN_END_DATE),
        // One id block a character.
        RecordCustom<SCharacterField>(TOKEN_CHARACTER, RECORD_FORM_ANY),
    };
    return RecordTable(FIELDS);
}

void CBookmarkRecord::WriteFields(CWriter& writer) const { WriteRecordFields(writer, *this, Table()); }

void CBookmarkRecord::ReadField(CParser& parser, int keyId) {
    if (!ReadRecordField(parser, keyId, *this, RecordIndexOf<CBookmarkRecord>())) ReadUnknownKey(parser);
}

void CBookmarkRecord::ReadCharacter(CParser& parser) {
    CNamedObjectRef character;
    if (!parser.ReadId(character)) return;
    // Without the check the lookup is skipped altogether, so the id is kept unresolved until
    // something resolves it, as RefreshCharacters does.
    if (!m_checkCharacters || character.Resolve()) {
        m_characters.push_back(character);
        return;
    }
    Log(SOURCE, __LINE__, LOGCAT_ERROR)
        << "Bad character " << character.GetId().GetId() << " in bookmark " << m_nameText << std::endl;
}

void CBookmarkRecord::ReadUnknownKey(CParser& parser) {
    if (!m_checkCharacters) {
        CPersistent::ReadField(parser, parser.GetKeyId());
        return;
    }
    Log(SOURCE, __LINE__, LOGCAT_ERROR)
        << "Unknown bookmark key "
        << std::string(parser.GetKeyToken().GetText(), parser.GetKeyToken().GetLength()) << " in file: \""
        << parser.GetFileName() << "\" near line: " << parser.GetLineNumber() << std::endl;
    // The value, which may be a whole block, must be passed over so that the parser stands at the
    // next key.
    parser.SkipValue();
}

void CBookmarkRecord::RefreshCharacters() {
    // The result is ignored on purpose of keeping the list: an entry whose character is gone
    // stays, unlike in ReadCharacter.
    for (CNamedObjectRef& character : m_characters) character.Resolve();
}
