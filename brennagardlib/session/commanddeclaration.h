// The declaration of a command type: its type keyword, who may send it, whether the session records it,
// and the table of its fields (key, kind, member). The stream form of the type's own keys is read and
// written from the table alone (see TDeclaredCommand).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

class CByteBuffer;
class CCommand;
class CDate;
class CNamedObjectRef;
class CParser;
class CPersistent;
class CWriter;

// Who may send a command from another machine.
enum ESenderRule : int32_t {
    SENDER_ANYONE = 0,       // every machine
    SENDER_HOST = 1,         // only the host (a command from another machine is refused)
    SENDER_OWN_MACHINE = 2,  // a machine only for itself (the command's machine id is the sender's)
};

// Whether the session keeps a copy of an executed command for the machines that join later.
enum ECommandRecording : uint8_t {
    COMMAND_NOT_RECORDED = 0,
    COMMAND_RECORDED = 1,
};

// The member type of a field and how its value is written and read.
enum ECommandFieldKind : uint8_t {
    COMMAND_FIELD_INT,         // int32_t: WriteInt, ReadInt
    COMMAND_FIELD_BOOL,        // bool: WriteBool, ReadBool
    COMMAND_FIELD_STRING,      // std::string: WriteString, ReadString
    COMMAND_FIELD_DATE,        // CDate as its text "year.month.day": WriteString, ReadDate
    COMMAND_FIELD_DATE_HOURS,  // CDate as its hour count: WriteInt, ReadInt (named explicitly)
    COMMAND_FIELD_REFERENCE,   // CNamedObjectRef as an id block: WriteId, ReadId
    COMMAND_FIELD_INT_LIST,    // std::vector<int32_t>: WriteIntList (no key for an empty list), ReadIntList
    COMMAND_FIELD_RECORD,      // a CPersistent as a block: WriteObject; read into a fresh record
    COMMAND_FIELD_BYTES,     // std::optional<CByteBuffer>: WriteLongString when it holds data, ReadLongString
    COMMAND_FIELD_INT_EACH,  // std::vector<int32_t>: one key a value (WriteInt); each read appends
    COMMAND_FIELD_REFERENCE_LIST,  // std::vector<CNamedObjectRef>: one id block a value; each read appends
};

// The deviations of a type from the common form, or-ed together.
enum ECommandOption : uint32_t {
    COMMAND_OWN_KEYS_FIRST = 1,    // the type's own keys come before the base keys
    COMMAND_CLONE_TAKES_NAME = 2,  // a copy takes the name given to Clone instead of staying unnamed
};

// One field of a command type. A malformed value is reported by the parser and leaves in the field what
// the kind's reader leaves there (the date, reference and byte kinds leave the field as it was).
struct SCommandField {
    // The keyword id of the field's key.
    int32_t key;
    ECommandFieldKind kind;
    // The field inside a command of the type (for a record: its CPersistent part).
    void* (*address)(CCommand& command);
    // A record: puts the default record in place before a block is read into it. Null for other kinds.
    void (*reset)(CCommand& command);
    // Null: the field is always written. Otherwise it is written only when this answers true.
    bool (*writtenWhen)(const CCommand& command);
};

// Everything the stream form, copies and the session need to know of a command type.
struct SCommandDeclaration {
    int32_t type;
    ESenderRule senderRule;
    ECommandRecording recording;
    const SCommandField* fields;
    size_t fieldCount;
    uint32_t options;

    bool IsRecorded() const { return recording == COMMAND_RECORDED; }
    bool HasOption(ECommandOption option) const { return (options & option) != 0; }
};

// A declaration with the fields of the table, in the order they are written.
template <size_t N>
constexpr SCommandDeclaration DeclareCommand(int32_t type, ESenderRule senderRule,
                                             ECommandRecording recording, const SCommandField (&fields)[N],
                                             uint32_t options = 0) {
    return SCommandDeclaration{type, senderRule, recording, fields, N, options};
}
// A declaration of a type without fields of its own.
constexpr SCommandDeclaration DeclareCommand(int32_t type, ESenderRule senderRule,
                                             ECommandRecording recording, uint32_t options = 0) {
    return SCommandDeclaration{type, senderRule, recording, nullptr, 0, options};
}

