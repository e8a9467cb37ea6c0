// The field table of a record: per field its key, kind, member, when it is written and the range its
// value may take. A record whose read and write form are the same declares the table once; its
// WriteFields and ReadField follow from it (WriteRecordFields, ReadRecordField). A value that is converted
// on its way (a character written as his id and linked later, a title written as its key) is a custom
// field: a pair of handlers reads and writes it, while its key, place, condition and range stay in the
// table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "brennagardlib/script/persistent.h"

class CByteBuffer;
class CDate;
class CFixedPoint;
class CId;
class CNamedObjectRef;
class CParser;
class CWriter;

// The member type of a field and how its value is written and read.
enum ERecordFieldKind : uint8_t {
    RECORD_FIELD_INT,         // int32_t: WriteInt, ReadInt
    RECORD_FIELD_BOOL,        // bool: WriteBool, ReadBool
    RECORD_FIELD_STRING,      // std::string: WriteString, ReadString
    RECORD_FIELD_DATE,        // CDate as its text "year.month.day": WriteString, ReadDate
    RECORD_FIELD_DATE_HOURS,  // CDate as its hour count: WriteInt, ReadInt (named explicitly)
    RECORD_FIELD_REFERENCE,   // CNamedObjectRef as an id block: WriteId, ReadId
    RECORD_FIELD_INT_LIST,    // std::vector<int32_t>: WriteIntList (no key for an empty list), ReadIntList
    RECORD_FIELD_RECORD,      // a CPersistent as a block: WriteObject; read into a fresh record
    RECORD_FIELD_BYTES,     // std::optional<CByteBuffer>: WriteLongString when it holds data, ReadLongString
    RECORD_FIELD_INT_EACH,  // std::vector<int32_t>: one key a value (WriteInt); each read appends
    RECORD_FIELD_REFERENCE_LIST,  // std::vector<CNamedObjectRef>: one id block a value; each read appends
    RECORD_FIELD_FIXED_POINT,     // CFixedPoint: WriteFixedPoint, ReadFixedPoint
    RECORD_FIELD_UNSIGNED,        // uint32_t: WriteUnsigned, ReadUnsigned
    RECORD_FIELD_USHORT,          // uint16_t: WriteInt, ReadUShort
    RECORD_FIELD_FLOAT,           // float: WriteFloat, ReadFloat
    RECORD_FIELD_CUSTOM,          // any value: the field's own read and write handlers
};

// The form a custom field's value must have; a value of another form is recorded as "Malformed" and
// skipped whole before the read handler would see it.
enum ERecordForm : uint8_t {
    RECORD_FORM_VALUE,  // a single value (number, word, text)
    RECORD_FORM_BLOCK,  // a block
    RECORD_FORM_ANY,    // any form: the handler checks it
};

// The handlers of a custom field.
struct SRecordHandlers {
    // Reads the statement the parser stands on (its form checked) into the record.
    void (*read)(CParser& parser, CPersistent& record);
    // Writes the value under the key (or, for a list, one statement under the key per element). Null for
    // a key that is only read (an older form of another field).
    void (*write)(CWriter& writer, int key, const CPersistent& record);
    // Sets the value to one a fresh record does not have, naming `reference` where it names a character
    // of the world, so that the record registry's test writes and reads it back. Null where no value of a
    // fresh record differs (the registry's test then checks what the record holds).
    void (*fill)(CPersistent& record, const CId& reference);
};

// One field of a record. A value of a single-value kind standing as a block is recorded as "Malformed"
// and skipped whole; any other malformed value is reported by the parser and leaves in the field what
// the kind's reader leaves there (the date, reference, byte and unsigned kinds leave the field as it was).
struct SRecordField {
    // The keyword id of the field's key.
    int32_t key;
    ERecordFieldKind kind;
    // The field inside a record of the type (for a nested record: its CDefinitionReader part, of a
    // CPersistent).
    void* (*address)(CDefinitionReader& record);
    // A nested record: puts the default record in place before a block is read into it. Null otherwise.
    void (*reset)(CDefinitionReader& record);
    // Null: the field is always written. Otherwise it is written only when this answers true.
    bool (*writtenWhen)(const CPersistent& record);
    // The values a number may take (the int kinds and a float: the value; a fixed-point number: its
    // thousandths). A value read outside is logged with file and line and clamped to the nearer end. Without
    // a range (low > high) the kind's own type bounds the value, as the parser clamps it.
    int64_t low;
    int64_t high;
    // RECORD_FIELD_CUSTOM: the form of the value and the handlers (null for the other kinds).
    ERecordForm form = RECORD_FORM_ANY;
    SRecordHandlers handlers = {nullptr, nullptr, nullptr};

