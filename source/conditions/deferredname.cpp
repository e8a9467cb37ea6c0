// A name looked up late, and the one log line of a name that names nothing.
#include "source/conditions/deferredname.h"

#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/token.h"
#include "source/conditions/valueplace.h"

void CDeferredName::Set(const CToken& value) {
    m_name = value.GetText();
    m_place = CValuePlace::Describe();
}

bool CDeferredName::Check(bool found, const char* kind) const {
    if (!found && !m_reported.exchange(true)) {
        Log(m_family, __LINE__, LOGCAT_ERROR)
            << "Unknown " << kind << " '" << m_name << "' in " << m_place << std::endl;
    }
    return found;
}
