// Resolving object references (their id-block form is read and written by CParser and CWriter).
#include "brennagardlib/core/objectref.h"

CIdHolder* CObjectRef::Resolve() {
    m_object = FindById(m_id);
    return m_object;
}

CIdHolder* CObjectRef::Get() const { return FindById(m_id); }