    bool HasRange() const { return low <= high; }
    // The same field with the values limited to [low, high].
    constexpr SRecordField Within(int64_t rangeLow, int64_t rangeHigh) const {
        SRecordField field = *this;
        field.low = rangeLow;
        field.high = rangeHigh;
        return field;
    }
};

namespace recordfield {

// The class and the type of a pointer to a data member (an array type included).
template <class>
struct SMemberTraits;
template <class C, class M>
struct SMemberTraits<M C::*> {
    using Class = C;
    using Type = M;
};

template <class>
constexpr bool NO_KIND = false;

// The kind of a member type; a type without a kind does not compile.
template <class M>
constexpr ERecordFieldKind KindOf() {
    if constexpr (std::is_same_v<M, int32_t>) {
        return RECORD_FIELD_INT;
    } else if constexpr (std::is_same_v<M, bool>) {
        return RECORD_FIELD_BOOL;
    } else if constexpr (std::is_same_v<M, std::string>) {
        return RECORD_FIELD_STRING;
    } else if constexpr (std::is_same_v<M, CDate>) {
        return RECORD_FIELD_DATE;
    } else if constexpr (std::is_same_v<M, CNamedObjectRef>) {
        return RECORD_FIELD_REFERENCE;
    } else if constexpr (std::is_same_v<M, std::vector<int32_t>>) {
        return RECORD_FIELD_INT_LIST;
    } else if constexpr (std::is_same_v<M, std::vector<CNamedObjectRef>>) {
        return RECORD_FIELD_REFERENCE_LIST;
    } else if constexpr (std::is_same_v<M, std::optional<CByteBuffer>>) {
        return RECORD_FIELD_BYTES;
    } else if constexpr (std::is_same_v<M, uint32_t>) {
        return RECORD_FIELD_UNSIGNED;
    } else if constexpr (std::is_same_v<M, uint16_t>) {
        return RECORD_FIELD_USHORT;
    } else if constexpr (std::is_same_v<M, CFixedPoint>) {
        return RECORD_FIELD_FIXED_POINT;
    } else if constexpr (std::is_same_v<M, float>) {
        return RECORD_FIELD_FLOAT;
    } else if constexpr (std::is_base_of_v<CPersistent, M>) {
        return RECORD_FIELD_RECORD;
    } else {
        static_assert(NO_KIND<M>, "a record field of a type without a field kind");
        return RECORD_FIELD_INT;
    }
}

template <auto Member>
using Class = typename SMemberTraits<decltype(Member)>::Class;
template <auto Member>
using Type = typename SMemberTraits<decltype(Member)>::Type;

template <auto Member>
void* Address(CDefinitionReader& record) {
    auto& field = static_cast<Class<Member>&>(record).*Member;
    if constexpr (KindOf<Type<Member>>() == RECORD_FIELD_RECORD) {
        return static_cast<CDefinitionReader*>(static_cast<CPersistent*>(&field));
    } else {
        return &field;
    }
}

template <auto Member, size_t Index>
void* ElementAddress(CDefinitionReader& record) {
    return &(static_cast<Class<Member>&>(record).*Member)[Index];
}

template <auto Member>
void Reset(CDefinitionReader& record) {
    static_cast<Class<Member>&>(record).*Member = Type<Member>();
}

}  // namespace recordfield

// Written only when the member differs from its type's default (not zero, not empty, not false).
template <auto Member>
bool WhenSet(const CPersistent& record) {
    return !(static_cast<const recordfield::Class<Member>&>(record).*Member == recordfield::Type<Member>());
}

// Written only when the element of the array member differs from its type's default.
template <auto Member, size_t Index>
bool WhenElementSet(const CPersistent& record) {
    using Element = std::remove_extent_t<recordfield::Type<Member>>;
    return !((static_cast<const recordfield::Class<Member>&>(record).*Member)[Index] == Element());
}

