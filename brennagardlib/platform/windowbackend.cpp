// CWindowBackend: the interface's destructor.
#include "brennagardlib/platform/windowbackend.h"

namespace platform {

CWindowBackend::~CWindowBackend() = default;

}  // namespace platform
