// CDefinitionReader: the base of every object that is read from script data.
#pragma once

#include <cstdint>

#include "brennagardlib/script/keywords.h"

class CParser;

// An object read from script data. A class states only its fields: ReadField handles one statement of its
// block. The base supplies the statement loop, the handling of unknown keys and the one error report per
// faulty block. A definition read from the data files (a type, a database, settings read once) derives
// from it directly and is never written; a record that is also written (a save's objects, commands,
// settings kept on disc) is a CPersistent.
class CDefinitionReader {
public:
    CDefinitionReader() = default;
    CDefinitionReader(const CDefinitionReader&) = default;
    CDefinitionReader& operator=(const CDefinitionReader&) = default;
    virtual ~CDefinitionReader();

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