// The table entry of a member: its kind follows from the member's type; a CDate member written as its
// hour count names RECORD_FIELD_DATE_HOURS, a list of ints written one key a value RECORD_FIELD_INT_EACH.
// `writtenWhen`: see SRecordField; a range is added with Within.
template <auto Member, ERecordFieldKind Kind = recordfield::KindOf<recordfield::Type<Member>>()>
constexpr SRecordField RecordField(int32_t key, bool (*writtenWhen)(const CPersistent& record) = nullptr) {
    constexpr ERecordFieldKind natural = recordfield::KindOf<recordfield::Type<Member>>();
    static_assert(Kind == natural || (Kind == RECORD_FIELD_DATE_HOURS && natural == RECORD_FIELD_DATE) ||
                      (Kind == RECORD_FIELD_INT_EACH && natural == RECORD_FIELD_INT_LIST),
                  "the field kind does not fit the member's type");
    void (*reset)(CDefinitionReader&) = nullptr;
    if constexpr (natural == RECORD_FIELD_RECORD) reset = &recordfield::Reset<Member>;
    return SRecordField{key, Kind, &recordfield::Address<Member>, reset, writtenWhen, 1, 0};
}

// The table entry of one element of an array member (a value per category under a key each).
template <auto Member, size_t Index>
constexpr SRecordField RecordElement(int32_t key, bool (*writtenWhen)(const CPersistent& record) = nullptr) {
    using Element = std::remove_extent_t<recordfield::Type<Member>>;
    static_assert(
        std::is_array_v<recordfield::Type<Member>> && Index < std::extent_v<recordfield::Type<Member>>,
        "an element of an array member within its bounds");
    constexpr ERecordFieldKind kind = recordfield::KindOf<Element>();
    static_assert(kind != RECORD_FIELD_RECORD, "a nested record is a member of its own");
    return SRecordField{key, kind, &recordfield::ElementAddress<Member, Index>, nullptr, writtenWhen, 1, 0};
}

// The table entry of a nested record read in place: the block's statements are read into the record as it
// stands (a record that cannot be replaced by a default one, or one whose owner set it up).
template <auto Member>
constexpr SRecordField RecordObject(int32_t key, bool (*writtenWhen)(const CPersistent& record) = nullptr) {
    static_assert(recordfield::KindOf<recordfield::Type<Member>>() == RECORD_FIELD_RECORD,
                  "a record read in place is a CPersistent member");
    return SRecordField{key, RECORD_FIELD_RECORD, &recordfield::Address<Member>, nullptr, writtenWhen, 1, 0};
}

// The table entry of a custom field: the handlers read and write the value, which has the form given.
constexpr SRecordField RecordCustom(int32_t key, ERecordForm form, const SRecordHandlers& handlers,
                                    bool (*writtenWhen)(const CPersistent& record) = nullptr) {
    return SRecordField{key, RECORD_FIELD_CUSTOM, nullptr, nullptr, writtenWhen, 1, 0, form, handlers};
}

namespace recordfield {

// Whether a handler struct has each of Read, Write and Fill.
template <class H, class = void>
struct SHasRead : std::false_type {};
template <class H>
struct SHasRead<H, std::void_t<decltype(&H::Read)>> : std::true_type {};
template <class H, class = void>
struct SHasWrite : std::false_type {};
template <class H>
struct SHasWrite<H, std::void_t<decltype(&H::Write)>> : std::true_type {};
template <class H, class = void>
struct SHasFill : std::false_type {};
template <class H>
struct SHasFill<H, std::void_t<decltype(&H::Fill)>> : std::true_type {};

// The record type each handler of a struct takes.
template <class>
struct SHandlerRecord;
template <class R>
struct SHandlerRecord<void (*)(CParser&, R&)> {
    using Type = R;
};
template <class R>
struct SHandlerRecord<void (*)(CWriter&, int, const R&)> {
    using Type = R;
};
template <class R>
struct SHandlerRecord<void (*)(R&, const CId&)> {
    using Type = R;
};
template <class Handler>
using HandledRecord = typename SHandlerRecord<Handler>::Type;

template <class H>
void ReadHandled(CParser& parser, CPersistent& record) {
    H::Read(parser, static_cast<HandledRecord<decltype(&H::Read)>&>(record));
}
template <class H>
void WriteHandled(CWriter& writer, int key, const CPersistent& record) {
    H::Write(writer, key, static_cast<const HandledRecord<decltype(&H::Write)>&>(record));
}
template <class H>
void FillHandled(CPersistent& record, const CId& reference) {
    H::Fill(static_cast<HandledRecord<decltype(&H::Fill)>&>(record), reference);
}

}  // namespace recordfield

