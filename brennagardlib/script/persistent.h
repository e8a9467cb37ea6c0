// CPersistent: the base of every object that is read from and written to script data.
#pragma once

#include "brennagardlib/script/definitionreader.h"

class CWriter;

// A saved record: an object read as a CDefinitionReader is and written back in the same form.
// WriteFields writes its fields as key = value statements; the base supplies the braces around them.
class CPersistent : public CDefinitionReader {
public:
    CPersistent() = default;
    CPersistent(const CPersistent&) = default;
    CPersistent& operator=(const CPersistent&) = default;
    ~CPersistent() override;

    // Writes the object as a block: BeginBlock, WriteFields, EndBlock; returns EndBlock's result. As a
    // root object (writer depth -1) the block has no braces, so its statements stand at the top level.
    virtual int Write(CWriter& writer) const;
    // Writes the object's own statements; the base writes nothing.
    virtual void WriteFields(CWriter& writer) const;
};