namespace commandfield {

template <class C, class M>
C ClassOf(M C::*);
template <class C, class M>
M TypeOf(M C::*);

template <class>
constexpr bool NO_KIND = false;

// The kind of a member type; a type without a kind does not compile.
template <class M>
constexpr ECommandFieldKind KindOf() {
    if constexpr (std::is_same_v<M, int32_t>) {
        return COMMAND_FIELD_INT;
    } else if constexpr (std::is_same_v<M, bool>) {
        return COMMAND_FIELD_BOOL;
    } else if constexpr (std::is_same_v<M, std::string>) {
        return COMMAND_FIELD_STRING;
    } else if constexpr (std::is_same_v<M, CDate>) {
        return COMMAND_FIELD_DATE;
    } else if constexpr (std::is_same_v<M, CNamedObjectRef>) {
        return COMMAND_FIELD_REFERENCE;
    } else if constexpr (std::is_same_v<M, std::vector<int32_t>>) {
        return COMMAND_FIELD_INT_LIST;
    } else if constexpr (std::is_same_v<M, std::vector<CNamedObjectRef>>) {
        return COMMAND_FIELD_REFERENCE_LIST;
    } else if constexpr (std::is_same_v<M, std::optional<CByteBuffer>>) {
        return COMMAND_FIELD_BYTES;
    } else if constexpr (std::is_base_of_v<CPersistent, M>) {
        return COMMAND_FIELD_RECORD;
    } else {
        static_assert(NO_KIND<M>, "a command field of a type without a field kind");
        return COMMAND_FIELD_INT;
    }
}

template <auto Member>
using Class = decltype(ClassOf(Member));
template <auto Member>
using Type = decltype(TypeOf(Member));

template <auto Member>
void* Address(CCommand& command) {
    auto& field = static_cast<Class<Member>&>(command).*Member;
    if constexpr (KindOf<Type<Member>>() == COMMAND_FIELD_RECORD) {
        return static_cast<CPersistent*>(&field);
    } else {
        return &field;
    }
}

template <auto Member>
void Reset(CCommand& command) {
    static_cast<Class<Member>&>(command).*Member = Type<Member>();
}

}  // namespace commandfield

// The table entry of a member: its kind follows from the member's type; a CDate member written as its
// hour count names COMMAND_FIELD_DATE_HOURS, a list of ints written one key a value COMMAND_FIELD_INT_EACH.
// `writtenWhen`: see SCommandField.
template <auto Member, ECommandFieldKind Kind = commandfield::KindOf<commandfield::Type<Member>>()>
constexpr SCommandField CommandField(int32_t key, bool (*writtenWhen)(const CCommand& command) = nullptr) {
    constexpr ECommandFieldKind natural = commandfield::KindOf<commandfield::Type<Member>>();
    static_assert(Kind == natural || (Kind == COMMAND_FIELD_DATE_HOURS && natural == COMMAND_FIELD_DATE) ||
                      (Kind == COMMAND_FIELD_INT_EACH && natural == COMMAND_FIELD_INT_LIST),
                  "the field kind does not fit the member's type");
    void (*reset)(CCommand&) = nullptr;
    if constexpr (natural == COMMAND_FIELD_RECORD) reset = &commandfield::Reset<Member>;
    return SCommandField{key, Kind, &commandfield::Address<Member>, reset, writtenWhen};
}

// Writes the declared fields of the command in their order, each whose condition holds.
void WriteDeclaredFields(CWriter& writer, const CCommand& command, const SCommandDeclaration& declaration);
// Reads the statement of the key into its declared field; false when the type declares no such key.
bool ReadDeclaredField(CParser& parser, int keyId, CCommand& command, const SCommandDeclaration& declaration);
