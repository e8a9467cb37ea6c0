// The reading and writing of the declared fields of a command, one case per field kind.
#include "brennagardlib/session/commanddeclaration.h"

#include <utility>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/objectref.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/persistent.h"
#include "brennagardlib/script/writer.h"
#include "brennagardlib/session/order.h"

namespace {

// Moves the declared fields of a command to and from the script stream by walking the
// declaration's table. Writing goes through the table in order, while reading looks up the one
// entry whose key was just parsed. Both then switch on the entry's kind, and FieldOf turns the
// untyped address into the C++ type that kind stands for. The cast is unchecked, so the kind in
// the table must match the member's real type, and both switches must agree on the stream form of
// a kind.
template <class T>
T& FieldOf(const SCommandField& field, CCommand& command) {
    return *static_cast<T*>(field.address(command));
}

void WriteField(CWriter& writer, const SCommandField& field, CCommand& command) {
    const int key = field.key;
    switch (field.kind) {
        case COMMAND_FIELD_INT:
            writer.WriteInt(key, FieldOf<int32_t>(field, command));
            break;
        case COMMAND_FIELD_BOOL:
            writer.WriteBool(key, FieldOf<bool>(field, command));
            break;
        case COMMAND_FIELD_STRING:
            writer.WriteString(key, FieldOf<std::string>(field, command));
            break;
        case COMMAND_FIELD_DATE:
            writer.WriteString(key, FieldOf<CDate>(field, command).ToString());
            break;
        case COMMAND_FIELD_DATE_HOURS:
            // Stored as the date's raw integer, where COMMAND_FIELD_DATE stores text; the reading
            // side rebuilds the date from the same integer.
            writer.WriteInt(key, FieldOf<CDate>(field, command).GetRaw());
            break;
        case COMMAND_FIELD_REFERENCE:
            writer.WriteId(key, FieldOf<CNamedObjectRef>(field, command));
            break;
        case COMMAND_FIELD_INT_LIST:
            writer.WriteIntList(key, FieldOf<std::vector<int32_t>>(field, command));
            break;
        case COMMAND_FIELD_RECORD:
            // The address must point at the member's CPersistent part, since a cast from an
            // untyped pointer makes no adjustment for base classes.
            writer.WriteObject(key, FieldOf<CPersistent>(field, command));
            break;
        case COMMAND_FIELD_BYTES: {
            const std::optional<CByteBuffer>& data = FieldOf<std::optional<CByteBuffer>>(field, command);
            // An empty optional writes no key at all, which keeps it distinct from a buffer that
            // is present but has no bytes.
            if (data) writer.WriteLongString(key, *data);
            break;
        }
        case COMMAND_FIELD_INT_EACH:
            // Repeats the key once per value: a list of 4 and 7 gives two entries with the same
            // key, and an empty list gives none.
            for (int32_t value : FieldOf<std::vector<int32_t>>(field, command)) writer.WriteInt(key, value);
            break;
        case COMMAND_FIELD_REFERENCE_LIST:
            for (const CNamedObjectRef& reference : FieldOf<std::vector<CNamedObjectRef>>(field, command))
                writer.WriteId(key, reference);
            break;
    }
}

void ReadField(CParser& parser, const SCommandField& field, CCommand& command) {
    switch (field.kind) {
        case COMMAND_FIELD_INT:
            parser.ReadInt(FieldOf<int32_t>(field, command));
            break;
        case COMMAND_FIELD_BOOL:
            parser.ReadBool(FieldOf<bool>(field, command));
            break;
        case COMMAND_FIELD_STRING:
            parser.ReadString(FieldOf<std::string>(field, command));
            break;
        case COMMAND_FIELD_DATE:
            parser.ReadDate(FieldOf<CDate>(field, command));
            break;
        case COMMAND_FIELD_DATE_HOURS: {
            CDate& date = FieldOf<CDate>(field, command);
            int32_t raw = date.GetRaw();
            // The date is replaced only after a successful read, so a malformed number leaves the
            // earlier date standing.
            if (parser.ReadInt(raw)) date = CDate(raw);
            break;
        }
        case COMMAND_FIELD_REFERENCE: {
            // Tagged with the parser's session name.
            CNamedObjectRef read;
            if (parser.ReadId(read)) FieldOf<CNamedObjectRef>(field, command) = read;
            break;
        }
        case COMMAND_FIELD_INT_LIST:
            parser.ReadIntList(FieldOf<std::vector<int32_t>>(field, command));
            break;
        case COMMAND_FIELD_RECORD:
            // A record is only ever read whole: a plain value in its place is malformed and skipped.
            if (parser.IsValueBlock()) {
                // Reset comes before reading so that keys the block leaves out do not keep values
                // from an earlier block.
                field.reset(command);
                parser.ReadObject(FieldOf<CPersistent>(field, command));
            } else {
                parser.ReportMalformed();
                // The value still has to be consumed after the report, or the parser would take it
                // for the next key.
                parser.SkipValue();
            }
            break;
        case COMMAND_FIELD_BYTES: {
            // Data that does not decode leaves the field as it was.
            CByteBuffer data;
            if (parser.ReadLongString(data))
                FieldOf<std::optional<CByteBuffer>>(field, command) = std::move(data);
            break;
        }
        case COMMAND_FIELD_INT_EACH: {
            // A malformed value is reported and not appended.
            int32_t value = 0;
            // Each occurrence of the key appends one value, which rebuilds the list in stream
            // order. Nothing clears the list first, so values already in the field stay in front.
            if (parser.ReadInt(value)) FieldOf<std::vector<int32_t>>(field, command).push_back(value);
            break;
        }
        case COMMAND_FIELD_REFERENCE_LIST: {
            CNamedObjectRef read;
            if (parser.ReadId(read)) FieldOf<std::vector<CNamedObjectRef>>(field, command).push_back(read);
            break;
        }
    }
}

}  // namespace

void WriteDeclaredFields(CWriter& writer, const CCommand& command, const SCommandDeclaration& declaration) {
    // The fields are only read here; the address function serves reading and writing alike.
    CCommand& fields = const_cast<CCommand&>(command);
    for (size_t i = 0; i < declaration.fieldCount; ++i) {
        const SCommandField& field = declaration.fields[i];
        // An entry without a condition is written every time; otherwise the condition is asked
        // about this command. A field left out has no key in the stream, so reading leaves that
        // member untouched.
        if (!field.writtenWhen || field.writtenWhen(command)) WriteField(writer, field, fields);
    }
}

// Returns whether the key belongs to the table, not whether its value was good: a malformed value
// still gives true. False means nothing was consumed, so the caller can offer the key elsewhere.
// If two entries shared a key, only the first would ever be read.
bool ReadDeclaredField(CParser& parser, int keyId, CCommand& command,
                       const SCommandDeclaration& declaration) {
    for (size_t i = 0; i < declaration.fieldCount; ++i) {
        const SCommandField& field = declaration.fields[i];
        if (field.key == keyId) {
            ReadField(parser, field, command);
            return true;
        }
    }
    return false;
}
