// CPersistent: the base of every object that is read from and written to script data.
#pragma once

#include <cstdint>

#include "brennagardlib/script/keywords.h"

class CParser;
class CWriter;

// A serialisable object. A class states only its fields: WriteFields writes them as key = value
// statements, ReadField handles one statement of its block. The base supplies the braces around the
// fields, the statement loop, the handling of unknown keys and the one error report per faulty block.
// Classes that derive from it keep these virtual operations first, in this order.
class CPersistent {
public:
    CPersistent() = default;
    CPersistent(const CPersistent&) = default;
    CPersistent& operator=(const CPersistent&) = default;
    virtual ~CPersistent();

    // Writes the object as a block: BeginBlock, WriteFields, EndBlock; returns EndBlock's result. As a
    // root object (writer depth -1) the block has no braces, so its statements stand at the top level.
    virtual int Write(CWriter& writer) const;
    // Writes the object's own statements; the base writes nothing.
    virtual void WriteFields(CWriter& writer) const;
    // Reads statements up to the "}" that closes the current block (consumed) or the end of the input,
    // one ReadField per key. Without errors PostRead follows; otherwise every pending error of the
    // parser is logged in one line and cleared, and PostRead is skipped.
    virtual void Read(CParser& parser);
    // Handles one statement whose key has the token id keyId (the parser's key and value tokens hold
    // the statement). The base records the key as "Unexpected" and skips its value; classes pass
    // every key they do not handle to it.
    virtual void ReadField(CParser& parser, int keyId);
    // Called after a block was read without errors; the base does nothing.
    virtual void PostRead();

    // Sets the keyword id under which the object was created or that names its kind.
    void SetTypeToken(int id) { m_typeToken = id; }
    // The type token; TOKEN_NONE (397) until set.
    int GetTypeToken() const { return m_typeToken; }

protected:
    int32_t m_typeToken = TOKEN_NONE;
};