// The handlers of a custom field as one named struct H:
//     static void Read(CParser& parser, R& record);                       // none: the key is only written
//     static void Write(CWriter& writer, int key, const R& record);       // none: the key is only read
//     static void Fill(R& record, const CId& reference);                  // none: nothing to fill
// where R is the record type of the table (a CPersistent).
template <class H>
constexpr SRecordHandlers RecordHandlers() {
    SRecordHandlers handlers = {nullptr, nullptr, nullptr};
    if constexpr (recordfield::SHasRead<H>::value) handlers.read = &recordfield::ReadHandled<H>;
    if constexpr (recordfield::SHasWrite<H>::value) handlers.write = &recordfield::WriteHandled<H>;
    if constexpr (recordfield::SHasFill<H>::value) handlers.fill = &recordfield::FillHandled<H>;
    return handlers;
}

// The table entry of a custom field whose handlers are the named struct H (RecordHandlers).
template <class H>
constexpr SRecordField RecordCustom(int32_t key, ERecordForm form,
                                    bool (*writtenWhen)(const CPersistent& record) = nullptr) {
    return RecordCustom(key, form, RecordHandlers<H>(), writtenWhen);
}

// A record type's table: the fields in the order they are written. A key may stand twice only for the same
// member written a second time (the first field of a key is the one read).
struct SRecordTable {
    const SRecordField* fields;
    size_t count;
};
template <size_t N>
constexpr SRecordTable RecordTable(const SRecordField (&fields)[N]) {
    return SRecordTable{fields, N};
}

// The fields of a table by key id, for the reading of large records and saves: a flat look-up by id. A key
// that is no keyword (a word added to the token registry at run time) is also found by its text, as it
// is lexed as a plain word until the registry holds it.
class CRecordIndex {
public:
    explicit CRecordIndex(const SRecordTable& table);
    const SRecordTable& GetTable() const { return m_table; }
    // The field of the statement's key, or null.
    const SRecordField* Find(const CParser& parser, int keyId) const {
        if (keyId >= 0 && static_cast<size_t>(keyId) < m_byId.size()) {
            const uint16_t index = m_byId[static_cast<size_t>(keyId)];
            if (index != NO_FIELD) return &m_table.fields[index];
        }
        return m_wordFields.empty() ? nullptr : FindWord(parser);
    }

private:
    static constexpr uint16_t NO_FIELD = 0xFFFF;
    const SRecordField* FindWord(const CParser& parser) const;

    SRecordTable m_table;
    std::vector<uint16_t> m_byId;
    std::vector<uint16_t> m_wordFields;
};

// The index of a record type's table (T::Table()), made on first use.
template <class T>
const CRecordIndex& RecordIndexOf() {
    static const CRecordIndex index(T::Table());
    return index;
}

// Writes the fields of the table in their order, each whose condition holds.
void WriteRecordFields(CWriter& writer, const CPersistent& record, const SRecordTable& table);
// Reads the statement of the key into its field; false when the table has no field of the key.
bool ReadRecordField(CParser& parser, int keyId, CPersistent& record, const SRecordTable& table);
// The same through the table's index.
bool ReadRecordField(CParser& parser, int keyId, CPersistent& record, const CRecordIndex& index);
// The same for a definition, which is read and never written. Its table has no custom fields: a custom
// field's handlers take a saved record, so a statement of one is logged as a fault and skipped.
bool ReadRecordField(CParser& parser, int keyId, CDefinitionReader& definition, const SRecordTable& table);
bool ReadRecordField(CParser& parser, int keyId, CDefinitionReader& definition, const CRecordIndex& index);
