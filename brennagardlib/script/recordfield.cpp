// The reading and writing of the declared fields of a record, one case per field kind.
#include "brennagardlib/script/recordfield.h"

#include <cstring>
#include <ostream>
#include <utility>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/objectref.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/persistent.h"
#include "brennagardlib/script/token.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/script/writer.h"

namespace {

// The cast from void* is unchecked, so T must be exactly the type that the field's address
// function points to: the member's own type for most kinds, but CDefinitionReader for a nested
// record, whose address is that base part. Custom fields have a null address and must not come
// here.
template <class T>
T& FieldOf(const SRecordField& field, CDefinitionReader& record) {
    // The address function casts the record down to the class that declares the member, so the
    // record must be of the type the table was built for.
    return *static_cast<T*>(field.address(record));
}

// Writes the field as one statement, except that an empty byte field and a custom field without a
// write handler give none, and the INT_EACH and REFERENCE_LIST kinds give one per element. The
// record is non-const only because the address function takes it so; its fields are not changed
// here.
void WriteField(CWriter& writer, const SRecordField& field, CPersistent& record) {
    const int key = field.key;
    switch (field.kind) {
        case RECORD_FIELD_INT:
            writer.WriteInt(key, FieldOf<int32_t>(field, record));
            break;
        case RECORD_FIELD_BOOL:
            writer.WriteBool(key, FieldOf<bool>(field, record));
            break;
        case RECORD_FIELD_STRING:
            writer.WriteString(key, FieldOf<std::string>(field, record));
            break;
        case RECORD_FIELD_DATE:
            writer.WriteString(key, FieldOf<CDate>(field, record).ToString());
            break;
        case RECORD_FIELD_DATE_HOURS:
            // Written as the plain hour count, which ReadField turns back into a CDate through the
            // same raw number.
            writer.WriteInt(key, FieldOf<CDate>(field, record).GetRaw());
            break;
        case RECORD_FIELD_REFERENCE:
            writer.WriteId(key, FieldOf<CNamedObjectRef>(field, record));
            break;
        case RECORD_FIELD_INT_LIST:
            writer.WriteIntList(key, FieldOf<std::vector<int32_t>>(field, record));
            break;
        case RECORD_FIELD_RECORD:
            // A nested record field is always a CPersistent (KindOf).
            writer.WriteObject(key, static_cast<CPersistent&>(FieldOf<CDefinitionReader>(field, record)));
            break;
        case RECORD_FIELD_BYTES: {
            const std::optional<CByteBuffer>& data = FieldOf<std::optional<CByteBuffer>>(field, record);
            if (data) writer.WriteLongString(key, *data);
            break;
        }
        case RECORD_FIELD_INT_EACH:
            // The values 4 and 7 become two statements under the same key, and reading appends
            // them again in that order. An empty list leaves no trace in the output.
            for (int32_t value : FieldOf<std::vector<int32_t>>(field, record)) writer.WriteInt(key, value);
            break;
        case RECORD_FIELD_REFERENCE_LIST:
            for (const CNamedObjectRef& reference : FieldOf<std::vector<CNamedObjectRef>>(field, record))
                writer.WriteId(key, reference);
            break;
        case RECORD_FIELD_FIXED_POINT:
            writer.WriteFixedPoint(key, FieldOf<CFixedPoint>(field, record));
            break;
        case RECORD_FIELD_UNSIGNED:
            writer.WriteUnsigned(key, FieldOf<uint32_t>(field, record));
            break;
        case RECORD_FIELD_USHORT:
            // Widening to int keeps the whole range, so 65535 is written as 65535.
            writer.WriteInt(key, FieldOf<uint16_t>(field, record));
            break;
        case RECORD_FIELD_FLOAT:
            writer.WriteFloat(key, FieldOf<float>(field, record));
            break;
        case RECORD_FIELD_CUSTOM:
            // A null write handler marks a key that is only read, so nothing may be written for
            // it.
            if (field.handlers.write) field.handlers.write(writer, key, record);
            break;
    }
}

// The number read, held to the field's range (the parser logs a clamped value).
long long InRange(const CParser& parser, const SRecordField& field, long long value) {
    // With a range of 0 to 100, a value of 250 comes back as 100. The callers cast the result to
    // the member's type, so both ends of a range must fit that type.
    if (field.HasRange()) parser.ClampToRange(value, field.low, field.high);
    return value;
}

// True for the kinds whose value is one word or number: a block in its place is skipped whole.
bool IsSingleValue(ERecordFieldKind kind) {
    switch (kind) {
        case RECORD_FIELD_INT:
        case RECORD_FIELD_BOOL:
        case RECORD_FIELD_STRING:
        case RECORD_FIELD_DATE:
        case RECORD_FIELD_DATE_HOURS:
        case RECORD_FIELD_INT_EACH:
        case RECORD_FIELD_FIXED_POINT:
        case RECORD_FIELD_UNSIGNED:
        case RECORD_FIELD_USHORT:
        case RECORD_FIELD_FLOAT:
            return true;
        // Ids, lists, nested records and bytes must stay out of the cases above, since a block may
        // be their proper form. A new single-value kind has to be added there, or a block in its
        // place would not be stopped before its reader runs.
        default:
            return false;
    }
}

// `saved`: the record as a saved record, null for a definition.
void ReadField(CParser& parser, const SRecordField& field, CDefinitionReader& record, CPersistent* saved) {
    // A block where a single value belongs would otherwise be read on as statements of this record.
    const bool singleValue =
        field.kind == RECORD_FIELD_CUSTOM ? field.form == RECORD_FORM_VALUE : IsSingleValue(field.kind);
    // Custom fields of the form RECORD_FORM_VALUE are checked here too; those that need a block
    // are checked in their own case below.
    if (singleValue && !parser.ExpectScalarValue()) return;
    switch (field.kind) {
        case RECORD_FIELD_INT: {
            int32_t& value = FieldOf<int32_t>(field, record);
            if (parser.ReadInt(value)) value = static_cast<int32_t>(InRange(parser, field, value));
            break;
        }
        case RECORD_FIELD_BOOL:
            // The parser reads straight into the member, so after a malformed value the field
            // holds whatever ReadBool leaves there.
            parser.ReadBool(FieldOf<bool>(field, record));
            break;
        case RECORD_FIELD_STRING:
            parser.ReadString(FieldOf<std::string>(field, record));
            break;
        case RECORD_FIELD_DATE:
            parser.ReadDate(FieldOf<CDate>(field, record));
            break;
        case RECORD_FIELD_DATE_HOURS: {
            CDate& date = FieldOf<CDate>(field, record);
            int32_t raw = date.GetRaw();
            // The range applies to the hour count, before the date is made from it.
            if (parser.ReadInt(raw)) date = CDate(static_cast<int32_t>(InRange(parser, field, raw)));
            break;
        }
        case RECORD_FIELD_REFERENCE: {
            // Tagged with the parser's session name.
            CNamedObjectRef read;
            if (parser.ReadId(read)) FieldOf<CNamedObjectRef>(field, record) = read;
            break;
        }
        case RECORD_FIELD_INT_LIST: {
            std::vector<int32_t>& values = FieldOf<std::vector<int32_t>>(field, record);
            // The size before the read marks where new values start, so values already held are
            // not clamped or logged a second time. With three values held and two appended, only
            // indexes 3 and 4 are checked.
            const size_t first = values.size();
            parser.ReadIntList(values);
            for (size_t i = first; i < values.size(); ++i)
                values[i] = static_cast<int32_t>(InRange(parser, field, values[i]));
            break;
        }
        case RECORD_FIELD_RECORD:
            // A record is only ever read whole: a plain value in its place is malformed and skipped.
            if (parser.IsValueBlock()) {
                // Putting in a default record keeps values of an earlier block from showing
                // through where the new block leaves a field out. Entries made by RecordObject
                // have no reset, so their block is read over what the record already holds.
                if (field.reset) field.reset(record);
                parser.ReadObject(FieldOf<CDefinitionReader>(field, record));
            } else {
                parser.ReportMalformed();
                parser.SkipValue();
            }
            break;
        case RECORD_FIELD_BYTES: {
            // Data that does not decode leaves the field as it was.
            CByteBuffer data;
            if (parser.ReadLongString(data))
                FieldOf<std::optional<CByteBuffer>>(field, record) = std::move(data);
            break;
        }
        case RECORD_FIELD_INT_EACH: {
            // A malformed value is reported and not appended.
            int32_t value = 0;
            if (parser.ReadInt(value))
                FieldOf<std::vector<int32_t>>(field, record)
                    .push_back(static_cast<int32_t>(InRange(parser, field, value)));
            break;
        }
        case RECORD_FIELD_REFERENCE_LIST: {
            CNamedObjectRef read;
            // Each statement adds one entry to those already in the list, so three statements
            // under the key give three references; a malformed one adds none.
            if (parser.ReadId(read)) FieldOf<std::vector<CNamedObjectRef>>(field, record).push_back(read);
            break;
        }
        case RECORD_FIELD_FIXED_POINT: {
            CFixedPoint& value = FieldOf<CFixedPoint>(field, record);
            // The range counts thousandths: with an upper end of 1500, a read value of 2.000 has
            // the raw value 2000 and is set to 1500, which is 1.5.
            if (parser.ReadFixedPoint(value))
                value = CFixedPoint::FromRaw(static_cast<int32_t>(InRange(parser, field, value.GetRaw())));
            break;
        }
        case RECORD_FIELD_UNSIGNED: {
            uint32_t& value = FieldOf<uint32_t>(field, record);
            // Reading into a copy keeps the member unchanged when the number is malformed. InRange
            // takes a long long, so values above the int32_t maximum stay positive while they are
            // clamped.
            uint32_t read = value;
            if (parser.ReadUnsigned(read)) value = static_cast<uint32_t>(InRange(parser, field, read));
            break;
        }
        case RECORD_FIELD_USHORT: {
            uint16_t& value = FieldOf<uint16_t>(field, record);
            uint16_t read = value;
            if (parser.ReadUShort(read)) value = static_cast<uint16_t>(InRange(parser, field, read));
            break;
        }
        case RECORD_FIELD_FLOAT: {
            // A malformed number leaves the field as it was.
            float& value = FieldOf<float>(field, record);
            float read = value;
            if (parser.ReadFloat(read)) {
                // The float is clamped directly because InRange works on whole numbers and would
                // cut 0.75 down to 0.
                if (field.HasRange()) parser.ClampToRange(read, field.low, field.high);
                value = read;
            }
            break;
        }
        case RECORD_FIELD_CUSTOM:
            if (field.form == RECORD_FORM_BLOCK && !parser.IsBlockStatement()) {
                parser.ReportMalformed();
                parser.SkipValue();
                return;
            }
            // The handlers take a CPersistent, which a definition cannot supply. The value is
            // still skipped, so that the parser can go on with the next statement.
            if (!saved) {
                Log("recordfield", __LINE__, LOGCAT_ERROR)
                    << "Custom field '" << parser.GetKeyText()
                    << "' of a definition, which cannot read one, in " << parser.GetFileName() << " : "
                    << parser.GetLineNumber() << std::endl;
                parser.SkipValue();
                return;
            }
            field.handlers.read(parser, *saved);
            break;
    }
}

}  // namespace

