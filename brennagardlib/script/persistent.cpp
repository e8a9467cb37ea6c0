// CPersistent: the block around a saved record's fields.
#include "brennagardlib/script/persistent.h"

#include "brennagardlib/script/writer.h"

CPersistent::~CPersistent() = default;

int CPersistent::Write(CWriter& writer) const {
    writer.BeginBlock();
    WriteFields(writer);
    return writer.EndBlock();
}

void CPersistent::WriteFields(CWriter& /*writer*/) const {}
