// The declaration of a command type: its type keyword, who may send it, whether the session records it,
// and the record field table of its own fields. The stream form of the type's own keys is read and
// written from the table alone (see TDeclaredCommand).
#pragma once

#include <cstddef>
#include <cstdint>

#include "brennagardlib/script/recordfield.h"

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

// The deviations of a type from the common form, or-ed together.
enum ECommandOption : uint32_t {
    COMMAND_OWN_KEYS_FIRST = 1,    // the type's own keys come before the base keys
    COMMAND_CLONE_TAKES_NAME = 2,  // a copy takes the name given to Clone instead of staying unnamed
};

// Everything the stream form, copies and the session need to know of a command type.
struct SCommandDeclaration {
    int32_t type;
    ESenderRule senderRule;
    ECommandRecording recording;
    const SRecordField* fields;
    size_t fieldCount;
    uint32_t options;

    bool IsRecorded() const { return recording == COMMAND_RECORDED; }
    bool HasOption(ECommandOption option) const { return (options & option) != 0; }
    // The table of the type's own fields.
    SRecordTable Fields() const { return SRecordTable{fields, fieldCount}; }
};

// A declaration with the fields of the table, in the order they are written.
template <size_t N>
constexpr SCommandDeclaration DeclareCommand(int32_t type, ESenderRule senderRule,
                                             ECommandRecording recording, const SRecordField (&fields)[N],
                                             uint32_t options = 0) {
    return SCommandDeclaration{type, senderRule, recording, fields, N, options};
}
// A declaration of a type without fields of its own.
constexpr SCommandDeclaration DeclareCommand(int32_t type, ESenderRule senderRule,
                                             ECommandRecording recording, uint32_t options = 0) {
    return SCommandDeclaration{type, senderRule, recording, nullptr, 0, options};
}
