// Resolving object references and their id-block form.
#include "brennagardlib/core/objectref.h"

#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/token.h"
#include "brennagardlib/script/writer.h"

CIdHolder* CObjectRef::Resolve() {
    m_object = FindById(m_id);
    return m_object;
}

CIdHolder* CObjectRef::Get() const { return FindById(m_id); }

bool ReadId(CParser& parser, CNamedObjectRef& reference) {
    CId id;
    const bool ok = ReadId(parser, id);
    reference.SetId(id);
    reference.SetName(parser.GetSessionName());
    return ok;
}

bool ReadId(CParser& parser, CObjectRef& reference) {
    CId id;
    const bool ok = ReadId(parser, id);
    reference.SetId(id);
    return ok;
}

void WriteId(CWriter& writer, int keyId, const CObjectRef& reference) {
    writer.WriteKey(keyId);
    WriteIdBlock(writer, reference.GetId());
    writer.WriteToken(CToken(TOKEN_NEWLINE, "\n", 1));
}