void WriteRecordFields(CWriter& writer, const CPersistent& record, const SRecordTable& table) {
    // The fields are only read here; the address function serves reading and writing alike.
    CPersistent& fields = const_cast<CPersistent&>(record);
    // Table order is the order of the statements in the output.
    for (size_t i = 0; i < table.count; ++i) {
        const SRecordField& field = table.fields[i];
        // A field left out here is not restored by reading, so the record read back keeps its
        // fresh value. A condition such as WhenSet therefore suits a member whose fresh value
        // equals its type's default: if a fresh record held 5, a value of 0 would be left out and
        // come back as 5.
        if (!field.writtenWhen || field.writtenWhen(record)) WriteField(writer, field, fields);
    }
}

namespace {

// `record` and `saved` are the same object when a saved record is read; the second parameter
// carries its CPersistent type to the custom handlers and is null for a definition.
bool ReadTableField(CParser& parser, int keyId, CDefinitionReader& record, CPersistent* saved,
                    const SRecordTable& table) {
    for (size_t i = 0; i < table.count; ++i) {
        const SRecordField& field = table.fields[i];
        // Compares ids only, so a key lexed as a plain word is not matched by its text here, as it
        // can be through a CRecordIndex.
        if (field.key == keyId) {
            // The result is true even when the value was malformed, since ReadField has dealt with
            // the statement either way. On false the value has not been read, and the caller has
            // to handle it.
            ReadField(parser, field, record, saved);
            return true;
        }
    }
    return false;
}

// The same contract as ReadTableField, with the field found through the index.
bool ReadIndexedField(CParser& parser, int keyId, CDefinitionReader& record, CPersistent* saved,
                      const CRecordIndex& index) {
    const SRecordField* field = index.Find(parser, keyId);
    if (!field) return false;
    ReadField(parser, *field, record, saved);
    return true;
}

}  // namespace

bool ReadRecordField(CParser& parser, int keyId, CPersistent& record, const SRecordTable& table) {
    return ReadTableField(parser, keyId, record, &record, table);
}

bool ReadRecordField(CParser& parser, int keyId, CPersistent& record, const CRecordIndex& index) {
    return ReadIndexedField(parser, keyId, record, &record, index);
}

// The overload is chosen by the static type: a saved record passed as a CDefinitionReader& lands
// here, and its custom fields are then logged and skipped.
bool ReadRecordField(CParser& parser, int keyId, CDefinitionReader& definition, const SRecordTable& table) {
    return ReadTableField(parser, keyId, definition, nullptr, table);
}

bool ReadRecordField(CParser& parser, int keyId, CDefinitionReader& definition, const CRecordIndex& index) {
    return ReadIndexedField(parser, keyId, definition, nullptr, index);
}

// Builds a flat array from key id to position in the table. Keys 5 and 9 give ten slots, with 0 in
// slot 5, 1 in slot 9 and NO_FIELD in the rest. Only the pointer and count of the table are
// copied, so the field array must outlive the index.
CRecordIndex::CRecordIndex(const SRecordTable& table) : m_table(table) {
    for (size_t i = 0; i < table.count; ++i) {
        const int32_t key = table.fields[i].key;
        // A negative key cannot be a slot number; its field is still written but cannot be found
        // through the index.
        if (key < 0) continue;
        const size_t id = static_cast<size_t>(key);
        // Only the new slots are filled with NO_FIELD and earlier entries stay, so the keys of a
        // table may come in any order.
        if (id >= m_byId.size()) m_byId.resize(id + 1, NO_FIELD);
        // The first field of a key is the one read; a later one writes the same member again.
        if (m_byId[id] != NO_FIELD) continue;
        // Positions are kept in 16 bits and 0xFFFF means an empty slot, so the last usable
        // position is 65534.
        m_byId[id] = static_cast<uint16_t>(i);
        // The words added at run time have the ids from 1978 on.
        if (key >= CTokenRegistry::STATIC_TOKEN_COUNT + 20) m_wordFields.push_back(static_cast<uint16_t>(i));
    }
}

// The fallback of Find when the id has no field: compares the text of the statement's key with the
// registry's text for each run-time word of the table, in table order.
const SRecordField* CRecordIndex::FindWord(const CParser& parser) const {
    const CToken& word = parser.GetKeyToken();
    const size_t length = static_cast<size_t>(word.GetLength());
    for (uint16_t index : m_wordFields) {
        const std::string& text = CTokenRegistry::GetTokenTextRef(m_table.fields[index].key);
        // Equal lengths are required first, so memcmp stays within both texts and a word that is
        // only the beginning of another does not match. The comparison is exact, including upper
        // and lower case.
        if (text.size() == length && std::memcmp(text.data(), word.GetText(), length) == 0)
            return &m_table.fields[index];
    }
    return nullptr;
}
